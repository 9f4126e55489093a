#include "Serialization/TypeContentName.h"

#include "Core/Base64.h"

namespace Corvel::Serialization {

Core::CCharString MakeTypeContentName(const char* typeID)
{
    Core::CCharString plain("content");
    plain.Append(typeID);
    char* encoded = Core::Base64EncodeIdentifier(plain.GetString(), static_cast<std::size_t>(plain.GetLength()));
    return Core::CCharString(encoded, true);
}

} // namespace Corvel::Serialization
