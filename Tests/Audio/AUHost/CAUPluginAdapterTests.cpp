/*
 * Tests the Audio Unit adapter against fake units. A test describes a unit in a
 * CFakeAudioUnitConfig, Create registers it and asks CreateAUPluginAdapter for the same
 * identifier, and the test compares what the adapter reports with what the fake holds or has
 * recorded. The fakes are counted and looked up by sub type, so a test that counts live units
 * needs a sub type of its own. The state tests share a fixture that saves one known state and then
 * moves the unit to other values, so that a successful read shows up as a change.
 */
#include "Audio/AUHost/CAUPluginAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Audio/AUHost/CAUAudioProcessor.h"
#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/AUHost/AUAdapterTestSupport.h"

namespace Corvel::Audio::AUHost {
namespace {

using namespace AdapterTest;
using Adapter = std::unique_ptr<CAUPluginAdapter>;

// Registration comes first because creation looks the component up by its identifier. The result
// may be null, so callers check it before use. St01 is registered many times over, so repeating an
// identifier has to keep working.
Adapter Create(const FakeAU::CFakeAudioUnitConfig& config)
{
    RegisterFakeAudioUnit(config);
    return Adapter(CreateAUPluginAdapter(IDOf(config)));
}

TEST(CAUPluginAdapter, SplitsTheComponentNameIntoMakerAndName)
{
    struct Case
    {
        const char* text;
        const char* maker;
        const char* name;
    };
    // The text splits at the first ':' that is not the first character; blanks are cut from the
    // end of the maker and the start of the name. "Acme:Delay: Long" splits at index 4, so the
    // second ':' stays in the name. ":Reverb" has its ':' at index 0 and stays whole as the name,
    // while " \t:Reverb" has it at index 2 and gives an empty maker. The two UTF-8 bytes C3 A9
    // must survive the trim.
    const Case cases[] = {
        {"Acme Audio:   Big Reverb", "Acme Audio", "Big Reverb"},
        {"Reverb", "", "Reverb"},
        {":Reverb", "", ":Reverb"},
        {"", "", ""},
        // Only blanks before the ':': the trim stops at the start of the text.
        {" \t:Reverb", "", "Reverb"},
        {"Acme \t : \t", "Acme", ""},
        {"Acme:Delay: Long", "Acme", "Delay: Long"},
        {"Fabrik\xC3\xA9 : Hall", "Fabrik\xC3\xA9", "Hall"},
    };
    for (const Case& c : cases)
    {
        // Both outputs start with old text, so a row that expects an empty string also proves that
        // the function overwrites what was there.
        Core::CCharString name("old");
        Core::CCharString maker("old");
        SplitAUComponentName(c.text, name, maker);
        EXPECT_STREQ(maker.GetString(), c.maker) << c.text;
        EXPECT_STREQ(name.GetString(), c.name) << c.text;
    }
    Core::CCharString name("old");
    Core::CCharString maker("old");
    // A null text gives the same result as an empty one: both outputs are cleared, not left at
    // "old".
    SplitAUComponentName(nullptr, name, maker);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(maker.IsEmpty());
}

TEST(CAUPluginAdapter, ProductInfoComesFromTheComponentNameAndType)
{
    struct Case
    {
        const char* type;
        const char* subType;
        const char* componentName;
        const char* maker;
        const char* name;
        std::int32_t category;
    };
    // The category follows from the component type code: aufx and aumf both count as effects, aupn
    // has no category of its own and aufc ends up as other. Each row has its own sub type, so no
    // row can find the component of an earlier one.
    const Case cases[] = {
        {"aufx", "Pi01", "Acme Audio:   Big Reverb", "Acme Audio", "Big Reverb", DSP::kCategoryEffect},
        {"aumf", "Pi02", "Reverb", "", "Reverb", DSP::kCategoryEffect},
        {"aumu", "Pi03", ":Reverb", "", ":Reverb", DSP::kCategoryInstrument},
        {"aumi", "Pi04", "A: Arp", "A", "Arp", DSP::kCategoryMIDIProcessor},
        {"augn", "Pi05", "A: Tone", "A", "Tone", DSP::kCategoryGenerator},
        {"aupn", "Pi06", "A: Pan", "A", "Pan", DSP::kCategoryUnspecified},
        {"aufc", "Pi07", "A: Convert", "A", "Convert", DSP::kCategoryOther},
    };
    for (const Case& c : cases)
    {
        FakeAU::CFakeAudioUnitConfig config = MakeConfig(c.subType, c.componentName);
        // The type has to be replaced before Create, which registers the description and derives
        // the identifier from the same config.
        config.description.componentType = CAUComponentID::Code(c.type);
        const Adapter adapter = Create(config);
        ASSERT_NE(adapter, nullptr) << c.type;
        const DSP::IConstFilterProductInfo& info = adapter->GetProductInfo();
        EXPECT_STREQ(info.GetVendor(), c.maker) << c.type;
        EXPECT_STREQ(info.GetName(), c.name) << c.type;
        EXPECT_EQ(info.GetCategory(), c.category) << c.type;
        EXPECT_STREQ(info.GetVersion(), "");
        EXPECT_EQ(adapter->GetComponentID(), IDOf(config));
    }
}

TEST(CAUPluginAdapter, CreationFailsForNoComponentAndTheInstanceLivesAsLongAsTheAdapter)
{
    // Neither a default identifier nor a well-formed one that matches no registered component may
    // produce an adapter; both give null.
    EXPECT_EQ(CreateAUPluginAdapter(CAUComponentID{}), nullptr);
    const CAUComponentID missing{CAUComponentID::Code("aufx"), CAUComponentID::Code("None"),
                                 CAUComponentID::Code("Acme")};
    EXPECT_EQ(CreateAUPluginAdapter(missing), nullptr);

    const FakeAU::CFakeAudioUnitConfig config = MakeConfig("Li01");
    Adapter adapter = Create(config);
    ASSERT_NE(adapter, nullptr);
    // One live unit means that creation leaves no second instance behind. The next check ties that
    // unit to the one the adapter hands out.
    EXPECT_EQ(FakeAU::CFakeAudioUnit::LiveCount(config.description.componentSubType), 1u);
    EXPECT_EQ(FakeAU::CFakeAudioUnit::Find(adapter->GetInstance()),
              FakeAU::CFakeAudioUnit::FindNewest(config.description.componentSubType));
    // The concrete pointer is converted to the interface first, because a base subobject may lie
    // at a different address than the whole object.
    EXPECT_EQ(&adapter->GetAudioProcessor(), static_cast<Plugin::IAudioProcessor*>(adapter->GetAUAudioProcessor()));
    EXPECT_EQ(adapter->GetPresetsManager(), nullptr);
    EXPECT_NE(adapter->GetPresetFileLoader(), nullptr);
    EXPECT_NE(adapter->GetPresetFileSaver(), nullptr);
    // No view on this platform unless the unit names Cocoa view classes.
    EXPECT_EQ(adapter->GetEditor(), nullptr);
    // Before any state has been read the version is 1.
    EXPECT_EQ(adapter->GetStateVersion(), 1);
    // Destroying the adapter must also dispose of its unit, which brings the count for this sub
    // type back to 0.
    adapter.reset();
    EXPECT_EQ(FakeAU::CFakeAudioUnit::LiveCount(config.description.componentSubType), 0u);
}

TEST(CAUPluginAdapter, EachPresetCarriesTheUnitsOwnPresetNumber)
{
    struct Case
    {
        const char* subType;
        std::vector<FakeAU::FakePreset> presets;
    };
    const Case cases[] = {
        {"Pr01", {{0, "Warm"}, {1, "Bright"}, {2, "Dark"}}},
        // Numbers that do not count from 0 still name and load their own presets.
        {"Pr02", {{10, "Warm"}, {11, "Bright"}, {12, "Dark"}}},
        {"Pr03", {{7, "Only"}}},
        {"Pr04", {}},
    };
    for (const Case& c : cases)
    {
        FakeAU::CFakeAudioUnitConfig config = MakeConfig(c.subType);
        // The presets must be in the config before Create, since the fake is registered from it.
        config.factoryPresets = c.presets;
        const Adapter adapter = Create(config);
        ASSERT_NE(adapter, nullptr) << c.subType;
        Containers::IVector<Plugin::IPreset>* presets = adapter->GetPresets();
        // A unit without presets still gives a list, with a count of 0, and not a null pointer.
        ASSERT_NE(presets, nullptr);
        ASSERT_EQ(presets->GetCount(), static_cast<std::int32_t>(c.presets.size())) << c.subType;
        FakeAU::CFakeAudioUnit* unit = FakeAU::CFakeAudioUnit::Find(adapter->GetInstance());
        ASSERT_NE(unit, nullptr);
        for (std::int32_t i = 0; i < presets->GetCount(); ++i)
        {
            Plugin::IPreset& preset = presets->GetAt(i);
            EXPECT_EQ(preset.GetName(), c.presets[i].name) << c.subType << " " << i;
            // Clearing the records here makes the single write found below the work of this Load,
            // not of creation or of the preset before it.
            unit->ClearRecords();
            preset.Load();
            const std::vector<FakeAU::FakePropertyWrite> writes = unit->WritesOf(kAudioUnitProperty_PresentPreset);
            ASSERT_EQ(writes.size(), 1u);
            // The number written is the unit's own, not the list index: for Pr02, index 1 must
            // write 11. The preset name in the written AUPreset stays empty, so the number alone
            // selects the preset.
            EXPECT_EQ(writes[0].presetNumber, c.presets[i].number);
            EXPECT_EQ(writes[0].size, sizeof(AUPreset));
            EXPECT_EQ(writes[0].status, noErr);
            EXPECT_STREQ(writes[0].presetName, "");
        }
    }
}

TEST(CAUPluginAdapter, APresetWithoutAnInstanceOrAnEntryKeepsAnEmptyName)
{
    const CAUPreset detached;
    EXPECT_STREQ(detached.GetName(), "");
    CAUPreset(nullptr, 3).Load(); // nothing to load into, nothing happens

    FakeAU::CFakeAudioUnitConfig config = MakeConfig("Pr05");
    config.factoryPresets = {{4, "Four"}};
    const Adapter adapter = Create(config);
    ASSERT_NE(adapter, nullptr);
    // The unit lists number 4 alone, so 5 finds no entry and the name stays empty, while 4 gives
    // "Four".
    const CAUPreset stray(adapter->GetInstance(), 5);
    EXPECT_STREQ(stray.GetName(), "");
    const CAUPreset known(adapter->GetInstance(), 4);
    EXPECT_STREQ(known.GetName(), "Four");
}

// ---- State -----------------------------------------------------------------------------------

class CAUPluginAdapterState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Adapter = Create(MakeConfig("St01"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // m_Adapter without checking it again.
        ASSERT_NE(m_Adapter, nullptr);
        m_Unit = m_Adapter->GetInstance();
    }

    // A saved state with the level at 7 and bypass on; the unit is then put back to
    // level 2, bypass off.
    Serialization::CMemDataObject SavedState()
    {
        Serialization::CMemDataObject saved;
        // The ASSERT macros need a function that returns void, so failures in here are recorded
        // with EXPECT and the state is returned all the same. The values are set before Serialize
        // and changed after it, which leaves unit and state different on purpose.
        EXPECT_TRUE(SetLevel(m_Unit, 7.0f));
        m_Adapter->GetAUAudioProcessor()->SetBypass(true);
        EXPECT_TRUE(m_Adapter->Serialize(saved));
        EXPECT_TRUE(SetLevel(m_Unit, 2.0f));
        m_Adapter->GetAUAudioProcessor()->SetBypass(false);
        return saved;
    }

    Adapter m_Adapter;
    // Borrowed from m_Adapter and valid as long as that adapter lives.
    AudioUnit m_Unit = nullptr;
};

TEST_F(CAUPluginAdapterState, WritesSixValuesWithTheClassInfoAsABinaryPropertyList)
{
    const Serialization::CMemDataObject saved = SavedState();
    // The start values differ from the expected ones, so a read that reports success without
    // storing anything is caught.
    std::int32_t version = 0;
    bool bypassed = false;
    std::int32_t type = 0;
    std::int32_t subType = 0;
    std::int32_t manufacturer = 0;
    std::string chunk;
    EXPECT_TRUE(saved.ReadInt32("version", version));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(saved.ReadBool("bypassed", bypassed));
    EXPECT_TRUE(bypassed);
    EXPECT_TRUE(saved.ReadInt32("auId.type", type));
    EXPECT_TRUE(saved.ReadInt32("auId.subType", subType));
    EXPECT_TRUE(saved.ReadInt32("auId.manufacturer", manufacturer));
    // The four-character codes are stored as signed 32-bit values; casting back to unsigned
    // restores the same bits for the comparison.
    EXPECT_EQ(static_cast<std::uint32_t>(type), CAUComponentID::Code("aufx"));
    EXPECT_EQ(static_cast<std::uint32_t>(subType), CAUComponentID::Code("St01"));
    EXPECT_EQ(static_cast<std::uint32_t>(manufacturer), CAUComponentID::Code("Acme"));
    ASSERT_TRUE(ReadDataBytes(saved, "chunk", chunk));
    // A binary property list begins with these eight bytes. With a shorter chunk substr returns
    // what there is, and the comparison fails without an exception.
    EXPECT_EQ(chunk.substr(0, 8), "bplist00");
}

TEST_F(CAUPluginAdapterState, ReadingItsOwnStateBackRestoresClassInfoAndBypass)
{
    const Serialization::CMemDataObject saved = SavedState();
    // The level must be 2 before reading, or the 7 afterwards would prove nothing.
    ASSERT_FLOAT_EQ(Level(m_Unit), 2.0f);
    EXPECT_TRUE(m_Adapter->DeSerialize(saved));
    EXPECT_FLOAT_EQ(Level(m_Unit), 7.0f);
    EXPECT_TRUE(m_Adapter->GetAUAudioProcessor()->IsBypassed());
    EXPECT_EQ(m_Adapter->GetStateVersion(), 1);

    // Another instance of the same component takes the state as well.
    const Adapter other = Create(MakeConfig("St01"));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->DeSerialize(saved));
    EXPECT_FLOAT_EQ(Level(other->GetInstance()), 7.0f);
}

TEST_F(CAUPluginAdapterState, WithoutClassInfoTheOtherFiveValuesAreWritten)
{
    FakeAU::CFakeAudioUnitConfig config = MakeConfig("St02");
    // A unit that refuses its class info does not make Serialize fail; the chunk value is left out
    // and the rest is written.
    config.refuseClassInfo = true;
    const Adapter refusing = Create(config);
    ASSERT_NE(refusing, nullptr);
    Serialization::CMemDataObject saved;
    EXPECT_TRUE(refusing->Serialize(saved));
    for (const char* name : {"version", "bypassed", "auId.type", "auId.subType", "auId.manufacturer"})
        EXPECT_TRUE(saved.HasValue(name)) << name;
    EXPECT_FALSE(saved.HasValue("chunk"));
}

// Which values of a saved state a case keeps, and what it changes.
enum Change
{
    kNone,
    kOtherManufacturer,
    kOtherSubType,
    kNoIdentifier,
    kNoBypass,
    kNoChunk,
    kEmptyChunk,
    kTextChunk,
    kTruncatedChunk,
    kForeignChunk, // the class info of another component, without identifier values
};

TEST_F(CAUPluginAdapterState, ReadingAStateFollowsWhatItHolds)
{
    // A state of another component, for its class info.
    const Adapter foreign = Create(MakeConfig("St03"));
    ASSERT_NE(foreign, nullptr);
    // Level 9 differs from both 7 and 2, so foreign class info that got applied would be
    // recognisable.
    ASSERT_TRUE(SetLevel(foreign->GetInstance(), 9.0f));
    Serialization::CMemDataObject foreignState;
    ASSERT_TRUE(foreign->Serialize(foreignState));
    std::string foreignChunk;
    ASSERT_TRUE(ReadDataBytes(foreignState, "chunk", foreignChunk));

    struct Case
    {
        Change change;
        bool partial;
        bool result;
        float level;   // after reading
        bool bypassed; // after reading
    };
    // Every row starts at level 2 with bypass off and reads a state made at level 7 with bypass
    // on. Level 7 afterwards means the class info was applied, and true means the bypass value
    // was. A missing value fails a full read but not a partial one, and the values present are
    // still applied: kNoBypass returns false yet reaches level 7. A chunk that is present but
    // unusable leaves the level at 2 without failing the read.
    const Case cases[] = {
        {kNone, false, true, 7.0f, true},
        {kNone, true, true, 7.0f, true},
        // Another component's state: refused before its class info; the bypass state,
        // read first, is applied.
        {kOtherManufacturer, false, false, 2.0f, true},
        {kOtherManufacturer, true, false, 2.0f, true},
        {kOtherSubType, false, false, 2.0f, true},
        {kNoIdentifier, false, false, 7.0f, true},
        {kNoIdentifier, true, true, 7.0f, true},
        {kNoBypass, false, false, 7.0f, false},
        {kNoChunk, false, false, 2.0f, true},
        {kNoChunk, true, true, 2.0f, true},
        {kEmptyChunk, false, true, 2.0f, true},
        {kTextChunk, false, true, 2.0f, true},
        {kTruncatedChunk, false, true, 2.0f, true},
        {kForeignChunk, true, true, 2.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "change " << c.change << (c.partial ? " partial" : ""));
        // SavedState also puts the unit and the bypass back, so no row depends on the one before
        // it.
        const Serialization::CMemDataObject saved = SavedState();
        std::string chunk;
        ASSERT_TRUE(ReadDataBytes(saved, "chunk", chunk));
        // Both streams get the same values; the stream type alone decides whether a missing value
        // counts as an error.
        std::unique_ptr<Serialization::CMemDataObject> stream(c.partial ? new CPartialStream
                                                                          : new Serialization::CMemDataObject);
        CopyState(saved, *stream);
        switch (c.change)
        {
        case kNone:
            break;
        case kOtherManufacturer:
            stream->WriteInt32("auId.manufacturer", static_cast<std::int32_t>(CAUComponentID::Code("Othr")));
            break;
        case kOtherSubType:
            // St03 is a registered component here, so the refusal comes from the identifier being
            // different, not from the component being unknown.
            stream->WriteInt32("auId.subType", static_cast<std::int32_t>(CAUComponentID::Code("St03")));
            break;
        case kNoIdentifier:
            stream->Remove("auId.type");
            stream->Remove("auId.subType");
            stream->Remove("auId.manufacturer");
            break;
        case kNoBypass:
            stream->Remove("bypassed");
            break;
        case kNoChunk:
            stream->Remove("chunk");
            break;
        case kEmptyChunk:
            stream->WriteData("chunk", "", 0);
            break;
        case kTextChunk:
            // 19 is the length of the text without its terminating zero.
            stream->WriteData("chunk", "not a property list", 19);
            break;
        case kTruncatedChunk:
            // Half of the bytes keep the correct beginning but lose the trailer, which a binary
            // property list has at its end and cannot be parsed without.
            stream->WriteData("chunk", chunk.data(), chunk.size() / 2);
            break;
        case kForeignChunk:
            // With the identifier values gone there is nothing to refuse the state by, so the
            // foreign chunk itself is put to the test. The row is partial because a full read
            // would fail for the missing values anyway.
            stream->Remove("auId.type");
            stream->Remove("auId.subType");
            stream->Remove("auId.manufacturer");
            stream->WriteData("chunk", foreignChunk.data(), foreignChunk.size());
            break;
        }
        EXPECT_EQ(m_Adapter->DeSerialize(*stream), c.result);
        EXPECT_FLOAT_EQ(Level(m_Unit), c.level);
        EXPECT_EQ(m_Adapter->GetAUAudioProcessor()->IsBypassed(), c.bypassed);
    }
}

TEST_F(CAUPluginAdapterState, TheStateVersionFollowsTheLastStateRead)
{
    Serialization::CMemDataObject state;
    state.WriteInt32("version", 7);
    // The result is ignored: this state holds nothing but a version, and the version is taken over
    // even so.
    m_Adapter->DeSerialize(state);
    EXPECT_EQ(m_Adapter->GetStateVersion(), 7);

    CPartialStream partial;
    // A partial stream without a version leaves the last one, 7, in place. A full stream without
    // one, as below, sets it back to 1.
    m_Adapter->DeSerialize(partial);
    EXPECT_EQ(m_Adapter->GetStateVersion(), 7);

    const Serialization::CMemDataObject empty;
    m_Adapter->DeSerialize(empty);
    EXPECT_EQ(m_Adapter->GetStateVersion(), 1);
}

} // namespace
} // namespace Corvel::Audio::AUHost
