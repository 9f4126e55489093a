/*
 * Implements the value that stands for "nothing set": it has no state, so cloning makes a fresh
 * object and both stream operations succeed without touching the stream. Its class identifier
 * serves as type ID, as the one interface it answers to and as the test for equality.
 */
#include "DataModel/CEmptyDynamicPropertyValue.h"

#include "Runtime/TStaticFactory.h"

#include <cstring>
#include <new>

namespace Corvel::DataModel::Objects {

namespace {

bool IsOwnClassID(const char* interfaceID)
{
    return interfaceID != nullptr && std::strcmp(interfaceID, CEmptyDynamicPropertyValue::kClassID) == 0;
}

} // namespace

const void* CEmptyDynamicPropertyValue::GetInterface(const char* interfaceID) const
{
    return IsOwnClassID(interfaceID) ? this : nullptr;
}

void* CEmptyDynamicPropertyValue::GetInterface(const char* interfaceID)
{
    return IsOwnClassID(interfaceID) ? this : nullptr;
}

IDynamicPropertyValue* CEmptyDynamicPropertyValue::Clone() const
{
    // Gives null when memory runs out, so callers must check the result.
    return new (std::nothrow) CEmptyDynamicPropertyValue();
}

bool CEmptyDynamicPropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    // Any value that answers to this class identifier counts as equal; no content is compared.
    return other.GetInterface(kClassID) != nullptr;
}

const char* CEmptyDynamicPropertyValue::GetTypeID() const { return kClassID; }

bool CEmptyDynamicPropertyValue::Serialize(Serialization::IWriteDataStream&) const { return true; }

// Reads nothing, which mirrors Serialize: consuming data here would shift whatever follows in the
// stream.
bool CEmptyDynamicPropertyValue::DeSerialize(const Serialization::IReadDataStream&) { return true; }

} // namespace Corvel::DataModel::Objects

namespace Corvel::Runtime {
// Explicit instantiation, which generates the members of this factory in this translation unit
// even if nothing here uses them.
template struct TStaticFactory<DataModel::Objects::CEmptyDynamicPropertyValue, DataModel::Objects::IDynamicPropertyValue>;
} // namespace Corvel::Runtime
