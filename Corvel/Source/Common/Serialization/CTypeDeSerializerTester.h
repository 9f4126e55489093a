#pragma once

#include "Serialization/IDeSerialize.h"

namespace Corvel::Serialization {

// Looks at a stored typed object without reading it: records whether it was
// visited and, in a partial stream, whether "isNull" and "type" are present.
class CTypeDeSerializerTester : public virtual IDeSerialize
{
public:
    // Always true: the tester only observes.
    bool DeSerialize(const IReadDataStream& stream) override;

    bool partial = false;
    bool visited = false;
    bool isNullValue = false;
    bool isNullPresent = false;
    bool typePresent = false;
};

} // namespace Corvel::Serialization
