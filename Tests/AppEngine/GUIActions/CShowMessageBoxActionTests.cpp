/*
 * Runs message box actions and checks what the box displays, which button is reported and which
 * linked action runs. `SBoxSkin` builds the box beside two probe actions that count their runs,
 * and `CMessageBoxAnswers` records each box and answers it from inside the hook. The outcome is
 * then read from the `pressed` parameter and the probes' counts. The time-out test leaves the box
 * unanswered and moves the main loop's clock instead.
 */
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using GUI::Private::CMessageBoxDialog;
using Test::CMessageBoxAnswers;
using Test::SGUIActionModel;
using Strings = std::vector<std::string>;

// Actions of type "Probe" that count their runs.
class CProbeFactory : public CBaseCustomActionFactory
{
public:
    // Keeps a reference to the caller's list, so the list has to outlive any use of the factory or
    // its clones.
    explicit CProbeFactory(std::vector<AppEngine::Test::CProbeAction*>& made) : m_Made(made) {}
    // The clone shares the list, so the test sees its probes whichever of the two factories makes
    // them.
    ICustomActionFactory* Clone() const override { return new CProbeFactory(m_Made); }
    ICustomAction* Create(const Containers::IConstNamedAttributes&) override
    {
        // The list only remembers the pointer; whoever asked for the action owns it.
        m_Made.push_back(new AppEngine::Test::CProbeAction({}, false));
        return m_Made.back();
    }

private:
    std::vector<AppEngine::Test::CProbeAction*>& m_Made;
};

// A box action "box" with the attributes, a result parameter and two probe actions a0
// and a1.
struct SBoxSkin : SGUIActionModel
{
    SBoxSkin() { factory.RegisterGUIActionType("Probe", new CProbeFactory(probes), true); }
    // `pressed` starts at 2, which no test expects, and its range reaches down to -1 so that "no
    // button" can be reported. `a0` is declared before `a1`, the order in which `Runs` reads the
    // probes.
    bool BuildBox(const std::string& attributes)
    {
        return Build(R"(<PARAM id="pressed" min="-1" max="3" default="2"/>)"
                     R"(<ACTION id="a0" type="Probe"/><ACTION id="a1" type="Probe"/>)"
                     R"(<ACTION id="box" type="DisplayMessageBox" result_param_id="pressed" )" +
                     attributes + "/>");
    }
    // Runs of a0 and a1.
    std::vector<int> Runs() const { return {probes.at(0)->executions, probes.at(1)->executions}; }
    // Filled as the actions are made, so it is empty until `BuildBox`; `Runs` uses `at`, which
    // throws if a probe was not built.
    std::vector<AppEngine::Test::CProbeAction*> probes; // owned by the model
};

constexpr char kTwoButtons[] = R"(title="Replace?" message="The file exists." button0="Keep" button1="Replace" )"
                               R"(button0_action_id="a0" button1_action_id="a1")";

TEST(CShowMessageBoxAction, ThePressedButtonIsReportedAndItsActionRuns)
{
    const struct
    {
        int answer;
        std::vector<int> runs;
    } cases[] = {{0, {1, 0}}, {1, {0, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        SBoxSkin skin;
        ASSERT_TRUE(skin.BuildBox(kTwoButtons)) << skin.Log();
        // Answers with the button's index, counted from 0, which is also the value expected in
        // `pressed`.
        CMessageBoxAnswers boxes([&c](CMessageBoxDialog& box) { box.Answer(c.answer); });
        skin.Run("box");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Replace?");
        EXPECT_EQ(boxes.boxes[0].text, "The file exists.");
        EXPECT_EQ(boxes.boxes[0].buttons, (Strings{"Keep", "Replace"}));
        // The markup names no style, so the box is informational.
        EXPECT_EQ(boxes.boxes[0].style, GUI::Private::kAlertStyleInformational);
        EXPECT_EQ(skin.Value("pressed"), c.answer);
        EXPECT_EQ(skin.Runs(), c.runs);
    }
}

TEST(CShowMessageBoxAction, AButtonAfterAMissingOneIsNotCountedAndTheDefaultButtonReportsZero)
{
    // Buttons are counted from `button0` up to the first gap. With `button0` missing the count is
    // 0, so "Replace" is dropped and the box gets a lone "OK". Pressing it reports 0 but does not
    // run `a0`, although an action is given for button 0.
    SBoxSkin skin;
    ASSERT_TRUE(skin.BuildBox(R"(button1="Replace" button1_action_id="a1" button0_action_id="a0")")) << skin.Log();
    CMessageBoxAnswers boxes;
    skin.Run("box");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].buttons, Strings{"OK"});
    EXPECT_EQ(skin.Value("pressed"), 0.0);
    EXPECT_EQ(skin.Runs(), (std::vector<int>{0, 0}));
}

TEST(CShowMessageBoxAction, AtItsTimeOutTheBoxReportsTheCloseButtonAndRunsItsAction)
{
    // `close_button` names the button a time-out stands for: "button1" reports 1 and runs `a1`. A
    // name that matches no button, or none at all, reports -1 and runs nothing.
    const struct
    {
        const char* closeButton;
        double pressed;
        std::vector<int> runs;
    } cases[] = {{R"(close_button="button1")", 1, {0, 1}}, {R"(close_button="button7")", -1, {0, 0}}, {"", -1, {0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.closeButton);
        SBoxSkin skin;
        ASSERT_TRUE(skin.BuildBox(std::string(kTwoButtons) + R"( timeout="5" )" + c.closeButton)) << skin.Log();
        // Starts false, so the test also fails if the box never comes up.
        bool openAt4s = false;
        CMessageBoxAnswers boxes([&](CMessageBoxDialog& box) {
            Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
            CMessageBoxAnswers::SetClock(4.9);
            // One pass in the modal mode gives the box's timer its chance to fire at 4.9 s, which
            // must not close it.
            loop.RunPass(Platform::kRunLoopModalPanelMode, 0);
            openAt4s = !box.IsDone();
            // The box is still unanswered when the hook returns; with the clock at 5.0 its
            // time-out is due and ends the wait.
            CMessageBoxAnswers::SetClock(5.0);
        });
        // 4.9 s stays short of the time-out however long the box takes to come up.
        CMessageBoxAnswers::FreezeClock();
        skin.Run("box");
        EXPECT_TRUE(openAt4s);
        EXPECT_EQ(skin.Value("pressed"), c.pressed);
        EXPECT_EQ(skin.Runs(), c.runs);
    }
}

TEST(CShowMessageBoxAction, StyleWordsChooseTheAlertStyleAndOthersShowInformation)
{
    // The words are matched exactly: "error" is critical, but "Error" is unknown and falls back to
    // informational, as "none" does.
    const struct
    {
        const char* style;
        GUI::Private::ENativeAlertStyle shown;
    } cases[] = {{"info", GUI::Private::kAlertStyleInformational},
                 {"warning", GUI::Private::kAlertStyleWarning},
                 {"error", GUI::Private::kAlertStyleCritical},
                 {"none", GUI::Private::kAlertStyleInformational},
                 {"Error", GUI::Private::kAlertStyleInformational}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        SBoxSkin skin;
        ASSERT_TRUE(skin.BuildBox(std::string(R"(style=")") + c.style + R"(")")) << skin.Log();
        CMessageBoxAnswers boxes;
        skin.Run("box");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].style, c.shown);
    }
}

TEST(CShowMessageBoxAction, ActionIdsOfCountedButtonsMustResolve)
{
    SBoxSkin skin;
    // `pressed` exists but is a parameter, hence the wrong type. `button2` lies beyond the missing
    // `button1`, so it is not counted and its unknown id "nothing" adds no second error.
    EXPECT_FALSE(skin.BuildBox(R"(button0="A" button0_action_id="pressed" button2_action_id="nothing")"));
    EXPECT_EQ(skin.Errors(), Strings{"0:pressed: Unknown action identifier (wrong object type)."});
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions
