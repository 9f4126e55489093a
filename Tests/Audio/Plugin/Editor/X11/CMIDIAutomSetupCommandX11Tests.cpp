// The control context commands behind the editor's "Show_..._ControlSetup" actions.

#include "Audio/Plugin/Editor/CGUIControlSetupDialog.h"
#include "Audio/Plugin/Editor/CMIDIAutomSetupCommand.h"
#include "Audio/Plugin/Editor/CMIDITriggerSetupCommand.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "GUI/NativePlatform.h"
#include "Tests/Audio/Plugin/Editor/EditorLinksFakes.h"
#include "Tests/Audio/Plugin/FakeHostControls.h"
#include "Tests/Support/CLambdaCommand.h"
#include "GUI/OSXGUIUtils.h"
#include "Layout/CTableLayoutCell.h"
#include "Tests/Audio/Plugin/Editor/X11/ControlSetupFixture.h"

namespace Corvel::Test {
namespace {

using Audio::Plugin::CAudioPluginSkinGUI;
using Lines = std::vector<std::string>;

// A set-up window's first control, the setting's minimum, as a text control; null when the
// window has none.
DataModel::GUIWidgets::CGUIParamTextControl* MinimumControl(Audio::Plugin::CGUIControlSetupDialog& window)
{
    // The emptiness check has to come first, because front() has nothing to refer to when the
    // window has no controls.
    if (window.GetLightControls().empty())
        return nullptr;
    // The cast gives null when the first control is of another kind, so callers assert on the
    // result before they use it. The lookup goes by position: a control added ahead of the minimum
    // would make it return that one, or null.
    return dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(window.GetLightControls().front());
}

// Adds an output parameter to the editor fixture, with its own setting, descriptor, global flag
// and "all controls" command. The input and trigger commands are found through the skin's actions,
// while the output command is built by hand over these members, so a test can read its effects
// straight from them.
class CMIDIAutomSetupCommandX11 : public CControlSetupTest
{
protected:
    // An output control's command, as the editor makes one for each output parameter.
    std::unique_ptr<CAudioPluginSkinGUI::CMIDIAutomSetupCommand> MakeOutputCommand()
    {
        // The links are plain pointers to fixture members and to parts of the editor. Each test
        // holds the returned command in a local, so it is destroyed before anything it points to.
        CAudioPluginSkinGUI::CMIDIAutomSetupCommand::SLinks links;
        links.parentView = &m_pEditor->GetSkinWidget();
        links.setting = &m_Output;
        links.param = &m_OutputInfo;
        links.skinCapture = &SkinData();
        // This flag plays the part for the output that UseGlobalInput() plays for the inputs:
        // changing the setting through the menu sets it to false.
        links.defaultFlag = &m_UseGlobalOutput;
        // The output flag shows in the menu: the entries read "Automation Output" and "Control
        // Output Settings...", and the automation entry can be chosen, whereas for an input it is
        // listed as off.
        links.isOutput = true;
        links.allControlsCommand = &m_AllControls;
        links.automationEntry = true;
        return std::make_unique<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(links);
    }

    Audio::Plugin::CMIDICCSetting m_Output;
    DataModel::Objects::CParamInfo m_OutputInfo{DataModel::Objects::kParamReal, "Level", "dB", "", nullptr,
                                                -60.0, 0.0, -60.0};
    CPlainValue<bool> m_UseGlobalOutput{true};
    int m_AllControlsRuns = 0;
    // The command only counts its runs, so a test can tell that the last menu entry was passed on
    // to it without opening a window for all controls.
    CLambdaCommand m_AllControls{[this] { ++m_AllControlsRuns; }};
};

TEST_F(CMIDIAutomSetupCommandX11, TheMenuOfEachControlKindOffersItsEntries)
{
    // Ties the action kGain to setting index 11. The other tests use the two together without
    // checking again, so if the parameters change order this assertion is the one that explains
    // their failures.
    ASSERT_EQ(IndexOfInput("Gain"), 11);
    struct SCase
    {
        const char* identifier;
        bool automation;
        Lines lines;
    } cases[] = {
        {kGain, false,
         {"MIDI Learn", "MIDI Unlearn", "Enable Automation (off)", "Control Settings...", "All Controls Settings..."}},
        {kGain, true,
         {"MIDI Learn", "MIDI Unlearn", "Enable Automation (off) (x)", "Control Settings...",
          "All Controls Settings..."}},
        {kNextPreset, false, {"MIDI Learn", "MIDI Unlearn", "Control Settings..."}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.identifier) + (c.automation ? " automated" : ""));
        InputSetting(11).SetAutomationEnabled(c.automation);
        // An answer of -1 dismisses the menu, so the lines can be read without running an entry.
        // Any other answer is the zero-based index of the entry to choose.
        EXPECT_EQ(Run(c.identifier, -1), c.lines);
    }
    auto output = MakeOutputCommand();
    // This command belongs to no skin action, so Run() cannot find it by identifier. Answer()
    // takes the call to make instead and gives back the menu's lines in the same way.
    EXPECT_EQ(Answer([&] { output->Execute(); }, -1),
              (Lines{"MIDI Learn", "MIDI Unlearn", "Enable Automation Output", "Control Output Settings...",
                     "All Controls Output Settings..."}));
}

TEST_F(CMIDIAutomSetupCommandX11, LearnTakesTheNextControlChangeUntilChosenAgain)
{
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    // Each starting value is the opposite of what learning should leave: type 2 must become 0,
    // MIDI must go from off to on, and the global flag from true to false. A learn that skipped
    // one of these would show.
    gain.SetType(2);
    gain.SetMIDIEnabled(false);
    UseGlobalInput().SetValue(true);
    auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(kGain);
    ASSERT_NE(command, nullptr);

    Run(kGain, 0);
    EXPECT_TRUE(command->IsLearning());
    EXPECT_TRUE(gain.IsMIDIEnabled());
    EXPECT_FALSE(UseGlobalInput().GetValue()) << "learning takes the preset off the global settings";
    SendControlChange(2, 74);
    // The message reaches the setting only once the loop has run, so the number is awaited.
    // Channel and type are read after that, when the same message has been taken.
    EXPECT_TRUE(PumpUntil([&] { return gain.GetNumber() == 74; }));
    EXPECT_EQ(gain.GetChannel(), 2);
    EXPECT_EQ(gain.GetType(), 0);
    EXPECT_EQ(Run(kGain, -1).front(), "MIDI Learn (x)");

    // Entry 0 is a toggle, so choosing it a second time ends the learning that the first choice
    // began.
    Run(kGain, 0);
    EXPECT_FALSE(command->IsLearning());
    EXPECT_TRUE(gain.IsMIDIEnabled()) << "stopping to learn keeps MIDI on";
    // Channel and number both differ from the learned 2 and 74, so a message taken by mistake
    // would show in either check below.
    SendControlChange(3, 20);
    Drain();
    // The condition is never true, so this runs the loop for the full 200 ms. That something does
    // not happen can only be checked after giving it time to happen.
    PumpLayerUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(gain.GetNumber(), 74);
    EXPECT_EQ(gain.GetChannel(), 2);
}

TEST_F(CMIDIAutomSetupCommandX11, UnlearnStopsLearningAndSwitchesMIDIOffButKeepsTheFlag)
{
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(kGain);
    ASSERT_NE(command, nullptr);
    struct SCase
    {
        bool learning;
    } cases[] = {{true}, {false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.learning ? "learning" : "idle");
        // Entry 0 toggles, so it is chosen only when the command is not yet in the state the case
        // wants. The first case starts idle and turns learning on; its unlearn leaves the command
        // idle, which is what the second case needs.
        if (c.learning != command->IsLearning())
            Run(kGain, 0);
        // Both values are set after the learn entry has run, because learning itself turns MIDI on
        // and clears the global flag. What is checked below is then the work of the unlearn entry
        // alone.
        gain.SetMIDIEnabled(true);
        UseGlobalInput().SetValue(true);
        Run(kGain, 1);
        EXPECT_FALSE(command->IsLearning());
        EXPECT_FALSE(gain.IsMIDIEnabled());
        EXPECT_TRUE(UseGlobalInput().GetValue());
    }
}

TEST_F(CMIDIAutomSetupCommandX11, OnlyAnOutputControlSwitchesItsAutomation)
{
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    gain.SetAutomationEnabled(false);
    UseGlobalInput().SetValue(true);
    // Index 2 is the automation entry in the input menu as well as in the output one, so the same
    // choice is tried on both kinds of control.
    Run(kGain, 2);
    EXPECT_FALSE(gain.IsAutomationEnabled()) << "a disabled entry cannot be chosen";
    EXPECT_TRUE(UseGlobalInput().GetValue());
    auto output = MakeOutputCommand();
    // From a known off state the entry is chosen twice: the first choice must turn automation on
    // and clear the global flag, the second must turn it off again.
    m_Output.SetAutomationEnabled(false);
    Answer([&] { output->Execute(); }, 2);
    EXPECT_TRUE(m_Output.IsAutomationEnabled());
    EXPECT_FALSE(m_UseGlobalOutput.value);
    Answer([&] { output->Execute(); }, 2);
    EXPECT_FALSE(m_Output.IsAutomationEnabled());
    // Index 4 is "All Controls Output Settings...", which runs the linked command rather than
    // opening a window of this control.
    Answer([&] { output->Execute(); }, 4);
    EXPECT_EQ(m_AllControlsRuns, 1);
}

TEST_F(CMIDIAutomSetupCommandX11, EveryExecutionIsOneCaptureOfTheSkin)
{
    struct SCase
    {
        const char* identifier;
        // The order of the cases matters. For kGain the first 0 starts learning, the second stops
        // it, and 1 unlearns; the last case leaves the trigger learning. Dismissing the menu
        // counts as a capture too, and a command that goes on learning must not keep the skin
        // captured.
        long choice;
    } cases[] = {{kGain, -1}, {kGain, 0}, {kGain, 0}, {kGain, 1}, {kNextPreset, -1}, {kNextPreset, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.identifier) + " " + std::to_string(c.choice));
        // The counters are running totals, so each case compares them with their values just
        // before its own run.
        const int begun = CapturesBegun();
        const int ended = CapturesEnded();
        Run(c.identifier, c.choice);
        EXPECT_EQ(CapturesBegun() - begun, 1);
        EXPECT_EQ(CapturesEnded() - ended, 1);
        EXPECT_FALSE(SkinData().IsCaptured());
    }
}

TEST_F(CMIDIAutomSetupCommandX11, DismissingTheMenuChangesNothing)
{
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    gain.SetMIDIEnabled(true);
    gain.SetNumber(30);
    UseGlobalInput().SetValue(true);
    auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(kGain);
    ASSERT_NE(command, nullptr);
    Run(kGain, -1);
    EXPECT_FALSE(command->IsLearning());
    // The set-up window is made when its entry is chosen, so after a dismissed menu there is none.
    EXPECT_EQ(command->GetSetupWindow(), nullptr);
    EXPECT_TRUE(gain.IsMIDIEnabled());
    EXPECT_EQ(gain.GetNumber(), 30);
    EXPECT_TRUE(UseGlobalInput().GetValue());
}

TEST_F(CMIDIAutomSetupCommandX11, TheTriggerLearnsAndForgetsItsController)
{
    Audio::Plugin::IMIDIActionTriggerSetting& next = Controller().GetNextPresetSetting();
    next.SetMIDIEnabled(false);
    // A trigger is driven by its own command type, but its first two entries have the same
    // positions as a control's: 0 learns and 1 unlearns.
    auto* command = Command<CAudioPluginSkinGUI::CMIDITriggerSetupCommand>(kNextPreset);
    ASSERT_NE(command, nullptr);
    Run(kNextPreset, 0);
    EXPECT_TRUE(command->IsLearning());
    EXPECT_TRUE(next.IsMIDIEnabled());
    SendControlChange(5, 90);
    EXPECT_TRUE(PumpUntil([&] { return next.GetNumber() == 90; }));
    EXPECT_EQ(next.GetChannel(), 5);
    Run(kNextPreset, 1);
    EXPECT_FALSE(command->IsLearning());
    EXPECT_FALSE(next.IsMIDIEnabled());
}

TEST_F(CMIDIAutomSetupCommandX11, ASkinReloadWhileTheCommandRunsLeavesItToFinish)
{
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    gain.SetMIDIEnabled(false);
    // A reload posted earlier (a zoom, a preset's skin) runs in a loop the command waits
    // in, as the modal settings window's.
    m_Menus.whileOpen = [this] {
        // The reload is carried through to its end while the menu is still open, so the skin that
        // owns the running command is replaced in the middle of its Execute(). The command must
        // still turn MIDI on and close its one capture afterwards.
        m_pEditor->ReloadSkin();
        PumpUntil([this] { return !m_pEditor->IsReloadPending(); });
    };
    const int begun = CapturesBegun();
    const int ended = CapturesEnded();
    Run(kGain, 0);
    // Without clearing the hook, the Run() at the end of the test would reload the skin once more.
    m_Menus.whileOpen = nullptr;
    EXPECT_TRUE(gain.IsMIDIEnabled());
    EXPECT_EQ(CapturesBegun() - begun, 1);
    EXPECT_EQ(CapturesEnded() - ended, 1);
    // The old command goes once it has returned: its learning ends with it.
    Drain();
    SendControlChange(6, 33);
    PumpLayerUntil([] { return false; }, std::chrono::milliseconds(200));
    // The test never sets a starting number, so it checks only that the 33 sent after the reload
    // was not taken.
    EXPECT_NE(gain.GetNumber(), 33);
    // The reloaded skin has a fresh action, which still drives the setting.
    ASSERT_NE(Action(kGain), nullptr);
    Run(kGain, 1);
    EXPECT_FALSE(gain.IsMIDIEnabled());
}

TEST_F(CMIDIAutomSetupCommandX11, TheSetUpWindowOpensAtTheMouseAndStaysOnTheScreen)
{
    const CGRect screen = GUI::Private::GetMainScreenFrame();
    const int width = static_cast<int>(screen.size.width);
    const int height = static_cast<int>(screen.size.height);
    auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(kGain);
    ASSERT_NE(command, nullptr);
    struct SCase
    {
        int x;
        int y;
        // At 200,150 the window fits and opens exactly at the mouse. Five pixels from the right or
        // bottom edge it cannot fit, so it has to be moved back; the last case runs out of room in
        // width only.
        bool atMouse;
    } cases[] = {{200, 150, true}, {width - 5, height - 5, false}, {width - 5, 150, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ASSERT_TRUE(MovePointer(m_Input, c.x, c.y));
        // Moving the pointer goes through the X server, so the new position is awaited. The
        // command reads the mouse when it runs, and an earlier position would place the window for
        // the previous case.
        ASSERT_TRUE(PumpUntil([&] {
            const Core::C2DPoint mouse = GUI::GetMouseScreenPosition();
            return mouse.x == c.x && mouse.y == c.y;
        }));
        Run(kGain, 3);
        Audio::Plugin::CGUIControlSetupDialog* window = command->GetSetupWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsCreated());
        Drain();
        const Core::C2DPoint at = window->GetPosition();
        const Core::C2DSize size = window->GetSize();
        // A window of no width would meet the right-hand limit below without proving anything.
        EXPECT_GT(size.width, 0);
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + size.width, width);
        EXPECT_LE(at.y + size.height, height);
        if (c.atMouse)
        {
            EXPECT_EQ(at.x, c.x);
            EXPECT_EQ(at.y, c.y);
        }
    }
}

TEST_F(CMIDIAutomSetupCommandX11, ChoosingTheSettingsAgainReusesTheWindow)
{
    Audio::Plugin::CGUIControlSetupDialog* first = OpenGain();
    ASSERT_NE(first, nullptr);
    // Destroying the native window stands in for the user closing it. The dialog object lives on
    // in the command, which must give back the same pointer and create the native window again.
    first->DestroyNativeObject();
    EXPECT_EQ(OpenGain(), first);
    EXPECT_TRUE(first->IsCreated());
}

TEST_F(CMIDIAutomSetupCommandX11, BeginningAnEditInTheWindowTakesThePresetOffTheGlobalSettings)
{
    Audio::Plugin::CGUIControlSetupDialog* window = OpenGain();
    ASSERT_NE(window, nullptr);
    auto* minimum = MinimumControl(*window);
    ASSERT_NE(minimum, nullptr);
    // The flag is set only after the window is open, so it can be the edit alone that clears it.
    // The capture count starts here for the same reason.
    UseGlobalInput().SetValue(true);
    const int begun = CapturesBegun();
    minimum->GetControl().BeginCapture();
    EXPECT_FALSE(UseGlobalInput().GetValue());
    // The control's capture is passed on to the skin for as long as the edit lasts, so the skin is
    // released only at EndCapture().
    EXPECT_TRUE(SkinData().IsCaptured()) << "the drag is still on";
    minimum->GetControl().EndCapture();
    EXPECT_FALSE(SkinData().IsCaptured());
    EXPECT_EQ(CapturesBegun() - begun, 1);
}

// The host transport's context commands: the play and record switches and the rewind and
// tap-tempo triggers, over a transport that has all four settings.
class CTransportSetupCommandsX11 : public CControlSetupTest
{
protected:
    static constexpr const char* kPlay = "Show_dsp.transport.playing_ControlSetup";
    static constexpr const char* kRecord = "Show_dsp.transport.recording_ControlSetup";
    static constexpr const char* kTapTempo = "Show_TapTempo_ControlSetup";
    static constexpr const char* kRewind = "Show_dsp.transport.Rewind_ControlSetup";

    CTransportSetupCommandsX11()
    {
        // Set in the constructor so that both are in place before SetUp() runs. m_Engine is
        // already constructed when this body runs, and it outlives TearDown(), so the pointer
        // holds for the whole test.
        m_pEngine = &m_Engine;
        m_ExtraActions = {kPlay, kRecord, kTapTempo, kRewind};
    }

    // What the tests read and write of either kind of setting.
    struct SSettingView
    {
        const char* identifier;
        bool isSwitch;
        // The functions hide the two setting types and the two command types behind one shape, so
        // that a single loop can put all four controls through the same steps.
        std::function<bool()> enabled;
        std::function<void(bool)> enable;
        std::function<std::int32_t()> channel;
        std::function<std::int32_t()> number;
        std::function<bool()> learning;
    };
    template <class TSetting> SSettingView View(const char* identifier, TSetting& setting, bool isSwitch)
    {
        // The lambdas keep a reference to the setting, which must outlive the view; here it is a
        // member of m_Engine. The learning query looks the command up on each call instead of
        // holding a pointer, and a missing command reads as not learning.
        return {identifier,
                isSwitch,
                [&setting] { return setting.IsMIDIEnabled(); },
                [&setting](bool on) { setting.SetMIDIEnabled(on); },
                [&setting] { return setting.GetChannel(); },
                [&setting] { return setting.GetNumber(); },
                [this, identifier, isSwitch] {
                    if (isSwitch)
                    {
                        auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(identifier);
                        return command != nullptr && command->IsLearning();
                    }
                    auto* command = Command<CAudioPluginSkinGUI::CMIDITriggerSetupCommand>(identifier);
                    return command != nullptr && command->IsLearning();
                }};
    }
    std::vector<SSettingView> Views()
    {
        return {View(kPlay, m_Engine.m_Play, true), View(kRecord, m_Engine.m_Record, true),
                View(kTapTempo, m_Engine.m_TapTempo, false), View(kRewind, m_Engine.m_Rewind, false)};
    }

    CFakeEngine m_Engine;
};

TEST_F(CTransportSetupCommandsX11, TheSwitchesAndTriggersOfferLearnUnlearnAndTheirSettings)
{
    // A switch has a separator where Gain has its automation entry, so its settings entry is at
    // index 3, while a trigger's is at 2. The later tests choose by these positions.
    const Lines switchMenu{"MIDI Learn", "MIDI Unlearn", "-", "Control Settings..."};
    const Lines triggerMenu{"MIDI Learn", "MIDI Unlearn", "Control Settings..."};
    struct SCase
    {
        const char* identifier;
        const Lines& lines;
    } cases[] = {{kPlay, switchMenu}, {kRecord, switchMenu}, {kTapTempo, triggerMenu}, {kRewind, triggerMenu}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        const int begun = CapturesBegun();
        const int ended = CapturesEnded();
        EXPECT_EQ(Run(c.identifier, -1), c.lines);
        EXPECT_EQ(CapturesBegun() - begun, 1);
        EXPECT_EQ(CapturesEnded() - ended, 1);
    }
}

TEST_F(CTransportSetupCommandsX11, EachLearnsTheNextControlChangeAndForgetsIt)
{
    UseGlobalInput().SetValue(true);
    std::int32_t number = 40;
    for (const SSettingView& view : Views())
    {
        SCOPED_TRACE(view.identifier);
        view.enable(false);
        Run(view.identifier, 0);
        EXPECT_TRUE(view.learning());
        EXPECT_TRUE(view.enabled());
        // Each control gets a number of its own: play 41, record 42, tap tempo 43 and rewind 44. A
        // match can then not come from a message sent for an earlier control.
        ++number;
        SendControlChange(4, number);
        EXPECT_TRUE(PumpUntil([&] { return view.number() == number; }));
        EXPECT_EQ(view.channel(), 4);
        EXPECT_EQ(Run(view.identifier, -1).front(), "MIDI Learn (x)");
        Run(view.identifier, 1);
        EXPECT_FALSE(view.learning());
        EXPECT_FALSE(view.enabled());
        EXPECT_EQ(view.number(), number) << "forgetting keeps the controller for a later learn";
    }
    EXPECT_TRUE(UseGlobalInput().GetValue()) << "the transport's settings are not the preset's";
}

TEST_F(CTransportSetupCommandsX11, TheSwitchesSeparatorCannotBeChosen)
{
    for (const char* identifier : {kPlay, kRecord})
    {
        SCOPED_TRACE(identifier);
        auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(identifier);
        ASSERT_NE(command, nullptr);
        // This compares pointers, not text. It works because the loop goes over the class's own
        // constants; an equal string from elsewhere might not match.
        Audio::Plugin::IMIDICCSetting& setting = identifier == kPlay ? m_Engine.m_Play : m_Engine.m_Record;
        setting.SetAutomationEnabled(false);
        setting.SetMIDIEnabled(true);
        Run(identifier, 2);
        EXPECT_FALSE(setting.IsAutomationEnabled());
        EXPECT_TRUE(setting.IsMIDIEnabled());
        EXPECT_FALSE(command->IsLearning());
        EXPECT_EQ(command->GetSetupWindow(), nullptr);
    }
}

TEST_F(CTransportSetupCommandsX11, EachSetUpWindowIsTitledForItsControl)
{
    struct SCase
    {
        const char* identifier;
        const char* title;
        std::int32_t columns;
    } cases[] = {
        {kPlay, "\"Play\" - MIDI & Automation Input Settings", 9},
        {kRecord, "\"Recording\" - MIDI & Automation Input Settings", 9},
        {kTapTempo, "\"Tap Tempo\" - MIDI Control Settings", 6},
        {kRewind, "\"Rewind\" - MIDI Control Settings", 6},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        const bool isSwitch = c.identifier == kPlay || c.identifier == kRecord;
        Run(c.identifier, isSwitch ? 3 : 2);
        // The two commands open different dialog classes, so the checks go through their common
        // base. A command that is not found leaves this null and the assertion below stops the
        // test.
        Audio::Plugin::CGUISetupDialogBase* window = nullptr;
        if (isSwitch)
        {
            auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(c.identifier);
            window = command != nullptr ? command->GetSetupWindow() : nullptr;
        }
        else
        {
            auto* command = Command<CAudioPluginSkinGUI::CMIDITriggerSetupCommand>(c.identifier);
            window = command != nullptr ? command->GetSetupWindow() : nullptr;
        }
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsCreated());
        EXPECT_STREQ(window->GetTitle(), c.title);
        ASSERT_NE(window->GetTable(), nullptr);
        EXPECT_EQ(window->GetTable()->GetColumnCount(), c.columns);
        // Neither kind of window offers automation here, so the model must have no such object,
        // even for the switches, whose title mentions automation.
        EXPECT_EQ(window->GetModel().GetObjects().GetObject("automationEnabled"), nullptr);
        if (!isSwitch)
            continue;
        // The range of an on/off switch, shown as its states.
        auto* maximum = AppEngine::FindParamObjectById(
            dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(window->GetModel().GetObjects()), "max", false);
        ASSERT_NE(maximum, nullptr);
        // A switch has two states, so its maximum runs from 0 to 1 and starts at 1, which is "on".
        EXPECT_EQ(maximum->GetInfo().GetMinValue(), 0.0);
        EXPECT_EQ(maximum->GetInfo().GetMaxValue(), 1.0);
        EXPECT_EQ(maximum->GetInfo().GetDefaultValue(), 1.0);
    }
}

TEST_F(CTransportSetupCommandsX11, EditingASwitchsWindowLeavesThePresetOnTheGlobalSettings)
{
    Run(kPlay, 3);
    auto* command = Command<CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(kPlay);
    ASSERT_NE(command, nullptr);
    Audio::Plugin::CGUIControlSetupDialog* window = command->GetSetupWindow();
    ASSERT_NE(window, nullptr);
    auto* minimum = MinimumControl(*window);
    ASSERT_NE(minimum, nullptr);
    // The same edit on Gain's window clears this flag. The transport's settings do not belong to
    // the preset, so here it must stay true, though the edit is still reported to the skin as one
    // capture.
    UseGlobalInput().SetValue(true);
    const int begun = CapturesBegun();
    minimum->GetControl().BeginCapture();
    minimum->GetControl().EndCapture();
    EXPECT_TRUE(UseGlobalInput().GetValue());
    EXPECT_EQ(CapturesBegun() - begun, 1) << "the edit is still one capture of the skin";
}

} // namespace
} // namespace Corvel::Test
