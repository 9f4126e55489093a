/*
 * Drives the script library's mouse, keyboard and cursor functions against a live X server and
 * checks that both sides agree. Input is made on the test's own connection, m_Input, and read back
 * through small scripts run in the fixture's engine; cursors go the other way, set by a script and
 * then read from the GUI layer or from the server's cursor image. SetUp loads the library anew for
 * each test, once per calling convention, so every test here runs twice in one process. The
 * current cursor and the held keys live outside the fixture, which is why tests release what they
 * press and choose a known cursor before comparing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <unistd.h>

#include "AppEngineAngelScript/Libraries/GUIScriptLibrary.h"
#include "GUI/NativePlatform.h"
#include "Platform/NativeUI/NativeCursor.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"
#include "X11/CLayerInputTest.h"

using namespace Corvel;
using namespace NativeUI;

namespace
{

// The server's picture of the cursor it shows.
struct SCursorPicture
{
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<unsigned long> pixels;
    // Size, hotspot and every pixel must agree. Two empty pictures are equal too, so a test has to
    // check the width before it trusts a match.
    bool operator==(const SCursorPicture&) const = default;
};

// Gives an empty picture, width 0, when the server returns no image.
SCursorPicture ShownCursor(Display* display)
{
    SCursorPicture picture;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr)
        return picture;
    // The pixels lie in the block that XFree releases, so they are copied out first. Each one
    // takes a whole unsigned long, so the end pointer counts elements, not bytes.
    picture = {image->width, image->height, image->xhot, image->yhot,
               std::vector<unsigned long>(image->pixels, image->pixels + image->width * image->height)};
    XFree(image);
    return picture;
}

// Counts the "set" messages cursor objects get while it is installed on them.
int g_Sets = 0;
// Filled when CountingCursorClass first runs, before an object can have that class. CountingSet
// calls through it because sending "set" again would come straight back to CountingSet.
IMP g_PlatformSet = nullptr;
void CountingSet(id self, SEL selector)
{
    ++g_Sets;
    reinterpret_cast<void (*)(id, SEL)>(g_PlatformSet)(self, selector);
}
// Built once, since the runtime refuses a second class of the same name and the test using it runs
// once per convention. The zero extra bytes keep the instance layout unchanged, which lets
// object_setClass switch a living cursor to this class and back.
Class CountingCursorClass()
{
    static const Class cls = []
    {
        g_PlatformSet = class_getMethodImplementation(NativeUICursorClass(), sel_registerName("set"));
        Class made = objc_allocateClassPair(NativeUICursorClass(), "CountingCursor", 0);
        class_addMethod(made, sel_registerName("set"), reinterpret_cast<IMP>(&CountingSet), "v@:");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

// The library in an engine of its own, in the calling convention of the parameter, over
// the test's own X server.
class GUIScriptLibraryX11 : public Corvel::Test::CLayerInputTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_Harness.initialised);
        AngelScriptEngine::ForceGenericCallingConvention(GetParam());
        const bool loaded = m_Harness.engine.LoadLibrary("Cv::GUI");
        // Put back before the assertion, which returns on failure and would otherwise leave the
        // setting on for later tests.
        AngelScriptEngine::ForceGenericCallingConvention(false);
        ASSERT_TRUE(loaded);
    }
    void TearDown() override
    {
        for (id window : m_Windows)
            objc_msgSend(window, sel_registerName("release"));
        CLayerInputTest::TearDown();
    }

    int Evaluate(const std::string& body)
    {
        std::unique_ptr<AngelScriptEngine::IASScript> script(
            m_Harness.engine.CompileExpression(body.c_str(), AS_NAMESPACE_QUALIFIER asTYPEID_INT32, nullptr));
        // Stays -100 if the script fails to compile or run, a value no caller expects. The failure
        // is recorded with EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        int result = -100;
        EXPECT_TRUE(script != nullptr &&
                    script->Evaluate(&result, AS_NAMESPACE_QUALIFIER asTYPEID_INT32, nullptr))
            << body;
        return result;
    }
    bool Check(const std::string& expression) { return m_Harness.Check("return " + expression + ";"); }

    // The four modifier functions as the script reads them.
    std::vector<bool> Modifiers()
    {
        // The order is Alt, Shift, Cmd, Ctrl, and expected vectors must follow it: Alt and Shift
        // held reads {true, true, false, false}. Each entry is a script of its own, so the keys
        // must stay down until all four have run.
        return {Check("Cv::Keyboard::IsAltKeyDown()"), Check("Cv::Keyboard::IsShiftKeyDown()"),
                Check("Cv::Keyboard::IsCmdKeyDown()"), Check("Cv::Keyboard::IsCtrlKeyDown()")};
    }

    // A shown window of the process, its top-left at the root point.
    id ShowWindow(int left, int top, int width, int height)
    {
        // Window frames count y upwards from the bottom of the screen, while the caller gives a
        // distance from the top. On a screen 768 high, top 150 and height 100 give an origin of
        // 518.
        const CGRect screen = NativeUIMainScreenFrame();
        const CGRect frame{{static_cast<CGFloat>(left), screen.size.height - top - height},
                           {static_cast<CGFloat>(width), static_cast<CGFloat>(height)}};
        id window = NativeUICreateWindow(NativeUIWindowClass(), frame, 0);
        if (window == nullptr)
            return nullptr;
        // Closing the window must not drop the reference that TearDown releases.
        objc_msgSend<void, BOOL>(window, sel_registerName("setReleasedWhenClosed:"), NO);
        // Stored before the wait, so that a window that never becomes viewable is still released.
        m_Windows.push_back(window);
        objc_msgSend<void, id>(window, sel_registerName("orderFront:"), nullptr);
        const unsigned long xid = NativeUIWindowXID(window);
        const bool mapped = PumpUntil(
            [&]
            {
                // The window belongs to the program's connection but is queried on the test's, and
                // the server keeps no order between the two. The sync makes sure the program's
                // requests have been handled before the question is asked.
                XSync(Platform::CX11Display::Get(), False);
                XWindowAttributes attributes{};
                return XGetWindowAttributes(m_Input, xid, &attributes) != 0 &&
                       attributes.map_state == IsViewable;
            });
        return mapped ? window : nullptr;
    }

    // The picture of a cursor-font shape, shown by a window of the test's own connection.
    SCursorPicture FontCursorPicture(unsigned shape)
    {
        // Covers 900 to 949 by 600 to 649, so the pointer position 920, 620 used below falls
        // inside it.
        const Window window =
            XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 900, 600, 50, 50, 0, 0, 0);
        const Cursor cursor = XCreateFontCursor(m_Input, shape);
        XDefineCursor(m_Input, window, cursor);
        XMapRaised(m_Input, window);
        XSync(m_Input, False);
        // As long as a crowded machine needs to map it.
        for (int tries = 0; tries < 4000; ++tries)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_Input, window, &attributes) != 0 && attributes.map_state == IsViewable)
                break;
            // 4000 tries of 5 ms wait about 20 seconds at most.
            usleep(5000);
        }
        Corvel::Test::MovePointer(m_Input, 920, 620);
        // Taken while the window still exists, since the server shows its cursor only as long as
        // the pointer is over it.
        const SCursorPicture picture = ShownCursor(m_Input);
        XDestroyWindow(m_Input, window);
        XFreeCursor(m_Input, cursor);
        XSync(m_Input, False);
        return picture;
    }

    Corvel::Test::CASEngineHarness m_Harness{false};
    // One owned reference per window, released in TearDown.
    std::vector<id> m_Windows;
};

TEST_P(GUIScriptLibraryX11, ScriptReadsThePointerKeysAndButtonsTheServerHolds)
{
    using namespace Corvel::Test;
    ASSERT_TRUE(MovePointer(m_Input, 300, 200));
    ASSERT_TRUE(PressKey(m_Input, XK_Alt_R, true));
    ASSERT_TRUE(PressKey(m_Input, XK_Shift_L, true));
    ASSERT_TRUE(PressButton(m_Input, 3, true));

    EXPECT_EQ(Evaluate("return Cv::Mouse::GetXPosition();"), 300);
    // The script's y counts down from the top as the server's does, unlike the window frames in
    // ShowWindow.
    EXPECT_EQ(Evaluate("return Cv::Mouse::GetYPosition();"), 200);
    EXPECT_EQ(Modifiers(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(Check("Cv::Mouse::IsButtonDown(1)"));
    EXPECT_FALSE(Check("Cv::Mouse::IsButtonDown(0)"));
    EXPECT_FALSE(Check("Cv::Mouse::IsButtonDown(2)"));

    ASSERT_TRUE(PressButton(m_Input, 3, false));
    ASSERT_TRUE(PressKey(m_Input, XK_Shift_L, false));
    ASSERT_TRUE(PressKey(m_Input, XK_Alt_R, false));
    EXPECT_EQ(Modifiers(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(Check("Cv::Mouse::IsButtonDown(1)"));
}

TEST_P(GUIScriptLibraryX11, EitherKeyOfAPairHoldsItsModifier)
{
    struct SCase
    {
        unsigned long keysym;
        std::vector<bool> modifiers;
    };
    const SCase cases[] = {
        {XK_Alt_L, {true, false, false, false}},     {XK_Alt_R, {true, false, false, false}},
        {XK_Shift_L, {false, true, false, false}},   {XK_Shift_R, {false, true, false, false}},
        {XK_Super_L, {false, false, true, false}},   {XK_Super_R, {false, false, true, false}},
        {XK_Control_L, {false, false, false, true}}, {XK_Control_R, {false, false, false, true}},
    };
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(Corvel::Test::PressKey(m_Input, c.keysym, true)) << XKeysymToString(c.keysym);
        // The whole vector is compared, so a key that also raised a second modifier would fail.
        EXPECT_EQ(Modifiers(), c.modifiers) << XKeysymToString(c.keysym);
        ASSERT_TRUE(Corvel::Test::PressKey(m_Input, c.keysym, false)) << XKeysymToString(c.keysym);
    }
}

TEST_P(GUIScriptLibraryX11, ButtonIndexesFollowThePlatformsOrder)
{
    // X's button 1 is the primary, 3 the secondary, 2 the next.
    const struct
    {
        unsigned button;
        int index;
    } cases[] = {{1, 0}, {3, 1}, {2, 2}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Corvel::Test::PressButton(m_Input, c.button, true)) << c.button;
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(Check("Cv::Mouse::IsButtonDown(" + std::to_string(index) + ")"), index == c.index)
                << "button " << c.button << " index " << index;
        // Shifting a 32-bit mask by 32 can wrap round to bit 0 and make this index mirror index 0;
        // the row that holds button 1 would show that.
        EXPECT_FALSE(Check("Cv::Mouse::IsButtonDown(32)")) << c.button;
        ASSERT_TRUE(Corvel::Test::PressButton(m_Input, c.button, false)) << c.button;
    }
}

TEST_P(GUIScriptLibraryX11, CursorNamesGiveTheirStandardCursorsAndOthersNull)
{
    // A picture file is no cursor here.
    const std::string picture = ::testing::TempDir() + "cursor-picture.png";
    // A real, readable image, so that the null result cannot come from a missing file.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    ASSERT_EQ(cairo_surface_write_to_png(surface, picture.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    struct SCase
    {
        std::string name;
        int shape; // -1: no cursor
    };
    // Names match exactly, including case and spaces. Several known names share the plain arrow
    // and still count as cursors, so they must not give null.
    const SCase cases[] = {
        {"system::normal", XC_left_ptr},
        {"system::hand", XC_hand2},
        {"system::cross", XC_crosshair},
        {"system::wait", XC_left_ptr},
        {"system::up", XC_sb_up_arrow},
        {"system::size", XC_sb_h_double_arrow},
        {"system::size_h", XC_sb_h_double_arrow},
        {"system::size_v", XC_sb_v_double_arrow},
        {"system::size_up_left", XC_left_ptr},
        {"system::size_up_right", XC_left_ptr},
        {"system::no", XC_X_cursor},
        {"system::working", XC_left_ptr},
        {"system::Ibeam", XC_xterm},
        {"system::open_hand", XC_fleur},
        {"system::Hand", -1},
        {"system::hand ", -1},
        {" system::hand", -1},
        {"system::", -1},
        {"system::ibeam", -1},
        {"", -1},
        {picture, -1},
    };
    std::vector<void*> shown;
    for (const SCase& c : cases)
    {
        // The crosshair first, so that each row's own cursor becomes current.
        ASSERT_TRUE(m_Harness.Run("Cv::Mouse::SetCursor(Cv::Mouse::LoadCursor(\"system::cross\"));"));
        // The name is pasted unescaped into a script string, so rows must not contain quotes or
        // backslashes. A null handle returns before SetCursor, leaving the crosshair current.
        const int made =
            Evaluate("Cv::Mouse::Cursor@ cursor = Cv::Mouse::LoadCursor(\"" + c.name +
                     "\"); if (cursor is null) return 0; Cv::Mouse::SetCursor(cursor); return 1;");
        // XC_X_cursor is shape 0, hence the test for >= 0 rather than > 0.
        EXPECT_EQ(made, c.shape >= 0 ? 1 : 0) << '"' << c.name << '"';
        const int current = NativeUICursorShape(static_cast<id>(GUI::GetCurrentCursor()));
        EXPECT_EQ(current, c.shape >= 0 ? c.shape : XC_crosshair) << '"' << c.name << '"';
        // Kept only to compare identity by row number; a row inserted above "size" would shift the
        // indexes 5 and 6 used below.
        shown.push_back(GUI::GetCurrentCursor());
    }
    // "size" and "size_h" are one cursor.
    EXPECT_EQ(shown[5], shown[6]);
    std::remove(picture.c_str());
}

TEST_P(GUIScriptLibraryX11, SettingNoCursorOrTheCurrentOneSetsNothing)
{
    void* hand = GUI::CreateSystemCursor(1);
    ASSERT_NE(hand, nullptr);
    // Loading "system::hand" in the script is expected to give this same object, so its "set"
    // messages are counted.
    const Class platformClass = object_setClass(static_cast<id>(hand), CountingCursorClass());
    g_Sets = 0;
    // A handle passed to SetCursor stays the script's: using it afterwards, and the end of
    // the script releasing it, must find it alive and free it once.
    const bool ran = m_Harness.Run("Cv::Mouse::Cursor@ hand = Cv::Mouse::LoadCursor(\"system::hand\");"
                                   "Cv::Mouse::SetCursor(hand); Cv::Mouse::SetCursor(hand);"
                                   "Cv::Mouse::SetCursor(null);"
                                   "Cv::Mouse::SetCursor(Cv::Mouse::LoadCursor(\"system::hand\"));"
                                   "Cv::Mouse::Cursor@ kept = hand; Cv::Mouse::SetCursor(kept);");
    const int sets = g_Sets;
    // The platform class is restored before the expectations, as the cursor stays current after
    // this test.
    object_setClass(static_cast<id>(hand), platformClass);
    objc_msgSend(static_cast<id>(hand), sel_registerName("release"));
    EXPECT_TRUE(ran);
    // Only the first SetCursor counts: the repeats, the second load and the copied handle all name
    // the current cursor, and null changes nothing. This needs another cursor to be current at the
    // start, or the count would be 0.
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(GUI::GetCurrentCursor(), hand);
}

TEST_P(GUIScriptLibraryX11, HandCursorShowsThePointingHandOnTheServer)
{
    const SCursorPicture pointingHand = FontCursorPicture(XC_hand2);
    const SCursorPicture arrow = FontCursorPicture(XC_left_ptr);
    ASSERT_GT(pointingHand.width, 0);
    // If both shapes looked alike, the matches below would prove nothing.
    ASSERT_NE(pointingHand, arrow);
    ASSERT_NE(ShowWindow(250, 150, 100, 100), nullptr);
    // The middle of the window, which covers 250 to 349 by 150 to 249.
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, 300, 200));
    ASSERT_NE(ShownCursor(m_Input), pointingHand) << "the window starts with another cursor";

    ASSERT_TRUE(m_Harness.Run("Cv::Mouse::SetCursor(Cv::Mouse::LoadCursor(\"system::hand\"));"));
    // Read without waiting, so the new cursor must have reached the server by the time the script
    // has finished.
    EXPECT_EQ(ShownCursor(m_Input), pointingHand);
    ASSERT_TRUE(m_Harness.Run("Cv::Mouse::SetCursor(Cv::Mouse::LoadCursor(\"system::normal\"));"));
    EXPECT_EQ(ShownCursor(m_Input), arrow);
}

INSTANTIATE_TEST_SUITE_P(Conventions, GUIScriptLibraryX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

} // namespace
