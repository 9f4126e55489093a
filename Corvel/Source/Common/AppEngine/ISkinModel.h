#pragma once

#include "AppEngine/ISkinModelExposure.h"
#include "Containers/IDestroy.h"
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

namespace Corvel::AppEngine
{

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
class ISkinModel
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

    virtual ~ISkinModel() = default;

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

    // Takes the object; it is destroyed when the model is emptied, newest first.
    virtual void AdoptObject(Core::IDestroy* object) = 0;

    // The objects shared with other models (not owned by this dictionary).
    virtual const Runtime::IConstDynamicObjectsDictionary& GetExposedObjects() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetExposedObjects() = 0;
    // Every named object the model resolves.
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjects() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetObjects() = 0;
    // Takes the identifier out of every dictionary of the model; unknown does nothing.
    virtual void RemoveObject(const char* identifier) = 0;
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
