// Menu tracking: one override-redirect window per open menu, pointer and keyboard grabbed
// on the top menu's window, a nested event-tracking loop until a choice or a close.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace NativeUI {

namespace {

using Corvel::Platform::CThreadRunLoop;
using Corvel::Platform::CX11Display;
using Corvel::Platform::CX11MainLoop;
using Detail::Release;
using Detail::Retain;
using Detail::Sel;

// The layer's look: the window background and text colours of the system colours, and the
// font of its dialogs. Sizes are points, times the backing scale.
const char* const kMenuFontFamily = "DejaVu Sans";
// In points; MakeMenuLayout applies the scale.
constexpr double kMenuFontSize = 12;
// Colour parts from 0 to 1, as cairo takes them, hence the divisions by 255: 0xEC is 236, and 236
// / 255 is about 0.93.
struct Rgb
{
    double r, g, b;
};
constexpr Rgb kBackground{0xEC / 255.0, 0xEC / 255.0, 0xEC / 255.0};
constexpr Rgb kMenuBorder{0x9A / 255.0, 0x9A / 255.0, 0x9A / 255.0};
constexpr Rgb kText{0, 0, 0};
constexpr Rgb kGreyedText{0x9A / 255.0, 0x9A / 255.0, 0x9A / 255.0};
constexpr Rgb kHighlight{0x38 / 255.0, 0x74 / 255.0, 0xD8 / 255.0};
constexpr Rgb kHighlightedText{1, 1, 1};
constexpr Rgb kSeparator{0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0};
constexpr double kMenuPadding = 4;       // above the first row and below the last
constexpr double kRowPadding = 4;    // above and below a title
constexpr double kSeparatorHeight = 9;
// Kept free in every menu, marked items or not, so titles line up. The arrow column below is
// reserved in the same way.
constexpr double kCheckColumn = 20;  // left of the titles
constexpr double kArrowColumn = 20;  // right of the key equivalents
constexpr double kKeyGap = 24;
constexpr double kMinWidth = 100;
// A release this soon after opening, or with the pointer still where the opening click left
// it, ends the click that opened the menu, not a choice: how long that takes depends on the
// machine, where the pointer went does not.
constexpr auto kOpeningClick = std::chrono::milliseconds(250);

const char* TextOrEmpty(id string)
{
    // Keeps null away from std::string and XStoreName, which both need a real C string.
    const char* text = NativeUIStringText(string);
    return text != nullptr ? text : "";
}

// Items are read by message and not through their state structs, which are private to the file
// that defines the classes.
bool IsSeparator(id item) { return objc_msgSend<BOOL>(item, Sel("isSeparatorItem")) != NO; }
bool IsItemEnabled(id item) { return objc_msgSend<BOOL>(item, Sel("isEnabled")) != NO; }
id SubmenuOf(id item) { return objc_msgSend<id>(item, Sel("submenu")); }
long ItemCount(id menu) { return objc_msgSend<long>(menu, Sel("numberOfItems")); }
id ItemAt(id menu, long index) { return objc_msgSend<id, long>(menu, Sel("itemAtIndex:"), index); }
bool IsChoosable(id item)
{
    // Null is tested first, so an index that finds no item can be passed straight in. An item with
    // a sub-menu opens it and is not a choice itself.
    return item != nullptr && !IsSeparator(item) && IsItemEnabled(item) && SubmenuOf(item) == nullptr;
}

// Command stands for the Super key here; an upper-case equivalent adds Shift, as it does
// on the platform.
std::string KeyLabel(id item)
{
    const std::string key = TextOrEmpty(objc_msgSend<id>(item, Sel("keyEquivalent")));
    if (key.empty())
        return key;
    std::string label;
    // So "s" becomes "Super+S" and "S" becomes "Shift+Super+S". Keys of more than one byte are
    // shown as they are, without Shift.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        label = "Shift+";
    label += "Super+";
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        label += static_cast<char>(key[0] - 'a' + 'A');
    else
        label += key;
    return label;
}

// The caller owns the layout and must unref it. Measuring and drawing both come through here, so
// the sizes found by Measure fit what is drawn later.
PangoLayout* MakeMenuLayout(cairo_t* cr, double scale, const std::string& text)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kMenuFontFamily);
    // An absolute size is in device pixels times PANGO_SCALE: 12 points at scale 2 give 24 pixels,
    // or 24 * 1024 units.
    pango_font_description_set_absolute_size(font, kMenuFontSize * scale * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout has taken its own copy of the description.
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

void SetMenuColour(cairo_t* cr, const Rgb& colour) { cairo_set_source_rgb(cr, colour.r, colour.g, colour.b); }

// Measured once per opening, in window pixels. A separator leaves both strings empty.
struct Row
{
    int y = 0;
    int height = 0;
    std::string title;
    std::string key;
};

// One open menu: its window, where it is and its rows (window pixels).
class COpenMenu
{
public:
    // The menu is retained for as long as the window shows it, since code run from the loop could
    // otherwise release it.
    COpenMenu(id menu, double scale) : m_Menu(menu), m_Scale(scale) { Retain(menu); }
    ~COpenMenu()
    {
        Close();
        Release(m_Menu);
    }
    // A copy would destroy the same window and surface twice.
    COpenMenu(const COpenMenu&) = delete;
    COpenMenu& operator=(const COpenMenu&) = delete;

    id GetMenu() const { return m_Menu; }
    Window GetWindow() const { return m_Window; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    int GetWidth() const { return m_Width; }
    const std::vector<Row>& GetRows() const { return m_Rows; }
    long GetHighlighted() const { return m_Highlighted; }

    void Measure()
    {
        // The window's size depends on the text, so this runs before there is a window; the
        // one-pixel image just gives Pango a context to measure with.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        const int padding = Px(kMenuPadding);
        int y = padding;
        int titles = 0;
        int keys = 0;
        const long count = ItemCount(m_Menu);
        // One row per item, separators included, so a row index is also an item index. The hit
        // test and the choice rely on that.
        m_Rows.assign(static_cast<std::size_t>(std::max(0L, count)), Row{});
        for (long i = 0; i < count; ++i) {
            id item = ItemAt(m_Menu, i);
            Row& row = m_Rows[static_cast<std::size_t>(i)];
            row.y = y;
            if (IsSeparator(item)) {
                row.height = Px(kSeparatorHeight);
            } else {
                row.title = TextOrEmpty(objc_msgSend<id>(item, Sel("title")));
                row.key = KeyLabel(item);
                int width = 0;
                int height = 0;
                // An empty title is measured as a blank, which keeps the row one text line high.
                PangoLayout* layout = MakeMenuLayout(cr, m_Scale, row.title.empty() ? " " : row.title);
                pango_layout_get_pixel_size(layout, &width, &height);
                g_object_unref(layout);
                titles = std::max(titles, width);
                if (!row.key.empty()) {
                    int keyHeight = 0;
                    layout = MakeMenuLayout(cr, m_Scale, row.key);
                    pango_layout_get_pixel_size(layout, &width, &keyHeight);
                    g_object_unref(layout);
                    keys = std::max(keys, width);
                }
                // At scale 1 a title 15 pixels high gives 15 + 2 * 4 = 23. As first row it starts
                // at 4, so the next starts at 27; a separator there ends at 36, and the menu is 40
                // high.
                row.height = height + 2 * Px(kRowPadding);
            }
            y += row.height;
        }
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        m_Height = std::max(y + padding, 2 * padding + 1);
        // Titles 60 and keys 50 pixels wide at scale 1 give 20 + 60 + 24 + 50 + 20 = 174. Without
        // keys, their gap is left out as well.
        m_Width = std::max(Px(kMinWidth), Px(kCheckColumn) + titles + (keys > 0 ? Px(kKeyGap) + keys : 0) + Px(kArrowColumn));
    }

    // At the point, moved to stay on the screen; a sub-menu that does not fit to the right
    // of its parent opens to its left.
    void Place(Display* display, int x, int y, int leftAlternative)
    {
        const int screen = DefaultScreen(display);
        const int screenWidth = DisplayWidth(display, screen);
        const int screenHeight = DisplayHeight(display, screen);
        // On a screen 1920 wide, a menu 200 wide asked for at 1800 does not fit. The top menu,
        // which passes -1, moves to 1720; a sub-menu with the alternative 1602 opens at 1402.
        if (x + m_Width > screenWidth)
            x = leftAlternative >= 0 ? leftAlternative - m_Width : screenWidth - m_Width;
        // The inner max keeps the upper bound from dropping below 0 for a menu larger than the
        // screen, as std::clamp needs ordered bounds; such a menu starts at the edge.
        x = std::clamp(x, 0, std::max(0, screenWidth - m_Width));
        y = std::clamp(y, 0, std::max(0, screenHeight - m_Height));
        m_X = x;
        m_Y = y;
    }

    bool Open(Display* display)
    {
        const int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        // Keeps the window manager from decorating, moving or focusing the window.
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        m_Window = XCreateWindow(display, RootWindow(display, screen), m_X, m_Y, static_cast<unsigned>(m_Width),
                                 static_cast<unsigned>(m_Height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
        if (m_Window == 0)
            return false;
        XStoreName(display, m_Window, TextOrEmpty(objc_msgSend<id>(m_Menu, Sel("title"))));
        const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        const Atom popup = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
        // Format 32 data is passed to Xlib as an array of long-sized values, which an Atom is, so
        // its address can be handed over directly.
        XChangeProperty(display, m_Window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&popup), 1);
        m_Surface = cairo_xlib_surface_create(display, m_Window, DefaultVisual(display, screen), m_Width, m_Height);
        CX11Display::KeepCairoDevice(m_Surface);
        XMapRaised(display, m_Window);
        // Draws at once; the Expose event that follows mapping draws again once the server shows
        // the window.
        Draw();
        return true;
    }

    void Close()
    {
        if (m_Surface != nullptr) {
            // The surface draws on the window, so it is finished before the window is destroyed.
            cairo_surface_finish(m_Surface);
            cairo_surface_destroy(m_Surface);
            m_Surface = nullptr;
        }
        // With the connection gone there is nothing to destroy, and the id is just forgotten.
        // Cleared members make a second call, such as the destructor's, do nothing.
        if (Display* display = CX11Display::Get(); display != nullptr && m_Window != 0) {
            XDestroyWindow(display, m_Window);
            XFlush(display);
        }
        m_Window = 0;
    }

    // The row under a root point, -1 on none; false when the point is outside the window.
    bool RowAt(int rootX, int rootY, long& row) const
    {
        // Two answers: the return value says whether the point is in the window, the row what is
        // there. On the padding above the first row the result is true with row -1.
        row = -1;
        const int x = rootX - m_X;
        const int y = rootY - m_Y;
        if (m_Window == 0 || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return false;
        for (std::size_t i = 0; i < m_Rows.size(); ++i)
            if (y >= m_Rows[i].y && y < m_Rows[i].y + m_Rows[i].height)
                row = static_cast<long>(i);
        return true;
    }

    void Highlight(long row)
    {
        // Rows that cannot be highlighted clear the highlight instead, and -1 finds no item and
        // does the same. Keyboard choice can therefore rely on the highlighted item having been
        // enabled.
        id item = ItemAt(m_Menu, row);
        if (item == nullptr || IsSeparator(item) || !IsItemEnabled(item))
            row = -1;
        // Pointer motion brings many events within one row; without this test each would redraw
        // the menu.
        if (row == m_Highlighted)
            return;
        m_Highlighted = row;
        Draw();
    }

    void Draw()
    {
        if (m_Surface == nullptr)
            return;
        cairo_t* cr = cairo_create(m_Surface);
        // The menu is composed off screen and painted in one step, so the cleared background does
        // not flicker through.
        cairo_push_group(cr);
        SetMenuColour(cr, kBackground);
        cairo_paint(cr);
        SetMenuColour(cr, kMenuBorder);
        cairo_set_line_width(cr, 1);
        // A line one pixel wide is centred on its path; the half-pixel offset makes it cover whole
        // pixels instead of blurring over two.
        cairo_rectangle(cr, 0.5, 0.5, m_Width - 1, m_Height - 1);
        cairo_stroke(cr);
        for (std::size_t i = 0; i < m_Rows.size(); ++i)
            DrawRow(cr, static_cast<long>(i));
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The surface's pending drawing goes to Xlib first, and then Xlib's queue to the server.
        cairo_surface_flush(m_Surface);
        XFlush(CX11Display::Get());
    }

private:
    // Rounds to the nearest pixel for the positive sizes used here: at scale 1.5, 9 points are
    // 13.5 and become 14.
    int Px(double points) const { return static_cast<int>(points * m_Scale + 0.5); }

    void DrawRow(cairo_t* cr, long index)
    {
        const Row& row = m_Rows[static_cast<std::size_t>(index)];
        // Enabled flag, mark and sub-menu are read from the item at each drawing, while the texts
        // come from Measure. A title changed while the menu is open is not shown until it opens
        // again.
        id item = ItemAt(m_Menu, index);
        if (IsSeparator(item)) {
            SetMenuColour(cr, kSeparator);
            cairo_rectangle(cr, Px(8), row.y + row.height / 2, m_Width - 2 * Px(8), std::max(1, Px(1)));
            cairo_fill(cr);
            return;
        }
        const bool highlighted = index == m_Highlighted;
        if (highlighted) {
            SetMenuColour(cr, kHighlight);
            // One pixel is left free on both sides for the border.
            cairo_rectangle(cr, 1, row.y, m_Width - 2, row.height);
            cairo_fill(cr);
        }
        // Greyed wins over highlighted, in case an item is disabled while the highlight is on it.
        const Rgb& ink = !IsItemEnabled(item) ? kGreyedText : highlighted ? kHighlightedText : kText;
        SetMenuColour(cr, ink);
        const int textY = row.y + Px(kRowPadding);
        if (objc_msgSend<long>(item, Sel("state")) == NSControlStateValueOn)
            DrawText(cr, "\u2713", Px(5), textY);
        DrawText(cr, row.title, Px(kCheckColumn), textY);
        if (!row.key.empty()) {
            PangoLayout* layout = MakeMenuLayout(cr, m_Scale, row.key);
            int width = 0;
            int height = 0;
            pango_layout_get_pixel_size(layout, &width, &height);
            // Key equivalents are right-aligned: in a menu 174 wide, a key 50 wide starts at 174 -
            // 20 - 50 = 104 and ends where the arrow column begins.
            cairo_move_to(cr, m_Width - Px(kArrowColumn) - width, textY);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        if (SubmenuOf(item) != nullptr)
            DrawText(cr, "\u25B8", m_Width - Px(kArrowColumn) + Px(6), textY);
    }

    void DrawText(cairo_t* cr, const std::string& text, int x, int y)
    {
        PangoLayout* layout = MakeMenuLayout(cr, m_Scale, text);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }

    id m_Menu;
    double m_Scale;
    // 0 while no window is open; RowAt then finds nothing.
    Window m_Window = 0;
    cairo_surface_t* m_Surface = nullptr;
    int m_X = 0;
    int m_Y = 0;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<Row> m_Rows;
    long m_Highlighted = -1;
};

// Not owned; whoever sets a hook must take it away before the hook object goes.
INativeMenuTrackingHook* g_TrackingHook = nullptr;

class CMenuTracker;
// The running tracker, a local object of NativeUITrackMenu; null outside tracking. The free
// functions below reach the tracker through it and do nothing without it.
CMenuTracker* g_Tracker = nullptr;

// Runs one tracking from opening to close. Run opens the top menu, grabs the input and waits in a
// nested loop, which calls HandleX11Event; pointer and key handling there open and close
// sub-menus. Choose and Cancel do not close anything themselves: they set m_Done, the loop ends,
// and End takes the windows down.
class CMenuTracker final : public Corvel::Platform::IX11EventHandler
{
public:
    explicit CMenuTracker(id menu) : m_Menu(menu) {}

    bool Run(int rootX, int rootY)
    {
        // Nothing to choose: no window, no grab.
        if (ItemCount(m_Menu) == 0)
            return false;
        Display* display = CX11Display::Get();
        if (display == nullptr) {
            // Without a display the hook is the one chance to choose: the tracker is already
            // registered, so the hook can call NativeUIChooseMenuItem before it returns.
            if (g_TrackingHook != nullptr)
                g_TrackingHook->MenuOpened(m_Menu, 0);
            return m_Chosen != nullptr;
        }
        // Taken before the window opens, for ReleaseAt to measure the opening click against.
        m_Opened = std::chrono::steady_clock::now();
        CX11MainLoop& loop = CX11MainLoop::GetMain();
        loop.AddEventHandler(this);
        OpenMenu(display, m_Menu, rootX, rootY, -1);
        if (!m_Open.empty()) {
            const Window grab = m_Open.front()->GetWindow();
            // With owner events off, the grab reports the pointer relative to the top menu's
            // window even over a sub-menu. That is why the handlers work with root coordinates and
            // not with the event's window.
            m_PointerGrabbed = XGrabPointer(display, grab, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
            // A refused grab does not stop tracking; the flags just record what End has to give
            // back.
            m_KeyboardGrabbed = XGrabKeyboard(display, grab, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
            XSync(display, False);
            AnnounceOpened(0);
            // The hook may have chosen or cancelled already, and then there is nothing to wait
            // for.
            if (!m_Done)
                loop.RunWhileNot(Corvel::Platform::kRunLoopEventTrackingMode, m_Done);
        }
        loop.RemoveEventHandler(this);
        // Takes the windows down and gives the input back before the result is returned, and so
        // before the chosen action is sent.
        End();
        return m_Chosen != nullptr;
    }

    // Also before the connection closes: no request may reach a closed one.
    void End()
    {
        // Set first, so that the loop ends and later events are ignored once the menus are gone.
        // If the display closes during tracking this runs twice; the cleared list and flags leave
        // the second call nothing to undo.
        m_Done = true;
        m_Open.clear();
        if (Display* display = CX11Display::Get()) {
            if (m_PointerGrabbed)
                XUngrabPointer(display, CurrentTime);
            if (m_KeyboardGrabbed)
                XUngrabKeyboard(display, CurrentTime);
            XFlush(display);
        }
        m_PointerGrabbed = false;
        m_KeyboardGrabbed = false;
    }

    bool Choose(id menu, long index)
    {
        // The first choice stands, as m_Done refuses later ones. The menu needs to belong to the
        // tracked one but need not be open, so a caller can choose inside a closed sub-menu.
        if (m_Done || !IsBelowTrackedMenu(menu) || !IsChoosable(ItemAt(menu, index)))
            return false;
        m_Chosen = menu;
        m_ChosenIndex = index;
        m_Done = true;
        return true;
    }

    // Leaves m_Chosen alone, so cancelling after a choice does not take it back.
    void Cancel() { m_Done = true; }

    id GetChosen() const { return m_Chosen; }
    long GetChosenIndex() const { return m_ChosenIndex; }

    const COpenMenu* Find(id menu) const
    {
        for (const auto& open : m_Open)
            if (open->GetMenu() == menu)
                return open.get();
        return nullptr;
    }

    void HandleX11Event(XEvent& event) override
    {
        // Events can still arrive after the end, when no menu may be open; Key below needs at
        // least one.
        if (m_Done)
            return;
        switch (event.type) {
        case Expose:
            for (const auto& open : m_Open)
                if (open->GetWindow() == event.xexpose.window && event.xexpose.count == 0)
                    open->Draw();
            break;
        case MotionNotify:
            if (IsOurs(event.xmotion.window)) {
                m_Moved = true;
                PointerAt(event.xmotion.x_root, event.xmotion.y_root, false);
            }
            break;
        case ButtonPress:
            // Buttons from 4 up are the scroll wheel and must neither choose nor close.
            if (IsOurs(event.xbutton.window) && event.xbutton.button <= 3) {
                m_Pressed = true;
                // False means that the press lay outside all open menus. A press on a separator or
                // on the padding is still inside and keeps them open.
                if (!PointerAt(event.xbutton.x_root, event.xbutton.y_root, true))
                    Cancel();
            }
            break;
        case ButtonRelease:
            if (IsOurs(event.xbutton.window) && event.xbutton.button <= 3)
                ReleaseAt(event.xbutton.x_root, event.xbutton.y_root);
            break;
        case KeyPress:
            if (IsOurs(event.xkey.window))
                Key(XLookupKeysym(&event.xkey, 0));
            break;
        default:
            break;
        }
    }

private:
    bool IsBelowTrackedMenu(id menu) const
    {
        // Walks upwards from the given menu, which may be the tracked one itself. The depth limit
        // ends the walk should the super-menu links form a loop.
        for (int depth = 0; menu != nullptr && depth < 64; ++depth, menu = objc_msgSend<id>(menu, Sel("supermenu")))
            if (menu == m_Menu)
                return true;
        return false;
    }

    bool IsOurs(Window window) const
    {
        for (const auto& open : m_Open)
            if (open->GetWindow() == window)
                return true;
        return false;
    }

    // The order matters: placing needs the measured size, and opening needs both. When no window
    // can be made the menu is not added, so entries of m_Open have a window.
    void OpenMenu(Display* display, id menu, int x, int y, int leftAlternative)
    {
        auto open = std::make_unique<COpenMenu>(menu, NativeUIDefaultBackingScale());
        open->Measure();
        open->Place(display, x, y, leftAlternative);
        if (open->Open(display))
            m_Open.push_back(std::move(open));
    }

    void AnnounceOpened(std::size_t level)
    {
        // True when OpenMenu failed and the level was not added.
        if (level >= m_Open.size())
            return;
        // Waits until the server has handled the requests, so that the hook finds the window
        // there.
        XSync(CX11Display::Get(), False);
        if (g_TrackingHook != nullptr)
            g_TrackingHook->MenuOpened(m_Open[level]->GetMenu(), m_Open[level]->GetWindow());
    }

    // Closes the menus below the level and opens the sub-menu of its row when it has one.
    void ShowSubmenuOf(std::size_t level, long row)
    {
        id submenu = SubmenuOf(ItemAt(m_Open[level]->GetMenu(), row));
        // A disabled item keeps its sub-menu closed, and whatever was open below the level goes
        // too.
        if (submenu != nullptr && !IsItemEnabled(ItemAt(m_Open[level]->GetMenu(), row)))
            submenu = nullptr;
        // Moving within the row of an open sub-menu must not close and reopen it.
        if (m_Open.size() > level + 1 && m_Open[level + 1]->GetMenu() == submenu)
            return;
        // Dropping the entries destroys their windows, through COpenMenu's destructor.
        m_Open.resize(level + 1);
        if (submenu == nullptr || ItemCount(submenu) == 0)
            return;
        // The reference is to the object and not to its place in the vector, so it stays good when
        // OpenMenu makes the vector grow.
        const COpenMenu& parent = *m_Open[level];
        const Row& parentRow = parent.GetRows()[static_cast<std::size_t>(row)];
        const int overlap = 2;
        // A parent at x 100, 174 wide, puts the sub-menu at 272, or its right edge at 102 when it
        // opens to the left. Taking off the padding lines up the rows: parent y 50 and row y 27
        // give 50 + 27 - 4 = 73, and the first row sits 4 below, at 77.
        OpenMenu(CX11Display::Get(), submenu, parent.GetX() + parent.GetWidth() - overlap,
                 parent.GetY() + parentRow.y - static_cast<int>(kMenuPadding * NativeUIDefaultBackingScale()),
                 parent.GetX() + overlap);
        AnnounceOpened(level + 1);
    }

    // Highlights the row under the point, deepest menu first; false when no menu is there.
    bool PointerAt(int rootX, int rootY, bool press)
    {
        // Sub-menus overlap their parents and lie on top, so the deepest one under the point wins.
        // The decrement inside the test lets the unsigned level reach 0 without wrapping into the
        // loop.
        for (std::size_t level = m_Open.size(); level-- > 0;) {
            long row = -1;
            if (!m_Open[level]->RowAt(rootX, rootY, row))
                continue;
            // Moving back over a parent's row closes what was open below it; over a
            // sub-menu it leaves the parents alone.
            m_Open[level]->Highlight(row);
            // On row -1, the padding, open sub-menus stay as they are.
            if (row >= 0 && (press || SubmenuOf(ItemAt(m_Open[level]->GetMenu(), row)) != nullptr ||
                             m_Open.size() > level + 1))
                ShowSubmenuOf(level, row);
            return true;
        }
        return false;
    }

    void ReleaseAt(int rootX, int rootY)
    {
        // A release 100 ms after opening is ignored even if the pointer moved; at 400 ms it counts
        // if the pointer has moved. Once a button was pressed during tracking, time and motion no
        // longer matter.
        const bool deliberate =
            m_Pressed || (m_Moved && std::chrono::steady_clock::now() - m_Opened > kOpeningClick);
        if (!deliberate)
            return;
        for (std::size_t level = m_Open.size(); level-- > 0;) {
            long row = -1;
            if (m_Open[level]->RowAt(rootX, rootY, row)) {
                // Choose may refuse, for a separator, a disabled item, one with a sub-menu or row
                // -1; the menus then stay open. A release outside them does nothing either.
                Choose(m_Open[level]->GetMenu(), row);
                return;
            }
        }
    }

    void Key(KeySym key)
    {
        // Keys act on the deepest open menu. The list cannot be empty here, because the caller has
        // matched the event's window with an open menu.
        COpenMenu& deepest = *m_Open.back();
        const std::size_t level = m_Open.size() - 1;
        switch (key) {
        case XK_Escape:
            Cancel();
            break;
        case XK_Up:
        case XK_Down:
            MoveHighlight(deepest, key == XK_Down ? 1 : -1);
            break;
        case XK_Right:
            if (deepest.GetHighlighted() >= 0) {
                // Nothing opens for an item without a usable sub-menu, hence the size test before
                // the highlight moves to the new menu's first enabled row.
                ShowSubmenuOf(level, deepest.GetHighlighted());
                if (m_Open.size() > level + 1)
                    MoveHighlight(*m_Open.back(), 1);
            }
            break;
        case XK_Left:
            // Closes the deepest menu but leaves the top one, which Escape closes. The reference
            // taken above is dead after this.
            if (level > 0)
                m_Open.resize(level);
            break;
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
            // An item with a sub-menu is refused by Choose and opened instead, as the right arrow
            // would do, though without highlighting a row in it.
            if (deepest.GetHighlighted() >= 0 && !Choose(deepest.GetMenu(), deepest.GetHighlighted()))
                ShowSubmenuOf(level, deepest.GetHighlighted());
            break;
        default:
            break;
        }
    }

    static void MoveHighlight(COpenMenu& open, int step)
    {
        const long count = ItemCount(open.GetMenu());
        long row = open.GetHighlighted();
        // At most one round, so a menu with nothing to highlight ends the loop and keeps its
        // state.
        for (long tries = 0; tries < count; ++tries) {
            // Wraps at both ends, and adding count keeps the remainder from going negative. With
            // three rows, down from 2 gives 0 and up from 0 gives 2; from no highlight, down gives
            // 0 and up gives 2.
            row = row < 0 && step < 0 ? count - 1 : (row + step + count) % count;
            id item = ItemAt(open.GetMenu(), row);
            if (!IsSeparator(item) && IsItemEnabled(item)) {
                open.Highlight(row);
                return;
            }
        }
    }

    id m_Menu;
    // After the first, an entry is the sub-menu of a row in the one before it, so a level is also
    // a depth and cutting the list closes everything below.
    std::vector<std::unique_ptr<COpenMenu>> m_Open; // the tracked menu first
    // Ends the nested loop, and from then on events and choices are turned down.
    bool m_Done = false;
    bool m_Pressed = false;
    bool m_Moved = false;
    bool m_PointerGrabbed = false;
    bool m_KeyboardGrabbed = false;
    std::chrono::steady_clock::time_point m_Opened;
    // Null means closed without a choice; this is what Run's result is read from.
    id m_Chosen = nullptr;
    long m_ChosenIndex = -1;
};

void EndBeforeClose(Display*)
{
    // The display may close at a time when no menu is tracked.
    if (g_Tracker != nullptr)
        g_Tracker->End();
}

} // namespace

bool NativeUITrackMenu(id menu, int rootX, int rootY, id* chosenMenu, long* chosenIndex)
{
    // Cleared before the checks, so a refused call also leaves defined results.
    if (chosenMenu != nullptr)
        *chosenMenu = nullptr;
    if (chosenIndex != nullptr)
        *chosenIndex = -1;
    // Refuses a second tracking inside a running one, which would take over g_Tracker, as well as
    // objects that are not menus and calls off the main thread.
    if (g_Tracker != nullptr || !Detail::IsKind(menu, NativeUIMenuClass()) || !CThreadRunLoop::GetMain().IsCurrentThread())
        return false;
    CX11Display::AddCloseHook(&EndBeforeClose);
    // Keeps the menu alive through the nested loop, whatever the code run from it releases.
    Retain(menu);
    CMenuTracker tracker(menu);
    g_Tracker = &tracker;
    const bool chosen = tracker.Run(rootX, rootY);
    // Cleared before the action is sent, so the action may itself open a menu.
    g_Tracker = nullptr;
    if (chosen) {
        id chosenOne = tracker.GetChosen();
        // The chosen menu can be a sub-menu, and its action might drop it. This count ends below,
        // so a caller that wants to keep the menu has to retain it.
        Retain(chosenOne);
        if (chosenMenu != nullptr)
            *chosenMenu = chosenOne;
        if (chosenIndex != nullptr)
            *chosenIndex = tracker.GetChosenIndex();
        // After the windows have gone, as the platform sends it.
        objc_msgSend<void, long>(chosenOne, Sel("performActionForItemAtIndex:"), tracker.GetChosenIndex());
        Release(chosenOne);
    }
    Release(menu);
    return chosen;
}

void NativeUISetMenuTrackingHook(INativeMenuTrackingHook* hook) { g_TrackingHook = hook; }

// False when nothing is tracked or the choice is refused. The menus close after the loop has
// noticed, not during this call.
bool NativeUIChooseMenuItem(id menu, long index) { return g_Tracker != nullptr && g_Tracker->Choose(menu, index); }

void NativeUICancelMenuTracking()
{
    if (g_Tracker != nullptr)
        g_Tracker->Cancel();
}

bool NativeUIIsTrackingMenu() { return g_Tracker != nullptr; }

unsigned long NativeUIMenuWindow(id menu)
{
    const COpenMenu* open = g_Tracker != nullptr ? g_Tracker->Find(menu) : nullptr;
    // Sub-menus that are not open at the moment also give 0.
    return open != nullptr ? open->GetWindow() : 0;
}

bool NativeUIMenuItemRect(id menu, long index, CGRect& row)
{
    const COpenMenu* open = g_Tracker != nullptr ? g_Tracker->Find(menu) : nullptr;
    if (open == nullptr || index < 0 || index >= static_cast<long>(open->GetRows().size()))
        return false;
    const Row& r = open->GetRows()[static_cast<std::size_t>(index)];
    // The row spans the full window width, with y counted down from the window's top: row y 27,
    // height 23 in a menu 174 wide gives origin (0, 27) and size 174 by 23.
    row = CGRect{{0, static_cast<double>(r.y)}, {static_cast<double>(open->GetWidth()), static_cast<double>(r.height)}};
    return true;
}

} // namespace NativeUI
