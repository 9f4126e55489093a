// Slots of both module formats whose plug-in is missing: what a session document holds
// of the plug-in survives saving, reloading and saving again.

#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VST3Host/CVST3StateData.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Audio/VSTHost/CVSTStateData.h"
#include "Platform/VST3/FUIDText.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Audio/PluginHost/SlotTextSupport.h"
#include "Tests/Support/CEnvironmentScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Corvel::Audio::PluginHost {
namespace {

using DataModel::Objects::IDynamicPropertyValue;
using TestSupport::LoadText;
using TestSupport::SaveText;

constexpr std::int32_t kVSTID = 0x51787A76;
const VST3::Iid kVST3Class = [] {
    VST3::Iid id;
    VST3::FromText("0123456789ABCDEF0123456789ABCDEF", id);
    return id;
}();

// How one format writes its identifier and a plug-in state, and keeps a state.
struct CFormat
{
    const char* name;
    const char* typeName;
    std::string stateName;
    void (*writeID)(Serialization::IWriteDataStream& stream);
    void (*writeState)(Serialization::IWriteDataStream& stream);
    IDynamicPropertyValue* (*makeSlot)();
    Serialization::ISerializable* (*makeKeptState)();
};

const CFormat kFormats[] = {
    {"VST2", VSTHost::CVSTPluginPropertyValue::kTypeName,
     VSTHost::CVSTPluginPropertyValue::GetStateObjectName(kVSTID).GetString(),
     [](Serialization::IWriteDataStream& s) { s.WriteInt32("pluginID", kVSTID); },
     [](Serialization::IWriteDataStream& s)
     {
         s.WriteInt32("version", 2);
         s.WriteBool("bypassed", false);
         s.WriteInt32("uniqueID", kVSTID);
         s.WriteInt32("programNumber", 1);
         s.WriteString("programName", "Lead");
         s.WriteDouble("p0", 0.25);
         s.WriteDouble("p1", 0.75);
     },
     []() -> IDynamicPropertyValue* { return new VSTHost::CVSTPluginPropertyValue; },
     []() -> Serialization::ISerializable* { return new VSTHost::CVSTStateData; }},
    {"VST3", VST3Host::CVST3PluginPropertyValue::kTypeName,
     VST3Host::CVST3PluginPropertyValue::GetStateObjectName(kVST3Class).GetString(),
     [](Serialization::IWriteDataStream& s) { s.WriteString("pluginID", VST3::ToText(kVST3Class).c_str()); },
     [](Serialization::IWriteDataStream& s)
     {
         s.WriteInt32("version", 1);
         s.WriteBool("bypassed", true);
         s.WriteData("chunk", "saved", 5);
     },
     []() -> IDynamicPropertyValue* { return new VST3Host::CVST3PluginPropertyValue; },
     []() -> Serialization::ISerializable* { return new VST3Host::CVST3StateData; }},
};

struct CStateWriter : Serialization::ISerialize
{
    explicit CStateWriter(const CFormat& f)
        : format(f)
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        format.writeState(stream);
        return true;
    }
    const CFormat& format;
};

// A session document naming a module that is not installed.
std::string SessionDocument(const CFormat& format, bool savedState)
{
    Serialization::CXmlDataObject xml("Slot");
    xml.WriteString("type", format.typeName);
    xml.WriteString("path", "Gone/Qzxv");
    format.writeID(xml);
    xml.WriteBool("savedState", savedState);
    if (savedState)
        xml.WriteObject(format.stateName.c_str(), CStateWriter(format));
    xml.WriteString("pluginName", "Qzxv Deluxe");
    char* text = nullptr;
    EXPECT_TRUE(xml.SaveToString(text));
    std::string result(text != nullptr ? text : "");
    delete[] text;
    return result;
}

// What a saved slot holds of its plug-in; the state as the format keeps it.
struct CHolding
{
    std::string path;
    std::string pluginID;
    bool savedState = false;
    std::string state = "<absent>";
    std::string pluginName;

    bool operator==(const CHolding&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CHolding& h)
{
    return out << "path=" << h.path << " id=" << h.pluginID << " savedState=" << h.savedState
               << " state=" << h.state << " name=" << h.pluginName;
}

std::string ReadText(const Serialization::IReadDataStream& stream, const char* name)
{
    char* value = nullptr;
    if (!stream.ReadString(name, value) || value == nullptr)
        return "<absent>";
    std::string result(value);
    delete[] value;
    return result;
}

CHolding HoldingOf(const CFormat& format, const std::string& text)
{
    Serialization::CXmlDataObject xml("Slot");
    EXPECT_TRUE(xml.LoadFromString(text.c_str()));
    CHolding holding;
    holding.path = ReadText(xml, "path");
    holding.pluginID = ReadText(xml, "pluginID");
    xml.ReadBool("savedState", holding.savedState);
    holding.pluginName = ReadText(xml, "pluginName");

    struct CStateRecorder : Serialization::IDeSerialize
    {
        explicit CStateRecorder(const CFormat& f)
            : format(f)
        {
        }
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            std::unique_ptr<Serialization::ISerializable> kept(format.makeKeptState());
            const bool read = kept->DeSerialize(stream);
            Serialization::CXmlDataObject out("State");
            kept->Serialize(out);
            char* saved = nullptr;
            out.SaveToString(saved);
            text = std::string(read ? "" : "<refused> ") + (saved != nullptr ? saved : "");
            delete[] saved;
            return true;
        }
        const CFormat& format;
        std::string text = "<absent>";
    } recorder(format);
    xml.ReadObject(format.stateName.c_str(), recorder);
    holding.state = recorder.text;
    return holding;
}

class MissingPluginSlots : public Test::CTemporaryHomeTest
{
protected:
    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        m_pVSTPath = std::make_unique<Corvel::Test::CEnvironmentScope>("VST_PATH", Home() + "/vst");
    }
    void TearDown() override
    {
        m_pVSTPath.reset();
        CTemporaryHomeTest::TearDown();
    }

private:
    std::unique_ptr<Corvel::Test::CEnvironmentScope> m_pVSTPath;
};

TEST_F(MissingPluginSlots, SaveReloadAndSaveAgainKeepWhatTheSessionHeld)
{
    for (const CFormat& format : kFormats)
    {
        for (const bool savedState : {false, true})
        {
            SCOPED_TRACE(std::string(format.name) + (savedState ? ", with a saved state" : ", without a saved state"));
            const std::string first = SessionDocument(format, savedState);
            std::unique_ptr<IDynamicPropertyValue> session(format.makeSlot());
            EXPECT_TRUE(LoadText(*session, first));
            const std::string second = SaveText(*session);

            std::unique_ptr<IDynamicPropertyValue> next(format.makeSlot());
            EXPECT_TRUE(LoadText(*next, second));
            const std::string third = SaveText(*next);
            EXPECT_EQ(HoldingOf(format, third), HoldingOf(format, first));
            EXPECT_EQ(third, second);
        }
    }
}

} // namespace
} // namespace Corvel::Audio::PluginHost
