// Context menus of a skin: the menus are made while the skin is parsed, their entries
// when the model links, since only then do the actions and parameters they name exist.
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/SkinUI/CPopupMenuWidget.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/TConnectCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TCommand.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamInfo.h"
#include "GUI/CDirectoryMenuBuilder.h"
#include "GUI/CMenu.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

// Checks a menu entry while its parameter is not 0 (NaN unchecks).
class CMenuItemCheckListener : public Core::ICommand, public virtual Core::IDisconnect
{
public:
    // The parameter must not be null, since the constructor subscribes to it at once. Connecting
    // does not set the tick, so whoever creates the listener has to call Execute() once for the
    // starting state.
    CMenuItemCheckListener(LookupKinds::IConstParam* param, GUI::IMenu* menu, int index)
        : m_pParam(param), m_pMenu(menu), m_Index(index)
    {
        m_pParam->GetValueChangedEvent().Connect(static_cast<Core::ICommand&>(*this));
    }
    // Removes the subscription, so the parameter's event is not left with a pointer to a destroyed
    // listener.
    ~CMenuItemCheckListener() override { Disconnect(); }
    CMenuItemCheckListener(const CMenuItemCheckListener&) = delete;
    CMenuItemCheckListener& operator=(const CMenuItemCheckListener&) = delete;

    void Execute() override
    {
        // Both pointers are null after Disconnect(), so a call that still arrives then does
        // nothing.
        if (m_pParam == nullptr || m_pMenu == nullptr)
            return;
        const double value = m_pParam->GetValue();
        // NaN compares unequal to 0.0, so without the isnan test an undefined value would tick the
        // entry. A value of 0.5 or -1 ticks it, 0 and NaN untick it.
        m_pMenu->SetItemChecked(m_Index, !std::isnan(value) && value != 0.0);
    }

    // Can run more than once, for instance from outside and then from the destructor: the second
    // call finds m_pParam null and skips the event.
    void Disconnect() override
    {
        if (m_pParam != nullptr)
            m_pParam->GetValueChangedEvent().DisconnectAll(this);
        m_pParam = nullptr;
        m_pMenu = nullptr;
    }

private:
    LookupKinds::IConstParam* m_pParam;
    GUI::IMenu* m_pMenu;
    // Taken once, from the call that added the entry, and not updated afterwards.
    int m_Index;
};

// Rescans a file menu's folders at link time.
class CBuilderRefresh : public Core::TIReturnCommand<bool>
{
public:
    // The builder is borrowed and has to outlive this command, which runs only after the skin's
    // elements are parsed.
    explicit CBuilderRefresh(CDirectoryMenuBuilder* builder) : m_pBuilder(builder) {}
    bool Execute() override
    {
        m_pBuilder->Refresh();
        return true;
    }

private:
    CDirectoryMenuBuilder* m_pBuilder;
};

} // namespace

// One menu entry waiting for link time. Parsing fills in the names and identifiers, and Execute()
// turns them into a real entry. An entry is queued before the entries nested in it, and the code
// relies on commands running in that order: the parent makes its sub menu in its own Execute(),
// and the children then add themselves to it.
class CSkinUIElementsHandler::CMenuItemConnect : public Core::TIReturnCommand<bool>
{
public:
    CMenuItemConnect(CSkinModelFactory& factory, GUI::IMenu* target, CMenuItemConnect* parent)
        : m_Factory(factory), m_pTarget(target), m_pParent(parent)
    {
        // Set while parsing, so that by link time the parent knows it must open a sub menu instead
        // of becoming a plain entry. A nested separator counts as a child too.
        if (m_pParent != nullptr)
            m_pParent->m_HasChildren = true;
    }
    CMenuItemConnect(const CMenuItemConnect&) = delete;
    CMenuItemConnect& operator=(const CMenuItemConnect&) = delete;

    bool Execute() override;

    // The menu this entry opens; owned until it is added to its destination.
    void SetSubMenu(GUI::IMenu* menu, bool owned)
    {
        m_pSubMenu = menu;
        // With owned false the pointer is held only in m_pSubMenu, so destroying this command
        // leaves the menu alone. The file menu needs this for m_RecordedMenu, which is a member of
        // the builder.
        m_OwnedSubMenu.reset(owned ? menu : nullptr);
    }
    GUI::IMenu* GetSubMenu() const { return m_pSubMenu; }

    Core::CCharString m_Name;
    Core::CCharString m_ActionId;
    Core::CCharString m_CheckedParamId;
    bool m_Separator = false;
    bool m_HasChildren = false;

private:
    // Looked up at link time and not stored, because a parent's sub menu may not exist until the
    // parent has executed. It is null when the entry has neither parent nor target, or when the
    // parent has no sub menu.
    GUI::IMenu* Destination() const { return m_pParent != nullptr ? m_pParent->GetSubMenu() : m_pTarget; }

    CSkinModelFactory& m_Factory;
    GUI::IMenu* m_pTarget;
    // Not owned: the parent is another command in the same list of link commands.
    CMenuItemConnect* m_pParent;
    GUI::IMenu* m_pSubMenu = nullptr;
    std::unique_ptr<GUI::IMenu> m_OwnedSubMenu;
};

// The kinds are tried in a fixed order: children, action, separator, plain text. An entry with
// children therefore ignores its action_id, and a separator that carries an action_id becomes an
// action entry. A false result does not mean that nothing was added, since an entry can be in the
// menu while its action or check parameter was not found.
bool CSkinUIElementsHandler::CMenuItemConnect::Execute()
{
    GUI::IMenu* destination = Destination();
    // Normal for the container that StartFileSelectMenu queues: it has no parent and no target and
    // exists only to give its children a sub menu, so this counts as success.
    if (destination == nullptr)
        return true;
    const IConstAppObjectsDictionary* dictionary = m_Factory.GetLookupDictionary();
    bool ok = true;
    // Stays -1 until an entry is added; the check parameter below is not connected without an
    // index.
    int index = -1;
    if (m_HasChildren)
    {
        // A file menu's entry got its sub menu during parsing. Other parents get theirs here,
        // titled with the entry's name.
        if (m_pSubMenu == nullptr)
            SetSubMenu(new (std::nothrow) GUI::CMenu(m_Name.GetString()), true);
        if (m_pSubMenu == nullptr)
            return false;
        // The ownership flag has to be read before release() empties the pointer. In the other
        // order the destination would be told that it does not own the menu, and nobody would
        // delete it.
        index = destination->AddSubMenu(m_pSubMenu, m_OwnedSubMenu != nullptr);
        (void)m_OwnedSubMenu.release();
    }
    else if (!m_ActionId.IsEmpty())
    {
        DataModel::Objects::IConstAction* action =
            dictionary != nullptr ? FindConstAction(*dictionary, m_ActionId.GetString(), true) : nullptr;
        if (action != nullptr)
        {
            index = destination->AddItem(action, false, nullptr);
        }
        else
        {
            // The missing action stays visible in the menu as text, and the false result reports
            // it. The index is valid, so a check parameter is still connected to this entry.
            index = destination->AddTextItem("Action Not Found", nullptr);
            ok = false;
        }
    }
    else if (m_Separator)
    {
        index = destination->AddSeparator();
    }
    else
    {
        index = destination->AddTextItem(m_Name.GetString(), nullptr);
    }

    if (m_CheckedParamId.IsEmpty())
        return ok;
    LookupKinds::IConstParam* param =
        dictionary != nullptr ? FindReadOnlyParam(*dictionary, m_CheckedParamId.GetString(), true) : nullptr;
    ISkinModel* model = m_Factory.GetModel();
    // The entry is already in the menu at this point; only its tick is given up.
    if (param == nullptr || index == -1 || model == nullptr)
        return false;
    auto* listener = new (std::nothrow) CMenuItemCheckListener(param, destination, index);
    if (listener == nullptr)
        return false;
    // Sets the starting tick, as the event reports only later changes.
    listener->Execute();
    model->AddDisconnectable(listener, 1);
    return ok;
}

// Accepts null and reports it as failure, so callers can pass the result of a non-throwing new
// straight in. A command that is not null goes into the factory's list, and callers keep at most a
// plain pointer to it.
bool CSkinUIElementsHandler::QueueLinkCommand(Core::TIReturnCommand<bool>* command)
{
    if (command == nullptr)
        return false;
    GetModelFactory().GetLinkCommands().emplace_back(command);
    return true;
}

// Common part of a popup menu and a file menu that stands on its own. The widget is registered
// with the model first, then given its parent, then exposed under its id.
bool CSkinUIElementsHandler::SetUpPopupMenuWidget(CPopupMenuWidget& menu, const Attributes& attributes,
                                                  bool exposeItemSelected)
{
    CSkinModelFactory& factory = GetModelFactory();
    ISkinModel* model = factory.GetModel();
    if (model == nullptr)
    {
        delete &menu;
        return false;
    }
    model->AddDisconnectable(&menu, 1);

    const CWidgetContext& context = GetExplicitContext();
    // The first context that is set wins, in the order light widget, widget, window. With none of
    // them the menu keeps no explicit parent.
    if (context.lightWidget != nullptr)
        menu.SetParentLightWidget(context.lightWidget);
    else if (context.widget != nullptr)
        menu.SetParentWidget(context.widget);
    else if (context.window != nullptr)
        menu.SetParentWindow(context.window);
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&menu.GetCapture());

    const char* id = attributes.GetValue("id");
    // Without an id nothing in the skin can name the menu's action or event, so there is nothing
    // to expose and that is no failure.
    if (Core::IsEmptyString(id))
        return true;
    bool ok = true;
    const std::string popup = PropertyPath(id, "Popup");
    if (IsObjectRequired(factory, popup.c_str()))
    {
        auto* action = new (std::nothrow) DataModel::Objects::CAction(
            new (std::nothrow) Core::TCommand<CPopupMenuWidget>(&menu, &CPopupMenuWidget::Popup), 1);
        if (action != nullptr)
            action->GetInfo().SetName(attributes.GetValue("name") != nullptr ? attributes.GetValue("name") : "");
        ok = action != nullptr && model->AddAction(popup.c_str(), action, factory.GetRequiredObjects(), 1);
    }
    const std::string selected = PropertyPath(id, "item_selected");
    // StartFileSelectMenu passes false here because it exposes the same item_selected path itself,
    // for both of its forms; passing true would register the path twice. The call stands before
    // "&& ok" so that it runs even if the Popup action failed.
    if (exposeItemSelected && IsObjectRequired(factory, selected.c_str()))
        ok = model->AddEventProvider(selected.c_str(), &menu.GetMenu().GetItemSelectedEvent(), nullptr, 0) && ok;
    return ok;
}

// The new menu stays current until EndPopupMenu(), and entries parsed in between with no open
// parent entry take it as their target.
bool CSkinUIElementsHandler::StartPopupMenu(const Attributes& attributes)
{
    if (m_pCurrentPopupMenu != nullptr)
    {
        GetModelFactory().LogError("Cannot instantiate a popup menu within another");
        return false;
    }
    auto* menu = new (std::nothrow) CPopupMenuWidget();
    if (menu == nullptr)
        return false;
    m_pCurrentPopupMenu = menu;
    return SetUpPopupMenuWidget(*menu, attributes, true);
}

// Only forgets the pointer; the widget itself stays registered with the model.
bool CSkinUIElementsHandler::EndPopupMenu()
{
    m_pCurrentPopupMenu = nullptr;
    return true;
}

// Queues one entry under the innermost open entry or, if none is open, under the current popup.
// For a popup holding A, with B nested in A, A gets the popup's menu as target and no parent,
// while B gets A as parent and a null target.
CSkinUIElementsHandler::CMenuItemConnect* CSkinUIElementsHandler::QueueMenuItem(const Attributes& attributes,
                                                                                bool separator)
{
    CMenuItemConnect* parent = m_MenuItems.empty() ? nullptr : m_MenuItems.back();
    if (m_pCurrentPopupMenu == nullptr && parent == nullptr)
    {
        GetModelFactory().LogError("Cannot instantiate a menu item outside of a menu");
        return nullptr;
    }
    auto* item = new (std::nothrow) CMenuItemConnect(
        GetModelFactory(), parent == nullptr ? &m_pCurrentPopupMenu->GetMenu() : nullptr, parent);
    // The fields are filled after queuing, which works because the command does not run before
    // link time. From here the list holds the item and the returned pointer is only borrowed.
    if (item == nullptr || !QueueLinkCommand(item))
        return nullptr;
    item->m_Name = attributes.GetValue("name");
    item->m_ActionId = attributes.GetValue("action_id");
    item->m_CheckedParamId = attributes.GetValue("checked_param_id");
    item->m_Separator = separator;
    return item;
}

// Pushing the entry makes it the parent of whatever is parsed until EndMenuItem() pops it.
bool CSkinUIElementsHandler::StartMenuItem(const Attributes& attributes)
{
    CMenuItemConnect* item = QueueMenuItem(attributes, false);
    if (item == nullptr)
        return false;
    m_MenuItems.push_back(item);
    return true;
}

bool CSkinUIElementsHandler::EndMenuItem()
{
    if (!m_MenuItems.empty())
        m_MenuItems.pop_back();
    return true;
}

// Not pushed on m_MenuItems, so a separator cannot become a parent.
bool CSkinUIElementsHandler::StartMenuSeparator(const Attributes& attributes)
{
    return QueueMenuItem(attributes, true) != nullptr;
}

// Inside a menu the file list becomes a sub menu of a new entry; elsewhere it gets a popup widget
// of its own. Either way "files" points to the menu that the builder fills, and the rest of the
// method is the same for both.
bool CSkinUIElementsHandler::StartFileSelectMenu(const Attributes& attributes)
{
    CSkinModelFactory& factory = GetModelFactory();
    ISkinModel* model = factory.GetModel();
    if (model == nullptr)
        return false;

    GUI::IMenu* files = nullptr;
    bool ok = true;
    if (m_pCurrentPopupMenu != nullptr || !m_MenuItems.empty())
    {
        CMenuItemConnect* entry = QueueMenuItem(attributes, false);
        if (entry == nullptr)
            return false;
        // This entry opens the file list, so an action_id on the element is dropped.
        entry->m_ActionId.Clear();
        auto* subMenu = new (std::nothrow) GUI::CMenu(attributes.GetValue("name"));
        if (subMenu == nullptr)
            return false;
        entry->SetSubMenu(subMenu, true);
        // Must be set by hand. Entries nested in the file menu take the container made below as
        // their parent, not this entry, so no child would ever set the flag and Execute() would
        // add plain text instead of the sub menu.
        entry->m_HasChildren = true;
        files = subMenu;
    }
    else
    {
        auto* menu = new (std::nothrow) CPopupMenuWidget();
        if (menu == nullptr)
            return false;
        ok = SetUpPopupMenuWidget(*menu, attributes, false);
        files = &menu->GetMenu();
    }

    auto* builder = new (std::nothrow) CDirectoryMenuBuilder(files);
    if (builder == nullptr)
        return false;
    builder->Configure(attributes);
    builder->m_SubItemsFirst = Containers::GetAttributeEquals(attributes, "show_subitems_before", "true");
    builder->SetMessageLog(factory.GetMessageLog());
    // The commands and actions made below keep plain pointers to the builder, so it has to stay
    // alive as long as they can run.
    model->AddDisconnectable(builder, 1);

    const IConstAppObjectsDictionary* dictionary = factory.GetLookupDictionary();
    using Strings = TConnectCommand<CDirectoryMenuBuilder, CDirectoryMenuBuilder::FilePathString>;
    using RootIndex = TConnectCommand<CDirectoryMenuBuilder, CDirectoryMenuBuilder::RootIndexParam>;
    // The identifiers are resolved when the command runs. In these three blocks "&& ok" comes
    // last, so one failed command does not keep the next from being queued.
    if (const char* path = attributes.GetValue("file_path_string_id"))
        ok = QueueLinkCommand(new (std::nothrow) Strings(dictionary, builder, &CDirectoryMenuBuilder::SetFilePathString,
                                                           path, true)) &&
             ok;
    if (const char* name = attributes.GetValue("file_name_string_id"))
        ok = QueueLinkCommand(new (std::nothrow) Strings(dictionary, builder, &CDirectoryMenuBuilder::SetFileNameString,
                                                           name, true)) &&
             ok;
    if (const char* root = attributes.GetValue("root_path_index_param_id"))
        ok = QueueLinkCommand(new (std::nothrow) RootIndex(dictionary, builder,
                                                             &CDirectoryMenuBuilder::SetRootIndexParam, root, true)) &&
             ok;

    const char* id = attributes.GetValue("id");
    if (!Core::IsEmptyString(id))
    {
        const std::string refresh = PropertyPath(id, "Refresh");
        // Made only if the skin refers to it. It scans on demand, which also serves a menu whose
        // scan_on_load is false.
        if (IsObjectRequired(factory, refresh.c_str()))
        {
            auto* action = new (std::nothrow) DataModel::Objects::CAction(
                new (std::nothrow) Core::TCommand<CDirectoryMenuBuilder>(builder, &CDirectoryMenuBuilder::Refresh), 1);
            if (action != nullptr)
                action->GetInfo().SetName("Refresh");
            ok = action != nullptr && model->AddAction(refresh.c_str(), action, factory.GetRequiredObjects(), 1) && ok;
        }
        // The builder widens the range to the files it lists at every scan: a fixed
        // -1..-1 would leave no index to write.
        const std::string selection = PropertyPath(id, "selected_file_index");
        if (IsObjectRequired(factory, selection.c_str()))
        {
            auto* param = new (std::nothrow) DataModel::Objects::CCaptureParam();
            if (param != nullptr)
            {
                DataModel::Objects::CParamInfo& info = param->GetInfo();
                info.SetName("Selection");
                info.SetValueType(DataModel::Objects::kParamInteger);
                info.SetMinValue(-1.0);
                // The last index: 5 entries give the range -1 to 4, where -1 lies below the first
                // file and stands for no selection.
                info.SetMaxValue(static_cast<double>(builder->GetEntryCount() - 1));
                info.SetDefaultValue(-1.0);
                param->SetValue(-1.0);
            }
            ok = param != nullptr && model->AddCaptureParam(selection.c_str(), param, factory.GetRequiredObjects(), 1) &&
                 ok;
            if (param != nullptr)
                builder->SetSelectionParam(param);
        }
        const std::string selected = PropertyPath(id, "item_selected");
        if (IsObjectRequired(factory, selected.c_str()))
            ok = model->AddEventProvider(selected.c_str(), &files->GetItemSelectedEvent(), nullptr, 0) && ok;
    }

    // Nested entries become the builder's own items, around the files.
    auto* container = new (std::nothrow) CMenuItemConnect(factory, nullptr, nullptr);
    if (container == nullptr || !QueueLinkCommand(container))
        return false;
    // A parent in name only: entries nested in the element find the builder's m_RecordedMenu
    // through it. The builder owns that menu, hence false.
    container->SetSubMenu(&builder->m_RecordedMenu, false);
    container->m_HasChildren = true;
    // Left open when the method returns, so that the entries parsed next attach to it.
    m_MenuItems.push_back(container);

    // After the link commands: the nested entries fill the builder's own items only then.
    if (!Containers::IsAttributeFalse(attributes, "scan_on_load"))
    {
        auto* refresh = new (std::nothrow) CBuilderRefresh(builder);
        if (refresh != nullptr)
            factory.GetPostBuildCommands().emplace_back(refresh);
        ok = refresh != nullptr && ok;
    }
    return ok;
}

} // namespace Corvel::AppEngine
