/*
 * Runs message boxes on an Xvfb server and answers them from within the modal call. A hook
 * registers itself when constructed; while OSXRunMessageBox runs, the hook is handed the shown
 * box, looks at it through a second X connection and sends a click, keys or a close request. The
 * call then returns the index of the chosen button, or -1 for a closed box, and the test compares
 * it with what the hook recorded. A hook must therefore be constructed before the box is run and
 * stay alive until the call returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include "GUI/OSXMessageBox.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/GUI/TestPictures.h"
#include "X11/CLayerInputTest.h"
#include "X11/CXvfbServer.h"
#include "X11/WindowQueries.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::GUI::Private;
using Platform::CX11Display;
using Platform::CX11MainLoop;

namespace {

// The box counts as drawn once the pixel at (2, 2) has this colour.
constexpr long kBoxBackground = 0xECECEC;

// Asks for one 32-bit item only, so the first type listed decides: a window typed as dialog and
// then as something else still counts as a dialog.
bool IsDialogWindow(Display* display, Window window)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    // A window without the property also gives Success, but with no data, so the status alone does
    // not tell that there is something to read.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_ATOM, &actualType, &format, &count, &after,
                           &data) != Success || data == nullptr)
        return false;
    // A property of another type than ATOM yields data with a count of zero, so the count is
    // tested before the first item is read.
    const bool dialog = count == 1 && *reinterpret_cast<Atom*>(data) == XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XFree(data);
    return dialog;
}

// Dark pixels inside a rectangle of a picture, its border left out.
int CountInk(cairo_surface_t* picture, const CMessageBoxDialog::ButtonRect& r)
{
    // Cairo may hold back drawing. It has to be flushed before the pixels are read directly from
    // memory.
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    int ink = 0;
    // Three pixels are left out on each side: of a button 80 x 24 the inner 74 x 18 are counted. A
    // rectangle no more than 6 wide or high counts nothing.
    for (int y = r.y + 3; y < r.y + r.height - 3; ++y)
        for (int x = r.x + 3; x < r.x + r.width - 3; ++x) {
            // Rows are stride bytes apart, which may be more than width * 4, so the row offset is
            // taken in bytes before the cast to a 32-bit pixel.
            const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            // Bits 8 to 15 are green, which stands for the brightness here. The background's 0xEC
            // is not below 0x80 and does not count; black lettering does.
            if (((pixel >> 8) & 0xFF) < 0x80)
                ++ink;
        }
    return ink;
}

// Waits for the box to be drawn, records its type, title and ink, and then clicks the button with
// index 2. It reads the rectangles of three buttons, so it is meant for boxes that have three.
class CClickingHook : public IMessageBoxTestHook
{
public:
    CClickingHook(Display* input, const char* picture) : m_Input(input), m_Picture(picture) { SetMessageBoxTestHook(this); }
    ~CClickingHook() override { SetMessageBoxTestHook(nullptr); }

    void MessageBoxShown(CMessageBoxDialog& box) override
    {
        const Window window = box.GetWindow();
        shownWindow = window;
        ASSERT_NE(window, 0u);
        // Until the box has drawn itself.
        for (int pass = 0; pass < 100 && !drawn; ++pass) {
            // The box is shown but its modal loop is not yet turning, so the hook runs the passes
            // itself to let the drawing events be handled. The 100 passes bound the wait for a box
            // that never draws.
            CX11MainLoop::GetMain().RunPass(Platform::kRunLoopModalPanelMode, 20);
            drawn = ::Corvel::Test::ProbeWindowPixel(m_Input, window, 2, 2) == kBoxBackground;
        }
        ASSERT_TRUE(drawn);
        dialog = IsDialogWindow(m_Input, window);
        char* name = nullptr;
        // The name is allocated by Xlib, so it is copied into the member and then freed with
        // XFree.
        if (XFetchName(m_Input, window, &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        }

        // The picture is taken from the server over the second connection, saved and loaded again.
        // The ink is thus counted in what is on the screen, and the file remains for a look by
        // eye.
        const std::string path = Corvel::Test::PicturePath(m_Picture.c_str());
        ASSERT_TRUE(::Corvel::Test::SaveWindowPNG(m_Input, window, path));
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        for (int i = 0; i < 3; ++i)
            ink[i] = CountInk(picture, box.GetButtonRect(i));
        // Between the second and the first button there is only the background.
        const CMessageBoxDialog::ButtonRect first = box.GetButtonRect(0);
        const CMessageBoxDialog::ButtonRect second = box.GetButtonRect(1);
        // The second button lies to the left of the first, so the gap runs from the right edge of
        // the second to the left edge of the first, one pixel clear of both.
        const int gapLeft = second.x + second.width + 1;
        const int gapRight = first.x - 1;
        // CountInk leaves out 3 pixels on each side, so the rectangle is widened by as much to
        // cover the whole gap. With a gap from 181 to 199 it starts at 178 and is 24 wide, and the
        // columns 181 to 198 are counted.
        inkBetween = CountInk(picture, CMessageBoxDialog::ButtonRect{gapLeft - 3, first.y, gapRight - gapLeft + 6, first.height});
        cairo_surface_destroy(picture);

        // Click the third button, "Cancel", in root coordinates.
        const CMessageBoxDialog::ButtonRect cancel = box.GetButtonRect(2);
        // The rectangle is relative to the box, while the pointer is moved relative to the root
        // window. The centre of the button is used to stay away from its edges.
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_Input, window, DefaultRootWindow(m_Input), cancel.x + cancel.width / 2,
                              cancel.y + cancel.height / 2, &rootX, &rootY, &child);
        ASSERT_TRUE(::Corvel::Test::MovePointer(m_Input, rootX, rootY));
        // The click is only sent here. The box takes it up in its own loop after this method has
        // returned.
        ASSERT_TRUE(::Corvel::Test::ClickButton(m_Input, 1));
    }

    // Kept as a plain id, so the test can ask the server about the window after the box itself is
    // gone.
    Window shownWindow = 0;
    bool drawn = false;
    bool dialog = false;
    std::string title;
    int ink[3] = {0, 0, 0};
    // Starts at -1, which is no possible count. A hook that returned early cannot pass for one
    // that found an empty gap.
    int inkBetween = -1;

private:
    Display* m_Input;
    std::string m_Picture;
};

// Asks the box to close as a window manager's close button does.
class CClosingHook : public IMessageBoxTestHook
{
public:
    explicit CClosingHook(Display* input) : m_Input(input) { SetMessageBoxTestHook(this); }
    ~CClosingHook() override { SetMessageBoxTestHook(nullptr); }
    void MessageBoxShown(CMessageBoxDialog& box) override
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = box.GetWindow();
        event.xclient.message_type = XInternAtom(m_Input, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // The request is a WM_PROTOCOLS message that carries the WM_DELETE_WINDOW atom as its
        // first long. Both atoms are needed for it to be understood as a close request.
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Input, "WM_DELETE_WINDOW", False));
        // With an empty event mask the server delivers the event to the client that created the
        // window, whichever events that client selected.
        XSendEvent(m_Input, box.GetWindow(), False, NoEventMask, &event);
        // Pushes the event out of this connection's buffer. Nothing else would flush it while the
        // box waits in its loop.
        XSync(m_Input, False);
    }

private:
    Display* m_Input;
};

} // namespace

TEST(OSXMessageBoxX11, ASaveChangesBoxIsADialogWithInkInEachButtonAndAClickOnCancelGivesTwo)
{
    ::Corvel::Test::CXvfbServer server;
    CORVEL_START_XVFB(server);
    server.Export();
    EnsureActivationPolicy();
    ASSERT_NE(CX11Display::Get(), nullptr);
    Display* input = XOpenDisplay(server.GetDisplayName().c_str());
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(::Corvel::Test::HasXTest(input));

    // Neither a button index nor the -1 of a closed box, so a result that was never assigned
    // cannot be taken for an answer.
    int result = -5;
    {
        CClickingHook hook(input, "message-box-save-changes.png");
        CMessageBoxRequest request;
        request.title = "Save changes?";
        request.text = "Your changes will be lost if you don't save them.";
        request.buttons[0] = "Save";
        request.buttons[1] = "Don't Save";
        request.buttons[2] = "Cancel";
        request.buttonCount = 3;
        request.style = 3;
        result = OSXRunMessageBox(request);
        EXPECT_TRUE(hook.drawn);
        EXPECT_TRUE(hook.dialog);
        EXPECT_EQ(hook.title, "Save changes?");
        // More than 20 dark pixels inside the border show that a label was drawn in the button,
        // without tying the test to a font.
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(hook.ink[i], 20) << "button " << i;
        EXPECT_EQ(hook.inkBetween, 0);
    }
    EXPECT_EQ(result, 2);
    // Both connections are closed while the server still runs: it was declared first and is
    // destroyed last.
    XCloseDisplay(input);
    CX11Display::Close();
}

TEST(OSXMessageBoxX11, TheCloseButtonGivesMinusOneAndTheWindowGoes)
{
    ::Corvel::Test::CXvfbServer server;
    CORVEL_START_XVFB(server);
    server.Export();
    EnsureActivationPolicy();
    ASSERT_NE(CX11Display::Get(), nullptr);
    Display* input = XOpenDisplay(server.GetDisplayName().c_str());
    ASSERT_NE(input, nullptr);

    Window shown = 0;
    {
        // The block ends this hook before the next one registers. Were both alive together, the
        // destructor of this one would unregister the other.
        CClosingHook hook(input);
        CMessageBoxRequest request;
        request.title = "Save changes?";
        request.buttons[0] = "Save";
        request.buttonCount = 1;
        EXPECT_EQ(OSXRunMessageBox(request), -1);
    }
    {
        // The answered box's window is gone from the screen.
        CClickingHook hook(input, "message-box-three-buttons.png");
        CMessageBoxRequest request;
        request.title = "Gain";
        request.buttons[0] = "A";
        request.buttons[1] = "B";
        request.buttons[2] = "C";
        request.buttonCount = 3;
        // The hook clicks by index and not by label, so the answer is 2 although no button is
        // called "Cancel".
        EXPECT_EQ(OSXRunMessageBox(request), 2);
        shown = hook.shownWindow;
    }
    // Id 0 is no window and would pass the check below without proving anything.
    ASSERT_NE(shown, 0u);
    // The layer's own requests reach the server before another client looks.
    XSync(CX11Display::Get(), False);
    EXPECT_FALSE(::Corvel::Test::IsTopLevel(input, shown));
    XCloseDisplay(input);
    CX11Display::Close();
}

namespace {

// Waits until the box has the keyboard, then types its keys.
class CTypingHook : public IMessageBoxTestHook
{
public:
    CTypingHook(Display* input, std::vector<unsigned long> keys) : m_Input(input), m_Keys(std::move(keys))
    {
        SetMessageBoxTestHook(this);
    }
    ~CTypingHook() override { SetMessageBoxTestHook(nullptr); }
    void MessageBoxShown(CMessageBoxDialog& box) override
    {
        shownWindow = box.GetWindow();
        transientFor = 0;
        // Without a hint Xlib stores None, so a zero in transientFor means that the box stays
        // above no window.
        XGetTransientForHint(m_Input, shownWindow, &transientFor);
        // Typed keys go to the window that has the focus. Sent before the box has it they would be
        // lost, so passes are run until the server names the box as focused, 500 at the most.
        for (int pass = 0; pass < 500 && !focused; ++pass) {
            CX11MainLoop::GetMain().RunPass(Platform::kRunLoopModalPanelMode, 20);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_Input, &focus, &revert);
            focused = focus == shownWindow;
        }
        ASSERT_TRUE(focused);
        for (unsigned long key : m_Keys)
            ASSERT_TRUE(::Corvel::Test::TypeKey(m_Input, key));
    }
    Window shownWindow = 0;
    Window transientFor = 0;
    bool focused = false;

private:
    Display* m_Input;
    std::vector<unsigned long> m_Keys;
};

class OSXMessageBoxKeysX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // Activation needs the display that the base sets up, so it is left out when the base has
        // skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        EnsureActivationPolicy();
    }
};

} // namespace

TEST_F(OSXMessageBoxKeysX11, ReturnChoosesTheFirstButtonAndEscapeTheCancelButtonWhenThereIsOne)
{
    // The keys are typed in order and expected is the index of the chosen button. Escape looks for
    // the label and not for a place: with "Cancel" first it gives 0, with "Cancel" third it gives
    // 2. The Enter key of the keypad acts as Return. A box given no buttons still answers Return
    // with 0.
    const struct
    {
        std::vector<const char*> buttons;
        std::vector<unsigned long> keys;
        int expected;
    } cases[] = {
        {{"Save", "Don't Save", "Cancel"}, {XK_Escape}, 2},
        {{"Save", "Don't Save", "Cancel"}, {XK_Return}, 0},
        {{"Cancel", "Retry"}, {XK_Escape}, 0},
        {{"Retry", "Cancel"}, {XK_KP_Enter}, 0},
        // Without "Cancel" Escape does nothing: the box waits for the Return after it.
        {{"Yes", "No"}, {XK_Escape, XK_Return}, 0},
        {{}, {XK_Escape, XK_Return}, 0},
    };
    for (const auto& c : cases) {
        CTypingHook hook(m_Input, c.keys);
        CMessageBoxRequest request;
        request.title = "Keys";
        // A box deaf to its keys ends itself with -1: only a failing case waits for it.
        request.autoCloseDelay = 60;
        for (std::size_t i = 0; i < c.buttons.size(); ++i)
            request.buttons[i] = c.buttons[i];
        request.buttonCount = static_cast<std::int32_t>(c.buttons.size());
        EXPECT_EQ(OSXRunMessageBox(request), c.expected) << c.buttons.size() << " buttons, " << c.keys.size() << " keys";
        EXPECT_TRUE(hook.focused);
        // A box of no editor stays above nothing.
        EXPECT_EQ(hook.transientFor, 0u);
    }
}

// An editor open in a host's window nested two deep in the host's top-level: the box of
// an alert (with or without the editor's view as its owner) stays above that top-level.
TEST_F(OSXMessageBoxKeysX11, AnEditorsBoxIsTransientForTheHostsTopLevel)
{
    const int screen = DefaultScreen(m_Input);
    const Window topLevel = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 0, 0, 400, 300, 0, 0, 0xFFFFFF);
    const Window pane = XCreateSimpleWindow(m_Input, topLevel, 10, 30, 380, 260, 0, 0, 0xFFFFFF);
    const Window socket = XCreateSimpleWindow(m_Input, pane, 5, 5, 300, 200, 0, 0, 0xFFFFFF);
    // Mapping subwindows reaches direct children only, so it is done once per level. The top-level
    // is mapped last and appears with its content complete.
    XMapSubwindows(m_Input, pane);
    XMapSubwindows(m_Input, topLevel);
    XMapRaised(m_Input, topLevel);
    // The layer uses the socket's id on its own connection. The server must have created that
    // window before the id arrives from there.
    XSync(m_Input, False);
    NativeUI::id embedded = NativeUI::NativeUICreateEmbeddedWindow(socket);
    ASSERT_NE(embedded, nullptr);
    NativeUI::id view = NativeUI::objc_msgSend<NativeUI::id>(embedded, NativeUI::sel_registerName("contentView"));
    // With no owner the box has to find the open editor by itself. With the view or the window as
    // owner it is led there. In all three cases the hint must name the outermost window, not the
    // socket or the pane.
    for (NativeUI::id owner : {static_cast<NativeUI::id>(nullptr), view, embedded}) {
        CTypingHook hook(m_Input, {XK_Return});
        OSXShowMessage("Could not load the skin.", "Error", kAlertStyleCritical, owner);
        EXPECT_EQ(hook.transientFor, topLevel) << (owner == nullptr ? "no owner" : owner == view ? "view" : "window");
    }
    // A window released when closed, as windows are by default.
    NativeUI::objc_msgSend(embedded, NativeUI::sel_registerName("close"));
    // Destroying the top-level destroys everything nested in it, the editor's window included, so
    // the editor is closed before.
    XDestroyWindow(m_Input, topLevel);
    XSync(m_Input, False);
}
