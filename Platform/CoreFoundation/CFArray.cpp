#include "Platform/CoreFoundation/CFArray.h"

#include "Platform/CoreFoundation/CFObjects.h"

using namespace CFLayer;

namespace {

CFMutableArrayRef MakeArray(CFIndex capacity, bool retains)
{
    if (capacity < 0)
        return nullptr;
    CFArrayObject* array = NewObject<CFArrayObject>(retains);
    if (array != nullptr)
        array->m_Capacity = capacity;
    return array;
}

bool Full(CFArrayRef array)
{
    return array->m_Capacity > 0 && array->m_Values.size() >= static_cast<std::size_t>(array->m_Capacity);
}

} // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainValue, ReleaseValue, nullptr, EqualValues};

CFArrayObject::~CFArrayObject()
{
    if (m_Retains)
    {
        for (const void* value : m_Values)
            CFRelease(value);
    }
}

CFTypeID CFArrayGetTypeID()
{
    return kCFArrayTypeID;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count, const CFArrayCallBacks* callBacks)
{
    if (count < 0 || (values == nullptr && count > 0))
        return nullptr;
    CFMutableArrayRef array = MakeArray(0, callBacks != nullptr && callBacks->retain != nullptr);
    if (array == nullptr)
        return nullptr;
    try
    {
        array->m_Values.reserve(static_cast<std::size_t>(count));
    }
    catch (...)
    {
        CFRelease(array);
        return nullptr;
    }
    for (CFIndex i = 0; i < count; ++i)
        CFArrayAppendValue(array, values[i]);
    return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks)
{
    return MakeArray(capacity, callBacks != nullptr && callBacks->retain != nullptr);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef array)
{
    return CFArrayCreateMutableCopy(nullptr, 0, array);
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFArrayRef source)
{
    if (AsArray(source) == nullptr || (capacity > 0 && source->m_Values.size() > static_cast<std::size_t>(capacity)))
        return nullptr;
    CFMutableArrayRef array = MakeArray(capacity, source->m_Retains);
    if (array == nullptr)
        return nullptr;
    for (const void* value : source->m_Values)
        CFArrayAppendValue(array, value);
    if (array->m_Values.size() != source->m_Values.size())
    {
        CFRelease(array);
        return nullptr;
    }
    return array;
}

CFIndex CFArrayGetCount(CFArrayRef array)
{
    return AsArray(array) != nullptr ? static_cast<CFIndex>(array->m_Values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index)
{
    if (AsArray(array) == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->m_Values.size())
        return nullptr;
    return array->m_Values[static_cast<std::size_t>(index)];
}

void CFArrayApplyFunction(CFArrayRef array, CFRange range, CFArrayApplierFunction applier, void* context)
{
    if (AsArray(array) == nullptr || applier == nullptr || range.location < 0 || range.length <= 0)
        return;
    for (CFIndex i = range.location; i < range.location + range.length && static_cast<std::size_t>(i) < array->m_Values.size(); ++i)
        applier(array->m_Values[static_cast<std::size_t>(i)], context);
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value)
{
    CFArrayInsertValueAtIndex(array, CFArrayGetCount(array), value);
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value)
{
    if (AsArray(array) == nullptr || index < 0 || static_cast<std::size_t>(index) > array->m_Values.size() || Full(array))
        return;
    try
    {
        array->m_Values.insert(array->m_Values.begin() + index, value);
    }
    catch (...)
    {
        return;
    }
    if (array->m_Retains)
        CFRetain(value);
}

void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value)
{
    if (AsArray(array) == nullptr || index < 0)
        return;
    if (static_cast<std::size_t>(index) == array->m_Values.size())
    {
        CFArrayAppendValue(array, value);
        return;
    }
    if (static_cast<std::size_t>(index) > array->m_Values.size())
        return;
    const void* old = array->m_Values[static_cast<std::size_t>(index)];
    if (array->m_Retains)
        CFRetain(value);
    array->m_Values[static_cast<std::size_t>(index)] = value;
    if (array->m_Retains)
        CFRelease(old);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index)
{
    if (AsArray(array) == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->m_Values.size())
        return;
    const void* old = array->m_Values[static_cast<std::size_t>(index)];
    array->m_Values.erase(array->m_Values.begin() + index);
    if (array->m_Retains)
        CFRelease(old);
}

void CFArrayRemoveAllValues(CFMutableArrayRef array)
{
    if (AsArray(array) == nullptr)
        return;
    std::vector<const void*> old;
    old.swap(array->m_Values);
    if (array->m_Retains)
    {
        for (const void* value : old)
            CFRelease(value);
    }
}
