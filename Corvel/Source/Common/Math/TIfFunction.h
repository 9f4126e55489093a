#pragma once

#include "Math/FunctionOperands.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cmath>
#include <cstdint>

namespace Corvel::Math {

// if(condition, whenTrue, whenFalse) over operands of kind T (IConstant, IFunction
// or IBinaryFunction). The concrete classes add their identifier, evaluation,
// Clone and default operand.
template <class T>
class TIfFunction : public virtual T
{
public:
    // owned applies to all three; none may be null.
    TIfFunction(const T* condition, const T* whenTrue, const T* whenFalse, bool owned)
        : m_pOperands{condition, whenTrue, whenFalse}
        , m_Owned(owned ? 1 : 0)
    {
    }

    // Owned clones, made in the order condition, whenTrue, whenFalse.
    TIfFunction(const TIfFunction& source)
        : m_pOperands{source.m_pOperands[0]->Clone(), source.m_pOperands[1]->Clone(), source.m_pOperands[2]->Clone()}
        , m_Owned(1)
    {
    }

    TIfFunction& operator=(const TIfFunction&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool written = true;
        for (int i = 0; i < kOperandCount; ++i) {
            const Serialization::CTypeSerializer operand(m_pOperands[i]);
            written = stream.WriteObject(kNames[i], operand) && written;
        }
        return written;
    }

    ~TIfFunction() override
    {
        if (m_Owned == 1) {
            for (const T*& operand : m_pOperands) {
                delete operand;
                operand = nullptr;
            }
        }
    }

    // A failed read from a full stream gives the operand its default; from a
    // partial stream the operand stays. Afterwards the object owns all it holds.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.IsPartial();
        if (m_Owned != 1 && partial && !TakeOwnershipByCloning())
            return false;

        T* slots[kOperandCount] = {};
        if (m_Owned == 1) {
            // Owned operands are read in place; the const only guards borrowed ones.
            for (int i = 0; i < kOperandCount; ++i)
                slots[i] = const_cast<T*>(m_pOperands[i]);
        }

        bool read = true;
        for (int i = 0; i < kOperandCount; ++i) {
            if (ReadFunctionOperand(stream, kNames[i], slots[i]))
                continue;
            read = false;
            if (!partial) {
                if (T* operand = CreateDefaultOperand())
                    slots[i] = operand;
            }
        }

        // A borrowed operand must never come to be owned: fill any empty slot
        // with a copy, or give up and leave the object as it was.
        if (m_Owned != 1) {
            bool filled = true;
            for (int i = 0; i < kOperandCount; ++i) {
                if (slots[i] == nullptr)
                    slots[i] = m_pOperands[i]->Clone();
                filled = filled && slots[i] != nullptr;
            }
            if (!filled) {
                for (T* slot : slots)
                    delete slot;
                return false;
            }
        }

        for (int i = 0; i < kOperandCount; ++i) {
            if (slots[i] == nullptr)
                continue;
            if (m_Owned == 1 && slots[i] != m_pOperands[i])
                delete m_pOperands[i];
            m_pOperands[i] = slots[i];
        }
        m_Owned = 1;
        return read || partial;
    }

    // A new operand of kind T, owned by the caller.
    virtual T* CreateDefaultOperand() const = 0;

    // False only for a copy that ran out of memory while cloning.
    bool IsComplete() const
    {
        return m_pOperands[0] != nullptr && m_pOperands[1] != nullptr && m_pOperands[2] != nullptr;
    }

protected:
    // The operand to evaluate for a condition value: 0, -0 and NaN are false.
    const T& Choose(double condition) const // audio thread
    {
        return condition != 0.0 && !std::isnan(condition) ? *m_pOperands[1] : *m_pOperands[2];
    }

    const T& GetCondition() const { return *m_pOperands[0]; }

    static constexpr int kOperandCount = 3;
    static constexpr const char* kNames[kOperandCount] = {"func1", "func2", "func3"};

    // condition, whenTrue, whenFalse.
    const T* m_pOperands[kOperandCount];
    std::int32_t m_Owned;

private:
    bool TakeOwnershipByCloning()
    {
        T* copies[kOperandCount] = {};
        bool cloned = true;
        for (int i = 0; i < kOperandCount; ++i) {
            copies[i] = m_pOperands[i]->Clone();
            cloned = cloned && copies[i] != nullptr;
        }
        if (!cloned) {
            for (T* copy : copies)
                delete copy;
            return false;
        }
        for (int i = 0; i < kOperandCount; ++i)
            m_pOperands[i] = copies[i];
        m_Owned = 1;
        return true;
    }
};

} // namespace Corvel::Math
