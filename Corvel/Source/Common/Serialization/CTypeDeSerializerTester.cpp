#include "Serialization/CTypeDeSerializerTester.h"

#include "Serialization/IReadDataStream.h"

namespace Corvel::Serialization {

bool CTypeDeSerializerTester::DeSerialize(const IReadDataStream& stream)
{
    partial = stream.IsPartial();
    visited = true;
    if (partial) {
        bool isNull = false;
        isNullPresent = stream.ReadBool("isNull", isNull);
        char* typeID = nullptr;
        typePresent = stream.ReadString("type", typeID);
        delete[] typeID;
    }
    return true;
}

} // namespace Corvel::Serialization
