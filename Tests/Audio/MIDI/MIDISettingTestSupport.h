#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Serialization/CXmlDataObject.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

namespace Corvel::Test
{

// Writes the object as "setting" under a document root and returns the text.
inline std::string SaveSetting(const Serialization::ISerialize& setting, bool* written = nullptr)
{
    Serialization::CXmlDataObject document("Root");
    const bool result = document.WriteObject("setting", setting);
    if (written != nullptr)
        *written = result;
    char* text = nullptr;
    EXPECT_TRUE(document.SaveToString(text));
    std::string saved = text != nullptr ? text : "";
    delete[] text;
    return saved;
}

// Reads "setting" of a complete document given as text; false when the text
// does not parse or the object's reader fails.
inline bool LoadSetting(const std::string& text, Serialization::IDeSerialize& setting)
{
    Serialization::CXmlDataObject document("Root");
    if (!document.LoadFromString(text.c_str()))
        return false;
    return document.ReadObject("setting", setting);
}

// A document holding one "setting" element with the given attributes.
inline std::string SettingDocument(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><setting " + attributes + "/></Root>";
}

// Counts a setting's change notifications while alive.
struct CChangeCount : CEventCounter
{
    template <class Setting>
    explicit CChangeCount(const Setting& setting) : CEventCounter(setting.GetChangedEvent())
    {
    }
    int Get() const { return Count(); }
};

// A stream that refuses to write one named value.
class CRefusingWriteStream : public Serialization::IWriteDataStream
{
public:
    explicit CRefusingWriteStream(std::string refused) : m_Refused(std::move(refused)) {}

    bool WriteBool(const char* name, const bool&) override { return Take(name); }
    bool WriteInt32(const char* name, const int32_t&) override { return Take(name); }
    bool WriteInt64(const char* name, const int64_t&) override { return Take(name); }
    bool WriteFloat(const char* name, const float&) override { return Take(name); }
    bool WriteDouble(const char* name, const double&) override { return Take(name); }
    bool WriteString(const char* name, const char*) override { return Take(name); }
    bool WriteData(const char* name, const void*, uint64_t) override { return Take(name); }
    bool WriteObject(const char* name, const Serialization::ISerialize&) override { return Take(name); }
    const Containers::INamedAttributes* GetContext() const override { return nullptr; }

private:
    bool Take(const char* name) const { return m_Refused != name; }

    std::string m_Refused;
};

} // namespace Corvel::Test
