/*
 * Keeps one recorded state of named values as a chain of reference-counted layers and works out
 * the difference between two neighbouring states. A typed write goes through WriteValue, which
 * shares the predecessor's value when it is equal and otherwise builds a new one, and Put then
 * files it in the top layer. Between BeginSession and EndSession the top layer lies over the
 * predecessor's, and lower values count only once they are written again; EndSession hides the
 * rest, so it must run before another state builds on this one or a difference is taken. Sharing
 * is what lets DifferenceLevel recognise unchanged values by pointer alone.
 */
#include "Serialization/CIncrementalMemDataObject.h"

#include "Core/CCharStringHash.h"
#include "Core/StringHelpers.h"
#include "Serialization/CDataBuffer.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>

#include <atomic>
#include <iterator>
#include <new>

namespace Corvel::Serialization {

namespace {

// Deeper chains make every lookup walk further; compacting a chain costs a copy
// of its layers, spread over this many recorded states.
constexpr int32_t kMaxLayerDepth = 32;

// Ids start at 1, so 0 can stand for "no session" in snapshots and for a cleared stamp in values.
// A new id for each session means that stamps left by an earlier one match nothing later.
uint64_t NewSessionId()
{
    static std::atomic<uint64_t> s_Next{0};
    return ++s_Next;
}

// Null for anything but an object value, which lets DifferenceLevel test both sides with one
// check. The kind is tested first because the cast itself checks nothing.
CIncrementalMemDataObject* NestedObjectOf(const CIncrementalSharedValue* value)
{
    if (value == nullptr || value->GetBuffer() == nullptr || value->GetBuffer()->GetKind() != CDataBuffer::eObject)
        return nullptr;
    return static_cast<CIncrementalMemDataObject*>(value->GetBuffer()->GetData());
}

using Buffer = CIncrementalDataBuffer;

// A read through the found value's buffer; an unknown name reads as false.
template <typename Read, typename... Args>
bool ReadFound(const CIncrementalSharedValue* found, Read read, Args&... args)
{
    // The arguments are references to the caller's output variables; when the name is not found
    // the read is not called and they keep their old contents.
    return found != nullptr && (found->GetBuffer()->*read)(args...);
}

// The comparison and the write of one value for WriteValue, made of the buffer
// operations of its kind.
template <typename Equals, typename... Args>
auto Comparing(Equals equals, const Args&... args)
{
    // The lambda holds references to the arguments, not copies, so it may only run while the
    // calling Write method is still active. WriteValue runs it at once and does not keep it.
    return [equals, &args...](const Buffer& old) { return (old.*equals)(args...); };
}

template <typename Write, typename... Args>
auto Writing(Write write, const Args&... args)
{
    return [write, &args...](Buffer& buffer) { return (buffer.*write)(args...); };
}

} // namespace

// One level of the chain. It owns copies of its names, one reference to each non-null value and
// one to its parent. A layer held by more than one owner must keep its entries unchanged, since
// other snapshots read through it; MakeLayerOwn and the sessions see to that.
struct CIncrementalMemDataObject::CLayer
{
    using EntryMap = boost::unordered_map<const char*, CIncrementalSharedValue*, CoreUtilities::CCharStringHash,
                                          CoreUtilities::CCharEquals>;

    // Takes over one reference to the layer below.
    explicit CLayer(CLayer* below)
        : parent(below)
        , depth(below != nullptr ? below->depth + 1 : 1)
    {
    }

    // A copied layer would free the same names and give back references it never took.
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    ~CLayer()
    {
        for (auto& entry : entries)
        {
            if (entry.second != nullptr)
                entry.second->Release();
            delete[] entry.first;
        }
        // Dropping the parent can free a whole run of layers, down to the first one that a
        // snapshot or another layer still holds.
        if (parent != nullptr)
            parent->ReleaseRef();
    }

    void AddRef() { ++refs; }

    void ReleaseRef()
    {
        if (--refs == 0)
            delete this;
    }

    // Takes over the value's reference on success; the value may be null (a
    // marker that hides the layers below).
    bool Insert(const char* name, CIncrementalSharedValue* value)
    {
        char* key = Core::DuplicateString(name);
        if (key == nullptr)
            return false;
        // An allocation failure inside the map and a name already present both end as false. The
        // copied name is then freed, and the caller still owns its reference to the value.
        try
        {
            if (entries.emplace(key, value).second)
                return true;
        }
        catch (...)
        {
        }
        delete[] key;
        return false;
    }

    void Erase(EntryMap::iterator entry)
    {
        // The map stores only the pointer, so the name is freed after the entry is gone; erasing
        // may still have to hash it.
        const char* key = entry->first;
        entries.erase(entry);
        delete[] key;
    }

    // The nearest entry decides. A marker ends the search with null just as a missing name does,
    // so callers that must tell the two apart look into the entries themselves.
    static CIncrementalSharedValue* Lookup(const CLayer* layer, const char* name)
    {
        for (; layer != nullptr; layer = layer->parent)
        {
            const auto found = layer->entries.find(name);
            if (found != layer->entries.end())
                return found->second;
        }
        return nullptr;
    }

    // Calls visit (name, value) for every value seen through the layer, until
    // visit returns false.
    template <typename Visit>
    static void ForEach(const CLayer* layer, Visit visit)
    {
        if (layer == nullptr)
            return;
        // In a single layer no name can occur twice, so the set of seen names is not needed.
        if (layer->parent == nullptr)
        {
            for (const auto& entry : layer->entries)
            {
                if (entry.second != nullptr && !visit(entry.first, entry.second))
                    return;
            }
            return;
        }
        boost::unordered_set<const char*, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals> seen;
        for (; layer != nullptr; layer = layer->parent)
        {
            for (const auto& entry : layer->entries)
            {
                // The name is recorded before the null test, so that a marker also blocks the
                // value beneath it. The set keeps pointers to the layers' own names, so visit must
                // not change the layers being walked.
                if (seen.insert(entry.first).second && entry.second != nullptr && !visit(entry.first, entry.second))
                    return;
            }
        }
    }

    // Starts at 1 for the creator. The counter is not atomic, so snapshots that share layers must
    // stay on one thread.
    int32_t refs = 1;
    CLayer* parent;
    int32_t depth;
    // Values seen through this layer.
    std::size_t count = 0;
    EntryMap entries;
};

// A state with a predecessor counts as unchanged until a write proves otherwise. The predecessor
// is only pointed to, not owned, and no layer exists until the first stored value or session.
CIncrementalMemDataObject::CIncrementalMemDataObject(CIncrementalMemDataObject* previous, bool partial,
                                                     const Containers::INamedAttributes* context)
    : m_pPrevious(previous)
    , m_pLayer(nullptr)
    , m_Unchanged(previous != nullptr)
    , m_Partial(partial)
    , m_Context(context)
{
}

CIncrementalMemDataObject::CIncrementalMemDataObject(const Containers::INamedAttributes* context)
    : CIncrementalMemDataObject(nullptr, false, context)
{
}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    // Layers that later snapshots build on live on through their own references, so this state can
    // go before its successors; their pointer to it has to be replaced through SetPrevious.
    if (m_pLayer != nullptr)
        m_pLayer->ReleaseRef();
}

// Does nothing when a session is open, when values are already stored or when the predecessor has
// no layer. Writes then take the ordinary path, which still shares equal values but gives each one
// an entry in this state's own layer.
void CIncrementalMemDataObject::BeginSession()
{
    if (m_Session != 0 || GetCount() != 0 || m_pPrevious == nullptr || m_pPrevious->m_pLayer == nullptr)
        return;
    // The predecessor must be finished first: its markers have to be in place and its count final.
    // This may also compact its chain and replace its top layer, so the layer is read only
    // afterwards.
    m_pPrevious->EndSession();
    CLayer* below = m_pPrevious->m_pLayer;
    below->AddRef();
    CLayer* layer = new (std::nothrow) CLayer(below);
    if (layer == nullptr)
    {
        below->ReleaseRef();
        return;
    }
    // Only a layer without visible values can be here, as the count was checked on entry.
    if (m_pLayer != nullptr)
        m_pLayer->ReleaseRef();
    m_pLayer = layer;
    m_Session = NewSessionId();
    m_SessionAdopted = 0;
    m_SessionOverridden = 0;
}

// Turns "not written again" into explicit markers, after which the state can be read without
// looking at session stamps.
void CIncrementalMemDataObject::EndSession()
{
    if (m_Session == 0)
        return;
    const CLayer* below = m_pLayer->parent;
    // With 5 values below, 3 adopted and 1 overridden, 4 < 5 shows that one was not written and
    // needs a marker. With all 5 accounted for, the walk is skipped. Names that are new in this
    // state are in neither counter.
    if (below != nullptr && m_SessionAdopted + m_SessionOverridden < below->count)
    {
        // Values of the predecessor that this state did not write are not part of it.
        CLayer::ForEach(below, [this](const char* name, CIncrementalSharedValue* value) {
            // The markers go into the top layer while the walk covers only the layers under it, so
            // inserting does not disturb the iteration.
            if (value->m_Session != m_Session && m_pLayer->entries.find(name) == m_pLayer->entries.end())
                m_pLayer->Insert(name, nullptr);
            return true;
        });
    }
    // Cleared only after the walk, which compares stamps with it. From here on Find sees through
    // to the lower layers without a stamp check.
    m_Session = 0;
    if (m_pLayer->depth > kMaxLayerDepth)
        Compact();
}

// An entry in the top layer wins, and a marker there yields null. During a session a lower value
// is visible only if it carries this session's stamp, so a value the predecessor holds reads as
// absent until it is written again.
CIncrementalSharedValue* CIncrementalMemDataObject::Find(const char* name) const
{
    if (name == nullptr || m_pLayer == nullptr)
        return nullptr;
    const auto own = m_pLayer->entries.find(name);
    if (own != m_pLayer->entries.end())
        return own->second;
    CIncrementalSharedValue* below = CLayer::Lookup(m_pLayer->parent, name);
    if (below != nullptr && m_Session != 0 && below->m_Session != m_Session)
        return nullptr;
    return below;
}

// Called before edits outside a session. It can replace the top layer, so entries must be looked
// up after it, not before.
bool CIncrementalMemDataObject::MakeLayerOwn()
{
    if (m_pLayer == nullptr)
    {
        m_pLayer = new (std::nothrow) CLayer(nullptr);
        return m_pLayer != nullptr;
    }
    if (m_pLayer->refs == 1)
        return true;
    // Another snapshot was written over this layer: it must not see later edits.
    CLayer* top = new (std::nothrow) CLayer(m_pLayer);
    if (top == nullptr)
        return false;
    // The new layer has taken over this snapshot's reference to the old one, so no reference is
    // added. It shows exactly the same values, hence the same count.
    top->count = m_pLayer->count;
    m_pLayer = top;
    // A successful merge yields a new layer with one reference, and a failed one leaves the layer
    // just made, so the snapshot has its own layer either way.
    if (top->depth > kMaxLayerDepth)
        Compact();
    return true;
}

// Replaces the chain by one or two layers without changing what is visible. The old chain stays in
// place until the merged layer is complete, so running out of memory only leaves the chain deep.
// Other snapshots keep the old layers they hold.
void CIncrementalMemDataObject::Compact()
{
    const CLayer* root = m_pLayer;
    // Counts entries, markers included, so a name changed in three layers counts three times. Over
    // a root of 100 values, 49 changes keep the root (98 < 100), while 50 fold everything into one
    // layer.
    std::size_t changes = 0;
    while (root->parent != nullptr)
    {
        changes += root->entries.size();
        root = root->parent;
    }
    // While the changes stay small next to the oldest full layer, they are merged
    // into one layer over it; otherwise everything becomes one full layer again.
    CLayer* base = changes * 2 < root->count ? const_cast<CLayer*>(root) : nullptr;
    if (base != nullptr)
        base->AddRef();
    CLayer* merged = new (std::nothrow) CLayer(base);
    if (merged == nullptr)
    {
        if (base != nullptr)
            base->ReleaseRef();
        return;
    }
    // Walking down from the top, the first entry of a name is the one that counts.
    for (const CLayer* layer = m_pLayer; layer != base; layer = layer->parent)
    {
        for (const auto& entry : layer->entries)
        {
            if (merged->entries.find(entry.first) != merged->entries.end())
                continue;
            // The old layers keep their references until the end, so the merged layer needs one of
            // its own.
            if (entry.second != nullptr)
                entry.second->AddRef();
            if (!merged->Insert(entry.first, entry.second))
            {
                if (entry.second != nullptr)
                    entry.second->Release();
                // Freeing the unfinished layer gives back the references it collected, including
                // the one to the base.
                merged->ReleaseRef();
                return;
            }
        }
    }
    if (base == nullptr)
    {
        // Nothing lies below to hide.
        for (auto entry = merged->entries.begin(); entry != merged->entries.end();)
        {
            // Erasing invalidates the iterator to that entry, so the next position is taken
            // beforehand.
            auto next = std::next(entry);
            if (entry->second == nullptr)
                merged->Erase(entry);
            entry = next;
        }
    }
    merged->count = m_pLayer->count;
    // The base survives this even if no other snapshot holds it, because the merged layer has its
    // own reference.
    m_pLayer->ReleaseRef();
    m_pLayer = merged;
}

// The name must be vacant: WriteValue and WriteObject call Unset first, and InsertValue checks
// with Find. On failure the caller keeps its reference and the count is unchanged.
bool CIncrementalMemDataObject::Put(const char* name, CIncrementalSharedValue* value)
{
    if (m_Session != 0)
    {
        CIncrementalSharedValue* below = CLayer::Lookup(m_pLayer->parent, name);
        if (below == value)
        {
            // The layer below already holds this very value under the name.
            value->m_Session = m_Session;
            // The lower layer already holds a reference, so the caller's is given back. Adopting a
            // value needs no entry in this layer, only the stamp.
            value->Release();
            ++m_SessionAdopted;
            ++m_pLayer->count;
            return true;
        }
        if (!m_pLayer->Insert(name, value))
            return false;
        ++m_pLayer->count;
        if (below != nullptr)
            ++m_SessionOverridden;
        return true;
    }

    if (!MakeLayerOwn())
        return false;
    // As the name is vacant, an entry found here can only be a marker.
    const auto own = m_pLayer->entries.find(name);
    if (own != m_pLayer->entries.end())
    {
        // A marker hides the layers below; the same value below needs no entry.
        if (CLayer::Lookup(m_pLayer->parent, name) == value)
        {
            m_pLayer->Erase(own);
            value->Release();
        }
        else
        {
            own->second = value;
        }
    }
    else if (!m_pLayer->Insert(name, value))
    {
        return false;
    }
    ++m_pLayer->count;
    return true;
}

// Undoes exactly what Put recorded, counters included, so that a name can be written repeatedly.
// An absent name changes nothing.
void CIncrementalMemDataObject::Unset(const char* name)
{
    if (name == nullptr || m_pLayer == nullptr)
        return;
    if (m_Session != 0)
    {
        const auto own = m_pLayer->entries.find(name);
        if (own != m_pLayer->entries.end())
        {
            CIncrementalSharedValue* value = own->second;
            m_pLayer->Erase(own);
            if (value != nullptr)
            {
                value->Release();
                --m_pLayer->count;
                // If the layer below holds "a" and this session's different "a" is removed, the
                // overridden counter drops from 1 to 0. EndSession then finds the lower "a"
                // unaccounted for and hides it.
                if (CLayer::Lookup(m_pLayer->parent, name) != nullptr)
                    --m_SessionOverridden;
            }
            return;
        }
        CIncrementalSharedValue* below = CLayer::Lookup(m_pLayer->parent, name);
        if (below != nullptr && below->m_Session == m_Session)
        {
            // Clearing the stamp makes the adopted value invisible again; the layer below keeps it
            // for the predecessor.
            below->m_Session = 0;
            --m_SessionAdopted;
            --m_pLayer->count;
        }
        return;
    }

    if (Find(name) == nullptr || !MakeLayerOwn())
        return;
    // Asked after MakeLayerOwn, because a value that was in the top layer may now lie one layer
    // lower. A name held below needs a marker; otherwise erasing the entry is enough.
    const bool heldBelow = CLayer::Lookup(m_pLayer->parent, name) != nullptr;
    const auto own = m_pLayer->entries.find(name);
    if (own != m_pLayer->entries.end())
    {
        CIncrementalSharedValue* value = own->second;
        if (heldBelow)
            own->second = nullptr;
        else
            m_pLayer->Erase(own);
        value->Release();
    }
    else if (!m_pLayer->Insert(name, nullptr))
    {
        return;
    }
    --m_pLayer->count;
}

std::size_t CIncrementalMemDataObject::GetCount() const
{
    return m_pLayer != nullptr ? m_pLayer->count : 0;
}

// Old content under the name goes first, so a failed write leaves the name absent rather than with
// its former value. The write operation runs only when the predecessor has no equal value.
template <typename Equals, typename Write>
bool CIncrementalMemDataObject::WriteValue(const char* name, Equals equals, Write write)
{
    if (name == nullptr)
        return false;
    Unset(name);
    if (*name == '\0')
        return true;
    CIncrementalSharedValue* previous = m_pPrevious != nullptr ? m_pPrevious->Find(name) : nullptr;
    if (previous != nullptr && equals(*previous->GetBuffer()))
    {
        // Put takes over a reference, so the shared value gets one more before it is passed on.
        previous->AddRef();
        if (Put(name, previous))
            return true;
        previous->Release();
        m_Unchanged = false;
        return false;
    }
    // The value is new or different, and one such write settles the matter for the whole state,
    // whatever follows.
    m_Unchanged = false;
    auto* buffer = new (std::nothrow) CIncrementalDataBuffer(0, m_Context);
    if (buffer == nullptr)
        return false;
    if (!write(*buffer))
    {
        delete buffer;
        return false;
    }
    auto* value = new (std::nothrow) CIncrementalSharedValue(buffer);
    if (value == nullptr)
    {
        delete buffer;
        return false;
    }
    if (!Put(name, value))
    {
        value->Release();
        return false;
    }
    return true;
}

bool CIncrementalMemDataObject::IsPartial() const
{
    return m_Partial;
}

bool CIncrementalMemDataObject::ReadBool(const char* name, bool& value) const
{
    return ReadFound(Find(name), &Buffer::ReadBool, value);
}

bool CIncrementalMemDataObject::ReadInt32(const char* name, int32_t& value) const
{
    return ReadFound(Find(name), &Buffer::ReadInt32, value);
}

bool CIncrementalMemDataObject::ReadInt64(const char* name, int64_t& value) const
{
    return ReadFound(Find(name), &Buffer::ReadInt64, value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float& value) const
{
    return ReadFound(Find(name), &Buffer::ReadFloat, value);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double& value) const
{
    return ReadFound(Find(name), &Buffer::ReadDouble, value);
}

bool CIncrementalMemDataObject::ReadString(const char* name, char*& value) const
{
    return ReadFound(Find(name), &Buffer::ReadString, value);
}

bool CIncrementalMemDataObject::ReadData(const char* name, void*& data, int32_t& size) const
{
    return ReadFound(Find(name), &Buffer::ReadData, data, size);
}

bool CIncrementalMemDataObject::ReadData64(const char* name, void*& data, uint64_t& size) const
{
    return ReadFound(Find(name), &Buffer::ReadData64, data, size);
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    return ReadFound(Find(name), &Buffer::ReadObject, deserializer);
}

bool CIncrementalMemDataObject::ReadBuffer(const char* name, void* buffer, uint64_t& size) const
{
    return ReadFound(Find(name), &Buffer::ReadBuffer, buffer, size);
}

const Containers::INamedAttributes* CIncrementalMemDataObject::GetContext() const
{
    return m_Context;
}

// During a session this is false for a predecessor's value that has not been written again yet.
bool CIncrementalMemDataObject::HasValue(const char* name) const
{
    return Find(name) != nullptr;
}

// The typed writes pass WriteValue a comparison and a write of the same kind, so sharing is
// decided by that kind's own notion of equality.
bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteValue(name, Comparing(&Buffer::EqualsBool, value), Writing(&Buffer::WriteBool, value));
}

bool CIncrementalMemDataObject::WriteInt32(const char* name, const int32_t& value)
{
    return WriteValue(name, Comparing(&Buffer::EqualsInt32, value), Writing(&Buffer::WriteInt32, value));
}

bool CIncrementalMemDataObject::WriteInt64(const char* name, const int64_t& value)
{
    return WriteValue(name, Comparing(&Buffer::EqualsInt64, value), Writing(&Buffer::WriteInt64, value));
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteValue(name, Comparing(&Buffer::EqualsFloat, value), Writing(&Buffer::WriteFloat, value));
}

bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteValue(name, Comparing(&Buffer::EqualsDouble, value), Writing(&Buffer::WriteDouble, value));
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteValue(name, Comparing(&Buffer::EqualsString, text), Writing(&Buffer::WriteString, text));
}

bool CIncrementalMemDataObject::WriteData(const char* name, const void* data, uint64_t size)
{
    return WriteValue(name, Comparing(&Buffer::EqualsData, data, size), Writing(&Buffer::WriteData, data, size));
}

// Differs from WriteValue in that the object has to be serialized before it can be compared: the
// buffer writes it against the predecessor's and reports whether anything in it changed.
bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    if (name == nullptr)
        return false;
    Unset(name);
    if (*name == '\0')
        return true;
    CIncrementalSharedValue* previous = m_pPrevious != nullptr ? m_pPrevious->Find(name) : nullptr;
    auto* buffer = new (std::nothrow) CIncrementalDataBuffer(0, m_Context);
    if (buffer == nullptr)
    {
        m_Unchanged = false;
        return false;
    }
    bool nestedUnchanged = false;
    const bool result =
        buffer->WriteObject(serializer, previous != nullptr ? previous->GetBuffer() : nullptr, nestedUnchanged);
    // A change at any depth thus reaches every enclosing state, and a later unchanged object
    // cannot set the flag back.
    m_Unchanged = m_Unchanged && nestedUnchanged;
    if (!result)
    {
        delete buffer;
        return false;
    }
    CIncrementalSharedValue* value = nullptr;
    if (nestedUnchanged && previous != nullptr)
    {
        // The fresh buffer is dropped in favour of the predecessor's value, so that
        // DifferenceLevel can skip the whole object by comparing pointers.
        delete buffer;
        previous->AddRef();
        value = previous;
    }
    else
    {
        value = new (std::nothrow) CIncrementalSharedValue(buffer);
        if (value == nullptr)
        {
            delete buffer;
            m_Unchanged = false;
            return false;
        }
    }
    if (!Put(name, value))
    {
        value->Release();
        m_Unchanged = false;
        return false;
    }
    return true;
}

// An open session is abandoned without EndSession: its layer goes away, so there is nothing left
// to hide. The state counts as changed until ResetUnchanged.
void CIncrementalMemDataObject::Clear()
{
    m_Session = 0;
    if (m_pLayer != nullptr)
        m_pLayer->ReleaseRef();
    m_pLayer = nullptr;
    m_Unchanged = false;
}

// Also true for a name that was absent. The unchanged flag is left alone, as IsUnchanged notices
// the smaller count.
bool CIncrementalMemDataObject::Remove(const char* name)
{
    Unset(name);
    return true;
}

void CIncrementalMemDataObject::SetPrevious(CIncrementalMemDataObject* previous)
{
    // The session's counters and stamps refer to the old predecessor's layer, so it is closed
    // before the pointer changes. The stored layers stay as they are.
    EndSession();
    m_pPrevious = previous;
    m_Unchanged = false;
}

// Compares nothing itself; it restores the starting assumption, which the writes that follow may
// refute.
void CIncrementalMemDataObject::ResetUnchanged()
{
    m_Unchanged = m_pPrevious != nullptr;
}

// If the predecessor holds a and b and only an equal a is written, the flag stays true, but the
// counts 1 and 2 differ and the state is reported as changed.
bool CIncrementalMemDataObject::IsUnchanged() const
{
    // Equal values alone are not enough: a state that dropped a value changed too.
    return m_Unchanged && m_pPrevious != nullptr && GetCount() == m_pPrevious->GetCount();
}

CIncrementalMemDataObject* CIncrementalMemDataObject::GetPrevious() const
{
    return m_pPrevious;
}

// The caller may pass a value that other snapshots hold too, provided it has added a reference for
// this one.
bool CIncrementalMemDataObject::InsertValue(const char* name, CIncrementalSharedValue* value)
{
    if (name == nullptr || *name == '\0' || value == nullptr || Find(name) != nullptr)
        return false;
    return Put(name, value);
}

bool CIncrementalMemDataObject::Difference(CIncrementalMemDataObject* from, CIncrementalMemDataObject* to,
                                           CIncrementalMemDataObject* into)
{
    if (from == nullptr || to == nullptr || into == nullptr)
        return false;
    // Either direction is accepted, so the same call serves a step back and a step forward.
    if (to->m_pPrevious != from && from->m_pPrevious != to)
        return false;
    try
    {
        DifferenceLevel(*from, *to, *into);
    }
    catch (...)
    {
        // An exception can leave part of the values in the target, so after false its contents do
        // not form a usable difference.
        return false;
    }
    return true;
}

// Handles one nesting level and calls itself for objects held on both sides. The result tells
// whether anything was left out here or deeper, which makes the enclosing level partial too.
bool CIncrementalMemDataObject::DifferenceLevel(CIncrementalMemDataObject& from, CIncrementalMemDataObject& to,
                                                CIncrementalMemDataObject& into)
{
    // The walks below read the layers directly and ignore session stamps, so values not written
    // again must be hidden by markers first.
    from.EndSession();
    to.EndSession();

    // More values before than after proves that one is gone. Otherwise the names must be compared:
    // going from {a, b} to {a, c} keeps the count at 2 but loses b.
    bool removed = from.GetCount() > to.GetCount();
    if (!removed)
    {
        CLayer::ForEach(from.m_pLayer, [&](const char* name, CIncrementalSharedValue*) {
            removed = to.Find(name) == nullptr;
            return !removed;
        });
    }
    if (removed)
    {
        // A partial stream cannot say "absent": the whole level lets a full read
        // reset the values that the target state lacks.
        CLayer::ForEach(to.m_pLayer, [&](const char* name, CIncrementalSharedValue* value) {
            value->AddRef();
            if (!into.InsertValue(name, value))
                value->Release();
            return true;
        });
        into.m_Partial = false;
        return false;
    }

    bool leftOut = false;
    CLayer::ForEach(to.m_pLayer, [&](const char* name, CIncrementalSharedValue* toValue) {
        CIncrementalSharedValue* fromValue = from.Find(name);
        // Going from {a=1, b=2} to {a=1, b=3} with a shared, a is skipped and only b is passed on,
        // so the result is partial.
        if (fromValue == toValue)
        {
            leftOut = true;
            return true;
        }
        CIncrementalMemDataObject* fromObject = NestedObjectOf(fromValue);
        CIncrementalMemDataObject* toObject = NestedObjectOf(toValue);
        CIncrementalSharedValue* difference = nullptr;
        if (fromObject != nullptr && toObject != nullptr)
        {
            auto* nested = new (std::nothrow) CIncrementalMemDataObject(nullptr, false, into.m_Context);
            auto* buffer = new (std::nothrow) CIncrementalDataBuffer(0, into.m_Context);
            difference = buffer != nullptr ? new (std::nothrow) CIncrementalSharedValue(buffer) : nullptr;
            if (nested != nullptr && difference != nullptr)
            {
                // The recursive call stands first because || would skip it once leftOut is true,
                // and nested would stay empty.
                leftOut = DifferenceLevel(*fromObject, *toObject, *nested) || leftOut;
                buffer->Assign(nested, 0, CDataBuffer::eObject);
            }
            else
            {
                // Without memory for a nested difference, the pieces are dropped and the object is
                // passed on whole below.
                delete nested;
                if (difference != nullptr)
                    difference->Release();
                else
                    delete buffer;
                difference = nullptr;
            }
        }
        if (difference == nullptr)
        {
            // The result shares the target state's value, so it needs its own reference, given
            // back if the insertion fails.
            toValue->AddRef();
            difference = toValue;
        }
        if (!into.InsertValue(name, difference))
            difference->Release();
        return true;
    });
    into.m_Partial = leftOut;
    return leftOut;
}

} // namespace Corvel::Serialization
