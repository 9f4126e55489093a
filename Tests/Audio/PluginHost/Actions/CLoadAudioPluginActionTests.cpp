/*
 * Tests the menu, the status parameters and the event handling of an action that manages one
 * plug-in slot. Most tests call Make to build and connect an action, fill the slot through Load or
 * Slot, then build a recording menu and execute its entries. Results are read back from model
 * parameters, the name string, scripted dialogs or recorded message boxes. Events from a hosted
 * plug-in or a loader thread take effect only when the test thread drains the model's invoker,
 * which Deliver does after waiting for a post. Make must come before anything that uses m_pAction.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/IDelayLoadedPropertyValue.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;
using Attributes = std::map<std::string, std::string>;
using Titles = std::vector<std::string>;

// A built-in slot value that still waits for its content.
class CPendingSlotValue : public CBuiltInPluginPropertyValue,
                          public virtual DataModel::Objects::IDelayLoadedPropertyValue
{
public:
    CPendingSlotValue() = default;
    // Copies only the base part. A clone therefore starts with a null listener, even when the
    // source has one registered.
    CPendingSlotValue(const CPendingSlotValue& other) : CBuiltInPluginPropertyValue(other) {}
    const void* GetInterface(const char* id) const override
    {
        // The cast to the interface comes before the conversion to void*. With a virtual base the
        // two addresses can differ, and the caller casts the void* straight back to the interface
        // type.
        if (std::string(id) == IDelayLoadedPropertyValue::kInterfaceID)
            return static_cast<const IDelayLoadedPropertyValue*>(this);
        return CBuiltInPluginPropertyValue::GetInterface(id);
    }
    void* GetInterface(const char* id) override
    {
        if (std::string(id) == IDelayLoadedPropertyValue::kInterfaceID)
            return static_cast<IDelayLoadedPropertyValue*>(this);
        return CBuiltInPluginPropertyValue::GetInterface(id);
    }
    IDynamicPropertyValue* Clone() const override { return new CPendingSlotValue(*this); }
    // The registration is a command whose destruction unregisters: here it forgets the listener.
    Core::ICommand* CreateDelayLoadHandler(Core::TIArgCommand<IDynamicPropertyValue*>* completion) override
    {
        // Ties the registration to the lifetime of the returned command: deleting it clears the
        // listener. It holds a reference, so the value has to outlive it.
        struct CRegistration : Core::ICommand
        {
            explicit CRegistration(CPendingSlotValue& value) : owner(value) {}
            ~CRegistration() override { owner.listener = nullptr; }
            void Execute() override {}
            CPendingSlotValue& owner;
        };
        // There is room for one listener; a second registration would replace the first.
        listener = completion;
        return new CRegistration(*this);
    }
    // Public so that a test can complete the load itself, from a thread of its choice.
    Core::TIArgCommand<IDynamicPropertyValue*>* listener = nullptr;
    bool IsDelayLoadPending() const override { return true; }
};

class CLoadAudioPluginActionTests : public testing::Test
{
protected:
    CLoadAudioPluginActionTests()
    {
        // Connect fails without this parameter, as the look-up test shows with a model that lacks
        // it.
        m_Model.AddParam("alive", 1.0);
        m_Model.AddOpaque("global");
        m_Model.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
        m_Model.AddParam("dsp.max_block_size", 512.0, 1.0e6);
        for (const char* id : {"dsp.connected_inputs_count", "dsp.connected_outputs_count", "dsp.input_busses_count",
                               "dsp.output_busses_count"})
            m_Model.AddParam(id, 2.0, 64.0);
        m_Model.AddCustomProperty("dsp.input_property3");
        m_Model.AddString("slot.name");
        m_Model.AddString("slot.custom_name");
        m_Model.AddParam("slot.bypass");
        m_Model.AddParam("slot.error");
        m_Model.AddParam("slot.loaded");
        m_Model.AddParam("slot.undo", 1.0);
    }

    ~CLoadAudioPluginActionTests() override
    {
        // Null when a test never called Make. Disconnecting here, before the members are
        // destroyed, releases the model while it still exists.
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
    }

    CLoadAudioPluginAction& Make(Attributes attributes = {})
    {
        // emplace leaves an existing key alone, so these are defaults that a test can override.
        // Passing plugin_property_id as "slot.plain", for example, makes the action use that slot.
        attributes.emplace("plugin_property_id", "dsp.input_property3");
        attributes.emplace("plugin_name_string_id", "slot.name");
        attributes.emplace("plugin_bypass_param_id", "slot.bypass");
        attributes.emplace("plugin_error_param_id", "slot.error");
        attributes.emplace("plugin_loaded_param_id", "slot.loaded");
        Containers::CNamedAttributes named;
        for (const auto& [name, value] : attributes)
            named.SetValue(name.c_str(), value.c_str());
        CLoadAudioPluginActionFactory factory(nullptr, &m_EditorCommand);
        // The earlier action is destroyed only once the new one exists. A reference returned by a
        // previous Make is no longer valid after this.
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(named)));
        m_pAction->SetSubMenuFactory(&CRecordingMenu::Create);
        // Has to be set before Connect, because the look-up messages that the tests search for are
        // logged while connecting.
        m_pAction->SetMessageLog(&m_Log);
        // Kept instead of asserted, so that a test can check the outcome itself.
        m_Connected = m_pAction->Connect(m_Model);
        return *m_pAction;
    }

    DataModel::Objects::CCaptureCustomProperty& Slot(const char* id = "dsp.input_property3")
    {
        // GetInterface returns an untyped pointer, so the static_cast must name the interface type
        // that belongs to the id. Only from there can dynamic_cast reach the concrete class.
        return *dynamic_cast<DataModel::Objects::CCaptureCustomProperty*>(
            static_cast<DataModel::Objects::ICaptureCustomProperty*>(
                m_Model.GetObject(id)->GetInterface(DataModel::ModelInterfaceIDs::kCustomProperty)));
    }

    DataModel::Objects::CCaptureParam& Param(const char* id)
    {
        // Takes the same two steps as Slot(): first the type that belongs to the id, then the
        // concrete class.
        return *dynamic_cast<DataModel::Objects::CCaptureParam*>(
            static_cast<DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>*>(
                m_Model.GetObject(id)->GetInterface(DataModel::ModelInterfaceIDs::kParam)));
    }

    std::string Name()
    {
        auto* string = static_cast<DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>*>(
            m_Model.GetObject("slot.name")->GetInterface(DataModel::ModelInterfaceIDs::kString));
        return string->GetValue();
    }

    // Puts a plug-in into the slot; the slot keeps a clone of the value.
    CSlotTestPlugin& Load(std::int32_t parameters, std::int32_t presets, bool bypassEvent = true)
    {
        auto* plugin = new CSlotTestPlugin("Hosted", parameters, presets, bypassEvent);
        // The temporary value ends with this statement. The plug-in lives on because the slot's
        // clone shares it, so the returned reference holds only while the slot keeps this plug-in.
        Slot().SetValue(*MakeSlotValue(plugin));
        return *plugin;
    }

    Titles BuiltTitles()
    {
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        return TestSupport::MenuTitles(menu);
    }

    bool WaitForPosts()
    {
        // Bounds the wait at ten seconds, so that an event which is never posted fails the test
        // and does not hang it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Model.invoker.GetPendingCount() == 0)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Waits for the hand-over of the events just played and runs it.
    void Deliver()
    {
        // A failed ASSERT leaves only this function. The calling test goes on with nothing
        // delivered, so its own expectations may fail as well.
        ASSERT_TRUE(WaitForPosts());
        // The posted work runs here, on the test thread, whichever thread played the events.
        m_Model.invoker.Drain();
    }

    struct CCountingCommand : Core::ICommand
    {
        void Execute() override { ++runs; }
        int runs = 0;
    };

    // Members are destroyed in reverse order, so the action goes before the editor command, the
    // log and the model, whose addresses it was given.
    CSlotTestModel m_Model;
    CRecordingLog m_Log;
    CCountingCommand m_EditorCommand;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    bool m_Connected = false;
};

TEST_F(CLoadAudioPluginActionTests, AnEmptyWritableSlotOffersTheLoadItemsPasteASeparatorAndTrackUndo)
{
    // The cases differ in one respect each: the defaults, then preset attributes that add
    // "[Select]" at the top, then copy and paste disabled, which removes "Paste".
    const struct
    {
        Attributes attributes;
        Titles titles;
    } cases[] = {
        {{}, {"Load VST...", "Load VST3...", "Load AU...", "Paste", "-", "Track Undo"}},
        {{{"load_save_object_id", "slot"}, {"load_save_directories", "/tmp/corvel-no-such-presets"}},
         {"[Select]", "Load VST...", "Load VST3...", "Load AU...", "Paste", "-", "Track Undo"}},
        {{{"enable_copy_paste", "0"}}, {"Load VST...", "Load VST3...", "Load AU...", "-", "Track Undo"}},
    };
    for (const auto& testCase : cases)
    {
        Make(testCase.attributes);
        EXPECT_EQ(testCase.titles, BuiltTitles());
    }
}

TEST_F(CLoadAudioPluginActionTests, AMissingPluginOffersMoreInfoRelocateAndADisabledBypass)
{
    const struct
    {
        const char* format;
        // Neither value is given a plug-in to load, which is enough for the slot to count as
        // missing its plug-in.
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value;
    } cases[] = {
        {"vst3", std::make_unique<VST3Host::CVST3PluginPropertyValue>()},
        {"vst", std::make_unique<VSTHost::CVSTPluginPropertyValue>()},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.format);
        Make();
        Slot().SetValue(*testCase.value);
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const Titles titles = MenuTitles(menu);
        // Has to be an ASSERT: the next line forms begin() + 3, which is invalid for a shorter
        // list.
        ASSERT_GE(titles.size(), 3u);
        EXPECT_EQ((Titles{"More Info", "Relocate...", "Bypass"}), Titles(titles.begin(), titles.begin() + 3));
        EXPECT_TRUE(menu.Items()[0].enabled);
        EXPECT_FALSE(menu.Items()[2].enabled);
        EXPECT_EQ("Plug-In Missing!", Name());
        EXPECT_EQ(1.0, Param("slot.error").GetValue());
        EXPECT_EQ(0.0, Param("slot.loaded").GetValue());
        EXPECT_NE(nullptr, FindMenuItem(menu, "Remove Plug-in"));
    }
}

TEST_F(CLoadAudioPluginActionTests, PresetsStayFlatUpToTwentyThenSplitIntoChunksOfTwentyAndStopAt8000)
{
    // With 21 presets the second chunk starts at preset 20 and holds one item. With 9000 the list
    // stops at 8000, which makes 8000 / 20 = 400 full chunks, so the last one holds 20.
    const struct
    {
        std::int32_t presets;
        Titles top;              // the Presets submenu's entries
        std::size_t lastChunk;   // items of its last chunk, 0 when flat
        std::size_t listed;      // presets reachable in the menu
    } cases[] = {
        {20, {}, 0, 20},
        {21, {"[Preset 0 ...]", "[Preset 20 ...]"}, 1, 21},
        {9000, {}, 20, 8000},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.presets);
        Make();
        Load(0, testCase.presets);
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* presets = FindMenuItem(menu, "Presets");
        ASSERT_NE(nullptr, presets);
        EXPECT_TRUE(presets->enabled);
        auto* sub = AsRecording(presets->subMenu);
        ASSERT_NE(nullptr, sub);
        std::size_t listed = 0;
        for (const MenuItem& entry : sub->Items())
        {
            // A flat entry counts as one preset and a chunk as its number of items, so one total
            // covers both layouts.
            if (entry.kind != MenuItem::kSubMenu)
            {
                ++listed;
                continue;
            }
            auto* chunk = AsRecording(entry.subMenu);
            EXPECT_LE(chunk->GetItemCount(), 20);
            listed += static_cast<std::size_t>(chunk->GetItemCount());
        }
        EXPECT_EQ(testCase.listed, listed);
        // The expected titles are given only for 21 presets; the other cases are checked through
        // the total and the ends of the list.
        if (!testCase.top.empty())
            EXPECT_EQ(testCase.top, MenuTitles(*sub));
        if (testCase.lastChunk == 0)
            EXPECT_EQ("Preset 0", sub->Items().front().title);
        else
            EXPECT_EQ(static_cast<int>(testCase.lastChunk),
                      AsRecording(sub->Items().back().subMenu)->GetItemCount());
    }
}

TEST_F(CLoadAudioPluginActionTests, TheParamsMapSubmenuAndItsChunksComeFromTheSubMenuFactory)
{
    // Has to exist before Make connects the action, because the attribute refers to it by id.
    m_Model.AddCustomProperty("mapping");
    Make({{"param_mapping_property_id", "mapping"}});
    // The 25 parameters split after twenty, which gives chunks of 20 and 5.
    Load(25, 0);
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    const MenuItem* map = FindMenuItem(menu, "Params Map");
    ASSERT_NE(nullptr, map);
    auto* sub = AsRecording(map->subMenu);
    ASSERT_NE(nullptr, sub) << "made by the factory like the Presets submenu";
    std::vector<int> chunkSizes;
    // Entries that are not submenus are passed over; only the chunks matter here.
    for (const MenuItem& entry : sub->Items())
        if (entry.kind == MenuItem::kSubMenu)
        {
            auto* chunk = AsRecording(entry.subMenu);
            ASSERT_NE(nullptr, chunk) << entry.title;
            chunkSizes.push_back(chunk->GetItemCount());
        }
    EXPECT_EQ((std::vector<int>{20, 5}), chunkSizes);
}

TEST_F(CLoadAudioPluginActionTests, APresetItemLoadsItsPreset)
{
    Make();
    CSlotTestPlugin& plugin = Load(0, 3);
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    auto* presets = AsRecording(FindMenuItem(menu, "Presets")->subMenu);
    FindMenuItem(*presets, "Preset 1")->action->Execute();
    // Preset 0 is checked too, to show that executing the entry loads its own preset and not
    // simply the first.
    EXPECT_EQ(0, plugin.GetPreset(0).loads);
    EXPECT_EQ(1, plugin.GetPreset(1).loads);
}

TEST_F(CLoadAudioPluginActionTests, PresetFileDialogsOfferThePresetFilesTypesAndStartInTheirFolder)
{
    using Lines = std::vector<std::string>;
    const struct
    {
        const char* item;
        // Null means that the plug-in declares no types, and then no SetFileTypes call is
        // expected. A save dialog also gets a default extension from the first pattern:
        // "*.fxp;*.fxb" gives "fxp".
        const char* types;
        const char* folder;
        Lines calls;
    } cases[] = {
        {"Load Preset...", "*.vstpreset", "/presets/vst3",
         {"open", "SetTitle Open Preset File", "SetTreatPackagesAsDirectories 1", "SetInitialFolder /presets/vst3",
          "SetFileTypes *.vstpreset", "Show"}},
        {"Save Preset As...", "*.fxp;*.fxb", "/presets/vst",
         {"save", "SetTitle Save Preset File", "SetTreatPackagesAsDirectories 0", "SetInitialFolder /presets/vst",
          "SetFileTypes *.fxp;*.fxb", "SetDefaultExtension fxp", "Show"}},
        // "*" restricts nothing and gives no extension to add.
        {"Save Preset As...", "*", "", {"save", "SetTitle Save Preset File", "SetTreatPackagesAsDirectories 0",
                                        "SetFileTypes *", "Show"}},
        // Preset files that declare neither leave the dialog unrestricted where it opens.
        {"Load Preset...", nullptr, nullptr,
         {"open", "SetTitle Open Preset File", "SetTreatPackagesAsDirectories 1", "Show"}},
        {"Save Preset As...", nullptr, nullptr,
         {"save", "SetTitle Save Preset File", "SetTreatPackagesAsDirectories 0", "Show"}},
    };
    Make();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.item) + " " + (c.types != nullptr ? c.types : "(no types)"));
        Slot().SetValue(*MakeSlotValue(new CPresetFilePlugin(c.types, c.folder)));
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        auto* presets = AsRecording(FindMenuItem(menu, "Presets")->subMenu);
        ASSERT_NE(nullptr, presets);
        const MenuItem* entry = FindMenuItem(*presets, c.item);
        ASSERT_NE(nullptr, entry);
        // Has to be alive when the entry is executed, since it answers the dialog and records the
        // calls. The cancel ends the dialog without a choice; the calls up to Show are what is
        // compared.
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"cancel"});
        entry->action->Execute();
        EXPECT_EQ(c.calls, dialogs.calls);
    }
}

TEST_F(CLoadAudioPluginActionTests, APresetFileDialogStartsAtTheRememberedFileRatherThanTheDefaultFolder)
{
    using Lines = std::vector<std::string>;
    Corvel::Test::CTemporaryFolder folder;
    const std::string chosen = folder.MakeFile("Lead.vstpreset");
    Make();
    // The raw pointer stays usable because the slot keeps the plug-in for the rest of the test;
    // its loaded and saved lists are read at the end.
    auto* plugin = new CPresetFilePlugin("*.vstpreset", "/presets/vst3");
    Slot().SetValue(*MakeSlotValue(plugin));
    // Nothing is remembered before the first choice; the later dialogs start at it.
    const struct
    {
        const char* item;
        std::string start;
    } runs[] = {
        {"Load Preset...", "SetInitialFolder /presets/vst3"},
        {"Load Preset...", "SetInitialFile " + chosen},
        {"Save Preset As...", "SetInitialFile " + chosen},
    };
    // The order of the runs matters. The first starts in the default folder and accepts the file,
    // the second starts at that file, and the third shows that a save starts at the file chosen
    // for a load.
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.start);
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* entry = FindMenuItem(*AsRecording(FindMenuItem(menu, "Presets")->subMenu), run.item);
        ASSERT_NE(nullptr, entry);
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept " + chosen});
        entry->action->Execute();
        // Comparing the whole filtered list shows that the remembered file takes the place of the
        // folder call and is not added to it.
        EXPECT_EQ(Lines{run.start}, dialogs.CallsStartingWith("SetInitial"));
    }
    EXPECT_EQ((Lines{chosen, chosen}), plugin->loaded);
    EXPECT_EQ(Lines{chosen}, plugin->saved);
}

TEST_F(CLoadAudioPluginActionTests, DisabledCopyAndPasteKeepCutOnly)
{
    for (const char* enable : {"1", "0"})
    {
        SCOPED_TRACE(enable);
        Make({{"enable_copy_paste", enable}});
        Load(0, 0);
        const Titles titles = BuiltTitles();
        const bool on = std::string(enable) == "1";
        // Expected in both passes, whereas the two checks below follow the attribute.
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Cut"), titles.end());
        EXPECT_EQ(on, std::find(titles.begin(), titles.end(), "Copy") != titles.end());
        EXPECT_EQ(on, std::find(titles.begin(), titles.end(), "Paste") != titles.end());
    }
}

TEST_F(CLoadAudioPluginActionTests, ACancelledColourChoiceLeavesTheColoursQuantisedTo255ths)
{
    const double initial[3] = {0.3, 0.5017, 0.9};
    const char* const ids[3] = {"slot.color.r", "slot.color.g", "slot.color.b"};
    // The attribute holds only the prefix "slot.color"; the parameters carry the suffixes .r, .g
    // and .b, and are added before Make connects.
    for (int i = 0; i < 3; ++i)
        m_Model.AddParam(ids[i], initial[i]);
    Make({{"plugin_color_id", "slot.color"}, {"plugin_custom_name_string_id", "slot.custom_name"}});
    Load(0, 0);
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    // Without a display the colour panel closes at once, as a cancel does.
    FindMenuItem(menu, "Select Color...")->action->Execute();
    // For example, 0.5017 * 255 = 127.93 rounds to 128, and 128 / 255 = 0.50196. That is about
    // 0.00026 from the start value, so the tolerance of 1.0e-6 tells a quantised value from an
    // untouched one.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::round(initial[i] * 255.0) / 255.0, Param(ids[i]).GetValue(), 1.0e-6) << ids[i];
}

TEST_F(CLoadAudioPluginActionTests, TheSlotIndexComesFromTheSlotIdWhenNotConfigured)
{
    m_Model.AddCustomProperty("dsp.input_property");
    m_Model.AddCustomProperty("slot.plain");
    const struct
    {
        const char* slot;
        const char* mappingIndex;
        // The number at the end of the slot id gives the index, so "dsp.input_property3" gives 3.
        // An id without one gives -1, and a configured index wins: 5 over the 3 in the id.
        std::int32_t expected;
    } cases[] = {
        {"dsp.input_property3", nullptr, 3},
        {"dsp.input_property", nullptr, -1},
        {"slot.plain", nullptr, -1},
        {"dsp.input_property3", "5", 5},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.slot);
        Attributes attributes{{"plugin_property_id", testCase.slot}};
        // A null leaves the attribute out altogether, which is the "not configured" case.
        if (testCase.mappingIndex != nullptr)
            attributes["plugin_param_mapping_index"] = testCase.mappingIndex;
        EXPECT_EQ(testCase.expected, Make(attributes).GetSlotIndex());
    }
}

TEST_F(CLoadAudioPluginActionTests, TheSamePluginItemIsNotFollowedTwice)
{
    Make();
    CSlotTestPlugin& plugin = Load(2, 0);
    auto& followed = dynamic_cast<Core::CEventProvider&>(plugin.processor.GetParam(0).GetValueChangedEvent());
    // Taken after the load, so it already includes what the action itself registered.
    const std::uint64_t listeners = followed.GetListenerCount();
    // A clone of the slot value shares its plug-in item.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(Slot().GetValue().Clone());
    // The slot's value changes but the plug-in does not. Registering again would raise the count,
    // and each change would then be handled twice.
    Slot().SetValue(*clone);
    EXPECT_EQ(listeners, followed.GetListenerCount());
    // Another plug-in is followed instead of the first.
    CSlotTestPlugin& next = Load(1, 0);
    auto& nextEvent = dynamic_cast<Core::CEventProvider&>(next.processor.GetParam(0).GetValueChangedEvent());
    // The new plug-in's parameter ends up with as many listeners as the first one had, so it is
    // followed in the same way.
    EXPECT_EQ(listeners, nextEvent.GetListenerCount());
}

TEST_F(CLoadAudioPluginActionTests, WithoutABypassEventTheBypassParameterIsPolledEvery100ms)
{
    m_Model.AddWidget();
    Make();
    // The last argument leaves out the bypass event, which is what makes the action start a timer.
    CSlotTestPlugin& plugin = Load(0, 0, false);
    ASSERT_EQ(1u, m_Model.timers.size());
    EXPECT_EQ(100, m_Model.timers.begin()->second);
    // Sets the field directly, without SetBypass, so only the next timer run can notice the
    // change.
    plugin.processor.bypassed = true;
    m_Model.FireTimers();
    EXPECT_EQ(1.0, Param("slot.bypass").GetValue());
    plugin.processor.bypassed = false;
    m_Model.FireTimers();
    EXPECT_EQ(0.0, Param("slot.bypass").GetValue());
    // The value of a newly made property empties the slot. Polling must stop with it, since there
    // is no processor left to ask.
    Slot().SetValue(DataModel::Objects::CCaptureCustomProperty().GetValue());
    EXPECT_TRUE(m_Model.timers.empty());
}

TEST_F(CLoadAudioPluginActionTests, ABypassEventFromTheAudioThreadReachesTheParameterWithoutAllocating)
{
    Make();
    CSlotTestPlugin& plugin = Load(0, 0, true);
    // A plug-in that reports bypass through an event needs no polling.
    EXPECT_TRUE(m_Model.timers.empty());
    std::size_t allocations = 0;
    std::thread audio([&] {
        // Created on the audio thread and read there before it ends, so that starting and joining
        // the thread stay out of the count.
        Corvel::Test::CAllocationCounter counter;
        plugin.processor.SetBypass(true);
        allocations = counter.GetCount();
    });
    audio.join();
    EXPECT_EQ(0u, allocations);
    // The event has been played but not delivered, so the parameter must still hold its old value;
    // it changes only once Deliver drains the invoker.
    EXPECT_EQ(0.0, Param("slot.bypass").GetValue());
    Deliver();
    EXPECT_EQ(1.0, Param("slot.bypass").GetValue());
}

TEST_F(CLoadAudioPluginActionTests, ABypassParameterChangeSwitchesTheHostedProcessor)
{
    Make();
    CSlotTestPlugin& plugin = Load(0, 0);
    // Covers both ways: the parameter drives the processor here, and the menu entry below has to
    // update the processor and the parameter together.
    Param("slot.bypass").SetValue(1.0);
    EXPECT_TRUE(plugin.processor.IsBypassed());
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    EXPECT_TRUE(FindMenuItem(menu, "Bypass")->checked);
    FindMenuItem(menu, "Bypass")->action->Execute();
    EXPECT_FALSE(plugin.processor.IsBypassed());
    EXPECT_EQ(0.0, Param("slot.bypass").GetValue());
}

TEST_F(CLoadAudioPluginActionTests, EditGesturesRunTheEditorCommandAtTheFirstChangeAndAtTheOutermostEnd)
{
    // b/B begin, c change, e/E end a gesture on hosted parameter 0/1; runs after each step.
    const struct
    {
        const char* steps;
        // In "bBcEe" the gestures nest: the change makes the first run, E closes only the inner
        // gesture and leaves the count at 1, and e closes the outer one and makes it 2. A change
        // outside a gesture runs the command once, and a gesture without a change never does.
        std::vector<int> runs;
    } cases[] = {
        {"bcce", {0, 1, 1, 2}},
        {"bBcEe", {0, 0, 1, 1, 2}},
        {"c", {1}},
        {"be", {0, 0}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.steps);
        // The command belongs to the fixture and outlives each action, so its count has to start
        // again for every case.
        m_EditorCommand.runs = 0;
        Make();
        CSlotTestPlugin& plugin = Load(2, 0);
        DataModel::Objects::CCaptureParam& first = plugin.processor.GetParam(0);
        DataModel::Objects::CCaptureParam& second = plugin.processor.GetParam(1);
        std::vector<int> runs;
        for (const char* step = testCase.steps; *step != '\0'; ++step)
        {
            switch (*step)
            {
            case 'b': first.BeginCapture(); break;
            case 'B': second.BeginCapture(); break;
            // The step is relative, so that the second change in "bcce" differs from the first.
            case 'c': first.SetValue(first.GetValue() + 0.1); break;
            case 'e': first.EndCapture(); break;
            case 'E': second.EndCapture(); break;
            }
            // Delivering after each step gives one count per step. It also requires every step to
            // post something, because Deliver fails when nothing arrives.
            Deliver();
            runs.push_back(m_EditorCommand.runs);
        }
        EXPECT_EQ(testCase.runs, runs);
    }
}

TEST_F(CLoadAudioPluginActionTests, HostedChangesOnTheAudioThreadNeitherAllocateNorBlock)
{
    Make();
    CSlotTestPlugin& plugin = Load(1, 0);
    DataModel::Objects::CCaptureParam& hosted = plugin.processor.GetParam(0);
    std::size_t allocations = 0;
    std::thread audio([&] {
        Corvel::Test::CAllocationCounter counter;
        hosted.BeginCapture();
        // Together with the begin and the end this plays 102 events before anything is delivered,
        // so they have to be held without allocating.
        for (int i = 0; i < 100; ++i)
            hosted.SetValue(i / 100.0);
        hosted.EndCapture();
        allocations = counter.GetCount();
    });
    audio.join();
    EXPECT_EQ(0u, allocations);
    Deliver();
    // The hundred changes count as one first change, and the end of the gesture adds the second
    // run.
    EXPECT_EQ(2, m_EditorCommand.runs);
}

TEST_F(CLoadAudioPluginActionTests, TheNameStringShowsWhatTheSlotHolds)
{
    auto vst = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    // Nothing exists at this path, so the load fails and the value stands for a missing plug-in.
    vst->LoadVSTPlugin("/tmp/corvel-no-such-folder/Gone.so", 0);
    const struct
    {
        const char* what;
        Attributes attributes;
        // Owned by this test, since the slot stores clones; the loop at the end deletes all but
        // the one that vst owns.
        DataModel::Objects::IDynamicPropertyValue* value; // null: leave the slot empty
        const char* customName;
        const char* expected;
    } cases[] = {
        {"empty", {}, nullptr, "", "No Plug-in"},
        {"empty, own text", {{"no_plugin_string", "Free"}}, nullptr, "", "Free"},
        {"missing", {}, vst.get(), "", "Plug-In Missing!"},
        {"pending", {}, new CPendingSlotValue, "", "Loading..."},
        {"loaded", {}, MakeSlotValue(new CSlotTestPlugin("Hosted", 0, 0)).release(), "", "Hosted"},
        {"renamed", {}, MakeSlotValue(new CSlotTestPlugin("Hosted", 0, 0)).release(), "Lead", "Lead"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        // Empties the slot left by the previous case before the new action connects to it.
        Slot().SetValue(DataModel::Objects::CCaptureCustomProperty().GetValue());
        Attributes attributes = testCase.attributes;
        attributes["plugin_custom_name_string_id"] = "slot.custom_name";
        Make(attributes);
        auto* custom = static_cast<DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>*>(
            m_Model.GetObject("slot.custom_name")->GetInterface(DataModel::ModelInterfaceIDs::kString));
        // Set before the plug-in is loaded. In the last case "Lead" must then win over the
        // plug-in's own name "Hosted".
        custom->SetValue(testCase.customName);
        if (testCase.value != nullptr)
            Slot().SetValue(*testCase.value);
        EXPECT_EQ(testCase.expected, Name());
    }
    // Deleting the null entries does nothing; vst is skipped because its unique_ptr frees it.
    for (const auto& testCase : cases)
        if (testCase.value != vst.get())
            delete testCase.value;
}

TEST_F(CLoadAudioPluginActionTests, MoreInfoOnAMissingPluginShowsTheLoadErrorNotice)
{
    m_Model.AddWidget();
    // Created before any entry is executed, so that the notice is recorded here.
    CRecordingMessageBoxes boxes;
    auto vst = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    vst->LoadVSTPlugin("/tmp/corvel-no-such-folder/Gone.so", 0);
    auto vst3 = std::make_unique<VST3Host::CVST3PluginPropertyValue>();
    const struct
    {
        DataModel::Objects::IDynamicPropertyValue* value;
        // Comes from the file name without folder and extension, so ".../Gone.so" gives "Gone".
        // The VST3 value was never given a plug-in, so its name and path stay blank.
        const char* title;
        const char* text;
    } cases[] = {
        {vst.get(), "Error Loading Gone",
         "Could not load the following plug-in:\n/tmp/corvel-no-such-folder/Gone.so\n\nPlease check that your VST "
         "plug-in is properly installed and 64-bit x86-64 compatible.\n\nYou may also want to verify your VST "
         "plug-ins directory in the preferences."},
        {vst3.get(), "Error Loading ",
         "Could not load the following plug-in:\n\n\nPlease check that your plug-in is properly installed and 64-bit "
         "x86-64 compatible.\n"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.title);
        // The recorder is shared by the cases, and the check below expects exactly one box for
        // each.
        boxes.boxes.clear();
        Make();
        Slot().SetValue(*testCase.value);
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        FindMenuItem(menu, "More Info")->action->Execute();
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ("information", boxes.boxes[0].style);
        EXPECT_EQ(testCase.title, boxes.boxes[0].title);
        EXPECT_EQ(testCase.text, boxes.boxes[0].text);
    }
}

TEST_F(CLoadAudioPluginActionTests, ADelayedLoadCompletedOnAnotherThreadFillsTheSlotAndExplainsAFailure)
{
    m_Model.AddWidget();
    CRecordingMessageBoxes boxes;
    Make();
    CPendingSlotValue pending;
    Slot().SetValue(pending);
    EXPECT_EQ("Loading...", Name());
    EXPECT_EQ(0.0, Param("slot.error").GetValue());
    // Watches the local object and not the slot's clone, because copying does not carry the
    // listener over and the test needs one it can reach.
    ASSERT_TRUE(m_pAction->WatchDelayedLoad(pending));
    ASSERT_NE(nullptr, pending.listener);
    auto* completed = new VSTHost::CVSTPluginPropertyValue();
    completed->LoadVSTPlugin("/tmp/corvel-no-such-folder/Late.so", 0);
    // Completes the load off the test thread, as a background loader would; the test does not
    // delete the completed value afterwards.
    std::thread loader([&] { pending.listener->Execute(completed); });
    loader.join();
    // The loader thread must not show anything itself. The notice and the new state appear only
    // when the post is delivered.
    EXPECT_TRUE(boxes.boxes.empty());
    Deliver();
    EXPECT_EQ("Plug-In Missing!", Name());
    EXPECT_EQ(1.0, Param("slot.error").GetValue());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Error Loading Late", boxes.boxes[0].title);
}

TEST_F(CLoadAudioPluginActionTests, WhileTheSkinIsNotAliveALoadedPluginLeavesTheBypassParameterAlone)
{
    for (const double alive : {1.0, 0.0})
    {
        SCOPED_TRACE(alive);
        // Set before Make and before the load, so the action sees this state when the plug-in
        // arrives.
        Param("alive").SetValue(alive);
        Param("slot.bypass").SetValue(0.0);
        Make();
        auto* plugin = new CSlotTestPlugin("Hosted", 0, 0);
        // Set before the value reaches the slot, so the load itself is what would copy the bypass
        // state to the parameter.
        plugin->processor.bypassed = true;
        Slot().SetValue(*MakeSlotValue(plugin));
        // The expected value equals alive: at 1.0 the plug-in's bypass is copied, and at 0.0 the
        // parameter keeps the 0.0 set above.
        EXPECT_EQ(alive, Param("slot.bypass").GetValue());
    }
}

TEST_F(CLoadAudioPluginActionTests, LookUpsReportMissingAndWrongObjectsAndAliveIsRequired)
{
    m_Model.AddOpaque("slot.opaque");
    // Both attributes replace defaults or add ids on purpose: one names no object at all, the
    // other an object that is not a parameter.
    Make({{"plugin_custom_name_string_id", "slot.nothing"}, {"plugin_error_param_id", "slot.opaque"}});
    // Neither of these ids is required, so the failed look-ups are logged and the connection still
    // succeeds.
    EXPECT_TRUE(m_Connected);
    EXPECT_NE(std::find(m_Log.messages.begin(), m_Log.messages.end(),
                        "slot.nothing: Unknown identifier (object does not exist)."),
              m_Log.messages.end());
    EXPECT_NE(std::find(m_Log.messages.begin(), m_Log.messages.end(),
                        "slot.opaque: Unknown object identifier (wrong object type)."),
              m_Log.messages.end());

    // Has the slot and the sample rate but no "alive", the one object whose absence must make
    // Connect fail here.
    CSlotTestModel bare;
    bare.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
    bare.AddCustomProperty("dsp.input_property3");
    // Cleared so that the message found below can only come from the second Connect.
    m_Log.messages.clear();
    m_pAction->Disconnect();
    EXPECT_FALSE(m_pAction->Connect(bare));
    EXPECT_NE(std::find(m_Log.messages.begin(), m_Log.messages.end(),
                        "alive: Unknown identifier (object does not exist)."),
              m_Log.messages.end());
    // The bare model is destroyed when this test returns, before the fixture's destructor runs, so
    // the action has to let go of it here. The destructor then disconnects again, which means
    // Disconnect has to accept repeated calls.
    m_pAction->Disconnect();
}

TEST_F(CLoadAudioPluginActionTests, TrackUndoTogglesTheSwitchAndItsParameter)
{
    // The parameter starts at 1.0 in the fixture, so tracking is expected to be on from the start.
    Make({{"track_plugin_undo_param_id", "slot.undo"}});
    EXPECT_TRUE(m_pAction->IsTrackingUndo());
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    EXPECT_TRUE(FindMenuItem(menu, "Track Undo")->checked);
    FindMenuItem(menu, "Track Undo")->action->Execute();
    EXPECT_FALSE(m_pAction->IsTrackingUndo());
    EXPECT_EQ(0.0, Param("slot.undo").GetValue());
    // Checks the other direction: changing the parameter from outside must move the switch as
    // well.
    Param("slot.undo").SetValue(1.0);
    EXPECT_TRUE(m_pAction->IsTrackingUndo());
}

} // namespace
} // namespace Corvel::Audio::PluginHost
