#pragma once
#include "GUI/IKeyEvent.h"

namespace Corvel::GUI {

// Tells whether a key event passes.
class IKeyEventFilter
{
public:
    virtual bool IsHandled(const IKeyEvent& event) const = 0;
    virtual ~IKeyEventFilter() = default;
};

} // namespace Corvel::GUI
