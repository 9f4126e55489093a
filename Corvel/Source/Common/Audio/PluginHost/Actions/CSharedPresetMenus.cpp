/*
 * Keeps one process-wide table from key text to a menu, the builder that fills it and a user
 * count. Acquire makes the pair on a key's first use and counts up; Release counts down and takes
 * the pair apart at zero. Each successful Acquire therefore needs one Release with the same key.
 * No lock guards the table.
 */
#include "Audio/PluginHost/Actions/CSharedPresetMenus.h"

#include <map>
#include <memory>
#include <new>
#include <string>

#include "GUI/CDirectoryMenuBuilder.h"
#include "GUI/CMenu.h"

namespace Corvel::Audio::PluginHost {

namespace {

struct CSharedMenu
{
    std::unique_ptr<GUI::IMenu> menu;
    // Declared after the menu so that it is destroyed first: it was built on the raw menu pointer.
    std::unique_ptr<AppEngine::CDirectoryMenuBuilder> builder;
    std::int32_t users = 0;
};

std::map<std::string, CSharedMenu>& GetMenus()
{
    // Emptied by the last users, not by static destruction.
    static auto* const menus = new std::map<std::string, CSharedMenu>;
    return *menus;
}

// A null text cannot initialise a std::string, so it shares the entry of the empty key.
std::string ToKey(const Core::CCharString& key)
{
    const char* text = key.GetString();
    return text != nullptr ? text : "";
}

} // namespace

CSharedPresetMenus::CEntry CSharedPresetMenus::Acquire(const Core::CCharString& key,
                                                       const Containers::IConstNamedAttributes& attributes)
{
    auto& menus = GetMenus();
    auto found = menus.find(ToKey(key));
    if (found == menus.end())
    {
        // Built outside the table: running out of memory leaves no entry behind and no user to
        // release.
        CSharedMenu made;
        made.menu.reset(new (std::nothrow) GUI::CMenu("Select"));
        if (made.menu == nullptr)
            return {};
        made.builder.reset(new (std::nothrow) AppEngine::CDirectoryMenuBuilder(made.menu.get()));
        if (made.builder == nullptr)
            return {};
        made.builder->Configure(attributes);
        found = menus.emplace(ToKey(key), std::move(made)).first;
    }
    ++found->second.users;
    return {found->second.menu.get(), found->second.builder.get()};
}

void CSharedPresetMenus::Release(const Core::CCharString& key)
{
    auto& menus = GetMenus();
    auto found = menus.find(ToKey(key));
    // An unknown key returns before any count is touched; with two users the first release stops
    // here at 1.
    if (found == menus.end() || --found->second.users > 0)
        return;
    // The builder's items point into the menu: the menu is emptied while both exist.
    found->second.builder->Disconnect();
    found->second.menu->RemoveAllItems(true);
    menus.erase(found);
}

std::int32_t CSharedPresetMenus::GetUserCount(const Core::CCharString& key)
{
    auto& menus = GetMenus();
    auto found = menus.find(ToKey(key));
    return found != menus.end() ? found->second.users : 0;
}

bool CSharedPresetMenus::Contains(const Core::CCharString& key)
{
    return GetMenus().count(ToKey(key)) != 0;
}

} // namespace Corvel::Audio::PluginHost
