/*
 * Copies the values of a model's objects into lists kept by name, writes and reads those lists as
 * a versioned stream, and puts them back into a model. Capture walks a dictionary and asks each
 * object for the facets it supports; groups and metadata become nested states that go through the
 * same steps. Applying looks each stored name up again, so names are the link between a state and
 * a model. The persistency policy is asked with the state's own copy of the context, and the
 * incremental flag decides whether things the state does not mention are kept or reset. Both are
 * set by a capture or a read, which therefore comes before applying.
 */
#include "AppEngine/CModelState.h"

#include "AppEngine/CModelStateNameValueInit.h"
#include "Core/CCharStringHash.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CPropNameValueInit.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ICollection.h"
#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/ICustomPropertyInitFactory.h"
#include "DataModel/IDynamicObjectsDictionary.h"
#include "DataModel/IIterator.h"
#include "DataModel/IObjectInfo.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/IValueSerializable.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "DataModel/TICaptureObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"

#include <boost/unordered_set.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{

namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using DataModel::IConstObjectInfo;
using DataModel::IDataModelPersistencyPolicy;
using DataModel::Objects::ICaptureCurve;
using DataModel::Objects::ICaptureCustomProperty;
using DataModel::Objects::ICaptureSurface;
using DataModel::Objects::ICustomPropertyInit;
using DataModel::Objects::ICustomPropertyInitFactory;
using ICaptureParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
using ICaptureString = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
using Runtime::IClonableNamedObjectsFactory;
using Runtime::IConstDynamicObjectsDictionary;
using Runtime::IDynamicObject;
using Context = Containers::IConstNamedAttributes;
using NameIterator = Containers::IConstValueIterator<const char*>;
using NameSet = boost::unordered_set<const char*, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

// DeSerialize compares the stored number with fixed steps: collection counts are read from version
// 2, properties from 3, groups from 4 and metadata from 5. A further list needs a higher number
// here and a matching check there, or complete streams written before it would be searched for an
// entry they never had.
constexpr std::int32_t kVersion = 5;
// The two suffixes become part of the element names, and so of the written data. Capture appends
// them and applying strips them; after a change here, elements stored under the former suffix
// would fail StripSuffix and be skipped.
constexpr char kCountSuffix[] = ".count";
constexpr char kMetaSuffix[] = ".meta";

// Nesting of the states being read on this thread.
thread_local int t_ReadDepth = 0;

// Raises a counter for exactly as long as the guard lives. DeSerialize leaves by several returns
// and possibly by an exception, and the destructor lowers the count on each of these ways; a count
// left raised would shrink the depth allowed to later reads on the same thread.
class CDepthGuard
{
public:
    explicit CDepthGuard(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~CDepthGuard() { --m_Depth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
    int& m_Depth;
};

const IDataModelPersistencyPolicy* Policy()
{
    return DataModel::CDataModelPersistencyPolicy::GetDefault();
}

// The facet arrives as a plain void pointer, so the cast checks nothing: T must be the very type
// that the object returns for this interface ID. A null answer, meaning the facet is not
// supported, stays null through the cast.
template <class T> const T* ConstFacet(const IDynamicObject& object, const char* interfaceID)
{
    return static_cast<const T*>(object.GetInterface(interfaceID));
}

template <class T> T* Facet(IDynamicObject& object, const char* interfaceID)
{
    return static_cast<T*>(object.GetInterface(interfaceID));
}

// strcmp orders by byte value, not by language rules, so "Zoom" comes before "attack". The list's
// own sort is used because std::sort needs random access iterators.
template <class List> void SortByName(List& list)
{
    list.sort([](const auto& a, const auto& b) { return std::strcmp(a.GetName(), b.GetName()) < 0; });
}

// Callers pass GetString() of the returned temporary straight into emplace_back. That text lives
// until the end of the full expression, which covers building the element, but a pointer kept
// beyond it would dangle.
Core::CCharString WithSuffix(const char* name, const char* suffix)
{
    Core::CCharString text(name);
    text.Append(suffix);
    return text;
}

// The object name an element stands for; false when the element name does not carry the suffix.
bool StripSuffix(const char* name, const char* suffix, Core::CCharString& objectName)
{
    const std::size_t length = std::strlen(name);
    const std::size_t suffixLength = std::strlen(suffix);
    // The length is compared first so that the pointer never starts before the name. For
    // "voices.count" the lengths are 12 and 6: the text from offset 6 matches, and the name is cut
    // to its first 6 characters, "voices".
    if (length < suffixLength || std::strcmp(name + length - suffixLength, suffix) != 0)
        return false;
    objectName = name;
    objectName.Truncate(static_cast<std::int32_t>(length - suffixLength));
    return true;
}

// Without a provider the result is null. Without info the initializer is created but not
// connected, which is what the callers that have no model object at hand ask for; capturing and
// applying pass the info of the property they are dealing with.
ICustomPropertyInit* NewInitializer(ICustomPropertyInitFactory* provider,
                                    const DataModel::Objects::IConstCustomPropertyInfo* info)
{
    if (provider == nullptr)
        return nullptr;
    ICustomPropertyInit* initializer = provider->Create();
    if (initializer != nullptr && info != nullptr)
        initializer->Connect(info);
    return initializer;
}

// Stands for one metadata item so that the capture and apply passes treat it like a model
// object. Each facet is made once by the metadata set and handed back to it at the end.
class CMetadataItemPersistentProxy : public IDynamicObject
{
public:
    // Keeps a reference to the metadata set, not a copy. The set has to outlive the proxy, because
    // the destructor still calls it to give the facets back.
    CMetadataItemPersistentProxy(const IClonableNamedObjectsFactory& metadata, const char* itemName)
        : m_Metadata(metadata), m_ItemName(itemName)
    {
    }
    ~CMetadataItemPersistentProxy() override
    {
        for (const CCachedFacet& facet : m_Facets)
        {
            // An entry may hold null for an interface the item does not offer, so there is nothing
            // to give back for it. The others go back under the same interface ID they were
            // created with.
            if (facet.object != nullptr)
                m_Metadata.DestroyObject(facet.object, facet.interfaceID.GetString());
        }
    }
    CMetadataItemPersistentProxy(const CMetadataItemPersistentProxy&) = delete;
    CMetadataItemPersistentProxy& operator=(const CMetadataItemPersistentProxy&) = delete;

    void* GetInterface(const char* interfaceID) override { return Find(interfaceID); }
    const void* GetInterface(const char* interfaceID) const override { return Find(interfaceID); }

private:
    struct CCachedFacet
    {
        Core::CCharString interfaceID;
        void* object;
    };

    // Answers from the cache first, so repeated questions for one interface get the same object
    // and a value set through it is seen by the next caller. A null answer is cached as well,
    // which spares the metadata set a second request.
    void* Find(const char* interfaceID) const
    {
        if (interfaceID == nullptr)
            return nullptr;
        for (const CCachedFacet& facet : m_Facets)
        {
            if (facet.interfaceID == interfaceID)
                return facet.object;
        }
        void* object = m_Metadata.CreateObject(m_ItemName.GetString(), interfaceID, nullptr);
        // Until the cache holds the new facet, nobody else would give it back. If storing it
        // throws, it is destroyed here and the caller sees null, the same answer as for an
        // unsupported interface.
        try
        {
            m_Facets.push_back(CCachedFacet{Core::CCharString(interfaceID), object});
        }
        catch (...)
        {
            if (object != nullptr)
                m_Metadata.DestroyObject(object, interfaceID);
            return nullptr;
        }
        return object;
    }

    const IClonableNamedObjectsFactory& m_Metadata;
    Core::CCharString m_ItemName;
    // Mutable because the const GetInterface fills it too. Growth of the vector moves only the
    // records, so facet pointers already handed out stay valid until the proxy is destroyed.
    mutable std::vector<CCachedFacet> m_Facets;
};

// Fills the dictionary with proxies of the metadata items that may be saved (saving) or
// loaded; true when any was added.
bool CollectMetadataItems(const IClonableNamedObjectsFactory& metadata, Runtime::IDynamicObjectsDictionary& items,
                          const Context* context, const IDataModelPersistencyPolicy* policy, bool saving)
{
    std::unique_ptr<NameIterator> names(metadata.NewNameIterator());
    if (!names)
        return false;
    bool added = false;
    for (names->First(); !names->IsEnd(); names->Next())
    {
        const char* name = names->GetCurrent();
        if (policy != nullptr && !(saving ? policy->CanSaveMetadataItem(context, &metadata, name)
                                          : policy->CanLoadMetadataItem(context, &metadata, name)))
            continue;
        auto* proxy = new (std::nothrow) CMetadataItemPersistentProxy(metadata, name);
        if (proxy == nullptr)
            continue;
        // An item that cannot be written (saving) or read back (loading) is left out. The question
        // also creates and caches that facet in the proxy.
        bool keep = proxy->GetInterface(saving ? IDs::kValueSerializable : IDs::kValueDeSerialize) != nullptr;
        // Only saving asks about the object's descriptor at this point. When loading, the later
        // apply pass puts that question for each value before setting it.
        if (keep && saving && policy != nullptr)
            keep =
                policy->CanSaveObject(context, ConstFacet<IConstObjectInfo>(*proxy, IDs::kConstObjectInfo));
        if (!keep)
        {
            delete proxy;
            continue;
        }
        // AddObject stands on the left of the || on purpose: the other way round, the first
        // success would short-circuit the call and no further item would be added.
        added = items.AddObject(name, proxy, 1) || added;
    }
    return added;
}

const IConstObjectInfo* DescriptorOf(const IDynamicObject& object)
{
    return ConstFacet<IConstObjectInfo>(object, IDs::kConstObjectInfo);
}

// Writes one list as a nested entry; an empty list writes nothing.
template <class List>
bool WriteList(Serialization::IWriteDataStream& stream, const char* entry, const char* prefix,
               const List& list)
{
    // Leaving the entry out loses nothing in a complete stream, since ReadList takes a missing
    // entry there as an empty list.
    if (list.empty())
        return true;
    return stream.WriteObject(entry, Serialization::TStdContainerSerializer<List>(&list, prefix));
}

// Reads one list; a missing entry empties it from a complete stream and keeps it otherwise.
template <class Element, class List>
bool ReadList(const Serialization::IReadDataStream& stream, const char* entry, const char* prefix, List& list,
              Core::TIArgCommand<Element&>* initializer = nullptr)
{
    Serialization::TStdContainerDeSerializer<Element, List> reader(&list, prefix, initializer);
    const bool read = stream.ReadObject(entry, reader);
    // Whether the entry was entered separates a list that failed to read from one that is not
    // there. Only the first can report failure; a missing entry counts as success.
    if (reader.WasEntered())
        return read;
    if (!stream.IsPartial())
        list.clear();
    return true;
}

template <class List> void AddNames(const List& list, NameSet& names)
{
    for (const auto& element : list)
        names.insert(element.GetName());
}

// A stored count brought within what the collection accepts.
std::int32_t LimitCount(std::int32_t stored, const DataModel::ICollection& collection)
{
    // Starts from 0 to the largest 32-bit integer, and the collection's own range can only narrow
    // that; infinite or NaN limits are ignored. With a range of 1 to 8, a stored 20 becomes 8 and
    // a stored -3 becomes 1. A double holds every 32-bit integer exactly, so the comparison loses
    // nothing.
    double low = 0.0;
    double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (const DataModel::Objects::IConstParamInfo* info = collection.GetCountInfo())
    {
        if (std::isfinite(info->GetMinValue()) && info->GetMinValue() > low)
            low = info->GetMinValue();
        if (std::isfinite(info->GetMaxValue()) && info->GetMaxValue() < high)
            high = info->GetMaxValue();
    }
    double count = static_cast<double>(stored);
    if (count > high)
        count = high;
    if (count < low)
        count = low;
    return static_cast<std::int32_t>(count);
}

} // namespace

CModelState::CModelState(ICustomPropertyInitFactory* provider) : m_pProvider(provider) {}

// The provider is copied as a pointer, so both states use the same one. The members are listed by
// hand here and in the assignment operator: a new one has to be added in both, and in Clear if it
// belongs to the content.
CModelState::CModelState(const CModelState& other)
    : m_Params(other.m_Params), m_Curves(other.m_Curves), m_Surfaces(other.m_Surfaces),
      m_Strings(other.m_Strings), m_Properties(other.m_Properties),
      m_CollectionCounts(other.m_CollectionCounts), m_Groups(other.m_Groups), m_Meta(other.m_Meta),
      m_pProvider(other.m_pProvider), m_bPropertiesReady(other.m_bPropertiesReady),
      m_Context(other.m_Context), m_bIncremental(other.m_bIncremental)
{
}

CModelState& CModelState::operator=(const CModelState& other)
{
    if (this != &other)
    {
        m_Params = other.m_Params;
        m_Curves = other.m_Curves;
        m_Surfaces = other.m_Surfaces;
        m_Strings = other.m_Strings;
        m_Properties = other.m_Properties;
        m_CollectionCounts = other.m_CollectionCounts;
        m_Groups = other.m_Groups;
        m_Meta = other.m_Meta;
        m_pProvider = other.m_pProvider;
        m_bPropertiesReady = other.m_bPropertiesReady;
        m_Context = other.m_Context;
        m_bIncremental = other.m_bIncremental;
    }
    return *this;
}

CModelState::~CModelState() = default;

// Empties everything that a capture or a read fills in. The provider stays, because it is set from
// outside and is needed again when the state is refilled.
void CModelState::Clear()
{
    m_Params.clear();
    m_Curves.clear();
    m_Surfaces.clear();
    m_Strings.clear();
    m_Properties.clear();
    m_CollectionCounts.clear();
    m_Groups.clear();
    m_Meta.clear();
    m_Context.Clear();
    m_bPropertiesReady = false;
    m_bIncremental = false;
}

// Makes the order depend on names rather than on the order in which a dictionary lists its
// objects, so equal content is written in the same sequence. Nested states are not visited: each
// one sorts itself at the end of its own capture or read.
void CModelState::SortLists()
{
    SortByName(m_Params);
    SortByName(m_Curves);
    SortByName(m_Surfaces);
    SortByName(m_Strings);
    SortByName(m_Properties);
    SortByName(m_CollectionCounts);
    SortByName(m_Groups);
    SortByName(m_Meta);
}

bool CModelState::Serialize(Serialization::IWriteDataStream& stream) const
{
    try
    {
        // Each call stands to the left of "&& result", so a list that fails does not keep the
        // following ones from being written; the failure still reaches the caller. The entry names
        // and prefixes must match those in DeSerialize.
        bool result = stream.WriteInt32("version", kVersion);
        result = WriteList(stream, "params", "p", m_Params) && result;
        result = WriteList(stream, "curves", "c", m_Curves) && result;
        result = WriteList(stream, "surfaces", "s", m_Surfaces) && result;
        result = WriteList(stream, "strings", "s", m_Strings) && result;
        result = WriteList(stream, "collectionCounts", "c", m_CollectionCounts) && result;
        result = WriteList(stream, "properties", "p", m_Properties) && result;
        result = WriteList(stream, "groups", "g", m_Groups) && result;
        result = WriteList(stream, "meta", "m", m_Meta) && result;
        return result;
    }
    catch (...)
    {
        return false;
    }
}

bool CModelState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The guard counts before the limit is checked, so the outermost state has depth 1, the same
    // number CaptureFrom starts with. A state nested too deeply is emptied and reported as failed
    // instead of recursing further.
    CDepthGuard depth(t_ReadDepth);
    if (t_ReadDepth > kMaxNestingDepth)
    {
        Clear();
        return false;
    }
    try
    {
        const bool incremental = stream.IsPartial();
        if (const Context* context = stream.GetContext())
            m_Context.Assign(*context);
        else
            m_Context.Clear();
        m_bIncremental = incremental;

        // Zero stands for a stream that gives no version. If it is complete, only the first four
        // lists are read from it. A partial stream is searched for every list whatever its
        // version, because a missing entry there just keeps what the state already has.
        std::int32_t version = 0;
        stream.ReadInt32("version", version);

        bool result = ReadList<CParamElement>(stream, "params", "p", m_Params);
        result = ReadList<CCurveElement>(stream, "curves", "c", m_Curves) && result;
        result = ReadList<CSurfaceElement>(stream, "surfaces", "s", m_Surfaces) && result;
        result = ReadList<CStringElement>(stream, "strings", "s", m_Strings) && result;
        if (version > 1 || incremental)
            result = ReadList<CCountElement>(stream, "collectionCounts", "c", m_CollectionCounts) && result;
        if (version > 2 || incremental)
        {
            DataModel::CPropNameValueInit initializer(m_pProvider);
            result =
                ReadList<CPropertyElement>(stream, "properties", "p", m_Properties, &initializer) && result;
        }
        // Declared outside the version checks because groups and metadata both use it to hand the
        // provider to the nested states they create.
        CModelStateNameValueInit stateInitializer(m_pProvider);
        if (version > 3 || incremental)
            result = ReadList<CStateElement>(stream, "groups", "g", m_Groups, &stateInitializer) && result;
        if (version > 4 || incremental)
            result = ReadList<CStateElement>(stream, "meta", "m", m_Meta, &stateInitializer) && result;

        SortLists();
        // A partial stream counts as read even if one of its lists failed; a complete one succeeds
        // only if every list that was tried did.
        return result || incremental;
    }
    catch (...)
    {
        return false;
    }
}

void CModelState::CaptureFrom(const IConstDynamicObjectsDictionary& objects, const Context* context,
                              bool incremental)
{
    Capture(objects, context, incremental, 1);
}

void CModelState::Capture(const IConstDynamicObjectsDictionary& objects, const Context* context,
                          bool incremental, int depth)
{
    // The old content goes first, so a null context leaves the state with an empty one and not
    // with that of an earlier capture.
    Clear();
    try
    {
        if (context != nullptr)
            m_Context.Assign(*context);
        m_bIncremental = incremental;
        CaptureObjects(objects, context, depth);
        SortLists();
        // CaptureObjects has connected each property's initializer to the info of its model
        // object, so applying need not make them again. Without a provider there are none, and the
        // flag stays false.
        m_bPropertiesReady = m_pProvider != nullptr;
    }
    catch (...)
    {
        // The caller gets no error, but an empty state rather than a part of the model that could
        // pass for the whole.
        Clear();
    }
}

void CModelState::CaptureObjects(const IConstDynamicObjectsDictionary& objects, const Context* context,
                                 int depth)
{
    // The object iterator gives no names, so a second iterator runs beside it. The two must
    // advance together and list the objects in the same order, or values would be stored under the
    // wrong names.
    std::unique_ptr<Containers::IConstIterator<IDynamicObject>> iterator(objects.NewConstIterator());
    std::unique_ptr<NameIterator> names(objects.NewNameIterator());
    if (!iterator || !names)
        return;

    const IDataModelPersistencyPolicy* policy = Policy();
    const Context* stateContext = &m_Context;
    // Nested states stop at the depth a reader accepts; a group that holds itself, directly
    // or not, would otherwise recurse forever.
    const bool nest = depth < kMaxNestingDepth;
    for (iterator->First(), names->First(); !iterator->IsEnd() && !names->IsEnd();
         iterator->Next(), names->Next())
    {
        const IDynamicObject& object = iterator->Get();
        const char* name = names->GetCurrent();

        if (const auto* collection = ConstFacet<DataModel::ICollection>(object, IDs::kCollection))
            m_CollectionCounts.emplace_back(WithSuffix(name, kCountSuffix).GetString(), collection->GetCount());

        const IConstObjectInfo* descriptor = DescriptorOf(object);
        const IClonableNamedObjectsFactory* metadata =
            descriptor != nullptr ? descriptor->GetMetadata() : nullptr;
        // With a depth limit of 3, the outermost state (1) and its children (2) still nest, while
        // a state at depth 3 stores its own values and no further states. What is captured is thus
        // never deeper than what DeSerialize accepts.
        if (nest && metadata != nullptr)
        {
            Runtime::CDynamicObjectsDictionary items;
            if (CollectMetadataItems(*metadata, items, stateContext, policy, true))
            {
                CModelState nested(m_pProvider);
                nested.Capture(items, context, m_bIncremental, depth + 1);
                m_Meta.emplace_back(WithSuffix(name, kMetaSuffix).GetString(), nested);
            }
        }

        // The facets are tested one after another and not as alternatives: an object that offers
        // several is stored once in each matching list, under the same name.
        if (const auto* param = ConstFacet<ICaptureParam>(object, IDs::kParam))
        {
            if (policy->CanSaveObject(stateContext, &param->GetObjectInfo()))
                m_Params.emplace_back(name, param->GetValue());
        }
        if (const auto* curve = ConstFacet<ICaptureCurve>(object, IDs::kCurve))
        {
            // The clone detaches the state from the model, so later edits of the curve do not
            // reach the captured value. Surfaces and custom properties are treated alike.
            if (policy->CanSaveObject(stateContext, &curve->GetObjectInfo()))
                m_Curves.emplace_back(name, curve->GetValue().Clone());
        }
        if (const auto* surface = ConstFacet<ICaptureSurface>(object, IDs::kSurface))
        {
            if (policy->CanSaveObject(stateContext, &surface->GetObjectInfo()))
                m_Surfaces.emplace_back(name, surface->GetValue().Clone());
        }
        if (const auto* text = ConstFacet<ICaptureString>(object, IDs::kString))
        {
            if (policy->CanSaveObject(stateContext, &text->GetObjectInfo()))
                m_Strings.emplace_back(name, text->GetValue());
        }
        if (const auto* property = ConstFacet<ICaptureCustomProperty>(object, IDs::kCustomProperty))
        {
            if (policy->CanSaveObject(stateContext, &property->GetObjectInfo()))
                m_Properties.emplace_back(name, property->GetValue().Clone(),
                                          NewInitializer(m_pProvider, &property->GetInfo()));
        }
        const auto* group = ConstFacet<DataModel::IObjectsGroup>(object, IDs::kObjectsGroup);
        if (nest && group != nullptr && policy->CanSaveObject(stateContext, &group->GetInfo()))
        {
            CModelState nested(m_pProvider);
            nested.Capture(group->GetObjects(), context, m_bIncremental, depth + 1);
            m_Groups.emplace_back(name, nested);
        }
    }
}

void CModelState::ApplyTo(const IConstDynamicObjectsDictionary& objects)
{
    try
    {
        // Counts come first so that the lookups in the later steps meet collections already at
        // their restored size. The object values come last, after the nested states and the
        // resets.
        ApplyCollectionCounts(objects);
        ApplyMeta(objects);
        ApplyGroups(objects);
        // A complete state describes the whole model, so what it does not name goes back to its
        // default. An incremental one says nothing about the rest and must leave it alone.
        if (!m_bIncremental)
            ResetUnnamedObjects(objects);
        ApplyValues(objects);
    }
    catch (...)
    {
    }
    m_bPropertiesReady = m_pProvider != nullptr;
}

void CModelState::ApplyCollectionCounts(const IConstDynamicObjectsDictionary& objects) const
{
    const IDataModelPersistencyPolicy* policy = Policy();
    Core::CCharString objectName;
    for (const CCountElement& element : m_CollectionCounts)
    {
        if (!StripSuffix(element.GetName(), kCountSuffix, objectName))
            continue;
        IDynamicObject* object = objects.GetObject(objectName.GetString());
        auto* collection =
            object != nullptr ? Facet<DataModel::ICollection>(*object, IDs::kCollection) : nullptr;
        if (collection == nullptr)
            continue;
        // Limited before the comparison: if 20 is stored, the maximum is 8 and the collection
        // already holds 8, SetCount is not called.
        const std::int32_t count = LimitCount(element.GetValue(), *collection);
        if (collection->GetCount() == count)
            continue;
        const IConstObjectInfo* descriptor = DescriptorOf(*object);
        if (descriptor != nullptr && !policy->CanLoadObject(&m_Context, descriptor))
            continue;
        collection->SetCount(count);
    }
}

void CModelState::ApplyMeta(const IConstDynamicObjectsDictionary& objects)
{
    const IDataModelPersistencyPolicy* policy = Policy();
    Core::CCharString objectName;
    for (CStateElement& element : m_Meta)
    {
        if (!StripSuffix(element.GetName(), kMetaSuffix, objectName))
            continue;
        IDynamicObject* object = objects.GetObject(objectName.GetString());
        const IConstObjectInfo* descriptor = object != nullptr ? DescriptorOf(*object) : nullptr;
        const IClonableNamedObjectsFactory* metadata =
            descriptor != nullptr ? descriptor->GetMetadata() : nullptr;
        if (metadata == nullptr)
            continue;
        Runtime::CDynamicObjectsDictionary items;
        // The nested state applies itself in full, with its own context and incremental flag, to
        // proxies that stand for the metadata items. Nothing is applied when no item may be
        // loaded.
        if (CollectMetadataItems(*metadata, items, &m_Context, policy, false))
            element.GetValue().ApplyTo(items);
    }
}

void CModelState::ApplyGroups(const IConstDynamicObjectsDictionary& objects)
{
    const IDataModelPersistencyPolicy* policy = Policy();
    for (CStateElement& element : m_Groups)
    {
        IDynamicObject* object = objects.GetObject(element.GetName());
        auto* group =
            object != nullptr ? Facet<DataModel::IObjectsGroup>(*object, IDs::kObjectsGroup) : nullptr;
        if (group != nullptr && policy->CanLoadObject(&m_Context, &group->GetInfo()))
            element.GetValue().ApplyTo(group->GetObjects());
    }
}

void CModelState::ResetUnnamedObjects(const IConstDynamicObjectsDictionary& objects) const
{
    NameSet named;
    AddNames(m_Params, named);
    AddNames(m_Curves, named);
    AddNames(m_Surfaces, named);
    AddNames(m_Strings, named);
    AddNames(m_Properties, named);
    AddNames(m_CollectionCounts, named);

    std::unique_ptr<Containers::IIterator<IDynamicObject>> iterator(objects.NewIterator());
    std::unique_ptr<NameIterator> names(objects.NewNameIterator());
    if (!iterator || !names)
        return;
    const IDataModelPersistencyPolicy* policy = Policy();
    for (iterator->First(), names->First(); !iterator->IsEnd() && !names->IsEnd();
         iterator->Next(), names->Next())
    {
        if (named.find(names->GetCurrent()) != named.end())
            continue;
        IDynamicObject& object = iterator->Get();
        if (policy->CanLoadObject(&m_Context, DescriptorOf(object)))
            DataModel::ResetObjectToDefault(object);
    }
}

void CModelState::ApplyValues(const IConstDynamicObjectsDictionary& objects)
{
    const IDataModelPersistencyPolicy* policy = Policy();
    const Context* context = &m_Context;

    for (const CParamElement& element : m_Params)
    {
        // A name the model does not have gives null and is passed over, so a state can be applied
        // to a model that shares only some of its objects. The loops below do the same.
        IDynamicObject* object = objects.GetObject(element.GetName());
        auto* param = object != nullptr ? Facet<ICaptureParam>(*object, IDs::kParam) : nullptr;
        if (param != nullptr && policy->CanLoadObject(context, &param->GetObjectInfo()))
            param->SetValue(element.GetValue());
    }
    for (const CCurveElement& element : m_Curves)
    {
        IDynamicObject* object = objects.GetObject(element.GetName());
        auto* curve = object != nullptr ? Facet<ICaptureCurve>(*object, IDs::kCurve) : nullptr;
        if (curve != nullptr && element.GetValue() != nullptr &&
            policy->CanLoadObject(context, &curve->GetObjectInfo()))
            curve->SetValue(*element.GetValue());
    }
    for (const CSurfaceElement& element : m_Surfaces)
    {
        IDynamicObject* object = objects.GetObject(element.GetName());
        auto* surface = object != nullptr ? Facet<ICaptureSurface>(*object, IDs::kSurface) : nullptr;
        if (surface != nullptr && element.GetValue() != nullptr &&
            policy->CanLoadObject(context, &surface->GetObjectInfo()))
            surface->SetValue(*element.GetValue());
    }
    for (const CStringElement& element : m_Strings)
    {
        IDynamicObject* object = objects.GetObject(element.GetName());
        auto* text = object != nullptr ? Facet<ICaptureString>(*object, IDs::kString) : nullptr;
        if (text != nullptr && policy->CanLoadObject(context, &text->GetObjectInfo()))
            text->SetValue(element.GetValue());
    }
    for (CPropertyElement& element : m_Properties)
    {
        IDynamicObject* object = objects.GetObject(element.GetName());
        auto* property =
            object != nullptr ? Facet<ICaptureCustomProperty>(*object, IDs::kCustomProperty) : nullptr;
        if (property == nullptr)
            continue;
        // Runs when the initializers are not yet tied to model objects, as after
        // ResetPropertyInitializers. Only here is the property's info at hand, so a connected
        // initializer is made, given to the element and executed on the stored value before that
        // value is set.
        if (!m_bPropertiesReady && m_pProvider != nullptr)
        {
            ICustomPropertyInit* initializer = NewInitializer(m_pProvider, &property->GetInfo());
            element.SetInitializer(initializer);
            if (initializer != nullptr)
                initializer->Execute(element.GetValue());
        }
        if (element.GetValue() != nullptr && policy->CanLoadObject(context, &property->GetObjectInfo()))
            property->SetValue(*element.GetValue());
    }
}

// Returns the former provider so that a caller can put it back later. Passing the current one
// changes nothing and keeps the existing initializers. Otherwise the nested states are switched
// too, and each property gets a new initializer, not yet connected because no model object is
// known here.
ICustomPropertyInitFactory* CModelState::SetPropertyInitProvider(ICustomPropertyInitFactory* provider)
{
    ICustomPropertyInitFactory* previous = m_pProvider;
    if (provider == previous)
        return previous;
    m_pProvider = provider;
    for (CStateElement& element : m_Groups)
        element.GetValue().SetPropertyInitProvider(provider);
    for (CStateElement& element : m_Meta)
        element.GetValue().SetPropertyInitProvider(provider);
    for (CPropertyElement& element : m_Properties)
        element.SetInitializer(NewInitializer(provider, nullptr));
    return previous;
}

void CModelState::ResetPropertyInitializers()
{
    for (CStateElement& element : m_Groups)
        element.GetValue().ResetPropertyInitializers();
    for (CStateElement& element : m_Meta)
        element.GetValue().ResetPropertyInitializers();
    for (CPropertyElement& element : m_Properties)
        element.SetInitializer(NewInitializer(m_pProvider, nullptr));
    // Makes the next apply create initializers connected to the objects of the model it is given,
    // in place of the unconnected ones set above.
    m_bPropertiesReady = false;
}

} // namespace Corvel::AppEngine
