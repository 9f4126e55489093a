/*
 * Serves proxy requests through a constant table that maps an interface identifier to a maker and
 * a destroyer. CreateObject finds the named object in the source dictionary and the row for the
 * identifier, then lets the row's maker fetch the source interface and build a proxy over it.
 * DestroyObject finds the row again by the same identifier and lets its destroyer delete the
 * proxy. Objects cross this boundary as void*, so the identifier is the sole record of their type,
 * and both calls must be given the same one.
 */
#include "DataModel/CNamedObjectsMTProxyFactory.h"

#include <cstring>
#include <new>

#include "DataModel/CConstActionMTProxy.h"
#include "DataModel/CConstObjectInfoProxy.h"
#include "DataModel/CValueChangedEventProviderMTProxy.h"
#include "DataModel/CValueSerializableProxy.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TCaptureObjectMTProxy.h"

namespace Corvel::DataModel::Objects {

namespace {

namespace IDs = ModelInterfaceIDs;

using Maker = void* (*)(Runtime::IDynamicObject& source, const char* sourceID, System::IThreadInvoker* userInvoker,
                        System::IThreadInvoker& sourceInvoker);
using Destroyer = void (*)(void* object);

// One row per identifier that can be requested. The maker's returned pointer and the destroyer's
// cast must name the same interface, because nothing checks the type behind the void*.
struct CProxyType
{
    // The identifier the caller passes in, and the key of the lookup.
    const char* id;
    const char* sourceID;  // what the maker asks the source for
    Maker maker;
    Destroyer destroyer;
};

// Interface has to be exactly the type the maker converted to void*: a proxy's base interfaces can
// lie at different addresses, so a cast to another base would delete through a wrong pointer. It
// also needs a virtual destructor, as the object is really the derived proxy.
template <class Interface>
void DestroyAs(void* object)
{
    delete static_cast<Interface*>(object);
}

// Writable capture kinds: the proxy is built over the source's writable face and
// handed out as View (the capture-object interface or the proxy interface).
template <class IConstXInfo, class View>
void* MakeCaptureProxy(Runtime::IDynamicObject& object, const char* sourceID, System::IThreadInvoker* userInvoker,
                       System::IThreadInvoker& sourceInvoker)
{
    using Proxy = TCaptureObjectMTProxy<IConstXInfo>;
    // The cast is unchecked, so the row's sourceID must identify Proxy::IObject. A source that
    // doesn't offer the interface ends the request with null.
    auto* source = static_cast<typename Proxy::IObject*>(object.GetInterface(sourceID));
    if (source == nullptr)
        return nullptr;
    // The nothrow form covers just the storage of the proxy itself; a bad_alloc thrown inside its
    // constructor still leaves this function and is caught in CreateObject.
    Proxy* proxy = new (std::nothrow) Proxy(*source, userInvoker, sourceInvoker);
    // Converts to View before the pointer becomes void*, so that the address is the one
    // DestroyAs<View> expects.
    return proxy ? static_cast<View*>(proxy) : nullptr;
}

// The read-only counterpart: it asks for the source's const interface and builds the const proxy
// class, so it also works for sources that offer no writable one.
template <class IConstXInfo, class View>
void* MakeConstCaptureProxy(Runtime::IDynamicObject& object, const char* sourceID,
                            System::IThreadInvoker* userInvoker, System::IThreadInvoker& sourceInvoker)
{
    using Proxy = TConstCaptureObjectMTProxy<IConstXInfo>;
    auto* source = static_cast<const typename Proxy::IConstObject*>(object.GetInterface(sourceID));
    if (source == nullptr)
        return nullptr;
    Proxy* proxy = new (std::nothrow) Proxy(*source, userInvoker, sourceInvoker);
    return proxy ? static_cast<View*>(proxy) : nullptr;
}

// Descriptor, action and event proxies: Source is what the source offers and what
// the caller receives.
template <class Source, class Proxy, bool UsesUserInvoker>
void* MakeProxy(Runtime::IDynamicObject& object, const char* sourceID, System::IThreadInvoker* userInvoker,
                System::IThreadInvoker& sourceInvoker)
{
    auto* source = static_cast<Source*>(object.GetInterface(sourceID));
    if (source == nullptr)
        return nullptr;
    Proxy* proxy;
    // The branch not taken is discarded at instantiation, so a proxy class needs only the
    // constructor that its row selects.
    if constexpr (UsesUserInvoker)
        proxy = new (std::nothrow) Proxy(*source, userInvoker, sourceInvoker);
    else
        proxy = new (std::nothrow) Proxy(*source, sourceInvoker);
    // The caller owns the proxy, const view or not.
    return proxy ? const_cast<void*>(static_cast<const void*>(static_cast<Source*>(proxy))) : nullptr;
}

// Maker and destroyer pairs for one kind of value, so that the table can't mix up their template
// arguments. The kind's value type comes from TMTProxyKind.
template <class IConstXInfo>
struct TCaptureRows
{
    using T = typename TMTProxyKind<IConstXInfo>::Value;
    using IObject = TICaptureObject<T, IConstXInfo>;
    using IConstObject = TIConstCaptureObject<T, IConstXInfo>;
    using IProxy = TICaptureObjectProxy<IObject>;
    using IConstProxy = TIConstCaptureObjectProxy<IConstObject>;

    // This maker and the next build the same proxy class and differ only in the interface handed
    // out; the two const makers relate in the same way.
    static constexpr Maker kWritable = &MakeCaptureProxy<IConstXInfo, IObject>;
    static constexpr Maker kWritableProxy = &MakeCaptureProxy<IConstXInfo, IProxy>;
    static constexpr Maker kConst = &MakeConstCaptureProxy<IConstXInfo, IConstObject>;
    static constexpr Maker kConstProxy = &MakeConstCaptureProxy<IConstXInfo, IConstProxy>;
    // Each destroyer deletes through the View of the maker with the matching name: kWritableProxy
    // returns an IProxy pointer, so kDestroyWritableProxy deletes an IProxy.
    static constexpr Destroyer kDestroyWritable = &DestroyAs<IObject>;
    static constexpr Destroyer kDestroyWritableProxy = &DestroyAs<IProxy>;
    static constexpr Destroyer kDestroyConst = &DestroyAs<IConstObject>;
    static constexpr Destroyer kDestroyConstProxy = &DestroyAs<IConstProxy>;
};

using ParamRows = TCaptureRows<IConstParamInfo>;
using StringRows = TCaptureRows<IConstStringInfo>;
using CurveRows = TCaptureRows<IConstCurveInfo>;
using SurfaceRows = TCaptureRows<IConstSurfaceInfo>;
using CustomRows = TCaptureRows<IConstCustomPropertyInfo>;

// Fixed at compile time, so it needs no filling and no lock: lookups compare the
// whole identifier text.
constexpr CProxyType kProxyTypes[] = {
    {IDs::kParam, IDs::kParam, ParamRows::kWritable, ParamRows::kDestroyWritable},
    {"{A8AA2B66-EB69-4C72-9AC9-37369F16311C}", IDs::kParam, ParamRows::kWritableProxy,
     ParamRows::kDestroyWritableProxy},
    {IDs::kConstParam, IDs::kConstParam, ParamRows::kConst, ParamRows::kDestroyConst},
    {"{BAC12AE3-7DDA-424B-A108-5576161281A6}", IDs::kConstParam, ParamRows::kConstProxy,
     ParamRows::kDestroyConstProxy},
    {IDs::kString, IDs::kString, StringRows::kWritable, StringRows::kDestroyWritable},
    {"{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}", IDs::kString, StringRows::kWritableProxy,
     StringRows::kDestroyWritableProxy},
    {IDs::kConstString, IDs::kConstString, StringRows::kConst, StringRows::kDestroyConst},
    {"{38FB6757-9CDB-44F1-AAF0-873477AE0819}", IDs::kConstString, StringRows::kConstProxy,
     StringRows::kDestroyConstProxy},
    {IDs::kCurve, IDs::kCurve, CurveRows::kWritable, CurveRows::kDestroyWritable},
    {"{7DA8231B-9D60-4743-AF67-5D5DF1D40180}", IDs::kCurve, CurveRows::kWritableProxy,
     CurveRows::kDestroyWritableProxy},
    {IDs::kConstCurve, IDs::kConstCurve, CurveRows::kConst, CurveRows::kDestroyConst},
    {"{C4A61C8A-65F0-4933-8949-A12FDCE557FD}", IDs::kConstCurve, CurveRows::kConstProxy,
     CurveRows::kDestroyConstProxy},
    {IDs::kSurface, IDs::kSurface, SurfaceRows::kWritable, SurfaceRows::kDestroyWritable},
    {"{2492DF0E-0252-4F8E-9EBA-88F489CF775E}", IDs::kSurface, SurfaceRows::kWritableProxy,
     SurfaceRows::kDestroyWritableProxy},
    {IDs::kConstSurface, IDs::kConstSurface, SurfaceRows::kConst, SurfaceRows::kDestroyConst},
    {"{91338A77-B291-40CF-8C1F-05E09722D0B5}", IDs::kConstSurface, SurfaceRows::kConstProxy,
     SurfaceRows::kDestroyConstProxy},
    {IDs::kCustomProperty, IDs::kCustomProperty, CustomRows::kWritable, CustomRows::kDestroyWritable},
    {"{2224A92F-9E26-465A-910E-FEF1186B5FF1}", IDs::kCustomProperty, CustomRows::kWritableProxy,
     CustomRows::kDestroyWritableProxy},
    {IDs::kConstCustomProperty, IDs::kConstCustomProperty, CustomRows::kConst, CustomRows::kDestroyConst},
    {"{EF6F657A-84DA-4B14-B207-16850C0956A4}", IDs::kConstCustomProperty, CustomRows::kConstProxy,
     CustomRows::kDestroyConstProxy},
    {IDs::kConstAction, IDs::kConstAction, &MakeProxy<IConstAction, CConstActionMTProxy, true>,
     &DestroyAs<IConstAction>},
    {IDs::kValueDeSerialize, IDs::kValueDeSerialize,
     &MakeProxy<Serialization::IValueDeSerialize, CValueDeSerializeProxy, false>,
     &DestroyAs<Serialization::IValueDeSerialize>},
    {IDs::kValueSerialize, IDs::kValueSerialize,
     &MakeProxy<Serialization::IValueSerialize, CValueSerializeProxy, false>,
     &DestroyAs<Serialization::IValueSerialize>},
    {IDs::kValueSerializable, IDs::kValueSerializable,
     &MakeProxy<Serialization::IValueSerializable, CValueSerializableProxy, false>,
     &DestroyAs<Serialization::IValueSerializable>},
    {IDs::kConstObjectInfo, IDs::kConstObjectInfo, &MakeProxy<const IConstObjectInfo, CConstObjectInfoProxy, true>,
     &DestroyAs<const IConstObjectInfo>},
    {IDs::kValueChangedEventProvider, IDs::kValueChangedEventProvider,
     &MakeProxy<const Core::IValueChangedEventProvider, CValueChangedEventProviderMTProxy, true>,
     &DestroyAs<const Core::IValueChangedEventProvider>},
};

// Five capture kinds with four rows each make 20, and the six single rows for action,
// serialization, object info and events bring it to 26. Adding or removing a row means changing
// this number as well.
static_assert(sizeof(kProxyTypes) / sizeof(kProxyTypes[0]) == 26);

// Scans the rows in order and returns the first match, so identifiers have to be unique. The
// comparison is case-sensitive and includes the braces. The result points into the static table
// and stays valid; null or empty text finds nothing.
const CProxyType* FindProxyType(const char* id)
{
    if (id == nullptr || *id == '\0')
        return nullptr;
    for (const CProxyType& type : kProxyTypes)
        if (std::strcmp(type.id, id) == 0)
            return &type;
    return nullptr;
}

} // namespace

CNamedObjectsMTProxyFactory::CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary* sourceObjects,
                                                         System::IThreadInvoker* sourceInvoker)
    : m_pSourceObjects(sourceObjects)
    , m_pSourceInvoker(sourceInvoker)
{
}

// Every failure gives null: a missing dictionary, invoker or name, an unknown object or
// identifier, a source without the interface, or exhausted memory. The caller can't tell these
// apart.
void* CNamedObjectsMTProxyFactory::CreateObject(const char* name, const char* interfaceID,
                                                System::IThreadInvoker* context) const
{
    if (m_pSourceObjects == nullptr || m_pSourceInvoker == nullptr || name == nullptr)
        return nullptr;
    Runtime::IDynamicObject* object = m_pSourceObjects->GetObject(name);
    const CProxyType* type = FindProxyType(interfaceID);
    if (object == nullptr || type == nullptr)
        return nullptr;
    try
    {
        // The source is asked for the row's sourceID, not for the requested identifier. The row
        // after kParam, for example, has its own identifier but fetches kParam, since the proxy
        // interface belongs to the proxy and not to the source object. The context may be null
        // here and is passed on as it is.
        return type->maker(*object, type->sourceID, context, *m_pSourceInvoker);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Uses neither the dictionary nor the invoker, only the shared table, so an instance other than
// the creating one can destroy a proxy.
bool CNamedObjectsMTProxyFactory::DestroyObject(void* object, const char* interfaceID) const
{
    const CProxyType* type = FindProxyType(interfaceID);
    if (type == nullptr)
        return false;
    if (object != nullptr)
        type->destroyer(object);
    return true;
}

// Lists the dictionary's names unfiltered, so a listed object may still lack the interface that a
// later CreateObject asks for.
Containers::IConstValueIterator<const char*>* CNamedObjectsMTProxyFactory::NewNameIterator() const
{
    return m_pSourceObjects ? m_pSourceObjects->NewNameIterator() : nullptr;
}

} // namespace Corvel::DataModel::Objects
