/*
 * Counts the holders of one native object atomically and, when the last lets go, passes an owned
 * object to its deleter and frees the record.
 */
#include "Graphics/CSharedHandle.h"

#include <new>

namespace Corvel::Graphics
{

CSharedHandle* CSharedHandle::Make(void* handle, Deleter deleter)
{
    return new (std::nothrow) CSharedHandle(handle, deleter);
}

void CSharedHandle::AddShare()
{
    m_Count.fetch_add(1, std::memory_order_seq_cst);
    m_ChangedEvent.Notify();
}

void CSharedHandle::Release(CSharedHandle* record)
{
    if (record == nullptr)
        return;
    // fetch_sub returns the count before the drop, so 1 means this was the last holder.
    if (record->m_Count.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    if (record->m_Handle != nullptr && record->m_Owned && record->m_Deleter != nullptr)
        record->m_Deleter(record->m_Handle);
    delete record;
}

void ReleaseSharedHandle(CSharedHandle* record)
{
    CSharedHandle::Release(record);
}

} // namespace Corvel::Graphics
