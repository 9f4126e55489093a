#pragma once

#include "Core/CEventProvider.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Graphics
{

// The record through which several holders share one native object (a bitmap context,
// an image, a font, a cursor) and release it with the last of them. Referred to by
// pointer, never copied; each holder holds one count.
class CSharedHandle
{
public:
    // Releases the native object; stored with the record because the kinds of handle
    // differ in how they go.
    using Deleter = void (*)(void* handle);

    // A new owned record over the handle (may be null) with count 1.
    static CSharedHandle* Make(void* handle, Deleter deleter);

    CSharedHandle(const CSharedHandle&) = delete;
    CSharedHandle& operator=(const CSharedHandle&) = delete;

    // One more holder: the count goes up, then the changed event is notified on the
    // calling thread.
    void AddShare();
    // Drops one holder (null does nothing). The holder that brings the count to 0 releases
    // an owned non-null handle and frees the record. Any thread.
    static void Release(CSharedHandle* record);

    // For holders that wrap an object somebody else keeps alive.
    void Disown() { m_Owned = false; }
    bool IsOwned() const { return m_Owned; }

    void* GetHandle() const { return m_Handle; }
    // Forgets the handle without releasing it (its new owner takes it over).
    void ClearHandle() { m_Handle = nullptr; }

    std::int32_t GetCount() const { return m_Count.load(std::memory_order_seq_cst); }
    Core::CEventProvider& GetChangedEvent() { return m_ChangedEvent; }

private:
    CSharedHandle(void* handle, Deleter deleter) : m_Handle(handle), m_Deleter(deleter) {}
    ~CSharedHandle() = default;

    bool m_Owned = true;
    Core::CEventProvider m_ChangedEvent;
    void* m_Handle;
    std::atomic<std::int32_t> m_Count{1};
    Deleter m_Deleter;
};

// Drops one share of a record; does nothing for null.
void ReleaseSharedHandle(CSharedHandle* record);

} // namespace Corvel::Graphics
