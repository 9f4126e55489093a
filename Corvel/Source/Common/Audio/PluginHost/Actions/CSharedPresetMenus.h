#pragma once

#include <cstdint>

#include "Core/CCharString.h"

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::AppEngine {
class CDirectoryMenuBuilder;
}

namespace Corvel::GUI {
class IMenu;
}

namespace Corvel::Audio::PluginHost {

// The preset menus of the slot actions, shared by every action of the process that names
// the same folders: one menu titled "Select" with its directory menu builder per key,
// counted by its users. The last user's release destroys the menu, so none outlives the
// editors that showed it. Main thread.
class CSharedPresetMenus
{
public:
    struct CEntry
    {
        GUI::IMenu* menu = nullptr;
        AppEngine::CDirectoryMenuBuilder* builder = nullptr;
    };

    // The key's entry with one more user, made from the attributes (their "directories",
    // "file_types" and "root_path") when there is none; an empty entry when memory ran out.
    static CEntry Acquire(const Core::CCharString& key, const Containers::IConstNamedAttributes& attributes);
    // One user less; the entry goes with its last user.
    static void Release(const Core::CCharString& key);
    // The users of the key's entry, 0 when there is none.
    static std::int32_t GetUserCount(const Core::CCharString& key);
    // Whether the key has an entry, its menu alive.
    static bool Contains(const Core::CCharString& key);
};

} // namespace Corvel::Audio::PluginHost
