/*
 * Checks which control set-up actions the editor gives a skin, and when a change to a control
 * setting counts as a change of the skin. A test adjusts the links, connects, and then exposes a
 * list of identifiers; the editor puts the matching actions into the model, where the tests look
 * them up by name. The actions refer to settings owned elsewhere, so teardown has a fixed order:
 * empty the model, detach the editor, and then let the controller or engine go.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/FindTypedObject.h"
#include "Audio/Plugin/CMIDIController.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "DataModel/IConstAction.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"
#include "Tests/Audio/Plugin/FakeHostControls.h"

namespace Corvel::Test {
namespace {

// Leaves Connect to the tests, so that each can change the links before the editor sees them. The
// controller and model declared here are destroyed before the editor in the base class, hence the
// explicit teardown in the destructor.
class CEditorControlSetupActions : public CEditorCommandsTest
{
protected:
    CEditorControlSetupActions() { links.SetMIDIController(&controller); }
    ~CEditorControlSetupActions() override
    {
        // The skin lets go of its objects before the editor drops the actions, as an unload does.
        model.Clear();
        editor.SetConnections(nullptr); // before the controller goes
    }

    // The required names are not emptied between calls, so they add up over one test.
    void Expose(const std::vector<std::string>& identifiers)
    {
        for (const std::string& identifier : identifiers)
            required.Require(identifier.c_str());
        editor.ExposeEditorObjects(model, required);
    }
    // Returns null both when the model has no such object and when the object does not offer the
    // action interface. The cast relies on GetInterface having been asked for that same type's ID.
    DataModel::Objects::IConstAction* Find(const char* identifier)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(identifier);
        return object != nullptr ? static_cast<DataModel::Objects::IConstAction*>(object->GetInterface(
                                       AppEngine::TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID()))
                                 : nullptr;
    }
    std::int32_t Changes() { return editor.GetSkinWidget().GetChangeCounter(); }

    // Three input and two output settings, so valid indices are 0 to 2 for inputs and 0 to 1 for
    // outputs; the identifier cases below are built around these limits.
    Audio::Plugin::CMIDIController controller{3, 2};
    AppEngine::CSkinModel model{nullptr, nullptr, nullptr};
    AppEngine::CSkinModelExposure required{false};
};

TEST_F(CEditorControlSetupActions, OneActionPerControllerSettingTheSkinNames)
{
    Connect();
    // Covers the last valid index and the first one past it on both sides. The spelling input02
    // must be refused although its digits would read as 2, so one setting has one identifier.
    struct SCase
    {
        const char* identifier;
        bool made;
    } cases[] = {
        {"Show_dsp.input0_ControlSetup", true},      {"Show_dsp.input2_ControlSetup", true},
        {"Show_dsp.input3_ControlSetup", false},     {"Show_dsp.output1_ControlSetup", true},
        {"Show_dsp.output2_ControlSetup", false},    {"Show_NextPreset_ControlSetup", true},
        {"Show_PreviousPreset_ControlSetup", true},  {"Show_AllControls_Setup", true},
        {"Show_dsp.input02_ControlSetup", false},
    };
    std::vector<std::string> identifiers;
    for (const SCase& c : cases)
        identifiers.emplace_back(c.identifier);
    Expose(identifiers);
    for (const SCase& c : cases)
        EXPECT_EQ(Find(c.identifier) != nullptr, c.made) << c.identifier;
    // The controller does have an input 1; the action is missing because nobody asked for it.
    EXPECT_EQ(Find("Show_dsp.input1_ControlSetup"), nullptr) << "an identifier the skin does not name";
    ASSERT_NE(Find("Show_AllControls_Setup"), nullptr);
    EXPECT_STREQ(Find("Show_AllControls_Setup")->GetInfo().GetName(), "Control Settings Window...");
}

TEST_F(CEditorControlSetupActions, ASetUpActionsEnabledStateIsOfferedWhenNamed)
{
    Connect();
    // The enabled state is named for the input action alone, so the next preset action must appear
    // without one.
    Expose({"Show_dsp.input0_ControlSetup", "Show_dsp.input0_ControlSetup.enabled", "Show_NextPreset_ControlSetup"});
    EXPECT_NE(model.GetObjects().GetObject("Show_dsp.input0_ControlSetup.enabled"), nullptr);
    EXPECT_EQ(model.GetObjects().GetObject("Show_NextPreset_ControlSetup.enabled"), nullptr);
}

TEST_F(CEditorControlSetupActions, WithoutMIDIControllerNoSetUpActionIsMade)
{
    // Undoes what the fixture's constructor set, and has to come before Connect.
    links.SetMIDIController(nullptr);
    Connect();
    Expose({"Show_dsp.input0_ControlSetup", "Show_NextPreset_ControlSetup", "Show_AllControls_Setup"});
    EXPECT_EQ(Find("Show_dsp.input0_ControlSetup"), nullptr);
    EXPECT_EQ(Find("Show_NextPreset_ControlSetup"), nullptr);
    EXPECT_EQ(Find("Show_AllControls_Setup"), nullptr);
}

TEST_F(CEditorControlSetupActions, SettingChangesCountAsSkinChangesWhileTheActionsLive)
{
    Connect();
    Expose({"Show_dsp.input0_ControlSetup", "Show_dsp.input1_ControlSetup", "Show_dsp.output0_ControlSetup",
            "Show_NextPreset_ControlSetup"});
    struct SCase
    {
        const char* what;
        // The argument makes successive calls set different values: change(1) sets number 11 or a
        // false flag, change(2) sets 12 or true. The silence checked after the actions are dropped
        // is therefore not due to an unchanged value.
        std::function<void(int)> change;
    } cases[] = {
        {"input setting", [this](int i) { controller.GetInputSettings()[0].SetNumber(10 + i); }},
        {"output setting", [this](int i) { controller.GetOutputSettings()[0].SetNumber(10 + i); }},
        {"next preset trigger", [this](int i) { controller.GetNextPresetSetting().SetNumber(10 + i); }},
        {"input flag", [this](int i) { useGlobalInput.SetValue(i % 2 == 0); }},
        {"output flag", [this](int i) { useGlobalOutput.SetValue(i % 2 == 0); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::int32_t before = Changes();
        c.change(1);
        // Only a rise is required, since one setting change may count more than once.
        EXPECT_GT(Changes(), before);
    }
    // A later load drops the actions; their settings no longer reach the skin.
    editor.DestroyControlSetupActions();
    // The same settings change again and still exist; what is gone is the link from them to the
    // skin's change counter.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + " after");
        const std::int32_t before = Changes();
        c.change(2);
        EXPECT_EQ(Changes(), before);
    }
}

constexpr const char* kTapTempoSetup = "Show_TapTempo_ControlSetup";
constexpr const char* kRewindSetup = "Show_dsp.transport.Rewind_ControlSetup";
constexpr const char* kPlaySetup = "Show_dsp.transport.playing_ControlSetup";
constexpr const char* kRecordSetup = "Show_dsp.transport.recording_ControlSetup";

TEST_F(CEditorControlSetupActions, EachTransportSettingGetsItsSetUpActionWhenTheTransportHasIt)
{
    // Separates a missing engine link from an engine that is linked but reports no transport;
    // neither may lead to an action.
    enum EEngine
    {
        kNoEngine,
        kNoTransport,
        kTransport
    };
    struct SCase
    {
        const char* what;
        EEngine engine;
        // The first two cases leave these true, so that the missing engine or transport alone
        // explains the missing actions.
        bool tapTempo, rewind, play, record; // the settings the transport has
        bool controller;
    } cases[] = {
        {"no engine", kNoEngine, true, true, true, true, true},
        {"an engine without transport", kNoTransport, true, true, true, true, true},
        {"every setting", kTransport, true, true, true, true, true},
        {"no tap tempo", kTransport, false, true, true, true, true},
        {"no rewind", kTransport, true, false, true, true, true},
        {"no play", kTransport, true, true, false, true, true},
        {"no record", kTransport, true, true, true, false, true},
        {"no MIDI controller", kTransport, true, true, true, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Lives for one pass, so the editor must be detached before the loop body ends.
        CFakeEngine engine;
        engine.m_HasTransport = c.engine == kTransport;
        engine.m_HasTapTempoSetting = c.tapTempo;
        engine.m_HasRewindSetting = c.rewind;
        engine.m_HasPlaySetting = c.play;
        engine.m_HasRecordSetting = c.record;
        links.SetTransportControl(c.engine != kNoEngine ? &engine : nullptr);
        links.SetMIDIController(c.controller ? &controller : nullptr);
        Connect();
        Expose({kTapTempoSetup, kRewindSetup, kPlaySetup, kRecordSetup});
        // Transport and MIDI controller are needed by all four actions, and each also needs its
        // own setting. In the case "no rewind" three actions are found and the rewind lookup gives
        // null.
        const bool transport = c.engine == kTransport && c.controller;
        EXPECT_EQ(Find(kTapTempoSetup) != nullptr, transport && c.tapTempo);
        EXPECT_EQ(Find(kRewindSetup) != nullptr, transport && c.rewind);
        EXPECT_EQ(Find(kPlaySetup) != nullptr, transport && c.play);
        EXPECT_EQ(Find(kRecordSetup) != nullptr, transport && c.record);
        // The next case starts from an empty skin and no actions, as a new load does.
        model.RemoveAll();
        editor.SetConnections(nullptr); // before the engine goes
    }
}

TEST_F(CEditorControlSetupActions, TransportSetUpActionsAreMadeOnlyWhenTheSkinNamesThem)
{
    CFakeEngine engine;
    links.SetTransportControl(&engine);
    Connect();
    // Two of the four names are asked for while the engine keeps its default settings, so the two
    // missing actions are down to the skin.
    Expose({kPlaySetup, kRewindSetup});
    EXPECT_NE(Find(kPlaySetup), nullptr);
    EXPECT_NE(Find(kRewindSetup), nullptr);
    EXPECT_EQ(Find(kRecordSetup), nullptr);
    EXPECT_EQ(Find(kTapTempoSetup), nullptr);
    // The engine is a local and ends before the fixture's destructor runs, so the teardown is done
    // here, in the same order as there.
    model.Clear();
    editor.SetConnections(nullptr);
}

TEST_F(CEditorControlSetupActions, TransportSettingChangesAreNotSkinChanges)
{
    CFakeEngine engine;
    links.SetTransportControl(&engine);
    Connect();
    Expose({kTapTempoSetup, kRewindSetup, kPlaySetup, kRecordSetup});
    // Without the actions an unchanged counter would prove nothing, so their presence is checked
    // first.
    ASSERT_NE(Find(kTapTempoSetup), nullptr);
    struct SCase
    {
        const char* what;
        // The record case flips the MIDI enabled state instead of setting a number, so another
        // kind of change is covered too.
        std::function<void()> change;
    } cases[] = {
        {"tap tempo", [&] { engine.m_TapTempo.SetNumber(21); }},
        {"rewind", [&] { engine.m_Rewind.SetNumber(22); }},
        {"play", [&] { engine.m_Play.SetNumber(23); }},
        {"record", [&] { engine.m_Record.SetMIDIEnabled(!engine.m_Record.IsMIDIEnabled()); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::int32_t before = Changes();
        c.change();
        // Differs from the controller's settings, whose changes do raise the counter while their
        // actions live.
        EXPECT_EQ(Changes(), before);
    }
    model.Clear();
    editor.SetConnections(nullptr);
}

} // namespace
} // namespace Corvel::Test
