#pragma once

#include "Runtime/TTypeInfo.h"
#include "Serialization/IReadWriteDataHolder.h"
#include "Serialization/ISerializable.h"
#include "Serialization/TDataBufferValue.h"

#include <cstdint>

namespace Corvel::Serialization {

class CMemDataObject;
class IWriteDataStream;

// One typed value. Reads succeed only for the kind that is stored (no
// conversion); writes replace the kind. An Object value is an owned memory
// object. Serialized as the string "type" (the kind name) and "value".
class CDataBuffer : public virtual IReadWriteDataHolder, public virtual ISerializable
{
public:
    // Kind codes; their names are the "type" texts of the serialized form.
    enum EType : int32_t
    {
        eNone = 0,
        eObject = 1,
        eBool = 2,
        eInt32 = 3,
        eFloat32 = 4,
        eFloat64 = 5,
        eString = 6,
        eBytes = 7,
        eInt64 = 8,
    };

    static_assert(eObject == TDataBufferValue<CMemDataObject>::kObjectKind);

    static constexpr const char* kClassID = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";

    // A size above 0 reserves that many bytes; the kind stays None.
    explicit CDataBuffer(uint64_t size = 0, const Containers::INamedAttributes* context = nullptr);
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    bool IsPartial() const override;
    bool ReadBool(bool& value) const override;
    bool ReadInt32(int32_t& value) const override;
    bool ReadInt64(int64_t& value) const override;
    bool ReadFloat(float& value) const override;
    bool ReadDouble(double& value) const override;
    // The output receives a new[] copy, or null when no text is stored.
    bool ReadString(char*& value) const override;
    // Fails, output untouched, when the data does not fit a signed 32-bit size.
    bool ReadData(void*& data, int32_t& size) const override;
    bool ReadData64(void*& data, uint64_t& size) const override;
    bool ReadObject(IDeSerialize& deserializer) const override;
    const Containers::INamedAttributes* GetContext() const override;
    ~CDataBuffer() override;

    virtual bool ReadBuffer(void* buffer, uint64_t& size) const;

    bool WriteBool(const bool& value) override;
    bool WriteInt32(const int32_t& value) override;
    bool WriteInt64(const int64_t& value) override;
    bool WriteFloat(const float& value) override;
    bool WriteDouble(const double& value) override;
    // A null text stores a String without data.
    bool WriteString(const char* text) override;
    bool WriteData(const void* data, uint64_t size) override;
    // Writes into the memory object already held (values it does not write remain)
    // or into a new one; the value is kept even when the serializer fails, and the
    // serializer's result is returned.
    bool WriteObject(const ISerialize& serializer) override;

    virtual bool EqualsBool(bool value) const;
    virtual bool EqualsInt32(int32_t value) const;
    virtual bool EqualsInt64(int64_t value) const;
    virtual bool EqualsFloat(float value) const;
    virtual bool EqualsDouble(double value) const;
    virtual bool EqualsString(const char* text) const;
    virtual bool EqualsData(const void* data, uint64_t size) const;

    bool Serialize(IWriteDataStream& stream) const override;
    bool DeSerialize(const IReadDataStream& stream) override;

    virtual const char* GetTypeID() const;

    // Writes the value under name with the stream operation of its kind. None,
    // and any kind but Bytes without data, write nothing and give false.
    virtual bool WriteTo(IWriteDataStream& stream, const char* name) const;

    // Takes an exact copy of the source's value, whatever its kind: None and a
    // String without text too, which WriteTo cannot carry. A nested memory
    // object is copied in depth and gets this buffer's context. False, nothing
    // changed, when memory runs out.
    bool CopyFrom(const CDataBuffer& source);

private:
    // The memory object to write into: the one held, or a new one that replaces
    // the value; null when none can be made.
    CMemDataObject* HoldObject();

    bool m_Partial = false;
    // size, type and data, in this order; an Object's data is the owned CMemDataObject.
    TDataBufferValue<CMemDataObject> m_Value;
    const Containers::INamedAttributes* m_Context;
};

} // namespace Corvel::Serialization

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Serialization::CDataBuffer>
{
    static const char* GetID();
    static const char* GetName();
};

} // namespace Corvel::Runtime
