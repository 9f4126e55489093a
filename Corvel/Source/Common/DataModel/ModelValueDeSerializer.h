#pragma once

#include "DataModel/IValueSerializable.h"
#include "DataModel/ModelValueSerializer.h"

namespace Corvel::DataModel {

// Reads a parameter's number or a string's text back from one entry. C is the
// writable capture object; it is referred to, never owned.
template <class C>
class ModelValueDeSerializer;

template <class T, class IConstXInfo>
class ModelValueDeSerializer<TICaptureObject<T, IConstXInfo>>
    : public ModelValueSerializer<TIConstCaptureObject<T, IConstXInfo>>,
      public virtual Serialization::IValueSerializable
{
public:
    using Object = TICaptureObject<T, IConstXInfo>;

    explicit ModelValueDeSerializer(Object* object)
        : ModelValueSerializer<TIConstCaptureObject<T, IConstXInfo>>(object)
        , m_pObject(object)
    {
    }

    // A missing value resets the object to its default and fails in a complete
    // stream; a partial stream keeps the value and succeeds.
    bool DeSerialize(const Serialization::IReadDataHolder& holder) override
    {
        if (TModelValueKind<IConstXInfo>::Read(holder, *m_pObject))
            return true;
        if (holder.IsPartial())
            return true;
        TModelValueKind<IConstXInfo>::Reset(*m_pObject);
        return false;
    }

private:
    Object* m_pObject;
};

} // namespace Corvel::DataModel
