#pragma once

#include "Serialization/CTypeSerializer.h"
#include "Tests/Serialization/TestTreeStream.h"

namespace Corvel::Test
{

// A stored operand replaced by a null one, as CTypeSerializer writes it.
inline void StoreNull(CTestTreeStream& stream, const char* name)
{
    const Serialization::CTypeSerializer null(nullptr);
    stream.WriteObject(name, null);
}

} // namespace Corvel::Test
