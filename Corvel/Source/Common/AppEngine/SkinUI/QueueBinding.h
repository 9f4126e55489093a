#pragma once

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/TConnectCommand.h"
#include "Core/TCommand.h"
#include "DataModel/IDisconnect.h"

#include <new>

namespace Corvel::AppEngine
{

// Queues the binding of a control to the object the identifier names, run when the
// model links (an unknown or mistyped object is reported and fails the load), and its
// release when the skin disconnects. An absent or empty identifier binds nothing.
template <class Object, class Control>
void QueueBinding(CSkinModelFactory& factory, ISkinUI* skinUI, const char* identifier, Control& control)
{
    if (identifier == nullptr || *identifier == '\0')
        return;
    if (auto* command = new (std::nothrow)
            TConnectCommand<Control, Object>(factory.GetLookupDictionary(), &control, &Control::Connect, identifier, true))
        factory.GetLinkCommands().emplace_back(command);
    if (skinUI != nullptr)
        if (auto* disconnect =
                new (std::nothrow) Core::TCommand<Core::IDisconnect>(&control, &Core::IDisconnect::Disconnect))
            skinUI->AddDisconnectCommand(disconnect);
}

} // namespace Corvel::AppEngine
