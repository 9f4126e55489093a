#pragma once

#include "Serialization/IReadWriteDataStream.h"

namespace Corvel::Serialization {

// A stream that holds nothing: every read and write fails. Deserializing a member
// from one built with the flag and context of the stream being read resets that
// member to its defaults.
class CEmptyDataObject : public virtual IReadWriteDataStream
{
public:
    CEmptyDataObject(bool partial, const Containers::INamedAttributes* context);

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

    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt32(const char* name, const int32_t& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, uint64_t size) override;
    bool WriteObject(const char* name, const ISerialize& serializer) override;

private:
    bool m_bPartial;
    const Containers::INamedAttributes* m_pContext;
};

} // namespace Corvel::Serialization
