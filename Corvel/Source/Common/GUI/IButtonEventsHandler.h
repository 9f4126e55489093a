#pragma once

namespace Corvel::GUI::Widgets {

// What a check box tells the code it is bound to when the user clicks it.
class IButtonEventsHandler
{
public:
    virtual void OnClick() = 0;
    virtual ~IButtonEventsHandler() = default;
};

} // namespace Corvel::GUI::Widgets
