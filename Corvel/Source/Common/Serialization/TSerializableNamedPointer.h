#pragma once

#include "Core/CCharString.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Serialization {

// A name and an object stored as the string "name" and the nested object "value".
// Does not own the object.
template <class T>
class TSerializableNamedPointer : public virtual ISerializable
{
public:
    TSerializableNamedPointer(const char* name, T* object)
        : m_Name(name)
        , m_pObject(object)
    {
    }

    const char* GetName() const { return m_Name.GetString(); }

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const bool valueWritten = m_pObject != nullptr && stream.WriteObject("value", *m_pObject);
        return nameWritten && valueWritten;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* text = nullptr;
        const bool nameRead = stream.ReadString("name", text);
        if (nameRead)
            m_Name.AdoptBuffer(text);
        const bool valueRead = m_pObject != nullptr && stream.ReadObject("value", *m_pObject);
        return nameRead && valueRead;
    }

private:
    Core::CCharString m_Name;
    T* m_pObject;
};

} // namespace Corvel::Serialization
