#pragma once
// A value written into an XML document, saved as text and read back into another.

#include "Serialization/CXmlDataObject.h"

#include <memory>

namespace Corvel::Test
{

// False when writing, saving, loading or reading fails.
template <class Value>
bool XmlRoundTrip(const Value& value, Value& read)
{
    Serialization::CXmlDataObject written("Value");
    if (!value.Serialize(written))
        return false;
    char* text = nullptr;
    if (!written.SaveToString(text))
        return false;
    const std::unique_ptr<char[]> owned(text);
    Serialization::CXmlDataObject loaded("Value");
    return loaded.LoadFromString(text) && read.DeSerialize(loaded);
}

} // namespace Corvel::Test
