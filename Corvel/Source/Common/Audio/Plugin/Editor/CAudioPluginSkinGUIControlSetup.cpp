/*
 * Gives a skin its control set-up actions: pop-up menus for MIDI learning and automation, and the
 * windows behind them. ExposeControlSetupActions builds a command for each identifier the skin
 * requires, wraps it in an action that m_ControlSetupActions owns and hands the skin a plain
 * pointer. Executing a command shows its menu between capture brackets and acts on the chosen
 * position. Commands borrow the settings, message proxy and skin data, which must therefore
 * outlive them. An action still waiting in its menu when the set is torn down is parked in a
 * second list and destroyed later.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include <new>
#include <string>

#include "AppEngine/ISkinModelExposure.h"
#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Audio/Plugin/Editor/CMIDIAutomSetupCommand.h"
#include "Audio/Plugin/Editor/CMIDITriggerSetupCommand.h"
#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/Plugin/IMIDIController.h"
#include "Audio/Plugin/ITransportControl.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "GUI/CPopupMenu.h"
#include "GUI/IWidget.h"
#include "GUI/NativePlatform.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// The values are positions in the menus, so they must follow the order of the AddTextItem calls.
// Automation and trigger settings are both 2, which works because each menu has its own switch;
// both labels in one switch would not compile.
enum EMenuEntry
{
    kLearnEntry = 0,
    kUnlearnEntry = 1,
    kAutomationEntry = 2,
    kSettingsEntry = 3,
    kAllControlsEntry = 4,
    // The trigger menu has no automation entry.
    kTriggerSettingsEntry = 2
};

// The set-up window at the mouse, created under the parent view the first time (on its own
// when the parent has no view yet) and kept on the screen.
void ShowAtMouse(GUI::CWindow& window, GUI::IWidget* parentView)
{
    const Core::C2DPoint mouse = GUI::GetMouseScreenPosition();
    if (!window.IsCreated())
    {
        // Hidden while it is being created, so it does not flash up at its first position before
        // it is moved to the mouse.
        window.SetVisible(false);
        const bool created = parentView != nullptr && parentView->GetNativeObject() != nullptr
                                 ? window.CreateInWidget(parentView)
                                 : window.CreateWithNativeParent(nullptr);
        if (!created || !window.IsCreated())
            return;
    }
    // Reached by new and existing windows alike: opening the set-up again moves the same window to
    // the mouse and raises it.
    DataModel::GUIWidgets::MoveOnScreen(window, mouse);
    window.ShowOnTop();
    window.SetVisible(true);
}

// Learning and forgetting, shared by both context commands. Learning is a mode: it stops
// only when chosen again or unlearned. Starting it runs the hook before MIDI goes on.
template <class TLearner, class TSetting, class TStarted>
void ToggleLearner(std::unique_ptr<TLearner>& learner, TSetting* setting, const IConstMIDICCMessage* messages,
                   TStarted started)
{
    // Choosing Learn while it is on only drops the learner. MIDI stays enabled, so the controller
    // just learned goes on working.
    if (learner != nullptr)
    {
        learner.reset();
        return;
    }
    learner.reset(new (std::nothrow) TLearner(messages, setting, true));
    // The hook runs before the setting changes, so a use-global flag is already down when the
    // setting reports its change.
    started();
    if (setting != nullptr)
        setting->SetMIDIEnabled(true);
}

// Unlike switching Learn off, this also disables MIDI for the setting. It works without a running
// learner too, since resetting an empty pointer does nothing.
template <class TLearner, class TSetting>
void Unlearn(std::unique_ptr<TLearner>& learner, TSetting* setting)
{
    learner.reset();
    if (setting != nullptr)
        setting->SetMIDIEnabled(false);
}

// The on/off descriptions of the transport's play and record switches, one each for every
// editor of the process.
const DataModel::Objects::IConstParamInfo& TransportSwitchInfo(bool record)
{
    using DataModel::Objects::CEnumToText;
    using DataModel::Objects::CParamInfo;
    // Both descriptions are built on the first call, whichever is asked for. Being static, they
    // outlast the commands that keep a pointer to them.
    static const CParamInfo play(DataModel::Objects::kParamBoolean, "Play", "", "",
                                 new (std::nothrow) CEnumToText("Off;On", 0), 0.0, 1.0, 0.0);
    static const CParamInfo recording(DataModel::Objects::kParamBoolean, "Recording", "", "",
                                      new (std::nothrow) CEnumToText("Off;On", 0), 0.0, 1.0, 0.0);
    if (record)
        return recording;
    return play;
}

} // namespace

// ---------------------------------------------------------------- control command

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::CMIDIAutomSetupCommand(const SLinks& links) : m_Links(links)
{
    // Without a listener nothing is connected, and the destructor makes the same tests to
    // disconnect the same pairs. The setting, flag and listener must still exist at that point.
    if (m_Links.changeListener == nullptr)
        return;
    if (m_Links.setting != nullptr)
        m_Links.setting->GetChangedEvent().Connect(*m_Links.changeListener);
    if (m_Links.defaultFlag != nullptr)
        m_Links.defaultFlag->GetValueChangedEvent().Connect(*m_Links.changeListener);
}

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::~CMIDIAutomSetupCommand()
{
    // The window is cut off from m_WindowEditCommand before it is destroyed, so no late edit can
    // call into a command that is being taken down.
    if (m_pWindow != nullptr)
        m_pWindow->GetEditEvent().DisconnectAll(&m_WindowEditCommand);
    m_pLearner.reset();
    m_pWindow.reset();
    // The listener is the editor's, shared by every command: only this command's
    // connections go.
    Core::ICommand* listener = m_Links.changeListener;
    if (listener == nullptr)
        return;
    if (m_Links.setting != nullptr)
        m_Links.setting->GetChangedEvent().Disconnect(listener, false);
    if (m_Links.defaultFlag != nullptr)
        m_Links.defaultFlag->GetValueChangedEvent().Disconnect(listener, false);
}

// The menu runs its own loop inside Show, and the members are used again after it returns. The
// command must therefore survive that wait, which is why DestroyControlSetupActions parks
// executing actions and does not delete them.
void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::Execute()
{
    // The bracket covers the menu and the chosen action, so flag and setting changes made together
    // are captured together.
    if (m_Links.skinCapture != nullptr)
        m_Links.skinCapture->BeginCapture();
    const bool output = m_Links.isOutput;
    GUI::CPopupMenu menu;
    menu.AddTextItem("MIDI Learn", "");
    menu.AddTextItem("MIDI Unlearn", "");
    if (m_Links.automationEntry)
        menu.AddTextItem(output ? "Enable Automation Output" : "Enable Automation", "");
    else
        menu.AddSeparator();
    menu.AddTextItem(output ? "Control Output Settings..." : "Control Settings...", "");
    // This optional entry comes last, so leaving it out shifts no other position.
    if (m_Links.allControlsCommand != nullptr)
        menu.AddTextItem(output ? "All Controls Output Settings..." : "All Controls Settings...", "");
    // The check mark shows whether learning is on, as a learner exists only while the mode is
    // active.
    menu.SetItemChecked(kLearnEntry, m_pLearner != nullptr);
    if (m_Links.automationEntry)
    {
        menu.SetItemChecked(kAutomationEntry, m_Links.setting != nullptr && m_Links.setting->IsAutomationEnabled());
        // An input control only shows whether the host automates it.
        menu.SetItemEnabled(kAutomationEntry, output);
    }
    Act(menu.Show(m_Links.parentView, GUI::GetMouseScreenPosition()));
    if (m_Links.skinCapture != nullptr)
        m_Links.skinCapture->EndCapture();
}

// Takes the position returned by the menu; a value that matches no entry, as when nothing was
// picked, changes nothing.
void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::Act(int chosen)
{
    switch (chosen)
    {
    case kLearnEntry:
        // Learning makes the control's setting its own, so the hook drops the flag that ties it to
        // the global settings.
        ToggleLearner(m_pLearner, m_Links.setting, m_Links.messages, [this] { ClearDefaultFlag(); });
        break;
    case kUnlearnEntry:
        Unlearn(m_pLearner, m_Links.setting);
        break;
    case kAutomationEntry:
        // Position 2 is a separator in a menu without the automation entry, so it must not toggle
        // anything there.
        if (!m_Links.automationEntry || m_Links.setting == nullptr)
            break;
        // The flag goes down before the toggle, in the same order as for learning.
        ClearDefaultFlag();
        m_Links.setting->SetAutomationEnabled(!m_Links.setting->IsAutomationEnabled());
        break;
    case kSettingsEntry:
        OpenWindow();
        break;
    case kAllControlsEntry:
        if (m_Links.allControlsCommand != nullptr)
            m_Links.allControlsCommand->Execute();
        break;
    default:
        break;
    }
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::ClearDefaultFlag()
{
    if (m_Links.defaultFlag != nullptr)
        m_Links.defaultFlag->SetValue(false);
}

// The window is made on first use and kept until the command is destroyed, so later openings show
// the same one.
void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::OpenWindow()
{
    if (m_pWindow == nullptr)
    {
        m_pWindow.reset(new (std::nothrow) CGUIControlSetupDialog(m_Links.setting, m_Links.messages, m_Links.param,
                                                                  m_Links.skinCapture, m_Links.isOutput));
        if (m_pWindow == nullptr)
            return;
        // Connected only where the window is created; connecting on every opening would run
        // OnWindowEdit several times for one edit.
        m_pWindow->GetEditEvent().Connect(m_WindowEditCommand);
    }
    ShowAtMouse(*m_pWindow, m_Links.parentView);
}

// An edit in the window makes the setting the control's own. The window stays open after Execute
// has ended its capture, so this opens a bracket of its own around the flag change.
void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::OnWindowEdit()
{
    if (m_Links.defaultFlag == nullptr)
        return;
    if (m_Links.skinCapture != nullptr)
        m_Links.skinCapture->BeginCapture();
    ClearDefaultFlag();
    if (m_Links.skinCapture != nullptr)
        m_Links.skinCapture->EndCapture();
}

// ---------------------------------------------------------------- trigger command

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::CMIDITriggerSetupCommand(
    GUI::IWidget* parentView, IMIDIActionTriggerSetting* setting, const IConstMIDICCMessage* messages,
    const char* displayName, Core::ICapture* skinCapture, Core::ICommand* changeListener)
    : m_pParentView(parentView), m_pSetting(setting), m_pMessages(messages),
      m_DisplayName(displayName != nullptr ? displayName : ""), m_pSkinCapture(skinCapture),
      m_pChangeListener(changeListener)
{
    // Transport triggers pass a null listener, so their changes are not reported to the skin.
    if (m_pChangeListener != nullptr && m_pSetting != nullptr)
        m_pSetting->GetChangedEvent().Connect(*m_pChangeListener);
}

CAudioPluginSkinGUI::CMIDITriggerSetupCommand::~CMIDITriggerSetupCommand()
{
    m_pLearner.reset();
    // The window was given a pointer to the characters of m_DisplayName, so it is destroyed here,
    // while that member still exists.
    m_pWindow.reset();
    Core::ICommand* listener = m_pChangeListener;
    if (listener != nullptr && m_pSetting != nullptr)
        m_pSetting->GetChangedEvent().Disconnect(listener, false);
}

// Follows the same pattern as the control command with a shorter menu: no automation entry, no
// use-global flag and no all-controls window. The capture again spans both the menu and the chosen
// action.
void CAudioPluginSkinGUI::CMIDITriggerSetupCommand::Execute()
{
    if (m_pSkinCapture != nullptr)
        m_pSkinCapture->BeginCapture();
    GUI::CPopupMenu menu;
    menu.AddTextItem("MIDI Learn", "");
    menu.AddTextItem("MIDI Unlearn", "");
    menu.AddTextItem("Control Settings...", "");
    menu.SetItemChecked(kLearnEntry, m_pLearner != nullptr);
    switch (menu.Show(m_pParentView, GUI::GetMouseScreenPosition()))
    {
    case kLearnEntry:
        // A trigger has no use-global flag to clear, so the hook is empty.
        ToggleLearner(m_pLearner, m_pSetting, m_pMessages, [] {});
        break;
    case kUnlearnEntry:
        Unlearn(m_pLearner, m_pSetting);
        break;
    case kTriggerSettingsEntry:
        if (m_pWindow == nullptr)
            m_pWindow.reset(new (std::nothrow) CGUIActionTriggerSetupDialog(m_pSetting, m_pMessages,
                                                                            m_DisplayName.c_str(), m_pSkinCapture));
        if (m_pWindow != nullptr)
            ShowAtMouse(*m_pWindow, m_pParentView);
        break;
    default:
        break;
    }
    if (m_pSkinCapture != nullptr)
        m_pSkinCapture->EndCapture();
}

// ---------------------------------------------------------------- the exposed actions

void CAudioPluginSkinGUI::DestroyControlSetupActions()
{
    // Actions parked by an earlier teardown that have finished since are freed first.
    DestroyRetiredControlSetupActions();
    bool retired = false;
    // An executing action is moved aside and the others are left for clear. With three actions,
    // one of them waiting in its menu, that one is parked and two are destroyed.
    for (auto& action : m_ControlSetupActions)
        if (action->IsExecuting())
        {
            m_RetiredControlSetupActions.push_back(std::move(action));
            retired = true;
        }
    // Moved entries are null by now, so clearing the list cannot touch a parked action.
    m_ControlSetupActions.clear();
    // Posted, it runs once the loop the action waits in has returned to the main one.
    if (retired)
        GetMainThreadInvoker()->Post(&m_DestroyRetiredCommand, 0);
}

void CAudioPluginSkinGUI::DestroyRetiredControlSetupActions()
{
    // An action that is still executing stays in the list and is looked at again on a later call.
    std::erase_if(m_RetiredControlSetupActions, [](const auto& action) { return !action->IsExecuting(); });
}

void CAudioPluginSkinGUI::ExposeControlSetupActions(
    AppEngine::ISkinModelExposure& required,
    std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>>& actions)
{
    // Appends to the caller's list without clearing it. The pointers added there are not owned by
    // it and must not be used once DestroyControlSetupActions has run.
    IMIDIController* controller = m_Connections.GetMIDIController();
    if (controller == nullptr || m_pControllerMessageProxy == nullptr)
        return;
    // Takes over the command in every case: the action owns it when created with 1, and it is
    // deleted here when the action cannot be allocated. A null command, from a failed allocation
    // at the call, is skipped, so the remaining controls are still exposed.
    const auto add = [&](const std::string& identifier, Core::ICommand* command) {
        if (command == nullptr)
            return;
        auto* action = new (std::nothrow) DataModel::Objects::CAction(command, 1);
        if (action == nullptr)
        {
            delete command;
            return;
        }
        m_ControlSetupActions.emplace_back(action);
        actions.emplace_back(identifier, action);
    };

    AppEngine::CGUISkinData& skinData = m_SkinWidget.GetSkinData();
    const auto addControls = [&](bool output) {
        CMIDICCSettings& settings = output ? controller->GetOutputSettings() : controller->GetInputSettings();
        const std::int32_t count = settings.GetCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            // Builds the name the skin asks for: input index 3 gives
            // "Show_dsp.input3_ControlSetup". The index counts from 0 and is the same for the
            // setting and the parameter.
            const std::string identifier =
                std::string("Show_dsp.") + (output ? "output" : "input") + std::to_string(i) + "_ControlSetup";
            // Only what the skin uses is built, so unused controls cost no command or event
            // connection.
            if (!required.IsRequired(identifier.c_str()))
                continue;
            // Stays null when there are more settings than parameters: with 10 parameters, setting
            // 10 still gets its action but no description.
            const DataModel::Objects::IConstParamInfo* param = nullptr;
            if (output)
            {
                const auto* params = m_Connections.GetOutputParams();
                if (params != nullptr && i < params->GetCount())
                    param = &params->GetAt(i).GetInfo();
            }
            else
            {
                const auto* params = m_Connections.GetInputParams();
                if (params != nullptr && i < params->GetCount())
                    param = &params->GetAt(i).GetInfo();
            }
            CMIDIAutomSetupCommand::SLinks links;
            links.parentView = &m_SkinWidget;
            // The address of the element itself is kept, so the settings must stay in place for as
            // long as the command lives.
            links.setting = &settings[i];
            links.messages = m_pControllerMessageProxy.get();
            links.param = param;
            links.skinCapture = &skinData;
            links.defaultFlag = output ? m_Connections.GetMIDIOutputDefault() : m_Connections.GetMIDIInputDefault();
            links.isOutput = output;
            links.changeListener = &m_SkinChangeCommand;
            // The casts bring both commands to the one pointer type that the conditional needs.
            links.allControlsCommand = output ? static_cast<Core::ICommand*>(&m_OpenControlOutputCommand)
                                              : static_cast<Core::ICommand*>(&m_OpenControlInputCommand);
            links.automationEntry = true;
            add(identifier, new (std::nothrow) CMIDIAutomSetupCommand(links));
        }
    };
    // Inputs come first, then outputs, each with its own settings, parameters, use-global flag and
    // all-controls window.
    addControls(false);
    addControls(true);

    if (required.IsRequired("Show_AllControls_Setup"))
    {
        // The command is a member of the editor, so the action is created with 0 and does not
        // delete it; add, which passes 1, cannot be used here.
        auto* all = new (std::nothrow) DataModel::Objects::CAction(&m_OpenControlInputCommand, 0);
        if (all != nullptr)
        {
            all->GetInfo().SetName("Control Settings Window...");
            m_ControlSetupActions.emplace_back(all);
            actions.emplace_back("Show_AllControls_Setup", all);
        }
    }
    // Both settings come from references and are never null, so unlike the transport table below
    // this one needs no null test.
    const struct
    {
        const char* identifier;
        const char* name;
        IMIDIActionTriggerSetting* setting;
    } triggers[] = {{"Show_NextPreset_ControlSetup", "Next Preset", &controller->GetNextPresetSetting()},
                    {"Show_PreviousPreset_ControlSetup", "Previous Preset", &controller->GetPrevPresetSetting()}};
    for (const auto& trigger : triggers)
        if (required.IsRequired(trigger.identifier))
            add(trigger.identifier,
                new (std::nothrow) CMIDITriggerSetupCommand(&m_SkinWidget, trigger.setting,
                                                            m_pControllerMessageProxy.get(), trigger.name, &skinData,
                                                            &m_SkinChangeCommand));

    IAudioEngineControl* engine = m_Connections.GetTransportControl();
    // The transport is reached in two steps and either may be missing; the actions added so far
    // are kept, and only the transport ones are left out.
    ITransportControl* transport = engine != nullptr ? engine->GetTransportControl() : nullptr;
    if (transport == nullptr)
        return;
    // The transport's settings are the host's, not the preset's: their changes do not mark the
    // skin changed and they follow no use-global flag.
    const struct
    {
        const char* identifier;
        const char* name;
        IMIDIActionTriggerSetting* setting;
    } transportTriggers[] = {{"Show_TapTempo_ControlSetup", "Tap Tempo", transport->GetTapTempoSetting()},
                             {"Show_dsp.transport.Rewind_ControlSetup", "Rewind", transport->GetRewindSetting()}};
    for (const auto& trigger : transportTriggers)
        if (trigger.setting != nullptr && required.IsRequired(trigger.identifier))
            add(trigger.identifier,
                new (std::nothrow) CMIDITriggerSetupCommand(&m_SkinWidget, trigger.setting,
                                                            m_pControllerMessageProxy.get(), trigger.name, &skinData,
                                                            nullptr));
    const struct
    {
        const char* identifier;
        IMIDICCSetting* setting;
        // Selects the on/off description to show: Recording when true, Play when false.
        bool record;
    } switches[] = {{"Show_dsp.transport.playing_ControlSetup", transport->GetPlaySetting(), false},
                    {"Show_dsp.transport.recording_ControlSetup", transport->GetRecordSetting(), true}};
    for (const auto& control : switches)
    {
        if (control.setting == nullptr || !required.IsRequired(control.identifier))
            continue;
        // Neither a change listener nor a use-global flag is set here, in line with the rule for
        // transport settings above; the fields not assigned keep the defaults of SLinks.
        CMIDIAutomSetupCommand::SLinks links;
        links.parentView = &m_SkinWidget;
        links.setting = control.setting;
        links.messages = m_pControllerMessageProxy.get();
        links.param = &TransportSwitchInfo(control.record);
        links.skinCapture = &skinData;
        add(control.identifier, new (std::nothrow) CMIDIAutomSetupCommand(links));
    }
}

} // namespace Corvel::Audio::Plugin
