/*
 * Packs a model object, together with the helpers that read or write its value, into one dynamic
 * object whose entries are filed under identifiers. The templates in the unnamed namespace do most
 * of the work: a read-only build fills five entries, and a writable build starts from that result
 * and appends the writable views and the deserializer. The public methods choose the types, the
 * identifiers and the number of entries to reserve. A build keeps the dynamic object in a
 * unique_ptr until its last step has succeeded and only then releases it, so a failing exit drops
 * the half-built result. The ownership flag of the model object travels with a single entry, and
 * its other views are added with 0.
 */
#include "DataModel/CModelSerializationFactory.h"

#include "DataModel/CCustomPropertyDeSerializer.h"
#include "DataModel/CCustomPropertyFileLoader.h"
#include "DataModel/CCustomPropertyFileSaver.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CObjectsGroupContentValueDeSerializer.h"
#include "DataModel/CObjectsGroupContentValueSerializer.h"
#include "DataModel/ICollection.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/ICustomPropertyInitFactory.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ModelTypedValueDeSerializer.h"
#include "DataModel/ModelTypedValueSerializer.h"
#include "DataModel/ModelValueDeSerializer.h"
#include "DataModel/ModelValueSerializer.h"

#include <memory>
#include <new>

namespace Corvel::DataModel {

namespace {

namespace IDs = ModelInterfaceIDs;

using Runtime::CDynamicObject;

// This count must match the AddInterface calls in BuildConst and in BuildConstGroup, because it
// sizes the dynamic object before the first entry is added.
constexpr std::uint32_t kConstEntries = 5;
// Writable object, writable capture state and the two views of the deserializer. A writable
// parameter built with extra 2 therefore asks for 5 + 4 + 2 = 11 entries.
constexpr std::uint32_t kWritableEntries = 4;

// A new dynamic object, or null; an owned model object dies with a failed build.
template <class T>
std::unique_ptr<CDynamicObject> NewDynamicObject(T* object, std::int32_t owned, std::uint32_t capacity)
{
    // The nothrow form turns a failed allocation into a null pointer, which the callers test for,
    // instead of an exception.
    std::unique_ptr<CDynamicObject> dynamicObject(new (std::nothrow) CDynamicObject(capacity));
    // No entry holds the model object yet, so the ownership flag has to be honoured by hand here.
    // Only the exact value 1 counts as owned; with another value the object is left alone.
    if (dynamicObject == nullptr && owned == 1)
        delete object;
    return dynamicObject;
}

// The five read-only entries of a capture object: the object under its kind's
// identifier (owned per the flag), its value-changed event, capture state, descriptor
// and value serializer (owned). Null, everything owned destroyed, when one fails.
template <class ConstObject, class Serializer>
std::unique_ptr<CDynamicObject> BuildConst(ConstObject* object, std::int32_t owned, std::uint32_t extra,
                                           const char* objectID)
{
    // Nothing has been allocated at this point, so a null object ends the build with nothing to
    // undo.
    if (object == nullptr)
        return nullptr;
    // Here extra covers everything beyond the five basic entries: those a calling builder will add
    // itself plus those its own caller asked for.
    std::unique_ptr<CDynamicObject> dynamicObject = NewDynamicObject(object, owned, kConstEntries + extra);
    if (dynamicObject == nullptr)
        return nullptr;
    // The object goes in first and carries the ownership flag. From this call on, no exit of this
    // method deletes it by hand.
    if (!dynamicObject->AddInterface(object, owned, objectID))
        return nullptr;
    // The chain stops at the first entry that fails. The serializer is created inside the last
    // operand, so it is not even allocated when an earlier entry fails. The views of the object
    // are added with 0 because the entry above already carries the flag, while the new serializer
    // has no other owner and is added with 1.
    const bool added =
        dynamicObject->AddInterface(static_cast<Core::IValueChangedEventProvider*>(object), 0,
                                    IDs::kValueChangedEventProvider)
        && dynamicObject->AddInterface(static_cast<Core::IConstCapture*>(object), 0, IDs::kConstCapture)
        && dynamicObject->AddInterface(&object->GetObjectInfo(), 0, IDs::kConstObjectInfo)
        && dynamicObject->AddInterface(static_cast<Serialization::IValueSerialize*>(new (std::nothrow) Serializer(object)),
                                       1, IDs::kValueSerialize);
    // Returning here lets the unique_ptr destroy the dynamic object with the entries it has taken
    // so far.
    if (!added)
        return nullptr;
    return dynamicObject;
}

// The deserializer (owned) in its two views.
bool AddDeSerializer(CDynamicObject& dynamicObject, Serialization::IValueSerializable* deserializer)
{
    // Both entries refer to the same deserializer. Only the first one owns it, since two owning
    // entries would destroy it twice, and the second is not tried when the first fails.
    return dynamicObject.AddInterface(deserializer, 1, IDs::kValueSerializable)
        && dynamicObject.AddInterface(static_cast<Serialization::IValueDeSerialize*>(deserializer), 0,
                                      IDs::kValueDeSerialize);
}

// The entries a writable capture object adds after its read-only ones: the object
// (not owned), its capture state and the deserializer.
template <class Object>
bool AddWritable(CDynamicObject& dynamicObject, Object* object, const char* objectID,
                 Serialization::IValueSerializable* deserializer)
{
    // The object is added with 0 because its read-only view, filed in the earlier stage, already
    // carries the ownership flag.
    if (!dynamicObject.AddInterface(object, 0, objectID)
        || !dynamicObject.AddInterface(static_cast<Core::ICapture*>(object), 0, IDs::kCapture))
    {
        // The deserializer has not been handed to the dynamic object yet, so destroying that
        // object would not reach it. Past this branch AddDeSerializer passes its ownership on, and
        // it must no longer be deleted here.
        delete deserializer;
        return false;
    }
    return AddDeSerializer(dynamicObject, deserializer);
}

// Runs the read-only build with four more entries reserved, then adds the writable ones. One model
// object ends up under two identifiers: the serializer works on its ConstObject view, the
// deserializer on its writable view.
template <class ConstObject, class Serializer, class Object, class DeSerializer>
Runtime::IDynamicObject* BuildWritable(Object* object, std::int32_t owned, std::uint32_t extra,
                                       const char* constObjectID, const char* objectID)
{
    if (object == nullptr)
        return nullptr;
    // Once this stage has succeeded, an owned model object belongs to the dynamic object, so the
    // failing exits below only have to return.
    std::unique_ptr<CDynamicObject> dynamicObject =
        BuildConst<ConstObject, Serializer>(object, owned, kWritableEntries + extra, constObjectID);
    if (dynamicObject == nullptr)
        return nullptr;
    auto* deserializer = new (std::nothrow) DeSerializer(object);
    // The null test comes first, so AddWritable is entered only with a real deserializer.
    // AddWritable disposes of it when an early entry fails, which is why there is no delete here.
    if (deserializer == nullptr || !AddWritable(*dynamicObject, object, objectID, deserializer))
        return nullptr;
    // The caller receives a plain pointer and with it the ownership. The release must stay behind
    // every step that can fail, or a later failure would leave the dynamic object without an
    // owner.
    return dynamicObject.release();
}

// The five read-only entries of an objects group, its content writer last.
std::unique_ptr<CDynamicObject> BuildConstGroup(IConstObjectsGroup* group, std::int32_t owned, std::uint32_t extra,
                                                const IDataModelPersistencyPolicy* policy)
{
    if (group == nullptr)
        return nullptr;
    // Follows the same order as BuildConst. The differences are that the descriptor comes from
    // GetInfo and that the serializer also takes the policy.
    std::unique_ptr<CDynamicObject> dynamicObject = NewDynamicObject(group, owned, kConstEntries + extra);
    if (dynamicObject == nullptr || !dynamicObject->AddInterface(group, owned, IDs::kConstObjectsGroup))
        return nullptr;
    // The order matters as in BuildConst: the content serializer is allocated only after the other
    // entries are in.
    const bool added =
        dynamicObject->AddInterface(static_cast<Core::IValueChangedEventProvider*>(group), 0,
                                    IDs::kValueChangedEventProvider)
        && dynamicObject->AddInterface(static_cast<Core::IConstCapture*>(group), 0, IDs::kConstCapture)
        && dynamicObject->AddInterface(&group->GetInfo(), 0, IDs::kConstObjectInfo)
        && dynamicObject->AddInterface(static_cast<Serialization::IValueSerialize*>(
                                           new (std::nothrow) CObjectsGroupContentValueSerializer(group, policy)),
                                       1, IDs::kValueSerialize);
    if (!added)
        return nullptr;
    return dynamicObject;
}

// Each call asks the factory for an init object again, so the loader and the deserializer of one
// custom property get theirs from separate calls. Without a factory both receive null.
Objects::ICustomPropertyInit* NewInit(Objects::ICustomPropertyInitFactory* factory)
{
    return factory != nullptr ? factory->Create() : nullptr;
}

} // namespace

// Only stores the pointers. The policy is passed on by the two objects group builders, while the
// init factory and the invoker are used by CreateCustomPropertyLoader alone.
CModelSerializationFactory::CModelSerializationFactory(CDataModelPersistencyPolicy* policy,
                                                       Objects::ICustomPropertyInitFactory* initFactory,
                                                       System::IThreadInvoker* invoker)
    : m_pPolicy(policy)
    , m_pInitFactory(initFactory)
    , m_pInvoker(invoker)
{
}

// Files a read-only parameter under kConstParam. Releasing an empty unique_ptr yields null, so a
// failed build passes through to the caller without a separate test; the three methods that follow
// rely on this too.
Runtime::IDynamicObject* CModelSerializationFactory::CreateValueSerializer(IConstCaptureParam* object,
                                                                           std::int32_t owned,
                                                                           std::uint32_t extra) const
{
    return BuildConst<IConstCaptureParam, ModelValueSerializer<IConstCaptureParam>>(object, owned, extra,
                                                                                     IDs::kConstParam)
        .release();
}

// Same five entries for a text value. Only the types and the identifier of the first entry differ
// from the parameter case.
Runtime::IDynamicObject* CModelSerializationFactory::CreateValueSerializer2(IConstCaptureString* object,
                                                                            std::int32_t owned,
                                                                            std::uint32_t extra) const
{
    return BuildConst<IConstCaptureString, ModelValueSerializer<IConstCaptureString>>(object, owned, extra,
                                                                                       IDs::kConstString)
        .release();
}

// Curves use the typed serializer template in place of ModelValueSerializer; the layout of the
// entries stays the same.
Runtime::IDynamicObject* CModelSerializationFactory::CreateTypedValueSerializer(Objects::IConstCaptureCurve* object,
                                                                                std::int32_t owned,
                                                                                std::uint32_t extra) const
{
    return BuildConst<Objects::IConstCaptureCurve, ModelTypedValueSerializer<Objects::IConstCaptureCurve>>(
               object, owned, extra, IDs::kConstCurve)
        .release();
}

// The surface counterpart of the curve builder, filed under kConstSurface.
Runtime::IDynamicObject* CModelSerializationFactory::CreateTypedValueSerializer2(
    Objects::IConstCaptureSurface* object, std::int32_t owned, std::uint32_t extra) const
{
    return BuildConst<Objects::IConstCaptureSurface, ModelTypedValueSerializer<Objects::IConstCaptureSurface>>(
               object, owned, extra, IDs::kConstSurface)
        .release();
}

// The result holds nine entries before extra: the five of the read-only parameter and four
// writable ones. Code that knows only kConstParam can therefore handle a writable parameter as
// well.
Runtime::IDynamicObject* CModelSerializationFactory::CreateValueDeSerializer(ICaptureParam* object,
                                                                             std::int32_t owned,
                                                                             std::uint32_t extra) const
{
    return BuildWritable<IConstCaptureParam, ModelValueSerializer<IConstCaptureParam>, ICaptureParam,
                         ModelValueDeSerializer<ICaptureParam>>(object, owned, extra, IDs::kConstParam,
                                                                IDs::kParam);
}

// The same nine entries for a text value, filed under kConstString and kString.
Runtime::IDynamicObject* CModelSerializationFactory::CreateValueDeSerializer2(ICaptureString* object,
                                                                              std::int32_t owned,
                                                                              std::uint32_t extra) const
{
    return BuildWritable<IConstCaptureString, ModelValueSerializer<IConstCaptureString>, ICaptureString,
                         ModelValueDeSerializer<ICaptureString>>(object, owned, extra, IDs::kConstString,
                                                                 IDs::kString);
}

// Serializer and deserializer both come from the typed templates here, so the two directions must
// be changed as a pair.
Runtime::IDynamicObject* CModelSerializationFactory::CreateTypedValueDeSerializer(Objects::ICaptureCurve* object,
                                                                                  std::int32_t owned,
                                                                                  std::uint32_t extra) const
{
    return BuildWritable<Objects::IConstCaptureCurve, ModelTypedValueSerializer<Objects::IConstCaptureCurve>,
                         Objects::ICaptureCurve, ModelTypedValueDeSerializer<Objects::ICaptureCurve>>(
        object, owned, extra, IDs::kConstCurve, IDs::kCurve);
}

// Surfaces follow the curve case, with kConstSurface for the read-only view and kSurface for the
// writable one.
Runtime::IDynamicObject* CModelSerializationFactory::CreateTypedValueDeSerializer2(Objects::ICaptureSurface* object,
                                                                                   std::int32_t owned,
                                                                                   std::uint32_t extra) const
{
    return BuildWritable<Objects::IConstCaptureSurface, ModelTypedValueSerializer<Objects::IConstCaptureSurface>,
                         Objects::ICaptureSurface, ModelTypedValueDeSerializer<Objects::ICaptureSurface>>(
        object, owned, extra, IDs::kConstSurface, IDs::kSurface);
}

// Extends the read-only build by one entry, the file saver, so six entries are reserved before
// extra. No writable view is filed.
Runtime::IDynamicObject* CModelSerializationFactory::CreateCustomPropertySaver(
    Objects::IConstCaptureCustomProperty* object, std::int32_t owned, std::uint32_t extra) const
{
    using Serializer = ModelTypedValueSerializer<Objects::IConstCaptureCustomProperty>;
    std::unique_ptr<CDynamicObject> dynamicObject =
        BuildConst<Objects::IConstCaptureCustomProperty, Serializer>(object, owned, 1 + extra,
                                                                     IDs::kConstCustomProperty);
    if (dynamicObject == nullptr)
        return nullptr;
    // The saver works on the same object as the serializer and belongs to the dynamic object
    // through the flag 1.
    auto* saver = new (std::nothrow) Objects::CCustomPropertyFileSaver(object);
    if (!dynamicObject->AddInterface(static_cast<IFileSaver*>(saver), 1, IDs::kFileSaver))
        return nullptr;
    return dynamicObject.release();
}

// Reserves ten entries before extra: five read-only ones, four writable ones and the file loader.
// It adds the writable views itself instead of calling AddWritable, because the loader goes in
// between them and the deserializer.
Runtime::IDynamicObject* CModelSerializationFactory::CreateCustomPropertyLoader(
    Objects::ICaptureCustomProperty* object, std::int32_t owned, std::uint32_t extra) const
{
    using Serializer = ModelTypedValueSerializer<Objects::IConstCaptureCustomProperty>;
    if (object == nullptr)
        return nullptr;
    std::unique_ptr<CDynamicObject> dynamicObject = BuildConst<Objects::IConstCaptureCustomProperty, Serializer>(
        object, owned, kWritableEntries + 1 + extra, IDs::kConstCustomProperty);
    if (dynamicObject == nullptr)
        return nullptr;
    // No helper has been created yet, so a failure here has nothing to delete by hand.
    if (!dynamicObject->AddInterface(object, 0, IDs::kCustomProperty)
        || !dynamicObject->AddInterface(static_cast<Core::ICapture*>(object), 0, IDs::kCapture))
        return nullptr;

    // The loader is handed over before the deserializer is created. At each step at most one
    // helper is still without an owner, which keeps the failing exits short.
    auto* loader = new (std::nothrow) Objects::CCustomPropertyFileLoader(object, NewInit(m_pInitFactory), m_pInvoker);
    if (!dynamicObject->AddInterface(static_cast<IFileLoader*>(loader), 1, IDs::kFileLoader))
        return nullptr;
    auto* deserializer =
        new (std::nothrow) Objects::CCustomPropertyDeSerializer(object, NewInit(m_pInitFactory), m_pInvoker);
    // Shares AddDeSerializer with the other writable builds, so the deserializer is again filed in
    // two views and owned once.
    if (deserializer == nullptr || !AddDeSerializer(*dynamicObject, deserializer))
        return nullptr;
    return dynamicObject.release();
}

// An action gets a single entry and no serializer, so the reserved size is 1 + extra.
Runtime::IDynamicObject* CModelSerializationFactory::CreateActionObject(Objects::IConstAction* action,
                                                                        std::int32_t owned,
                                                                        std::uint32_t extra) const
{
    if (action == nullptr)
        return nullptr;
    std::unique_ptr<CDynamicObject> dynamicObject = NewDynamicObject(action, owned, 1 + extra);
    // If the dynamic object could not be allocated, NewDynamicObject has already dealt with an
    // owned action, and the short circuit skips the call on the null pointer.
    if (dynamicObject == nullptr || !dynamicObject->AddInterface(action, owned, IDs::kConstAction))
        return nullptr;
    return dynamicObject.release();
}

// Built like an action object: one entry, which also carries the ownership flag.
Runtime::IDynamicObject* CModelSerializationFactory::CreateConstCollectionObject(IConstCollection* collection,
                                                                                 std::int32_t owned,
                                                                                 std::uint32_t extra) const
{
    if (collection == nullptr)
        return nullptr;
    std::unique_ptr<CDynamicObject> dynamicObject = NewDynamicObject(collection, owned, 1 + extra);
    if (dynamicObject == nullptr || !dynamicObject->AddInterface(collection, owned, IDs::kConstCollection))
        return nullptr;
    return dynamicObject.release();
}

// Files one collection in two views, the read-only one first. Unlike in the other builders, the
// ownership flag goes with the second entry, which changes what a failure of the first one must
// do.
Runtime::IDynamicObject* CModelSerializationFactory::CreateCollectionObject(ICollection* collection,
                                                                            std::int32_t owned,
                                                                            std::uint32_t extra) const
{
    if (collection == nullptr)
        return nullptr;
    std::unique_ptr<CDynamicObject> dynamicObject = NewDynamicObject(collection, owned, 2 + extra);
    if (dynamicObject == nullptr)
        return nullptr;
    if (!dynamicObject->AddInterface(static_cast<IConstCollection*>(collection), 0, IDs::kConstCollection))
    {
        // The failed entry was added with 0 and the owning one has not been reached, so an owned
        // collection must be deleted by hand.
        if (owned == 1)
            delete collection;
        return nullptr;
    }
    // This entry takes the ownership flag, so no exit from here on deletes the collection by hand.
    if (!dynamicObject->AddInterface(collection, owned, IDs::kCollection))
        return nullptr;
    return dynamicObject.release();
}

// The policy given to the constructor is passed on as it is, also when it is null.
Runtime::IDynamicObject* CModelSerializationFactory::CreateObjectsGroupSerializer(IConstObjectsGroup* group,
                                                                                  std::int32_t owned,
                                                                                  std::uint32_t extra) const
{
    return BuildConstGroup(group, owned, extra, m_pPolicy).release();
}

Runtime::IDynamicObject* CModelSerializationFactory::CreateObjectsGroupDeSerializer(IObjectsGroup* group,
                                                                                    std::int32_t owned,
                                                                                    std::uint32_t extra) const
{
    if (group == nullptr)
        return nullptr;
    // The four additional entries are reserved now, because AddWritable fills them after this call
    // has returned.
    std::unique_ptr<CDynamicObject> dynamicObject =
        BuildConstGroup(static_cast<IConstObjectsGroup*>(group), owned, kWritableEntries + extra, m_pPolicy);
    if (dynamicObject == nullptr)
        return nullptr;
    // Reader and writer get the same policy, so both directions of one group work by the same
    // settings.
    auto* deserializer = new (std::nothrow) CObjectsGroupContentValueDeSerializer(group, m_pPolicy);
    if (deserializer == nullptr || !AddWritable(*dynamicObject, group, IDs::kObjectsGroup, deserializer))
        return nullptr;
    return dynamicObject.release();
}

} // namespace Corvel::DataModel
