#pragma once

// Saving a slot value as XML text and reading it back, for the plug-in slot tests.

#include "Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvel::Audio::PluginHost::TestSupport {

// The value saved as XML text.
template <class TValue>
std::string SaveText(const TValue& value)
{
    Serialization::CXmlDataObject xml("Slot");
    EXPECT_TRUE(value.Serialize(xml));
    char* text = nullptr;
    if (!xml.SaveToString(text))
        return {};
    std::string result(text);
    delete[] text;
    return result;
}

template <class TValue>
bool LoadText(TValue& value, const std::string& text)
{
    Serialization::CXmlDataObject xml("Slot");
    return xml.LoadFromString(text.c_str()) && value.DeSerialize(xml);
}

} // namespace Corvel::Audio::PluginHost::TestSupport
