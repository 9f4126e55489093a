#pragma once

#include "Math/TOwnershipWithClone.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"

namespace Corvel::Serialization {

// Fills one child holder of a composite function from the child's nested stream
// (as written by CTypeSerializer). A borrowed child is never modified: changes
// meant for it go to a private copy. A stored null child counts as a failed
// read, because composites evaluate their children unchecked.
template <class I>
class TOwnershipWithCloneTypeDeSerializer : public virtual IDeSerialize
{
public:
    explicit TOwnershipWithCloneTypeDeSerializer(Core::TOwnershipWithClone<const I>& holder)
        : m_pHolder(&holder)
    {
    }

    // True when the child was read; otherwise the holder is unchanged and the
    // result is the stream's partial flag.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const I* current = m_pHolder->Get();
        const bool owned = m_pHolder->GetOwned() == 1;
        const bool partial = stream.IsPartial();

        I* copy = nullptr;
        I* slot = nullptr;
        if (owned)
            slot = const_cast<I*>(current); // an owned child was made by new, never const
        else if (partial && current != nullptr && !HasType(stream))
            slot = copy = current->Clone();

        TRuntimeDeSerializer<I> reader(&slot);
        const bool read = reader.DeSerialize(stream) && slot != nullptr;

        if (copy != nullptr && copy != slot)
            delete copy;
        if (read) {
            m_pHolder->Set(slot, 1);
            return true;
        }
        // The reader destroys what it creates and fails, so slot is null, the
        // current child or the copy (already handled above unless kept).
        if (slot != nullptr && slot != current)
            delete slot;
        return partial;
    }

private:
    static bool HasType(const IReadDataStream& stream)
    {
        char* type = nullptr;
        const bool present = stream.ReadString("type", type);
        delete[] type;
        return present;
    }

    Core::TOwnershipWithClone<const I>* m_pHolder;
};

} // namespace Corvel::Serialization
