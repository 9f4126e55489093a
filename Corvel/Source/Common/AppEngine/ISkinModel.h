#pragma once

#include "AppEngine/IAppScriptEngineFactory.h"
#include "AppEngine/ISkinModelExposure.h"
#include "Containers/IDestroy.h"
#include "Core/IEnable.h"
#include "DataModel/IConstActionProxy.h"
#include "DataModel/IDisconnectAndPause.h"
#include "DataModel/TICaptureObjectProxy.h"
#include "Serialization/ISerializable.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstAction.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IDynamicObjectsDictionary.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TICaptureObjectTimerProxy.h"
#include "System/IThreadInvoker.h"
#include "System/ITimerProvider.h"

#include <cstdint>

namespace Corvel::DataModel
{
class IConstCollection;
class ICollection;
class IConstObjectsGroup;
class IObjectsGroup;
} // namespace Corvel::DataModel

namespace Corvel::DataModel::Objects
{
class CCaptureParam;
class ICustomPropertyInitFactory;
} // namespace Corvel::DataModel::Objects

namespace Corvel::Runtime
{
class INamedObjectsFactory;
}

namespace Corvel::Containers
{
class IConstNamedAttributes;
}

namespace Corvel::AppEngine
{

class CModelState;

// The interface under which the model's entry of a timer proxy answers the proxy's
// refresh period (Core::IRefreshTime), so that skins can change it.
inline constexpr char kRefreshTimeInterfaceID[] = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";

// The container of one skin's model objects, each under a text identifier, with the
// subset it shares with other models. A model lives on the thread of its invoker and
// takes no lock; other threads reach it through cross-thread proxies.
//
// The add operations take the identifier, the object, a filter (null admits every
// identifier) and the owned flag. With owned 1 the object passes to the model at
// once, entered or not, and is destroyed when the model is emptied, newest first.
// They answer false when the object could not be entered (a taken identifier).
class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    using ICaptureParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
    using IConstCaptureParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
    using ICaptureString = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    using IConstCaptureString =
        DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    using ICaptureCurve = DataModel::Objects::ICaptureCurve;
    using IConstCaptureCurve = DataModel::Objects::IConstCaptureCurve;
    using ICaptureSurface = DataModel::Objects::ICaptureSurface;
    using IConstCaptureSurface = DataModel::Objects::IConstCaptureSurface;
    using ICaptureCustomProperty = DataModel::Objects::ICaptureCustomProperty;
    using IConstCaptureCustomProperty = DataModel::Objects::IConstCaptureCustomProperty;
    using IConstAction = DataModel::Objects::IConstAction;

    template <class Object> using TTimerProxy = DataModel::TICaptureObjectTimerProxy<Object>;
    template <class Object> using TConstTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<Object>;

    ~ISkinModel() override = default;

    // Never null.
    virtual const char* GetName() const = 0;
    // The thread the model runs on; may be null.
    virtual System::IThreadInvoker* GetThreadInvoker() const = 0;
    // What the model runs its timers on, and so every timer proxy it shows; may be null.
    virtual System::ITimerProvider* GetTimerProvider() const = 0;

    virtual bool AddParam(const char* identifier, ICaptureParam* object, ISkinModelExposure* filter,
                          std::int32_t owned) = 0;
    virtual bool AddConstParam(const char* identifier, IConstCaptureParam* object, ISkinModelExposure* filter,
                               std::int32_t owned) = 0;
    virtual bool AddCurve(const char* identifier, ICaptureCurve* object, ISkinModelExposure* filter,
                          std::int32_t owned) = 0;
    virtual bool AddConstCurve(const char* identifier, IConstCaptureCurve* object, ISkinModelExposure* filter,
                               std::int32_t owned) = 0;
    virtual bool AddString(const char* identifier, ICaptureString* object, ISkinModelExposure* filter,
                           std::int32_t owned) = 0;
    virtual bool AddConstString(const char* identifier, IConstCaptureString* object,
                                ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddSurface(const char* identifier, ICaptureSurface* object, ISkinModelExposure* filter,
                            std::int32_t owned) = 0;
    virtual bool AddConstSurface(const char* identifier, IConstCaptureSurface* object,
                                 ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddCustomProperty(const char* identifier, ICaptureCustomProperty* object,
                                   ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstCustomProperty(const char* identifier, IConstCaptureCustomProperty* object,
                                        ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddAction(const char* identifier, IConstAction* object, ISkinModelExposure* filter,
                           std::int32_t owned) = 0;

    // Timer proxies, entered as the plain kinds are and also answering their refresh
    // period under kRefreshTimeInterfaceID.
    virtual bool AddParamTimerProxy(const char* identifier, TTimerProxy<ICaptureParam>* proxy,
                                    ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstParamTimerProxy(const char* identifier, TConstTimerProxy<IConstCaptureParam>* proxy,
                                         ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddCurveTimerProxy(const char* identifier, TTimerProxy<ICaptureCurve>* proxy,
                                    ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstCurveTimerProxy(const char* identifier, TConstTimerProxy<IConstCaptureCurve>* proxy,
                                         ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddStringTimerProxy(const char* identifier, TTimerProxy<ICaptureString>* proxy,
                                     ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstStringTimerProxy(const char* identifier,
                                          TConstTimerProxy<IConstCaptureString>* proxy,
                                          ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddSurfaceTimerProxy(const char* identifier, TTimerProxy<ICaptureSurface>* proxy,
                                      ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstSurfaceTimerProxy(const char* identifier,
                                           TConstTimerProxy<IConstCaptureSurface>* proxy,
                                           ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddCustomPropertyTimerProxy(const char* identifier,
                                             TTimerProxy<ICaptureCustomProperty>* proxy,
                                             ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstCustomPropertyTimerProxy(const char* identifier,
                                                  TConstTimerProxy<IConstCaptureCustomProperty>* proxy,
                                                  ISkinModelExposure* filter, std::int32_t owned) = 0;

    virtual void SetName(const char* name) = 0;
    // The factory of custom property values that model states use; may be null.
    virtual DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyValueFactory() const = 0;
    virtual DataModel::Objects::ICustomPropertyInitFactory*
    SetCustomPropertyValueFactory(DataModel::Objects::ICustomPropertyInitFactory* factory) = 0;

    // The engine is made on the first GetScriptEngine; without a factory there is none.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
    virtual void SetScriptEngineOptions(const SAppScriptEngineOptions& options) = 0;
    virtual IAppScriptEngine* GetScriptEngine() = 0;
    // Never makes one.
    virtual IAppScriptEngine* GetCreatedScriptEngine() const = 0;

    virtual void SaveStateTo(CModelState& state, const Containers::IConstNamedAttributes* context,
                             bool forLoading) const = 0;
    // Links stay paused while the values change.
    virtual void LoadStateFrom(const CModelState& state) = 0;

    // A skin's own parameter: as AddParam, but its ".default", ".min", ".max", ".unit"
    // and ".name" objects write its description.
    virtual bool AddCaptureParam(const char* identifier, DataModel::Objects::CCaptureParam* object,
                                 ISkinModelExposure* filter, std::int32_t owned) = 0;

    // As the plain adds; an object entered with all its derived objects, and admitted
    // by the filter, is also disconnected when the model is cleared.
    virtual bool AddDisconnectableParam(const char* identifier, ICaptureParam* object,
                                        ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddDisconnectableConstParam(const char* identifier, IConstCaptureParam* object,
                                             ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddDisconnectableConstCurve(const char* identifier, IConstCaptureCurve* object,
                                             ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddDisconnectableString(const char* identifier, ICaptureString* object,
                                         ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddDisconnectableConstString(const char* identifier, IConstCaptureString* object,
                                              ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddDisconnectableConstSurface(const char* identifier, IConstCaptureSurface* object,
                                               ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddDisconnectableAction(const char* identifier, IConstAction* object,
                                         ISkinModelExposure* filter, std::int32_t owned) = 0;

    // Proxies of objects of another thread: as the plain adds, and an entered proxy
    // is refreshed when the model is enabled.
    template <class Object> using TProxy = DataModel::TICaptureObjectProxy<Object>;
    template <class Object> using TConstProxy = DataModel::TIConstCaptureObjectProxy<Object>;
    virtual bool AddParamProxy(const char* identifier, TProxy<ICaptureParam>* proxy, ISkinModelExposure* filter,
                               std::int32_t owned) = 0;
    virtual bool AddConstParamProxy(const char* identifier, TConstProxy<IConstCaptureParam>* proxy,
                                    ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddCurveProxy(const char* identifier, TProxy<ICaptureCurve>* proxy, ISkinModelExposure* filter,
                               std::int32_t owned) = 0;
    virtual bool AddConstCurveProxy(const char* identifier, TConstProxy<IConstCaptureCurve>* proxy,
                                    ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddStringProxy(const char* identifier, TProxy<ICaptureString>* proxy,
                                ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstStringProxy(const char* identifier, TConstProxy<IConstCaptureString>* proxy,
                                     ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddSurfaceProxy(const char* identifier, TProxy<ICaptureSurface>* proxy,
                                 ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstSurfaceProxy(const char* identifier, TConstProxy<IConstCaptureSurface>* proxy,
                                      ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddCustomPropertyProxy(const char* identifier, TProxy<ICaptureCustomProperty>* proxy,
                                        ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddConstCustomPropertyProxy(const char* identifier,
                                             TConstProxy<IConstCaptureCustomProperty>* proxy,
                                             ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddActionProxy(const char* identifier, DataModel::Objects::IConstActionProxy* proxy,
                                ISkinModelExposure* filter, std::int32_t owned) = 0;

    // Collections make no derived objects; an entered one is disconnected by Clear.
    virtual bool AddConstCollection(const char* identifier, DataModel::IConstCollection* object,
                                    ISkinModelExposure* filter, std::int32_t owned) = 0;
    virtual bool AddCollection(const char* identifier, DataModel::ICollection* object,
                               ISkinModelExposure* filter, std::int32_t owned) = 0;
    // Enters the provider (the filter is ignored); makes no derived objects.
    virtual bool AddEventProvider(const char* identifier, Core::IEventProvider* provider,
                                  ISkinModelExposure* filter, std::int32_t owned) = 0;
    // Groups: ".ResetValue" resets every member, nested groups included.
    virtual bool AddGroup(const char* identifier, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                          std::int32_t owned) = 0;
    virtual bool AddConstGroup(const char* identifier, DataModel::IConstObjectsGroup* object,
                               ISkinModelExposure* filter, std::int32_t owned) = 0;

    // One object per metadata entry, under the identifier, ".meta." and the entry name.
    virtual bool AddMetadataObjects(const char* identifier, const Runtime::INamedObjectsFactory* metadata,
                                    ISkinModelExposure* filter) = 0;

    // Links are paused while the model is disabled.
    virtual void AddLink(DataModel::IDisconnectAndPause* link, std::int32_t owned) = 0;
    virtual void AddDisconnectable(Core::IDisconnect* object, std::int32_t owned) = 0;
    // Removes every registration of the object without disconnecting it.
    virtual void RemoveDisconnectable(Core::IDisconnect* object) = 0;

    // Takes the object; it is destroyed when the model is emptied, newest first.
    virtual void AdoptObject(Core::IDestroy* object) = 0;

    // The identifiers the skin refers to (what a build creates) and those it exposes.
    virtual ISkinModelExposure* GetRequiredObjects() = 0;
    virtual ISkinModelExposure* GetExposedPaths() = 0;
    // Calls Update on no proxy; switches delivery of every registered proxy.
    virtual void EnableProxyUpdates(bool enabled) = 0;

    // Objects whose values form the model state. A null object is looked up among the
    // model's objects. Every value change of a persistent object fires the
    // persistent-value-changed event, and also the state-changed event when signalState.
    virtual bool AddPersistentObject(const char* identifier, Runtime::IDynamicObject* object,
                                     bool signalState) = 0;
    // A null object is looked up among the model's objects.
    virtual bool AddExposedObject(const char* identifier, Runtime::IDynamicObject* object) = 0;

    // The objects shared with other models (not owned by this dictionary).
    virtual const Runtime::IConstDynamicObjectsDictionary& GetExposedObjects() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetExposedObjects() = 0;
    virtual const Runtime::IConstDynamicObjectsDictionary& GetPersistentObjects() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetPersistentObjects() = 0;
    // Every named object the model resolves.
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjects() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetObjects() = 0;
    // Takes the identifier out of every dictionary of the model; unknown does nothing.
    virtual void RemoveObject(const char* identifier) = 0;
    virtual Core::IEventProvider* GetPersistentValueChangedEvent() = 0;
    virtual Core::IEventProvider* GetStateChangedEvent() = 0;
};

} // namespace Corvel::AppEngine

#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime
{

template <> struct TTypeInfo<AppEngine::ISkinModel>
{
    static const char* GetID() { return "{B016A005-F4AF-4481-90F5-E26269045BAE}"; }
    static const char* GetName() { return "ISkinModel"; }
};

} // namespace Corvel::Runtime
