#pragma once

#include <memory>
#include <string>

#include "GUI/ICursor.h"

namespace Corvel::AngelScriptEngine
{

// The script type "Cursor": a cursor the wrapper owns and a plain count (the script's
// thread only) that starts at 1.
class CursorWrapper
{
public:
    explicit CursorWrapper(GUI::ICursor* cursor) : m_Cursor(cursor) {}
    CursorWrapper(const CursorWrapper&) = delete;
    CursorWrapper& operator=(const CursorWrapper&) = delete;

    void AddRef() { ++m_Count; }
    // At 0 the cursor goes, then the wrapper.
    void Release();

    // The native cursor, or null.
    void* GetNativeCursor() const { return m_Cursor != nullptr ? m_Cursor->GetCursorHandle() : nullptr; }

private:
    ~CursorWrapper() = default;

    std::unique_ptr<GUI::ICursor> m_Cursor;
    int m_Count = 1;
};

// "LoadCursor": a standard cursor for one of the "system::" names (whole and
// case-sensitive), else the resources manager's cursor for a file path; null when there is
// none. The wrapper comes with its count of 1.
CursorWrapper* LoadScriptCursor(const std::string& name);

// "SetCursor": makes the cursor's native cursor current unless it already is; a null
// cursor, or one without a native cursor, changes nothing. Takes no reference.
void ShowScriptCursor(const CursorWrapper* cursor);

} // namespace Corvel::AngelScriptEngine
