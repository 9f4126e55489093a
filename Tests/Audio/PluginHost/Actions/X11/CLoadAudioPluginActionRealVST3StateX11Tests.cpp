// Debian's VST3 modules in a slot as the editor drives it: edits made from our side with
// no block processed, or while blocks run on another thread, reach what the slot saves,
// copies and captures; the mapping offers only parameters the module lets us write.

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/Actions/SndfileReadBack.h"
#include "Tests/Audio/PluginHost/Actions/X11/CRealModuleSlotTest.h"
#include "Tests/Support/CEnvironmentScope.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/Support/ProcessTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

using Parameter = Plugin::IAudioProcessor::Parameter;

// One edit of a module's parameter, in the module's own units.
struct CRealVST3Edit
{
    // Becomes part of the test's name and of the preset's file name, so it has to be unique and
    // made of letters, digits or underscores.
    const char* name;
    const char* module;
    // Compared with the parameter's title as a whole, case included.
    const char* parameter;
    double value;
};

// Each value has to lie more than 1e-3 from what the module starts with, or Edit() fails the test.
// A float holds -26.25 and 2816.0 exactly but not 20.8, which is why comparisons use a tolerance.
const CRealVST3Edit kRealVST3Edits[] = {
    {"ZaMaximX2Threshold", "/usr/lib/vst3/ZaMaximX2.vst3", "Threshold", -26.25},
    {"ZaMaximX2Release", "/usr/lib/vst3/ZaMaximX2.vst3", "Release", 20.8},
    {"ZamEQ2FrequencyH", "/usr/lib/vst3/ZamEQ2.vst3", "Frequency H", 2816.0},
};

std::string RealVST3EditName(const testing::TestParamInfo<CRealVST3Edit>& info)
{
    return info.param.name;
}

// GoogleTest finds this by the argument's type, so it stays in the same namespace as the struct.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const CRealVST3Edit& edit, std::ostream* out)
{
    *out << edit.parameter << " := " << edit.value << " in " << edit.module;
}

// Blocks of the slot's size from a thread of its own, as the host's audio thread runs them,
// until the object goes.
class CRealVST3Blocks
{
public:
    // Returns only when two blocks have been processed. The processor is held by reference and has
    // to outlive this object.
    explicit CRealVST3Blocks(Plugin::IAudioProcessor& processor)
        : m_Thread([this, &processor] {
              // The buffers live on the thread's own stack for as long as the loop runs, since
              // data only points at their streams.
              DSP::TestSupport::CTestAudioBuffers in(2, kBlock);
              DSP::TestSupport::CTestAudioBuffers out(2, kBlock);
              DSP::CProcessData data;
              data.inputs = &in.Streams();
              data.outputs = &out.Streams();
              data.sampleCount = kBlock;
              while (!m_Stop.load())
              {
                  processor.Process(data);
                  // Counted after Process returns, so a count of two means two finished blocks.
                  m_Blocks.fetch_add(1);
                  // A block of 512 samples at 48 kHz lasts about 10.7 ms, so with this pause
                  // blocks can come much faster than in real time without the thread spinning.
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
        // The instance is running before the test edits it.
        while (m_Blocks.load() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Once the join returns, no Process call is running, so the test has the plug-in to itself
    // again.
    ~CRealVST3Blocks()
    {
        m_Stop = true;
        m_Thread.join();
    }

private:
    // Equal to the maxBlockSize given to the slot in PrepareAsTheAudioSideDoes(); a larger block
    // would break what the module was told.
    static constexpr std::int32_t kBlock = 512;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Blocks{0};
    // Declared last because members are initialised in order: the thread reads m_Stop and m_Blocks
    // as soon as it starts.
    std::thread m_Thread;
};

// Loads a module into the slot through its menu, adds a mapping table with two controls, and sets
// the slot up for a stream. Derived fixtures say which module through Module().
class CRealVST3SlotState : public CRealModuleSlotTest
{
protected:
    std::string FindModule() const override { return std::filesystem::exists(Module()) ? Module() : ""; }
    const char* MissingModuleMessage() const override
    {
        return "no zam-plugins VST3 module: install zam-plugins (scripts/install-deps.sh)";
    }
    virtual std::string Module() const = 0;

    void SetUp() override
    {
        CRealModuleSlotTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The property, the parameters and their ids are all in place before Connect hands the
        // model to the action.
        m_pMapping = &m_Model.AddCustomProperty("mapping");
        m_pMapping->SetValue(CParamsMappingTable());
        auto& config = m_pAction->GetConfig();
        config.paramMappingPropertyID = "mapping";
        // The order of the ids is the order of the controls: macro0 is the first to receive a tie.
        for (const char* id : {"macro0", "macro1"})
        {
            m_Model.AddParam(id);
            config.mappingParametersIDs.push_back(id);
        }
        ASSERT_TRUE(m_pAction->Connect(m_Model));
        CRecordingMessageBoxes alerts;
        {
            // The scripted answer stands in for the user's choice of file and is gone again at the
            // end of this block.
            AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept " + m_Module});
            ASSERT_TRUE(Choose("Load VST3..."));
        }
        // A failed load explains itself in a message box; its text goes into the test's output
        // ahead of the bare null check below.
        for (const auto& box : alerts.boxes)
            ADD_FAILURE() << box.title << ": " << box.text;
        ASSERT_NE(HeldPlugin(), nullptr) << "the module did not load";
        // Comes after the load because it configures the value the slot holds at that moment.
        PrepareAsTheAudioSideDoes();
    }

    // The product's audio side sets its slot values up for its stream; blocks may then run.
    void PrepareAsTheAudioSideDoes()
    {
        DSP::CAudioInitInfo stream;
        stream.sampleRate = 48000.0;
        stream.maxBlockSize = 512;
        stream.inputChannels = 2;
        stream.outputChannels = 2;
        CAudioPluginPropertyValue* value = AsPluginSlotValue(m_pSlot->GetValue());
        ASSERT_NE(value, nullptr);
        value->SetAudioConfig(stream);
    }

    // Asked for anew where the slot's value may have changed, since a paste can put another
    // instance in the slot. The pointer is not owned by the caller.
    Plugin::IAudioPlugin* HeldPlugin() const
    {
        const auto* value = static_cast<const CAudioPluginPropertyValue*>(
            m_pSlot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID));
        return value != nullptr && value->GetPlugin() != nullptr ? value->GetPlugin()->Get() : nullptr;
    }

    // The slot's parameter of that name; names every parameter when it has none.
    static Parameter* FindParameter(Plugin::IAudioPlugin* plugin, const char* name)
    {
        // Returns null without a failure of its own; only a name that is not found is reported
        // here.
        if (plugin == nullptr)
            return nullptr;
        auto& parameters = plugin->GetAudioProcessor().GetParameters();
        std::string names;
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        {
            const char* title = parameters.GetAt(i).GetInfo().GetName();
            if (std::strcmp(title, name) == 0)
                return &parameters.GetAt(i);
            // Collected on the way, so that a renamed parameter can be read off the failure
            // message.
            names += std::string(" \"") + title + "\"";
        }
        ADD_FAILURE() << "no parameter \"" << name << "\" among" << names;
        return nullptr;
    }

    // The slot's menu item titles under "Params Map".
    std::vector<std::string> ParamsMapTitles()
    {
        // The action fills a recording menu in place of a native one, so titles can be read
        // without opening a window.
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* item = FindMenuItem(menu, "Params Map");
        std::vector<std::string> titles;
        if (item == nullptr || AsRecording(item->subMenu) == nullptr)
        {
            ADD_FAILURE() << "no Params Map submenu";
            return titles;
        }
        return MenuTitles(*AsRecording(item->subMenu));
    }

    // The parameter indexes the mapping ties, in table order.
    std::vector<std::int32_t> TiedIndexes() const
    {
        const auto* table =
            static_cast<const CParamsMappingTable*>(m_pMapping->GetValue().GetInterface(CParamsMappingTable::kClassID));
        // Flattens the table: ties {4}, {} and {7} of three controls give 4, 7. Which control
        // holds a tie is lost, and a value that is no table gives an empty list.
        std::vector<std::int32_t> indexes;
        for (std::int32_t k = 0; table != nullptr && k < table->GetCount(); ++k)
            for (std::int32_t t = 0; t < (*table)[k].GetCount(); ++t)
                indexes.push_back((*table)[k][t].paramIndex);
        return indexes;
    }

    // Runs the Params Map item of that title; false when there is none.
    bool ChooseInParamsMap(const std::string& title)
    {
        // The menu is built afresh on each call, as titles change with the state, such as from
        // "Learn Mode (Off)" to "Learn Mode (On)". It has to live until Execute has run, because
        // item points into it.
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* map = FindMenuItem(menu, "Params Map");
        const CRecordingMenu* items = map != nullptr ? AsRecording(map->subMenu) : nullptr;
        const MenuItem* item = items != nullptr ? FindMenuItem(*items, title) : nullptr;
        if (item == nullptr || item->action == nullptr)
            return false;
        item->action->Execute();
        return true;
    }

    // Points at the property inside m_Model, which owns it.
    DataModel::Objects::CCaptureCustomProperty* m_pMapping = nullptr;
};

class CRealVST3SlotEdits : public CRealVST3SlotState, public testing::WithParamInterface<CRealVST3Edit>
{
protected:
    std::string Module() const override { return GetParam().module; }

    // The edit, made as the generic editor makes it; the value it had before.
    double Edit()
    {
        Parameter* parameter = FindParameter(HeldPlugin(), GetParam().parameter);
        // Not-a-number stands for a missing parameter. EXPECT_NEAR fails on it, so the error
        // cannot pass for a value.
        if (parameter == nullptr)
            return std::nan("");
        const double before = parameter->GetValue();
        // An edit that changed nothing would let a stale saved state pass the tests.
        EXPECT_GT(std::abs(before - GetParam().value), 1e-3) << "the edit must change the value";
        parameter->SetValue(GetParam().value);
        return before;
    }

    double ValueIn(Plugin::IAudioPlugin* plugin) const
    {
        Parameter* parameter = FindParameter(plugin, GetParam().parameter);
        return parameter != nullptr ? parameter->GetValue() : std::nan("");
    }

    // The module's values are stored as floats.
    double Tolerance() const { return std::max(1e-4, std::abs(GetParam().value) * 1e-5); }
};

TEST_P(CRealVST3SlotEdits, AnEditIsInTheSavedSlotThatAFreshSlotReloads)
{
    // Both rounds use the same plug-in, which is why the old value is put back at the end of each.
    for (const bool running : {false, true})
    {
        SCOPED_TRACE(running ? "while blocks run" : "with no block processed");
        Plugin::IAudioPlugin* plugin = HeldPlugin();
        ASSERT_NE(plugin, nullptr);
        Serialization::CXmlDataObject document("Slot");
        double before = 0.0;
        {
            // Stays null in the first round, so there the save itself has to pick up the edit. In
            // the second the thread is joined at the end of this block, before the document is
            // read.
            std::unique_ptr<CRealVST3Blocks> blocks;
            if (running)
                blocks = std::make_unique<CRealVST3Blocks>(plugin->GetAudioProcessor());
            before = Edit();
            ASSERT_TRUE(m_pSlot->GetValue().Serialize(document));
        }
        // A value with a plug-in of its own, so the edited setting can only have come from the
        // document.
        VST3Host::CVST3PluginPropertyValue reloaded;
        ASSERT_TRUE(reloaded.DeSerialize(document));
        Plugin::IAudioPlugin* restored = reloaded.GetPlugin() != nullptr ? reloaded.GetPlugin()->Get() : nullptr;
        ASSERT_NE(restored, nullptr);
        // The tolerance grows with the value: about 2.6e-4 for -26.25, but 0.028 for 2816.0.
        EXPECT_NEAR(ValueIn(restored), GetParam().value, Tolerance());
        // Back for the next round.
        FindParameter(plugin, GetParam().parameter)->SetValue(before);
    }
}

TEST_P(CRealVST3SlotEdits, AnEditIsInTheCopyThatPasteBringsBack)
{
    for (const bool running : {false, true})
    {
        SCOPED_TRACE(running ? "while blocks run" : "with no block processed");
        Plugin::IAudioPlugin* plugin = HeldPlugin();
        ASSERT_NE(plugin, nullptr);
        double before = 0.0;
        {
            std::unique_ptr<CRealVST3Blocks> blocks;
            if (running)
                blocks = std::make_unique<CRealVST3Blocks>(plugin->GetAudioProcessor());
            before = Edit();
            ASSERT_TRUE(Choose("Copy"));
        }
        // Undone before the paste; otherwise the plug-in would still hold the edited value and the
        // check would prove nothing.
        FindParameter(plugin, GetParam().parameter)->SetValue(before);
        ASSERT_TRUE(Choose("Paste"));
        // Runs what the paste left queued before the result is read.
        m_Model.invoker.Drain();
        // Asks the slot again and does not use plugin, which the paste may have replaced.
        EXPECT_NEAR(ValueIn(HeldPlugin()), GetParam().value, Tolerance());
        FindParameter(HeldPlugin(), GetParam().parameter)->SetValue(before);
    }
}

TEST_P(CRealVST3SlotEdits, AnEditIsInThePresetFileSavedWithNoBlockProcessed)
{
    Plugin::IAudioPlugin* plugin = HeldPlugin();
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(plugin->GetPresetFileSaver(), nullptr);
    const std::filesystem::path folder = Corvel::Test::ProcessTempFolder("RealVST3Presets");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (std::string(GetParam().name) + ".vstpreset")).string();
    // Edit, save, undo, load: the undo makes sure that the value checked at the end comes from the
    // file.
    const double before = Edit();
    ASSERT_TRUE(plugin->GetPresetFileSaver()->Save(path.c_str()));
    FindParameter(plugin, GetParam().parameter)->SetValue(before);
    ASSERT_NE(plugin->GetPresetFileLoader(), nullptr);
    ASSERT_TRUE(plugin->GetPresetFileLoader()->Load(path.c_str()));
    EXPECT_NEAR(ValueIn(plugin), GetParam().value, Tolerance());
}

// Three edits over three tests make nine runs, with names that end in the edit's name.
INSTANTIATE_TEST_SUITE_P(ZamPlugins, CRealVST3SlotEdits, testing::ValuesIn(kRealVST3Edits), RealVST3EditName);

// What the module's own framework adds for itself: read-only values mapping must not offer.
const char* const kZamModuleInternals[] = {"Buffer Size", "Sample Rate", "Latency", "Current Program"};

// A module and one of its own parameters.
struct CRealVST3Module
{
    // The file name without its extension names the test, so two entries cannot share a module.
    const char* module;
    const char* parameter;
};

void PrintTo(const CRealVST3Module& module, std::ostream* out)
{
    *out << module.module;
}

class CRealVST3SlotMapping : public CRealVST3SlotState, public testing::WithParamInterface<CRealVST3Module>
{
protected:
    std::string Module() const override { return GetParam().module; }
};

TEST_P(CRealVST3SlotMapping, TheParamsMapAndMapAllOfferOnlyParametersTheModuleLetsHostsWrite)
{
    // Read while nothing is tied, so the titles are the bare parameter names; a tied one would
    // have its control's name added.
    const std::vector<std::string> titles = ParamsMapTitles();
    for (const char* internal : kZamModuleInternals)
        EXPECT_EQ(std::find(titles.begin(), titles.end(), internal), titles.end())
            << internal << " in " << testing::PrintToString(titles);
    EXPECT_NE(std::find(titles.begin(), titles.end(), GetParam().parameter), titles.end())
        << testing::PrintToString(titles);

    m_pAction->OnMapAllParams();
    const auto& table = *static_cast<const CParamsMappingTable*>(m_pMapping->GetValue().GetInterface(CParamsMappingTable::kClassID));
    // The table stores indexes, so names have to be looked up in the plug-in's own list.
    auto& parameters = HeldPlugin()->GetAudioProcessor().GetParameters();
    for (std::int32_t k = 0; k < table.GetCount(); ++k)
        for (std::int32_t t = 0; t < table[k].GetCount(); ++t)
        {
            const char* name = parameters.GetAt(table[k][t].paramIndex).GetInfo().GetName();
            for (const char* internal : kZamModuleInternals)
                EXPECT_STRNE(name, internal) << "tied by Map All";
        }

    // Our side cannot write them either.
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        for (const char* internal : kZamModuleInternals)
            if (std::strcmp(parameters.GetAt(i).GetInfo().GetName(), internal) == 0)
            {
                Parameter& parameter = parameters.GetAt(i);
                const double before = parameter.GetValue();
                // One eighth of the way up the range: with limits 0 and 8 this would be 1.
                const double wanted = parameter.GetInfo().GetMinValue() +
                                      0.125 * (parameter.GetInfo().GetMaxValue() - parameter.GetInfo().GetMinValue());
                parameter.SetValue(wanted);
                // Compared exactly, since a refused write must leave the value untouched and not
                // merely close.
                EXPECT_EQ(parameter.GetValue(), before) << internal;
            }
}

TEST_P(CRealVST3SlotMapping, ChoosingAParameterOrMovingItInLearnModeTiesIt)
{
    auto& parameters = HeldPlugin()->GetAudioProcessor().GetParameters();
    std::int32_t index = -1;
    // Stops at the first match, because index is then no longer negative.
    for (std::int32_t i = 0; i < parameters.GetCount() && index < 0; ++i)
        if (std::strcmp(parameters.GetAt(i).GetInfo().GetName(), GetParam().parameter) == 0)
            index = i;
    ASSERT_GE(index, 0);

    // Choosing an item toggles its tie. The first choice ties the parameter to macro0 and changes
    // the title, for example to "Threshold (macro0)", so the second choice has to ask for the new
    // title.
    ASSERT_TRUE(ChooseInParamsMap(GetParam().parameter));
    EXPECT_EQ(TiedIndexes(), std::vector<std::int32_t>{index});
    ASSERT_TRUE(ChooseInParamsMap(std::string(GetParam().parameter) + " (macro0)")) << "shown with its control";
    EXPECT_TRUE(TiedIndexes().empty()) << "choosing a tied parameter unties it";

    ASSERT_TRUE(ChooseInParamsMap("Learn Mode (Off)"));
    Parameter& parameter = parameters.GetAt(index);
    const auto& info = parameter.GetInfo();
    // A quarter of the way up the range: limits of -60 and 0 would give -45.
    parameter.SetValue(info.GetMinValue() + 0.25 * (info.GetMaxValue() - info.GetMinValue()));
    // The learner hears the parameter through a relay thread of its own.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each turn runs what has been queued for the model's thread, as the tie is made there. If the
    // ten seconds pass, the comparison below fails on an empty list.
    while (TiedIndexes().empty() && std::chrono::steady_clock::now() < giveUp)
    {
        m_Model.invoker.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(TiedIndexes(), std::vector<std::int32_t>{index});
    // The item has this title only while the mode is still on, so finding it shows that one tie
    // does not end learning. Choosing it switches the mode off again.
    ASSERT_TRUE(ChooseInParamsMap("Learn Mode (On)"));
}

INSTANTIATE_TEST_SUITE_P(ZamPlugins, CRealVST3SlotMapping,
                         testing::Values(CRealVST3Module{"/usr/lib/vst3/ZaMaximX2.vst3", "Threshold"},
                                         CRealVST3Module{"/usr/lib/vst3/ZamEQ2.vst3", "Master Gain"}),
                         [](const testing::TestParamInfo<CRealVST3Module>& info) {
                             // "/usr/lib/vst3/ZamEQ2.vst3" gives "ZamEQ2", without the dot and
                             // slashes that a test name cannot hold.
                             return std::filesystem::path(info.param.module).stem().string();
                         });

// The EQ's master gain scales the impulse it captures.
class CRealVST3SlotCapture : public CRealVST3SlotState
{
protected:
    // The variable is set in the constructor, so it already points at the test's folder when SetUp
    // loads the module.
    CRealVST3SlotCapture()
        : m_Documents(MakeDocumentsFolder()), m_DocumentsScope("XDG_DOCUMENTS_DIR", m_Documents.string())
    {
    }
    std::string Module() const override { return "/usr/lib/vst3/ZamEQ2.vst3"; }

    void SetUp() override
    {
        CRealVST3SlotState::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Queues the capture's work until the test drains it, so it runs at a known point and not
        // on a thread of its own.
        m_pAction->GetCaptureAction().SetWorkerInvoker(&m_Worker);
    }

    // Static because it runs while the members are still being initialised.
    static std::filesystem::path MakeDocumentsFolder()
    {
        const std::filesystem::path folder = Corvel::Test::ProcessTempFolder("RealVST3Capture") /
                                             testing::UnitTest::GetInstance()->current_test_info()->name();
        // Captures left by an earlier run would shift the numbering, and the test expects its
        // first file to be IRCapture0.wav.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The peak of the capture the slot's item writes.
    float CapturePeak(const char* file)
    {
        if (!Choose("Capture As Impulse"))
        {
            ADD_FAILURE() << "no Capture As Impulse item";
            return 0.0f;
        }
        // The worker goes first, as it does the capture; the model's queue then runs what the
        // worker handed back. Only after that is the file read.
        m_Worker.Drain();
        m_Model.invoker.Drain();
        const CReadBack capture = ReadWithSndfile((m_Documents / file).string());
        EXPECT_GT(capture.frames, 0) << file;
        float peak = 0.0f;
        // Takes absolute values over all the samples, so a negative peak counts too.
        for (float sample : capture.samples)
            peak = std::max(peak, std::abs(sample));
        return peak;
    }

    Corvel::Test::CManualThreadInvoker m_Worker;
    // Has to stay ahead of m_DocumentsScope, whose initialiser reads it.
    const std::filesystem::path m_Documents;
    Corvel::Test::CEnvironmentScope m_DocumentsScope;
};

TEST_F(CRealVST3SlotCapture, AMasterGainEditWithNoBlockProcessedIsInTheCapture)
{
    Parameter* gain = FindParameter(HeldPlugin(), "Master Gain");
    ASSERT_NE(gain, nullptr);
    // Sets the reference level: the module has to start at 0 dB for the second figure to mean
    // anything.
    EXPECT_NEAR(CapturePeak("IRCapture0.wav"), 1.0f, 0.01f) << "at 0 dB the impulse passes unchanged";
    gain->SetValue(-6.0);
    // -6 dB is 10^(-0.3), about 0.501, far enough from 1.0 that a capture without the edit fails.
    // The second capture gets the next number in its file name.
    EXPECT_NEAR(CapturePeak("IRCapture1.wav"), std::pow(10.0f, -6.0f / 20.0f), 0.01f);
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport
