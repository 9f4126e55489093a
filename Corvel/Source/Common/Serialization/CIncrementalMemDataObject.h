#pragma once

#include "Serialization/CIncrementalDataBuffer.h"
#include "Serialization/IReadWriteDataStream.h"

#include <cstddef>
#include <cstdint>

namespace Corvel::Serialization {

// A recorded state of the undo history: a memory stream written against the
// previous recorded state, which shares (does not copy) every value that did
// not change. A snapshot whose values all equal its predecessor's, with no value
// added or removed, is unchanged.
//
// Storage: the values sit in a chain of layers, each a hash map of the names
// that differ from the layer below (an absent-marker hides a lower value). A
// snapshot written by the history starts with an empty layer over its
// predecessor's, so recording a state costs memory for the changed values only;
// a chain that grows too deep is merged into fewer layers.
class CIncrementalMemDataObject : public virtual IReadWriteDataStream
{
public:
    CIncrementalMemDataObject(CIncrementalMemDataObject* previous, bool partial,
                              const Containers::INamedAttributes* context);
    explicit CIncrementalMemDataObject(const Containers::INamedAttributes* context = nullptr);
    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;

    bool IsPartial() const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt32(const char* name, int32_t& value) const override;
    bool ReadInt64(const char* name, int64_t& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadString(const char* name, char*& value) const override;
    bool ReadData(const char* name, void*& data, int32_t& size) const override;
    bool ReadData64(const char* name, void*& data, uint64_t& size) const override;
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBuffer(const char* name, void* buffer, uint64_t& size) const override;
    const Containers::INamedAttributes* GetContext() const override;
    ~CIncrementalMemDataObject() override;

    virtual bool HasValue(const char* name) const;

    // A value equal to the previous snapshot's value of that name is shared with
    // it; a write under the empty name stores nothing.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt32(const char* name, const int32_t& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, uint64_t size) override;
    // A nested object whose values all equal the previous one is shared whole;
    // nothing is stored when the serializer fails.
    bool WriteObject(const char* name, const ISerialize& serializer) override;

    virtual void Clear();
    virtual bool Remove(const char* name);

    void SetPrevious(CIncrementalMemDataObject* previous);
    void ResetUnchanged();
    bool IsUnchanged() const;
    CIncrementalMemDataObject* GetPrevious() const;

    // Stores the shared value under a copy of the name, taking over the caller's
    // reference; refuses a null or empty name and a name already present (the
    // caller then keeps its reference).
    bool InsertValue(const char* name, CIncrementalSharedValue* value);

    // For neighbouring snapshots (one the previous of the other), fills into with
    // what a target in state from needs to reach state to: the values of to that
    // are not shared with from (nested objects by their own difference). into is
    // partial when something was left out. When a level of to lacks a value that
    // from holds, the level is given whole and not partial, so that a full read
    // resets what was removed. False, into untouched, for other snapshots.
    static bool Difference(CIncrementalMemDataObject* from, CIncrementalMemDataObject* to,
                           CIncrementalMemDataObject* into);

private:
    friend class CIncrementalDataBuffer;
    friend class CIncrementalHistoryManager;
    struct CLayer;

    // A writing session: the snapshot's own layer starts empty over the previous
    // snapshot's layer, whose values become visible only as they are written again.
    void BeginSession();
    void EndSession();

    std::size_t GetCount() const;
    CIncrementalSharedValue* Find(const char* name) const;
    // Stores a value under a name that holds none, taking over one reference.
    bool Put(const char* name, CIncrementalSharedValue* value);
    void Unset(const char* name);
    // Gives the snapshot a layer that no other snapshot builds on.
    bool MakeLayerOwn();
    // Shortens a chain that grew too deep.
    void Compact();
    template <typename Equals, typename Write>
    bool WriteValue(const char* name, Equals equals, Write write);
    static bool DifferenceLevel(CIncrementalMemDataObject& from, CIncrementalMemDataObject& to,
                                CIncrementalMemDataObject& into);

    CIncrementalMemDataObject* m_pPrevious;
    CLayer* m_pLayer;
    bool m_Unchanged;
    bool m_Partial;
    const Containers::INamedAttributes* m_Context;
    uint64_t m_Session = 0;
    // Within a session: values of the layer below taken over, and own entries
    // whose name the layer below holds too.
    std::size_t m_SessionAdopted = 0;
    std::size_t m_SessionOverridden = 0;
};

} // namespace Corvel::Serialization
