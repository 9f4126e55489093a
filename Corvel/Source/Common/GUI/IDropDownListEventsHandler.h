#pragma once

namespace Corvel::GUI::Widgets {

// What a pop-up list tells the code it is bound to when the user chooses an item; the
// change is bracketed so that a bound parameter sees one edit.
class IDropDownListEventsHandler
{
public:
    virtual void OnSelectionBegin() = 0;
    virtual void OnSelectionChanged(int index) = 0;
    virtual void OnSelectionEnd() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};

} // namespace Corvel::GUI::Widgets
