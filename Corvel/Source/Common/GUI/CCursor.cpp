/*
 * Holds a native cursor through a counted record, so that clones share one cursor instead of
 * copying it. A new handle gets a record of its own, with ReleaseCursorHandle to give the cursor
 * back; Share adds a holder, and the destructor and SetCursorHandle each drop one.
 */
#include "GUI/CCursor.h"

#include <new>

#include "GUI/OSXGUIUtils.h"

namespace Corvel::GUI {

namespace {
void ReleaseCursorHandle(void* handle)
{
    NativeUI::objc_msgSend(static_cast<NativeUI::id>(handle), NativeUI::sel_registerName("release"));
}

Graphics::CSharedHandle* MakeRecord(void* handle)
{
    return Graphics::CSharedHandle::Make(handle, &ReleaseCursorHandle);
}
} // namespace

CCursor::CCursor(void* handle) : m_Record(MakeRecord(handle)) {}

CCursor::~CCursor() { Graphics::CSharedHandle::Release(m_Record); }

CCursor* CCursor::CreateStandard(int kind)
{
    NativeUI::id cursor = Private::CreateSystemCursor(kind);
    if (cursor == nullptr)
        return nullptr;
    CCursor* made = new (std::nothrow) CCursor(cursor);
    // With no CCursor made, nothing else would release the retained cursor.
    if (made == nullptr)
        ReleaseCursorHandle(cursor);
    return made;
}

const void* CCursor::GetCursorHandle() const { return m_Record != nullptr ? m_Record->GetHandle() : nullptr; }

void* CCursor::GetCursorHandle() { return m_Record != nullptr ? m_Record->GetHandle() : nullptr; }

CCursor* CCursor::Share() const
{
    // The cast picks the constructor that takes a handle; a bare nullptr would fit the record
    // constructor equally well.
    if (m_Record == nullptr)
        return new (std::nothrow) CCursor(static_cast<void*>(nullptr));
    CCursor* clone = new (std::nothrow) CCursor(m_Record);
    // The record constructor adds no share itself, and counting only after a successful allocation
    // keeps a failed clone from leaving a share that nobody drops.
    if (clone != nullptr)
        m_Record->AddShare();
    return clone;
}

ICursor* CCursor::Clone() { return Share(); }

ICursor* CCursor::Clone() const { return Share(); }

void CCursor::SetCursorHandle(void* handle)
{
    // Only this object's share is dropped, so clones made earlier keep showing the old cursor.
    Graphics::CSharedHandle::Release(m_Record);
    m_Record = MakeRecord(handle);
}

} // namespace Corvel::GUI
