#pragma once

#include "AppEngine/IAppModelConnect.h"

namespace Corvel::AppEngine
{

class IAppGuiNotifier;

// The skin's model as a custom widget sees it while it connects: the objects of an
// action's connection, and the notifier of the light widget that holds the widget.
class IAppGuiConnect : public virtual IAppModelConnect
{
public:
    // Null when the widget is not held by a light widget.
    virtual IAppGuiNotifier* GetNotifier() = 0;
};

} // namespace Corvel::AppEngine
