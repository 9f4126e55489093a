#pragma once

#include "Serialization/TDataBufferValue.h"

#include <cstdint>

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

class CIncrementalMemDataObject;
class IDeSerialize;
class ISerialize;

// One value of a recorded state. Kinds are the codes of CDataBuffer; an Object
// value is an owned nested snapshot. Every write replaces the data with a new
// allocation, since a buffer is shared by the snapshots that did not change it.
class CIncrementalDataBuffer
{
public:
    CIncrementalDataBuffer(uint64_t size, const Containers::INamedAttributes* context);
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;
    virtual ~CIncrementalDataBuffer();

    virtual bool ReadBool(bool& value) const;
    virtual bool ReadInt32(int32_t& value) const;
    virtual bool ReadInt64(int64_t& value) const;
    virtual bool ReadFloat(float& value) const;
    virtual bool ReadDouble(double& value) const;
    virtual bool ReadString(char*& value) const;
    virtual bool ReadData(void*& data, int32_t& size) const;
    virtual bool ReadData64(void*& data, uint64_t& size) const;
    virtual bool ReadBuffer(void* buffer, uint64_t& size) const;
    virtual bool ReadObject(IDeSerialize& deserializer) const;

    virtual bool WriteBool(const bool& value);
    virtual bool WriteInt32(const int32_t& value);
    virtual bool WriteInt64(const int64_t& value);
    virtual bool WriteFloat(const float& value);
    virtual bool WriteDouble(const double& value);
    virtual bool WriteString(const char* text);
    virtual bool WriteData(const void* data, uint64_t size);
    // Writes a nested snapshot against the previous buffer's nested snapshot (when
    // that buffer is given and holds one); unchanged tells whether every nested
    // value equals the previous one.
    virtual bool WriteObject(const ISerialize& serializer, CIncrementalDataBuffer* previous, bool& unchanged);

    virtual bool EqualsBool(bool value) const;
    virtual bool EqualsInt32(int32_t value) const;
    virtual bool EqualsInt64(int64_t value) const;
    virtual bool EqualsFloat(float value) const;
    virtual bool EqualsDouble(double value) const;
    virtual bool EqualsString(const char* text) const;
    virtual bool EqualsData(const void* data, uint64_t size) const;
    // Same size, kind and bytes; Object values are equal only when they are the
    // same nested snapshot.
    virtual bool Equals(const CIncrementalDataBuffer& other) const;

    void* GetData() const;
    int32_t GetKind() const;
    // Takes over data as it is: new[] bytes, or a nested snapshot for an Object.
    void Assign(void* data, uint64_t size, int32_t kind);

private:
    // size, kind and data, in this order; an Object's data is the owned nested snapshot.
    TDataBufferValue<CIncrementalMemDataObject> m_Value;
    const Containers::INamedAttributes* m_Context;
};

// A value shared by the snapshots in which it did not change, with a count of
// its holders; the last release destroys it and its buffer.
class CIncrementalSharedValue
{
public:
    // Takes over the buffer; the count starts at 1.
    explicit CIncrementalSharedValue(CIncrementalDataBuffer* buffer);
    CIncrementalSharedValue(const CIncrementalSharedValue&) = delete;
    CIncrementalSharedValue& operator=(const CIncrementalSharedValue&) = delete;

    void AddRef();
    void Release();
    CIncrementalDataBuffer* GetBuffer() const;
    int32_t GetCount() const;

private:
    friend class CIncrementalMemDataObject;
    ~CIncrementalSharedValue();

    CIncrementalDataBuffer* m_pBuffer;
    int32_t m_Count = 1;
    // The writing session of a snapshot that took this value over from its
    // predecessor without an entry of its own.
    uint64_t m_Session = 0;
};

} // namespace Corvel::Serialization
