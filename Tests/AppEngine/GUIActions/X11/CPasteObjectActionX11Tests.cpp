/*
 * Copies and pastes a parameter's value through the X11 clipboard, with xclip playing the other
 * program. Each test builds a small skin from markup, runs its copy and paste actions, and reads
 * the result from the parameters and the recorded message boxes. The enabled flags of the paste
 * actions are refreshed by timers on the main loop, so after a clipboard change a test has to move
 * the clock and drain the loop before it reads them.
 */
#include "GUI/OSXPasteboardUtils.h"
#include "Platform/NativeUI/X11Display.h"
#include "System/CClipboard.h"
#include "System/COSXTimerProvider.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "X11/CLayerInputTest.h"
#include "X11/XclipClipboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::CMessageBoxAnswers;
using Test::SGUIActionModel;

// The editor's clipboard met by another program on the test's desktop (xclip).
class CPasteObjectActionX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp, so without this
        // check the rest would run on a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (access("/usr/bin/xclip", X_OK) != 0)
            GTEST_SKIP() << "xclip is not installed (scripts/install-deps.sh adds it)";
        GUI::EnsureActivationPolicy();
        ASSERT_TRUE(Clipboard().Clear());
    }

    static System::CClipboard& Clipboard() { return System::CClipboard::GetInstance(); }

    // Another program copies the text; xclip stays behind to serve it until it loses the
    // selection or the server goes.
    static void CopyByXclip(const char* text)
    {
        // Read before xclip starts: a count taken afterwards could already include the change, and
        // the wait below would then look for a second one.
        const std::int32_t before = Clipboard().GetChangeCount();
        FILE* pipe = popen("xclip -selection clipboard >/dev/null 2>&1", "w");
        ASSERT_NE(pipe, nullptr);
        std::fputs(text, pipe);
        // Closing the pipe gives xclip the end of its input, so the text is complete before the
        // wait for the lost selection begins.
        pclose(pipe);
        ASSERT_TRUE(PumpUntil([&] { return Clipboard().GetChangeCount() != before; }))
            << "our side never lost the selection";
    }

    // Runs the main loop as if half a second went by: the enabled-state timers have looked.
    static void LetTheTimersLook(double& clock)
    {
        // The caller keeps the clock, so repeated calls add up: three calls from 0 reach 0.5, 1.0
        // and 1.5.
        clock += 0.5;
        CMessageBoxAnswers::SetClock(clock);
        Drain();
    }

    // The skins are given a pointer to this provider; as locals of the tests they are gone before
    // the fixture destroys it.
    GUI::COSXTimerProvider m_Timers{&Platform::CX11MainLoop::GetMain().GetRunLoop()};
};

TEST_F(CPasteObjectActionX11, ParameterTextReachesOtherProgramsAndTheirTextSetsTheParameter)
{
    SGUIActionModel skin("*", &m_Timers);
    ASSERT_TRUE(skin.Build(
        R"(<PARAM id="Volume" min="0" max="100" default="37.5"/>)"
        R"(<ACTION id="copy" type="CopyObject" object_id="Volume" applicative_type="system::text"/>)"
        R"(<ACTION id="paste" type="PasteObject" object_id="Volume" )"
        R"(applicative_type="system::text"/>)"))
        << skin.Log();
    const Core::CCharString written(skin.ConstParam("Volume")->GetValueAsText(), true);
    skin.Run("copy");
    EXPECT_EQ(Corvel::Test::ReadClipboardWithXclip(), written.GetString());

    CopyByXclip("50");
    CMessageBoxAnswers boxes;
    double clock = 0;
    LetTheTimersLook(clock);
    EXPECT_EQ(skin.Value("paste.enabled"), 1.0);
    skin.Run("paste");
    EXPECT_EQ(skin.Value("Volume"), 50.0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CPasteObjectActionX11, PasteActionsFollowTheClipboardWithinHalfASecondAndRefuseOtherTypesAndKinds)
{
    SGUIActionModel skin("*", &m_Timers);
    ASSERT_TRUE(
        skin.Build(R"(<PARAM id="p" min="0" max="1" default="0.75"/><PARAM id="q" min="0" max="1"/>)"
                   R"(<CURVE id="c"/>)"
                   R"(<ACTION id="copy" type="CopyObject" object_id="p" applicative_type="A"/>)"
                   R"(<ACTION id="pasteA" type="PasteObject" object_id="q" applicative_type="A"/>)"
                   R"(<ACTION id="pasteB" type="PasteObject" object_id="q" applicative_type="B"/>)"
                   R"(<ACTION id="pasteCurve" type="PasteObject" object_id="c" applicative_type="A"/>)"))
        << skin.Log();
    CMessageBoxAnswers boxes;
    double clock = 0;
    const auto enabled = [&]
    {
        return std::to_string(skin.Value("pasteA.enabled")) + " " +
               std::to_string(skin.Value("pasteB.enabled")) + " " +
               std::to_string(skin.Value("pasteCurve.enabled"));
    };
    const std::string none = "0.000000 0.000000 0.000000";

    skin.Run("copy");
    LetTheTimersLook(clock);
    EXPECT_EQ(enabled(), "1.000000 0.000000 0.000000");

    for (const char* refused : {"pasteB", "pasteCurve"})
    {
        SCOPED_TRACE(refused);
        boxes.boxes.clear();
        // Executed directly although their enabled flags read 0, so the refusal comes from the
        // action itself: pasteB asks for another applicative type, pasteCurve for another kind of
        // object.
        skin.CustomAction(refused)->Execute();
        EXPECT_EQ(boxes.Shown(),
                  std::vector<std::string>{"Paste Error: Could not paste data from clipboard. (critical)"});
    }
    EXPECT_EQ(skin.Value("q"), 0.0);

    // Another program's copy, and our own again, while the editor is idle.
    CopyByXclip("hello");
    LetTheTimersLook(clock);
    EXPECT_EQ(enabled(), none);
    skin.Run("copy");
    LetTheTimersLook(clock);
    EXPECT_EQ(enabled(), "1.000000 0.000000 0.000000");
    boxes.boxes.clear();
    skin.Run("pasteA");
    EXPECT_EQ(skin.Value("q"), 0.75);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions
