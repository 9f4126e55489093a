/*
 * Turns a script's cursor name into a counted wrapper and shows its native cursor.
 * LoadScriptCursor sends a "system::" name to the table of standard kinds and other names to the
 * resources manager, then wraps the result. ShowScriptCursor only borrows the wrapper, whose last
 * Release deletes it with the cursor.
 */
#include "AppEngineAngelScript/Libraries/CursorWrapper.h"

#include <iterator>
#include <new>
#include <string_view>

#include "GUI/CCursor.h"
#include "GUI/CResourcesManager.h"
#include "GUI/NativePlatform.h"

namespace Corvel::AngelScriptEngine
{

namespace
{

constexpr std::string_view kSystemPrefix = "system::";

// The standard kinds by name; the kind is the index.
constexpr std::string_view kStandardNames[] = {
    "system::normal", "system::hand",    "system::cross",  "system::wait",         "system::up",
    "system::size",   "system::size_h",  "system::size_v", "system::size_up_left", "system::size_up_right",
    "system::no",     "system::working", "system::Ibeam",  "system::open_hand",
};

int StandardKind(std::string_view name)
{
    for (int kind = 0; kind < static_cast<int>(std::size(kStandardNames)); ++kind)
        if (kStandardNames[kind] == name)
            return kind;
    return -1;
}

GUI::ICursor* MakeCursor(const std::string& name)
{
    // The prefix alone settles the route: "system::hand" gives kind 1, while "system::Hand" gives
    // -1 and so null, without being tried as a file path.
    if (name.compare(0, kSystemPrefix.size(), kSystemPrefix) != 0)
        return GUI::CResourcesManager::GetInstance().GetCursor(name.c_str());
    const int kind = StandardKind(name);
    return kind >= 0 ? GUI::CCursor::CreateStandard(kind) : nullptr;
}

} // namespace

void CursorWrapper::Release()
{
    if (--m_Count == 0)
        delete this;
}

CursorWrapper* LoadScriptCursor(const std::string& name)
{
    std::unique_ptr<GUI::ICursor> cursor(MakeCursor(name));
    if (cursor == nullptr)
        return nullptr;
    auto* wrapper = new (std::nothrow) CursorWrapper(cursor.get());
    // Until here the local pointer owns the cursor and deletes it if the allocation failed; after
    // a success it must let go, or both would delete it.
    if (wrapper != nullptr)
        cursor.release();
    return wrapper;
}

void ShowScriptCursor(const CursorWrapper* cursor)
{
    void* native = cursor != nullptr ? cursor->GetNativeCursor() : nullptr;
    if (native != nullptr)
        GUI::SetNativeCursor(native);
}

} // namespace Corvel::AngelScriptEngine
