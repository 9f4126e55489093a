#pragma once

#include "Core/CCharString.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/StreamValueAccess.h"

namespace Corvel::Serialization {

// A name/value pair stored as the entries "name" and "value". The value is a
// 32-bit integer, a double, or an object stored as a nested entry (a nested
// model state), each written with the stream operation of its kind.
template <class T>
class TSerializableNamedValue : public virtual ISerializable
{
public:
    TSerializableNamedValue() = default;
    TSerializableNamedValue(const char* name, const T& value)
        : m_Name(name)
        , m_Value(value)
    {
    }

    const char* GetName() const { return m_Name.GetString(); }
    void SetName(const char* name) { m_Name = name; }
    const T& GetValue() const { return m_Value; }
    T& GetValue() { return m_Value; }
    void SetValue(const T& value) { m_Value = value; }

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const bool valueWritten = WriteStreamValue(stream, "value", m_Value);
        return nameWritten && valueWritten;
    }

    // A missing entry leaves its field as it was; true only when both were read.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* text = nullptr;
        const bool nameRead = stream.ReadString("name", text);
        if (nameRead)
            m_Name.AdoptBuffer(text);
        const bool valueRead = ReadStreamValue(stream, "value", m_Value);
        return nameRead && valueRead;
    }

private:
    Core::CCharString m_Name;
    T m_Value{};
};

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
