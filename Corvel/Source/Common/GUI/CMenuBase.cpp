#include "GUI/CMenuBase.h"

#include <new>

#include "DataModel/IConstAction.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"

namespace Corvel::GUI {

using DataModel::Objects::IConstAction;
using namespace NativeUI;

namespace {

using NativeUI::Detail::Release;
using NativeUI::Detail::Sel;
} // namespace

CMenuBase::CItemData::CItemData(IConstAction* action, IMenu* subMenu, CMenuBase* menu, int index, bool owned)
    : m_Action(action, owned ? 1 : 0)
    , m_SubMenu(subMenu, owned ? 1 : 0)
    , m_EnableCommand(this, &CItemData::OnActionEnableChanged)
    , m_Index(index)
    , m_pMenu(menu)
{
    if (action != nullptr)
        action->GetEnableChangedEvent().Connect(m_EnableCommand);
    if (subMenu != nullptr)
        subMenu->GetItemSelectedEvent().Connect(m_pMenu->m_SubMenuRelay);
    m_Connected = true;
}

CMenuBase::CItemData::~CItemData() { Disconnect(); }

void CMenuBase::CItemData::Disconnect()
{
    if (!m_Connected)
        return;
    if (IConstAction* action = m_Action.Get()) {
        Core::ICommand* command = &m_EnableCommand;
        action->GetEnableChangedEvent().Disconnect(command, false);
    }
    if (IMenu* subMenu = m_SubMenu.Get()) {
        Core::ICommand* relay = &m_pMenu->m_SubMenuRelay;
        subMenu->GetItemSelectedEvent().Disconnect(relay, false);
    }
    m_Connected = false;
}

void CMenuBase::CItemData::OnActionEnableChanged()
{
    if (IConstAction* action = m_Action.Get())
        m_pMenu->SetItemEnabled(m_Index, action->IsEnabled());
}

CMenuBase::CMenuBase(const char* title) { ConstructBase(title); }

void CMenuBase::ConstructBase(const char* title)
{
    m_SelectionCommand = Core::TArgCommand<CMenuBase, int>(this, &CMenuBase::OnItemSelectedCommand);
    m_pItemTarget = Private::OSXCreateMenuItemTarget(&m_SelectionCommand, nullptr);
    m_SubMenuRelay = Core::TCommand<CMenuBase>(this, &CMenuBase::OnSubMenuItemSelected);
    id menu = objc_msgSend<id>(objc_alloc(NativeUIMenuClass()), Sel("init"));
    m_pNativeMenu = menu;
    // Items keep the state the enable operations give them.
    objc_msgSend<void, BOOL>(menu, Sel("setAutoenablesItems:"), NO);
    Private::OSXSetMenuItemTargetMenu(static_cast<id>(m_pItemTarget), menu);
    id text = Private::NewNSString(title);
    objc_msgSend<void, id>(menu, Sel("setTitle:"), text);
    Release(text);
}

CMenuBase::~CMenuBase()
{
    RemoveAllItems(false);
    Release(static_cast<id>(m_pNativeMenu));
    m_pNativeMenu = nullptr;
    Release(static_cast<id>(m_pItemTarget));
    m_pItemTarget = nullptr;
}

const char* CMenuBase::GetTitle()
{
    if (m_pNativeMenu == nullptr)
        return nullptr;
    return NativeUIStringText(objc_msgSend<id>(static_cast<id>(m_pNativeMenu), Sel("title")));
}

void* CMenuBase::AddNativeItem(const char* title, const char* keyEquivalent, bool selectable)
{
    Private::CScopedAutoreleasePool pool;
    id titleText = Private::NewNSString(title);
    id keyText = Private::NewNSString(keyEquivalent);
    id item = objc_msgSend<id, id, SEL, id>(
        static_cast<id>(m_pNativeMenu), Sel("addItemWithTitle:action:keyEquivalent:"), titleText,
        selectable ? Private::OSXMenuItemSelectedSelector() : nullptr, keyText);
    if (selectable)
        objc_msgSend<void, id>(item, Sel("setTarget:"), static_cast<id>(m_pItemTarget));
    Release(titleText);
    Release(keyText);
    return item;
}

int CMenuBase::AddItem(IConstAction* action, bool owned, const char* keyEquivalent)
{
    if (action == nullptr)
        return -1;
    auto* data = new (std::nothrow) CItemData(action, nullptr, this, static_cast<int>(m_Items.size()), owned);
    if (data == nullptr)
        return -1;
    AddNativeItem(action->GetInfo().GetName(), keyEquivalent, true);
    m_Items.push_back(data);
    const int index = static_cast<int>(m_Items.size()) - 1;
    SetItemEnabled(index, action->IsEnabled());
    return index;
}

int CMenuBase::AddTextItem(const char* title, const char* keyEquivalent)
{
    AddNativeItem(title, keyEquivalent, true);
    m_Items.push_back(nullptr);
    return static_cast<int>(m_Items.size()) - 1;
}

int CMenuBase::AddSeparator()
{
    id separator = NativeUICreateSeparatorItem();
    objc_msgSend<void, id>(static_cast<id>(m_pNativeMenu), Sel("addItem:"), separator);
    Release(separator);
    m_Items.push_back(nullptr);
    return static_cast<int>(m_Items.size()) - 1;
}

int CMenuBase::AddSubMenu(IMenu* subMenu, bool owned)
{
    if (subMenu == nullptr)
        return -1;
    auto* data = new (std::nothrow) CItemData(nullptr, subMenu, this, static_cast<int>(m_Items.size()), owned);
    if (data == nullptr)
        return -1;
    id item = static_cast<id>(AddNativeItem(subMenu->GetTitle(), nullptr, false));
    objc_msgSend<void, id, id>(static_cast<id>(m_pNativeMenu), Sel("setSubmenu:forItem:"),
                               static_cast<id>(subMenu->GetNativeMenu()), item);
    m_Items.push_back(data);
    return static_cast<int>(m_Items.size()) - 1;
}

void CMenuBase::RemoveAllItems(bool recursive)
{
    for (CItemData* data : m_Items) {
        if (data == nullptr)
            continue;
        if (recursive && data->GetSubMenu() != nullptr)
            data->GetSubMenu()->RemoveAllItems(true);
        delete data;
    }
    m_Items.clear();
    id menu = static_cast<id>(m_pNativeMenu);
    while (objc_msgSend<long>(menu, Sel("numberOfItems")) > 0)
        objc_msgSend<void, long>(menu, Sel("removeItemAtIndex:"), 0);
}

void CMenuBase::DisconnectItems(bool recursive)
{
    for (CItemData* data : m_Items) {
        if (data == nullptr)
            continue;
        if (recursive && data->GetSubMenu() != nullptr)
            data->GetSubMenu()->DisconnectItems(true);
        if (data->IsConnected())
            data->Disconnect();
    }
}

int CMenuBase::GetItemCount()
{
    return static_cast<int>(objc_msgSend<long>(static_cast<id>(m_pNativeMenu), Sel("numberOfItems")));
}

void* CMenuBase::NativeItemAt(int index)
{
    if (index < 0)
        return nullptr;
    return objc_msgSend<id, long>(static_cast<id>(m_pNativeMenu), Sel("itemAtIndex:"), index);
}

void CMenuBase::SetItemChecked(int index, bool checked)
{
    objc_msgSend<void, long>(static_cast<id>(NativeItemAt(index)), Sel("setState:"),
                             checked ? NSControlStateValueOn : NSControlStateValueOff);
}

void CMenuBase::SetItemEnabled(int index, bool enabled)
{
    objc_msgSend<void, BOOL>(static_cast<id>(NativeItemAt(index)), Sel("setEnabled:"), enabled ? YES : NO);
}

Core::IEventProvider& CMenuBase::GetItemSelectedEvent() { return m_ItemSelectedEvent; }

void* CMenuBase::GetNativeMenu() { return m_pNativeMenu; }

IConstAction* CMenuBase::FindItemAction(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Items.size()) || m_Items[static_cast<std::size_t>(index)] == nullptr)
        return nullptr;
    return m_Items[static_cast<std::size_t>(index)]->GetAction();
}

void CMenuBase::OnItemSelectedCommand(int index)
{
    OnItemSelected(index);
    m_ItemSelectedEvent.Notify();
}

void CMenuBase::OnSubMenuItemSelected() { m_ItemSelectedEvent.Notify(); }

} // namespace Corvel::GUI
