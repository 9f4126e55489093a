#pragma once

#include "Serialization/IReadDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"

#include <new>

namespace Corvel::Math {

// Reads one operand of a combination or conditional into slot. A stored null
// operand counts as a failed read: the operands are evaluated unchecked, so null
// must never become one. On failure slot is back to what it held (the reader
// destroys what it created), though a kept object may have been partly read.
template <class T>
bool ReadFunctionOperand(const Serialization::IReadDataStream& stream, const char* name, T*& slot)
{
    T* const before = slot;
    Serialization::TRuntimeDeSerializer<T> reader(&slot);
    if (stream.ReadObject(name, reader) && slot != nullptr)
        return true;
    if (slot != nullptr && slot != before)
        delete slot;
    slot = before;
    return false;
}

// Reads the double "name": when absent, a full stream resets value to
// defaultValue and fails, a partial one keeps it and succeeds.
inline bool ReadStoredDouble(const Serialization::IReadDataStream& stream, const char* name, double& value,
                             double defaultValue)
{
    if (stream.ReadDouble(name, value))
        return true;
    if (stream.IsPartial())
        return true;
    value = defaultValue;
    return false;
}

// A copy through C's copy constructor, which clones the children; null when
// memory runs out for the object or any of its children.
template <class C>
C* NewFunctionCopy(const C& source)
{
    C* copy = new (std::nothrow) C(source);
    if (copy != nullptr && !copy->IsComplete()) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

} // namespace Corvel::Math
