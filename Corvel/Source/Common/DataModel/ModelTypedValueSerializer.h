#pragma once

#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IConstSurfaceInfo.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "DataModel/IValueSerialize.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IWriteDataHolder.h"

namespace Corvel::DataModel {

// The default value of each typed kind.
template <class IConstXInfo>
struct TModelTypedValueKind;

template <>
struct TModelTypedValueKind<Objects::IConstCurveInfo>
{
    static const Math::IFunction& GetDefault(const Objects::IConstCurveInfo& info) { return info.GetDefaultFunction(); }
};

template <>
struct TModelTypedValueKind<Objects::IConstSurfaceInfo>
{
    static const Math::IBinaryFunction& GetDefault(const Objects::IConstSurfaceInfo& info)
    {
        return info.GetDefaultFunction();
    }
};

template <>
struct TModelTypedValueKind<Objects::IConstCustomPropertyInfo>
{
    static const Objects::IDynamicPropertyValue& GetDefault(const Objects::IConstCustomPropertyInfo& info)
    {
        return info.GetDefaultValue();
    }
};

// Writes a curve's, a surface's or a custom property's value into one entry as a
// typed object ("isNull", "type" and the value's own data), so that a reader can
// re-create its class. C is the read-only capture object; never owned.
template <class C>
class ModelTypedValueSerializer;

template <class V, class IConstXInfo>
class ModelTypedValueSerializer<TIConstCaptureObject<const V&, IConstXInfo>>
    : public virtual Serialization::IValueSerialize
{
public:
    using ConstObject = TIConstCaptureObject<const V&, IConstXInfo>;

    explicit ModelTypedValueSerializer(const ConstObject* object) : m_pConstObject(object) {}

    bool Serialize(Serialization::IWriteDataHolder& holder) const override
    {
        const Serialization::CTypeSerializer serializer(&m_pConstObject->GetValue());
        return holder.WriteObject(serializer);
    }

protected:
    const ConstObject* m_pConstObject;
};

} // namespace Corvel::DataModel
