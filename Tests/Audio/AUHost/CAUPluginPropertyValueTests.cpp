/*
 * Feeds in-memory documents to Audio Unit slots, saves the slots again and compares the two, for
 * units that are missing as well as for registered fakes. Helpers write the slot and its nested
 * state, and a summary string makes two saved forms comparable. A fake must be registered before a
 * slot can hold it. Instances are looked up by subtype, so each test that registers fakes uses
 * subtypes of its own; sharing one would mix up the newest instance and the live count.
 */
#include "Audio/AUHost/CAUPluginPropertyValue.h"

#include "Audio/AUHost/CAUPluginPropertyValueFactory.h"
#include "Audio/AUHost/CAUStateData.h"
#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "DataModel/IDelayLoadedPropertyValue.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/AUHost/AUAdapterTestSupport.h"
#include "Tests/Audio/PluginHost/MissingPluginSlotSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Corvel::Audio::AUHost {
namespace {

using namespace AdapterTest;
using DataModel::Objects::IDynamicPropertyValue;
using Serialization::CMemDataObject;

// Must stay unregistered in this program, since the tests for missing units rely on no component
// answering to it.
const CAUComponentID kMissing{CAUComponentID::Code("aufx"), CAUComponentID::Code("abcd"), CAUComponentID::Code("Acme")};

// An absent value reads as "<absent>" and a null text as an empty string, so the two cannot be
// confused. ReadString hands over an array that has to be freed here with delete[].
std::string ReadText(const Serialization::IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<absent>";
    const std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// A saved slot as a document holds it: the identifier, the name and, when given, a state
// object under stateName.
void WriteSlot(CMemDataObject& document, const CAUComponentID& id, const char* name, const CMemDataObject* state,
               const std::string& stateName)
{
    document.WriteString("type", "au");
    document.WriteString("pluginName", name);
    // The codes are unsigned but the stream holds signed 32-bit numbers. The casts keep the bits,
    // and readers cast back before comparing.
    document.WriteInt32("pluginID.type", static_cast<std::int32_t>(id.type));
    document.WriteInt32("pluginID.subType", static_cast<std::int32_t>(id.subType));
    document.WriteInt32("pluginID.manufacturer", static_cast<std::int32_t>(id.manufacturer));
    // The flag follows the state pointer, so flag and object agree unless a test removes one of
    // them afterwards. Without a state, stateName is not used.
    document.WriteBool("savedState", state != nullptr);
    if (state != nullptr)
        document.WriteObject(stateName.c_str(), Serialization::CMemDataObjectWriter(state));
}

// Reads the six values of a nested state object.
class CStateReader : public virtual Serialization::IDeSerialize
{
public:
    // Only a reference is kept, so the values object has to outlive the reader.
    explicit CStateReader(CMemDataObject& values)
        : m_Values(values)
    {
    }
    // Reports success whatever was copied; a value that is lacking shows up later, when a test
    // reads it from the copy.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        CopyState(stream, m_Values);
        return true;
    }

private:
    CMemDataObject& m_Values;
};

// Nested objects are read through a callback object, so this wraps one for the length of the call
// and passes on whether the read succeeded.
bool ReadStateObject(const Serialization::IReadDataStream& stream, const std::string& name, CMemDataObject& values)
{
    CStateReader reader(values);
    return stream.ReadObject(name.c_str(), reader);
}

// The saved form of a slot, value by value in a fixed order (the state's own order may
// differ from copy to copy).
std::string Summary(const IDynamicPropertyValue& value)
{
    // For the missing unit used here the result is "au|Big
    // Reverb|1635083896|1633837924|1097035109|saved|1|1635083896|1633837924|1097035109|bypassed|saved
    // class info": the slot's own values first, then those of the state.
    CMemDataObject saved;
    value.Serialize(saved);
    std::string summary = ReadText(saved, "type") + "|" + ReadText(saved, "pluginName");
    std::int32_t codes[3] = {0, 0, 0};
    const char* codeNames[3] = {"pluginID.type", "pluginID.subType", "pluginID.manufacturer"};
    for (int i = 0; i < 3; ++i)
        summary += "|" + (saved.ReadInt32(codeNames[i], codes[i]) ? std::to_string(codes[i]) : std::string("<absent>"));
    // The state is looked up under the name built from the codes just read, so a state saved under
    // another unit's name ends the summary with "no state".
    const CAUComponentID id{static_cast<std::uint32_t>(codes[0]), static_cast<std::uint32_t>(codes[1]),
                            static_cast<std::uint32_t>(codes[2])};
    bool savedState = false;
    summary += saved.ReadBool("savedState", savedState) ? (savedState ? "|saved" : "|unsaved") : "|<absent>";
    CMemDataObject state;
    if (!ReadStateObject(saved, BuildAUStateName(id).GetString(), state))
        return summary + "|no state";
    for (const char* name : {"version", "auId.type", "auId.subType", "auId.manufacturer"})
    {
        std::int32_t number = 0;
        // Writing "<absent>" keeps a lost number from looking like a stored 0.
        summary += "|" + (state.ReadInt32(name, number) ? std::to_string(number) : std::string("<absent>"));
    }
    bool bypassed = false;
    summary += state.ReadBool("bypassed", bypassed) ? (bypassed ? "|bypassed" : "|active") : "|<absent>";
    std::string chunk;
    summary += "|" + (ReadDataBytes(state, "chunk", chunk) ? chunk : std::string("<absent>"));
    return summary;
}

// The six values of a saved Audio Unit state.
void WriteState(CMemDataObject& state, const CAUComponentID& id, const std::string& chunk)
{
    // Bypassed is true because the readers start from false, so a lost flag is noticed. The chunk
    // may be any text: the states written here belong to the missing unit, and their bytes are
    // only kept and written back.
    state.WriteInt32("version", 1);
    state.WriteBool("bypassed", true);
    state.WriteInt32("auId.type", static_cast<std::int32_t>(id.type));
    state.WriteInt32("auId.subType", static_cast<std::int32_t>(id.subType));
    state.WriteInt32("auId.manufacturer", static_cast<std::int32_t>(id.manufacturer));
    state.WriteData("chunk", chunk.data(), chunk.size());
}

// A slot holding a new instance of the fake.
std::unique_ptr<CAUPluginPropertyValue> Holding(const FakeAU::CFakeAudioUnitConfig& config)
{
    // The fake must already be registered, or Create returns null. The empty name leaves it to the
    // unit to supply one. This function returns a value and so cannot use ASSERT; callers check
    // the pointer themselves.
    std::unique_ptr<CAUPluginPropertyValue> value(CAUPluginPropertyValueFactory(IDOf(config), "").Create());
    EXPECT_NE(value, nullptr);
    return value;
}

// Gives a slot the audio set-up without which a new oversampling ratio does not replace its
// instance.
DSP::CAudioInitInfo StereoAt48k()
{
    DSP::CAudioInitInfo config;
    config.sampleRate = 48000.0;
    config.maxBlockSize = 64;
    config.inputChannels = 2;
    config.outputChannels = 2;
    config.inputBuses = 1;
    config.outputBuses = 1;
    return config;
}

TEST(CAUPluginPropertyValue, StateNameIsTypeManufacturerSubtypeAsUnsignedDecimals)
{
    struct Case
    {
        CAUComponentID id;
        const char* name;
    };
    // The manufacturer comes second in the name although it is the last field. In the third case
    // the fields 0xFFFFFFFF, 0x80000000 and 1 give 4294967295, then 1, then 2147483648; printed as
    // signed numbers, the first and last would turn negative.
    const Case cases[] = {
        {{CAUComponentID::Code("aufx"), CAUComponentID::Code("abcd"), CAUComponentID::Code("Wxyz")},
         "plugin1635083896_1467513210_1633837924"},
        {{}, "plugin0_0_0"},
        {{0xFFFFFFFFu, 0x80000000u, 1u}, "plugin4294967295_1_2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(BuildAUStateName(c.id).GetString(), c.name);
}

TEST(CAUPluginPropertyValue, IsMadeByClassIdentifierAndNeverPendsALoad)
{
    for (const char* interfaceID : {IDynamicPropertyValue::kInterfaceID, PluginHost::IAudioPluginPropertyValue::kInterfaceID})
    {
        SCOPED_TRACE(interfaceID);
        void* made = Runtime::CreateObject(CAUPluginPropertyValue::kClassID, interfaceID);
        ASSERT_NE(made, nullptr);
        std::unique_ptr<IDynamicPropertyValue> value;
        // The pointer must be cast to the interface that was requested, because the two interfaces
        // may sit at different addresses within one object. Only then is it converted to the
        // common type that owns it.
        if (std::string(interfaceID) == IDynamicPropertyValue::kInterfaceID)
            value.reset(static_cast<IDynamicPropertyValue*>(made));
        else
            value.reset(static_cast<PluginHost::IAudioPluginPropertyValue*>(made));
        // Spelled out instead of taken from the class, so that a changed identifier fails here.
        EXPECT_STREQ(value->GetTypeID(), "{79935EFF-4C1D-46F0-8D57-A07A821A3345}");
        auto* slot = static_cast<CAUPluginPropertyValue*>(value->GetInterface(CAUPluginPropertyValue::kClassID));
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->GetComponentID().IsZero());
        EXPECT_FALSE(slot->IsDelayLoadPending());
        // No handler and no delay-load interface: code that looks for slots to load later finds
        // nothing to do in this one.
        EXPECT_EQ(slot->CreateDelayLoadHandler(nullptr), nullptr);
        EXPECT_EQ(value->GetInterface(DataModel::Objects::IDelayLoadedPropertyValue::kInterfaceID), nullptr);
    }
}

TEST(CAUPluginPropertyValue, MissingUnitKeepsItsSlotAndWritesBackTheSameSavedForm)
{
    CMemDataObject state;
    WriteState(state, kMissing, "saved class info");
    CMemDataObject document;
    WriteSlot(document, kMissing, "Big Reverb", &state, BuildAUStateName(kMissing).GetString());

    CAUPluginPropertyValue value;
    // A unit that cannot be found is no read error. The call succeeds, and the slot holds the
    // identifier, the name and the kept state in place of an instance.
    EXPECT_TRUE(value.DeSerialize(document));
    EXPECT_FALSE(value.HasPlugin());
    ASSERT_NE(value.GetKeptState(), nullptr);
    EXPECT_EQ(value.GetComponentID(), kMissing);
    EXPECT_STREQ(value.GetPluginName().GetString(), "Big Reverb");

    CMemDataObject saved;
    // There is no unit to ask, so everything written from here on has to come from what the slot
    // kept.
    EXPECT_TRUE(value.Serialize(saved));
    EXPECT_EQ(ReadText(saved, "type"), "au");
    EXPECT_EQ(ReadText(saved, "pluginName"), "Big Reverb");
    const std::pair<const char*, std::uint32_t> codes[] = {
        {"pluginID.type", kMissing.type}, {"pluginID.subType", kMissing.subType}, {"pluginID.manufacturer", kMissing.manufacturer}};
    for (const auto& [name, code] : codes)
    {
        std::int32_t read = 0;
        EXPECT_TRUE(saved.ReadInt32(name, read)) << name;
        // Compared as unsigned again, undoing the cast made when the code was written.
        EXPECT_EQ(static_cast<std::uint32_t>(read), code) << name;
    }
    bool savedState = false;
    EXPECT_TRUE(saved.ReadBool("savedState", savedState));
    EXPECT_TRUE(savedState);
    CMemDataObject actual;
    ASSERT_TRUE(ReadStateObject(saved, BuildAUStateName(kMissing).GetString(), actual));
    std::string chunk;
    EXPECT_TRUE(ReadDataBytes(actual, "chunk", chunk));
    EXPECT_EQ(chunk, "saved class info");
    for (const char* name : {"version", "auId.type", "auId.subType", "auId.manufacturer"})
    {
        std::int32_t a = 0, b = 0;
        EXPECT_TRUE(actual.ReadInt32(name, a)) << name;
        EXPECT_TRUE(state.ReadInt32(name, b));
        // Checked against the state the test wrote, not against fixed numbers, so every value has
        // to survive unchanged.
        EXPECT_EQ(a, b) << name;
    }
    bool bypassed = false;
    EXPECT_TRUE(actual.ReadBool("bypassed", bypassed));
    EXPECT_TRUE(bypassed);

    // A copy keeps a state of its own; saving and reading again changes nothing.
    std::unique_ptr<IDynamicPropertyValue> copy(value.Clone());
    ASSERT_NE(copy, nullptr);
    // Different addresses show that the clone did not simply share the kept state of its source.
    EXPECT_NE(static_cast<CAUPluginPropertyValue*>(copy->GetInterface(CAUPluginPropertyValue::kClassID))->GetKeptState(), value.GetKeptState());
    EXPECT_EQ(Summary(*copy), Summary(value));
    CAUPluginPropertyValue reread;
    EXPECT_TRUE(reread.DeSerialize(saved));
    EXPECT_EQ(Summary(reread), Summary(value));
    // Equals is false even for a clone with the same summary, which is why sameness is checked
    // through summaries in this test.
    EXPECT_FALSE(value.Equals(*copy)) << "a stored slot always counts as a change";
}

TEST(CAUPluginPropertyValue, MissingUnitsSlotSavedReloadedAndSavedAgainKeepsWhatTheSessionHeld)
{
    // Describes this plug-in format to a shared check: display name, type name, state name, a
    // writer for the identifier, the names of its values, a writer for the state, and makers for
    // an empty slot and an empty state. The entries are matched by position, so their order
    // matters.
    const PluginHost::TestSupport::CMissingSlotFormat format = {
        "Audio Unit", CAUPluginPropertyValue::kTypeName, BuildAUStateName(kMissing).GetString(),
        [](Serialization::IWriteDataStream& s)
        {
            s.WriteInt32("pluginID.type", static_cast<std::int32_t>(kMissing.type));
            s.WriteInt32("pluginID.subType", static_cast<std::int32_t>(kMissing.subType));
            s.WriteInt32("pluginID.manufacturer", static_cast<std::int32_t>(kMissing.manufacturer));
        },
        {"pluginID.type", "pluginID.subType", "pluginID.manufacturer"},
        [](Serialization::IWriteDataStream& s)
        {
            CMemDataObject state;
            WriteState(state, kMissing, "saved class info");
            // Writes the values straight into the given stream, with no enclosing object. The
            // local state lives only until the lambda returns, so it has to be written out here.
            Serialization::CMemDataObjectWriter(&state).Serialize(s);
        },
        []() -> IDynamicPropertyValue* { return new CAUPluginPropertyValue; },
        []() -> Serialization::ISerializable* { return new CAUStateData; }};
    PluginHost::TestSupport::ExpectSaveReloadAndSaveAgainKeepWhatTheSessionHeld(format);
}

TEST(CAUPluginPropertyValue, HeldUnitSavesItsStateAndAFreshSlotReadsItBack)
{
    const auto config = MakeConfig("Sl01", "Acme Audio: Big Reverb");
    FakeAU::RegisterFakeAudioUnit(config);
    // A name alone is not enough: with no registered component behind the identifier, the factory
    // makes no slot.
    EXPECT_EQ(CAUPluginPropertyValueFactory(kMissing, "Big Reverb").Create(), nullptr);

    auto value = Holding(config);
    ASSERT_TRUE(value != nullptr && value->HasPlugin());
    EXPECT_STREQ(value->GetPluginName().GetString(), "Big Reverb");
    EXPECT_STREQ(value->GetStoredPluginName(), "Big Reverb");
    // A slot with a live unit keeps no second copy of the state; the unit itself is asked when
    // saving.
    EXPECT_EQ(value->GetKeptState(), nullptr);
    // The level changes on the instance after the slot was made, so only a save that asks the unit
    // for its current state can contain 7.
    FakeAU::CFakeAudioUnit::FindNewest(config.description.componentSubType)->ChangeParameterFromUnit(kLevel, 7.0f, false);

    CMemDataObject saved;
    EXPECT_TRUE(value->Serialize(saved));
    const std::string stateName = BuildAUStateName(IDOf(config)).GetString();
    EXPECT_TRUE(saved.HasValue(stateName.c_str()));

    // States saved under the plain older name are read as well.
    for (const std::string& name : {stateName, std::string("plugin")})
    {
        SCOPED_TRACE(name);
        CMemDataObject state;
        // The state comes from the real save and is put under each name in turn, so the name is
        // all that differs between the two passes.
        ASSERT_TRUE(ReadStateObject(saved, stateName, state));
        CMemDataObject document;
        WriteSlot(document, IDOf(config), "Big Reverb", &state, name);
        CAUPluginPropertyValue fresh;
        EXPECT_TRUE(fresh.DeSerialize(document));
        // Has to be certain before the next check. The first slot is still alive with its level at
        // 7, so if no new instance existed, the newest one would be the old one and the comparison
        // would prove nothing.
        ASSERT_TRUE(fresh.HasPlugin());
        EXPECT_EQ(FakeAU::CFakeAudioUnit::FindNewest(config.description.componentSubType)->ParameterValue(kLevel), 7.0f);
    }
}

TEST(CAUPluginPropertyValue, NewOversamplingRecreatesThePreparedUnitWithItsState)
{
    const auto config = MakeConfig("Sl02");
    FakeAU::RegisterFakeAudioUnit(config);
    const OSType subType = config.description.componentSubType;
    auto value = Holding(config);
    ASSERT_TRUE(value != nullptr && value->HasPlugin());
    FakeAU::CFakeAudioUnit::FindNewest(subType)->ChangeParameterFromUnit(kLevel, 5.0f, false);
    const auto documentWithRatio = [&](double ratio) {
        // Starts from the slot's current saved form and puts the ratio on top, so apart from the
        // ratio the document asks for nothing new.
        auto document = std::make_unique<CMemDataObject>();
        value->Serialize(*document);
        document->WriteDouble("oversamplingRatio", ratio);
        return document;
    };

    // Without an audio set-up the instance stays. Instances are told apart by serial: a
    // replacement may live at the address of the instance it replaced.
    const std::uint64_t first = FakeAU::CFakeAudioUnit::FindNewest(subType)->GetSerial();
    // The document is a temporary that lives to the end of this statement, long enough for the
    // read.
    EXPECT_TRUE(value->DeSerialize(*documentWithRatio(2.0)));
    ASSERT_NE(FakeAU::CFakeAudioUnit::FindNewest(subType), nullptr);
    EXPECT_EQ(FakeAU::CFakeAudioUnit::FindNewest(subType)->GetSerial(), first);

    value->SetAudioConfig(StereoAt48k());
    ASSERT_TRUE(value->HasPlugin());
    // Taken after the audio set-up, so the later comparison is with the prepared instance even if
    // the set-up itself had made a new one.
    const std::uint64_t prepared = FakeAU::CFakeAudioUnit::FindNewest(subType)->GetSerial();
    EXPECT_TRUE(value->DeSerialize(*documentWithRatio(4.0)));
    ASSERT_TRUE(value->HasPlugin());
    EXPECT_DOUBLE_EQ(value->GetOversamplingRatio(), 4.0);
    FakeAU::CFakeAudioUnit* recreated = FakeAU::CFakeAudioUnit::FindNewest(subType);
    ASSERT_NE(recreated, nullptr);
    EXPECT_NE(recreated->GetSerial(), prepared);
    // Exactly one live instance means the former one is gone and not merely replaced as the
    // newest.
    EXPECT_EQ(FakeAU::CFakeAudioUnit::LiveCount(subType), 1u);
    // The level of 5 was set on an earlier instance, so it can only be here because the state was
    // carried over.
    EXPECT_EQ(recreated->ParameterValue(kLevel), 5.0f);
    EXPECT_EQ(value->GetKeptState(), nullptr);
}

TEST(CAUPluginPropertyValue, AnotherUnitNeitherKeepsNorReceivesTheFormerUnitsState)
{
    const auto former = MakeConfig("Sl03");
    const auto other = MakeConfig("Sl04");
    FakeAU::RegisterFakeAudioUnit(former);
    FakeAU::RegisterFakeAudioUnit(other);
    auto value = Holding(former);
    ASSERT_TRUE(value != nullptr && value->HasPlugin());

    // A part of a document naming a missing unit, without a state.
    CPartialStream partial;
    // Only the subtype changes; a partial document leaves the other values as they are. That is
    // enough to name a component that is not registered.
    partial.WriteInt32("pluginID.subType", static_cast<std::int32_t>(kMissing.subType));
    value->DeSerialize(partial);
    EXPECT_FALSE(value->HasPlugin());
    ASSERT_NE(value->GetKeptState(), nullptr);
    // The kept state has no chunk: saving the former unit's data under the new identifier would
    // later hand it to the wrong unit.
    EXPECT_FALSE(value->GetKeptState()->GetValues().HasValue("chunk"));

    // A missing unit's kept state does not reach the unit that is found instead.
    CMemDataObject state;
    WriteState(state, kMissing, "missing unit's class info");
    CMemDataObject missingDocument;
    WriteSlot(missingDocument, kMissing, "Gone", &state, BuildAUStateName(kMissing).GetString());
    CAUPluginPropertyValue slot;
    slot.DeSerialize(missingDocument);
    ASSERT_NE(slot.GetKeptState(), nullptr);
    CMemDataObject otherDocument;
    // No state is given, so the found unit must start with its own settings, and the kept state of
    // the missing one has to go.
    WriteSlot(otherDocument, IDOf(other), "Other", nullptr, "");
    EXPECT_TRUE(slot.DeSerialize(otherDocument));
    ASSERT_TRUE(slot.HasPlugin());
    EXPECT_EQ(slot.GetKeptState(), nullptr);
    // Looks at the writes the fake recorded. Not a single write of class info may have reached it,
    // not even one that would have had no effect.
    EXPECT_TRUE(FakeAU::CFakeAudioUnit::FindNewest(other.description.componentSubType)
                    ->WritesOf(kAudioUnitProperty_ClassInfo)
                    .empty());
    // The document said "Other", but once the unit is found its own name wins.
    EXPECT_STREQ(slot.GetPluginName().GetString(), "Fake Unit");
}

// A zero identifier means an empty slot, unlike an unknown one, which counts as a missing unit and
// keeps a state.
TEST(CAUPluginPropertyValue, EmptyIdentifierEmptiesTheSlot)
{
    const auto config = MakeConfig("Sl05");
    FakeAU::RegisterFakeAudioUnit(config);
    auto value = Holding(config);
    ASSERT_TRUE(value != nullptr);
    CMemDataObject document;
    WriteSlot(document, CAUComponentID{}, "", nullptr, "");
    EXPECT_TRUE(value->DeSerialize(document));
    EXPECT_FALSE(value->HasPlugin());
    EXPECT_EQ(value->GetKeptState(), nullptr);
    CMemDataObject saved;
    value->Serialize(saved);
    // Starts as true so that a false afterwards must have been read from the document.
    bool savedState = true;
    EXPECT_TRUE(saved.ReadBool("savedState", savedState));
    EXPECT_FALSE(savedState);
    EXPECT_FALSE(saved.HasValue("plugin0_0_0"));
}

TEST(CAUPluginPropertyValue, IncompleteDocumentsFailUnlessPartial)
{
    CMemDataObject state;
    WriteState(state, kMissing, "x");
    struct Case
    {
        const char* what;
        const char* removed; // null: nothing; "state": the state object
        bool partial;
        bool result;
    };
    // A whole document needs every part of the identifier, the name and the flag, and the state
    // object as well when the flag says there is one. In "no state object" the flag still reads
    // true, so the gap is an error. A partial stream may leave out the flag or the name and still
    // succeed.
    const Case cases[] = {
        {"whole", nullptr, false, true},
        {"no manufacturer", "pluginID.manufacturer", false, false},
        {"no name", "pluginName", false, false},
        {"no saved-state flag", "savedState", false, false},
        {"no state object", "state", false, false},
        {"partial without flag", "savedState", true, true},
        {"partial without name", "pluginName", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMemDataObject> document(c.partial ? new CPartialStream : new CMemDataObject);
        WriteSlot(*document, kMissing, "Big Reverb", &state, BuildAUStateName(kMissing).GetString());
        // The slot is first written in full, so this leaves exactly one gap. The word "state"
        // stands in the table for the real name, which depends on the identifier and is built
        // here.
        if (c.removed != nullptr)
            document->Remove(std::string(c.removed) == "state" ? BuildAUStateName(kMissing).GetString() : c.removed);
        CAUPluginPropertyValue value;
        EXPECT_EQ(value.DeSerialize(*document), c.result);
        // Holds in every case, whether the read succeeds or fails, because the unit named is not
        // registered.
        EXPECT_FALSE(value.HasPlugin());
    }
}

} // namespace
} // namespace Corvel::Audio::AUHost
