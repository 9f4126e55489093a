#include "AppEngine/ModelExposure.h"

#include "Core/CCallbackHelper.h"
#include "Core/StringHelpers.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CConstActionMTProxy.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CNamedObjectsMTProxyFactory.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IValueChangedEventProvider.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TCaptureObjectMTProxy.h"
#include "Runtime/RuntimeIdentifiers.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Corvel::DataModel
{

namespace
{

namespace IDs = ModelInterfaceIDs;
using AppEngine::ISkinModel;
using AppEngine::ISkinModelExposure;

bool Admits(const ISkinModelExposure* filter, const char* path)
{
    return filter == nullptr || filter->IsRequired(path);
}

// Calls visit(path, object) for every object of the dictionary. The names are taken
// first, so a visit may change the dictionary (a model published into itself).
// False when memory ran out before every object was visited.
template <class Visit>
bool ForEachObject(const Runtime::IConstDynamicObjectsDictionary& objects, const char* prefix, Visit&& visit)
{
    try
    {
        std::vector<std::string> names;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(objects.NewNameIterator());
        if (iterator == nullptr)
            return true;
        for (iterator->First(); !iterator->IsEnd(); iterator->Next())
            names.emplace_back(Core::NonNullString(iterator->GetCurrent()));
        iterator.reset();

        const std::string head = Core::IsEmptyString(prefix) ? std::string() : std::string(prefix) + ".";
        std::string path;
        for (const std::string& name : names)
        {
            Runtime::IDynamicObject* object = objects.GetObject(name.c_str());
            if (object == nullptr)
                continue;
            path.assign(head).append(name);
            visit(path.c_str(), *object);
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

struct CProxyRequest
{
    ISkinModel& target;
    const char* path;
    System::IThreadInvoker* userInvoker;
    System::IThreadInvoker* sourceInvoker;
    ISkinModelExposure* filter;
    bool result;
};

// True when the object offers the interface: the proxy is then built and handed to
// the target, and a failure to do either lands in the request's result.
template <class Proxy, class ISource, class IAdded>
bool TryProxy(Runtime::IDynamicObject& object, const char* interfaceID, CProxyRequest& request,
              bool (ISkinModel::*add)(const char*, IAdded*, ISkinModelExposure*, std::int32_t))
{
    auto* source = static_cast<ISource*>(object.GetInterface(interfaceID));
    if (source == nullptr)
        return false;
    Proxy* proxy = request.sourceInvoker == nullptr
                       ? nullptr
                       : new (std::nothrow) Proxy(*source, request.userInvoker, *request.sourceInvoker);
    if (proxy == nullptr)
    {
        request.result = false;
        return true;
    }
    if (!(request.target.*add)(request.path, static_cast<IAdded*>(proxy), request.filter, 1))
        request.result = false;
    return true;
}

template <class IConstXInfo> using TWritable = Objects::TCaptureObjectMTProxy<IConstXInfo>;
template <class IConstXInfo> using TReadOnly = Objects::TConstCaptureObjectMTProxy<IConstXInfo>;

void AddProxyOf(Runtime::IDynamicObject& object, CProxyRequest& request)
{
    using namespace Objects;
    using M = ISkinModel;
    // Surfaces first: a surface may answer parameter identifiers as well.
    if (TryProxy<TWritable<IConstSurfaceInfo>, M::ICaptureSurface>(object, IDs::kSurface, request,
                                                                   &M::AddSurface))
        return;
    if (TryProxy<TReadOnly<IConstSurfaceInfo>, const M::IConstCaptureSurface>(object, IDs::kConstSurface,
                                                                              request, &M::AddConstSurface))
        return;
    if (TryProxy<TWritable<IConstCurveInfo>, M::ICaptureCurve>(object, IDs::kCurve, request, &M::AddCurve))
        return;
    if (TryProxy<TReadOnly<IConstCurveInfo>, const M::IConstCaptureCurve>(object, IDs::kConstCurve, request,
                                                                          &M::AddConstCurve))
        return;
    if (TryProxy<TWritable<IConstCustomPropertyInfo>, M::ICaptureCustomProperty>(
            object, IDs::kCustomProperty, request, &M::AddCustomProperty))
        return;
    if (TryProxy<TReadOnly<IConstCustomPropertyInfo>, const M::IConstCaptureCustomProperty>(
            object, IDs::kConstCustomProperty, request, &M::AddConstCustomProperty))
        return;
    if (TryProxy<CConstActionMTProxy, IConstAction>(object, IDs::kConstAction, request, &M::AddAction))
        return;
    if (TryProxy<TWritable<IConstParamInfo>, M::ICaptureParam>(object, IDs::kParam, request, &M::AddParam))
        return;
    if (TryProxy<TReadOnly<IConstParamInfo>, const M::IConstCaptureParam>(object, IDs::kConstParam, request,
                                                                          &M::AddConstParam))
        return;
    if (TryProxy<TWritable<IConstStringInfo>, M::ICaptureString>(object, IDs::kString, request,
                                                                 &M::AddString))
        return;
    TryProxy<TReadOnly<IConstStringInfo>, const M::IConstCaptureString>(object, IDs::kConstString, request,
                                                                        &M::AddConstString);
}

// What the target model of a watch holds for a metadata proxy: destroying it gives
// the proxy back to the set that made it, which keeps count of its proxies.
class CMetadataProxyRelease : public Core::IDestroy
{
public:
    CMetadataProxyRelease(const Runtime::INamedObjectsFactory& metadata, void* proxy, const char* interfaceID)
        : m_Metadata(metadata), m_pProxy(proxy), m_InterfaceID(interfaceID)
    {
    }
    ~CMetadataProxyRelease() override { m_Metadata.DestroyObject(m_pProxy, m_InterfaceID); }
    CMetadataProxyRelease(const CMetadataProxyRelease&) = delete;
    CMetadataProxyRelease& operator=(const CMetadataProxyRelease&) = delete;

private:
    const Runtime::INamedObjectsFactory& m_Metadata;
    void* m_pProxy;
    const char* m_InterfaceID;
};

template <class T> bool Adopt(ISkinModel& target, T* object)
{
    auto* adapter = new (std::nothrow) CoreUtilities::TDestroyAdapter<T>(object);
    if (adapter == nullptr)
    {
        delete object;
        return false;
    }
    target.AdoptObject(adapter);
    return true;
}

void Connect(ISkinModel& target, Core::IEventProvider& event, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    if (auto* helper = new (std::nothrow) CoreUtilities::CCallbackHelper(&event, command))
        Adopt(target, helper);
}

void WatchMetadata(ISkinModel& target, const Runtime::IClonableNamedObjectsFactory& metadata,
                   Core::ICommand* first, Core::ICommand* second)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata.NewNameIterator());
    if (names == nullptr)
        return;
    for (names->First(); !names->IsEnd(); names->Next())
    {
        const char* name = names->GetCurrent();
        // Only items that hold a value are watched.
        void* serializable = metadata.CreateObject(name, IDs::kValueSerializable, nullptr);
        if (serializable == nullptr)
            continue;
        metadata.DestroyObject(serializable, IDs::kValueSerializable);

        if (void* changes =
                metadata.CreateObject(name, IDs::kValueChangedEventProvider, target.GetThreadInvoker()))
        {
            auto* release =
                new (std::nothrow) CMetadataProxyRelease(metadata, changes, IDs::kValueChangedEventProvider);
            if (release == nullptr)
            {
                metadata.DestroyObject(changes, IDs::kValueChangedEventProvider);
            }
            else
            {
                // Adopted before its connections, so they are destroyed first.
                target.AdoptObject(release);
                Core::IEventProvider& event =
                    static_cast<const Core::IValueChangedEventProvider*>(changes)->GetValueChangedEvent();
                Connect(target, event, first);
                Connect(target, event, second);
            }
        }

        void* info = metadata.CreateObject(name, IDs::kConstObjectInfo, nullptr);
        if (info == nullptr)
            continue;
        // The descriptor proxy hands out metadata it owns and may replace on any read,
        // so the item's own metadata is watched through a copy the target keeps.
        const Runtime::IClonableNamedObjectsFactory* nested =
            static_cast<const IConstObjectInfo*>(info)->GetMetadata();
        const Runtime::IClonableNamedObjectsFactory* copy = nested ? nested->Clone() : nullptr;
        metadata.DestroyObject(info, IDs::kConstObjectInfo);
        if (copy != nullptr && Adopt(target, copy))
            WatchMetadata(target, *copy, first, second);
    }
}

} // namespace

bool ExposeNamedObjectsToThread(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter)
{
    System::IThreadInvoker* sourceInvoker = source.GetThreadInvoker();
    const char* name = source.GetName();
    bool published = true;
    if (!Core::IsEmptyString(name) && Admits(filter, name))
    {
        published = false;
        if (auto* model = new (std::nothrow) Runtime::CDynamicObject(2))
        {
            // An owned interface that cannot be added is destroyed by the dynamic object.
            auto* factory =
                new (std::nothrow) Objects::CNamedObjectsMTProxyFactory(&source.GetObjects(), sourceInvoker);
            const bool complete =
                factory != nullptr &&
                model->AddInterface<Runtime::INamedObjectsFactory>(
                    factory, 1, Runtime::kNamedObjectsFactoryInterfaceID) &&
                model->AddInterface<ISkinModel>(&source, 0, Runtime::TTypeInfo<ISkinModel>::GetID());
            if (complete)
                published = target.GetObjects().AddObject(name, model, 1);
            else
                delete model;
        }
    }
    const bool proxied =
        ExposeObjectsAsProxies(target, name, sourceInvoker, source.GetExposedObjects(), filter);
    return published && proxied;
}

bool ExposeObjectsAsProxies(ISkinModel& target, const char* prefix, System::IThreadInvoker* sourceInvoker,
                            const Runtime::IConstDynamicObjectsDictionary& objects,
                            ISkinModelExposure* filter)
{
    System::IThreadInvoker* userInvoker = target.GetThreadInvoker();
    bool result = true;
    const bool walked =
        ForEachObject(objects, prefix,
                      [&](const char* path, Runtime::IDynamicObject& object)
                      {
                          if (!Admits(filter, path))
                              return;
                          CProxyRequest request{target, path, userInvoker, sourceInvoker, filter, true};
                          AddProxyOf(object, request);
                          result = result && request.result;
                      });
    return walked && result;
}

bool ExposeObjectsDirectly(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter)
{
    bool result = true;
    const bool walked =
        ForEachObject(source.GetExposedObjects(), source.GetName(),
                      [&](const char* path, Runtime::IDynamicObject& object)
                      {
                          if (Admits(filter, path) && !target.GetObjects().AddObject(path, &object, 0))
                              result = false;
                      });
    return walked && result;
}

bool ExposeObjectsUnlessHandled(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter,
                                ISkinModelExposure* exclusion)
{
    bool result = true;
    const bool walked =
        ForEachObject(source.GetObjects(), source.GetName(),
                      [&](const char* path, Runtime::IDynamicObject& object)
                      {
                          if (!Admits(filter, path) || (exclusion != nullptr && exclusion->IsRequired(path)))
                              return;
                          if (!target.GetObjects().AddObject(path, &object, 0))
                              result = false;
                      });
    return walked && result;
}

void RemoveExposedObjects(ISkinModel& target, ISkinModel& source)
{
    // The paths the exposure built: bare names would hit the target's own objects.
    ForEachObject(source.GetObjects(), source.GetName(),
                  [&](const char* path, Runtime::IDynamicObject&) { target.RemoveObject(path); });
}

void WatchMetadataValueChanges(ISkinModel& target, const IConstObjectInfo& descriptor, Core::ICommand* first,
                               Core::ICommand* second)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = descriptor.GetMetadata();
    if (metadata == nullptr || (first == nullptr && second == nullptr))
        return;
    try
    {
        WatchMetadata(target, *metadata, first, second);
    }
    catch (const std::bad_alloc&)
    {
        // What was connected so far stays with the target.
    }
}

} // namespace Corvel::DataModel
