/*
 * Shows a modal file chooser, for opening or saving, drawn by hand with cairo and Pango inside
 * classes registered with the Objective-C runtime. Each panel carries one state struct in an
 * instance variable, and the input handlers of the content view and the name field change that
 * state and ask for a redraw. Drawing and hit testing take their rectangles from the same geometry
 * functions, so what is seen and what is clicked agree. Setters that affect the listing mark it
 * stale, and the folder is read at the next look. A run clears the old result, blocks in the
 * application's modal loop until OK or Cancel ends it, and leaves the chosen path in the state.
 */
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
#include "Platform/NativeUI/NativePanelDrawing.h"
#include "Platform/NativeUI/NativePanelView.h"
#include "Platform/NativeUI/NativeTextField.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/Packages/Packages.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace NativeUI {

namespace {

using Detail::AsIMP;
using Detail::kPanelButtonHeight;
using Detail::kPanelButtonWidth;
using Detail::kPanelFontSize;
using Detail::kPanelMargin;
using Detail::Sel;

// Names the instance variable when it is added, looked up and nulled, so all of these have to use
// this one string.
const char* const kStateName = "nativeUIOpenPanelState";

// The panel's look, in points.
constexpr double kWidth = 480;
// Also the height that the flips between top-left and bottom-left coordinates are taken against,
// so the content view must have exactly this height.
constexpr double kHeight = 360;
constexpr double kFieldHeight = 24;
constexpr double kRowHeight = 20;
constexpr double kNameLabelWidth = 56;
constexpr unsigned kSelection = Detail::kPanelAccent;
constexpr unsigned kBorder = Detail::kPanelBorder;

// Characters of the platform's function keys.
constexpr std::uint32_t kUpArrow = 0xF700;
// Both arrows lie in the range 0xF700 to 0xF8FF, which the key handler keeps out of typed text.
constexpr std::uint32_t kDownArrow = 0xF701;

NativeUIOpenPanelHook g_Hook = nullptr; // main thread only
// Handed back to the hook as it is; a run copies both values into its request, so changing them
// later does not affect a request already queued.
void* g_HookContext = nullptr;

struct Entry
{
    std::string name;
    // In a listing of files this is false for a package shown as one item; in a listing of folders
    // it is true for every entry.
    bool folder = false; // entered on a double click
};

// Deleted in the panel's dealloc. The row numbers in it index `entries` and mean nothing once the
// folder has been read again.
struct OpenPanelState
{
    // Set once at creation; it makes the panel list files whatever `canChooseFiles` says.
    bool save = false;
    bool canChooseFiles = false;
    bool canChooseDirectories = true;
    bool treatsPackages = false;
    // Tells a null type list from an empty one. Both let every name through, but the getter gives
    // null for the first and an empty list for the second.
    bool anyType = true;
    std::vector<std::string> types;
    // Has to be rebuilt after each change of `types`, since the pointers lead into its strings.
    std::vector<const char*> typeList; // null-terminated, over `types`
    bool stale = true;                 // the listing waits for the next look
    std::string folder;
    std::vector<Entry> entries;
    // Index into `entries`, -1 for none.
    long selected = -1;
    // The entry drawn at the top of the listing; scrolling and selecting move it.
    std::size_t firstRow = 0;
    // The text of the path field. Without files it can be typed into and is what OK opens; with
    // files it only shows the folder.
    std::string field;
    // The result of the last run, empty until OK accepts a path.
    std::string url;
    // The part under the last mouse press, -1 when none; it is compared with the part under the
    // release.
    int pressedPart = -1;
    // True from the start of a run until its end is asked for; it refuses a nested run and a
    // second ending.
    bool running = false;
    id view = nullptr;      // the content view, owned by the window
    id nameField = nullptr; // a subview of the content view
};

// The open panel's class derives from the save panel's, so one lookup with the base class serves
// both kinds. Callers check for null.
OpenPanelState* OpenPanelOf(id panel)
{
    return Detail::StateOf<OpenPanelState>(panel, NativeUISavePanelClass(), kStateName);
}

bool ListsFiles(const OpenPanelState& state) { return state.save || state.canChooseFiles; }

// Copies the field's text, so the result stays usable when the field is changed afterwards; a null
// string reads as empty.
std::string NameText(const OpenPanelState& state)
{
    const char* text = objc_msgSend<const char*>(state.nameField, Sel("stringValue"));
    return text != nullptr ? text : "";
}

void SetNameText(OpenPanelState& state, const std::string& text)
{
    objc_msgSend<void, const char*>(state.nameField, Sel("setStringValue:"), text.c_str());
}

// Works on the text alone: "/a/b/../c/" becomes "/a/c/" and then "/a/c". Links are not resolved,
// and the size check keeps the root "/" from becoming empty.
std::string Normalized(const std::filesystem::path& path)
{
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// An absolute name replaces the folder, so "/tmp/x" typed in "/home" gives "/tmp/x", and ".." in
// "/a/b" gives "/a".
std::string Joined(const std::string& folder, const std::string& name)
{
    return Normalized(std::filesystem::path(folder) / name);
}

// With the error code overload, a path that is missing or can't be examined counts as no folder
// instead of throwing. A link to a folder counts as one.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool TypeAllowed(const OpenPanelState& state, const std::string& name)
{
    return NativeUIFileTypeAllowed(name, state.anyType ? nullptr : &state.types);
}

// A folder is one item, as a file is, when it is a package not browsed into.
bool ShownAsFolder(const OpenPanelState& state, const std::string& name)
{
    return state.treatsPackages || !Corvel::Platform::HasPackageExtension(name.c_str());
}

// Rebuilds the listing from disk. Selection and scroll position go back to the start because they
// index the old entries.
void ReadFolder(OpenPanelState& state)
{
    state.stale = false;
    state.entries.clear();
    state.selected = -1;
    state.firstRow = 0;
    const bool files = ListsFiles(state);
    std::error_code error;
    // A folder that can't be opened sets the error, which ends the loop at once and leaves the
    // listing empty.
    std::filesystem::directory_iterator it(state.folder, std::filesystem::directory_options::skip_permission_denied, error);
    // Advancing with `increment(error)` keeps a failure midway from throwing; the entries read so
    // far stay.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind;
        const bool directory = it->is_directory(kind);
        // Without files, each visible directory is listed, packages included, and the type list
        // plays no part.
        if (!files) {
            if (!directory)
                continue;
            state.entries.push_back(Entry{std::move(name), true});
        } else {
            const bool folder = directory && ShownAsFolder(state, name);
            // The type list applies to files and to packages shown as one item. Folders that can
            // be entered are listed whatever their names, or one could not browse through them.
            if (!folder && !TypeAllowed(state, name))
                continue;
            state.entries.push_back(Entry{std::move(name), folder});
        }
        // The limit counts entries kept, not names seen, and applies in the order the directory
        // yields them, as sorting comes afterwards.
        if (state.entries.size() >= kNativeUIOpenPanelMaxEntries)
            break;
    }
    // Names compare byte by byte, so "Zoo" comes before "apple".
    std::sort(state.entries.begin(), state.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // Reading the folder also replaces whatever was typed or selected into the path field.
    state.field = state.folder;
}

// The listing as the panel would show it now.
OpenPanelState& Listed(OpenPanelState& state)
{
    if (state.stale)
        ReadFolder(state);
    return state;
}

// Only marks the view; the drawing itself comes later through "drawRect:".
void RedrawPanel(OpenPanelState& state)
{
    objc_msgSend<void, BOOL>(state.view, Sel("setNeedsDisplay:"), YES);
}

// Reads the folder at once, so the entries are already the new ones when this returns. A path that
// is no folder changes nothing.
void EnterFolder(OpenPanelState& state, const std::string& folder)
{
    if (!IsFolder(folder))
        return;
    state.folder = folder;
    ReadFolder(state);
    RedrawPanel(state);
}

// --- geometry, top-left origin ---

CGRect ButtonRect(int part)
{
    // The Open button ends at the right margin; Cancel stands one button width and 10 points to
    // its left.
    const double x = kWidth - kPanelMargin - kPanelButtonWidth -
                     (part == kOpenPanelCancelButton ? kPanelButtonWidth + 10 : 0);
    return CGRect{{x, kHeight - kPanelMargin - kPanelButtonHeight}, {kPanelButtonWidth, kPanelButtonHeight}};
}

// The name field's row sits between the listing and the buttons.
double NameFieldTop() { return kHeight - kPanelMargin - kPanelButtonHeight - 10 - kFieldHeight; }

// A part that the panel doesn't show has an empty rectangle, which no point is inside of.
CGRect PartRect(const OpenPanelState& state, int part)
{
    const bool files = ListsFiles(state);
    switch (part) {
    case kOpenPanelOpenButton:
    case kOpenPanelCancelButton: return ButtonRect(part);
    case kOpenPanelPathField:
        return CGRect{{kPanelMargin, kPanelMargin}, {kWidth - 2 * kPanelMargin, kFieldHeight}};
    case kOpenPanelList: {
        const double top = kPanelMargin + kFieldHeight + 10;
        // Without files there is no name row, so the list reaches down to 10 points above the
        // buttons.
        const double bottom = files ? NameFieldTop() - 10 : kHeight - kPanelMargin - kPanelButtonHeight - 10;
        return CGRect{{kPanelMargin, top}, {kWidth - 2 * kPanelMargin, bottom - top}};
    }
    case kOpenPanelNameField:
        if (!files)
            break;
        return CGRect{{kPanelMargin + kNameLabelWidth, NameFieldTop()},
                      {kWidth - 2 * kPanelMargin - kNameLabelWidth, kFieldHeight}};
    default: break;
    }
    return CGRect{{0, 0}, {0, 0}};
}

// Takes off the border, one point above and one below, and counts whole rows only: a list 210
// points high gives (210 - 2) / 20 = 10.4, so 10 rows.
std::size_t VisibleRows(const OpenPanelState& state)
{
    return static_cast<std::size_t>((PartRect(state, kOpenPanelList).size.height - 2) / kRowHeight);
}

// The field as a subview: the content view is not flipped.
void PlaceNameField(OpenPanelState& state)
{
    if (state.nameField == nullptr)
        return;
    const bool files = ListsFiles(state);
    // The field exists in every panel and is only hidden while folders alone are listed, so
    // switching modes keeps its text.
    objc_msgSend<void, BOOL>(state.nameField, Sel("setHidden:"), files ? NO : YES);
    if (!files)
        return;
    CGRect r = PartRect(state, kOpenPanelNameField);
    // Turns the top edge into a bottom-left origin: a 24 point field whose top is at 290 gets y =
    // 360 - 290 - 24 = 46.
    r.origin.y = kHeight - r.origin.y - r.size.height;
    objc_msgSend<void, CGRect>(state.nameField, Sel("setFrame:"), r);
}

// The right and bottom edges are outside, so a point on the line between two rows belongs to the
// lower one only.
bool Inside(const CGRect& r, double x, double y)
{
    return x >= r.origin.x && x < r.origin.x + r.size.width && y >= r.origin.y && y < r.origin.y + r.size.height;
}

CGRect RowRect(const OpenPanelState& state, std::size_t row)
{
    // Rows scrolled out of view or past the end get an empty rectangle. The first test also keeps
    // the unsigned subtraction below from wrapping.
    if (row < state.firstRow || row >= state.firstRow + VisibleRows(state) || row >= state.entries.size())
        return CGRect{{0, 0}, {0, 0}};
    const CGRect list = PartRect(state, kOpenPanelList);
    // The extra point clears the border. With row 5 at the top, row 7 starts (7 - 5) * 20 = 40
    // points below the first.
    return CGRect{{list.origin.x + 1, list.origin.y + 1 + static_cast<double>(row - state.firstRow) * kRowHeight},
                  {list.size.width - 2, kRowHeight}};
}

// --- drawing ---

using Detail::Box;
using Detail::Text;

void DrawPanel(id panel, OpenPanelState& state)
{
    cairo_surface_t* backing = NativeUIWindowBacking(panel);
    if (backing == nullptr)
        return;
    // A setter may have left the listing stale, so it is read here, before anything that depends
    // on the entries is drawn.
    Listed(state);
    // From here on everything is drawn in points: a backing 960 pixels wide gives 960 / 480 = 2
    // pixels per point.
    const double scale = cairo_image_surface_get_width(backing) / kWidth;
    cairo_t* cairo = cairo_create(backing);
    cairo_scale(cairo, scale, scale);
    NativeUISetSourceRGB(cairo, kNativeUIWindowBackground);
    cairo_paint(cairo);

    PangoFontDescription* font = Detail::CreatePanelFont(kPanelFontSize);

    const bool files = ListsFiles(state);
    const CGRect field = PartRect(state, kOpenPanelPathField);
    // Listing files, the path only shows where the panel is; the name field takes the keys.
    Box(cairo, field, files ? kNativeUIWindowBackground : 0xFFFFFF, kBorder);
    Text(cairo, font, state.field, field, false, PANGO_ELLIPSIZE_START, 0x000000);

    const CGRect list = PartRect(state, kOpenPanelList);
    Box(cairo, list, 0xFFFFFF, kBorder);
    for (std::size_t row = state.firstRow; row < state.entries.size() && row < state.firstRow + VisibleRows(state); ++row) {
        const CGRect r = RowRect(state, row);
        const bool selected = static_cast<long>(row) == state.selected;
        if (selected) {
            cairo_rectangle(cairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
            NativeUISetSourceRGB(cairo, kSelection);
            cairo_fill(cairo);
        }
        const Entry& entry = state.entries[row];
        // Among files, a trailing "/" tells the folders one can enter.
        Text(cairo, font, files && entry.folder ? entry.name + "/" : entry.name, r, false, PANGO_ELLIPSIZE_END,
             selected ? 0xFFFFFF : 0x000000);
    }
    if (files) {
        const CGRect name = PartRect(state, kOpenPanelNameField);
        Text(cairo, font,
             "Name:", CGRect{{kPanelMargin - 6, name.origin.y}, {kNameLabelWidth + 6, name.size.height}},
             false, PANGO_ELLIPSIZE_END, 0x000000);
    }

    // Indexed by the part's value, so the order here must match the two button constants, which
    // have to be 0 and 1.
    const char* const captions[] = {state.save ? "Save" : "Open", "Cancel"};
    for (int part : {kOpenPanelOpenButton, kOpenPanelCancelButton})
        Detail::DrawPanelButton(cairo, font, ButtonRect(part), captions[part], part == kOpenPanelOpenButton);
    pango_font_description_free(font);
    cairo_destroy(cairo);
    // Finishes pending drawing, so that code reading the backing's pixels directly sees all of it.
    cairo_surface_flush(backing);
}

// --- actions ---

void End(id panel, long response)
{
    // Every way out of a run, by button, key or closing, comes through here. Outside a run it does
    // nothing, so a stray "cancel:" can't stop some other modal session.
    OpenPanelState* state = OpenPanelOf(panel);
    if (state == nullptr || !state->running)
        return;
    // Cleared before the loop is told to stop, so a second OK or Cancel arriving before the loop
    // returns is ignored.
    state->running = false;
    objc_msgSend<void, long>(NativeUIApplication(), Sel("stopModalWithCode:"), response);
}

// A file of the folder, or a folder to enter: what OK does with a name.
void OkOnName(id self, OpenPanelState& state)
{
    // Typed text wins over the selection; the selected row counts only when the name field is
    // empty.
    std::string name = NameText(state);
    if (name.empty() && state.selected >= 0)
        name = state.entries[static_cast<std::size_t>(state.selected)].name;
    if (name.empty())
        return;
    const std::string chosen = Joined(state.folder, name);
    const bool directory = IsFolder(chosen);
    const std::string leaf = std::filesystem::path(chosen).filename().string();
    // OK on a folder goes into it rather than choosing it. A package shown as one item fails this
    // test and is handled as a file below.
    if (directory && ShownAsFolder(state, leaf)) {
        EnterFolder(state, chosen);
        if (!state.save)
            SetNameText(state, "");
        return;
    }
    // The panel stays up for another try.
    if (state.save) {
        // The file itself need not exist, but the folder it goes into must, which matters for a
        // typed path such as "new/a.txt". An existing directory can't be saved over.
        if (directory || !IsFolder(std::filesystem::path(chosen).parent_path().string()))
            return;
    } else {
        // To be opened, the item must exist and fit the type list; a package passes here like a
        // file.
        std::error_code error;
        if (!std::filesystem::exists(chosen, error) || !TypeAllowed(state, leaf))
            return;
    }
    // Stored before the run is ended, so the path is there when "runModal" returns to its caller.
    state.url = chosen;
    End(self, NSModalResponseOK);
}

void Ok(id self, SEL, id)
{
    OpenPanelState* state = OpenPanelOf(self);
    if (state == nullptr)
        return;
    if (ListsFiles(*state)) {
        OkOnName(self, *state);
        return;
    }
    // The field normally holds an absolute path, which replaces the folder in the join; text
    // without a leading "/" is taken relative to the folder shown. An empty field means that
    // folder itself.
    const std::string chosen = state->field.empty() ? state->folder : Joined(state->folder, state->field);
    // Only a folder can be opened; the panel stays up for another try.
    if (!IsFolder(chosen))
        return;
    state->url = chosen;
    End(self, NSModalResponseOK);
}

void Cancel(id self, SEL, id) { End(self, NSModalResponseCancel); }

// Rows outside the listing are ignored, so stepping past either end with the arrows leaves the
// selection where it is.
void Select(OpenPanelState& state, long row)
{
    if (row < 0 || row >= static_cast<long>(state.entries.size()))
        return;
    state.selected = row;
    const auto index = static_cast<std::size_t>(row);
    // Scrolls just far enough to show the row: with 10 visible rows from 0, selecting row 12 makes
    // 12 + 1 - 10 = 3 the top one, and rows 3 to 12 show.
    if (index < state.firstRow)
        state.firstRow = index;
    else if (index >= state.firstRow + VisibleRows(state))
        state.firstRow = index + 1 - VisibleRows(state);
    const Entry& entry = state.entries[index];
    // The full path goes into the field because that field is what OK reads when only folders are
    // listed.
    if (!ListsFiles(state))
        state.field = Joined(state.folder, entry.name);
    else if (!state.save || !entry.folder)
        SetNameText(state, entry.name); // a folder clicked in a save panel keeps the typed name
    RedrawPanel(state);
}

void Scroll(OpenPanelState& state, long rows)
{
    // The largest top row that still fills the list: 25 entries with 10 visible give 15. Signed
    // numbers and the floor of 0 keep a short listing from giving a negative limit, which `clamp`
    // can't take.
    const long last = std::max(0L, static_cast<long>(state.entries.size()) - static_cast<long>(VisibleRows(state)));
    state.firstRow = static_cast<std::size_t>(std::clamp(static_cast<long>(state.firstRow) + rows, 0L, last));
    RedrawPanel(state);
}

// --- the content view ---

using Detail::PanelOfView;

CGPoint TopLeftPoint(id event) { return Detail::PanelEventPoint(event, kHeight); }

// `row` is set only for a hit on an entry. The empty space under the last entry gives -1, not the
// list, and the name field isn't tested because it is a view of its own.
int PartAt(OpenPanelState& state, double x, double y, long& row)
{
    row = -1;
    for (int part : {kOpenPanelOpenButton, kOpenPanelCancelButton, kOpenPanelPathField})
        if (Inside(PartRect(state, part), x, y))
            return part;
    for (std::size_t r = state.firstRow; r < state.entries.size() && r < state.firstRow + VisibleRows(state); ++r)
        if (Inside(RowRect(state, r), x, y)) {
            row = static_cast<long>(r);
            return kOpenPanelList;
        }
    return -1;
}

// The dirty rectangle is ignored and the whole panel repainted.
void PanelViewDrawRect(id self, SEL, CGRect)
{
    id panel = PanelOfView(self);
    if (OpenPanelState* state = OpenPanelOf(panel))
        DrawPanel(panel, *state);
}

void PanelViewMouseDown(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    OpenPanelState* state = OpenPanelOf(panel);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (state == nullptr || record == nullptr)
        return;
    const CGPoint point = TopLeftPoint(event);
    long row = -1;
    // Remembered for the release, which decides about the buttons; rows are dealt with on the
    // press.
    state->pressedPart = PartAt(*state, point.x, point.y, row);
    if (state->pressedPart != kOpenPanelList)
        return;
    // The row must already be selected, so two quick clicks on different rows only select.
    // Entering a folder clears the selection, so a third quick click selects a row in the new
    // listing rather than entering it.
    if (record->clickCount >= 2 && row == state->selected) {
        // Refers into the listing, which entering a folder clears; the path is built from it
        // before that call and it isn't used afterwards.
        const Entry& entry = state->entries[static_cast<std::size_t>(row)];
        if (entry.folder)
            EnterFolder(*state, Joined(state->folder, entry.name));
        else
            objc_msgSend<void, id>(panel, Sel("ok:"), nullptr);
    } else {
        Select(*state, row);
    }
}

void PanelViewMouseUp(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    OpenPanelState* state = OpenPanelOf(panel);
    if (state == nullptr)
        return;
    const CGPoint point = TopLeftPoint(event);
    long row = -1;
    const int part = PartAt(*state, point.x, point.y, row);
    // Reset whatever the release hits, so an old press can't pair with a later release.
    const int pressed = std::exchange(state->pressedPart, -1);
    // A button answers when the press and the release are both on it.
    if (part != pressed)
        return;
    if (part == kOpenPanelOpenButton)
        objc_msgSend<void, id>(panel, Sel("ok:"), nullptr);
    else if (part == kOpenPanelCancelButton)
        objc_msgSend<void, id>(panel, Sel("cancel:"), nullptr);
}

// Removes one whole UTF-8 character: for "é", bytes C3 A9, it steps back over the continuation
// byte A9 to C3 and erases both. Cutting one byte would leave broken text.
void RemoveLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
}

void PanelViewKeyDown(id self, SEL, id event)
{
    id panel = PanelOfView(self);
    OpenPanelState* state = OpenPanelOf(panel);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (state == nullptr || record == nullptr)
        return;
    const std::uint32_t c = NativeUIFirstCharacter(record->characters.c_str());
    // Return and Enter, tested before the typing branches so that they act the same in every mode.
    if (c == '\r' || c == 3) {
        objc_msgSend<void, id>(panel, Sel("ok:"), nullptr);
    } else if (c == 27) {
        objc_msgSend<void, id>(panel, Sel("cancel:"), nullptr);
    } else if (c == kUpArrow || c == kDownArrow) {
        const long step = c == kUpArrow ? -1 : 1;
        // With nothing selected either arrow picks the first row; otherwise it moves by one, and
        // Select drops a step past the ends.
        Select(*state, state->selected < 0 ? 0 : state->selected + step);
    } else if (ListsFiles(*state)) {
        // What is typed while the listing has the keys goes on into the name field.
        id window = objc_msgSend<id>(self, Sel("window"));
        // The focus moves first and the same event is then passed on, so the first key typed isn't
        // lost and the following ones go to the field directly.
        objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), state->nameField);
        objc_msgSend<void, id>(state->nameField, Sel("keyDown:"), event);
    } else if (c == 127 || c == 8) {
        // Reached only when folders alone are listed, where the path field is edited here because
        // it is drawn and not a view.
        RemoveLastCharacter(state->field);
        RedrawPanel(*state);
    } else if (c >= 0x20 && (c < 0xF700 || c > 0xF8FF)) {
        // Control characters and function keys have been kept out by the test on the first
        // character; the event's whole text is added, not only that character.
        state->field += record->characters;
        RedrawPanel(*state);
    }
}

void PanelViewScrollWheel(id self, SEL, id event)
{
    OpenPanelState* state = OpenPanelOf(PanelOfView(self));
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    // One row for each event however large the delta; a positive one moves toward the start of the
    // listing.
    if (state != nullptr && record != nullptr && record->deltaY != 0)
        Scroll(*state, record->deltaY > 0 ? -1 : 1);
}


// --- the name field: Return, Enter and Escape answer for the panel, arrows move the listing ---

void NameFieldKeyDown(id self, SEL selector, id event)
{
    id panel = objc_msgSend<id>(self, Sel("window"));
    OpenPanelState* state = OpenPanelOf(panel);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    const std::uint32_t c = record != nullptr ? NativeUIFirstCharacter(record->characters.c_str()) : 0;
    if (state != nullptr && (c == '\r' || c == 3)) {
        objc_msgSend<void, id>(panel, Sel("ok:"), nullptr);
    } else if (state != nullptr && c == 27) {
        objc_msgSend<void, id>(panel, Sel("cancel:"), nullptr);
    } else if (state != nullptr && (c == kUpArrow || c == kDownArrow)) {
        Select(*state, state->selected < 0 ? 0 : state->selected + (c == kUpArrow ? -1 : 1));
    } else {
        // Other keys get the text field's normal editing. The lookup starts at the parent class;
        // sending "keyDown:" to `self` would come straight back here.
        objc_super super{self, NativeUITextFieldClass()};
        objc_msgSendSuper<void, id>(&super, selector, event);
    }
}

Class NameFieldClass()
{
    // The static makes registration happen once, at first use.
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUITextFieldClass(), "NativeUIPanelNameField", 0);
        // Null when the name is already taken in the runtime; the class registered under it is
        // used then.
        if (c == nullptr)
            return objc_getClass("NativeUIPanelNameField");
        class_addMethod(c, Sel("keyDown:"), AsIMP(&NameFieldKeyDown), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

Class PanelViewClass()
{
    static const Class cls = [] {
        Detail::SPanelViewMethods methods;
        methods.drawRect = &PanelViewDrawRect;
        methods.mouseDown = &PanelViewMouseDown;
        methods.mouseUp = &PanelViewMouseUp;
        methods.keyDown = &PanelViewKeyDown;
        methods.scrollWheel = &PanelViewScrollWheel;
        return Detail::MakePanelViewClass("NativeUIOpenPanelView", methods);
    }();
    return cls;
}

// --- the panel ---

void SetCanChooseDirectories(id self, SEL, BOOL can)
{
    if (OpenPanelState* state = OpenPanelOf(self))
        state->canChooseDirectories = can != NO;
}
void SetCanChooseFiles(id self, SEL, BOOL can)
{
    OpenPanelState* state = OpenPanelOf(self);
    // A save panel lists files regardless, so the setting is ignored there.
    if (state == nullptr || state->save)
        return;
    state->canChooseFiles = can != NO;
    // The mode decides which entries are listed as well as whether the name field shows, so both
    // are brought up to date.
    state->stale = true;
    PlaceNameField(*state);
}
BOOL CanChooseDirectories(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    return state != nullptr && state->canChooseDirectories ? YES : NO;
}
BOOL CanChooseFiles(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    // Answers for what the panel does, so a save panel reports YES though its own flag stays
    // false.
    return state != nullptr && ListsFiles(*state) ? YES : NO;
}

void SetTreatsPackages(id self, SEL, BOOL treats)
{
    if (OpenPanelState* state = OpenPanelOf(self)) {
        state->treatsPackages = treats != NO;
        // Packages change between folder and single item, which alters both the entries and the
        // type filter's effect on them.
        state->stale = true;
    }
}
BOOL TreatsPackages(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    return state != nullptr && state->treatsPackages ? YES : NO;
}

void SetAllowedFileTypes(id self, SEL, const char* const* types)
{
    OpenPanelState* state = OpenPanelOf(self);
    if (state == nullptr)
        return;
    state->anyType = types == nullptr;
    state->types.clear();
    // The strings are copied, so the caller's array may go away after the call.
    for (; types != nullptr && *types != nullptr; ++types)
        state->types.emplace_back(*types);
    // Filled only once `types` is complete: adding a string later could move the others and leave
    // these pointers dangling.
    state->typeList.clear();
    for (const std::string& type : state->types)
        state->typeList.push_back(type.c_str());
    // Ends the list even when it holds no types, so the getter can hand it out as it is.
    state->typeList.push_back(nullptr);
    state->stale = true;
}
// The pointers belong to the panel and hold until the types are next set or the panel is
// deallocated.
const char* const* AllowedFileTypes(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    return state != nullptr && !state->anyType ? state->typeList.data() : nullptr;
}

void SetNameFieldStringValue(id self, SEL, const char* name)
{
    if (OpenPanelState* state = OpenPanelOf(self))
        SetNameText(*state, name != nullptr ? name : "");
}
const char* NameFieldStringValue(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    return state != nullptr ? objc_msgSend<const char*>(state->nameField, Sel("stringValue")) : nullptr;
}

void SetDirectoryURL(id self, SEL, const char* path)
{
    OpenPanelState* state = OpenPanelOf(self);
    if (state == nullptr || path == nullptr)
        return;
    std::error_code error;
    // A relative path is taken from the process's current directory. If the result is no folder,
    // the panel silently keeps the one it has.
    const std::string folder = Normalized(std::filesystem::absolute(path, error));
    if (error || !IsFolder(folder))
        return;
    state->folder = folder;
    // The path field still shows the old text until the coming redraw, or another look, reads the
    // folder.
    state->stale = true;
    RedrawPanel(*state);
}

// Points into the state, so it holds only until the panel moves to another folder or is
// deallocated.
const char* DirectoryURL(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    return state != nullptr ? state->folder.c_str() : nullptr;
}

// Null before the first accepted path and again after a cancelled run, since each run starts by
// clearing it.
const char* URL(id self, SEL)
{
    OpenPanelState* state = OpenPanelOf(self);
    return state != nullptr && !state->url.empty() ? state->url.c_str() : nullptr;
}

// The hook runs inside the modal session, so that it may end the panel.
class CShownHook final : public Corvel::Platform::IRunLoopRequest
{
public:
    CShownHook(id panel, NativeUIOpenPanelHook hook, void* context) : m_Panel(panel), m_Hook(hook), m_Context(context)
    {
        // Holds the panel from queueing to the end of the request, in case its other owners let go
        // of it meanwhile.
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
    OpenPanelState* state = OpenPanelOf(self);
    // A call made while the panel is already running is answered as cancelled and leaves the
    // running session as it is.
    if (state == nullptr || state->running)
        return NSModalResponseCancel;
    state->url.clear();
    state->running = true;
    // Read before the proposed name is looked up, because the search below needs the current
    // entries.
    Listed(*state);
    const bool files = ListsFiles(*state);
    if (files && !state->save) {
        // The proposed name is selected when it is listed.
        const std::string name = NameText(*state);
        // An empty name skips the search. Names are compared exactly and the first match ends it;
        // Select also scrolls the row into view.
        for (std::size_t row = 0; !name.empty() && row < state->entries.size(); ++row)
            if (state->entries[row].name == name) {
                Select(*state, static_cast<long>(row));
                break;
            }
    }
    objc_msgSend(self, Sel("center"));
    // The keys go where typing is handled: the name field when files are listed, the content view,
    // which edits the path itself, when not.
    objc_msgSend<BOOL, id>(self, Sel("makeFirstResponder:"), files ? state->nameField : state->view);
    RedrawPanel(*state);
    // Queued before the blocking call below, in the modal mode, so it is performed once that
    // session's loop is running.
    if (g_Hook != nullptr)
        Corvel::Platform::CThreadRunLoop::GetMain().Perform(new CShownHook(self, g_Hook, g_HookContext),
                                                             Corvel::Platform::kRunLoopModalPanelMode);
    // Blocks until "stopModalWithCode:" arrives, normally from End.
    const long response = objc_msgSend<long, id>(NativeUIApplication(), Sel("runModalForWindow:"), self);
    // End has normally cleared this already; it is repeated for a session stopped in some other
    // way, or the panel could never run again.
    state->running = false;
    objc_msgSend<void, id>(self, Sel("orderOut:"), nullptr);
    // Any code other than OK becomes Cancel, so callers have two results to handle.
    return response == NSModalResponseOK ? NSModalResponseOK : NSModalResponseCancel;
}

// Null keeps what the panel has.
void StartAt(id self, const char* folder, const char* name)
{
    // The setters are called as plain functions; they don't use the selector, so null will do.
    if (folder != nullptr)
        SetDirectoryURL(self, nullptr, folder);
    if (name != nullptr)
        SetNameFieldStringValue(self, nullptr, name);
}

long RunModalForDirectoryFileTypes(id self, SEL, const char* folder, const char* name, const char* const* types)
{
    // Unlike the folder and the name, null types don't keep the old setting but allow every type.
    SetAllowedFileTypes(self, nullptr, types);
    StartAt(self, folder, name);
    return RunModal(self, nullptr);
}

// Runs with whatever type list was set before.
long RunModalForDirectoryFile(id self, SEL, const char* folder, const char* name)
{
    StartAt(self, folder, name);
    return RunModal(self, nullptr);
}

// The close button cancels; the panel stays for the caller to release.
void PerformClose(id self, SEL, id) { End(self, NSModalResponseCancel); }

void OpenPanelDealloc(id self, SEL)
{
    if (OpenPanelState* state = Detail::Variable<OpenPanelState>(self, kStateName)) {
        // The view may outlive the panel when something else retains it, so it is detached before
        // the state goes away.
        Detail::DetachPanelView(state->view);
        delete state;
        // Leaves no pointer to the deleted state while the parent classes' dealloc still runs.
        object_setInstanceVariable(self, kStateName, nullptr);
    }
    // The parent is named outright rather than taken from the object's class: for an "NSOpenPanel"
    // that would be "NSSavePanel", whose dealloc is this function, and it would call itself
    // without end.
    objc_super super{self, NativeUIPanelClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

id CreatePanel(Class cls, bool save)
{
    id panel = NativeUICreateWindow(cls, CGRect{{0, 0}, {kWidth, kHeight}},
                                    NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
    OpenPanelState* state = OpenPanelOf(panel);
    if (state == nullptr) {
        Detail::Release(panel);
        return nullptr;
    }
    // Set before the name field is placed, since the mode decides whether the field is shown.
    state->save = save;
    state->view = Detail::AttachPanelView(panel, PanelViewClass(), CGSize{kWidth, kHeight});
    state->nameField = objc_msgSend<id, CGRect>(objc_alloc(NameFieldClass()), Sel("initWithFrame:"),
                                                CGRect{{0, 0}, {kWidth, kFieldHeight}});
    objc_msgSend<void, id>(state->view, Sel("addSubview:"), state->nameField);
    // Balances the alloc, so the view is the only owner and the state's pointer lasts as long as
    // the view keeps the field.
    Detail::Release(state->nameField); // the view keeps it
    PlaceNameField(*state);
    // Closing must not release the panel, as its creator still holds it and may read the result or
    // run it again.
    objc_msgSend<void, BOOL>(panel, Sel("setReleasedWhenClosed:"), NO);
    objc_msgSend<void, const char*>(panel, Sel("setTitle:"), save ? "Save" : "Open");
    std::error_code error;
    // The panel starts in the process's current directory, or in "/" when that can't be
    // determined.
    state->folder = Normalized(std::filesystem::current_path(error));
    if (error)
        state->folder = "/";
    state->field = state->folder;
    return panel;
}

// Does a pending read first, so the queries below answer with what the panel would show even if it
// was never drawn.
OpenPanelState* ListedState(id panel)
{
    OpenPanelState* state = OpenPanelOf(panel);
    return state != nullptr ? &Listed(*state) : nullptr;
}

} // namespace

Class NativeUISavePanelClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIPanelClass(), "NSSavePanel", 0);
        if (c == nullptr)
            return objc_getClass("NSSavePanel");
        // The alignment is given as a power of two, so 3 means 2^3 = 8 bytes. Instance variables
        // can only be added before the class is registered.
        class_addIvar(c, kStateName, sizeof(void*), 3, "^v");
        // The encoding has to match the function: "v" for the result, "@:" for self and the
        // selector, then the arguments, here "c" for a BOOL.
        class_addMethod(c, Sel("setCanChooseDirectories:"), AsIMP(&SetCanChooseDirectories), "v@:c");
        class_addMethod(c, Sel("setCanChooseFiles:"), AsIMP(&SetCanChooseFiles), "v@:c");
        class_addMethod(c, Sel("canChooseDirectories"), AsIMP(&CanChooseDirectories), "c@:");
        class_addMethod(c, Sel("canChooseFiles"), AsIMP(&CanChooseFiles), "c@:");
        class_addMethod(c, Sel("setTreatsFilePackagesAsDirectories:"), AsIMP(&SetTreatsPackages), "v@:c");
        class_addMethod(c, Sel("treatsFilePackagesAsDirectories"), AsIMP(&TreatsPackages), "c@:");
        class_addMethod(c, Sel("setAllowedFileTypes:"), AsIMP(&SetAllowedFileTypes), "v@:^*");
        class_addMethod(c, Sel("allowedFileTypes"), AsIMP(&AllowedFileTypes), "^*@:");
        class_addMethod(c, Sel("setNameFieldStringValue:"), AsIMP(&SetNameFieldStringValue), "v@:*");
        class_addMethod(c, Sel("nameFieldStringValue"), AsIMP(&NameFieldStringValue), "*@:");
        class_addMethod(c, Sel("setDirectoryURL:"), AsIMP(&SetDirectoryURL), "v@:*");
        class_addMethod(c, Sel("directoryURL"), AsIMP(&DirectoryURL), "*@:");
        class_addMethod(c, Sel("URL"), AsIMP(&URL), "*@:");
        class_addMethod(c, Sel("runModal"), AsIMP(&RunModal), "q@:");
        class_addMethod(c, Sel("runModalForDirectory:file:"), AsIMP(&RunModalForDirectoryFile), "q@:**");
        class_addMethod(c, Sel("ok:"), AsIMP(&Ok), "v@:@");
        class_addMethod(c, Sel("cancel:"), AsIMP(&Cancel), "v@:@");
        class_addMethod(c, Sel("performClose:"), AsIMP(&PerformClose), "v@:@");
        class_addMethod(c, Sel("dealloc"), AsIMP(&OpenPanelDealloc), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

Class NativeUIOpenPanelClass()
{
    static const Class cls = [] {
        // Inherits the state variable and all the methods above; only the variant taking file
        // types is added.
        Class c = objc_allocateClassPair(NativeUISavePanelClass(), "NSOpenPanel", 0);
        if (c == nullptr)
            return objc_getClass("NSOpenPanel");
        class_addMethod(c, Sel("runModalForDirectory:file:types:"), AsIMP(&RunModalForDirectoryFileTypes), "q@:**^*");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id NativeUICreateOpenPanel() { return CreatePanel(NativeUIOpenPanelClass(), false); }

id NativeUICreateSavePanel() { return CreatePanel(NativeUISavePanelClass(), true); }

std::vector<std::string> NativeUIOpenPanelEntries(id panel)
{
    std::vector<std::string> names;
    // The names come in display order, so an index here is the row number that the other queries
    // take.
    if (OpenPanelState* state = ListedState(panel))
        for (const Entry& entry : state->entries)
            names.push_back(entry.name);
    return names;
}

std::string NativeUIOpenPanelPathText(id panel)
{
    OpenPanelState* state = ListedState(panel);
    return state != nullptr ? state->field : std::string();
}

// Needs no read of the folder, unlike the path text, which a read replaces.
std::string NativeUIOpenPanelFolder(id panel)
{
    OpenPanelState* state = OpenPanelOf(panel);
    return state != nullptr ? state->folder : std::string();
}

bool NativeUIOpenPanelEntryIsFolder(id panel, std::size_t row)
{
    OpenPanelState* state = ListedState(panel);
    return state != nullptr && row < state->entries.size() && state->entries[row].folder;
}

// Null while only folders are listed, although the field still exists, hidden.
id NativeUIOpenPanelNameField(id panel)
{
    OpenPanelState* state = OpenPanelOf(panel);
    return state != nullptr && ListsFiles(*state) ? state->nameField : nullptr;
}

bool NativeUIFileTypeAllowed(const std::string& name, const std::vector<std::string>* types)
{
    // No list and an empty list both mean no restriction.
    if (types == nullptr || types->empty())
        return true;
    // For "a.preset" and "preset", 8 > 6 + 1 holds, the character at 8 - 6 - 1 = 1 is the dot, and
    // the rest is compared without regard to ASCII case. For ".preset", 7 > 7 fails. The size test
    // also keeps the index from wrapping.
    for (const std::string& type : *types) {
        if (type == "*")
            return true;
        // "a.preset" has the type "preset"; ".preset" alone is a hidden name, not a type.
        if (name.size() > type.size() + 1 && name[name.size() - type.size() - 1] == '.' &&
            g_ascii_strcasecmp(name.c_str() + name.size() - type.size(), type.c_str()) == 0)
            return true;
    }
    return false;
}

// In points from the top-left corner, as the panel is drawn; empty for a part not shown.
CGRect NativeUIOpenPanelPartRect(id panel, ENativeUIOpenPanelPart part)
{
    OpenPanelState* state = OpenPanelOf(panel);
    return state != nullptr ? PartRect(*state, part) : CGRect{{0, 0}, {0, 0}};
}

// Empty too for a row that is scrolled out of view, so a caller has to bring it into view first.
CGRect NativeUIOpenPanelRowRect(id panel, std::size_t row)
{
    OpenPanelState* state = ListedState(panel);
    return state != nullptr ? RowRect(*state, row) : CGRect{{0, 0}, {0, 0}};
}

// Takes effect at the next run; a null hook turns it off.
void NativeUISetOpenPanelShownHook(NativeUIOpenPanelHook hook, void* context)
{
    g_Hook = hook;
    g_HookContext = context;
}

} // namespace NativeUI
