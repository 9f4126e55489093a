/*
 * Builds skins holding a copy and a paste action, then checks when the paste is offered, what it
 * writes and when it refuses. The clipboard is one instance shared by the tests, so what one
 * leaves there reaches the next unless it is cleared or replaced. The enabled state follows the
 * clipboard only at a timer tick, so the order is copy, tick, then read or run. `Run` goes through
 * the model's action and does nothing while that is disabled; `CustomAction(...)->Execute()`
 * reaches the paste regardless.
 */
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include "GUI/OSXPasteboardUtils.h"
#include "System/CClipboard.h"
#include "Tests/System/CManualTimerProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::AliveValuesWhileRunning;
using Test::CMessageBoxAnswers;
using Test::SGUIActionModel;

// In the form `CMessageBoxAnswers::Shown` gives: title, colon, text, then the mark of a critical
// box. A refused paste shows exactly this one box.
const std::vector<std::string> kPasteRefused{"Paste Error: Could not paste data from clipboard. (critical)"};

System::CClipboard& Clipboard()
{
    return System::CClipboard::GetInstance();
}

// As another program's copy: the clipboard's contents replaced, its change count moved.
void CopyText(const char* text)
{
    // A fatal assertion leaves only this function, so the calling test is marked as failed but
    // still runs on.
    ASSERT_TRUE(Clipboard().Clear());
    ASSERT_TRUE(GUI::WriteTextToPasteboard(&Clipboard(), text));
}

// A copy and a paste action over the objects of a skin whose timers the test ticks.
struct SCopyPaste
{
    // The members are built before this body runs, but the actions come only with `Build`, so they
    // start on an empty clipboard.
    SCopyPaste() { Clipboard().Clear(); }
    // `p` and `q` share the range 0 to 100, so a pasted 37.5 arrives unscaled. `q` and `t` have no
    // default and start at 0 and empty, which is how a paste that wrote nothing is told apart.
    bool Build(const std::string& copyObject, const std::string& copyType, const std::string& pasteObject,
               const std::string& pasteType)
    {
        return skin.Build(
            R"(<PARAM id="p" min="0" max="100" default="37.5"/><PARAM id="q" min="0" max="100"/>)"
            R"(<STRING id="s" default="/tmp/x/a b.wav"/><STRING id="t"/><CURVE id="c"/>)"
            R"(<ACTION id="copy" type="CopyObject" object_id=")" +
            copyObject + R"(" applicative_type=")" + copyType + R"("/>)" +
            R"(<ACTION id="paste" type="PasteObject" object_id=")" + pasteObject + R"(" applicative_type=")" +
            pasteType + R"("/>)");
    }
    // The markup does not declare this parameter; the paste action brings it along, named after
    // its own id.
    double Enabled() { return skin.Value("paste.enabled"); }

    // Declared before the skin, which is given its address: members are destroyed in reverse
    // order, so the provider outlives the skin's timer.
    Corvel::Test::CManualTimerProvider timers;
    SGUIActionModel skin{"*", &timers};
};

TEST(CPasteObjectAction, IsEnabledForAndPastesWhatACopyOfTheSameTypeAndKindWroteAndRefusesTheRest)
{
    // `enabled` and `pastes` are separate because the enabled state looks at the type on the
    // clipboard, not at whether the object can take it: a file path copied from `s` enables a
    // paste into `q`, which then refuses.
    const struct
    {
        const char* copyObject;
        const char* copyType;
        const char* pasteObject;
        const char* pasteType;
        double enabled;
        bool pastes;
    } cases[] = {
        {"p", "Preset", "q", "Preset", 1, true},
        {"p", "A", "q", "B", 0, false},           // private types of two applicative types keep apart
        {"p", "Preset", "c", "Preset", 0, false}, // a curve is another kind
        {"p", "A", "q", "", 1, true},             // a paste without a type takes any
        {"p", "system::text", "q", "system::text", 1, true},
        {"p", "system::text", "t", "system::text", 1, true},
        {"s", "system::filepath", "t", "system::filepath", 1, true},
        {"s", "system::filepath", "q", "system::filepath", 1,
         false},                                              // a location is there; only a string takes it
        {"c", "system::text", "q", "system::text", 0, false}, // the copy wrote nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.copyObject) + " " + c.copyType + " -> " + c.pasteObject + " " +
                     c.pasteType);
        SCopyPaste rig;
        ASSERT_TRUE(rig.Build(c.copyObject, c.copyType, c.pasteObject, c.pasteType)) << rig.skin.Log();
        EXPECT_EQ(rig.timers.GetOnlyPeriod(), 500);
        EXPECT_EQ(rig.Enabled(), 0.0) << "an empty clipboard";
        // The expected text when `p` is copied to `t` as text: the parameter's own formatting, not
        // a literal 37.5.
        const Core::CCharString pText(rig.skin.ConstParam("p")->GetValueAsText(), true);
        rig.skin.Run("copy");
        EXPECT_EQ(rig.Enabled(), 0.0) << "until the timer looks";
        rig.timers.Tick();
        EXPECT_EQ(rig.Enabled(), c.enabled);

        // Has to exist before the paste runs, as a refused one opens a box that would wait for an
        // answer.
        CMessageBoxAnswers boxes;
        // Executed directly, so that the cases with a disabled action still get as far as the
        // refusal.
        rig.skin.CustomAction("paste")->Execute();
        const double q = rig.skin.Value("q");
        const std::string t = rig.skin.Text("t");
        // The first letter of the target's id picks the object that should change. For `p` to `t`
        // as text, `q` must stay 0 while `t` gets the text.
        EXPECT_EQ(q, c.pastes && c.pasteObject[0] == 'q' ? 37.5 : 0.0);
        const std::string pastedText =
            std::string(c.copyObject) == "s" ? "/tmp/x/a b.wav" : pText.GetString();
        EXPECT_EQ(t, c.pastes && c.pasteObject[0] == 't' ? pastedText : "");
        EXPECT_EQ(boxes.Shown(), c.pastes ? std::vector<std::string>{} : kPasteRefused);
    }
}

TEST(CPasteObjectAction, TheCopyAndPasteContextsDecideWhatTheObjectsPersistenceLetsThrough)
{
    // Both parameters carry the persistence context "Preset". A copy or paste naming another
    // context passes the value over, so `q` keeps its 0; an empty context filters nothing.
    const struct
    {
        const char* copyContext;
        const char* pasteContext;
        double pasted;
    } cases[] = {
        {"Preset", "Preset", 62.5},
        {"", "", 62.5},           // no context, no rule
        {"Session", "Preset", 0}, // the value was not written
        {"Preset", "Session", 0}, // the value is not read
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.copyContext) + " -> " + c.pasteContext);
        // Without this, a copy that leaves the value out could be hidden by the 62.5 of the case
        // before.
        Clipboard().Clear();
        SGUIActionModel skin;
        ASSERT_TRUE(skin.Build(
            std::string(
                R"(<PARAM id="p" min="0" max="100" persistence_context="Preset"/>)"
                R"(<PARAM id="q" min="0" max="100" persistence_context="Preset"/>)"
                R"(<ACTION id="copy" type="CopyObject" object_id="p" applicative_type="Preset" copy_context=")") +
            c.copyContext +
            R"("/><ACTION id="paste" type="PasteObject" object_id="q" applicative_type="Preset" paste_context=")" +
            c.pasteContext + R"("/>)"))
            << skin.Log();
        skin.Param("p")->SetValue(62.5);
        skin.Run("copy");
        CMessageBoxAnswers boxes;
        // No tick has refreshed the enabled state here, so the action is executed directly.
        skin.CustomAction("paste")->Execute();
        EXPECT_EQ(skin.Value("q"), c.pasted);
    }
}

TEST(CPasteObjectAction, TheTimerLooksAgainOnlyAfterTheClipboardChangedAndLeavesAUsersGestureOpen)
{
    SCopyPaste rig;
    ASSERT_TRUE(rig.Build("p", "Preset", "q", "Preset")) << rig.skin.Log();
    rig.skin.Run("copy");
    rig.timers.Tick();
    ASSERT_EQ(rig.Enabled(), 1.0);

    ISkinModel::ICaptureParam* enabled = rig.skin.Param("paste.enabled");
    // Set wrongly on purpose: the clipboard still fits, so a look that judged it again would put
    // back 1.
    enabled->SetValue(0.0);
    rig.timers.Tick();
    EXPECT_EQ(rig.Enabled(), 0.0) << "no change since the last look";

    int ended = 0;
    Corvel::Test::CLambdaCommand countEnd([&] { ++ended; });
    enabled->GetCaptureEndedEvent().Connect(&countEnd);
    // Stands for a user holding the parameter while the timer looks. The look may set the value
    // but must not end a gesture it did not begin.
    enabled->BeginCapture();
    rig.skin.Run("copy");
    rig.timers.Tick();
    EXPECT_EQ(rig.Enabled(), 1.0);
    EXPECT_TRUE(enabled->IsCaptured());
    EXPECT_EQ(ended, 0);
    enabled->EndCapture();
    EXPECT_EQ(ended, 1);

    // Plain text does not fit "Preset", so the state falls to 0. No gesture is open now, so the
    // look begins and ends its own, taking the count from 1 to 2.
    CopyText("other");
    rig.timers.Tick();
    EXPECT_EQ(rig.Enabled(), 0.0);
    EXPECT_EQ(ended, 2) << "the look's own gesture is closed";
    // `countEnd` is destroyed before `rig`, so the event has to let go of it first.
    enabled->GetCaptureEndedEvent().DisconnectAll(&countEnd);
}

TEST(CPasteObjectAction, TextIsParsedByTheParametersConverterAndUnparsedTextLeavesTheValue)
{
    const struct
    {
        const char* text;
        bool pastes;
        double value;
    } cases[] = {
        {"50", true, 50},
        {"loud", false, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        SCopyPaste rig;
        ASSERT_TRUE(rig.Build("p", "system::text", "q", "system::text")) << rig.skin.Log();
        // Neither the starting 0 nor the pasted 50, so an untouched value can be recognised.
        rig.skin.Param("q")->SetValue(10);
        CopyText(c.text);
        rig.timers.Tick();
        // Text on the clipboard is enough to enable the paste, even "loud", which fails only when
        // parsed. The next step uses `Run`, which needs the action enabled.
        ASSERT_EQ(rig.Enabled(), 1.0);
        // The model sleeps while the value changes, whether or not it parses.
        EXPECT_EQ(AliveValuesWhileRunning(rig.skin, "paste"), (std::vector<double>{0, 1}));
        EXPECT_EQ(rig.skin.Value("q"), c.value);
    }
}

TEST(CPasteObjectAction, APasteIsOneEditOfItsObject)
{
    SCopyPaste rig;
    ASSERT_TRUE(rig.Build("p", "Preset", "q", "Preset")) << rig.skin.Log();
    ISkinModel::ICaptureParam* q = rig.skin.Param("q");
    std::vector<std::string> seen;
    Corvel::Test::CLambdaCommand begun([&] { seen.push_back("begin"); });
    // `to_string` writes 37.5 as "37.500000", and the expected list is made the same way, so the
    // texts can be compared.
    Corvel::Test::CLambdaCommand changed([&] { seen.push_back(std::to_string(q->GetValue())); });
    Corvel::Test::CLambdaCommand ended([&] { seen.push_back("end"); });
    q->GetCaptureBegunEvent().Connect(&begun);
    q->GetValueChangedEvent().Connect(&changed);
    q->GetCaptureEndedEvent().Connect(&ended);
    rig.skin.Run("copy");
    // Enables the paste; without this tick `Run` would do nothing and `seen` would stay empty.
    rig.timers.Tick();
    CMessageBoxAnswers boxes;
    rig.skin.Run("paste");
    q->GetCaptureBegunEvent().DisconnectAll(&begun);
    q->GetValueChangedEvent().DisconnectAll(&changed);
    q->GetCaptureEndedEvent().DisconnectAll(&ended);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", std::to_string(37.5), "end"}));
}

TEST(CPasteObjectAction, APreParsedSkinBuildsTheEnabledStateAndTheActionStaysOffWhileNothingFits)
{
    Clipboard().Clear();
    Corvel::Test::CManualTimerProvider timers;
    // With nothing required by name, only what the pre-parse finds is built. The exposed action
    // brings in its enabled state and `alive`, while `lonely`, which nothing refers to, is left
    // out.
    SGUIActionModel skin("", &timers);
    const std::string document =
        skin.MakeFile("skin.model", R"(<MODEL><PARAM id="q" min="0" max="1"/><PARAM id="lonely"/>)"
                                    R"(<ACTION id="paste" type="PasteObject" object_id="q" exposed="1" )"
                                    R"(applicative_type="Preset"/></MODEL>)");
    ASSERT_TRUE(skin.factory.Parse(document.c_str(), true)) << skin.Log();
    EXPECT_TRUE(skin.Errors().empty()) << skin.Log();
    EXPECT_EQ(skin.model.GetObjects().GetObject("lonely"), nullptr);
    ASSERT_NE(skin.Param("paste.enabled"), nullptr);
    ASSERT_NE(skin.Param("alive"), nullptr);
    EXPECT_EQ(skin.Value("paste.enabled"), 0.0);
    // Switched on first, so that the action found off below is off through its own enabled state.
    skin.model.SetEnabled(true);
    auto* action =
        skin.Find<DataModel::Objects::IConstAction>("paste", DataModel::ModelInterfaceIDs::kConstAction);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->IsEnabled());
    CMessageBoxAnswers boxes;
    skin.Run("paste");
    EXPECT_TRUE(boxes.boxes.empty()) << "a disabled action does not run";
}

TEST(CPasteObjectAction, TheEnabledStateTimerGoesWithTheSkin)
{
    // Outside the inner scope, so it can still be asked for its timer count once the skin is gone.
    Corvel::Test::CManualTimerProvider timers;
    {
        SGUIActionModel skin("*", &timers);
        ASSERT_TRUE(skin.Build(R"(<PARAM id="q"/><ACTION id="paste" type="PasteObject" object_id="q"/>)"))
            << skin.Log();
        EXPECT_EQ(timers.GetOnlyPeriod(), 500);
    }
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

TEST(CPasteObjectAction, AMissingObjectIsReportedAndThePasteRefused)
{
    SGUIActionModel skin;
    // The build reports failure, yet the action exists and can be executed below.
    EXPECT_FALSE(skin.Build(
        R"(<ACTION id="paste" type="PasteObject" object_id="gone" applicative_type="system::text"/>)"));
    EXPECT_EQ(skin.Errors(),
              (std::vector<std::string>{"0:gone: Unknown identifier (object does not exist)."}));
    // Text of the type the action wants, so the refusal comes from the missing object and not from
    // an empty clipboard.
    CopyText("50");
    CMessageBoxAnswers boxes;
    skin.CustomAction("paste")->Execute();
    EXPECT_EQ(boxes.Shown(), kPasteRefused);
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions
