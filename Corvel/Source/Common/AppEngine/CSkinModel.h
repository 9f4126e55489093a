#pragma once

#include "AppEngine/CAppObjectsDictionary.h"
#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/ISkinModel.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/IConstActionProxy.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/IDisconnectAndPause.h"
#include "DataModel/IProxyValueUpdate.h"
#include "DataModel/TICaptureObjectProxy.h"
#include "Serialization/ISerializable.h"

#include <boost/unordered_map.hpp>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Core
{
class IMessageLog;
}

namespace Corvel::DataModel::Objects
{
class CCaptureParam;
}

namespace Corvel::DataModel
{
class IConstCollection;
class ICollection;
class IConstObjectsGroup;
class IObjectsGroup;
} // namespace Corvel::DataModel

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

// The container of one skin's model objects by identifier. Besides each object it
// enters the derived objects a skin may address under the object's identifier plus a
// suffix (".default", ".capturing", ".ResetValue" ...), filtered by the required
// objects, and keeps the skin's links paused while the model is disabled. Lives on the
// thread of its invoker and takes no lock.
class CSkinModel : public ISkinModel
{
public:
    // The log receives the duplicate-identifier messages of the all-objects dictionary.
    CSkinModel(Core::IMessageLog* log, System::ITimerProvider* timers, System::IThreadInvoker* invoker,
               DataModel::Objects::ICustomPropertyInitFactory* customPropertyFactory = nullptr);
    ~CSkinModel() override;
    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;

    const char* GetName() const override;
    void SetName(const char* name) override;
    System::IThreadInvoker* GetThreadInvoker() const override { return m_pThreadInvoker; }
    System::ITimerProvider* GetTimerProvider() const override { return m_pTimerProvider; }

    // A skin's own parameter: as AddParam, but its ".default", ".min", ".max", ".unit"
    // and ".name" objects write its description.
    bool AddCaptureParam(const char* identifier, DataModel::Objects::CCaptureParam* object,
                         ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddParam(const char* identifier, ICaptureParam* object, ISkinModelExposure* filter,
                  std::int32_t owned) override;
    bool AddConstParam(const char* identifier, IConstCaptureParam* object, ISkinModelExposure* filter,
                       std::int32_t owned) override;
    bool AddCurve(const char* identifier, ICaptureCurve* object, ISkinModelExposure* filter,
                  std::int32_t owned) override;
    bool AddConstCurve(const char* identifier, IConstCaptureCurve* object, ISkinModelExposure* filter,
                       std::int32_t owned) override;
    bool AddString(const char* identifier, ICaptureString* object, ISkinModelExposure* filter,
                   std::int32_t owned) override;
    bool AddConstString(const char* identifier, IConstCaptureString* object, ISkinModelExposure* filter,
                        std::int32_t owned) override;
    bool AddSurface(const char* identifier, ICaptureSurface* object, ISkinModelExposure* filter,
                    std::int32_t owned) override;
    bool AddConstSurface(const char* identifier, IConstCaptureSurface* object, ISkinModelExposure* filter,
                         std::int32_t owned) override;
    bool AddCustomProperty(const char* identifier, ICaptureCustomProperty* object, ISkinModelExposure* filter,
                           std::int32_t owned) override;
    bool AddConstCustomProperty(const char* identifier, IConstCaptureCustomProperty* object,
                                ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddAction(const char* identifier, IConstAction* object, ISkinModelExposure* filter,
                   std::int32_t owned) override;

    bool AddParamTimerProxy(const char* identifier, TTimerProxy<ICaptureParam>* proxy,
                            ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddConstParamTimerProxy(const char* identifier, TConstTimerProxy<IConstCaptureParam>* proxy,
                                 ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddCurveTimerProxy(const char* identifier, TTimerProxy<ICaptureCurve>* proxy,
                            ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddConstCurveTimerProxy(const char* identifier, TConstTimerProxy<IConstCaptureCurve>* proxy,
                                 ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddStringTimerProxy(const char* identifier, TTimerProxy<ICaptureString>* proxy,
                             ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddConstStringTimerProxy(const char* identifier, TConstTimerProxy<IConstCaptureString>* proxy,
                                  ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddSurfaceTimerProxy(const char* identifier, TTimerProxy<ICaptureSurface>* proxy,
                              ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddConstSurfaceTimerProxy(const char* identifier, TConstTimerProxy<IConstCaptureSurface>* proxy,
                                   ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddCustomPropertyTimerProxy(const char* identifier, TTimerProxy<ICaptureCustomProperty>* proxy,
                                     ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddConstCustomPropertyTimerProxy(const char* identifier,
                                          TConstTimerProxy<IConstCaptureCustomProperty>* proxy,
                                          ISkinModelExposure* filter, std::int32_t owned) override;

    // As the plain adds; an object entered with all its derived objects, and admitted
    // by the filter, is also disconnected when the model is cleared.
    bool AddDisconnectableParam(const char* identifier, ICaptureParam* object, ISkinModelExposure* filter,
                                std::int32_t owned) override;
    bool AddDisconnectableConstParam(const char* identifier, IConstCaptureParam* object,
                                     ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddDisconnectableConstCurve(const char* identifier, IConstCaptureCurve* object,
                                     ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddDisconnectableString(const char* identifier, ICaptureString* object, ISkinModelExposure* filter,
                                 std::int32_t owned) override;
    bool AddDisconnectableConstString(const char* identifier, IConstCaptureString* object,
                                      ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddDisconnectableConstSurface(const char* identifier, IConstCaptureSurface* object,
                                       ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddDisconnectableAction(const char* identifier, IConstAction* object, ISkinModelExposure* filter,
                                 std::int32_t owned) override;

    // Collections make no derived objects; an entered one is disconnected by Clear.
    bool AddConstCollection(const char* identifier, DataModel::IConstCollection* object,
                            ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddCollection(const char* identifier, DataModel::ICollection* object, ISkinModelExposure* filter,
                       std::int32_t owned) override;
    // Groups: ".ResetValue" resets every member, nested groups included.
    bool AddGroup(const char* identifier, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                  std::int32_t owned) override;
    bool AddConstGroup(const char* identifier, DataModel::IConstObjectsGroup* object,
                       ISkinModelExposure* filter, std::int32_t owned) override;

    // Proxies of objects of another thread: as the plain adds, and an entered proxy
    // is refreshed when the model is enabled.
    bool AddParamProxy(const char* identifier, TProxy<ICaptureParam>* proxy, ISkinModelExposure* filter,
                       std::int32_t owned) override;
    bool AddConstParamProxy(const char* identifier, TConstProxy<IConstCaptureParam>* proxy,
                            ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddCurveProxy(const char* identifier, TProxy<ICaptureCurve>* proxy, ISkinModelExposure* filter,
                       std::int32_t owned) override;
    bool AddConstCurveProxy(const char* identifier, TConstProxy<IConstCaptureCurve>* proxy,
                            ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddStringProxy(const char* identifier, TProxy<ICaptureString>* proxy, ISkinModelExposure* filter,
                        std::int32_t owned) override;
    bool AddConstStringProxy(const char* identifier, TConstProxy<IConstCaptureString>* proxy,
                             ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddSurfaceProxy(const char* identifier, TProxy<ICaptureSurface>* proxy, ISkinModelExposure* filter,
                         std::int32_t owned) override;
    bool AddConstSurfaceProxy(const char* identifier, TConstProxy<IConstCaptureSurface>* proxy,
                              ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddCustomPropertyProxy(const char* identifier, TProxy<ICaptureCustomProperty>* proxy,
                                ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddConstCustomPropertyProxy(const char* identifier, TConstProxy<IConstCaptureCustomProperty>* proxy,
                                     ISkinModelExposure* filter, std::int32_t owned) override;
    bool AddActionProxy(const char* identifier, DataModel::Objects::IConstActionProxy* proxy,
                        ISkinModelExposure* filter, std::int32_t owned) override;

    // Calls Update on no proxy; switches delivery of every registered proxy.
    void EnableProxyUpdates(bool enabled) override;

    // Enters the provider (the filter is ignored); makes no derived objects.
    bool AddEventProvider(const char* identifier, Core::IEventProvider* provider, ISkinModelExposure* filter,
                          std::int32_t owned) override;

    // One object per metadata entry, under the identifier, ".meta." and the entry name,
    // entered owned with the add of its kind; entries of no known kind are skipped.
    bool AddMetadataObjects(const char* identifier, const Runtime::INamedObjectsFactory* metadata,
                            ISkinModelExposure* filter) override;

    // Links are paused while the model is disabled.
    void AddLink(DataModel::IDisconnectAndPause* link, std::int32_t owned) override;
    void AddDisconnectable(Core::IDisconnect* object, std::int32_t owned) override;
    // Removes every registration of the object without disconnecting it.
    void RemoveDisconnectable(Core::IDisconnect* object) override;
    void AdoptObject(Core::IDestroy* object) override;

    ISkinModelExposure* GetRequiredObjects() override { return &m_RequiredObjects; }
    ISkinModelExposure* GetExposedPaths() override { return &m_ExposedPaths; }

    // Objects whose values form the model state. A null object is looked up among the
    // model's objects. Every value change of a persistent object, and of a value in its
    // description's metadata (nested metadata included), fires the
    // persistent-value-changed event, and also the state-changed event when signalState.
    // The metadata sets must outlive the watch: Clear, RemoveObject and the destructor
    // give back what the model took from them.
    bool AddPersistentObject(const char* identifier, Runtime::IDynamicObject* object, bool signalState) override;
    const Runtime::IConstDynamicObjectsDictionary& GetPersistentObjects() const override
    {
        return m_PersistentObjects;
    }
    Runtime::IDynamicObjectsDictionary& GetPersistentObjects() override { return m_PersistentObjects; }
    Core::IEventProvider* GetPersistentValueChangedEvent() override { return &m_PersistentValueChangedEvent; }
    Core::IEventProvider* GetStateChangedEvent() override { return &m_StateChangedEvent; }

    // The factory of custom property values that model states use; may be null.
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyValueFactory() const override
    {
        return m_pCustomPropertyFactory;
    }
    DataModel::Objects::ICustomPropertyInitFactory*
    SetCustomPropertyValueFactory(DataModel::Objects::ICustomPropertyInitFactory* factory) override;

    // The persistent values as the object "state". Reading a partial stream starts
    // from the current values; a complete one also resets what it does not name.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SaveStateTo(CModelState& state, const Containers::IConstNamedAttributes* context,
                     bool forLoading) const override;
    // Links stay paused while the values change.
    void LoadStateFrom(const CModelState& state) override;

    // A null object is looked up among the model's objects.
    bool AddExposedObject(const char* identifier, Runtime::IDynamicObject* object) override;

    const Runtime::IConstDynamicObjectsDictionary& GetExposedObjects() const override
    {
        return m_ExposedObjects;
    }
    Runtime::IDynamicObjectsDictionary& GetExposedObjects() override { return m_ExposedObjects; }
    const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_AllObjects; }
    Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_AllObjects; }
    void RemoveObject(const char* identifier) override;

    bool IsEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;
    Core::IEventProvider* GetEnabledChangedEvent() { return &m_EnabledChangedEvent; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnabledChangedEvent; }

    // The log of the all-objects dictionary; builders set it for the time of a parse.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log);

    IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;
    void SetScriptEngineOptions(const SAppScriptEngineOptions& options) override { m_ScriptOptions = options; }
    IAppScriptEngine* GetScriptEngine() override;
    IAppScriptEngine* GetCreatedScriptEngine() const override { return m_pScriptEngine; }

    // Disables the model and disconnects its links and connection objects; the
    // objects stay readable.
    void Clear();
    // Clear, then drops every object, destroying the adopted ones newest first.
    void RemoveAll();

private:
    using IConstObjectInfo = DataModel::IConstObjectInfo;
    // One watched metadata entry of a persistent object's description, linked to the
    // next entry's watcher; defined with the model.
    class MetadataHelperCallback;
    using WatcherMap =
        boost::unordered_map<const Runtime::IDynamicObject*, std::unique_ptr<MetadataHelperCallback>>;

    static bool Admits(ISkinModelExposure* filter, const std::string& identifier);
    bool Enter(const std::string& identifier, Runtime::IDynamicObject* object);
    template <class Wrapper>
    bool EnterWrapper(const std::string& identifier, Wrapper* wrapper, Runtime::IDynamicObject* entry);
    template <class Wrapper> bool EnterConstParam(const std::string& identifier, Wrapper* wrapper);
    template <class Wrapper> bool EnterConstString(const std::string& identifier, Wrapper* wrapper);
    template <class Wrapper> bool EnterParam(const std::string& identifier, Wrapper* wrapper);
    template <class Wrapper> bool EnterString(const std::string& identifier, Wrapper* wrapper);

    bool AddValueChanged(const std::string& identifier, Core::IEventProvider& event,
                         ISkinModelExposure* filter);
    // A derived object just entered (or not) and, when it was, its ".value_changed".
    bool EnteredWithChanges(bool entered, const std::string& identifier, Core::IEventProvider& changed,
                            ISkinModelExposure* filter);
    bool AddInfo(const std::string& identifier, const DataModel::Objects::IConstParamInfo& info,
                 ISkinModelExposure* filter);
    bool AddParamDescription(const std::string& identifier, IConstCaptureParam* object,
                             ISkinModelExposure* filter);
    bool AddEditableParamDescription(const std::string& identifier, DataModel::Objects::CCaptureParam* object,
                                     ISkinModelExposure* filter);
    bool AddTextValue(const std::string& identifier, IConstCaptureParam* object, ISkinModelExposure* filter);
    bool AddStringDescription(const std::string& identifier, IConstCaptureString* object,
                              ISkinModelExposure* filter);
    bool AddCapturing(const std::string& identifier, Core::IConstCapture& capture,
                      ISkinModelExposure* filter);
    bool AddCommandAction(const std::string& identifier, Core::ICommand* command, const char* name,
                          const char* comment, ISkinModelExposure* filter);
    bool AddCaptureActions(const std::string& identifier, Core::ICapture& capture, Core::ICommand* reset,
                           ISkinModelExposure* filter);
    bool AddActionDescription(const std::string& identifier, IConstAction* action,
                              ISkinModelExposure* filter);

    bool AddAxisInfos(const std::string& identifier, const DataModel::Objects::IConstCurveInfo& info,
                      ISkinModelExposure* filter);
    bool AddAxisInfos(const std::string& identifier, const DataModel::Objects::IConstSurfaceInfo& info,
                      ISkinModelExposure* filter);
    bool AddAxisInfos(const std::string& identifier, const DataModel::Objects::IConstCustomPropertyInfo& info,
                      ISkinModelExposure* filter);
    // Curves, surfaces and custom properties. A given proxy is registered for refreshes
    // once the description objects are in, before the other derived objects.
    template <class Const, class Writable>
    bool CurveLikeMeta(const std::string& identifier, Const* object, Writable* writable,
                       ISkinModelExposure* filter, DataModel::IProxyValueUpdate* proxy = nullptr);
    bool ParamMeta(const std::string& identifier, IConstCaptureParam* object, ICaptureParam* writable,
                   ISkinModelExposure* filter, DataModel::IProxyValueUpdate* proxy = nullptr);
    bool StringMeta(const std::string& identifier, IConstCaptureString* object, ICaptureString* writable,
                    ISkinModelExposure* filter, DataModel::IProxyValueUpdate* proxy = nullptr);
    bool CaptureMeta(const std::string& identifier, Core::IConstCapture& capture,
                     Core::IEventProvider& changed, const IConstObjectInfo& info, Core::ICapture* writable,
                     Core::ICommand* reset, ISkinModelExposure* filter, bool metadataLast = false);

    template <class T> void RegisterDisconnect(T* object, const char* identifier, ISkinModelExposure* filter);
    void NotifyPersistentValueChanged() { m_PersistentValueChangedEvent.Notify(); }
    void NotifyStateChanged() { m_StateChangedEvent.Notify(); }
    void Watch(Runtime::IDynamicObject& object, bool signalState);
    void Unwatch(Runtime::IDynamicObject& object);
    void DestroyWatchers();

    std::vector<DataModel::IDisconnectAndPause*> m_Links;
    std::vector<Core::IDisconnect*> m_Disconnectables;
    std::vector<DataModel::IProxyValueUpdate*> m_Proxies;
    std::list<Core::IDestroy*> m_Adopted; // newest first
    WatcherMap m_Watchers;                // by persistent object; chains of its metadata entries
    System::ITimerProvider* m_pTimerProvider;
    DataModel::Objects::ICustomPropertyInitFactory* m_pCustomPropertyFactory;
    System::IThreadInvoker* m_pThreadInvoker;
    CAppObjectsDictionary m_PersistentObjects;
    CAppObjectsDictionary m_ExposedObjects;
    CAppObjectsDictionary m_AllObjects;
    Core::CCharString m_Name;
    Core::CEventProvider m_StateChangedEvent;
    Core::CEventProvider m_PersistentValueChangedEvent;
    mutable Core::CEventProvider m_EnabledChangedEvent;
    Core::TCommand<CSkinModel> m_PersistentChangeCommand{this, &CSkinModel::NotifyPersistentValueChanged};
    Core::TCommand<CSkinModel> m_StateChangeCommand{this, &CSkinModel::NotifyStateChanged};
    bool m_Enabled = false;
    CSkinModelExposure m_RequiredObjects{true};
    CSkinModelExposure m_ExposedPaths{true};
    IAppScriptEngineFactory* m_pScriptEngineFactory = nullptr;
    IAppScriptEngine* m_pScriptEngine = nullptr;
    SAppScriptEngineOptions m_ScriptOptions;
    DataModel::CModelSerializationFactory m_Serialization;
};

} // namespace Corvel::AppEngine
