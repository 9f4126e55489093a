#pragma once

#include "Core/CCharString.h"
#include "Serialization/ISerializable.h"

namespace Corvel::Serialization {

// A name/value pair stored as the entries "name" and "value".
template <class T>
class TSerializableNamedValue;

template <>
class TSerializableNamedValue<char*> : public virtual ISerializable
{
public:
    TSerializableNamedValue() = default;
    TSerializableNamedValue(const char* name, const char* value);

    const char* GetName() const { return m_Name.GetString(); }
    const char* GetValue() const { return m_Value.GetString(); }

    // True only when both strings were written.
    bool Serialize(IWriteDataStream& stream) const override;
    // A missing entry leaves its field as it was; true when both were read,
    // otherwise the stream's partial flag.
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    Core::CCharString m_Name;
    Core::CCharString m_Value;
};

} // namespace Corvel::Serialization
