#pragma once

// The attribute list a host hands out inside messages: typed values by text id.

#include <atomic>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Platform/VST3/VST3Processing.h"

namespace VST3
{

// Integer, float, UTF-16 string and binary values by id; setting an id replaces its value,
// whatever its kind. Used by one thread at a time (the sender, then the receiver).
// Created with one reference; the last release deletes it.
class CHostAttributeList : public IAttributeList
{
public:
    CHostAttributeList() = default;
    CHostAttributeList(const CHostAttributeList&) = delete;
    CHostAttributeList& operator=(const CHostAttributeList&) = delete;

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    tresult setInt(AttrID id, int64 value) override;
    tresult getInt(AttrID id, int64& value) override;
    tresult setFloat(AttrID id, double value) override;
    tresult getFloat(AttrID id, double& value) override;
    // The text up to its terminator.
    tresult setString(AttrID id, const TChar* string) override;
    // Copies at most sizeInBytes / 2 - 1 units and always terminates.
    tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
    tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
    // The data stays valid until the id is set again or the list is deleted.
    tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

protected:
    virtual ~CHostAttributeList() = default;

private:
    using Value = std::variant<int64, double, std::u16string, std::vector<char>>;
    tresult Store(AttrID id, Value value);
    const Value* Find(AttrID id) const;

    std::map<std::string, Value, std::less<>> m_Values;
    std::atomic<uint32> m_Refs{1};
};

} // namespace VST3
