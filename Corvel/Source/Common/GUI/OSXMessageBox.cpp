#include "GUI/OSXMessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "Graphics/CairoDrawSurface.h"

#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11ErrorTrap.h"
#include "Platform/NativeUI/X11MainLoop.h"

namespace Corvel::GUI::Private {

namespace {

IMessageBoxTestHook* g_TestHook = nullptr; // main thread only

const std::vector<Core::CCharString>& DefaultButtons()
{
    static const std::vector<Core::CCharString> buttons{Core::CCharString("OK")};
    return buttons;
}

// The box's look, in pixels.
constexpr int kMargin = 20;
constexpr int kTitleHeight = 20;
constexpr int kLineHeight = 18;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 10;
constexpr int kMinButtonWidth = 80;
constexpr int kMinWidth = 360;
constexpr double kTitleFontSize = 14;
constexpr double kFontSize = 12;
const char* const kFontFamily = "DejaVu Sans";

std::vector<std::string> SplitLines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(*c);
    }
    return lines;
}

double TextWidth(Graphics::IDrawSurface& surface, const char* text, double size, bool bold)
{
    surface.GetFont().SelectFontFace(kFontFamily, Graphics::kFontSlantNormal,
                                     bold ? Graphics::kFontWeightBold : Graphics::kFontWeightNormal);
    surface.GetFont().SetFontSize(size);
    return surface.GetFont().GetTextSize(text, Graphics::kTextBoundaries).first;
}

void AutoClose(void* context)
{
    static_cast<CMessageBoxDialog*>(context)->End(-1);
}

} // namespace

CMessageBoxDialog::CMessageBoxDialog(const char* text, const char* title, ENativeAlertStyle style)
    : m_Text(text != nullptr ? text : "")
    , m_Title(title != nullptr ? title : "")
    , m_Style(style)
{
}

CMessageBoxDialog::~CMessageBoxDialog()
{
    DestroyWindow();
}

void CMessageBoxDialog::AddButton(const char* caption)
{
    m_Buttons.emplace_back(caption != nullptr ? caption : "");
}

const std::vector<Core::CCharString>& CMessageBoxDialog::GetButtons() const
{
    return m_Buttons.empty() ? DefaultButtons() : m_Buttons;
}

void CMessageBoxDialog::SetOwner(void* ownerNative)
{
    m_Owner = ownerNative;
}

int CMessageBoxDialog::GetCancelButton() const
{
    const std::vector<Core::CCharString>& buttons = GetButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (std::strcmp(buttons[i], "Cancel") == 0)
            return static_cast<int>(i);
    return -1;
}

void CMessageBoxDialog::Answer(int buttonIndex)
{
    if (buttonIndex >= 0 && buttonIndex < static_cast<int>(GetButtons().size()))
        End(kAlertFirstButtonReturn + buttonIndex);
}

void CMessageBoxDialog::End(std::int32_t result)
{
    if (m_Done)
        return;
    m_Result = result;
    m_Done = true;
    DestroyWindow();
}

std::int32_t CMessageBoxDialog::RunModal()
{
    Layout();
    const bool shown = CreateWindow();
    if (!shown && g_TestHook == nullptr)
        return -1;
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    if (!loop.GetRunLoop().IsCurrentThread())
        return -1;
    if (g_TestHook != nullptr)
        g_TestHook->MessageBoxShown(*this);
    // Only the box's own connection is served meanwhile: the modal-panel mode.
    while (!m_Done)
        loop.RunPass(Platform::kRunLoopModalPanelMode, -1);
    return m_Result;
}

// Draws and answers the box's window.
class CMessageBoxDialog::CWindowHandler : public Platform::IX11EventHandler
{
public:
    explicit CWindowHandler(CMessageBoxDialog& box) : m_Box(box) {}
    void HandleX11Event(XEvent& event) override
    {
        if (event.xany.window != m_Box.m_Window)
            return;
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0)
                m_Box.Draw();
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1)
                m_Box.HandleClick(event.xbutton.x, event.xbutton.y);
            break;
        case KeyPress: {
            // As every alert: Return picks the default (first) button, Escape "Cancel".
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter)
                m_Box.Answer(0);
            else if (key == XK_Escape)
                m_Box.Answer(m_Box.GetCancelButton());
            break;
        }
        case MapNotify:
            m_Box.TakeFocus();
            break;
        case ClientMessage:
            // The window manager's close button.
            if (static_cast<Atom>(event.xclient.data.l[0]) == m_DeleteAtom)
                m_Box.End(-1);
            break;
        default: break;
        }
    }
    Atom m_DeleteAtom = 0;

private:
    CMessageBoxDialog& m_Box;
};

CMessageBoxDialog::ButtonRect CMessageBoxDialog::GetButtonRect(int buttonIndex) const
{
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(m_ButtonRects.size()))
        return ButtonRect{0, 0, 0, 0};
    return m_ButtonRects[static_cast<std::size_t>(buttonIndex)];
}

void CMessageBoxDialog::Layout()
{
    // Measured on a scratch surface: the window may not exist yet.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cairo = cairo_create(scratch);
    Graphics::CairoDrawSurface surface(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(scratch);

    const std::vector<Core::CCharString>& buttons = GetButtons();
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const Core::CCharString& caption : buttons) {
        const int width = std::max(kMinButtonWidth, static_cast<int>(TextWidth(surface, caption, kFontSize, false)) + 24);
        widths.push_back(width);
        buttonsWidth += width + (widths.size() > 1 ? kButtonGap : 0);
    }
    int textWidth = static_cast<int>(TextWidth(surface, m_Title, kTitleFontSize, true));
    const std::vector<std::string> lines = SplitLines(m_Text);
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, static_cast<int>(TextWidth(surface, line.c_str(), kFontSize, false)));
    m_Width = std::max({kMinWidth, buttonsWidth + 2 * kMargin, textWidth + 2 * kMargin});
    m_Height = kMargin + kTitleHeight + static_cast<int>(lines.size()) * kLineHeight + kMargin + kButtonHeight + kMargin;

    // The first button sits at the right, the others to its left.
    m_ButtonRects.clear();
    int right = m_Width - kMargin;
    for (int width : widths) {
        m_ButtonRects.push_back(ButtonRect{right - width, m_Height - kMargin - kButtonHeight, width, kButtonHeight});
        right -= width + kButtonGap;
    }
}

bool CMessageBoxDialog::CreateWindow()
{
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr)
        return false;
    const int screen = DefaultScreen(display);
    const int x = std::max(0, (DisplayWidth(display, screen) - m_Width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - m_Height) / 3);
    m_Window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(m_Width),
                                   static_cast<unsigned>(m_Height), 0, 0, WhitePixel(display, screen));
    XStoreName(display, m_Window, m_Title);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, m_Window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Above the window it belongs to (the host's top-level for an editor), so a click on
    // that window does not bury the box.
    if (const unsigned long owner = NativeUI::NativeUITransientTargetXID(static_cast<NativeUI::id>(m_Owner)))
        XSetTransientForHint(display, m_Window, owner);
    // A fixed size: the box lays itself out once.
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = m_Width;
    hints.min_height = hints.max_height = m_Height;
    XSetWMNormalHints(display, m_Window, &hints);
    m_Handler = new CWindowHandler(*this);
    m_Handler->m_DeleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, m_Window, &m_Handler->m_DeleteAtom, 1);
    XSelectInput(display, m_Window, ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask);
    Platform::CX11MainLoop::GetMain().AddEventHandler(m_Handler);
    XMapRaised(display, m_Window);
    XFlush(display);
    return true;
}

// The keys reach the box only with the focus; a window manager may not give it.
void CMessageBoxDialog::TakeFocus()
{
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr || m_Window == 0 || m_TookFocus)
        return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    Platform::CX11ErrorTrap trap(display);
    XSetInputFocus(display, m_Window, RevertToParent, CurrentTime);
    if (trap.End()) {
        m_TookFocus = true;
        m_PreviousFocus = focus;
    }
}

void CMessageBoxDialog::DestroyWindow()
{
    if (m_Handler != nullptr) {
        Platform::CX11MainLoop::GetMain().RemoveEventHandler(m_Handler);
        delete m_Handler;
        m_Handler = nullptr;
    }
    if (m_Window == 0)
        return;
    if (Display* display = Platform::CX11Display::Get()) {
        // The keyboard goes back to whoever had it (a host's window may be gone by now).
        if (m_TookFocus && m_PreviousFocus > PointerRoot) {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (focus == m_Window) {
                Platform::CX11ErrorTrap trap(display);
                XSetInputFocus(display, m_PreviousFocus, RevertToParent, CurrentTime);
            }
        }
        XDestroyWindow(display, m_Window);
        XFlush(display);
    }
    m_Window = 0;
    m_TookFocus = false;
}

void CMessageBoxDialog::Draw()
{
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr || m_Window == 0)
        return;
    cairo_surface_t* target =
        cairo_xlib_surface_create(display, m_Window, DefaultVisual(display, DefaultScreen(display)), m_Width, m_Height);
    Platform::CX11Display::KeepCairoDevice(target);
    cairo_t* cairo = cairo_create(target);
    {
        Graphics::CairoDrawSurface surface(cairo);
        surface.GetSource().SetRGB(0xEC / 255.0, 0xEC / 255.0, 0xEC / 255.0);
        surface.Paint();

        Graphics::IDrawFont& font = surface.GetFont();
        surface.GetSource().SetRGB(0, 0, 0);
        font.SelectFontFace(kFontFamily, Graphics::kFontSlantNormal, Graphics::kFontWeightBold);
        font.SetFontSize(kTitleFontSize);
        surface.GetPath().Clear();
        surface.GetPath().MoveTo(kMargin, kMargin + kTitleFontSize);
        surface.WriteText(m_Title);
        font.SelectFontFace(kFontFamily, Graphics::kFontSlantNormal, Graphics::kFontWeightNormal);
        font.SetFontSize(kFontSize);
        int baseline = kMargin + kTitleHeight + kLineHeight - 4;
        for (const std::string& line : SplitLines(m_Text)) {
            surface.GetPath().MoveTo(kMargin, baseline);
            surface.WriteText(line.c_str());
            baseline += kLineHeight;
        }

        const std::vector<Core::CCharString>& buttons = GetButtons();
        for (std::size_t i = 0; i < buttons.size() && i < m_ButtonRects.size(); ++i) {
            const ButtonRect& r = m_ButtonRects[i];
            surface.GetPath().Clear();
            surface.GetPath().Rectangle(r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
            surface.GetSource().SetRGB(1, 1, 1);
            surface.FillPath();
            surface.GetPath().Rectangle(r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
            surface.GetSettings().SetLineWidth(1);
            surface.GetSource().SetRGB(0.55, 0.55, 0.55);
            surface.StrokePath();
            const double captionWidth = font.GetTextSize(buttons[i], Graphics::kTextBoundaries).first;
            surface.GetSource().SetRGB(0, 0, 0);
            surface.GetPath().MoveTo(r.x + (r.width - captionWidth) / 2, r.y + r.height / 2 + kFontSize / 2 - 1);
            surface.WriteText(buttons[i]);
        }
    }
    cairo_destroy(cairo);
    cairo_surface_finish(target);
    cairo_surface_destroy(target);
    XFlush(display);
}

void CMessageBoxDialog::HandleClick(int x, int y)
{
    for (std::size_t i = 0; i < m_ButtonRects.size(); ++i) {
        const ButtonRect& r = m_ButtonRects[i];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            Answer(static_cast<int>(i));
            return;
        }
    }
}

void SetMessageBoxTestHook(IMessageBoxTestHook* hook)
{
    g_TestHook = hook;
}

void OSXShowMessage(const char* text, const char* title, ENativeAlertStyle style, void* owner)
{
    CScopedAutoreleasePool pool;
    CMessageBoxDialog box(text, title, style);
    box.SetOwner(owner);
    box.RunModal();
}

std::int32_t OSXRunMessageBox(const CMessageBoxRequest& request)
{
    CScopedAutoreleasePool pool;
    const ENativeAlertStyle style = request.style == 2   ? kAlertStyleCritical
                                    : request.style == 3 ? kAlertStyleWarning
                                                         : kAlertStyleInformational;
    CMessageBoxDialog box(request.text, request.title, style);
    if (request.buttonCount > 0)
        for (std::int32_t i = 0; i < std::min<std::int32_t>(request.buttonCount, 4); ++i)
            box.AddButton(request.buttons[i]);

    Platform::CThreadRunLoop& runLoop = Platform::CX11MainLoop::GetMain().GetRunLoop();
    Platform::CRunLoopTimer timer(
        runLoop.Now() + std::chrono::duration_cast<Platform::CRunLoopTimer::Clock::duration>(
                            std::chrono::seconds(std::max<std::int32_t>(request.autoCloseDelay, 0))),
        0, &AutoClose, &box);
    // Also while a menu tracks the mouse over it.
    if (request.autoCloseDelay > 0)
        runLoop.AddTimer(&timer, Platform::kRunLoopCommonModes);
    const std::int32_t result = box.RunModal();
    runLoop.RemoveTimer(&timer, Platform::kRunLoopCommonModes);

    if (result >= kAlertFirstButtonReturn && result <= kAlertFirstButtonReturn + 3)
        return result - kAlertFirstButtonReturn;
    return request.buttonCount <= 0 && result == 0 ? 0 : -1;
}

} // namespace Corvel::GUI::Private
