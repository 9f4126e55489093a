#include "Serialization/CMemDataObject.h"

#include "Core/Base64.h"
#include "Core/CCharString.h"
#include "Core/StringHelpers.h"
#include "Serialization/CDataBuffer.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <new>
#include <vector>

namespace Corvel::Serialization {

namespace {

bool NameLess(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;
}

// Value names become element names when the stored form goes to XML. A name
// that is not a plain XML name is stored under this prefix plus its identifier
// Base64; plain names that happen to start with the prefix are encoded as well,
// so that no two names can meet under one stored name.
constexpr char kEncodedNamePrefix[] = "_b64.";

bool IsPlainXmlName(const char* name)
{
    const auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name == nullptr || !isStart(name[0]))
        return false;
    for (const char* c = name + 1; *c != '\0'; ++c)
    {
        if (!isStart(*c) && !(*c >= '0' && *c <= '9') && *c != '.' && *c != '-')
            return false;
    }
    return std::strncmp(name, kEncodedNamePrefix, sizeof(kEncodedNamePrefix) - 1) != 0;
}

// The name of a value's nested object inside "data"; null when memory runs out.
const char* StoredDataName(const char* name, Core::CCharString& buffer)
{
    if (IsPlainXmlName(name))
        return name;
    char* encoded = Core::Base64EncodeIdentifier(name, std::strlen(name));
    if (encoded == nullptr)
        return nullptr;
    buffer.SetText(kEncodedNamePrefix, false);
    buffer.Append(encoded, false);
    delete[] encoded;
    return buffer.GetString();
}

// Reads a value's nested object from "data". Where the name had to be encoded,
// a document laid out with the raw name (any text is a name in a memory
// object, or in a typed-element document) is read as well; the encoded form
// comes first, since a raw name may itself look like another name's encoding.
bool ReadDataValue(const IReadDataStream& stream, const char* name, const char* storedName, IDeSerialize& value)
{
    if (storedName != nullptr && stream.ReadObject(storedName, value))
        return true;
    return storedName != name && stream.ReadObject(name, value);
}

// The names read from "ids", freed whatever way the read ends.
struct CNameList
{
    std::list<char*> names;

    CNameList() = default;
    CNameList(const CNameList&) = delete;
    CNameList& operator=(const CNameList&) = delete;
    ~CNameList()
    {
        for (char* name : names)
            delete[] name;
    }
};

} // namespace

// Writes every value, as its CDataBuffer form, under its (stored) name.
class CMemDataObject::CMemDataSerializer : public virtual ISerialize
{
public:
    explicit CMemDataSerializer(const CMemDataObject* object)
        : m_pObject(object)
    {
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        Core::CCharString nameBuffer;
        bool result = true;
        for (const auto& entry : m_pObject->m_Entries)
        {
            const char* name = StoredDataName(entry.first, nameBuffer);
            result = name != nullptr && stream.WriteObject(name, *entry.second) && result;
        }
        return result;
    }

private:
    const CMemDataObject* m_pObject;
};

// Reads the values of the given names; a name without a value gets a new one,
// kept even when its read fails.
class CMemDataObject::CMemDataDeSerializer : public virtual IDeSerialize
{
public:
    CMemDataDeSerializer(CMemDataObject* object, const std::vector<const char*>* names)
        : m_pObject(object)
        , m_pNames(names)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        Core::CCharString nameBuffer;
        bool result = true;
        for (const char* name : *m_pNames)
        {
            const char* storedName = StoredDataName(name, nameBuffer);
            CDataBuffer* buffer = m_pObject->Find(name);
            if (buffer != nullptr)
            {
                result = ReadDataValue(stream, name, storedName, *buffer) && result;
                continue;
            }
            buffer = new (std::nothrow) CDataBuffer(0, nullptr);
            if (buffer == nullptr)
            {
                result = false;
                continue;
            }
            result = ReadDataValue(stream, name, storedName, *buffer) && result;
            if (!m_pObject->Store(name, buffer))
            {
                delete buffer;
                result = false;
            }
        }
        return result;
    }

private:
    CMemDataObject* m_pObject;
    const std::vector<const char*>* m_pNames;
};

CMemDataObject::CMemDataObject(const Containers::INamedAttributes* context)
    : m_Context(context)
{
}

CMemDataObject::CMemDataObject(const CMemDataObject& source)
    : IReadDataStream()
    , IWriteDataStream()
    , IReadWriteDataStream()
    , ISerialize()
    , IDeSerialize()
    , ISerializable()
    , m_Context(source.m_Context)
{
    // Not through WriteTo: it has no form for a None value or a String without
    // text, and such values would vanish from the copy.
    CopyValuesFrom(source);
}

bool CMemDataObject::CopyValuesFrom(const CMemDataObject& source)
{
    bool result = true;
    for (const auto& entry : source.m_Entries)
    {
        CDataBuffer* buffer = new (std::nothrow) CDataBuffer(0, m_Context);
        if (buffer == nullptr || !buffer->CopyFrom(*entry.second) || !Store(entry.first, buffer))
        {
            delete buffer;
            result = false;
        }
    }
    return result;
}

CMemDataObject::~CMemDataObject()
{
    Clear();
}

const CDataBuffer* CMemDataObject::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_Entries.find(name);
    return found != m_Entries.end() ? found->second : nullptr;
}

CDataBuffer* CMemDataObject::Find(const char* name)
{
    return const_cast<CDataBuffer*>(static_cast<const CMemDataObject*>(this)->Find(name));
}

bool CMemDataObject::Store(const char* name, CDataBuffer* buffer)
{
    char* key = Core::DuplicateString(name);
    if (key == nullptr)
        return false;
    try
    {
        if (m_Entries.emplace(key, buffer).second)
            return true;
    }
    catch (...)
    {
    }
    delete[] key;
    return false;
}

template <typename Write>
bool CMemDataObject::WriteValue(const char* name, Write write)
{
    if (name == nullptr)
        return false;
    Remove(name);
    if (*name == '\0')
        return true;
    CDataBuffer* buffer = new (std::nothrow) CDataBuffer(0, m_Context);
    if (buffer == nullptr)
        return false;
    bool keep = true;
    const bool result = write(*buffer, keep);
    if (!keep || !Store(name, buffer))
    {
        delete buffer;
        return false;
    }
    return result;
}

bool CMemDataObject::IsPartial() const
{
    return m_Partial;
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadBool(value);
}

bool CMemDataObject::ReadInt32(const char* name, int32_t& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadInt32(value);
}

bool CMemDataObject::ReadInt64(const char* name, int64_t& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadInt64(value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadFloat(value);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadDouble(value);
}

bool CMemDataObject::ReadString(const char* name, char*& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadString(value);
}

bool CMemDataObject::ReadData(const char* name, void*& data, int32_t& size) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadData(data, size);
}

bool CMemDataObject::ReadData64(const char* name, void*& data, uint64_t& size) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadData64(data, size);
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadObject(deserializer);
}

bool CMemDataObject::ReadBuffer(const char* name, void* buffer, uint64_t& size) const
{
    const CDataBuffer* value = Find(name);
    return value != nullptr && value->ReadBuffer(buffer, size);
}

const Containers::INamedAttributes* CMemDataObject::GetContext() const
{
    return m_Context;
}

bool CMemDataObject::HasValue(const char* name) const
{
    return Find(name) != nullptr;
}

bool CMemDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteBool(value); });
}

bool CMemDataObject::WriteInt32(const char* name, const int32_t& value)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteInt32(value); });
}

bool CMemDataObject::WriteInt64(const char* name, const int64_t& value)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteInt64(value); });
}

bool CMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteFloat(value); });
}

bool CMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteDouble(value); });
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteString(text); });
}

bool CMemDataObject::WriteData(const char* name, const void* data, uint64_t size)
{
    return WriteValue(name, [&](CDataBuffer& buffer, bool& keep) { return keep = buffer.WriteData(data, size); });
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    // What the serializer wrote stays, even when it reported a failure.
    return WriteValue(name, [&](CDataBuffer& buffer, bool&) { return buffer.WriteObject(serializer); });
}

bool CMemDataObject::Remove(const char* name)
{
    if (name == nullptr)
        return true;
    const auto found = m_Entries.find(name);
    if (found == m_Entries.end())
        return true;
    const char* key = found->first;
    CDataBuffer* buffer = found->second;
    m_Entries.erase(found);
    delete buffer;
    delete[] key;
    return true;
}

void CMemDataObject::Clear()
{
    for (auto& entry : m_Entries)
    {
        delete entry.second;
        delete[] entry.first;
    }
    m_Entries.clear();
}

bool CMemDataObject::Serialize(IWriteDataStream& stream) const
{
    std::vector<const char*> names;
    try
    {
        names.reserve(m_Entries.size());
        for (const auto& entry : m_Entries)
            names.push_back(entry.first);
    }
    catch (...)
    {
        return false;
    }
    std::sort(names.begin(), names.end(), NameLess);

    TStdContainerSerializer<std::vector<const char*>> ids(&names, "id");
    const bool idsWritten = stream.WriteObject("ids", ids);
    CMemDataSerializer data(this);
    const bool dataWritten = stream.WriteObject("data", data);
    return idsWritten && dataWritten;
}

bool CMemDataObject::DeSerialize(const IReadDataStream& stream)
{
    try
    {
        const bool partial = stream.IsPartial();
        const std::size_t count = m_Entries.size();

        CNameList read;
        read.names.assign(count, nullptr);
        TStdContainerDeSerializer<char*, std::list<char*>> idsReader(&read.names, "id");
        const bool result = stream.ReadObject("ids", idsReader);

        std::vector<const char*> current;
        current.reserve(count);
        for (const auto& entry : m_Entries)
            current.push_back(entry.first);
        std::sort(current.begin(), current.end(), NameLess);

        // In a partial stream a name that was not read keeps the current one at
        // its position; names that could not be read are skipped otherwise.
        std::vector<const char*> target;
        auto node = read.names.begin();
        std::size_t index = 0;
        if (partial)
        {
            for (; node != read.names.end() && index < count; ++node, ++index)
                target.push_back(*node != nullptr ? *node : current[index]);
        }
        for (; node != read.names.end(); ++node)
        {
            if (*node != nullptr)
                target.push_back(*node);
        }
        // Names are never empty; a stored empty one is not a value.
        target.erase(std::remove_if(target.begin(), target.end(), [](const char* name) { return *name == '\0'; }),
                     target.end());

        // A forged document need not list its names in order, so membership is
        // tested on a sorted copy.
        std::vector<const char*> sortedTarget(target);
        std::sort(sortedTarget.begin(), sortedTarget.end(), NameLess);
        std::vector<const char*> dropped;
        for (const char* name : current)
        {
            if (!std::binary_search(sortedTarget.begin(), sortedTarget.end(), name, NameLess))
                dropped.push_back(name);
        }
        for (const char* name : dropped)
            Remove(name);

        CMemDataDeSerializer data(this, &target);
        stream.ReadObject("data", data);
        return result;
    }
    catch (...)
    {
        return false;
    }
}

CMemDataObjectWriter::CMemDataObjectWriter(const CMemDataObject* object)
    : m_pObject(object)
{
}

bool CMemDataObjectWriter::Serialize(IWriteDataStream& stream) const
{
    if (m_pObject == nullptr)
        return false;
    bool result = true;
    for (const auto& entry : m_pObject->m_Entries)
        result = entry.second->WriteTo(stream, entry.first) && result;
    return result;
}

} // namespace Corvel::Serialization
