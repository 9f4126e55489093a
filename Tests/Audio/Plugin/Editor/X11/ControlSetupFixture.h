/*
 * Builds a plug-in core for each test, writes a skin of invisible action buttons and opens the
 * editor on it, so that a test can run an action by its identifier and see the menu or set-up
 * window that follows. A test plans one answer and runs the action; the hook records the menu's
 * lines and picks or cancels. The window openers then go from the action to its command to reach
 * the window. The accessors go through the core and the editor, so they work only between SetUp
 * and TearDown.
 */
#pragma once
// The product's editor over a plug-in core, open under the test's Xvfb, with a skin that
// names the control set-up actions; menus are answered through the tracking hook.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "AppEngine/FindTypedObject.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/Editor/CGUIActionTriggerSetupDialog.h"
#include "Audio/Plugin/Editor/CGUIControlSetupDialog.h"
#include "Audio/Plugin/Editor/CMIDIAutomSetupCommand.h"
#include "Audio/Plugin/Editor/CMIDITriggerSetupCommand.h"
#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/Plugin/IMIDIController.h"
#include "DataModel/IConstAction.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/Plugin/Editor/MenuLines.h"
#include "Tests/Audio/Plugin/Editor/X11/EditorWindows.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Support/CEventCounter.h"
#include "X11/CLayerInputTest.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {

// Records every menu shown and answers it with the next planned choice (-1 dismisses).
class CMenuAnswers : public NativeUI::INativeMenuTrackingHook
{
public:
    // The hook is a bare pointer to this object, so the object must stay at one address while
    // installed; that is why copying is deleted. Destruction leaves no hook at all rather than an
    // earlier one, so two of these must not overlap.
    CMenuAnswers() { NativeUI::NativeUISetMenuTrackingHook(this); }
    ~CMenuAnswers() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    CMenuAnswers(const CMenuAnswers&) = delete;
    CMenuAnswers& operator=(const CMenuAnswers&) = delete;

    void MenuOpened(NativeUI::id menu, unsigned long) override
    {
        // Recorded before the callback runs, so whileOpen can already read this menu in
        // shown.back(). The choice is read only after it, so whileOpen may still change next.
        shown.push_back(MenuLines(menu));
        if (whileOpen)
            whileOpen();
        const long choice = next.empty() ? -1 : next.front();
        if (!next.empty())
            next.erase(next.begin());
        // A choice the menu refuses ends like a planned -1: tracking is cancelled.
        if (choice < 0 || !NativeUI::NativeUIChooseMenuItem(menu, choice))
            NativeUI::NativeUICancelMenuTracking();
    }

    // Used up from the front, one entry per menu; when it is empty, further menus are dismissed.
    std::vector<long> next;
    std::vector<std::vector<std::string>> shown;
    // Runs while the menu is open, before it is answered.
    std::function<void()> whileOpen;
};

class CControlSetupTest : public CLayerInputTest
{
protected:
    static constexpr const char* kGain = "Show_dsp.input11_ControlSetup";
    static constexpr const char* kNextPreset = "Show_NextPreset_ControlSetup";

    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or fatal failure there
        // has to be checked here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // In place before the core is built, and put back in TearDown only after the core is gone.
        m_pHome = std::make_unique<CHomeScope>(m_Folders.Root() + "/home");
        Audio::Plugin::CAudioPluginSetup setup;
        ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(setup));
        m_pInternals = std::make_unique<Audio::Plugin::CAudioPluginInternals>(setup, "TEST");
        Audio::Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
        m_pEditor = dynamic_cast<Audio::Plugin::CAudioPluginSkinGUI*>(m_pInternals->GetEditor());
        ASSERT_NE(m_pEditor, nullptr);
        // The root element stays open here; the extra actions are appended and the closing tag is
        // added when the file is written.
        std::string skin = R"(<SKIN width="200" height="80" show_messages="false">
  <INVISIBLE_ACTION_BUTTON action_id="Show_dsp.input11_ControlSetup" width="10" height="10"/>
  <INVISIBLE_ACTION_BUTTON action_id="Show_NextPreset_ControlSetup" width="10" height="10"/>
)";
        for (const char* identifier : m_ExtraActions)
            skin += std::string("  <INVISIBLE_ACTION_BUTTON action_id=\"") + identifier +
                    "\" width=\"10\" height=\"10\"/>\n";
        CEditorFolders::Write(m_Folders.DefaultSkin(), (skin + "</SKIN>").c_str());
        Audio::Plugin::CGUIConnections connections = m_Folders.ConnectionsOver(m_pInternals->GetConnections());
        // The engine goes into the local set before the editor is given it, and both happen before
        // the editor opens.
        if (m_pEngine != nullptr)
            connections.SetTransportControl(m_pEngine);
        m_pEditor->SetConnections(&connections);
        ASSERT_TRUE(m_pEditor->Open(m_Windows.NewParent()));
        // Made after the editor has opened, so captures during opening are not counted.
        m_pCaptureBegun = std::make_unique<CEventCounter>(SkinData().GetCaptureBegunEvent());
        m_pCaptureEnded = std::make_unique<CEventCounter>(SkinData().GetCaptureEndedEvent());
    }

    void TearDown() override
    {
        // The counters were built on events of the skin data, which is reached through the editor,
        // so they go before the core does.
        m_pCaptureBegun.reset();
        m_pCaptureEnded.reset();
        // The host adapters are declared after the core and would be destroyed before it if left
        // to the destructor. Resetting the core here lets it go while the adapters and parent
        // windows it was connected to still exist.
        m_pInternals.reset();
        m_Windows.Release();
        m_pHome.reset();
        CLayerInputTest::TearDown();
    }

    AppEngine::CGUISkinData& SkinData() { return m_pEditor->GetSkinWidget().GetSkinData(); }
    Audio::Plugin::IMIDIController& Controller() { return *m_pInternals->GetConnections().GetMIDIController(); }
    // The index must be a real one, such as IndexOfInput returns on success, not its -1.
    Audio::Plugin::IMIDICCSetting& InputSetting(std::int32_t index) { return Controller().GetInputSettings()[index]; }
    Core::TIValue<bool>& UseGlobalInput() { return *m_pInternals->GetConnections().GetMIDIInputDefault(); }

    // Looks the identifier up in the open skin's model and asks the object for its action
    // interface; null when the skin has no such object. The static_cast holds because the
    // interface ID asked for belongs to the same type.
    DataModel::Objects::IConstAction* Action(const char* identifier)
    {
        const auto& objects = SkinData().GetSkinModel().GetObjects();
        Runtime::IDynamicObject* object = objects.GetObject(identifier);
        return object != nullptr ? static_cast<DataModel::Objects::IConstAction*>(object->GetInterface(
                                       AppEngine::TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID()))
                                 : nullptr;
    }

    // Runs the action with the menu answered by the choice; the lines of the menu shown.
    std::vector<std::string> Run(const char* identifier, long choice)
    {
        DataModel::Objects::IConstAction* action = Action(identifier);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; the empty result lets the caller go on.
        EXPECT_NE(action, nullptr) << identifier;
        if (action == nullptr)
            return {};
        return Answer([&] { action->Execute(); }, choice);
    }

    // Replaces any answers left over, then compares the number of recorded menus before and after,
    // so a show() that opens nothing gives an empty list instead of an older menu's lines. The
    // menu has to open within show() to be seen.
    std::vector<std::string> Answer(const std::function<void()>& show, long choice)
    {
        m_Menus.next = {choice};
        const std::size_t before = m_Menus.shown.size();
        show();
        return m_Menus.shown.size() > before ? m_Menus.shown.back() : std::vector<std::string>{};
    }

    // A control change as the plug-in core records it; the editor hears of it on its timer.
    void SendControlChange(std::int32_t channel, std::int32_t number)
    {
        Audio::Plugin::MIDICCRecord record;
        record.channel = channel;
        record.number = number;
        record.value = 64;
        Controller().GetLastMessage().Set(record, true);
    }

    template <class TCommand>
    TCommand* Command(const char* identifier)
    {
        // Null in three cases: no such action, an action that is not a CAction, or a command of a
        // type other than TCommand.
        auto* action = dynamic_cast<DataModel::Objects::CAction*>(Action(identifier));
        return action != nullptr ? dynamic_cast<TCommand*>(const_cast<Core::ICommand*>(action->GetCommand()))
                                 : nullptr;
    }

    // The set-up windows, opened through their context menus.
    Audio::Plugin::CGUIControlSetupDialog* OpenGain()
    {
        // The choice must match the entry's place in this action's menu, 3 here and 2 for the
        // preset action; a change in the menu's order has to be followed here.
        Run(kGain, 3);
        auto* command = Command<Audio::Plugin::CAudioPluginSkinGUI::CMIDIAutomSetupCommand>(kGain);
        return command != nullptr ? command->GetSetupWindow() : nullptr;
    }
    Audio::Plugin::CGUIActionTriggerSetupDialog* OpenNextPreset()
    {
        Run(kNextPreset, 2);
        auto* command = Command<Audio::Plugin::CAudioPluginSkinGUI::CMIDITriggerSetupCommand>(kNextPreset);
        return command != nullptr ? command->GetSetupWindow() : nullptr;
    }

    std::int32_t IndexOfInput(const char* name)
    {
        // The first input with exactly this name wins; -1 when none has it.
        const auto& params = *m_pInternals->GetConnections().GetInputParams();
        for (std::int32_t i = 0; i < params.GetCount(); ++i)
            if (std::string(params.GetAt(i).GetInfo().GetName()) == name)
                return i;
        return -1;
    }

    int CapturesBegun() const { return m_pCaptureBegun->Count(); }
    int CapturesEnded() const { return m_pCaptureEnded->Count(); }

    // Set by a derived fixture before SetUp: a host engine for the editor's connections and
    // further actions the skin names.
    Audio::Plugin::IAudioEngineControl* m_pEngine = nullptr;
    // Pasted into the skin's XML as they are, so they must not hold quotes or markup characters.
    std::vector<const char*> m_ExtraActions;

    CEditorFolders m_Folders;
    std::unique_ptr<CHomeScope> m_pHome;
    std::unique_ptr<Audio::Plugin::CAudioPluginInternals> m_pInternals;
    Audio::Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Audio::Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<Audio::Plugin::TestSupport::CHostParamAdapter*> m_OutputObjects;
    Audio::Plugin::CAudioPluginSkinGUI* m_pEditor = nullptr;
    CEditorWindows m_Windows;
    // Installed when the fixture is constructed, so a menu opened before a test plans an answer is
    // dismissed.
    CMenuAnswers m_Menus;
    std::unique_ptr<CEventCounter> m_pCaptureBegun;
    std::unique_ptr<CEventCounter> m_pCaptureEnded;
};

} // namespace Corvel::Test
