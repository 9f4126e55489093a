/*
 * Runs one drag at a time as a session held in g_Session, used on the main thread only. Beginning
 * a session fills the dragging pasteboard, tells the source and, under a display, installs a
 * pointer capture that turns X events into move and drop calls. A move refreshes the information
 * object, looks up the destination and keeps its answer; a drop turns that answer into the result.
 * Drop and cancel both end in Finish, which frees the session. Source and destination handlers may
 * call back in here, so several steps compare g_Session with their own pointer before going on.
 */
#include "Platform/NativeUI/NativeDragging.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativePasteboard.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/XEventTranslation.h"

namespace NativeUI {

namespace {

// Each name stands for an instance variable holding a pointer to a C++ state struct. The class
// builder, the accessor and the dealloc must use the same name, or the state is not found.
const char* const g_DraggingItemVariable = "m_nativeDraggingItemState";
const char* const g_InfoVariable = "m_nativeDraggingInfoState";

using Detail::AsIMP;
using Detail::DeallocWithState;
using Detail::IsKind;
using Detail::Release;
using Detail::Retain;
using Detail::Sel;
using Detail::StateOf;
using Detail::Variable;

// Dragging items.

struct DraggingItemState
{
    id writer = nullptr; // retained
    CGRect frame{};
    CGImageRef contents = nullptr; // retained
};

// Null tells callers that the object carries no item state; NativeUIBeginDraggingSession uses that
// to filter the list it is given.
DraggingItemState* DraggingItemOf(id item)
{
    return StateOf<DraggingItemState>(item, NativeUIDraggingItemClass(), g_DraggingItemVariable);
}

id ItemInitWithWriter(id self, SEL, id writer)
{
    DraggingItemState* state = DraggingItemOf(self);
    if (state == nullptr)
        return self;
    // Retaining the new writer before releasing the old one keeps the object alive when both are
    // the same and the state holds the last reference.
    Retain(writer);
    Release(state->writer);
    state->writer = writer;
    return self;
}

void ItemSetFrameContents(id self, SEL, CGRect frame, CGImageRef contents)
{
    DraggingItemState* state = DraggingItemOf(self);
    if (state == nullptr)
        return;
    state->frame = frame;
    // Same order as for the writer: setting the picture the item already holds must not free it in
    // between.
    CGImageRetain(contents);
    CGImageRelease(state->contents);
    state->contents = contents;
}

CGRect ItemFrame(id self, SEL)
{
    const DraggingItemState* state = DraggingItemOf(self);
    return state != nullptr ? state->frame : CGRect{};
}

id ItemWriter(id self, SEL)
{
    const DraggingItemState* state = DraggingItemOf(self);
    return state != nullptr ? state->writer : nullptr;
}

void DraggingItemDealloc(id self, SEL)
{
    // Gives back the two references the setters took; the frame is a plain value and needs
    // nothing.
    DeallocWithState<DraggingItemState>(self, g_DraggingItemVariable, [](DraggingItemState& state) {
        Release(state.writer);
        CGImageRelease(state.contents);
    });
}

Class BuildDraggingItemClass()
{
    NativeUIDeclareProtocol("NSDraggingSource");
    NativeUIDeclareProtocol("NSDraggingDestination");
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSDraggingItem", 0);
    // Allocation gives null when the name is already registered, so the existing class is used
    // instead.
    if (cls == nullptr)
        return objc_getClass("NSDraggingItem");
    // The alignment is given as a power of two: 3 means 2^3 = 8 bytes, that of a pointer. Instance
    // variables can only be added before the class is registered.
    class_addIvar(cls, g_DraggingItemVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithPasteboardWriter:"), AsIMP(&ItemInitWithWriter), "@@:@");
    class_addMethod(cls, Sel("setDraggingFrame:contents:"), AsIMP(&ItemSetFrameContents), "v@:{CGRect}^v");
    class_addMethod(cls, Sel("draggingFrame"), AsIMP(&ItemFrame), "{CGRect}@:");
    class_addMethod(cls, Sel("item"), AsIMP(&ItemWriter), "@@:");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&DraggingItemDealloc), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

// Dragging information.

struct InfoState
{
    CGPoint location{};
    unsigned long mask = 0;
    id pasteboard = nullptr; // retained
    id source = nullptr;     // retained
};

InfoState* InfoStateOf(id info)
{
    // The kind is checked first because the variable exists only on this class; the getters then
    // answer zero or null for other objects.
    return IsKind(info, NativeUIDraggingInfoClass()) ? Variable<InfoState>(info, g_InfoVariable) : nullptr;
}

CGPoint InfoLocation(id self, SEL)
{
    const InfoState* state = InfoStateOf(self);
    return state != nullptr ? state->location : CGPoint{};
}

unsigned long InfoMask(id self, SEL)
{
    const InfoState* state = InfoStateOf(self);
    return state != nullptr ? state->mask : 0;
}

id InfoPasteboard(id self, SEL)
{
    const InfoState* state = InfoStateOf(self);
    return state != nullptr ? state->pasteboard : nullptr;
}

id InfoSource(id self, SEL)
{
    const InfoState* state = InfoStateOf(self);
    return state != nullptr ? state->source : nullptr;
}

void InfoDealloc(id self, SEL)
{
    // Balances the two retains made in NativeUICreateDraggingInfo.
    DeallocWithState<InfoState>(self, g_InfoVariable, [](InfoState& state) {
        Release(state.pasteboard);
        Release(state.source);
    });
}

Class BuildInfoClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSDraggingInfo", 0);
    if (cls == nullptr)
        return objc_getClass("NSDraggingInfo");
    class_addIvar(cls, g_InfoVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("draggingLocation"), AsIMP(&InfoLocation), "{CGPoint}@:");
    class_addMethod(cls, Sel("draggingSourceOperationMask"), AsIMP(&InfoMask), "Q@:");
    class_addMethod(cls, Sel("draggingPasteboard"), AsIMP(&InfoPasteboard), "@@:");
    class_addMethod(cls, Sel("draggingSource"), AsIMP(&InfoSource), "@@:");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&InfoDealloc), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

Class SessionClass()
{
    // The class is made once, on first use. It has no methods or state of its own: a session
    // object is only an identity passed to the source's methods.
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUIRootClass(), "NSDraggingSession", 0);
        if (made == nullptr)
            return objc_getClass("NSDraggingSession");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

// The drag image: an override-redirect ARGB window that keeps its start distance from the
// pointer, painted from the picture with cairo.
class CDragImageWindow
{
public:
    // Nothing without a display or a 32-bit picture.
    CDragImageWindow(CGImageRef image, int offsetX, int offsetY) : m_OffsetX(offsetX), m_OffsetY(offsetY)
    {
        Display* display = Corvel::Platform::CX11Display::Get();
        // Leaving here keeps m_Window at 0 and both surfaces null, which makes MoveTo, Paint and
        // Destroy do nothing for this object.
        if (display == nullptr || image == nullptr || CGImageGetBitsPerPixel(image) != 32 ||
            CGImageGetData(image) == nullptr)
            return;
        m_Width = static_cast<int>(CGImageGetWidth(image));
        m_Height = static_cast<int>(CGImageGetHeight(image));
        const int stride = static_cast<int>(CGImageGetBytesPerRow(image));
        // The row copy below reads width * 4 bytes from each source row, so a shorter stride would
        // read past the row's end.
        if (m_Width <= 0 || m_Height <= 0 || stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, m_Width))
            return;
        const int screen = DefaultScreen(display);
        // ARGB where the server has it, so a compositor shows the picture's transparency.
        XVisualInfo match{};
        Visual* visual = DefaultVisual(display, screen);
        int depth = DefaultDepth(display, screen);
        if (XMatchVisualInfo(display, screen, 32, TrueColor, &match) != 0) {
            visual = match.visual;
            depth = 32;
        }
        // The window keeps its own copy of the pixels, so repainting does not depend on the image
        // staying alive.
        m_Picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_Width, m_Height);
        // cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards
        // so that it drops anything cached.
        cairo_surface_flush(m_Picture);
        const auto* from = static_cast<const unsigned char*>(CGImageGetData(image));
        unsigned char* to = cairo_image_surface_get_data(m_Picture);
        const int toStride = cairo_image_surface_get_stride(m_Picture);
        // Rows are copied one by one because the strides may differ: a picture 10 pixels wide with
        // 64-byte source rows gives 40 bytes from each row, and the 24 bytes of padding are
        // skipped.
        for (int row = 0; row < m_Height; ++row)
            std::copy_n(from + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(m_Width) * 4,
                        to + static_cast<std::size_t>(row) * toStride);
        cairo_surface_mark_dirty(m_Picture);

        const Window root = RootWindow(display, screen);
        // A window whose visual differs from its parent's needs a colormap made for that visual;
        // the parent's would make XCreateWindow fail with BadMatch.
        m_Colormap = XCreateColormap(display, root, visual, AllocNone);
        XSetWindowAttributes attributes{};
        // Keeps the window manager from placing, decorating or focusing the picture, which has to
        // follow the pointer exactly.
        attributes.override_redirect = True;
        attributes.colormap = m_Colormap;
        // Must be set even with a border width of 0: the default copies the parent's border
        // pixmap, which is a BadMatch when the depths differ.
        attributes.border_pixel = 0;
        attributes.background_pixel = 0;
        int x = 0;
        int y = 0;
        // The window is created at its place beside the pointer, so it does not flash elsewhere
        // before the first motion event.
        PointerPosition(display, x, y);
        m_Window = XCreateWindow(display, root, x + m_OffsetX, y + m_OffsetY, static_cast<unsigned>(m_Width),
                                 static_cast<unsigned>(m_Height), 0, depth, InputOutput, visual,
                                 CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixel, &attributes);
        m_Surface = cairo_xlib_surface_create(display, m_Window, visual, m_Width, m_Height);
        Corvel::Platform::CX11Display::KeepCairoDevice(m_Surface);
        XMapRaised(display, m_Window);
        Paint();
    }

    ~CDragImageWindow() { Destroy(); }
    CDragImageWindow(const CDragImageWindow&) = delete;
    CDragImageWindow& operator=(const CDragImageWindow&) = delete;

    unsigned long GetWindow() const { return m_Window; }

    // The pointer's position in root coordinates.
    void MoveTo(int pointerX, int pointerY)
    {
        Display* display = Corvel::Platform::CX11Display::Get();
        if (display == nullptr || m_Window == 0)
            return;
        XMoveWindow(display, m_Window, pointerX + m_OffsetX, pointerY + m_OffsetY);
        // Raised again on each move, since other windows may have come to the top since the last
        // one.
        XRaiseWindow(display, m_Window);
        Paint();
    }

    // Also before the connection closes.
    void Destroy()
    {
        Display* display = Corvel::Platform::CX11Display::Get();
        // cairo's device for the connection is shared with the windows and goes with it.
        if (m_Surface != nullptr) {
            // The surface draws into the window, so it is finished before the window is destroyed;
            // otherwise cairo could still send requests for a drawable that is gone.
            cairo_surface_finish(m_Surface);
            cairo_surface_destroy(m_Surface);
            m_Surface = nullptr;
        }
        if (m_Picture != nullptr) {
            cairo_surface_destroy(m_Picture);
            m_Picture = nullptr;
        }
        if (display != nullptr && m_Window != 0) {
            XDestroyWindow(display, m_Window);
            XFreeColormap(display, m_Colormap);
            XFlush(display);
        }
        // Zeroed so that a second call, such as the destructor after an explicit Destroy, finds
        // nothing left to free.
        m_Window = 0;
        m_Colormap = 0;
    }

    static void PointerPosition(Display* display, int& x, int& y)
    {
        Window root = 0;
        Window child = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        // Only the root coordinates are handed out; the other results exist because Xlib needs
        // somewhere to write them.
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    }

private:
    void Paint()
    {
        if (m_Surface == nullptr || m_Picture == nullptr)
            return;
        cairo_t* cr = cairo_create(m_Surface);
        // SOURCE replaces the window's pixels, alpha included. Blending over them would build up
        // with each repaint: a half-transparent pixel would be 50% opaque after one paint and 75%
        // after two.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, m_Picture, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m_Surface);
        XFlush(Corvel::Platform::CX11Display::Get());
    }

    // The window's top-left corner minus the pointer, with y growing downwards; fixed for the
    // window's life and usually negative, as the pointer lies inside the picture.
    int m_OffsetX;
    int m_OffsetY;
    int m_Width = 0;
    int m_Height = 0;
    Window m_Window = 0;
    Colormap m_Colormap = 0;
    cairo_surface_t* m_Picture = nullptr;
    cairo_surface_t* m_Surface = nullptr;
};

// The running session; main thread only.
struct CSession
{
    id object = nullptr;                           // the session object
    id info = nullptr;                             // what destinations read
    id view = nullptr;                             // the view it started in, retained
    id source = nullptr;                           // retained
    std::vector<id> items;                         // retained
    id destination = nullptr;                      // the view under the pointer that takes the types, retained
    unsigned long operation = NSDragOperationNone; // the destination's last answer
    unsigned long modifierFlags = 0;
    // In the coordinates of the window under the pointer, or in screen points when there is none.
    CGPoint location{};
    CDragImageWindow* image = nullptr;
    double screenScale = 1; // root pixels per screen point
};

// Null when nothing is being dragged. Set by NativeUIBeginDraggingSession and cleared by Finish,
// which also deletes the object.
CSession* g_Session = nullptr;

unsigned long SourceMask(const CSession& session)
{
    // The source's answer is narrowed by at most one modifier, Option before Control before
    // Command. If it allows Copy and Move (1 + 16 = 17), Option leaves 17 & 1 = 1, Copy, while
    // Control leaves 17 & 2 = 0, and then no destination's answer is accepted.
    unsigned long mask = objc_msgSend<unsigned long, id, long>(
        session.source, Sel("draggingSession:sourceOperationMaskForDraggingContext:"), session.object,
        NSDraggingContextWithinApplication);
    if (objc_msgSend<BOOL, id>(session.source, Sel("ignoreModifierKeysForDraggingSession:"), session.object) == YES)
        return mask;
    // The modifier the user holds asks for one operation, when the source allows it.
    if ((session.modifierFlags & NSEventModifierFlagOption) != 0)
        mask &= NSDragOperationCopy;
    else if ((session.modifierFlags & NSEventModifierFlagControl) != 0)
        mask &= NSDragOperationLink;
    else if ((session.modifierFlags & NSEventModifierFlagCommand) != 0)
        mask &= NSDragOperationGeneric;
    return mask;
}

// The first view from the hit one up that registered a type the pasteboard holds.
id FindDestination(id hitView)
{
    // Read anew on each call, so types that the pasteboard gains or loses during the drag count
    // from the next move on.
    const std::vector<std::string> offered = Corvel::Platform::CPasteboard::GetDragging()->GetLocalTypes();
    // The walk ends at the first superview that is not a view, which covers the top of the
    // hierarchy. The nearest view wins: a registered child hides a registered parent.
    for (id view = hitView; IsKind(view, NativeUIViewClass());
         view = objc_msgSend<id>(view, Sel("superview")))
        for (const std::string& type : NativeUIViewRegisteredDraggedTypes(view))
            if (std::find(offered.begin(), offered.end(), type) != offered.end())
                return view;
    return nullptr;
}

void UpdateInfo(CSession& session)
{
    if (InfoState* state = InfoStateOf(session.info)) {
        state->location = session.location;
        // Asks the source again each time, because its answer and the held modifiers can change
        // during the drag.
        state->mask = SourceMask(session);
    }
}

unsigned long Accepted(const CSession& session, unsigned long answer)
{
    // Compares with the mask UpdateInfo stored last, without asking the source again. One shared
    // bit is enough, and the answer is then kept whole: with mask 1, an answer of 17 stays 17,
    // while an answer of 16 becomes None.
    return (answer & InfoMask(session.info, nullptr)) != 0 ? answer : NSDragOperationNone;
}

void ExitDestination(CSession& session)
{
    id destination = session.destination;
    // The fields are cleared before the message goes out, so a handler that calls back in finds no
    // destination and the view is not told twice. The local pointer still owns the reference until
    // the release below.
    session.destination = nullptr;
    session.operation = NSDragOperationNone;
    if (destination != nullptr) {
        objc_msgSend<void, id>(destination, Sel("draggingExited:"), session.info);
        Release(destination);
    }
}

// The session follows the pointer over the process's windows while it runs: motion moves
// it, the release of the first button drops.
class CSessionPointer final : public INativePointerCapture
{
public:
    void HandlePointerEvent(const XEvent& event) override
    {
        if (event.type == MotionNotify) {
            MoveTo(event.xmotion.x_root, event.xmotion.y_root, event.xmotion.state);
        } else if (event.type == ButtonRelease && event.xbutton.button == Button1) {
            // The release may come at a point no motion event reported, so the session is moved
            // there first and the drop goes to the view really under the pointer.
            MoveTo(event.xbutton.x_root, event.xbutton.y_root, event.xbutton.state);
            NativeUIDraggingSessionDrop();
        }
    }

private:
    static void MoveTo(int rootX, int rootY, unsigned state)
    {
        if (g_Session == nullptr)
            return;
        if (g_Session->image != nullptr)
            g_Session->image->MoveTo(rootX, rootY);
        // Root pixels to screen points, as the windows place their frames.
        const double scale = g_Session->screenScale;
        // Flips y, since root pixels count down from the top and screen points up from the bottom.
        // With a scale of 2 and a screen 1080 points high, root (300, 100) becomes (150, 1080 - 1
        // - 50) = (150, 1029).
        const CGPoint screen{rootX / scale, NativeUIMainScreenFrame().size.height - 1 - rootY / scale};
        id hit = nullptr;
        CGPoint location = screen;
        if (id window = NativeUIWindowAtScreenPoint(screen)) {
            const CGRect frame = objc_msgSend<CGRect>(window, Sel("frame"));
            // Into the window's own system: for a frame at (100, 900), the screen point (150,
            // 1029) becomes (50, 129).
            location = CGPoint{screen.x - frame.origin.x, screen.y - frame.origin.y};
            hit = objc_msgSend<id, CGPoint>(objc_msgSend<id>(window, Sel("contentView")), Sel("hitTest:"), location);
        }
        NativeUIDraggingSessionMove(hit, location, NativeUIModifierFlagsOfXState(state));
    }
};

CSessionPointer g_Pointer;

void Finish(unsigned long operation)
{
    CSession* session = g_Session;
    if (session == nullptr)
        return;
    // Cleared before anything else, so the source's end handler sees no running session and may
    // begin a new one; the rest works on the local pointer only.
    g_Session = nullptr;
    // Lets go of the capture only if it is this one; another holder's capture stays in place.
    if (NativeUIGetPointerCapture() == &g_Pointer)
        NativeUISetPointerCapture(nullptr);
    delete session->image;
    session->image = nullptr;
    objc_msgSend<void, id, CGPoint, unsigned long>(session->source, Sel("draggingSession:endedAtPoint:operation:"),
                                                   session->object, session->location, operation);
    // The references go after the end message, which still needs the source and the session
    // object. A destination is still held here when it was offered the drop, because that path
    // does not send it "draggingExited:".
    Release(session->destination);
    for (id item : session->items)
        Release(item);
    Release(session->info);
    Release(session->object);
    Release(session->source);
    Release(session->view);
    delete session;
}

// Runs while the connection is still open, so the image window can be destroyed properly. Without
// a session the cancel does nothing, so the hook may outlive the drag it was added for.
void CancelBeforeClose(Display*) { NativeUIDraggingSessionCancel(); }

// The session's drag image starts where the item's frame lies, relative to the pointer.
void ShowImage(CSession& session, id event)
{
    if (Corvel::Platform::CX11Display::Get() == nullptr)
        return;
    // One picture is shown per session, that of the first item that has contents; the others are
    // dragged without one.
    for (id item : session.items) {
        const DraggingItemState* state = DraggingItemOf(item);
        if (state == nullptr || state->contents == nullptr)
            continue;
        const CGRect frame =
            objc_msgSend<CGRect, CGRect, id>(session.view, Sel("convertRect:toView:"), state->frame, nullptr);
        const CGPoint pointer = objc_msgSend<CGPoint>(event, Sel("locationInWindow"));
        // Window points grow upwards, X pixels downwards; the top row of pixels lies one
        // below the frame's top edge.
        const int offsetX = static_cast<int>(std::lround(frame.origin.x - pointer.x));
        const int offsetY = static_cast<int>(std::lround(pointer.y - (frame.origin.y + frame.size.height - 1)));
        session.image = new (std::nothrow) CDragImageWindow(state->contents, offsetX, offsetY);
        Corvel::Platform::CX11Display::AddCloseHook(&CancelBeforeClose);
        return;
    }
}

} // namespace

Class NativeUIDraggingItemClass()
{
    static const Class cls = BuildDraggingItemClass();
    return cls;
}

id NativeUICreateDraggingItem(id pasteboardItem)
{
    id item = objc_alloc(NativeUIDraggingItemClass());
    return objc_msgSend<id, id>(item, Sel("initWithPasteboardWriter:"), pasteboardItem);
}

CGImageRef NativeUIDraggingItemContents(id item)
{
    const DraggingItemState* state = DraggingItemOf(item);
    return state != nullptr ? state->contents : nullptr;
}

Class NativeUIDraggingInfoClass()
{
    static const Class cls = BuildInfoClass();
    return cls;
}

id NativeUICreateDraggingInfo(const CGPoint& location, unsigned long mask, id pasteboard, id source)
{
    // Allocated before the retains, so a failure here leaves no reference to give back.
    auto* state = new (std::nothrow) InfoState{location, mask, pasteboard, source};
    if (state == nullptr)
        return nullptr;
    Retain(pasteboard);
    Retain(source);
    id info = class_createInstance(NativeUIDraggingInfoClass(), 0);
    object_setInstanceVariable(info, g_InfoVariable, state);
    return info;
}

id NativeUIBeginDraggingSession(id view, const id* items, id event, id source)
{
    if (g_Session != nullptr || !IsKind(view, NativeUIViewClass()) || items == nullptr || source == nullptr)
        return nullptr;
    std::vector<id> kept;
    // Objects that are not dragging items are skipped. Nothing is retained yet, so the early
    // returns below have nothing to undo.
    for (const id* item = items; *item != nullptr; ++item)
        if (DraggingItemOf(*item) != nullptr)
            kept.push_back(*item);
    if (kept.empty())
        return nullptr;
    auto* session = new (std::nothrow) CSession;
    if (session == nullptr)
        return nullptr;
    id pasteboard = NativeUIDraggingPasteboard();
    // Emptied before the items are written, or types left from an earlier drag could still match a
    // destination.
    Corvel::Platform::CPasteboard::GetDragging()->ClearContents();
    for (id item : kept) {
        Retain(item);
        NativeUIWriteItemToPasteboard(DraggingItemOf(item)->writer, pasteboard);
    }
    Retain(view);
    Retain(source);
    session->view = view;
    session->source = source;
    session->items = std::move(kept);
    session->object = class_createInstance(SessionClass(), 0);
    session->modifierFlags = objc_msgSend<unsigned long>(event, Sel("modifierFlags"));
    session->location = objc_msgSend<CGPoint>(event, Sel("locationInWindow"));
    // Starts with mask 0 because the source can only be asked once the session object exists;
    // UpdateInfo fills in the real mask below.
    session->info = NativeUICreateDraggingInfo(session->location, 0, pasteboard, source);
    // Set before the source is first messaged, so its handlers already find this session as the
    // current one.
    g_Session = session;
    UpdateInfo(*session);
    objc_msgSend<void, id, CGPoint>(source, Sel("draggingSession:willBeginAtPoint:"), session->object,
                                    session->location);
    ShowImage(*session, event);
    // Without a display, or while something else holds the capture, no pointer events arrive here
    // and the session advances only through direct calls to the move, drop and cancel functions.
    if (Corvel::Platform::CX11Display::Get() != nullptr && NativeUIGetPointerCapture() == nullptr) {
        session->screenScale = NativeUIDefaultBackingScale();
        NativeUISetPointerCapture(&g_Pointer);
    }
    return session->object;
}

id NativeUICurrentDraggingSession() { return g_Session != nullptr ? g_Session->object : nullptr; }

void NativeUIDraggingSessionMove(id hitView, const CGPoint& windowPoint, unsigned long modifierFlags)
{
    CSession* session = g_Session;
    if (session == nullptr)
        return;
    session->location = windowPoint;
    session->modifierFlags = modifierFlags;
    // Done before any message below, so source and destination handlers read the new location and
    // mask.
    UpdateInfo(*session);
    objc_msgSend<void, id, CGPoint>(session->source, Sel("draggingSession:movedToPoint:"), session->object,
                                    windowPoint);
    // The source's handler may have cancelled the drag, which deletes the session, so the pointer
    // is compared before it is used again.
    if (g_Session != session)
        return;
    id destination = FindDestination(hitView);
    // A changed view gets exit and then enter, in that order; the same view gets an update. Moving
    // between two subviews of one registered view counts as no change, since the search finds the
    // same ancestor for both.
    if (destination != session->destination) {
        ExitDestination(*session);
        // The exit handler may have ended the session as well. With no new destination,
        // ExitDestination has already reset the operation to None.
        if (destination == nullptr || g_Session != session)
            return;
        Retain(destination);
        session->destination = destination;
        session->operation =
            Accepted(*session, objc_msgSend<unsigned long, id>(destination, Sel("draggingEntered:"), session->info));
    } else if (destination != nullptr) {
        session->operation =
            Accepted(*session, objc_msgSend<unsigned long, id>(destination, Sel("draggingUpdated:"), session->info));
    }
}

void NativeUIDraggingSessionDrop()
{
    CSession* session = g_Session;
    if (session == nullptr)
        return;
    unsigned long result = NSDragOperationNone;
    // A destination whose last answer was not accepted is not offered the drop; it is told that
    // the drag left instead.
    if (session->destination != nullptr && session->operation != NSDragOperationNone) {
        id destination = session->destination;
        // A NO to the first question means the second is never sent. Only two YES answers report
        // the operation kept from the last move; otherwise the source is told None.
        if (objc_msgSend<BOOL, id>(destination, Sel("prepareForDragOperation:"), session->info) == YES &&
            objc_msgSend<BOOL, id>(destination, Sel("performDragOperation:"), session->info) == YES)
            result = session->operation;
    } else {
        ExitDestination(*session);
    }
    // The handlers above may have ended this session already, and Finish would then act on
    // whichever session is current.
    if (g_Session == session)
        Finish(result);
}

void NativeUIDraggingSessionCancel()
{
    CSession* session = g_Session;
    if (session == nullptr)
        return;
    // The destination hears of the exit before the source hears of the end, while the information
    // object is still alive.
    ExitDestination(*session);
    if (g_Session == session)
        Finish(NSDragOperationNone);
}

unsigned long NativeUIDraggingImageWindow()
{
    return g_Session != nullptr && g_Session->image != nullptr ? g_Session->image->GetWindow() : 0;
}

} // namespace NativeUI
