#pragma once

#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CAction.h"
#include "DataModel/TActionWrapper.h"
#include "GUI/IMenu.h"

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

// A menu item that runs one member of host; owned by the menu that receives it. Null
// when memory ran out.
template <class Host>
DataModel::Objects::IConstAction* MakeMenuItem(Host* host, void (Host::*member)(), const char* text)
{
    auto* item = new (std::nothrow) DataModel::Objects::TActionWrapper<Host>(host, member);
    if (item != nullptr)
        item->GetInfo().SetName(text);
    return item;
}

// Adds the item owned and checks it; its index, or -1 when there was no item.
inline int AddCheckedMenuItem(GUI::IMenu& menu, DataModel::Objects::IConstAction* item, bool checked)
{
    if (item == nullptr)
        return -1;
    const int index = menu.AddItem(item, true, nullptr);
    menu.SetItemChecked(index, checked);
    return index;
}

} // namespace Corvel::Audio::PluginHost
