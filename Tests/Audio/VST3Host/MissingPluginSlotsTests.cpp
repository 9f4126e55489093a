// Slots of both module formats whose plug-in is missing: what a session document holds
// of the plug-in survives saving, reloading and saving again.

#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VST3Host/CVST3StateData.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Audio/VSTHost/CVSTStateData.h"
#include "Platform/VST3/FUIDText.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Audio/PluginHost/MissingPluginSlotSupport.h"
#include "Tests/Support/CEnvironmentScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Corvel::Audio::PluginHost {
namespace {

using DataModel::Objects::IDynamicPropertyValue;
using TestSupport::CMissingSlotFormat;

// The slot properties, the state's uniqueID and the state object's name all take this one value,
// so the VST2 case stays consistent if it changes.
constexpr std::int32_t kVSTID = 0x51787A76;
// FromText fills an out parameter, so a lambda wraps it to give a const. It is initialized at run
// time and must stay above kFormats, whose initializer reads it.
const VST3::Iid kVST3Class = [] {
    VST3::Iid id;
    VST3::FromText("0123456789ABCDEF0123456789ABCDEF", id);
    return id;
}();

// Entries are filled by position: the name list after the first writer has to repeat the keys that
// writer writes.
const CMissingSlotFormat kFormats[] = {
    {"VST2", VSTHost::CVSTPluginPropertyValue::kTypeName,
     VSTHost::CVSTPluginPropertyValue::GetStateObjectName(kVSTID).GetString(),
     [](Serialization::IWriteDataStream& s)
     {
         s.WriteString("path", "Gone/Qzxv");
         s.WriteInt32("pluginID", kVSTID);
     },
     {"path", "pluginID"},
     [](Serialization::IWriteDataStream& s)
     {
         s.WriteInt32("version", 2);
         s.WriteBool("bypassed", false);
         s.WriteInt32("uniqueID", kVSTID);
         s.WriteInt32("programNumber", 1);
         s.WriteString("programName", "Lead");
         // 0.25 and 0.75 are exact in binary, so even a pass through float leaves them unchanged.
         s.WriteDouble("p0", 0.25);
         s.WriteDouble("p1", 0.75);
     },
     []() -> IDynamicPropertyValue* { return new VSTHost::CVSTPluginPropertyValue; },
     []() -> Serialization::ISerializable* { return new VSTHost::CVSTStateData; }},
    {"VST3", VST3Host::CVST3PluginPropertyValue::kTypeName,
     VST3Host::CVST3PluginPropertyValue::GetStateObjectName(kVST3Class).GetString(),
     [](Serialization::IWriteDataStream& s)
     {
         s.WriteString("path", "Gone/Qzxv");
         s.WriteString("pluginID", VST3::ToText(kVST3Class).c_str());
     },
     {"path", "pluginID"},
     [](Serialization::IWriteDataStream& s)
     {
         s.WriteInt32("version", 1);
         // True here and false in the VST2 entry, so the two cases cover both values.
         s.WriteBool("bypassed", true);
         // Five bytes: the letters of "saved" without the literal's terminating null.
         s.WriteData("chunk", "saved", 5);
     },
     []() -> IDynamicPropertyValue* { return new VST3Host::CVST3PluginPropertyValue; },
     []() -> Serialization::ISerializable* { return new VST3Host::CVST3StateData; }},
};

class MissingPluginSlots : public Test::CTemporaryHomeTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the next line needs Home().
        CTemporaryHomeTest::SetUp();
        m_pVSTPath = std::make_unique<Corvel::Test::CEnvironmentScope>("VST_PATH", Home() + "/vst");
    }
    void TearDown() override
    {
        // Ends the scope before the base tears down; left alone, it would last until the fixture's
        // destruction.
        m_pVSTPath.reset();
        CTemporaryHomeTest::TearDown();
    }

private:
    std::unique_ptr<Corvel::Test::CEnvironmentScope> m_pVSTPath;
};

TEST_F(MissingPluginSlots, SaveReloadAndSaveAgainKeepWhatTheSessionHeld)
{
    // A fatal assertion inside the helper returns from the helper only, so the second format still
    // runs.
    for (const CMissingSlotFormat& format : kFormats)
        TestSupport::ExpectSaveReloadAndSaveAgainKeepWhatTheSessionHeld(format);
}

} // namespace
} // namespace Corvel::Audio::PluginHost
