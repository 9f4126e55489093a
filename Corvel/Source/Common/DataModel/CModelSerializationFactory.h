#pragma once

#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TICaptureObject.h"

#include <cstdint>

namespace Corvel::Runtime {
class IDynamicObject;
}

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects {
class IConstAction;
class ICustomPropertyInitFactory;
} // namespace Corvel::DataModel::Objects

namespace Corvel::DataModel {

class CDataModelPersistencyPolicy;
class IConstCollection;
class ICollection;
class IConstObjectsGroup;
class IObjectsGroup;

// Wraps model objects in dynamic objects that expose, under fixed identifiers, the
// object itself, its value-changed event, capture state, descriptor and value
// (de)serializers, so that generic code handles them without knowing their kind.
// Each builder returns a new dynamic object owned by the caller, or null. owned 1
// makes the dynamic object destroy the model object (also when building fails);
// otherwise the model object must outlive it. extra only enlarges its initial size.
class CModelSerializationFactory
{
public:
    using IConstCaptureParam = TIConstCaptureObject<double, Objects::IConstParamInfo>;
    using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;
    using IConstCaptureString = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
    using ICaptureString = TICaptureObject<const char*, Objects::IConstStringInfo>;

    // None is owned; each may be null. The invoker is the thread on which custom
    // property values that complete later are applied.
    explicit CModelSerializationFactory(CDataModelPersistencyPolicy* policy = nullptr,
                                        Objects::ICustomPropertyInitFactory* initFactory = nullptr,
                                        System::IThreadInvoker* invoker = nullptr);

    Runtime::IDynamicObject* CreateValueSerializer(IConstCaptureParam* object, std::int32_t owned,
                                                   std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateValueSerializer2(IConstCaptureString* object, std::int32_t owned,
                                                    std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateTypedValueSerializer(Objects::IConstCaptureCurve* object, std::int32_t owned,
                                                        std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateTypedValueSerializer2(Objects::IConstCaptureSurface* object, std::int32_t owned,
                                                         std::uint32_t extra) const;

    Runtime::IDynamicObject* CreateValueDeSerializer(ICaptureParam* object, std::int32_t owned,
                                                     std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateValueDeSerializer2(ICaptureString* object, std::int32_t owned,
                                                      std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateTypedValueDeSerializer(Objects::ICaptureCurve* object, std::int32_t owned,
                                                          std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateTypedValueDeSerializer2(Objects::ICaptureSurface* object, std::int32_t owned,
                                                           std::uint32_t extra) const;

    // A read-only custom property can be saved to a file; a writable one loaded from one.
    Runtime::IDynamicObject* CreateCustomPropertySaver(Objects::IConstCaptureCustomProperty* object,
                                                       std::int32_t owned, std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateCustomPropertyLoader(Objects::ICaptureCustomProperty* object, std::int32_t owned,
                                                        std::uint32_t extra) const;

    Runtime::IDynamicObject* CreateActionObject(Objects::IConstAction* action, std::int32_t owned,
                                                std::uint32_t extra) const;

    Runtime::IDynamicObject* CreateConstCollectionObject(IConstCollection* collection, std::int32_t owned,
                                                         std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateCollectionObject(ICollection* collection, std::int32_t owned,
                                                    std::uint32_t extra) const;

    // A group's value is the content of all its members, written and read with the
    // factory's policy.
    Runtime::IDynamicObject* CreateObjectsGroupSerializer(IConstObjectsGroup* group, std::int32_t owned,
                                                          std::uint32_t extra) const;
    Runtime::IDynamicObject* CreateObjectsGroupDeSerializer(IObjectsGroup* group, std::int32_t owned,
                                                            std::uint32_t extra) const;

    CDataModelPersistencyPolicy* GetPolicy() const { return m_pPolicy; }

private:
    CDataModelPersistencyPolicy* m_pPolicy;
    Objects::ICustomPropertyInitFactory* m_pInitFactory;
    System::IThreadInvoker* m_pInvoker;
};

} // namespace Corvel::DataModel
