#include "Platform/NativeUI/NativeOpenPanel.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace NativeUI {

namespace {

using Detail::AsIMP;
using Detail::Sel;

const char* const kStateName = "nativeUIOpenPanelState";
const char* const kPanelName = "nativeUIOpenPanel";

// The panel's look, in points.
constexpr double kWidth = 480;
constexpr double kHeight = 360;
constexpr double kMargin = 12;
constexpr double kFieldHeight = 24;
constexpr double kRowHeight = 20;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 28;
constexpr double kFontSize = 12;
const char* const kFontFamily = "DejaVu Sans";
constexpr unsigned kSelection = 0x3874D8;
constexpr unsigned kBorder = 0x8C8C8C;

// Characters of the platform's function keys.
constexpr std::uint32_t kUpArrow = 0xF700;
constexpr std::uint32_t kDownArrow = 0xF701;

NativeUIOpenPanelHook g_Hook = nullptr; // main thread only
void* g_HookContext = nullptr;

struct PanelState
{
    bool canChooseFiles = false;
    bool canChooseDirectories = true;
    std::string folder;
    std::vector<std::string> entries;
    long selected = -1;
    std::size_t firstRow = 0;
    std::string field;
    std::string url;
    int pressedPart = -1;
    bool running = false;
    id view = nullptr; // the content view, owned by the window
};

PanelState* State(id panel) { return Detail::StateOf<PanelState>(panel, NativeUIOpenPanelClass(), kStateName); }

std::string Normalized(const std::filesystem::path& path)
{
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return Normalized(std::filesystem::path(folder) / name);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

void ReadFolder(PanelState& state)
{
    state.entries.clear();
    state.selected = -1;
    state.firstRow = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(state.folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.empty() || name[0] == '.' || !it->is_directory(kind))
            continue;
        state.entries.push_back(name);
        if (state.entries.size() >= kNativeUIOpenPanelMaxEntries)
            break;
    }
    std::sort(state.entries.begin(), state.entries.end());
    state.field = state.folder;
}

void Redraw(PanelState& state)
{
    objc_msgSend<void, BOOL>(state.view, Sel("setNeedsDisplay:"), YES);
}

void EnterFolder(PanelState& state, const std::string& folder)
{
    if (!IsFolder(folder))
        return;
    state.folder = folder;
    ReadFolder(state);
    Redraw(state);
}

// --- geometry, top-left origin ---

CGRect ButtonRect(int part)
{
    const double x = kWidth - kMargin - kButtonWidth - (part == kOpenPanelCancelButton ? kButtonWidth + 10 : 0);
    return CGRect{{x, kHeight - kMargin - kButtonHeight}, {kButtonWidth, kButtonHeight}};
}

CGRect PartRect(int part)
{
    switch (part) {
    case kOpenPanelOpenButton:
    case kOpenPanelCancelButton: return ButtonRect(part);
    case kOpenPanelPathField: return CGRect{{kMargin, kMargin}, {kWidth - 2 * kMargin, kFieldHeight}};
    case kOpenPanelList: {
        const double top = kMargin + kFieldHeight + 10;
        return CGRect{{kMargin, top}, {kWidth - 2 * kMargin, kHeight - kMargin - kButtonHeight - 10 - top}};
    }
    default: return CGRect{{0, 0}, {0, 0}};
    }
}

std::size_t VisibleRows()
{
    return static_cast<std::size_t>((PartRect(kOpenPanelList).size.height - 2) / kRowHeight);
}

bool Inside(const CGRect& r, double x, double y)
{
    return x >= r.origin.x && x < r.origin.x + r.size.width && y >= r.origin.y && y < r.origin.y + r.size.height;
}

CGRect RowRect(const PanelState& state, std::size_t row)
{
    if (row < state.firstRow || row >= state.firstRow + VisibleRows() || row >= state.entries.size())
        return CGRect{{0, 0}, {0, 0}};
    const CGRect list = PartRect(kOpenPanelList);
    return CGRect{{list.origin.x + 1, list.origin.y + 1 + static_cast<double>(row - state.firstRow) * kRowHeight},
                  {list.size.width - 2, kRowHeight}};
}

// --- drawing ---

void SetColour(cairo_t* cairo, unsigned rgb)
{
    cairo_set_source_rgb(cairo, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void Box(cairo_t* cairo, const CGRect& r, unsigned fill, unsigned border)
{
    cairo_rectangle(cairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
    SetColour(cairo, fill);
    cairo_fill(cairo);
    cairo_rectangle(cairo, r.origin.x + 0.5, r.origin.y + 0.5, r.size.width - 1, r.size.height - 1);
    SetColour(cairo, border);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// One line of text inside a rectangle, vertically centred; centred across or from the
// left after a padding, cut with an ellipsis where it does not fit.
void Text(cairo_t* cairo, PangoFontDescription* font, const std::string& text, const CGRect& r, bool centred,
          PangoEllipsizeMode ellipsis, unsigned colour)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    const double padding = 6;
    pango_layout_set_width(layout, static_cast<int>((r.size.width - 2 * padding) * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, ellipsis);
    if (centred)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    SetColour(cairo, colour);
    cairo_move_to(cairo, r.origin.x + padding, r.origin.y + (r.size.height - height) / 2);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);
}

void DrawPanel(id panel, PanelState& state)
{
    cairo_surface_t* backing = NativeUIWindowBacking(panel);
    if (backing == nullptr)
        return;
    const double scale = cairo_image_surface_get_width(backing) / kWidth;
    cairo_t* cairo = cairo_create(backing);
    cairo_scale(cairo, scale, scale);
    SetColour(cairo, kNativeUIWindowBackground);
    cairo_paint(cairo);

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFontFamily);
    pango_font_description_set_absolute_size(font, kFontSize * PANGO_SCALE);

    const CGRect field = PartRect(kOpenPanelPathField);
    Box(cairo, field, 0xFFFFFF, kBorder);
    Text(cairo, font, state.field, field, false, PANGO_ELLIPSIZE_START, 0x000000);

    const CGRect list = PartRect(kOpenPanelList);
    Box(cairo, list, 0xFFFFFF, kBorder);
    for (std::size_t row = state.firstRow; row < state.entries.size() && row < state.firstRow + VisibleRows(); ++row) {
        const CGRect r = RowRect(state, row);
        const bool selected = static_cast<long>(row) == state.selected;
        if (selected) {
            cairo_rectangle(cairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
            SetColour(cairo, kSelection);
            cairo_fill(cairo);
        }
        Text(cairo, font, state.entries[row], r, false, PANGO_ELLIPSIZE_END, selected ? 0xFFFFFF : 0x000000);
    }

    const char* const captions[] = {"Open", "Cancel"};
    for (int part : {kOpenPanelOpenButton, kOpenPanelCancelButton}) {
        const CGRect r = ButtonRect(part);
        // The default button stands out as the platform's does.
        Box(cairo, r, part == kOpenPanelOpenButton ? kSelection : 0xFFFFFF, kBorder);
        Text(cairo, font, captions[part], r, true, PANGO_ELLIPSIZE_END,
             part == kOpenPanelOpenButton ? 0xFFFFFF : 0x000000);
    }
    pango_font_description_free(font);
    cairo_destroy(cairo);
    cairo_surface_flush(backing);
}

// --- actions ---

void End(id panel, long response)
{
    PanelState* state = State(panel);
    if (state == nullptr || !state->running)
        return;
    state->running = false;
    objc_msgSend<void, long>(NativeUIApplication(), Sel("stopModalWithCode:"), response);
}

void Ok(id self, SEL, id)
{
    PanelState* state = State(self);
    if (state == nullptr)
        return;
    const std::string chosen = state->field.empty() ? state->folder : Joined(state->folder, state->field);
    // Only a folder can be opened; the panel stays up for another try.
    if (!IsFolder(chosen))
        return;
    state->url = chosen;
    End(self, NSModalResponseOK);
}

void Cancel(id self, SEL, id) { End(self, NSModalResponseCancel); }

void Select(PanelState& state, long row)
{
    if (row < 0 || row >= static_cast<long>(state.entries.size()))
        return;
    state.selected = row;
    const auto index = static_cast<std::size_t>(row);
    if (index < state.firstRow)
        state.firstRow = index;
    else if (index >= state.firstRow + VisibleRows())
        state.firstRow = index + 1 - VisibleRows();
    state.field = Joined(state.folder, state.entries[index]);
    Redraw(state);
}

void Scroll(PanelState& state, long rows)
{
    const long last = std::max(0L, static_cast<long>(state.entries.size()) - static_cast<long>(VisibleRows()));
    state.firstRow = static_cast<std::size_t>(std::clamp(static_cast<long>(state.firstRow) + rows, 0L, last));
    Redraw(state);
}

// --- the content view ---

id PanelOfView(id view) { return Detail::Variable<objc_object>(view, kPanelName); }

CGPoint TopLeftPoint(id panel, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    (void)panel;
    if (record == nullptr)
        return CGPoint{-1, -1};
    return CGPoint{record->locationInWindow.x, kHeight - 1 - record->locationInWindow.y};
}

int PartAt(PanelState& state, double x, double y, long& row)
{
    row = -1;
    for (int part : {kOpenPanelOpenButton, kOpenPanelCancelButton, kOpenPanelPathField})
        if (Inside(PartRect(part), x, y))
            return part;
    for (std::size_t r = state.firstRow; r < state.entries.size() && r < state.firstRow + VisibleRows(); ++r)
        if (Inside(RowRect(state, r), x, y)) {
            row = static_cast<long>(r);
            return kOpenPanelList;
        }
    return -1;
}

void ViewDrawRect(id self, SEL, CGRect)
{
    id panel = PanelOfView(self);
    if (PanelState* state = State(panel))
        DrawPanel(panel, *state);
}

void ViewMouseDown(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    PanelState* state = State(panel);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (state == nullptr || record == nullptr)
        return;
    const CGPoint point = TopLeftPoint(panel, event);
    long row = -1;
    state->pressedPart = PartAt(*state, point.x, point.y, row);
    if (state->pressedPart != kOpenPanelList)
        return;
    if (record->clickCount >= 2 && row == state->selected)
        EnterFolder(*state, Joined(state->folder, state->entries[static_cast<std::size_t>(row)]));
    else
        Select(*state, row);
}

void ViewMouseUp(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    PanelState* state = State(panel);
    if (state == nullptr)
        return;
    const CGPoint point = TopLeftPoint(panel, event);
    long row = -1;
    const int part = PartAt(*state, point.x, point.y, row);
    const int pressed = std::exchange(state->pressedPart, -1);
    // A button answers when the press and the release are both on it.
    if (part != pressed)
        return;
    if (part == kOpenPanelOpenButton)
        objc_msgSend<void, id>(panel, Sel("ok:"), nullptr);
    else if (part == kOpenPanelCancelButton)
        objc_msgSend<void, id>(panel, Sel("cancel:"), nullptr);
}

void RemoveLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
}

void ViewKeyDown(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    PanelState* state = State(panel);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (state == nullptr || record == nullptr)
        return;
    const std::uint32_t c = NativeUIFirstCharacter(record->characters.c_str());
    if (c == '\r' || c == 3) {
        objc_msgSend<void, id>(panel, Sel("ok:"), nullptr);
    } else if (c == 27) {
        objc_msgSend<void, id>(panel, Sel("cancel:"), nullptr);
    } else if (c == kUpArrow || c == kDownArrow) {
        const long step = c == kUpArrow ? -1 : 1;
        Select(*state, state->selected < 0 ? 0 : state->selected + step);
    } else if (c == 127 || c == 8) {
        RemoveLastCharacter(state->field);
        Redraw(*state);
    } else if (c >= 0x20 && (c < 0xF700 || c > 0xF8FF)) {
        state->field += record->characters;
        Redraw(*state);
    }
}

void ViewScrollWheel(id self, SEL, id event)
{
    PanelState* state = State(PanelOfView(self));
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (state != nullptr && record != nullptr && record->deltaY != 0)
        Scroll(*state, record->deltaY > 0 ? -1 : 1);
}

BOOL ViewAcceptsFirstResponder(id, SEL) { return YES; }

Class ViewClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIViewClass(), "NativeUIOpenPanelView", 0);
        if (c == nullptr)
            return objc_getClass("NativeUIOpenPanelView");
        class_addIvar(c, kPanelName, sizeof(void*), 3, "^v");
        class_addMethod(c, Sel("drawRect:"), AsIMP(&ViewDrawRect), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
        class_addMethod(c, Sel("mouseDown:"), AsIMP(&ViewMouseDown), "v@:@");
        class_addMethod(c, Sel("mouseUp:"), AsIMP(&ViewMouseUp), "v@:@");
        class_addMethod(c, Sel("keyDown:"), AsIMP(&ViewKeyDown), "v@:@");
        class_addMethod(c, Sel("scrollWheel:"), AsIMP(&ViewScrollWheel), "v@:@");
        class_addMethod(c, Sel("acceptsFirstResponder"), AsIMP(&ViewAcceptsFirstResponder), "c@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// --- the panel ---

void SetCanChooseDirectories(id self, SEL, BOOL can)
{
    if (PanelState* state = State(self))
        state->canChooseDirectories = can != NO;
}
void SetCanChooseFiles(id self, SEL, BOOL can)
{
    if (PanelState* state = State(self))
        state->canChooseFiles = can != NO;
}
BOOL CanChooseDirectories(id self, SEL)
{
    PanelState* state = State(self);
    return state != nullptr && state->canChooseDirectories ? YES : NO;
}
BOOL CanChooseFiles(id self, SEL)
{
    PanelState* state = State(self);
    return state != nullptr && state->canChooseFiles ? YES : NO;
}

void SetDirectoryURL(id self, SEL, const char* path)
{
    PanelState* state = State(self);
    if (state == nullptr || path == nullptr)
        return;
    std::error_code error;
    EnterFolder(*state, Normalized(std::filesystem::absolute(path, error)));
}

const char* DirectoryURL(id self, SEL)
{
    PanelState* state = State(self);
    return state != nullptr ? state->folder.c_str() : nullptr;
}

const char* URL(id self, SEL)
{
    PanelState* state = State(self);
    return state != nullptr && !state->url.empty() ? state->url.c_str() : nullptr;
}

// The hook runs inside the modal session, so that it may end the panel.
class CShownHook final : public Corvel::Platform::IRunLoopRequest
{
public:
    CShownHook(id panel, NativeUIOpenPanelHook hook, void* context) : m_Panel(panel), m_Hook(hook), m_Context(context)
    {
        Detail::Retain(m_Panel);
    }
    ~CShownHook() override { Detail::Release(m_Panel); }
    void Perform() override { m_Hook(m_Panel, m_Context); }

private:
    id m_Panel;
    NativeUIOpenPanelHook m_Hook;
    void* m_Context;
};

long RunModal(id self, SEL)
{
    PanelState* state = State(self);
    if (state == nullptr || state->running)
        return NSModalResponseCancel;
    state->url.clear();
    state->running = true;
    objc_msgSend(self, Sel("center"));
    objc_msgSend<BOOL, id>(self, Sel("makeFirstResponder:"), state->view);
    Redraw(*state);
    if (g_Hook != nullptr)
        Corvel::Platform::CThreadRunLoop::GetMain().Perform(new CShownHook(self, g_Hook, g_HookContext),
                                                             Corvel::Platform::kRunLoopModalPanelMode);
    const long response = objc_msgSend<long, id>(NativeUIApplication(), Sel("runModalForWindow:"), self);
    state->running = false;
    objc_msgSend<void, id>(self, Sel("orderOut:"), nullptr);
    return response == NSModalResponseOK ? NSModalResponseOK : NSModalResponseCancel;
}

// The close button cancels; the panel stays for the caller to release.
void PerformClose(id self, SEL, id) { End(self, NSModalResponseCancel); }

void Dealloc(id self, SEL)
{
    if (PanelState* state = Detail::Variable<PanelState>(self, kStateName)) {
        if (state->view != nullptr)
            object_setInstanceVariable(state->view, kPanelName, nullptr);
        delete state;
        object_setInstanceVariable(self, kStateName, nullptr);
    }
    objc_super super{self, NativeUIPanelClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

} // namespace

Class NativeUIOpenPanelClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIPanelClass(), "NSOpenPanel", 0);
        if (c == nullptr)
            return objc_getClass("NSOpenPanel");
        class_addIvar(c, kStateName, sizeof(void*), 3, "^v");
        class_addMethod(c, Sel("setCanChooseDirectories:"), AsIMP(&SetCanChooseDirectories), "v@:c");
        class_addMethod(c, Sel("setCanChooseFiles:"), AsIMP(&SetCanChooseFiles), "v@:c");
        class_addMethod(c, Sel("canChooseDirectories"), AsIMP(&CanChooseDirectories), "c@:");
        class_addMethod(c, Sel("canChooseFiles"), AsIMP(&CanChooseFiles), "c@:");
        class_addMethod(c, Sel("setDirectoryURL:"), AsIMP(&SetDirectoryURL), "v@:*");
        class_addMethod(c, Sel("directoryURL"), AsIMP(&DirectoryURL), "*@:");
        class_addMethod(c, Sel("URL"), AsIMP(&URL), "*@:");
        class_addMethod(c, Sel("runModal"), AsIMP(&RunModal), "q@:");
        class_addMethod(c, Sel("ok:"), AsIMP(&Ok), "v@:@");
        class_addMethod(c, Sel("cancel:"), AsIMP(&Cancel), "v@:@");
        class_addMethod(c, Sel("performClose:"), AsIMP(&PerformClose), "v@:@");
        class_addMethod(c, Sel("dealloc"), AsIMP(&Dealloc), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id NativeUICreateOpenPanel()
{
    id panel = NativeUICreateWindow(NativeUIOpenPanelClass(), CGRect{{0, 0}, {kWidth, kHeight}},
                                    NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
    PanelState* state = State(panel);
    if (state == nullptr) {
        Detail::Release(panel);
        return nullptr;
    }
    state->view = objc_msgSend<id, CGRect>(objc_alloc(ViewClass()), Sel("initWithFrame:"),
                                           CGRect{{0, 0}, {kWidth, kHeight}});
    object_setInstanceVariable(state->view, kPanelName, panel);
    objc_msgSend<void, id>(panel, Sel("setContentView:"), state->view);
    Detail::Release(state->view); // the window keeps it
    objc_msgSend<void, BOOL>(panel, Sel("setReleasedWhenClosed:"), NO);
    objc_msgSend<void, const char*>(panel, Sel("setTitle:"), "Open");
    std::error_code error;
    state->folder = Normalized(std::filesystem::current_path(error));
    if (error)
        state->folder = "/";
    ReadFolder(*state);
    return panel;
}

std::vector<std::string> NativeUIOpenPanelEntries(id panel)
{
    PanelState* state = State(panel);
    return state != nullptr ? state->entries : std::vector<std::string>();
}

std::string NativeUIOpenPanelPathText(id panel)
{
    PanelState* state = State(panel);
    return state != nullptr ? state->field : std::string();
}

std::string NativeUIOpenPanelFolder(id panel)
{
    PanelState* state = State(panel);
    return state != nullptr ? state->folder : std::string();
}

CGRect NativeUIOpenPanelPartRect(id panel, ENativeUIOpenPanelPart part)
{
    return State(panel) != nullptr ? PartRect(part) : CGRect{{0, 0}, {0, 0}};
}

CGRect NativeUIOpenPanelRowRect(id panel, std::size_t row)
{
    PanelState* state = State(panel);
    return state != nullptr ? RowRect(*state, row) : CGRect{{0, 0}, {0, 0}};
}

void NativeUISetOpenPanelShownHook(NativeUIOpenPanelHook hook, void* context)
{
    g_Hook = hook;
    g_HookContext = context;
}

} // namespace NativeUI
