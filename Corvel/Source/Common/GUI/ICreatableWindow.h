#pragma once
#include "GUI/IChildCreate.h"
#include "GUI/IWindow.h"

namespace Corvel::GUI {

// A window that makes its native window as a child of a container.
class ICreatableWindow : public virtual IWindow, public IChildCreate
{
};

} // namespace Corvel::GUI
