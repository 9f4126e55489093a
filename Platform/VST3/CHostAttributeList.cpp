#include "Platform/VST3/CHostAttributeList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

tresult CHostAttributeList::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IAttributeList>(this, iid, obj);
}

uint32 CHostAttributeList::addRef()
{
    return ++m_Refs;
}

uint32 CHostAttributeList::release()
{
    const uint32 left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

tresult CHostAttributeList::Store(AttrID id, Value value)
{
    if (id == nullptr)
        return kInvalidArgument;
    try
    {
        m_Values.insert_or_assign(std::string(id), std::move(value));
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
    return kResultOk;
}

const CHostAttributeList::Value* CHostAttributeList::Find(AttrID id) const
{
    if (id == nullptr)
        return nullptr;
    const auto found = m_Values.find(std::string_view(id));
    return found == m_Values.end() ? nullptr : &found->second;
}

tresult CHostAttributeList::setInt(AttrID id, int64 value)
{
    return Store(id, value);
}

tresult CHostAttributeList::getInt(AttrID id, int64& value)
{
    const Value* stored = Find(id);
    if (stored == nullptr || !std::holds_alternative<int64>(*stored))
        return kResultFalse;
    value = std::get<int64>(*stored);
    return kResultOk;
}

tresult CHostAttributeList::setFloat(AttrID id, double value)
{
    return Store(id, value);
}

tresult CHostAttributeList::getFloat(AttrID id, double& value)
{
    const Value* stored = Find(id);
    if (stored == nullptr || !std::holds_alternative<double>(*stored))
        return kResultFalse;
    value = std::get<double>(*stored);
    return kResultOk;
}

tresult CHostAttributeList::setString(AttrID id, const TChar* string)
{
    if (string == nullptr)
        return kInvalidArgument;
    try
    {
        return Store(id, std::u16string(string));
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
}

tresult CHostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
    if (string == nullptr || sizeInBytes < sizeof(TChar))
        return kInvalidArgument;
    const Value* stored = Find(id);
    if (stored == nullptr || !std::holds_alternative<std::u16string>(*stored))
        return kResultFalse;
    const std::u16string& text = std::get<std::u16string>(*stored);
    const std::size_t units = std::min<std::size_t>(text.size(), sizeInBytes / sizeof(TChar) - 1);
    std::memcpy(string, text.data(), units * sizeof(TChar));
    string[units] = 0;
    return kResultOk;
}

tresult CHostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    if (data == nullptr && sizeInBytes > 0)
        return kInvalidArgument;
    try
    {
        const char* bytes = static_cast<const char*>(data);
        return Store(id, std::vector<char>(bytes, bytes + sizeInBytes));
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
}

tresult CHostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const Value* stored = Find(id);
    if (stored == nullptr || !std::holds_alternative<std::vector<char>>(*stored))
        return kResultFalse;
    const std::vector<char>& bytes = std::get<std::vector<char>>(*stored);
    data = bytes.data();
    sizeInBytes = static_cast<uint32>(bytes.size());
    return kResultOk;
}

} // namespace VST3
