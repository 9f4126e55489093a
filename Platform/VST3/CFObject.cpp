#include "Platform/VST3/CFObject.h"

#include <cstring>

namespace VST3
{

namespace
{

bool SameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

tresult CFObject::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (iid != nullptr && FUnknown::iid.Equals(iid))
    {
        addRef();
        *obj = static_cast<FUnknown*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CFObject::addRef()
{
    return m_RefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 CFObject::release()
{
    const uint32 count = m_RefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (count == 1)
        delete this;
    return count - 1;
}

const char* CFObject::GetClassName() const
{
    return kClassName;
}

const char* CFObject::GetBaseClassName() const
{
    return nullptr;
}

bool CFObject::isA(const char* className) const
{
    return SameName(className, GetClassName());
}

bool CFObject::isTypeOf(const char* className, bool askBaseClass) const
{
    if (isA(className))
        return true;
    if (!askBaseClass)
        return false;
    return SameName(className, GetBaseClassName()) || SameName(className, kClassName);
}

uint32 CFObject::GetRefCount() const
{
    return m_RefCount.load(std::memory_order_relaxed);
}

} // namespace VST3
