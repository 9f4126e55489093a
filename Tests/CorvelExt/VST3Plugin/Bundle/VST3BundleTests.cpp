// The probe bundle as a host sees it through the module interface: its exports, its
// factory, the parameters, MIDI mapping, units and programs, and the state stream.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/BundleTestSupport.h"

#include <gtest/gtest.h>

namespace Corvel::Test::VST3Host
{
namespace
{

// Reads a fixed-size character array from the factory's structures. strnlen stops at the array's
// size, so a field filled to its last byte without a terminator is not read past its end.
std::string Field(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

TEST_F(ProbeBundle, ModuleOffersOneAudioModuleClassThroughItsFactory)
{
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(module.GetSymbol(name), nullptr) << name;

    VST3::IPluginFactory* factory = module.GetFactory();
    // Zeroed before the call, so a field the factory leaves unwritten reads as empty text or 0
    // rather than as stack contents.
    VST3::PFactoryInfo factoryInfo{};
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), VST3::kResultOk);
    EXPECT_EQ(Field(factoryInfo.vendor, sizeof factoryInfo.vendor), "Ferrand Audio");
    EXPECT_EQ(Field(factoryInfo.url, sizeof factoryInfo.url), "");
    EXPECT_EQ(factoryInfo.flags, VST3::PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);

    ASSERT_NE(module.GetFactory2(), nullptr);
    VST3::PClassInfo2 info{};
    ASSERT_EQ(module.GetFactory2()->getClassInfo2(0, &info), VST3::kResultOk);
    EXPECT_EQ(Field(info.category, sizeof info.category), "Audio Module Class");
    EXPECT_EQ(Field(info.name, sizeof info.name), "Corvel VST3 Probe");
    EXPECT_EQ(Field(info.subCategories, sizeof info.subCategories), "Fx");
    EXPECT_EQ(Field(info.vendor, sizeof info.vendor), "Ferrand Audio");
    EXPECT_EQ(Field(info.version, sizeof info.version), "0.5");
    EXPECT_EQ(Field(info.sdkVersion, sizeof info.sdkVersion), "VST 3.7.9");
    EXPECT_EQ(info.cardinality, VST3::PClassInfo::kManyInstances);

    // A second request hands out the same factory with one more reference.
    auto getFactory = reinterpret_cast<VST3::GetFactoryProc>(module.GetSymbol("GetPluginFactory"));
    // The call hands its caller a reference even though the object is the same, so the release
    // below balances it. Without that release the factory's count would stay one too high.
    VST3::IPluginFactory* again = getFactory();
    EXPECT_EQ(again, factory);
    again->release();

    // Unknown classes and interfaces are refused without an object.
    void* object = &info;
    // The object pointer starts out non-null on purpose: the null check after the call then proves
    // that the factory cleared it, not that it was null all along.
    VST3::TUID unknown = {};
    EXPECT_NE(factory->createInstance(unknown, VST3::IComponent::iid.bytes, &object), VST3::kResultOk);
    EXPECT_EQ(object, nullptr);
}

// Component and controller are reached from one another by queryInterface instead of through a
// second class. That is why asking for a controller class ID is answered with kNotImplemented: a
// host then queries the component itself.
TEST_F(ProbeBundle, ComponentHandsOutOneControllerAndAnswersItsInterfaces)
{
    CPluginInstance& plugin = NewInstance();
    VST3::TUID cid = {};
    EXPECT_EQ(plugin.Component()->getControllerClassId(cid), VST3::kNotImplemented);
    void* again = nullptr;
    ASSERT_EQ(plugin.Component()->queryInterface(VST3::IEditController::iid.bytes, &again), VST3::kResultOk);
    EXPECT_EQ(again, plugin.Controller());
    // queryInterface added a reference for the caller. The cast goes back to the very interface
    // that was asked for, because the void pointer holds that interface's address and no other
    // base's.
    static_cast<VST3::IEditController*>(again)->release();
    // Non-null before the call, so a refused query has to clear the pointer to pass.
    void* none = &cid;
    EXPECT_EQ(plugin.Component()->queryInterface(VST3::IBStream::iid.bytes, &none), VST3::kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(plugin.MidiMapping(), nullptr);
    EXPECT_NE(plugin.UnitInfo(), nullptr);
    // No editor: hosts show their own.
    EXPECT_EQ(plugin.Controller()->createView(VST3::kEditorViewName), nullptr);
}

TEST_F(ProbeBundle, BusesAreOneStereoAudioPairAndOneMidiPair)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IComponent& component = *plugin.Component();
    EXPECT_EQ(component.getBusCount(VST3::kAudio, VST3::kInput), 1);
    EXPECT_EQ(component.getBusCount(VST3::kAudio, VST3::kOutput), 1);
    EXPECT_EQ(component.getBusCount(VST3::kEvent, VST3::kInput), 1);

    VST3::BusInfo bus{};
    ASSERT_EQ(component.getBusInfo(VST3::kAudio, VST3::kInput, 0, bus), VST3::kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, VST3::kMain);
    // Named by the filter's configuration.
    EXPECT_EQ(ToText(bus.name), "Input");
    ASSERT_EQ(component.getBusInfo(VST3::kAudio, VST3::kOutput, 0, bus), VST3::kResultOk);
    EXPECT_EQ(ToText(bus.name), "Output");
    EXPECT_EQ(bus.direction, VST3::kOutput);
    ASSERT_EQ(component.getBusInfo(VST3::kEvent, VST3::kInput, 0, bus), VST3::kResultOk);
    // For an event bus the channel count means MIDI channels, not audio channels.
    EXPECT_EQ(bus.channelCount, 16);
    EXPECT_EQ(ToText(bus.name), "MIDI In");
    // The one MIDI bus is the only one described.
    EXPECT_EQ(component.getBusInfo(VST3::kEvent, VST3::kInput, 1, bus), VST3::kResultFalse);
    EXPECT_EQ(component.getBusInfo(VST3::kAudio, VST3::kOutput, 1, bus), VST3::kResultFalse);
    // Bus indexes are signed, so a check against the upper bound alone would let -1 through.
    EXPECT_EQ(component.getBusInfo(VST3::kAudio, VST3::kOutput, -1, bus), VST3::kResultFalse);

    VST3::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(plugin.Processor()->getBusArrangement(VST3::kOutput, 0, arrangement), VST3::kResultOk);
    // An arrangement has one bit for each speaker: 0x3 sets the two lowest, left and right, which
    // agrees with the two channels reported above.
    EXPECT_EQ(arrangement, 0x3u);
    // The probe also offers mono to mono.
    VST3::SpeakerArrangement mono = 0x80000;
    // One variable serves as both the input and the output list, each of length 1. Reading the
    // input arrangement back afterwards shows that the change was kept and not just answered with
    // kResultOk.
    EXPECT_EQ(plugin.Processor()->setBusArrangements(&mono, 1, &mono, 1), VST3::kResultOk);
    ASSERT_EQ(plugin.Processor()->getBusArrangement(VST3::kInput, 0, arrangement), VST3::kResultOk);
    EXPECT_EQ(arrangement, mono);
    EXPECT_EQ(plugin.Processor()->canProcessSampleSize(VST3::kSample32), VST3::kResultOk);
    // A host must not ask for 64-bit blocks after this answer; the bundle processes 32-bit
    // samples.
    EXPECT_EQ(plugin.Processor()->canProcessSampleSize(VST3::kSample64), VST3::kResultFalse);
}

// Pins the layout of the parameter list: the plug-in's own parameters and outputs at 0 to 14, the
// preset at 15, sixteen program changes at 16 to 31, then 16 channels of 130 controllers. 32 + 16
// * 130 = 2112.
TEST_F(ProbeBundle, DescribesEveryKindOfParameterToTheHost)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IEditController& controller = *plugin.Controller();
    ASSERT_EQ(controller.getParameterCount(), Probe::kParameterCount);
    // The literal stands beside the constant so that a change to the layout constants cannot pass
    // unnoticed.
    EXPECT_EQ(controller.getParameterCount(), 2112);

    constexpr VST3::int32 kAutomate = VST3::ParameterInfo::kCanAutomate;
    // Rows sample the list at the edges of its groups, such as 16 and 31 or 32 and 2111, where an
    // offset that is wrong by one would show.
    struct
    {
        VST3::int32 index;
        const char* title;
        const char* shortTitle;
        const char* units;
        // Flags are compared as a whole value, so an extra flag fails the test just as a missing
        // one does.
        VST3::int32 flags;
        // The number of steps between values, not of values: 0 is continuous, 1 is a switch, 24
        // gives 25 positions and 127 gives 128 programs.
        VST3::int32 steps;
        // Program changes belong to the unit of their MIDI channel: index 16 is in unit 1 and
        // index 31 in unit 16, so the unit is the index less 15. The other rows are in the root
        // unit 0.
        VST3::UnitID unit;
    } const cases[] = {
        {0, "Bypass", "Bypass", "", kAutomate | VST3::ParameterInfo::kIsBypass, 1, 0},
        {1, "Alpha", "Alpha", "dB", kAutomate, 0, 0},
        {4, "Delta", "Delta", "st", kAutomate, 24, 0},
        {5, "Echo", "Echo", "", kAutomate, 1, 0},
        {11, "Kilo", "Kilo", "dB", kAutomate, 0, 0},
        {12, "OUT:Meter A", "Meter A", "", VST3::ParameterInfo::kIsReadOnly, 0, 0},
        {14, "OUT:Setups", "Setups", "", VST3::ParameterInfo::kIsReadOnly, 0, 0},
        {15, "Factory Preset", "Preset", "", VST3::ParameterInfo::kIsProgramChange, 0, 0},
        {16, "MIDI Program Change", "MIDI PC", "",
         VST3::ParameterInfo::kIsProgramChange | VST3::ParameterInfo::kIsList, 127, 1},
        {31, "MIDI Program Change", "MIDI PC", "",
         VST3::ParameterInfo::kIsProgramChange | VST3::ParameterInfo::kIsList, 127, 16},
        {32, "MIDI Controller", "MIDI Ctrl", "", 0, 0, 0},
        {2111, "MIDI Controller", "MIDI Ctrl", "", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        VST3::ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(c.index, info), VST3::kResultOk) << c.index;
        // ID and index are the same number here. Tests that pass a literal such as 1 or 11 as a
        // parameter ID rely on this.
        EXPECT_EQ(info.id, static_cast<VST3::ParamID>(c.index));
        EXPECT_EQ(ToText(info.title), c.title) << c.index;
        EXPECT_EQ(ToText(info.shortTitle), c.shortTitle) << c.index;
        EXPECT_EQ(ToText(info.units), c.units) << c.index;
        EXPECT_EQ(info.flags, c.flags) << c.index;
        EXPECT_EQ(info.stepCount, c.steps) << c.index;
        EXPECT_EQ(info.unitId, c.unit) << c.index;
        // The plug-in's own parameters report their real defaults (see the product's test).
        if (c.index >= static_cast<VST3::int32>(Probe::kFactoryPreset))
        {
            EXPECT_EQ(info.defaultNormalizedValue, 0.0) << c.index;
        }
    }
    VST3::ParameterInfo info{};
    // 2112 is the first index past the end, -1 tests the lower bound, and 0x7FFFFFFF is the
    // largest index a host can pass.
    for (VST3::int32 beyond : {2112, -1, 0x7FFFFFFF})
        EXPECT_EQ(controller.getParameterInfo(beyond, info), VST3::kResultFalse) << beyond;
}

TEST_F(ProbeBundle, ParameterValuesConvertBetweenHostRangeTextAndPlainValues)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IEditController& controller = *plugin.Controller();
    // Alpha runs from 0 to 10: plain 5 is the middle of the host's range.
    EXPECT_NEAR(controller.plainParamToNormalized(1, 5.0), 0.5, 1e-9);
    // The same scale in the other direction: a quarter of 0 to 10 is 2.5.
    EXPECT_NEAR(controller.normalizedParamToPlain(1, 0.25), 2.5, 1e-9);
    ASSERT_EQ(controller.setParamNormalized(1, 0.75), VST3::kResultOk);
    EXPECT_NEAR(controller.getParamNormalized(1), 0.75, 1e-12);

    VST3::String128 text = {};
    ASSERT_EQ(controller.getParamStringByValue(1, 0.5, text), VST3::kResultOk);
    // Starts outside the normalized range, so a call that reports success without writing a value
    // fails the comparison below.
    VST3::ParamValue parsed = -1.0;
    ASSERT_EQ(controller.getParamValueByString(1, text, parsed), VST3::kResultOk) << ToText(text);
    // The tolerance is far wider than for the direct conversions because the value passes through
    // text, which may hold fewer digits than the number.
    EXPECT_NEAR(parsed, 0.5, 1e-3);
    EXPECT_EQ(controller.getParamStringByValue(Probe::kFactoryPreset, 0.5, text), VST3::kResultFalse);

    // Controller and program-change values are only kept for the host; beyond the last
    // parameter nothing is taken.
    EXPECT_EQ(controller.setParamNormalized(Probe::Controller(2, 7), 0.3), VST3::kResultOk);
    // Compared as equal doubles, since a value that is merely kept goes through no conversion to a
    // plain range and back.
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(Probe::Controller(2, 7)), 0.3);
    EXPECT_EQ(controller.setParamNormalized(Probe::kFirstProgramChange + 4, 0.6), VST3::kResultOk);
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(Probe::kFirstProgramChange + 4), 0.6);
    EXPECT_EQ(controller.setParamNormalized(2112, 0.5), VST3::kResultFalse);
    EXPECT_EQ(controller.setParamNormalized(VST3::kNoParamId, 0.5), VST3::kResultFalse);
    // The getter has no result code to refuse with, so an unknown ID reads as 0.0.
    EXPECT_EQ(controller.getParamNormalized(VST3::kNoParamId), 0.0);
}

// A controller's parameter ID is 32 + channel * 130 + number, with channels counted from 0.
// Channel 1, number 7 gives 32 + 130 + 7 = 169, and channel 15, number 129 gives 32 + 1950 + 129 =
// 2111, the last parameter.
TEST_F(ProbeBundle, MidiControllersMapToTheirParametersAndProgramsToUnits)
{
    CPluginInstance& plugin = NewInstance();
    struct
    {
        VST3::int32 bus;
        VST3::int16 channel;
        VST3::CtrlNumber number;
        VST3::ParamID expected;
    } const cases[] = {
        {0, 1, 7, 169},
        {0, 0, 0, Probe::kFirstController},
        {0, 0, 129, Probe::Controller(0, 129)},
        {0, 15, 129, 2111},
    };
    for (const auto& c : cases)
    {
        VST3::ParamID id = 0;
        ASSERT_EQ(plugin.MidiMapping()->getMidiControllerAssignment(c.bus, c.channel, c.number, id),
                  VST3::kResultOk);
        EXPECT_EQ(id, c.expected) << c.channel << "/" << c.number;
    }

    VST3::IUnitInfo& units = *plugin.UnitInfo();
    // The root unit and one unit for each of the 16 MIDI channels.
    ASSERT_EQ(units.getUnitCount(), 17);
    VST3::UnitInfo unit{};
    ASSERT_EQ(units.getUnitInfo(0, unit), VST3::kResultOk);
    EXPECT_EQ(ToText(unit.name), "Main Unit");
    EXPECT_EQ(unit.parentUnitId, VST3::kNoParentUnitId);
    // The root unit refers to its program list by this ID, and getProgramName below must be asked
    // with the same one; 7 stands for a list that does not exist.
    constexpr VST3::ProgramListID kFactoryList = 0x66616374;
    EXPECT_EQ(unit.programListId, kFactoryList);
    ASSERT_EQ(units.getUnitInfo(1, unit), VST3::kResultOk);
    EXPECT_EQ(ToText(unit.name), "MIDI Program Change");
    EXPECT_EQ(unit.id, 1);
    EXPECT_EQ(unit.parentUnitId, 0);

    VST3::ProgramListInfo list{};
    ASSERT_EQ(units.getProgramListCount(), 1);
    ASSERT_EQ(units.getProgramListInfo(0, list), VST3::kResultOk);
    EXPECT_EQ(ToText(list.name), "Factory Presets");
    EXPECT_EQ(units.getProgramListInfo(1, list), VST3::kResultFalse);

    // The probe has no presets: every program name is refused and the text stays.
    VST3::String128 name = {u'x', 0};
    EXPECT_EQ(units.getProgramName(kFactoryList, 0, name), VST3::kResultFalse);
    EXPECT_EQ(ToText(name), "x");
    EXPECT_EQ(units.getProgramName(7, 0, name), VST3::kResultFalse);
}

// The stream's count, little-endian, and the text it announces.
struct CStoredState
{
    std::int32_t count = 0;
    std::string text;
};

// Splits a stream without judging it: the text takes all bytes after the first four, whatever the
// count says, so a test can compare the two. A stream shorter than four bytes gives count 0 and no
// text.
CStoredState ReadStoredState(const std::vector<char>& bytes)
{
    CStoredState state;
    if (bytes.size() < 4)
        return state;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The bytes are read as unsigned so that values from 0x80 up do not extend their sign into the
    // higher bytes. The top byte is shifted as a 32-bit unsigned number because the shift could
    // overflow a signed int. Bytes 10 01 00 00 in hex give 16 + 256 = 272.
    state.count = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24));
    state.text.assign(bytes.data() + 4, bytes.size() - 4);
    return state;
}

// Builds a stream whose count need not match its body, which is how the refusal cases are made.
// The count is shifted as an unsigned number, so a negative one keeps its bit pattern: -5 is
// written as FB FF FF FF.
std::vector<char> MakeStateStream(std::int32_t count, const std::string& body)
{
    std::vector<char> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST_F(ProbeBundle, StateStreamIsCountThenTextThenTerminatorAndRestoresValues)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IEditController& controller = *plugin.Controller();
    // None of these values is 0, so the reset to 0.0 further down really changes them all.
    // Parameter 4 has 24 steps and 0.75 is exactly step 18, so rounding to a step does not move
    // it.
    const struct
    {
        VST3::ParamID id;
        double value;
    } settings[] = {{1, 0.25}, {4, 0.75}, {5, 1.0}, {11, 0.5}};
    for (const auto& s : settings)
        ASSERT_EQ(controller.setParamNormalized(s.id, s.value), VST3::kResultOk);

    CMemoryStream saved;
    ASSERT_EQ(plugin.Component()->getState(&saved), VST3::kResultOk);
    const CStoredState stored = ReadStoredState(saved.GetData());
    ASSERT_GT(stored.count, 1);
    ASSERT_EQ(saved.GetData().size(), 4u + static_cast<std::size_t>(stored.count));
    EXPECT_EQ(stored.text.back(), '\0');
    // The first zero byte is also the last byte of the text: a zero inside the document would make
    // strlen come out shorter than the count.
    EXPECT_EQ(std::strlen(stored.text.c_str()) + 1, static_cast<std::size_t>(stored.count));
    EXPECT_NE(stored.text.find("<Preset"), std::string::npos);
    // After saving, the component must hold no reference to the stream, since the host owns it and
    // may drop it at once.
    EXPECT_EQ(saved.GetExtraReferences(), 0u);

    // Values changed after saving come back with the stream, in the same instance and in
    // a new one.
    for (const auto& s : settings)
        controller.setParamNormalized(s.id, 0.0);
    CPluginInstance& other = NewInstance();
    for (CPluginInstance* target : {&plugin, &other})
    {
        // Saving left the position at the end, and the first restore moves it again, so the stream
        // goes back to its start for both targets.
        saved.Rewind();
        ASSERT_EQ(target->Component()->setState(&saved), VST3::kResultOk);
        // State goes in through the component and is read through the controller, so this also
        // shows that the two share their values with no transfer by the host.
        for (const auto& s : settings)
            EXPECT_NEAR(target->Controller()->getParamNormalized(s.id), s.value, 1e-9) << s.id;
    }
    // The controller carries no state of its own.
    CMemoryStream empty;
    EXPECT_EQ(controller.getState(&empty), VST3::kNotImplemented);
    EXPECT_EQ(controller.setComponentState(&saved), VST3::kNotImplemented);
}

TEST_F(ProbeBundle, SetStateRefusesStreamsThatCannotBeWholeStates)
{
    CPluginInstance& plugin = NewInstance();
    CMemoryStream saved;
    ASSERT_EQ(plugin.Component()->getState(&saved), VST3::kResultOk);
    // The text still includes its terminator, and so does the length taken from it below, as the
    // count in the stream does.
    const std::string text = ReadStoredState(saved.GetData()).text;
    const std::string withoutTerminator = text.substr(0, text.size() - 1);
    const auto length = static_cast<std::int32_t>(text.size());

    // The bad streams fail at different stages: too few bytes for a count, a count that is not
    // positive, a count larger than the data, and finally text that does not parse. In the last
    // two rows the count matches the body, so the document itself has to be the reason for
    // refusal.
    struct
    {
        const char* what;
        std::vector<char> bytes;
        VST3::tresult expected;
    } const cases[] = {
        {"the saved state", saved.GetData(), VST3::kResultOk},
        // The last byte is made the terminator: a newline after the document may take its place.
        {"no terminator", MakeStateStream(length, withoutTerminator + "\n"), VST3::kResultOk},
        {"empty stream", {}, VST3::kInvalidArgument},
        {"short count", {'\x10', '\0'}, VST3::kInvalidArgument},
        {"zero count", MakeStateStream(0, text), VST3::kInvalidArgument},
        {"negative count", MakeStateStream(-5, text), VST3::kInvalidArgument},
        {"count beyond the data", MakeStateStream(length + 100, text), VST3::kInvalidArgument},
        {"huge count", MakeStateStream(0x7FFFFFFF, text), VST3::kInvalidArgument},
        {"not a document", MakeStateStream(6, std::string("hello", 6)), VST3::kInvalidArgument},
        {"cut document", MakeStateStream(length / 2, text.substr(0, static_cast<std::size_t>(length / 2))),
         VST3::kInvalidArgument},
    };
    for (const auto& c : cases)
    {
        CMemoryStream stream(c.bytes);
        EXPECT_EQ(plugin.Component()->setState(&stream), c.expected) << c.what;
    }
    EXPECT_EQ(plugin.Component()->setState(nullptr), VST3::kInvalidArgument);
}

TEST_F(ProbeBundle, GetStateFailsWhenTheStreamTakesLessThanTheWholeState)
{
    CPluginInstance& plugin = NewInstance();
    CMemoryStream whole;
    ASSERT_EQ(plugin.Component()->getState(&whole), VST3::kResultOk);
    const std::size_t size = whole.GetData().size();
    // The limits cut the write at different places: nothing at all, half the count, the count
    // without text, the count with six bytes of text, and everything but the terminator. Reporting
    // success for any of them would let a host store a state that cannot be restored.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{2}, std::size_t{4}, std::size_t{10}, size - 1})
    {
        CMemoryStream stream;
        stream.SetWriteLimit(limit);
        EXPECT_NE(plugin.Component()->getState(&stream), VST3::kResultOk) << "room for " << limit << " bytes";
    }
    EXPECT_EQ(plugin.Component()->getState(nullptr), VST3::kInvalidArgument);
}

} // namespace
} // namespace Corvel::Test::VST3Host
