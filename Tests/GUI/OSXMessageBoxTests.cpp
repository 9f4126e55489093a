/*
 * Drives message boxes from request to return value with no user present. A scoped hook is handed
 * each box as it is shown, records its texts, captions and style, and then answers it, ends it or
 * leaves it open from inside that call. The value that OSXRunMessageBox gives back is compared
 * with what the hook did. Tests of the automatic closing also move the main loop's clock by hand,
 * so five seconds pass without waiting. The hook and the clock outlast a single test, so the
 * hook's destructor resets both.
 */
#include <gtest/gtest.h>

#include "Tests/Support/FontLibrarySuppressions.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "GUI/OSXMessageBox.h"
#include "Platform/NativeUI/X11MainLoop.h"

// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process when the boxes measure their text, would count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The light widgets and boxes draw text: see the font libraries' note.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::GUI::Private;
using Platform::CX11MainLoop;

namespace {

// Answers each box with what the test's function does, and records what was shown.
class CAnsweringBoxHook : public IMessageBoxTestHook
{
public:
    // Registers a plain pointer to this object, so the hook has to stay in scope for the whole run
    // of the box it answers.
    explicit CAnsweringBoxHook(std::function<void(CMessageBoxDialog&)> answer) : m_Answer(std::move(answer))
    {
        SetMessageBoxTestHook(this);
    }
    ~CAnsweringBoxHook() override
    {
        // The pointer is cleared before the object dies, or the next box would call into a dead
        // hook. The clock is put back as well: an offset left at 100 s would make later tests'
        // timers fire early.
        SetMessageBoxTestHook(nullptr);
        CX11MainLoop::GetMain().GetRunLoop().SetClockOffsetForTesting({});
        CX11MainLoop::GetMain().GetRunLoop().FreezeClockForTesting(false);
    }
    void MessageBoxShown(CMessageBoxDialog& box) override
    {
        // Captions are appended while the other fields are overwritten, so one hook should see one
        // box if its captions are compared.
        for (const Core::CCharString& caption : box.GetButtons())
            captions.emplace_back(static_cast<const char*>(caption));
        text = static_cast<const char*>(box.GetText());
        title = static_cast<const char*>(box.GetTitle());
        style = box.GetStyle();
        ++shown;
        // Runs last, so the record is complete even if the answer closes the box.
        m_Answer(box);
    }

    std::vector<std::string> captions;
    std::string text;
    std::string title;
    ENativeAlertStyle style = kAlertStyleWarning;
    int shown = 0;

private:
    std::function<void(CMessageBoxDialog&)> m_Answer;
};

// The manual clock: the main loop's timers see this much time gone by.
void SetClock(double seconds)
{
    // The offset replaces the one before: 4.9 followed by 5.0 means 5.0 s, not 9.9 s.
    CX11MainLoop::GetMain().GetRunLoop().SetClockOffsetForTesting(
        std::chrono::duration_cast<Platform::CRunLoopTimer::Clock::duration>(std::chrono::duration<double>(seconds)));
}

CMessageBoxRequest Request(std::initializer_list<const char*> buttons, int count)
{
    // The count is passed apart from the captions, so that a test can ask for more buttons than
    // the four slots hold, or for a negative number. A null caption still uses up its slot.
    CMessageBoxRequest request;
    request.text = "Body";
    request.title = "Headline";
    int i = 0;
    for (const char* caption : buttons)
        if (i < 4)
            request.buttons[i++] = caption;
    request.buttonCount = count;
    return request;
}

} // namespace

TEST(OSXMessageBox, SixButtonsShowFourAndTheAnsweredOneIsReturned)
{
    for (int answer = 0; answer < 4; ++answer) {
        CAnsweringBoxHook hook([answer](CMessageBoxDialog& box) { box.Answer(answer); });
        // Six are asked for and four shown. The null third caption appears as an empty one and
        // keeps its place, so "D" still answers 3.
        CMessageBoxRequest request = Request({"A", "B", nullptr, "D"}, 6);
        EXPECT_EQ(OSXRunMessageBox(request), answer);
        EXPECT_EQ(hook.captions, (std::vector<std::string>{"A", "B", "", "D"}));
        EXPECT_EQ(hook.text, "Body");
        EXPECT_EQ(hook.title, "Headline");
    }
}

TEST(OSXMessageBox, NoButtonsShowOKAndGiveZero)
{
    // A negative count is treated like zero: a single OK button with index 0.
    for (int count : {0, -3}) {
        CAnsweringBoxHook hook([](CMessageBoxDialog& box) { box.Answer(0); });
        EXPECT_EQ(OSXRunMessageBox(Request({}, count)), 0);
        EXPECT_EQ(hook.captions, (std::vector<std::string>{"OK"}));
    }
}

TEST(OSXMessageBox, ClosingWithoutAButtonGivesMinusOne)
{
    CAnsweringBoxHook hook([](CMessageBoxDialog& box) { box.End(-1); });
    EXPECT_EQ(OSXRunMessageBox(Request({"A", "B"}, 2)), -1);
    // While both hooks live, the later one gets the box. Here -1 stands apart from the 0 that
    // pressing the OK button would give.
    CAnsweringBoxHook none([](CMessageBoxDialog& box) { box.End(-1); });
    EXPECT_EQ(OSXRunMessageBox(Request({}, 0)), -1);
}

TEST(OSXMessageBox, StylesMapToTheAlertStyles)
{
    // Request styles 0 and 1 share the informational alert; 2 and 3 have one each.
    const std::pair<int, ENativeAlertStyle> cases[] = {
        {0, kAlertStyleInformational}, {1, kAlertStyleInformational}, {2, kAlertStyleCritical}, {3, kAlertStyleWarning}};
    for (const auto& [style, expected] : cases) {
        CAnsweringBoxHook hook([](CMessageBoxDialog& box) { box.Answer(0); });
        CMessageBoxRequest request = Request({"A"}, 1);
        request.style = style;
        OSXRunMessageBox(request);
        EXPECT_EQ(hook.style, expected) << style;
    }
    CAnsweringBoxHook hook([](CMessageBoxDialog& box) { box.Answer(0); });
    // This call takes the alert style directly, and its null text has to arrive as an empty
    // string.
    OSXShowMessage(nullptr, nullptr, kAlertStyleCritical);
    EXPECT_EQ(hook.style, kAlertStyleCritical);
    EXPECT_EQ(hook.text, "");
    EXPECT_EQ(hook.captions, (std::vector<std::string>{"OK"}));
}

TEST(OSXMessageBox, AFiveSecondDelayClosesTheBoxAfterFiveSecondsWithMinusOne)
{
    CMessageBoxDialog* seen = nullptr;
    bool openBeforeDelay = false;
    CAnsweringBoxHook hook([&](CMessageBoxDialog& box) {
        seen = &box;
        CX11MainLoop& loop = CX11MainLoop::GetMain();
        SetClock(4.9);
        // One pass gives a due timer its chance to fire, so a box still open afterwards shows that
        // 4.9 s is too early.
        loop.RunPass(Platform::kRunLoopModalPanelMode, 0);
        openBeforeDelay = !box.IsDone();
        // The hook returns with the box still unanswered; closing it at 5.0 s is left to
        // OSXRunMessageBox.
        SetClock(5.0);
    });
    CMessageBoxRequest request = Request({"A", "B"}, 2);
    request.autoCloseDelay = 5;
    // Held still, the clock moves only as the hook says: 4.9 s stays short of the delay
    // however long this takes.
    CX11MainLoop::GetMain().GetRunLoop().FreezeClockForTesting(true);
    EXPECT_EQ(OSXRunMessageBox(request), -1);
    EXPECT_TRUE(openBeforeDelay);
    // The pointer is compared but not followed, since the box may be gone once the run has
    // returned.
    EXPECT_NE(seen, nullptr);
}

TEST(OSXMessageBox, TheDelayAlsoClosesTheBoxDuringAnEventTrackingLoop)
{
    bool closedWhileTracking = false;
    CAnsweringBoxHook hook([&](CMessageBoxDialog& box) {
        // A menu tracking the mouse over the box: its own loop in the tracking mode.
        CX11MainLoop& loop = CX11MainLoop::GetMain();
        SetClock(5.0);
        // The limit of 50 passes makes the test fail rather than hang if the timer does not run in
        // this mode.
        for (int pass = 0; pass < 50 && !box.IsDone(); ++pass)
            loop.RunPass(Platform::kRunLoopEventTrackingMode, 10);
        closedWhileTracking = box.IsDone();
    });
    CMessageBoxRequest request = Request({"A"}, 1);
    request.autoCloseDelay = 5;
    EXPECT_EQ(OSXRunMessageBox(request), -1);
    EXPECT_TRUE(closedWhileTracking);
}

TEST(OSXMessageBox, AnAnswerBeforeTheDelayWinsAndNoDelayNeverCloses)
{
    CAnsweringBoxHook hook([](CMessageBoxDialog& box) {
        // This request sets no autoCloseDelay, so even 100 s leave the box open and Answer(1)
        // decides the result.
        SetClock(100.0);
        CX11MainLoop::GetMain().RunPass(Platform::kRunLoopModalPanelMode, 0);
        EXPECT_FALSE(box.IsDone());
        box.Answer(1);
    });
    EXPECT_EQ(OSXRunMessageBox(Request({"A", "B"}, 2)), 1);
}

TEST(OSXMessageBox, WithoutADisplayOrHookTheBoxIsNotShown)
{
    SetMessageBoxTestHook(nullptr);
    // The same -1 as for a box closed without a button: the return value alone does not tell the
    // two apart.
    EXPECT_EQ(OSXRunMessageBox(Request({"A"}, 1)), -1);
}
