#pragma once

#include "Core/CCharStringHash.h"
#include "Serialization/IReadWriteDataStream.h"
#include "Serialization/ISerializable.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Corvel::Serialization {

class CDataBuffer;

// In-memory carrier of the serialization streams: named typed values, each in a
// CDataBuffer. Itself serializable, so a whole memory object can be stored in
// any other stream; its stored form holds the sorted names ("ids") and one nested
// object per value ("data").
class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    explicit CMemDataObject(const Containers::INamedAttributes* context = nullptr);
    // A deep copy: nested memory objects are copied too, and every value is kept
    // as it is, also one that holds nothing (None), so copy and source store alike.
    CMemDataObject(const CMemDataObject& source);
    CMemDataObject& operator=(const CMemDataObject&) = delete;

    bool IsPartial() const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt32(const char* name, int32_t& value) const override;
    bool ReadInt64(const char* name, int64_t& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadString(const char* name, char*& value) const override;
    bool ReadData(const char* name, void*& data, int32_t& size) const override;
    bool ReadData64(const char* name, void*& data, uint64_t& size) const override;
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBuffer(const char* name, void* buffer, uint64_t& size) const override;
    const Containers::INamedAttributes* GetContext() const override;
    ~CMemDataObject() override;

    virtual bool HasValue(const char* name) const;

    // A write under the empty name stores nothing and reports true.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt32(const char* name, const int32_t& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, uint64_t size) override;
    // The nested object is kept even when the serializer fails; its result is returned.
    bool WriteObject(const char* name, const ISerialize& serializer) override;

    virtual bool Remove(const char* name);
    virtual void Clear();

    bool Serialize(IWriteDataStream& stream) const override;
    // Reports the outcome of reading the names; values that cannot be read are
    // kept as None.
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    friend class CMemDataObjectWriter;
    friend class CDataBuffer;
    class CMemDataSerializer;
    class CMemDataDeSerializer;

    // Keys are new[] copies of the names, owned by the map.
    using EntryMap =
        boost::unordered_map<const char*, CDataBuffer*, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    // Adds an exact copy of every value of the source (each buffer with this
    // object's context); false when memory ran out and some value is missing.
    bool CopyValuesFrom(const CMemDataObject& source);
    const CDataBuffer* Find(const char* name) const;
    CDataBuffer* Find(const char* name);
    bool Store(const char* name, CDataBuffer* buffer);
    template <typename Write>
    bool WriteValue(const char* name, Write write);

    bool m_Partial = false;
    EntryMap m_Entries;
    const Containers::INamedAttributes* m_Context;
};

// Exports the values of a memory object into another stream, each under its own
// name in its native kind (nested memory objects as nested objects).
class CMemDataObjectWriter : public virtual ISerialize
{
public:
    explicit CMemDataObjectWriter(const CMemDataObject* object);
    bool Serialize(IWriteDataStream& stream) const override;

private:
    const CMemDataObject* m_pObject;
};

} // namespace Corvel::Serialization
