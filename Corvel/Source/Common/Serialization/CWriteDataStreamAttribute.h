#pragma once

#include "Core/CCharString.h"
#include "Serialization/IWriteDataHolder.h"

namespace Corvel::Serialization {

class IWriteDataStream;

// Presents the entry of one name in a write stream as a value holder. The stream
// is borrowed and must outlive the adapter.
class CWriteDataStreamAttribute : public virtual IWriteDataHolder
{
public:
    CWriteDataStreamAttribute(IWriteDataStream* stream, const char* name);

    bool WriteBool(const bool& value) override;
    bool WriteInt32(const int32_t& value) override;
    bool WriteInt64(const int64_t& value) override;
    bool WriteFloat(const float& value) override;
    bool WriteDouble(const double& value) override;
    bool WriteString(const char* text) override;
    bool WriteData(const void* data, uint64_t size) override;
    // With an empty name the object's values are written at the stream's own level.
    bool WriteObject(const ISerialize& serializer) override;

private:
    Core::CCharString m_Name;
    IWriteDataStream* m_pStream;
};

} // namespace Corvel::Serialization
