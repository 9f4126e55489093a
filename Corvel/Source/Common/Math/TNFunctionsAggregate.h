#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/ICount.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TRuntimeDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include <cstdint>
#include <new>
#include <vector>

namespace Corvel::Math
{

// An ordered list of functions (entries may be null) with one owned flag for the
// whole list. Compositions and the function operations are built on it; they add
// their identifier, their evaluation and CloneAggregate.
template <class I> class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount
{
public:
    using FunctionVector =
        Core::TDynamicVector<const I*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // count null entries.
    explicit TNFunctionsAggregate(std::int32_t count = 0, bool owned = false) : m_Owned(owned ? 1 : 0)
    {
        SetCount(count);
    }

    // Every entry cloned (null stays null); the copy owns them. A clone that runs
    // out of memory leaves a null entry, which CopyAggregate detects.
    TNFunctionsAggregate(const TNFunctionsAggregate& source) : m_Owned(1)
    {
        SetCount(source.GetCount());
        for (std::int32_t i = 0; i < source.GetCount(); ++i)
            m_Functions[i] = source.m_Functions[i] != nullptr ? source.m_Functions[i]->Clone() : nullptr;
    }

    TNFunctionsAggregate& operator=(const TNFunctionsAggregate&) = delete;

    // "functions": itemCount, then each entry as a typed object ("isNull" for a null one).
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const CEntryWriters writers(m_Functions);
        const Serialization::TVectorSerializer<CEntryWriters> list(&writers, "item");
        return stream.WriteObject("functions", list);
    }

    ~TNFunctionsAggregate() override { Clear(); }

    I* Clone() const override { return CloneAggregate(); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.IsPartial();
        // Changes of a partial stream go to private copies of borrowed entries.
        if (m_Owned != 1 && partial && !TakeOwnershipByCloning())
            return false;
        try
        {
            return ReadEntries(stream);
        }
        catch (...)
        {
            return false; // nothing was read yet when the reader lists could not be made
        }
    }

    std::int32_t GetCount() const override { return m_Functions.GetCount(); } // audio thread

    // Entries from count on are destroyed when owned; new entries are null.
    void SetCount(std::int32_t count) override
    {
        if (count < 0)
            count = 0;
        const std::int32_t oldCount = m_Functions.GetCount();
        for (std::int32_t i = count; i < oldCount; ++i)
            DestroyEntry(i);
        m_Functions.SetSize(count, true);
        for (std::int32_t i = oldCount; i < count; ++i)
            m_Functions[i] = nullptr;
    }

    // A new object of the same class, owning clones of the entries; null when
    // memory runs out.
    virtual TNFunctionsAggregate* CloneAggregate() const = 0;

    // Null for a null entry or an index out of range.
    const I* GetAt(std::int32_t index) const
    {
        return index >= 0 && index < m_Functions.GetCount() ? m_Functions[index] : nullptr;
    }

    // Replaces one entry; an owned previous entry that differs is destroyed. The
    // list's owned flag decides whether the new entry is destroyed with it.
    void SetAt(std::int32_t index, const I* function)
    {
        if (index < 0 || index >= m_Functions.GetCount())
            return;
        if (m_Functions[index] != function)
            DestroyEntry(index);
        m_Functions[index] = function;
    }

    bool GetOwned() const { return m_Owned == 1; }

protected:
    // A copy of C through its copy constructor; null when memory runs out for the
    // object or for the clone of any entry.
    template <class C> static C* CopyAggregate(const C& source)
    {
        C* copy = new (std::nothrow) C(source);
        if (copy == nullptr)
            return nullptr;
        for (std::int32_t i = 0; i < source.GetCount(); ++i)
        {
            if ((source.GetAt(i) == nullptr) != (copy->GetAt(i) == nullptr))
            {
                delete copy;
                return nullptr;
            }
        }
        return copy;
    }

    FunctionVector m_Functions;
    std::int32_t m_Owned;

private:
    using Reader = Serialization::TRuntimeDeSerializer<I>;

    // The entries seen as typed writers, without copying the list.
    class CEntryWriters
    {
    public:
        explicit CEntryWriters(const FunctionVector& functions) : m_Functions(functions) {}
        std::int32_t GetCount() const { return m_Functions.GetCount(); }
        Serialization::CTypeSerializer operator[](std::int32_t index) const
        {
            return Serialization::CTypeSerializer(m_Functions[index]);
        }

    private:
        const FunctionVector& m_Functions;
    };

    void DestroyEntry(std::int32_t index)
    {
        if (m_Owned == 1)
            delete m_Functions[index];
        m_Functions[index] = nullptr;
    }

    // Destroys owned entries and gives the storage back.
    void Clear()
    {
        SetCount(0);
        Core::CStepGrowthStrategy& growth = m_Functions.GetGrowthStrategy();
        const std::int32_t step = growth.GetStep();
        growth.SetStep(0);
        m_Functions.SetSize(0, true);
        growth.SetStep(step);
    }

    bool TakeOwnershipByCloning()
    {
        const std::int32_t count = m_Functions.GetCount();
        std::vector<const I*> clones;
        try
        {
            clones.resize(static_cast<std::size_t>(count), nullptr);
        }
        catch (...)
        {
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i)
        {
            if (m_Functions[i] == nullptr)
                continue;
            clones[i] = m_Functions[i]->Clone();
            if (clones[i] == nullptr)
            {
                for (const I* clone : clones)
                    delete clone;
                return false;
            }
        }
        for (std::int32_t i = 0; i < count; ++i)
            m_Functions[i] = clones[i];
        m_Owned = 1;
        return true;
    }

    bool ReadEntries(const Serialization::IReadDataStream& stream)
    {
        const std::int32_t oldCount = m_Functions.GetCount();
        // Owned entries are read in place (the const only guards borrowed ones);
        // a reader of a borrowed entry starts empty.
        std::vector<I*> slots(static_cast<std::size_t>(oldCount), nullptr);
        std::vector<Reader> readers;
        readers.reserve(static_cast<std::size_t>(oldCount));
        for (std::int32_t i = 0; i < oldCount; ++i)
        {
            if (m_Owned == 1)
                slots[i] = const_cast<I*>(m_Functions[i]);
            readers.emplace_back(&slots[i]);
        }

        Serialization::TDynamicVectorDeSerializer<std::vector<Reader>> list(&readers, "item");
        const bool read = stream.ReadObject("functions", list);
        const auto newCount = static_cast<std::int32_t>(readers.size());

        if (!read)
        {
            for (std::int32_t i = 0; i < newCount; ++i)
            {
                I* object = readers[i].Get();
                if (object != nullptr && (i >= oldCount || object != m_Functions[i]))
                    delete object;
            }
            if (!stream.IsPartial())
                Clear();
            return stream.IsPartial();
        }

        // A stored null entry reads as null, so the list matches what was stored
        // and never keeps a borrowed entry once it owns its list.
        const std::int32_t kept = newCount < oldCount ? newCount : oldCount;
        for (std::int32_t i = 0; i < kept; ++i)
        {
            I* object = readers[i].Get();
            if (object != m_Functions[i])
            {
                DestroyEntry(i);
                m_Functions[i] = object;
            }
        }
        SetCount(newCount);
        for (std::int32_t i = oldCount; i < newCount; ++i)
            m_Functions[i] = readers[i].Get();
        m_Owned = 1;
        return true;
    }
};

} // namespace Corvel::Math
