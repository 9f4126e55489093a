#pragma once

#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CAction.h"

#include <new>

namespace Corvel::Audio::PluginHost {

// A menu item that runs one member of host with a fixed argument; owned by the menu that
// receives it. Null when memory ran out.
template <class Host, class Arg>
DataModel::Objects::IConstAction* MakeArgMenuItem(Host* host, void (Host::*member)(Arg), Arg arg, const char* text)
{
    using Command = Core::TArgCommandWrapper<Core::TArgCommand<Host, Arg>>;
    auto* command = new (std::nothrow) Command(Core::TArgCommand<Host, Arg>(host, member), arg);
    if (command == nullptr)
        return nullptr;
    auto* item = new (std::nothrow) DataModel::Objects::CAction(command, 1);
    if (item == nullptr)
    {
        delete command;
        return nullptr;
    }
    item->GetInfo().SetName(text);
    return item;
}

} // namespace Corvel::Audio::PluginHost
