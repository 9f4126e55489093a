#pragma once

#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IValueSerialize.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Serialization/IReadDataHolder.h"
#include "Serialization/IWriteDataHolder.h"

namespace Corvel::DataModel {

// How each plain kind writes, reads and resets its value.
template <class IConstXInfo>
struct TModelValueKind;

template <>
struct TModelValueKind<Objects::IConstParamInfo>
{
    using Object = TICaptureObject<double, Objects::IConstParamInfo>;

    static bool Write(Serialization::IWriteDataHolder& holder, double value) { return holder.WriteDouble(value); }
    static bool Read(const Serialization::IReadDataHolder& holder, Object& object)
    {
        double value = 0.0;
        if (!holder.ReadDouble(value))
            return false;
        object.SetValue(value);
        return true;
    }
    static void Reset(Object& object) { object.SetValue(object.GetInfo().GetDefaultValue()); }
};

template <>
struct TModelValueKind<Objects::IConstStringInfo>
{
    using Object = TICaptureObject<const char*, Objects::IConstStringInfo>;

    // A string may hold no text at all; it is stored as the empty text.
    static bool Write(Serialization::IWriteDataHolder& holder, const char* value)
    {
        return holder.WriteString(value != nullptr ? value : "");
    }
    static bool Read(const Serialization::IReadDataHolder& holder, Object& object)
    {
        char* text = nullptr;
        if (!holder.ReadString(text))
            return false;
        object.SetValue(text);
        delete[] text;
        return true;
    }
    static void Reset(Object& object) { object.SetValue(object.GetInfo().GetDefaultText()); }
};

// Writes a parameter's number or a string's text into one entry. C is the read-only
// capture object; it is referred to, never owned.
template <class C>
class ModelValueSerializer;

template <class T, class IConstXInfo>
class ModelValueSerializer<TIConstCaptureObject<T, IConstXInfo>> : public virtual Serialization::IValueSerialize
{
public:
    using ConstObject = TIConstCaptureObject<T, IConstXInfo>;

    explicit ModelValueSerializer(const ConstObject* object) : m_pConstObject(object) {}

    bool Serialize(Serialization::IWriteDataHolder& holder) const override
    {
        return TModelValueKind<IConstXInfo>::Write(holder, m_pConstObject->GetValue());
    }

protected:
    const ConstObject* m_pConstObject;
};

} // namespace Corvel::DataModel
