#pragma once

#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IConstSurfaceInfo.h"
#include "System/CMutexThreadInvoker.h"

#include <vector>

namespace Corvel::Runtime {
class CNamedObjectsFactoryAggregate;
}

namespace Corvel::DataModel::Objects {

// The metadata of a model object: named thread-safe capture objects that share one
// recursive lock. Filled by its builder before it is shared; afterwards the entries may
// be read and written from any thread. Descriptors hold their own clone.
class CMTSharedMetadata : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    using IConstCaptureParam = CModelSerializationFactory::IConstCaptureParam;
    using ICaptureParam = CModelSerializationFactory::ICaptureParam;
    using IConstCaptureString = CModelSerializationFactory::IConstCaptureString;
    using ICaptureString = CModelSerializationFactory::ICaptureString;

    CMTSharedMetadata();
    ~CMTSharedMetadata() override;
    CMTSharedMetadata(const CMTSharedMetadata&) = delete;
    CMTSharedMetadata& operator=(const CMTSharedMetadata&) = delete;

    // A proxy of the named entry (or an added factory's object, which wins) under the
    // interface, whose calls run under the set's lock; give it back through DestroyObject
    // before the set goes.
    void* CreateObject(const char* name, const char* interfaceID,
                       System::IThreadInvoker* context) const override;
    bool DestroyObject(void* object, const char* interfaceID) const override;
    // The set's own names first, then those of the added factories.
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override;
    // A deep copy with its own lock; null when memory runs out.
    Runtime::IClonableNamedObjectsFactory* Clone() const override;

    // Appends a clone of the factory; the caller keeps its own. False when it cannot.
    bool AddObjectsFactory(const Runtime::IClonableNamedObjectsFactory& factory);

    // Each returns the new entry, or null when the name is taken (the first entry stays).
    IConstCaptureParam* AddConstParamItem(const char* name, const IConstParamInfo& info);
    ICaptureParam* AddParamItem(const char* name, const IConstParamInfo& info);
    IConstCaptureString* AddConstStringItem(const char* name, const IConstStringInfo& info);
    ICaptureString* AddStringItem(const char* name, const IConstStringInfo& info);
    IConstCaptureCurve* AddConstCurveItem(const char* name, const IConstCurveInfo& info);
    ICaptureCurve* AddCurveItem(const char* name, const IConstCurveInfo& info);
    IConstCaptureSurface* AddConstSurfaceItem(const char* name, const IConstSurfaceInfo& info);
    ICaptureSurface* AddSurfaceItem(const char* name, const IConstSurfaceInfo& info);
    IConstCaptureCustomProperty* AddConstCustomPropertyItem(const char* name, const IConstCustomPropertyInfo& info);
    ICaptureCustomProperty* AddCustomPropertyItem(const char* name, const IConstCustomPropertyInfo& info);

    IConstCaptureParam* AddAlwaysLockedParam();
    ICaptureParam* AddLockedParam(bool lockedByDefault);
    ICaptureString* AddLockContext(const char* context);
    IConstCaptureString* AddPersistenceContext(const char* context);
    IConstCaptureParam* AddReadOnlyParam();
    IConstCaptureParam* AddIsReferenceParam();
    IConstCaptureParam* AddMaxSlopeParam(double maxSlope);

    // The lock every entry of the set shares.
    Core::ILock& GetLock() const { return m_Invoker.GetLock(); }
    const Runtime::CDynamicObjectsDictionary& GetDictionary() const { return m_Dictionary; }

private:
    // Wraps and adds an entry; false (wrapper and object destroyed) when the name is taken.
    bool AddEntry(const char* name, Runtime::IDynamicObject* wrapper);
    void CopyFrom(const CMTSharedMetadata& source);
    template <class CObject, class IResult, class IConstInfo, class IWrapped>
    static IResult* AddEntryObject(CMTSharedMetadata& set, const char* name, const IConstInfo& info,
                                   Runtime::IDynamicObject* (CModelSerializationFactory::*makeWrapper)(
                                       IWrapped*, std::int32_t, std::uint32_t) const);

    mutable System::CMutexThreadInvoker m_Invoker;
    Runtime::CDynamicObjectsDictionary m_Dictionary;
    Runtime::CNamedObjectsFactoryAggregate* m_pAggregate = nullptr;
    // Proxies handed out and not yet given back; guarded by the set's lock.
    mutable std::vector<void*> m_Proxies;
};

} // namespace Corvel::DataModel::Objects
