/*
 * Exercises the slot that owns a built-in plug-in: choosing it by identifier, preparing it,
 * oversampling it, and saving and restoring it. TestPluginOf reaches the test plug-in behind the
 * slot, through the oversampling wrapper if needed, so tests can set its value or read what its
 * processor was prepared with. A slot takes an audio configuration, optionally lets an adjuster
 * from connected metadata reshape it, and prepares the plug-in with the result. Changing the
 * oversampling replaces the instance, so raw plug-in pointers do not survive it. Saved documents
 * keep the plug-in state under an attribute name derived from the identifier, which
 * IdentifierBase64 computes independently.
 */
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/PluginHost/CAudioPluginWrapper.h"
#include "Audio/PluginHost/CAutoAudioIOMapper.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/PluginHost/TestSlotSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Corvel::Audio::PluginHost {
namespace {

using DataModel::Objects::CMTSharedMetadata;
using Serialization::CXmlDataObject;
using TestSupport::CBuiltInTestPlugin;

constexpr double kPluginRate = 48000.0;

// Counts the re-creations that oversampling changes ask for.
class CCountingSlot : public CBuiltInPluginPropertyValue
{
public:
    void ReloadPlugin() override
    {
        // Counting happens before the call to the base class, which still does the real
        // re-creation, so tests can check the count and the new plug-in together.
        ++reloads;
        CBuiltInPluginPropertyValue::ReloadPlugin();
    }
    int reloads = 0;
};

DSP::CAudioInitInfo Config(std::int32_t inputs, std::int32_t outputs, std::int32_t block = 256)
{
    DSP::CAudioInitInfo config;
    config.sampleRate = kPluginRate;
    config.maxBlockSize = block;
    config.inputChannels = inputs;
    config.outputChannels = outputs;
    return config;
}

// The plug-in the slot holds, seen through an oversampling wrapper when there is one.
CBuiltInTestPlugin* TestPluginOf(const CAudioPluginPropertyValue& slot)
{
    // An empty slot has no holder at all, so this check comes before the plug-in is asked for. The
    // final cast also gives null when the plug-in is of another type.
    const auto* item = slot.GetPlugin();
    if (item == nullptr)
        return nullptr;
    Plugin::IAudioPlugin* plugin = item->Get();
    // With oversampling, the holder contains the wrapper, and casting that straight to the test
    // plug-in would give null.
    if (auto* wrapper = dynamic_cast<CAudioPluginWrapper*>(plugin))
        plugin = &wrapper->GetWrappedPlugin();
    return dynamic_cast<CBuiltInTestPlugin*>(plugin);
}

std::string ReadText(const Serialization::IReadDataStream& stream, const char* name)
{
    // ReadString allocates the text and leaves it to the caller, who frees it with delete[]. The
    // marker text keeps a missing attribute apart from one that is present but empty.
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<absent>";
    std::string result(text);
    delete[] text;
    return result;
}

// Base64 with the alphabet A-Z, a-z, 0-9, '.', '_' and no padding, written out here so
// that the slot's attribute names are checked against the format, not against itself.
std::string IdentifierBase64(const std::string& text)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    // Reading the characters as unsigned keeps bytes from 0x80 up from being sign-extended over
    // the bits already waiting.
    for (unsigned char c : text)
    {
        // Old bits drop off the top of the 32-bit buffer harmlessly: at most 4 bits are still
        // waiting when a byte comes in, so only the lowest 12 matter.
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6)
        {
            count -= 6;
            out += kAlphabet[(bits >> count) & 0x3F];
        }
    }
    // Two or four bits can be left over. They are moved up to fill a group of six with zeros
    // below: the single letter "a" (0x61) gives 24, then 01 becomes 010000, so the result is "YQ".
    if (count > 0)
        out += kAlphabet[(bits << (6 - count)) & 0x3F];
    return out;
}

// A saved slot of the given identifier with a state text and a name.
void WriteSavedSlot(CXmlDataObject& document, const char* id, const char* state, const char* name)
{
    // The first four attributes repeat the values of a fresh slot, so reading this document into
    // one changes no oversampling and causes no re-creation on that account.
    document.WriteDouble("oversamplingRatio", 1.0);
    document.WriteInt32("oversamplingQuality", 1);
    document.WriteBool("infiniteTail", false);
    document.WriteInt32("latency", -1);
    document.WriteString("type", "Builtin");
    document.WriteString("pluginID", id);
    document.WriteBool("savedState", true);
    // The state is stored under a name computed from the identifier passed in, so overwriting
    // "pluginID" afterwards leaves it under the old name. A later test depends on this.
    document.WriteString(IdentifierBase64(std::string("plugin") + id).c_str(), state);
    document.WriteString("pluginName", name);
}

TEST(CBuiltInPluginPropertyValue, FreshValueHasDefaultsAndAnswersItsInterfaces)
{
    CBuiltInPluginPropertyValue slot;
    EXPECT_EQ(slot.GetOversamplingRatio(), 1.0);
    EXPECT_EQ(slot.GetOversamplingQuality(), 1);
    EXPECT_FALSE(slot.GetInfiniteTail());
    EXPECT_EQ(slot.GetLatency(), -1);
    EXPECT_FALSE(slot.GetIOMap().IsActive());
    EXPECT_EQ(slot.GetPlugin(), nullptr);
    // The slot does not implement the plug-in interface itself, so with no plug-in loaded this
    // request finds nothing.
    EXPECT_EQ(slot.GetInterface(Plugin::IAudioPlugin::kInterfaceID), nullptr);
    EXPECT_STREQ(slot.GetPluginName().GetString(), "");
    // Equals gives false even for the slot compared with itself, so a caller cannot use it to find
    // out that nothing has changed.
    EXPECT_FALSE(slot.Equals(slot));
    EXPECT_STREQ(slot.GetTypeID(), "{3E2902C6-FFDD-448D-8848-B2BE23C77690}");

    struct Case
    {
        const char* id;
        const void* expected;
    };
    // The interfaces are separate base subobjects and may lie at different addresses, so each
    // expected pointer is cast to its base before it becomes a void pointer. The I/O map is a
    // different object that the slot returns on request. Identifiers are compared with regard to
    // case: the lower-case spelling of a known one finds nothing, and neither does null.
    const Case cases[] = {
        {"{3E2902C6-FFDD-448D-8848-B2BE23C77690}", &slot},
        {"{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}", static_cast<CAudioPluginPropertyValue*>(&slot)},
        {"{1CB9A905-C305-400d-8779-1D74B17255AB}", static_cast<IAudioPluginPropertyValue*>(&slot)},
        {"{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}", static_cast<DSP::IAudioInit*>(&slot)},
        {"{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}", static_cast<Plugin::IPreferencesConnect*>(&slot)},
        {"{0C7CC0AC-17AF-464C-B487-4463DAC47516}", static_cast<Plugin::IMetadataConnect*>(&slot)},
        {"{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}", &slot.GetIOMap()},
        {"{CCD5643C-6A94-401C-97AB-8FDC61E96F56}", static_cast<Plugin::IAudioProcessingOptions*>(&slot)},
        {"{5e522ddd-c426-466f-acbd-6cbaa35c2fe6}", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(slot.GetInterface(c.id), c.expected) << (c.id != nullptr ? c.id : "null");
        // The const overload has to give the same answers.
        EXPECT_EQ(static_cast<const CBuiltInPluginPropertyValue&>(slot).GetInterface(c.id), c.expected);
    }
}

TEST(CBuiltInPluginPropertyValue, FactoryMakesTheSlotUnderBothInterfacesOnly)
{
    // The factory returns a void pointer that stands for the requested interface, so it has to be
    // cast to that interface first. Casting it directly to the slot class could give a wrong
    // address.
    auto* value = static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateObject(
        CBuiltInPluginPropertyValue::kClassID, DataModel::Objects::IDynamicPropertyValue::kInterfaceID));
    ASSERT_NE(value, nullptr);
    EXPECT_NE(dynamic_cast<CBuiltInPluginPropertyValue*>(value), nullptr);
    // The caller owns the object and deletes it through the interface.
    delete value;
    auto* slot = static_cast<IAudioPluginPropertyValue*>(
        Runtime::CreateObject(CBuiltInPluginPropertyValue::kClassID, IAudioPluginPropertyValue::kInterfaceID));
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(dynamic_cast<CBuiltInPluginPropertyValue*>(slot), nullptr);
    delete slot;
    EXPECT_EQ(Runtime::CreateObject(CBuiltInPluginPropertyValue::kClassID, Plugin::IAudioPlugin::kInterfaceID),
              nullptr);
}

TEST(CBuiltInPluginPropertyValue, OversamplingChangeReloadsOnceAndWrapsThePlugin)
{
    CCountingSlot slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    slot.SetOversampling(2.0, 1);
    // The second call repeats both values and must not reload. Further down, a change of quality
    // alone does.
    EXPECT_EQ(slot.reloads, 1);
    slot.SetOversampling(2.0, 1);
    EXPECT_EQ(slot.reloads, 1);
    ASSERT_NE(slot.GetPlugin(), nullptr);
    // The wrapper is looked up after the reload because each reload replaces what the holder
    // contains. For the same reason it is not used past the next change.
    auto* wrapper = dynamic_cast<CAudioPluginWrapper*>(slot.GetPlugin()->Get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetProcessorWrapper().GetRatio(), 2.0);
    EXPECT_EQ(wrapper->GetProcessorWrapper().GetQuality(), 1);
    slot.SetOversampling(2.0, 2);
    EXPECT_EQ(slot.reloads, 2);
}

TEST(CBuiltInPluginPropertyValue, CloneSharesThePluginWhichOutlivesTheSource)
{
    // The source lives on the heap so that it can be destroyed before its clone, which shows who
    // keeps the plug-in alive.
    auto source = std::make_unique<CBuiltInPluginPropertyValue>();
    ASSERT_TRUE(source->SetPluginID(CBuiltInTestPlugin::kClassID));
    TestSupport::CDeletionProbe probe;
    TestPluginOf(*source)->probe = &probe;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(source->Clone());
    auto* copy = dynamic_cast<CBuiltInPluginPropertyValue*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // Both slots point to the same holder, so a change made to the plug-in through one is seen
    // through the other. The plug-in goes when the last slot lets go of it.
    EXPECT_EQ(copy->GetPlugin(), source->GetPlugin());
    EXPECT_STREQ(copy->GetPluginID(), CBuiltInTestPlugin::kClassID);
    source.reset();
    EXPECT_FALSE(probe.deleted);
    EXPECT_NE(TestPluginOf(*copy), nullptr);
    clone.reset();
    EXPECT_TRUE(probe.deleted);
}

// The context belongs to the set-up of the plug-in it came with: copies carry it, and
// whatever installs another plug-in, or none, drops it.
TEST(CBuiltInPluginPropertyValue, ContextGoesWithThePluginItWasInstalledWith)
{
    // Only the address of this variable matters. The slot hands the pointer back and the test does
    // not look at the value.
    int context = 0;
    struct Case
    {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, so the context is passed
        // as an argument.
        void (*replace)(CBuiltInPluginPropertyValue& slot, void* context);
    };
    const Case cases[] = {
        {"another plug-in without context",
         [](CBuiltInPluginPropertyValue& slot, void*) { slot.LoadPlugin(new CBuiltInTestPlugin(), "other"); }},
        {"no plug-in, even with a context",
         [](CBuiltInPluginPropertyValue& slot, void* c) { slot.LoadPlugin(nullptr, "none", c); }},
        {"a plug-in chosen by identifier",
         [](CBuiltInPluginPropertyValue& slot, void*) { slot.SetPluginID(CBuiltInTestPlugin::kClassID); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBuiltInPluginPropertyValue slot;
        EXPECT_EQ(slot.GetPluginContext(), nullptr);
        slot.LoadPlugin(new CBuiltInTestPlugin(), "self", &context);
        ASSERT_NE(slot.GetPlugin(), nullptr);
        EXPECT_EQ(slot.GetPluginContext(), &context);
        // The clone is made before the replacement, which lets the last check prove that the copy
        // keeps its own context while the source drops its one.
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(slot.Clone());
        auto* copy = dynamic_cast<CBuiltInPluginPropertyValue*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetPluginContext(), &context);

        c.replace(slot, &context);
        EXPECT_EQ(slot.GetPluginContext(), nullptr);
        EXPECT_EQ(copy->GetPluginContext(), &context);
    }
}

TEST(CBuiltInPluginPropertyValue, AudioSetupPreparesOnceWithTheSlotRecord)
{
    CBuiltInPluginPropertyValue slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    // The reference stays usable for the whole test because new configurations and maps prepare
    // the same instance again and do not replace it.
    auto& processor = TestPluginOf(slot)->processor;
    EXPECT_EQ(processor.prepareCount, 0); // no set-up yet

    slot.SetAudioConfig(Config(2, 2, 128));
    // An identical configuration is recognised and does not prepare the plug-in a second time.
    slot.SetAudioConfig(Config(2, 2, 128));
    EXPECT_EQ(processor.prepareCount, 1);
    EXPECT_EQ(processor.preparedRate, kPluginRate);
    // These fields are not part of the configuration passed in. They come from the slot, which
    // leaves defaults unapplied and the configuration index at -1.
    EXPECT_FALSE(processor.preparedSetup.applyDefaults);
    EXPECT_EQ(processor.preparedSetup.maxBlockSize, 128);
    EXPECT_EQ(processor.preparedSetup.maxVariationCount, 2);
    EXPECT_EQ(processor.preparedSetup.ioConfigurationIndex, -1);
    EXPECT_EQ(processor.preparedSetup.inputCount, 2);
    EXPECT_EQ(processor.preparedSetup.outputCount, 2);
    EXPECT_FALSE(processor.preparedSetup.offline);

    // Counts beyond the plug-in's are lowered to its own; an active map's counts win.
    slot.SetAudioConfig(Config(6, 8));
    EXPECT_EQ(processor.prepareCount, 2);
    EXPECT_EQ(processor.preparedSetup.inputCount, 2);
    EXPECT_EQ(processor.preparedSetup.outputCount, 2);
    DSP::CProcessorIOMap map;
    // The map gives only an input count, so the outputs still follow the request of 8, lowered to
    // the plug-in's 2.
    map.SetInputsCount(1);
    slot.SetIOMap(map);
    EXPECT_EQ(processor.prepareCount, 3);
    EXPECT_EQ(processor.preparedSetup.inputCount, 1);
    EXPECT_EQ(processor.preparedSetup.outputCount, 2);
    // Setting an equal map again changes nothing, so the count stays at 3.
    slot.SetIOMap(map);
    EXPECT_EQ(processor.prepareCount, 3);
}

TEST(CBuiltInPluginPropertyValue, MetadataAdjusterShapesTheSetupUntilDisconnected)
{
    CMTSharedMetadata metadata;
    // The factory is a temporary and is gone after this line, so the metadata has to work from a
    // copy of its own.
    metadata.AddObjectsFactory(DSP::CAutoAudioIOMappingFactory());
    CBuiltInPluginPropertyValue slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    slot.ConnectMetadata(metadata);
    auto& processor = TestPluginOf(slot)->processor;

    // Mono in, stereo out runs the plug-in in stereo.
    slot.SetAudioConfig(Config(1, 2));
    // The request is kept as it was made and the adjusted layout is stored beside it. Preparation
    // uses the adjusted one.
    EXPECT_EQ(slot.GetRequestedConfig().inputChannels, 1);
    EXPECT_EQ(slot.GetEffectiveConfig().inputChannels, 2);
    EXPECT_EQ(processor.preparedSetup.inputCount, 2);

    slot.DisconnectMetadata();
    // A block of 64 makes this a configuration the slot has not seen, so it is not dismissed as a
    // repeat. Without the adjuster, the mono input goes through as 1.
    slot.SetAudioConfig(Config(1, 2, 64));
    EXPECT_EQ(processor.preparedSetup.inputCount, 1);
}

TEST(CBuiltInPluginPropertyValue, CommonAttributesRoundTripAndMissingRatioResetsIt)
{
    // The source holds no plug-in, which shows that the common attributes are saved and read
    // independently of one.
    CCountingSlot source;
    DSP::CProcessorIOMap map;
    map.SetOutputsCount(2);
    map.SetOutputChannel(1, 0);
    map.SetMuteUnusedChannels(true);
    source.SetIOMap(map);
    source.SetOversampling(2.0, 2);
    source.SetInfiniteTail(true);
    source.SetLatency(128);
    CXmlDataObject document("Slot", 0);
    ASSERT_TRUE(source.Serialize(document));

    CCountingSlot copy;
    copy.DeSerialize(document);
    EXPECT_TRUE(copy.GetIOMap() == map);
    EXPECT_EQ(copy.GetOversamplingRatio(), 2.0);
    EXPECT_EQ(copy.GetOversamplingQuality(), 2);
    EXPECT_TRUE(copy.GetInfiniteTail());
    EXPECT_EQ(copy.GetLatency(), 128);

    // A full document without the ratio resets it, and the change re-creates the
    // running plug-in.
    ASSERT_TRUE(copy.SetPluginID(CBuiltInTestPlugin::kClassID));
    copy.SetAudioConfig(Config(2, 2));
    // The count is taken as a baseline because the earlier read changed the oversampling too and
    // may have added to it.
    const int reloads = copy.reloads;
    CXmlDataObject without("Slot", 0);
    // This document names the plug-in but gives none of the common attributes, so each one checked
    // below returns to the value of a fresh slot.
    without.WriteString("type", "Builtin");
    without.WriteString("pluginID", CBuiltInTestPlugin::kClassID);
    without.WriteBool("savedState", false);
    copy.DeSerialize(without);
    EXPECT_EQ(copy.GetOversamplingRatio(), 1.0);
    EXPECT_EQ(copy.GetOversamplingQuality(), 1);
    EXPECT_FALSE(copy.GetInfiniteTail());
    EXPECT_EQ(copy.GetLatency(), -1);
    EXPECT_FALSE(copy.GetIOMap().IsActive());
    // Ratio and quality both change here, from 2.0 and 2 to 1.0 and 1, yet they cause one
    // re-creation between them.
    EXPECT_EQ(copy.reloads, reloads + 1);
}

// Not a number never equals the stored ratio, so taking it would re-create the plug-in
// on every write and every read of the same document.
TEST(CBuiltInPluginPropertyValue, NotANumberRatioIsRefusedAndNeverCountsAsAChange)
{
    CCountingSlot slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    slot.SetAudioConfig(Config(2, 2));
    slot.SetOversampling(2.0, 1);
    ASSERT_EQ(slot.reloads, 1);
    // Two calls are needed: if the first had stored the value, the second would again look like a
    // change, since not a number differs even from itself.
    for (int call = 0; call < 2; ++call)
        slot.SetOversampling(std::nan(""), 1);
    EXPECT_EQ(slot.reloads, 1);
    EXPECT_EQ(slot.GetOversamplingRatio(), 2.0);
    // The quality of the same call still counts.
    slot.SetOversampling(std::nan(""), 2);
    EXPECT_EQ(slot.reloads, 2);
    EXPECT_EQ(slot.GetOversamplingRatio(), 2.0);
    EXPECT_EQ(slot.GetOversamplingQuality(), 2);

    // Read, it is a ratio the document does not give: a full document resets it once.
    Serialization::CMemDataObject document;
    ASSERT_TRUE(slot.Serialize(document));
    // This replaces the valid 2.0 that Serialize has just written, so the rest of the document
    // stays as the slot saved it.
    document.WriteDouble("oversamplingRatio", std::nan(""));
    // The first read takes the ratio from 2.0 to 1.0 and re-creates the plug-in, the third reload
    // in all. The next two find 1.0 already in place and must not add to the count.
    for (int read = 0; read < 3; ++read)
        slot.DeSerialize(document);
    EXPECT_EQ(slot.GetOversamplingRatio(), 1.0);
    EXPECT_EQ(slot.reloads, 3);
    // At a ratio of 1.0 the plug-in runs without a wrapper, although the quality saved in the
    // document is 2.
    EXPECT_EQ(dynamic_cast<CAudioPluginWrapper*>(slot.GetPlugin()->Get()), nullptr);
}

TEST(CBuiltInPluginPropertyValue, MissingPluginWritesItsStateBackByteForByte)
{
    const char* id = "{0F0F0F0F-1111-2222-3333-444444444444}";
    // Both kinds of quotes, an already escaped ampersand and a tab make any rewriting visible:
    // parsing and saving this text again could change its escaping or spacing, while keeping it as
    // plain text does not.
    const char* state = "<?xml version=\"1.0\"?><Root value=\"3\" note='a &amp; b' tab=\"\t\"/>";
    CXmlDataObject saved("Slot", 0);
    WriteSavedSlot(saved, id, state, "Missing Synth");

    CBuiltInPluginPropertyValue slot;
    // A plug-in that cannot be created does not make the read fail. The slot keeps its identifier,
    // name and state text, so that saving the document again loses nothing.
    EXPECT_TRUE(slot.DeSerialize(saved));
    EXPECT_EQ(slot.GetPlugin(), nullptr);
    EXPECT_STREQ(slot.GetPluginID(), id);
    EXPECT_STREQ(slot.GetPluginName().GetString(), "Missing Synth");

    CXmlDataObject written("Slot", 0);
    EXPECT_TRUE(slot.Serialize(written));
    bool savedState = false;
    EXPECT_TRUE(written.ReadBool("savedState", savedState));
    EXPECT_TRUE(savedState);
    EXPECT_EQ(ReadText(written, IdentifierBase64(std::string("plugin") + id).c_str()), state);
    EXPECT_EQ(ReadText(written, "type"), "Builtin");
    EXPECT_EQ(ReadText(written, "pluginID"), id);
    EXPECT_EQ(ReadText(written, "pluginName"), "Missing Synth");

    // Through a copy too.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(slot.Clone());
    CXmlDataObject again("Slot", 0);
    copy->Serialize(again);
    EXPECT_EQ(ReadText(again, IdentifierBase64(std::string("plugin") + id).c_str()), state);
}

TEST(CBuiltInPluginPropertyValue, StateAttributeIsNamedAfterTheIdentifier)
{
    for (const char* id : {CBuiltInTestPlugin::kClassID, "{A}", ""})
        EXPECT_EQ(std::string(CBuiltInPluginPropertyValue::GetStateAttributeName(id).GetString()),
                  IdentifierBase64(std::string("plugin") + id))
            << id;

    CBuiltInPluginPropertyValue slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    TestPluginOf(slot)->value = 0.25;
    CXmlDataObject written("Slot", 0);
    slot.Serialize(written);
    const std::string name = IdentifierBase64(std::string("plugin") + CBuiltInTestPlugin::kClassID);
    CXmlDataObject state("Root", 0);
    // The attribute value is itself a small XML document, so it has to be parsed before the
    // plug-in's value can be read from it.
    ASSERT_TRUE(state.LoadFromString(ReadText(written, name.c_str()).c_str()));
    double value = 0.0;
    EXPECT_TRUE(state.ReadDouble("value", value));
    EXPECT_EQ(value, 0.25);

    // A state saved under another identifier's name is not read.
    CXmlDataObject foreign("Slot", 0);
    WriteSavedSlot(foreign, "{B}", "<Root value=\"9\"/>", "B");
    // Only the identifier is overwritten. The state stays under the name made from "{B}", so the
    // document claims a saved state that cannot be found for the plug-in it names.
    foreign.WriteString("pluginID", CBuiltInTestPlugin::kClassID);
    CBuiltInPluginPropertyValue reader;
    // The read reports failure but still installs the plug-in, which starts at 0.0 instead of
    // taking the foreign 9.
    EXPECT_FALSE(reader.DeSerialize(foreign));
    ASSERT_NE(TestPluginOf(reader), nullptr);
    EXPECT_EQ(TestPluginOf(reader)->value, 0.0);
}

TEST(CBuiltInPluginPropertyValue, OversamplingChangeRecreatesThePluginWithItsState)
{
    CBuiltInPluginPropertyValue slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    slot.SetAudioConfig(Config(2, 2));
    CBuiltInTestPlugin* before = TestPluginOf(slot);
    before->value = 0.75;
    // The old instance is gone after the change, so its serial number is saved now. Comparing
    // addresses would prove little, since a new object can land where the old one was.
    const int serial = before->serial;
    TestSupport::CDeletionProbe probe;
    before->probe = &probe;

    // State and audio set-up have to move to the new instance: 0.75 is carried over, and the
    // plug-in is prepared without another SetAudioConfig call.
    slot.SetOversampling(4.0, 2);
    CBuiltInTestPlugin* after = TestPluginOf(slot);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->serial, serial);
    EXPECT_TRUE(probe.deleted);
    EXPECT_EQ(after->value, 0.75);
    auto* wrapper = dynamic_cast<CAudioPluginWrapper*>(slot.GetPlugin()->Get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetProcessorWrapper().GetRatio(), 4.0);
    EXPECT_EQ(wrapper->GetProcessorWrapper().GetQuality(), 2);
    // Prepared again at the raised rate.
    EXPECT_EQ(after->processor.prepareCount, 1);
    // The wrapped plug-in runs at the ratio times the slot's rate, here 4 x 48000 = 192000.
    EXPECT_EQ(after->processor.preparedRate, 4.0 * kPluginRate);
}

TEST(CBuiltInPluginPropertyValue, ReadingTheSameIdentifierKeepsTheInstanceAndRestoresState)
{
    CBuiltInPluginPropertyValue slot;
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    // This pointer stays valid through both reads because the identifier and the oversampling in
    // the documents match the slot. A different ratio would re-create the plug-in and leave it
    // dangling.
    CBuiltInTestPlugin* running = TestPluginOf(slot);
    CXmlDataObject saved("Slot", 0);
    WriteSavedSlot(saved, CBuiltInTestPlugin::kClassID, "<Root value=\"0.5\"/>", "Built-in Test");
    EXPECT_TRUE(slot.DeSerialize(saved));
    EXPECT_EQ(TestPluginOf(slot), running);
    EXPECT_EQ(running->value, 0.5);

    // A state text that does not parse fails the read and leaves the plug-in as it was.
    CXmlDataObject broken("Slot", 0);
    WriteSavedSlot(broken, CBuiltInTestPlugin::kClassID, "<Root value=", "Built-in Test");
    // The broken text is rejected as a whole, so the 0.5 from the previous read remains and the
    // value is not reset.
    EXPECT_FALSE(slot.DeSerialize(broken));
    EXPECT_EQ(running->value, 0.5);
}

TEST(CBuiltInPluginPropertyValue, NewlyChosenPluginDoesNotTakeAPreviousState)
{
    CBuiltInPluginPropertyValue slot;
    CXmlDataObject saved("Slot", 0);
    WriteSavedSlot(saved, "{missing}", "<Root value=\"7\"/>", "Missing");
    // The slot now holds the state text of a plug-in it could not create, which is what must not
    // leak into the next choice.
    slot.DeSerialize(saved);
    ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
    // The kept 7 belonged to "{missing}", so the new plug-in starts at 0.0, and its own name
    // replaces the one read from the document.
    EXPECT_EQ(TestPluginOf(slot)->value, 0.0);
    EXPECT_STREQ(slot.GetPluginName().GetString(), "Built-in Test");
}

TEST(CBuiltInPluginPropertyValue, LockedHostControllerReachesThePluginOnPresetLoadsOnly)
{
    struct Case
    {
        const char* context;
        double locked;
        const char* expected;
    };
    // The plug-in is told about the lock only when the document is read as a preset and the lock
    // is on. The empty text means that it was told nothing, as happens with the lock off, in
    // another context, or with no context.
    const Case cases[] = {
        {"Preset", 1.0, "true"},
        {"Preset", 0.0, ""},
        {"Session", 1.0, ""},
        {nullptr, 1.0, ""},
    };
    for (const Case& c : cases)
    {
        CMTSharedMetadata metadata;
        metadata.AddConstParamItem("host_controller_locked",
                                   DataModel::Objects::CParamInfo(DataModel::Objects::kParamBoolean, "Locked",
                                                                  nullptr, nullptr, nullptr, 0.0, 1.0, c.locked));
        CBuiltInPluginPropertyValue slot;
        ASSERT_TRUE(slot.SetPluginID(CBuiltInTestPlugin::kClassID));
        // Metadata is connected before the read because the lock is looked up there while the
        // state is being restored.
        slot.ConnectMetadata(metadata);
        CXmlDataObject saved("Slot", 0);
        WriteSavedSlot(saved, CBuiltInTestPlugin::kClassID, "<Root value=\"1\"/>", "Built-in Test");
        Containers::CNamedAttributes context;
        // For the null case no context is attached at all, which is different from attaching one
        // without the attribute.
        if (c.context != nullptr)
        {
            context.SetValue("ApplicativeContext", c.context);
            // The document receives a pointer to the attributes, so they have to stay alive until
            // the read is done.
            saved.SetContext(&context);
        }
        EXPECT_TRUE(slot.DeSerialize(saved));
        EXPECT_EQ(TestPluginOf(slot)->lastLockedContext, c.expected) << (c.context ? c.context : "none") << c.locked;
        slot.DisconnectMetadata();
    }
}

} // namespace
} // namespace Corvel::Audio::PluginHost
