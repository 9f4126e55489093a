/*
 * Exercises the VST3 edit controller in-process, without a host or a plug-in bundle. CRig wires a
 * test filter, an optional fake editor and a plug-in core to a controller, and the test thread
 * plays the host's UI thread. The tests then call the controller as a host would and compare its
 * answers with tables, while a recording component handler shows which calls went back to the
 * host, in what order and on which thread. Parameter ids run in one sequence: inputs with "Bypass"
 * first, outputs, the factory preset, 16 program changes, then the MIDI controllers, so a
 * different number of filter parameters shifts the later ids. A handler that lives on a test's
 * stack has to be given up by terminate() before the test ends, because the controller holds
 * references to it.
 */
#include "CorvelExt/VST3Plugin/CVST3Controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "Audio/DSP/CProcessSetup.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Core/CEventProvider.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "CorvelExt/VST3Plugin/VST3Strings.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/CorvelExt/VST3Plugin/VST3TestDoubles.h"

namespace CorvelExt::VST3Plugin
{
namespace
{

namespace fs = std::filesystem;
using Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter;
using Corvel::Audio::Plugin::TestSupport::CRecordingInternals;
using Corvel::DataModel::Objects::CParamInfo;
using TestSupport::CRecordingComponentHandler;
using TestSupport::CCounter;
using TestSupport::RunOnOtherThread;
using Call = CRecordingComponentHandler::Call;
using Record = CRecordingComponentHandler::CRecord;

constexpr VST3::ProgramListID kFactoryList = CVST3Controller::kFactoryListID;

// Sets the three counts the tests vary and leaves the other options at their defaults. The counts
// are the filter's own: the controller puts "Bypass" in front, so params = 11 gives 12 plug-in
// inputs.
CInternalsTestFilter::COptions FilterOptions(std::int32_t params, std::int32_t outputs,
                                             std::int32_t inputStrings = 0)
{
    CInternalsTestFilter::COptions options;
    options.params = params;
    options.outputs = outputs;
    options.inputStrings = inputStrings;
    return options;
}

// A filter whose parameters cover the value types, a display name and a long name.
// An editor the core keeps without a native face: nothing a host could embed.
class CFacelessEditor : public Corvel::Audio::Plugin::ICustomPluginGUI
{
public:
    void SetConnections(const Corvel::Audio::Plugin::IPluginGUIConnections*) override {}
};

// An editor with the native face a view drives.
class CNativeEditor : public CFacelessEditor, public Corvel::Audio::Plugin::IPluginGUI
{
public:
    // Refusing to open is enough here: the tests create, measure and release views but never
    // attach one to a window.
    bool Open(void*) override { return false; }
    void Close() override {}
    bool SetScaleFactor(double) override { return true; }
    void SetVisible(bool) override {}
    Corvel::Core::C2DSize GetSize() const override { return {}; }
    // Hands out a reference to a member, so it is valid no longer than the editor itself.
    Corvel::Core::IEventProvider& GetResizeEvent() override { return m_Resized; }

private:
    Corvel::Core::CEventProvider m_Resized;
};

// An editor that makes another one for each further view: every editor tells its own
// width, and the made ones count themselves while they live.
class CViewMakingEditor : public CNativeEditor
{
public:
    CViewMakingEditor(std::int32_t width, bool canMake, std::atomic<int>& made)
        : m_Width(width), m_CanMake(canMake), m_Made(made)
    {
    }
    // Not null, and different for each editor object.
    void* GetNativeHandle() override { return this; }
    Corvel::Core::C2DSize GetSize() const override { return {m_Width, 10}; }
    ICustomPluginGUI* CreateViewEditor() override;

private:
    // What a view reports as its width, so a test can tell from getSize alone which editor the
    // view shows.
    const std::int32_t m_Width;
    // False stands for an editor that can show a single view: CreateViewEditor then returns null.
    const bool m_CanMake;
    // Shared by an editor and those it makes, and owned by the test. It goes up in
    // CreateViewEditor and down in ~CMadeViewEditor, so it counts the made editors alive now, not
    // all that were ever made; the core's own editor is not in it.
    std::atomic<int>& m_Made;
};

// The editor of a further view. It passes canMake = false to its base, so it makes no editors
// itself, and its destructor is how a test sees that the view deleted it.
class CMadeViewEditor : public CViewMakingEditor
{
public:
    CMadeViewEditor(std::int32_t width, std::atomic<int>& made) : CViewMakingEditor(width, false, made), m_Live(made) {}
    ~CMadeViewEditor() override { --m_Live; }

private:
    // The same counter as the base's m_Made, kept again because that one is private to the base.
    std::atomic<int>& m_Live;
};

// Defined down here because it needs the complete CMadeViewEditor. The new editor belongs to the
// caller.
Corvel::Audio::Plugin::ICustomPluginGUI* CViewMakingEditor::CreateViewEditor()
{
    if (!m_CanMake)
        return nullptr;
    // Counted before the width is formed: from an editor of width 100, the first one made is 100 +
    // 1 = 101 wide and the second 102 while the first lives. Once one has gone, a width can come
    // up again.
    ++m_Made;
    return new CMadeViewEditor(m_Width + m_Made.load(), m_Made);
}

// Five inputs and one output, described one by one instead of by the test filter's defaults. With
// "Bypass" at id 0 the inputs get ids 1 to 5, in the order they are added, and the output gets id
// 6; the typed tests use these ids as literals.
class CTypedFilter : public CInternalsTestFilter
{
public:
    // 12 times 23 characters make 276, well over the 127 that fit a String128 beside its
    // terminator. Being static, the string outlives every filter, so the pointer passed on from
    // c_str() stays valid.
    static inline const std::string kLongName = []
    {
        std::string name;
        for (int i = 0; i < 12; ++i)
            name += "Amplifier Channel Gain ";
        return name;
    }();

    CTypedFilter() : CInternalsTestFilter(FilterOptions(5, 1))
    {
        using namespace Corvel::DataModel::Objects;
        Corvel::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> infos;
        CMTSharedMetadata metadata;
        // Goes to the first parameter alone, which makes it the one whose title ("Input Gain")
        // differs from its name ("Gain").
        metadata.AddStringItem("display_name", CStringInfo("Display Name", "", "Input Gain"));
        infos.Add(new CParamInfo(kParamInteger, "Gain", "dB", nullptr, nullptr, -12.0, 12.0, 0.0, nullptr,
                                 &metadata));
        infos.Add(new CParamInfo(kParamBoolean, "On", "", nullptr, nullptr, 0.0, 1.0, 0.0));
        infos.Add(new CParamInfo(kParamBinary, "Mode", "", nullptr, nullptr, 0.0, 1.0, 0.0));
        infos.Add(new CParamInfo(kParamReal, "Resonance", "%", nullptr, nullptr, 0.0, 100.0, 50.0));
        infos.Add(new CParamInfo(kParamReal, kLongName.c_str(), "", nullptr, nullptr, 0.0, 1.0, 0.0));
        SetInputParamsInfo(infos);
        // Overwrites the one output description that FilterOptions(5, 1) asked for; with no
        // outputs there would be no element 0.
        m_OutputParamsInfo.GetVector()[0] =
            CParamInfo(kParamReal, "Level", "dB", nullptr, nullptr, -60.0, 0.0, -60.0);
    }
};

// One plug-in core over a filter with its controller, as the component builds them; the
// test thread is the host's UI thread (the core's main-thread invoker's thread).
class CRig
{
public:
    // The core owns the editor, when there is one.
    explicit CRig(Corvel::Audio::DSP::IFilter* filter, const std::string& factoryPresets = "",
                  Corvel::Audio::Plugin::ICustomPluginGUI* editor = nullptr)
        : settings(factoryPresets, "")
    {
        Corvel::Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = filter;
        setup.customGUI = editor;
        Corvel::Audio::Plugin::CAudioPluginInternalsServices services;
        // The core gets a pointer to the rig's own loop, so the loop has to outlive the core; the
        // destructor sees to that.
        services.loop = &m_Loop;
        core = std::make_unique<CRecordingInternals>(setup, "VST3", settings, services);
        // Starts with one reference, which is the rig's. The controller refers to the core and the
        // refresh counter, so both must still be there when it goes.
        controller = new CVST3Controller(*core, &refreshes, nullptr);
    }

    ~CRig()
    {
        // The core lets go of the adapters before the controller goes.
        core->Shutdown();
        // Gives up the rig's reference. It is the last one as long as the test has returned those
        // it took, so views and queried interfaces must be released before the rig goes.
        controller->release();
        // Done by hand because members are destroyed in reverse order: m_Loop is declared after
        // core and would otherwise be gone while the core still pointed to it.
        core.reset();
    }

    // Needed only by tests in which the core has to run the filter, such as the idle refresh;
    // parameters, units and texts work without it.
    void Prepare()
    {
        Corvel::Audio::DSP::CProcessSetup setup;
        setup.maxBlockSize = 512;
        setup.inputCount = 2;
        setup.outputCount = 2;
        core->PrepareProcessing(setup, 48000.0);
    }

    std::string Text(const VST3::TChar* text) const { return ToUTF8(text); }

    Corvel::Audio::Plugin::TAudioPluginConfig<Corvel::Audio::Plugin::TestSupport::CFolderPaths> settings;
    CCounter refreshes;
    std::unique_ptr<CRecordingInternals> core;
    CVST3Controller* controller = nullptr;

private:
    // Never run: no timer fires behind a test's back.
    Corvel::System::CMessageLoop m_Loop;
};

// 11 filter inputs and 3 outputs: 12 plug-in inputs with "Bypass".
class CVST3ControllerTests : public ::testing::Test
{
protected:
    CVST3ControllerTests() : rig(new CInternalsTestFilter(FilterOptions(11, 3, 1))) {}

    CRig rig;
    // Bound to the rig's controller, so it has to stay declared after rig: members are initialized
    // in the order of their declaration.
    CVST3Controller& controller = *rig.controller;
};

TEST_F(CVST3ControllerTests, PublishesThePluginParametersFollowedByTheMIDIParameters)
{
    EXPECT_EQ(controller.GetInputAdapters().GetCount(), 12);
    EXPECT_EQ(controller.GetOutputAdapters().GetCount(), 3);
    // 12 inputs + 3 outputs + 1 factory preset + 16 program changes + 16 channels of 130
    // controllers (2080) = 2112.
    EXPECT_EQ(controller.getParameterCount(), 2112);
    // 12 inputs and 3 outputs take ids 0 to 14 and the factory preset takes 15, so program changes
    // start at 16 and, one for each of 16 channels, end at 31.
    EXPECT_EQ(controller.GetFirstProgramChangeID(), 16u);
    EXPECT_EQ(controller.GetFirstControllerID(), 32u);
}

TEST_F(CVST3ControllerTests, ParameterInformationFollowsTheTable)
{
    struct Case
    {
        VST3::int32 index;
        const char* title;
        const char* shortTitle;
        VST3::int32 flags;
        VST3::int32 steps;
        VST3::UnitID unit;
        // The normalized default: the parameters' own (P0..: 1 on 0..10), 0 for the rest.
        double defaultValue;
    };
    // The rows sit on the borders of the groups, where an id that is off by one would show. 65537
    // is 65536 + 1, the bypass flag with kCanAutomate; 32776 is 32768 + 8, the program change flag
    // with the list flag, and its 127 steps give 128 programs. A program change belongs to unit
    // channel + 1, so index 16 is in unit 1 and index 31 in unit 16.
    const Case cases[] = {
        {0, "Bypass", "Bypass", 65537, 1, 0, 0.0},
        {1, "P0", "P0", 1, 0, 0, 0.1},
        {11, "P0", "P0", 1, 0, 0, 0.1},
        {12, "OUT:Out", "Out", 2, 0, 0, 0.0},
        {14, "OUT:Out", "Out", 2, 0, 0, 0.0},
        {15, "Factory Preset", "Preset", 32768, 0, 0, 0.0},
        {16, "MIDI Program Change", "MIDI PC", 32776, 127, 1, 0.0},
        {31, "MIDI Program Change", "MIDI PC", 32776, 127, 16, 0.0},
        {32, "MIDI Controller", "MIDI Ctrl", 0, 0, 0, 0.0},
        {2111, "MIDI Controller", "MIDI Ctrl", 0, 0, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        VST3::ParameterInfo info;
        ASSERT_EQ(controller.getParameterInfo(c.index, info), VST3::kResultOk);
        // Index and id are the same number, which is what lets the other tests use one for the
        // other.
        EXPECT_EQ(info.id, static_cast<VST3::ParamID>(c.index));
        EXPECT_EQ(rig.Text(info.title), c.title);
        EXPECT_EQ(rig.Text(info.shortTitle), c.shortTitle);
        EXPECT_EQ(rig.Text(info.units), "");
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.stepCount, c.steps);
        EXPECT_EQ(info.unitId, c.unit);
        EXPECT_NEAR(info.defaultNormalizedValue, c.defaultValue, 1e-12);
    }
    // 2112 is the first index past the end, and the two extremes would show arithmetic on the
    // index done before the range check.
    for (VST3::int32 index : {2112, -1, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(index);
        VST3::ParameterInfo info;
        EXPECT_EQ(controller.getParameterInfo(index, info), VST3::kResultFalse);
    }
}

TEST(CVST3ControllerTypedTests, TitlesUnitsAndStepsComeFromTheDescriptions)
{
    CRig rig(new CTypedFilter());
    CVST3Controller& controller = *rig.controller;
    // "Bypass" and five inputs, one output, then the same 2097 for any filter: 1 factory preset +
    // 16 program changes + 2080 controllers.
    ASSERT_EQ(controller.getParameterCount(), 6 + 1 + 2097);

    struct Case
    {
        VST3::int32 index;
        const char* title;
        const char* shortTitle;
        const char* units;
        VST3::int32 steps;
    };
    // Step counts follow the value type: the integer from -12 to 12 has 24 steps between its 25
    // values, boolean and binary have one, and a real parameter has 0, which means continuous.
    const Case cases[] = {
        {1, "Input Gain", "Gain", "dB", 24}, // the display name titles it
        {2, "On", "On", "", 1},
        {3, "Mode", "Mode", "", 1},
        {6, "OUT:Level", "Level", "dB", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        VST3::ParameterInfo info;
        ASSERT_EQ(controller.getParameterInfo(c.index, info), VST3::kResultOk);
        EXPECT_EQ(rig.Text(info.title), c.title);
        EXPECT_EQ(rig.Text(info.shortTitle), c.shortTitle);
        EXPECT_EQ(rig.Text(info.units), c.units);
        EXPECT_EQ(info.stepCount, c.steps);
        // Ids below 6 are inputs; 6 is the output, which the host may show but not write.
        EXPECT_EQ(info.flags, c.index < 6 ? VST3::ParameterInfo::kCanAutomate : VST3::ParameterInfo::kIsReadOnly);
    }

    // Names longer than their fields are shortened, never left out.
    VST3::ParameterInfo info;
    // Index 4 is "Resonance", nine characters, one more than the eight allowed below. The exact
    // short form is left open: it must not be empty, must fit and must start with the same letter.
    ASSERT_EQ(controller.getParameterInfo(4, info), VST3::kResultOk);
    const std::string shortTitle = rig.Text(info.shortTitle);
    EXPECT_FALSE(shortTitle.empty());
    EXPECT_LE(shortTitle.size(), 8u);
    EXPECT_EQ(shortTitle[0], 'R');
    EXPECT_EQ(info.stepCount, 0);
    // Index 5 has the 276-character name. A String128 holds 127 characters and the terminating
    // zero.
    ASSERT_EQ(controller.getParameterInfo(5, info), VST3::kResultOk);
    const std::string title = rig.Text(info.title);
    EXPECT_FALSE(title.empty());
    EXPECT_LE(title.size(), 127u);
    EXPECT_EQ(title[0], 'A');
}

TEST_F(CVST3ControllerTests, MIDIControllersMapToTheirParameters)
{
    struct Case
    {
        VST3::int16 channel;
        VST3::CtrlNumber number;
        VST3::tresult result;
        VST3::ParamID id;
    };
    // The id is 32 + 130 * channel + number: channel 1, controller 7 gives 32 + 130 + 7 = 169, and
    // channel 15, controller 129 gives 2111, the last parameter. Numbers 128 and 129 are valid
    // beside the 128 MIDI controllers; channel 16, number 130 and negative values are refused.
    const Case cases[] = {
        {1, 7, VST3::kResultOk, 169},    {0, 0, VST3::kResultOk, 32},    {15, 129, VST3::kResultOk, 2111},
        {0, 128, VST3::kResultOk, 160},  {16, 0, VST3::kResultFalse, 0}, {-1, 0, VST3::kResultFalse, 0},
        {0, 130, VST3::kResultFalse, 0}, {0, -1, VST3::kResultFalse, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.channel << "/" << c.number);
        VST3::ParamID id = 0;
        ASSERT_EQ(controller.getMidiControllerAssignment(0, c.channel, c.number, id), c.result);
        if (c.result != VST3::kResultOk)
            continue;
        EXPECT_EQ(id, c.id);
        std::int32_t channel = -1;
        std::int32_t number = -1;
        // The way back from the id has to give the same pair, so the two directions cannot drift
        // apart.
        ASSERT_TRUE(controller.GetMIDIControllerOfParam(id, channel, number));
        EXPECT_EQ(channel, c.channel);
        EXPECT_EQ(number, c.number);
    }
    std::int32_t channel = -1;
    std::int32_t number = -1;
    // 31 is the last program change, just below the controllers, and 2112 lies just above them.
    for (VST3::ParamID id : {31u, 2112u, 0xFFFFFFFFu, 0u})
        EXPECT_FALSE(controller.GetMIDIControllerOfParam(id, channel, number)) << id;

    struct ProgramCase
    {
        VST3::ParamID id;
        bool found;
        std::int32_t channel;
    };
    // 16 and 31 are the ends of the program change range; 15 and 32 are the neighbours that must
    // not match.
    for (const ProgramCase& c :
         {ProgramCase{16, true, 0}, ProgramCase{31, true, 15}, ProgramCase{15, false, 0},
          ProgramCase{32, false, 0}, ProgramCase{0xFFFFFFFF, false, 0}})
    {
        SCOPED_TRACE(c.id);
        channel = -1;
        EXPECT_EQ(controller.GetProgramChangeChannelOfParam(c.id, channel), c.found);
        if (c.found)
        {
            EXPECT_EQ(channel, c.channel);
        }
    }
}

TEST_F(CVST3ControllerTests, ValueTextsGoBothWays)
{
    for (double normalized : {0.0, 0.25, 0.5, 1.0})
    {
        SCOPED_TRACE(normalized);
        VST3::String128 text = {};
        ASSERT_EQ(controller.getParamStringByValue(1, normalized, text), VST3::kResultOk);
        // Parameter 1 runs from 0 to 10, so 0.25 reads as 2.5. The comparison can be exact because
        // 0, 2.5, 5 and 10 are exact both in binary and in a short decimal text.
        EXPECT_EQ(std::stod(rig.Text(text)), normalized * 10.0);
        VST3::ParamValue back = -1.0;
        ASSERT_EQ(controller.getParamValueByString(1, text, back), VST3::kResultOk);
        EXPECT_NEAR(back, normalized, 1e-12);
    }

    VST3::String128 text = {};
    ASSERT_TRUE(CopyToString128("loud", text));
    VST3::ParamValue value = -1.0;
    EXPECT_EQ(controller.getParamValueByString(1, text, value), VST3::kResultFalse);
    // A zero in the first place makes the text empty, which is refused like a word that is no
    // number.
    text[0] = 0;
    EXPECT_EQ(controller.getParamValueByString(1, text, value), VST3::kResultFalse);
    // Neither failed call wrote its result: the value is still the -1.0 it was given.
    EXPECT_EQ(value, -1.0);

    // Only the plug-in's own parameters have texts.
    ASSERT_TRUE(CopyToString128("1", text));
    for (VST3::ParamID id : {15u, 16u, 32u, 5000u})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(controller.getParamStringByValue(id, 0.5, text), VST3::kResultFalse);
        EXPECT_EQ(controller.getParamValueByString(id, text, value), VST3::kResultFalse);
    }
}

// The output runs from -60 to 0 dB, so the normalized 1.0 is 0. std::stod stops at the first
// character it cannot use and would accept "0 dB", hence the separate search for the unit.
TEST(CVST3ControllerTypedTests, ValueTextHasNoUnit)
{
    CRig rig(new CTypedFilter());
    VST3::String128 text = {};
    ASSERT_EQ(rig.controller->getParamStringByValue(6, 1.0, text), VST3::kResultOk);
    EXPECT_EQ(std::stod(rig.Text(text)), 0.0);
    EXPECT_EQ(rig.Text(text).find("dB"), std::string::npos);
}

TEST_F(CVST3ControllerTests, PlainAndNormalizedValuesByKindOfParameter)
{
    struct Case
    {
        VST3::ParamID id;
        double normalized;
        double plain;
    };
    // For a program change the plain value is the normalized one times 127, rounded: 0.5 gives
    // 63.5 and so program 64. Kinds without a plain range hand the value back as it is, even for
    // an id that does not exist.
    const Case cases[] = {
        {1, 0.5, 5.0},    // a plug-in parameter, 0 to 10
        {13, 0.25, 2.5},  // an output parameter
        {16, 1.0, 127.0}, // a program change: the program number
        {16, 0.5, 64.0},  // ... rounded as the processing rounds it
        {15, 0.3, 0.3},   // "Factory Preset": unchanged
        {32, 0.7, 0.7},   // a controller: unchanged
        {5000, 0.2, 0.2}, // beyond the last parameter: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.normalized);
        EXPECT_NEAR(controller.normalizedParamToPlain(c.id, c.normalized), c.plain, 1e-12);
    }
    EXPECT_NEAR(controller.plainParamToNormalized(1, 5.0), 0.5, 1e-12);
    EXPECT_NEAR(controller.plainParamToNormalized(16, 127.0), 1.0, 1e-12);
    EXPECT_NEAR(controller.plainParamToNormalized(32, 0.7), 0.7, 1e-12);
}

TEST_F(CVST3ControllerTests, HostValuesAreKeptWhereTheyBelong)
{
    struct Case
    {
        VST3::ParamID id;
        double value;
        VST3::tresult result;
        double readBack;
    };
    // Id 15 takes the value with kResultOk but still reads 0, while program changes and
    // controllers keep what was set. Beyond the last parameter, setting fails and reading gives 0.
    const Case cases[] = {
        {1, 0.5, VST3::kResultOk, 0.5},
        {14, 0.25, VST3::kResultOk, 0.25},
        {15, 0.7, VST3::kResultOk, 0.0},
        {16, 0.3, VST3::kResultOk, 0.3},
        {31, 1.0, VST3::kResultOk, 1.0},
        {32, 0.6, VST3::kResultOk, 0.6},
        {2111, 0.2, VST3::kResultOk, 0.2},
        {2112, 0.5, VST3::kResultFalse, 0.0},
        {0xFFFFFFFF, 0.5, VST3::kResultFalse, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(controller.setParamNormalized(c.id, c.value), c.result);
        EXPECT_EQ(controller.getParamNormalized(c.id), c.readBack);
    }
    // The plug-in parameter's adapter holds the value in the parameter's own units, and
    // the neighbours kept theirs.
    EXPECT_DOUBLE_EQ(controller.GetInputAdapters().GetAdapter(1).GetValue(), 5.0);
    // 17 and 33 follow ids 16 and 32, which were set above; each program change and controller has
    // a value of its own.
    EXPECT_EQ(controller.getParamNormalized(17), 0.0);
    EXPECT_EQ(controller.getParamNormalized(33), 0.0);
}

TEST_F(CVST3ControllerTests, BypassFollowsTheFirstInput)
{
    // Off before any call, matching the default of 0 that parameter 0 reports.
    EXPECT_FALSE(controller.IsBypassParamOn());
    controller.setParamNormalized(0, 1.0);
    EXPECT_TRUE(controller.IsBypassParamOn());
    controller.setParamNormalized(0, 0.0);
    EXPECT_FALSE(controller.IsBypassParamOn());
}

TEST_F(CVST3ControllerTests, UnitsAndTheProgramList)
{
    // The main unit and one unit for each of the 16 MIDI channels.
    EXPECT_EQ(controller.getUnitCount(), 17);
    struct Case
    {
        VST3::int32 index;
        VST3::UnitID parent;
        const char* name;
        VST3::ProgramListID list;
    };
    // The channel units are children of unit 0, and the program list of each carries the unit's
    // own number; the main unit points to the factory list.
    for (const Case& c : {Case{0, -1, "Main Unit", kFactoryList}, Case{1, 0, "MIDI Program Change", 1},
                          Case{16, 0, "MIDI Program Change", 16}})
    {
        SCOPED_TRACE(c.index);
        VST3::UnitInfo info;
        ASSERT_EQ(controller.getUnitInfo(c.index, info), VST3::kResultOk);
        EXPECT_EQ(info.id, c.index);
        EXPECT_EQ(info.parentUnitId, c.parent);
        EXPECT_EQ(rig.Text(info.name), c.name);
        EXPECT_EQ(info.programListId, c.list);
    }

    EXPECT_EQ(controller.getProgramListCount(), 1);
    VST3::ProgramListInfo list;
    ASSERT_EQ(controller.getProgramListInfo(0, list), VST3::kResultOk);
    EXPECT_EQ(list.id, kFactoryList);
    EXPECT_EQ(rig.Text(list.name), "Factory Presets");
    EXPECT_EQ(list.programCount, 0);
    EXPECT_EQ(controller.getProgramListInfo(1, list), VST3::kResultFalse);

    EXPECT_EQ(controller.getSelectedUnit(), 0);
    EXPECT_EQ(controller.selectUnit(0), VST3::kResultOk);
    EXPECT_EQ(controller.selectUnit(1), VST3::kResultFalse);
    // A start value that no unit has, so the check below proves that the call wrote its result.
    VST3::UnitID unit = -5;
    // An event on channel 3 of the input bus belongs to unit 3 + 1 = 4, the same shift by one as
    // for the program change parameters.
    EXPECT_EQ(controller.getUnitByBus(VST3::kEvent, VST3::kInput, 0, 3, unit), VST3::kResultOk);
    EXPECT_EQ(unit, 4);
}

TEST_F(CVST3ControllerTests, ProgramNameOutsideThePresetsIsNoName)
{
    struct Case
    {
        VST3::ProgramListID list;
        VST3::int32 index;
    };
    for (const Case& c : {Case{kFactoryList, 0}, Case{kFactoryList, -1}, Case{1, 0}, Case{-1, 0}})
    {
        SCOPED_TRACE(::testing::Message() << c.list << "/" << c.index);
        // A refused call must leave the caller's buffer alone, and the text put here beforehand
        // shows whether it did. The cases cover an index at and below the ends of the empty list,
        // and ids of other lists.
        VST3::String128 name = {u'k', u'e', u'p', u't', 0};
        EXPECT_EQ(controller.getProgramName(c.list, c.index, name), VST3::kResultFalse);
        EXPECT_EQ(rig.Text(name), "kept");
    }
}

TEST(CVST3ControllerPresetsTests, ProgramNameWithinTheFactoryPresets)
{
    std::string pattern = (fs::temp_directory_path() / "corvel-vst3ctl-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern has to be writable and holds the real folder
    // name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    for (const char* name : {"Clean.preset", "Crunch.preset"})
        std::ofstream(root / name) << "<Preset/>";
    {
        // The rig has a scope of its own so that the core is gone before its preset folder is
        // removed.
        CRig rig(new CInternalsTestFilter(FilterOptions(2, 1)), root.string() + "/");
        ASSERT_EQ(rig.core->GetFactoryPresets().GetCount(), 2);
        struct Case
        {
            VST3::int32 index;
            VST3::tresult result;
            const char* name;
        };
        // Both presets answer "Program" and not their file names. Index 2 equals the count and is
        // the first one refused, with the buffer left as it was.
        for (const Case& c : {Case{0, VST3::kResultOk, "Program"}, Case{1, VST3::kResultOk, "Program"},
                              Case{2, VST3::kResultFalse, "kept"}})
        {
            SCOPED_TRACE(c.index);
            VST3::String128 name = {u'k', u'e', u'p', u't', 0};
            EXPECT_EQ(rig.controller->getProgramName(kFactoryList, c.index, name), c.result);
            EXPECT_EQ(rig.Text(name), c.name);
        }
    }
    fs::remove_all(root);
}

TEST_F(CVST3ControllerTests, InterfacesAndCalls)
{
    struct Case
    {
        const VST3::Iid* iid;
        void* expected;
    };
    // The controller has several interface bases, each with its own address inside the object, so
    // the casts say which one is expected. FUnknown and IPluginBase have to come out as the
    // IEditController pointer: asking for FUnknown must give one and the same address for an
    // object.
    const Case cases[] = {
        {&VST3::FUnknown::iid, static_cast<VST3::IEditController*>(&controller)},
        {&VST3::IPluginBase::iid, static_cast<VST3::IEditController*>(&controller)},
        {&VST3::IEditController::iid, static_cast<VST3::IEditController*>(&controller)},
        {&VST3::IMidiMapping::iid, static_cast<VST3::IMidiMapping*>(&controller)},
        {&VST3::IUnitInfo::iid, static_cast<VST3::IUnitInfo*>(&controller)},
        {&VST3::IComponentHandler::iid, nullptr},
        {&VST3::IPlugView::iid, nullptr},
    };
    for (const Case& c : cases)
    {
        // Set to something other than null, so that a refused query is seen to clear it.
        void* object = &controller;
        const VST3::tresult result = controller.queryInterface(c.iid->bytes, &object);
        EXPECT_EQ(object, c.expected);
        if (c.expected == nullptr)
        {
            EXPECT_EQ(result, VST3::kNoInterface);
            continue;
        }
        EXPECT_EQ(result, VST3::kResultOk);
        // The query took a reference: one more and one less leave it at 2.
        EXPECT_EQ(controller.addRef(), 3u);
        EXPECT_EQ(controller.release(), 2u);
        EXPECT_EQ(controller.release(), 1u);
    }

    EXPECT_EQ(controller.initialize(nullptr), VST3::kResultOk);
    EXPECT_EQ(controller.setComponentState(nullptr), VST3::kNotImplemented);
    EXPECT_EQ(controller.setState(nullptr), VST3::kNotImplemented);
    EXPECT_EQ(controller.getState(nullptr), VST3::kNotImplemented);
    EXPECT_EQ(controller.getProgramInfo(kFactoryList, 0, "name", nullptr), VST3::kNotImplemented);
    EXPECT_EQ(controller.hasProgramPitchNames(kFactoryList, 0), VST3::kNotImplemented);
    EXPECT_EQ(controller.getProgramPitchName(kFactoryList, 0, 60, nullptr), VST3::kNotImplemented);
    EXPECT_EQ(controller.setUnitProgramData(0, 0, nullptr), VST3::kNotImplemented);
    // This fixture's rig has no editor, so even the right view name gives no view.
    EXPECT_EQ(controller.createView(VST3::kEditorViewName), nullptr);
    EXPECT_EQ(controller.createView("other"), nullptr);
}

TEST_F(CVST3ControllerTests, HandlerReferencesAreHeldUntilReplacedOrTerminated)
{
    CRecordingComponentHandler first;
    // Counted once by the controller and not twice like the first: with false, it is held through
    // one interface only.
    CRecordingComponentHandler second(false);
    ASSERT_EQ(controller.setComponentHandler(&first), VST3::kResultOk);
    EXPECT_EQ(first.references.load(), 3); // the handler and its second view
    ASSERT_EQ(controller.setComponentHandler(&first), VST3::kResultOk);
    // Setting the same handler again must not add references: still the test's own and the
    // controller's two.
    EXPECT_EQ(first.references.load(), 3);

    ASSERT_EQ(controller.setComponentHandler(&second), VST3::kResultOk);
    EXPECT_EQ(first.references.load(), 1);
    EXPECT_EQ(second.references.load(), 2);

    EXPECT_EQ(controller.terminate(), VST3::kResultOk);
    EXPECT_EQ(second.references.load(), 1);
    // After terminate an edit still changes the adapter but is reported to neither the current
    // handler nor the earlier one.
    controller.GetInputAdapters().GetAdapter(1).SetValue(3.0);
    EXPECT_TRUE(first.Records().empty());
    EXPECT_TRUE(second.Records().empty());
}

TEST_F(CVST3ControllerTests, EditsOnTheUIThreadReachTheHostAtOnce)
{
    CRecordingComponentHandler handler;
    controller.setComponentHandler(&handler);
    CVST3ParamAdapter& input = controller.GetInputAdapters().GetAdapter(2);
    input.BeginCapture();
    input.SetValue(4.0);
    input.EndCapture();
    auto& strings = rig.core->GetInputStrings().GetVector();
    // A string is no parameter the host could record an edit for, so the change is reported as
    // SetDirty.
    strings[0].SetValue("changed");
    controller.RestartComponent(VST3::kLatencyChanged);

    // The adapter was set in the parameter's own units, but the host hears normalized values: 4 on
    // 0 to 10 arrives as 0.4. The calls are recorded in the order they were made, although they
    // come from three different sources.
    const std::vector<Record> expected = {
        {Call::BeginEdit, 2, 0.0, {}},
        {Call::PerformEdit, 2, 0.4, {}},
        {Call::EndEdit, 2, 0.0, {}},
        {Call::SetDirty, 0, 1.0, {}},
        {Call::Restart, 0, static_cast<double>(VST3::kLatencyChanged), {}},
    };
    EXPECT_EQ(handler.Records(), expected);
    // The handler is a local of this test and dies before the fixture's rig, so the controller
    // must let go of it here; otherwise it would later release an object that no longer exists.
    controller.terminate();
}

TEST_F(CVST3ControllerTests, CallsFromOtherThreadsReachTheHostOnTheUIThreadOnly)
{
    CRecordingComponentHandler handler;
    controller.setComponentHandler(&handler);
    RunOnOtherThread(
        [&]
        {
            CVST3ParamAdapter& input = controller.GetInputAdapters().GetAdapter(3);
            input.BeginCapture();
            input.SetValue(6.0);
            input.EndCapture();
            rig.core->GetInputStrings().GetVector()[0].SetValue("changed");
            controller.RestartComponent(VST3::kLatencyChanged);
        });
    // Nothing may arrive from the other thread itself; the calls wait inside the plug-in until the
    // UI thread comes by.
    EXPECT_TRUE(handler.Records().empty());

    // Any host call on the UI thread hands the waiting calls over first.
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(3), 0.6);
    const std::vector<Record> expected = {
        {Call::BeginEdit, 3, 0.0, {}},
        {Call::PerformEdit, 3, 0.6, {}},
        {Call::EndEdit, 3, 0.0, {}},
        {Call::SetDirty, 0, 1.0, {}},
        {Call::Restart, 0, static_cast<double>(VST3::kLatencyChanged), {}},
    };
    const std::vector<Record> records = handler.Records();
    EXPECT_EQ(records, expected);
    // The expected records name no thread, so the thread is checked on its own.
    for (const Record& record : records)
        EXPECT_EQ(record.thread, std::this_thread::get_id());
    controller.terminate();
}

TEST_F(CVST3ControllerTests, IdleOutputsRefreshAndReachTheHostThroughTheUIThread)
{
    CRecordingComponentHandler handler;
    controller.setComponentHandler(&handler);
    rig.Prepare();
    // Drops anything recorded so far, so that the comparison at the end sees the idle refresh
    // alone.
    handler.Take();

    // The idle keeper runs on the core's message-loop thread while the host does not
    // process: the filter's output 0 shows input 0's default (1 of 0..10).
    RunOnOtherThread(
        [&]
        {
            // The first ticks need not refresh, so the loop goes on until one does; the limit of
            // 40 makes a missing refresh a failed check below instead of a hang.
            for (int tick = 0; tick < 40 && rig.refreshes.count.load() == 0; ++tick)
                rig.core->OnIdleTimer();
        });
    EXPECT_EQ(rig.refreshes.count.load(), 1);
    // The adapter already holds the new value, although the host has not yet been told.
    EXPECT_DOUBLE_EQ(controller.GetOutputAdapters().GetAdapter(0).GetValue(), 1.0);
    EXPECT_TRUE(handler.Records().empty());

    // Serves the UI thread's run loop once. This is the other way for waiting calls to reach the
    // host, beside a host call into the controller.
    Corvel::Platform::CThreadRunLoop::GetMain().RunPending();
    const std::vector<Record> records = handler.Records();
    // Id 12 is the first output, after the 12 inputs, and 1 on 0 to 10 is 0.1. An output is
    // reported by PerformEdit alone, without the begin and end of a user's gesture.
    EXPECT_EQ(records, (std::vector<Record>{{Call::PerformEdit, 12, 0.1, {}}}));
    for (const Record& record : records)
        EXPECT_EQ(record.thread, std::this_thread::get_id());
    controller.terminate();
}

TEST_F(CVST3ControllerTests, DetachedAdaptersNoLongerCallTheHost)
{
    CRecordingComponentHandler handler;
    controller.setComponentHandler(&handler);
    controller.DetachComponentHandler();
    controller.GetInputAdapters().GetAdapter(1).SetValue(2.0);
    // A restart request is dropped too, not just adapter edits.
    controller.RestartComponent(VST3::kLatencyChanged);
    EXPECT_TRUE(handler.Records().empty());
    // Nothing was released: the references go with terminate.
    EXPECT_EQ(handler.references.load(), 3);
    // The core is on its way out: its presets are no longer asked.
    VST3::String128 name = {};
    EXPECT_EQ(controller.getProgramName(kFactoryList, 0, name), VST3::kResultFalse);
    controller.terminate();
    // Back to the test's own reference, so detaching first does not keep terminate from releasing.
    EXPECT_EQ(handler.references.load(), 1);
}

TEST(CVST3ControllerViews, OnlyTheEditorViewOfAnEditorWithANativeFaceIsCreated)
{
    const struct
    {
        const char* how;
        // The core of the case's rig takes the editor over, so a row serves one rig only; sharing
        // an editor between two rows would delete it twice.
        Corvel::Audio::Plugin::ICustomPluginGUI* editor;
        const char* name;
        bool view;
    } cases[] = {
        {"an editor with a native face", new CNativeEditor, VST3::kEditorViewName, true},
        {"another view name", new CNativeEditor, "other", false},
        {"no name", new CNativeEditor, nullptr, false},
        {"an editor without a native face", new CFacelessEditor, VST3::kEditorViewName, false},
        {"no editor", nullptr, VST3::kEditorViewName, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        CRig rig(new CInternalsTestFilter(FilterOptions(2, 1)), "", c.editor);
        VST3::IPlugView* view = rig.controller->createView(c.name);
        EXPECT_EQ(view != nullptr, c.view);
        if (view != nullptr)
        {
            EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), VST3::kResultOk);
            // 0 means the test held the only reference, and the view is gone before the rig is.
            EXPECT_EQ(view->release(), 0u);
        }
    }
}

// The width tells which editor a view shows. A missing view or a failed getSize gives -1, which no
// editor here uses, so a view that was not created shows up as a wrong width.
std::int32_t ControllerViewWidth(VST3::IPlugView* view)
{
    VST3::ViewRect rect{};
    if (view == nullptr || view->getSize(&rect) != VST3::kResultOk)
        return -1;
    return rect.right - rect.left;
}

// One editor shows in one parent: while a view shows the core's editor, further views get
// editors of their own, which go with them; the core's goes to the next view once its view
// has gone.
TEST(CVST3ControllerViews, AViewWhileAnotherShowsTheCoresEditorGetsAnEditorOfItsOwn)
{
    // Declared before the rig because the core's editor refers to it until the rig is destroyed.
    std::atomic<int> made{0};
    CRig rig(new CInternalsTestFilter(FilterOptions(2, 1)), "", new CViewMakingEditor(100, true, made));
    VST3::IPlugView* first = rig.controller->createView(VST3::kEditorViewName);
    VST3::IPlugView* second = rig.controller->createView(VST3::kEditorViewName);
    VST3::IPlugView* third = rig.controller->createView(VST3::kEditorViewName);
    // The first view takes the core's editor, 100 wide. The second and third find it in use and
    // get made ones of 100 + 1 and 100 + 2, which leaves the count at 2.
    EXPECT_EQ(ControllerViewWidth(first), 100);
    EXPECT_EQ(ControllerViewWidth(second), 101);
    EXPECT_EQ(ControllerViewWidth(third), 102);
    EXPECT_EQ(made.load(), 2);

    EXPECT_EQ(first->release(), 0u);
    VST3::IPlugView* fourth = rig.controller->createView(VST3::kEditorViewName);
    // The first view's release freed the core's editor, so the fourth shows it again and nothing
    // new is made.
    EXPECT_EQ(ControllerViewWidth(fourth), 100);
    EXPECT_EQ(second->release(), 0u);
    // Releasing the second view deleted its editor, which takes the count from 2 to 1.
    EXPECT_EQ(made.load(), 1);
    // A view with its own editor gives nothing back: the core's is still in use.
    VST3::IPlugView* fifth = rig.controller->createView(VST3::kEditorViewName);
    // One made editor (the third view's) is alive, so the new one is the second again: 100 + 2 =
    // 102, the same width as the third.
    EXPECT_EQ(ControllerViewWidth(fifth), 102);
    for (VST3::IPlugView* view : {third, fourth, fifth})
        EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(made.load(), 0);
}

TEST(CVST3ControllerViews, AnEditorThatShowsOneViewOnlyGivesNoSecondViewWhileTheFirstLives)
{
    std::atomic<int> made{0};
    CRig rig(new CInternalsTestFilter(FilterOptions(2, 1)), "", new CViewMakingEditor(100, false, made));
    VST3::IPlugView* first = rig.controller->createView(VST3::kEditorViewName);
    ASSERT_NE(first, nullptr);
    // The core's editor is in use and makes no other, so createView gives null instead of a second
    // view on the same editor.
    EXPECT_EQ(rig.controller->createView(VST3::kEditorViewName), nullptr);
    EXPECT_EQ(first->release(), 0u);
    VST3::IPlugView* again = rig.controller->createView(VST3::kEditorViewName);
    // The refused attempt left nothing behind: once the first view has gone, the core's editor is
    // free for the next.
    EXPECT_EQ(ControllerViewWidth(again), 100);
    EXPECT_EQ(again->release(), 0u);
}

} // namespace
} // namespace CorvelExt::VST3Plugin
