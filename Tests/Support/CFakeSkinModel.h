/*
 * Records and stores what a test exposes on a skin model. The typed adds pass their object, an
 * interface identifier and a kind label to a few private templates, which log the call, wrap the
 * object in a dynamic object and enter that wrapper in m_Objects. A filter can keep an object out
 * of the dictionary, but not out of the log. Wrappers hold plain pointers, while ownership of the
 * objects sits apart in m_Adopted, so emptying must drop the dictionaries before the adopted
 * objects. The entries this class puts in m_Exposed are not owned there.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AppEngine/ISkinModel.h"
#include "Core/CEventProvider.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/ModelInterfaceIDs.h"

namespace Corvel::Test
{

namespace FakeModelIDs = DataModel::ModelInterfaceIDs;

// The least of a skin model the exposures need: a dictionary per view, adds entered
// under their kind's identifier and recorded, owned objects destroyed newest first
// when the model is emptied. A timer proxy's entry also answers its read-only kind
// (when writable) and its refresh period.
class CFakeSkinModel : public AppEngine::ISkinModel
{
public:
    // One logged call. The defaulted comparison matches both strings by text, so a test can
    // compare GetAdds with a literal list such as {{"Param", "gain"}, {"Curve", "shape"}}, order
    // included.
    struct Add
    {
        // Label chosen by the add method, not the interface identifier. AddCaptureParam logs
        // "CaptureParam" and AddParam logs "Param", though both enter under kParam;
        // AddDisconnectableParam logs "Param" too, so the log does not tell it from AddParam.
        std::string kind;
        std::string path;
        bool operator==(const Add&) const = default;
    };

    // Both pointers are only stored and handed back by the getters, so they stay the caller's.
    // Without timers, GetTimerProvider returns null. The name is copied and must not be null, as
    // std::string cannot be built from a null pointer.
    CFakeSkinModel(const char* name, System::IThreadInvoker* invoker,
                   System::ITimerProvider* timers = nullptr)
        : m_Name(name), m_pInvoker(invoker), m_pTimers(timers)
    {
    }
    // The vectors hold raw pointers that their own destruction would not delete; RemoveAll
    // disconnects and deletes the objects while all members are still alive.
    ~CFakeSkinModel() override { RemoveAll(); }

    // Leaves the model empty but usable again. m_Adds is kept, so the log still shows adds from
    // before the call; the name, the enabled flag and m_Persistent are left as they are too.
    void RemoveAll()
    {
        // As the real model: objects that follow others let go before anything goes.
        for (Core::IDisconnect* object : m_Disconnectables)
            object->Disconnect();
        m_Disconnectables.clear();
        // m_Exposed goes before m_Objects because it can hold unowned pointers to objects that
        // m_Objects deletes. Both go before the adopted objects, since wrappers in them may point
        // at those.
        m_Exposed.RemoveAll();
        m_Objects.RemoveAll();
        while (!m_Adopted.empty())
        {
            // Taken off the list before the delete, so m_Adopted does not hold a dead pointer
            // while the destructor runs. With A, B and C adopted in that order, C goes first, then
            // B, then A, so a later object may still use an earlier one as it is destroyed.
            Core::IDestroy* newest = m_Adopted.back();
            m_Adopted.pop_back();
            delete newest;
        }
    }

    // Enters a source object, owned, and exposes it.
    void AddExposed(const char* name, Runtime::IDynamicObject* object)
    {
        // The 1 gives m_Objects the ownership and the 0 keeps m_Exposed from deleting the same
        // object again. A name that m_Objects turns down is not exposed either.
        if (m_Objects.AddObject(name, object, 1))
            m_Exposed.AddObject(name, object, 0);
    }

    const std::vector<Add>& GetAdds() const { return m_Adds; }
    std::size_t GetAdoptedCount() const { return m_Adopted.size(); }

    const char* GetName() const override { return m_Name.c_str(); }
    System::IThreadInvoker* GetThreadInvoker() const override { return m_pInvoker; }
    System::ITimerProvider* GetTimerProvider() const override { return m_pTimers; }

    // The pattern of the plain adds: label, interface identifier and the caller's filter go to
    // Enter, whose T is deduced from the parameter type. An owned object is therefore destroyed
    // through this interface type, not through its concrete class.
    bool AddParam(const char* id, ICaptureParam* o, AppEngine::ISkinModelExposure* f,
                  std::int32_t owned) override
    {
        return Enter("Param", id, o, DataModel::ModelInterfaceIDs::kParam, f, owned);
    }
    bool AddConstParam(const char* id, IConstCaptureParam* o, AppEngine::ISkinModelExposure* f,
                       std::int32_t owned) override
    {
        return Enter("ConstParam", id, o, DataModel::ModelInterfaceIDs::kConstParam, f, owned);
    }
    bool AddCurve(const char* id, ICaptureCurve* o, AppEngine::ISkinModelExposure* f,
                  std::int32_t owned) override
    {
        return Enter("Curve", id, o, DataModel::ModelInterfaceIDs::kCurve, f, owned);
    }
    bool AddConstCurve(const char* id, IConstCaptureCurve* o, AppEngine::ISkinModelExposure* f,
                       std::int32_t owned) override
    {
        return Enter("ConstCurve", id, o, DataModel::ModelInterfaceIDs::kConstCurve, f, owned);
    }
    bool AddString(const char* id, ICaptureString* o, AppEngine::ISkinModelExposure* f,
                   std::int32_t owned) override
    {
        return Enter("String", id, o, DataModel::ModelInterfaceIDs::kString, f, owned);
    }
    bool AddConstString(const char* id, IConstCaptureString* o, AppEngine::ISkinModelExposure* f,
                        std::int32_t owned) override
    {
        return Enter("ConstString", id, o, DataModel::ModelInterfaceIDs::kConstString, f, owned);
    }
    bool AddSurface(const char* id, ICaptureSurface* o, AppEngine::ISkinModelExposure* f,
                    std::int32_t owned) override
    {
        return Enter("Surface", id, o, DataModel::ModelInterfaceIDs::kSurface, f, owned);
    }
    bool AddConstSurface(const char* id, IConstCaptureSurface* o, AppEngine::ISkinModelExposure* f,
                         std::int32_t owned) override
    {
        return Enter("ConstSurface", id, o, DataModel::ModelInterfaceIDs::kConstSurface, f, owned);
    }
    bool AddCustomProperty(const char* id, ICaptureCustomProperty* o, AppEngine::ISkinModelExposure* f,
                           std::int32_t owned) override
    {
        return Enter("CustomProperty", id, o, DataModel::ModelInterfaceIDs::kCustomProperty, f, owned);
    }
    bool AddConstCustomProperty(const char* id, IConstCaptureCustomProperty* o,
                                AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return Enter("ConstCustomProperty", id, o, DataModel::ModelInterfaceIDs::kConstCustomProperty, f,
                     owned);
    }
    bool AddAction(const char* id, IConstAction* o, AppEngine::ISkinModelExposure* f,
                   std::int32_t owned) override
    {
        return Enter("Action", id, o, DataModel::ModelInterfaceIDs::kConstAction, f, owned);
    }

    // A writable proxy gives one entry that answers three identifiers: kParam, kConstParam and
    // kRefreshTimeInterfaceID. The two interface types are spelled out because the proxy's class
    // differs from both; only the Proxy type is deduced.
    bool AddParamTimerProxy(const char* id, TTimerProxy<ICaptureParam>* o, AppEngine::ISkinModelExposure* f,
                            std::int32_t owned) override
    {
        return EnterProxy<ICaptureParam, IConstCaptureParam>("ParamTimerProxy", id, o, FakeModelIDs::kParam,
                                                             FakeModelIDs::kConstParam, f, owned);
    }
    // Null for the second identifier because the object's own kind is already the read-only one;
    // the entry answers kConstParam and the refresh period, two identifiers instead of three.
    bool AddConstParamTimerProxy(const char* id, TConstTimerProxy<IConstCaptureParam>* o,
                                 AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<IConstCaptureParam>("ConstParamTimerProxy", id, o, FakeModelIDs::kConstParam,
                                              nullptr, f, owned);
    }
    bool AddCurveTimerProxy(const char* id, TTimerProxy<ICaptureCurve>* o, AppEngine::ISkinModelExposure* f,
                            std::int32_t owned) override
    {
        return EnterProxy<ICaptureCurve, IConstCaptureCurve>("CurveTimerProxy", id, o, FakeModelIDs::kCurve,
                                                             FakeModelIDs::kConstCurve, f, owned);
    }
    bool AddConstCurveTimerProxy(const char* id, TConstTimerProxy<IConstCaptureCurve>* o,
                                 AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<IConstCaptureCurve>("ConstCurveTimerProxy", id, o, FakeModelIDs::kConstCurve,
                                              nullptr, f, owned);
    }
    bool AddStringTimerProxy(const char* id, TTimerProxy<ICaptureString>* o, AppEngine::ISkinModelExposure* f,
                             std::int32_t owned) override
    {
        return EnterProxy<ICaptureString, IConstCaptureString>(
            "StringTimerProxy", id, o, FakeModelIDs::kString, FakeModelIDs::kConstString, f, owned);
    }
    bool AddConstStringTimerProxy(const char* id, TConstTimerProxy<IConstCaptureString>* o,
                                  AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<IConstCaptureString>("ConstStringTimerProxy", id, o, FakeModelIDs::kConstString,
                                               nullptr, f, owned);
    }
    bool AddSurfaceTimerProxy(const char* id, TTimerProxy<ICaptureSurface>* o,
                              AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<ICaptureSurface, IConstCaptureSurface>(
            "SurfaceTimerProxy", id, o, FakeModelIDs::kSurface, FakeModelIDs::kConstSurface, f, owned);
    }
    bool AddConstSurfaceTimerProxy(const char* id, TConstTimerProxy<IConstCaptureSurface>* o,
                                   AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<IConstCaptureSurface>("ConstSurfaceTimerProxy", id, o, FakeModelIDs::kConstSurface,
                                                nullptr, f, owned);
    }
    bool AddCustomPropertyTimerProxy(const char* id, TTimerProxy<ICaptureCustomProperty>* o,
                                     AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<ICaptureCustomProperty, IConstCaptureCustomProperty>(
            "CustomPropertyTimerProxy", id, o, FakeModelIDs::kCustomProperty,
            FakeModelIDs::kConstCustomProperty, f, owned);
    }
    bool AddConstCustomPropertyTimerProxy(const char* id, TConstTimerProxy<IConstCaptureCustomProperty>* o,
                                          AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterProxy<IConstCaptureCustomProperty>("ConstCustomPropertyTimerProxy", id, o,
                                                       FakeModelIDs::kConstCustomProperty, nullptr, f, owned);
    }

    void AdoptObject(Core::IDestroy* object) override { m_Adopted.push_back(object); }

    const Runtime::IConstDynamicObjectsDictionary& GetExposedObjects() const override { return m_Exposed; }
    Runtime::IDynamicObjectsDictionary& GetExposedObjects() override { return m_Exposed; }
    const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_Objects; }
    Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_Objects; }

    // The exposed entry goes first, as it may point to the object m_Objects is about to delete.
    // This undoes only the dictionary entries: an adopted source object stays until RemoveAll, its
    // place in m_Disconnectables is not touched, and the log keeps the add.
    void RemoveObject(const char* id) override
    {
        m_Exposed.RemoveObject(id);
        m_Objects.RemoveObject(id);
    }

    // The rest of the model: adds are entered and recorded like the plain ones;
    // state, scripts and links are not modelled.
    void SetName(const char* name) override { m_Name = name != nullptr ? name : ""; }
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyValueFactory() const override
    {
        return nullptr;
    }
    DataModel::Objects::ICustomPropertyInitFactory*
    SetCustomPropertyValueFactory(DataModel::Objects::ICustomPropertyInitFactory*) override
    {
        return nullptr;
    }
    AppEngine::IAppScriptEngineFactory* SetScriptEngineFactory(AppEngine::IAppScriptEngineFactory*) override
    {
        return nullptr;
    }
    void SetScriptEngineOptions(const AppEngine::SAppScriptEngineOptions&) override {}
    AppEngine::IAppScriptEngine* GetScriptEngine() override { return nullptr; }
    AppEngine::IAppScriptEngine* GetCreatedScriptEngine() const override { return nullptr; }
    void SaveStateTo(AppEngine::CModelState&, const Containers::IConstNamedAttributes*, bool) const override {}
    void LoadStateFrom(const AppEngine::CModelState&) override {}
    bool Serialize(Serialization::IWriteDataStream&) const override { return false; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return false; }

    // Goes through EnterAs because o is a concrete class: lookups find it as ICaptureParam under
    // kParam, while an owned add destroys it as CCaptureParam.
    bool AddCaptureParam(const char* id, DataModel::Objects::CCaptureParam* o, AppEngine::ISkinModelExposure* f,
                         std::int32_t owned) override
    {
        return EnterAs<ICaptureParam>("CaptureParam", id, o, FakeModelIDs::kParam, f, owned);
    }
    bool AddDisconnectableParam(const char* id, ICaptureParam* o, AppEngine::ISkinModelExposure* f,
                                std::int32_t owned) override
    {
        return EnterDisconnectable("Param", id, o, FakeModelIDs::kParam, f, owned);
    }
    bool AddDisconnectableConstParam(const char* id, IConstCaptureParam* o, AppEngine::ISkinModelExposure* f,
                                     std::int32_t owned) override
    {
        return EnterDisconnectable("ConstParam", id, o, FakeModelIDs::kConstParam, f, owned);
    }
    bool AddDisconnectableConstCurve(const char* id, IConstCaptureCurve* o, AppEngine::ISkinModelExposure* f,
                                     std::int32_t owned) override
    {
        return EnterDisconnectable("ConstCurve", id, o, FakeModelIDs::kConstCurve, f, owned);
    }
    bool AddDisconnectableString(const char* id, ICaptureString* o, AppEngine::ISkinModelExposure* f,
                                 std::int32_t owned) override
    {
        return EnterDisconnectable("String", id, o, FakeModelIDs::kString, f, owned);
    }
    bool AddDisconnectableConstString(const char* id, IConstCaptureString* o, AppEngine::ISkinModelExposure* f,
                                      std::int32_t owned) override
    {
        return EnterDisconnectable("ConstString", id, o, FakeModelIDs::kConstString, f, owned);
    }
    bool AddDisconnectableConstSurface(const char* id, IConstCaptureSurface* o, AppEngine::ISkinModelExposure* f,
                                       std::int32_t owned) override
    {
        return EnterDisconnectable("ConstSurface", id, o, FakeModelIDs::kConstSurface, f, owned);
    }
    bool AddDisconnectableAction(const char* id, IConstAction* o, AppEngine::ISkinModelExposure* f,
                                 std::int32_t owned) override
    {
        return EnterDisconnectable("Action", id, o, FakeModelIDs::kConstAction, f, owned);
    }
    // The plain proxies, unlike the timer proxies, answer a single identifier: a
    // TProxy<ICaptureParam> is entered under kParam but not under kConstParam or the refresh
    // period.
    bool AddParamProxy(const char* id, TProxy<ICaptureParam>* o, AppEngine::ISkinModelExposure* f,
                       std::int32_t owned) override
    {
        return EnterAs<ICaptureParam>("ParamProxy", id, o, FakeModelIDs::kParam, f, owned);
    }
    bool AddConstParamProxy(const char* id, TConstProxy<IConstCaptureParam>* o, AppEngine::ISkinModelExposure* f,
                            std::int32_t owned) override
    {
        return EnterAs<IConstCaptureParam>("ConstParamProxy", id, o, FakeModelIDs::kConstParam, f, owned);
    }
    bool AddCurveProxy(const char* id, TProxy<ICaptureCurve>* o, AppEngine::ISkinModelExposure* f,
                       std::int32_t owned) override
    {
        return EnterAs<ICaptureCurve>("CurveProxy", id, o, FakeModelIDs::kCurve, f, owned);
    }
    bool AddConstCurveProxy(const char* id, TConstProxy<IConstCaptureCurve>* o, AppEngine::ISkinModelExposure* f,
                            std::int32_t owned) override
    {
        return EnterAs<IConstCaptureCurve>("ConstCurveProxy", id, o, FakeModelIDs::kConstCurve, f, owned);
    }
    bool AddStringProxy(const char* id, TProxy<ICaptureString>* o, AppEngine::ISkinModelExposure* f,
                        std::int32_t owned) override
    {
        return EnterAs<ICaptureString>("StringProxy", id, o, FakeModelIDs::kString, f, owned);
    }
    bool AddConstStringProxy(const char* id, TConstProxy<IConstCaptureString>* o, AppEngine::ISkinModelExposure* f,
                             std::int32_t owned) override
    {
        return EnterAs<IConstCaptureString>("ConstStringProxy", id, o, FakeModelIDs::kConstString, f, owned);
    }
    bool AddSurfaceProxy(const char* id, TProxy<ICaptureSurface>* o, AppEngine::ISkinModelExposure* f,
                         std::int32_t owned) override
    {
        return EnterAs<ICaptureSurface>("SurfaceProxy", id, o, FakeModelIDs::kSurface, f, owned);
    }
    bool AddConstSurfaceProxy(const char* id, TConstProxy<IConstCaptureSurface>* o,
                              AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterAs<IConstCaptureSurface>("ConstSurfaceProxy", id, o, FakeModelIDs::kConstSurface, f, owned);
    }
    bool AddCustomPropertyProxy(const char* id, TProxy<ICaptureCustomProperty>* o,
                                AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterAs<ICaptureCustomProperty>("CustomPropertyProxy", id, o, FakeModelIDs::kCustomProperty, f, owned);
    }
    bool AddConstCustomPropertyProxy(const char* id, TConstProxy<IConstCaptureCustomProperty>* o,
                                     AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return EnterAs<IConstCaptureCustomProperty>("ConstCustomPropertyProxy", id, o, FakeModelIDs::kConstCustomProperty, f, owned);
    }
    bool AddActionProxy(const char* id, DataModel::Objects::IConstActionProxy* o, AppEngine::ISkinModelExposure* f,
                        std::int32_t owned) override
    {
        return EnterAs<IConstAction>("ActionProxy", id, o, FakeModelIDs::kConstAction, f, owned);
    }
    // From here to AddMetadataObjects the call is logged and reported as done, but no dictionary
    // entry is made: a test can check the add through GetAdds, not look the object up through
    // GetObjects.
    bool AddConstCollection(const char* id, DataModel::IConstCollection*, AppEngine::ISkinModelExposure*,
                            std::int32_t) override
    {
        m_Adds.push_back({"ConstCollection", id});
        return true;
    }
    bool AddCollection(const char* id, DataModel::ICollection*, AppEngine::ISkinModelExposure*,
                       std::int32_t) override
    {
        m_Adds.push_back({"Collection", id});
        return true;
    }
    bool AddEventProvider(const char* id, Core::IEventProvider*, AppEngine::ISkinModelExposure*,
                          std::int32_t) override
    {
        m_Adds.push_back({"EventProvider", id});
        return true;
    }
    bool AddGroup(const char* id, DataModel::IObjectsGroup*, AppEngine::ISkinModelExposure*, std::int32_t) override
    {
        m_Adds.push_back({"Group", id});
        return true;
    }
    bool AddConstGroup(const char* id, DataModel::IConstObjectsGroup*, AppEngine::ISkinModelExposure*,
                       std::int32_t) override
    {
        m_Adds.push_back({"ConstGroup", id});
        return true;
    }
    bool AddMetadataObjects(const char* id, const Runtime::INamedObjectsFactory*,
                            AppEngine::ISkinModelExposure*) override
    {
        m_Adds.push_back({"MetadataObjects", id});
        return true;
    }
    void AddLink(DataModel::IDisconnectAndPause* link, std::int32_t owned) override
    {
        AddDisconnectable(link, owned);
    }
    // Null is ignored, which also covers a null link from AddLink. With owned 1 the object lands
    // in both lists: RemoveAll first calls Disconnect on it, then deletes it through the adapter.
    // With owned 0 it is only disconnected, so it must stay alive until RemoveAll or be taken off
    // with RemoveDisconnectable first.
    void AddDisconnectable(Core::IDisconnect* object, std::int32_t owned) override
    {
        if (object == nullptr)
            return;
        m_Disconnectables.push_back(object);
        if (owned == 1)
            AdoptObject(new CoreUtilities::TDestroyAdapter<Core::IDisconnect>(object));
    }
    // Removes each entry equal to the pointer and does nothing when there is none. Ownership is
    // untouched: an object added with owned 1 is still deleted by RemoveAll, just no longer
    // disconnected before that.
    void RemoveDisconnectable(Core::IDisconnect* object) override
    {
        std::erase(m_Disconnectables, object);
    }
    AppEngine::ISkinModelExposure* GetRequiredObjects() override { return nullptr; }
    AppEngine::ISkinModelExposure* GetExposedPaths() override { return nullptr; }
    void EnableProxyUpdates(bool) override {}
    bool AddPersistentObject(const char*, Runtime::IDynamicObject*, bool) override { return false; }
    // Null asks for an object already in m_Objects under the same id; if there is none, the result
    // is false and nothing is exposed.
    bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) override
    {
        if (object == nullptr)
            object = m_Objects.GetObject(id);
        // The comma operator drops AddObject's own result, so true means an object was found to
        // expose, not that the dictionary took a new entry. The 0 leaves ownership where it was.
        return object != nullptr && (m_Exposed.AddObject(id, object, 0), true);
    }
    const Runtime::IConstDynamicObjectsDictionary& GetPersistentObjects() const override { return m_Persistent; }
    Runtime::IDynamicObjectsDictionary& GetPersistentObjects() override { return m_Persistent; }
    // Three getters hand out the same m_Changed: a listener connected through one is a listener of
    // the others as well.
    Core::IEventProvider* GetPersistentValueChangedEvent() override { return &m_Changed; }
    Core::IEventProvider* GetStateChangedEvent() override { return &m_Changed; }
    bool IsEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override { m_Enabled = enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_Changed; }

private:
    // Common path of the plain adds. The result is false only when m_Objects refuses the wrapper;
    // an object the filter does not require counts as success. With a filter that does not require
    // "gain", AddParam logs {"Param", "gain"}, makes no entry and returns true.
    template <class T>
    bool Enter(const char* kind, const char* id, T* object, const char* interfaceID,
               AppEngine::ISkinModelExposure* filter, std::int32_t owned)
    {
        m_Adds.push_back({kind, id});
        bool entered = true;
        if (filter == nullptr || filter->IsRequired(id))
        {
            auto* wrapper = new Runtime::CDynamicObject;
            // The 0 keeps the wrapper from owning the object. The wrapper belongs to m_Objects,
            // the object to m_Adopted or the caller, so removing the entry does not destroy the
            // object.
            wrapper->AddInterface<T>(object, 0, interfaceID);
            entered = m_Objects.AddObject(id, wrapper, 1);
        }
        // This stands outside the filter check: the caller gives up an owned object even when it
        // is not entered, and without the adoption it would not be deleted. Only the value 1
        // transfers ownership; with another value the caller keeps it. The adapter lets m_Adopted
        // hold any T as a Core::IDestroy.
        if (owned == 1)
            AdoptObject(new CoreUtilities::TDestroyAdapter<T>(object));
        return entered;
    }

    // As Enter; an admitted object that can disconnect is disconnected before the model
    // empties.
    template <class T>
    bool EnterDisconnectable(const char* kind, const char* id, T* object, const char* interfaceID,
                             AppEngine::ISkinModelExposure* filter, std::int32_t owned)
    {
        const bool entered = Enter(kind, id, object, interfaceID, filter, owned);
        // A cross-cast: T need not derive from IDisconnect, so the runtime type decides. Null
        // means the object cannot disconnect, and it is then treated as by a plain add.
        auto* disconnect = dynamic_cast<Core::IDisconnect*>(object);
        // The filter is asked again because Enter returns true for an object the filter left out.
        // With "gain" not required, entered is true but IsRequired is false, so the object is not
        // put on the list.
        if (entered && disconnect != nullptr && (filter == nullptr || filter->IsRequired(id)))
            m_Disconnectables.push_back(disconnect);
        return entered;
    }

    // Entered under interface I; the object itself is what an owned add destroys.
    template <class I, class Object>
    bool EnterAs(const char* kind, const char* id, Object* object, const char* interfaceID,
                 AppEngine::ISkinModelExposure* filter, std::int32_t owned)
    {
        // owned is passed as 0 so that Enter does not adopt the object through its interface type.
        // The adoption follows here with the concrete Object type; passing owned on would adopt
        // the same object twice and delete it twice.
        const bool entered = Enter<I>(kind, id, object, interfaceID, filter, 0);
        if (owned == 1)
            AdoptObject(new CoreUtilities::TDestroyAdapter<Object>(object));
        return entered;
    }

    // The entry answers the object's kind, its read-only kind when one is given (a
    // writable proxy) and its refresh period; the proxy is owned once.
    template <class I, class IConst = I, class Proxy>
    bool EnterProxy(const char* kind, const char* id, Proxy* proxy, const char* interfaceID,
                    const char* constInterfaceID, AppEngine::ISkinModelExposure* filter, std::int32_t owned)
    {
        m_Adds.push_back({kind, id});
        bool entered = true;
        if (filter == nullptr || filter->IsRequired(id))
        {
            auto* wrapper = new Runtime::CDynamicObject;
            wrapper->AddInterface<I>(proxy, 0, interfaceID);
            // IConst defaults to I, so a read-only proxy needs no second type, and its null
            // identifier skips this call. A writable proxy is added to the same wrapper twice,
            // before the wrapper is entered, so one lookup by id reaches both kinds.
            if (constInterfaceID != nullptr)
                wrapper->AddInterface<IConst>(proxy, 0, constInterfaceID);
            wrapper->AddInterface<Core::IRefreshTime>(proxy, 0, AppEngine::kRefreshTimeInterfaceID);
            entered = m_Objects.AddObject(id, wrapper, 1);
        }
        if (owned == 1)
            AdoptObject(new CoreUtilities::TDestroyAdapter<Proxy>(proxy));
        return entered;
    }

    std::string m_Name;
    System::IThreadInvoker* m_pInvoker;
    System::ITimerProvider* m_pTimers;
    Runtime::CDynamicObjectsDictionary m_Exposed;
    Runtime::CDynamicObjectsDictionary m_Objects;
    // No method here clears or shortens it, so its order is the order of the calls.
    std::vector<Add> m_Adds;
    std::vector<Core::IDestroy*> m_Adopted;
    // Unowned; disconnected from the front, in order of adding, the opposite of the deletion order
    // in m_Adopted.
    std::vector<Core::IDisconnect*> m_Disconnectables;
    Runtime::CDynamicObjectsDictionary m_Persistent;
    // Mutable because GetEnableChangedEvent is const yet returns a non-const reference.
    mutable Core::CEventProvider m_Changed;
    bool m_Enabled = false;
};

} // namespace Corvel::Test
