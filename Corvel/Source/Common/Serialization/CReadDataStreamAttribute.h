#pragma once

#include "Core/CCharString.h"
#include "Serialization/IReadDataHolder.h"

namespace Corvel::Serialization {

class IReadDataStream;

// Presents the entry of one name in a read stream as a value holder. The stream
// is borrowed and must outlive the adapter.
class CReadDataStreamAttribute : public virtual IReadDataHolder
{
public:
    CReadDataStreamAttribute(const IReadDataStream* stream, const char* name);

    bool IsPartial() const override;
    bool ReadBool(bool& value) const override;
    bool ReadInt32(int32_t& value) const override;
    bool ReadInt64(int64_t& value) const override;
    bool ReadFloat(float& value) const override;
    bool ReadDouble(double& value) const override;
    bool ReadString(char*& value) const override;
    bool ReadData(void*& data, int32_t& size) const override;
    bool ReadData64(void*& data, uint64_t& size) const override;
    // With an empty name the object's values are read from the stream's own level.
    bool ReadObject(IDeSerialize& deserializer) const override;
    const Containers::INamedAttributes* GetContext() const override;

private:
    Core::CCharString m_Name;
    const IReadDataStream* m_pStream;
};

} // namespace Corvel::Serialization
