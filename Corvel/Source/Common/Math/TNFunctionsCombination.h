#pragma once

#include "Math/FunctionOperands.h"
#include "Math/IBinaryFunction.h"
#include "Math/TBinaryFunction.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>

namespace Corvel::Math {

// Two operands of kind T joined by a function of two variables, the first
// operand's value as x. T is IConstant, IFunction or IBinaryFunction; the concrete
// classes add their identifier, evaluation, Clone and default operand.
template <class T>
class TNFunctionsCombination : public virtual T
{
public:
    // owned applies to all three; none may be null.
    TNFunctionsCombination(const T* func1, const T* func2, const IBinaryFunction* combine, bool owned)
        : m_pFunc1(func1)
        , m_pFunc2(func2)
        , m_pCombine(combine)
        , m_Owned(owned ? 1 : 0)
    {
    }

    // Owned clones, made in the order func1, func2, combine.
    TNFunctionsCombination(const TNFunctionsCombination& source)
        : m_pFunc1(source.m_pFunc1->Clone())
        , m_pFunc2(source.m_pFunc2->Clone())
        , m_pCombine(source.m_pCombine->Clone())
        , m_Owned(1)
    {
    }

    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const Serialization::CTypeSerializer first(m_pFunc1);
        const Serialization::CTypeSerializer second(m_pFunc2);
        const Serialization::CTypeSerializer combine(m_pCombine);
        bool written = stream.WriteObject("func1", first);
        written = stream.WriteObject("func2", second) && written;
        written = stream.WriteObject("combineFunction", combine) && written;
        return written;
    }

    ~TNFunctionsCombination() override
    {
        if (m_Owned == 1) {
            delete m_pFunc1;
            delete m_pFunc2;
            delete m_pCombine;
        }
    }

    // A failed read from a full stream gives the operand its default; from a
    // partial stream the operand stays. Afterwards the object owns all it holds.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.IsPartial();
        if (m_Owned != 1 && partial && !TakeOwnershipByCloning())
            return false;

        // Owned members are read in place; the const only guards borrowed ones.
        T* first = m_Owned == 1 ? const_cast<T*>(m_pFunc1) : nullptr;
        T* second = m_Owned == 1 ? const_cast<T*>(m_pFunc2) : nullptr;
        IBinaryFunction* combine = m_Owned == 1 ? const_cast<IBinaryFunction*>(m_pCombine) : nullptr;

        bool read = true;
        if (!ReadFunctionOperand(stream, "func1", first)) {
            read = false;
            if (!partial)
                ReplaceSlot(first, CreateDefaultOperand());
        }
        if (!ReadFunctionOperand(stream, "func2", second)) {
            read = false;
            if (!partial)
                ReplaceSlot(second, CreateDefaultOperand());
        }
        if (!ReadFunctionOperand(stream, "combineFunction", combine)) {
            read = false;
            if (!partial)
                ReplaceSlot(combine, GetAverageFunction().Clone());
        }

        // A borrowed member must never come to be owned: fill any empty slot with
        // a copy, or give up and leave the object as it was.
        if (m_Owned != 1) {
            const bool filled = FillEmpty(first, m_pFunc1) & FillEmpty(second, m_pFunc2) & FillEmpty(combine, m_pCombine);
            if (!filled) {
                DeleteNew(first, m_pFunc1);
                DeleteNew(second, m_pFunc2);
                DeleteNew(combine, m_pCombine);
                return false;
            }
        }

        Adopt(m_pFunc1, first);
        Adopt(m_pFunc2, second);
        Adopt(m_pCombine, combine);
        m_Owned = 1;
        return read || partial;
    }

    // A new operand of kind T, owned by the caller.
    virtual T* CreateDefaultOperand() const = 0;

    // False only for a copy that ran out of memory while cloning.
    bool IsComplete() const { return m_pFunc1 != nullptr && m_pFunc2 != nullptr && m_pCombine != nullptr; }

protected:
    const T* m_pFunc1;
    const T* m_pFunc2;
    const IBinaryFunction* m_pCombine;
    std::int32_t m_Owned;

private:
    template <class U>
    static void ReplaceSlot(U*& slot, U* replacement)
    {
        if (replacement != nullptr)
            slot = replacement;
    }

    template <class U>
    static bool FillEmpty(U*& slot, const U* member)
    {
        if (slot == nullptr)
            slot = member->Clone();
        return slot != nullptr;
    }

    template <class U>
    static void DeleteNew(U* slot, const U* member)
    {
        if (slot != member)
            delete slot;
    }

    // With owned 1 the old member goes when its slot holds another object.
    template <class U>
    void Adopt(const U*& member, U* slot)
    {
        if (slot == nullptr)
            return;
        if (m_Owned == 1 && slot != member)
            delete member;
        member = slot;
    }

    bool TakeOwnershipByCloning()
    {
        T* first = m_pFunc1->Clone();
        T* second = m_pFunc2->Clone();
        IBinaryFunction* combine = m_pCombine->Clone();
        if (first == nullptr || second == nullptr || combine == nullptr) {
            delete first;
            delete second;
            delete combine;
            return false;
        }
        m_pFunc1 = first;
        m_pFunc2 = second;
        m_pCombine = combine;
        m_Owned = 1;
        return true;
    }
};

} // namespace Corvel::Math
