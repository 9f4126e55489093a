#pragma once
#include "GUI/IChildCreate.h"
#include "GUI/IWidget.h"

namespace Corvel::GUI {

// A widget that makes its own native view under a parent.
class ICreatableWidget : public virtual IWidget, public IChildCreate
{
};

} // namespace Corvel::GUI
