/*
 * Backs a widget with an AppKit view that it creates, draws and feeds with input. CreateNative
 * builds the view and links it to the widget; the functions in CWidgetMethods, added to the view's
 * class by RegisterViewMethods, follow that link back to the widget. Drawing goes from drawRect:
 * to OnDraw and on to the drawer, either straight or through an offscreen bitmap. Input and
 * tracking events share the button and mouse-over flags, which change before the mouse target
 * hears of it. Without a drawer, or a taker for a key, CallNative leaves the work to the native
 * class.
 */
#include "GUI/CWidget.h"

#include "GUI/CCursor.h"
#include "GUI/CEvent.h"
#include "GUI/COSXEnableEvent.h"
#include "GUI/COSXKeyEvent.h"
#include "GUI/COSXMouseEvent.h"
#include "GUI/COSXMouseWheelEvent.h"
#include "GUI/COSXOpenEvent.h"
#include "GUI/COSXPositionEvent.h"
#include "GUI/COSXSizeEvent.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWindow.h"
#include "GUI/OSXGUIUtils.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/I2DGraphics.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawTransform.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"

#include <cmath>
#include <new>

namespace Corvel::GUI {

using namespace NativeUI;
using Private::COSXNativeNSEvent;

namespace {

using NativeUI::Detail::AsIMP;
using NativeUI::Detail::Sel;

// The cast is unchecked, so the widget linked to the view has to be a CWidget. The callbacks below
// rely on this because CWidget::RegisterViewMethods is what adds them to a view class. They also
// have to cope with null, for a view that has no widget.
CWidget* CWidgetOf(id view) { return static_cast<CWidget*>(Private::GetWidgetOfView(view)); }

// Selectors for paths that run as often as the mouse moves, looked up by name once and then
// reused.
struct CWidgetHotSelectors
{
    SEL type = Sel("type"), clickCount = Sel("clickCount"), mouseMoved = Sel("mouseMoved:"),
        mouseEntered = Sel("mouseEntered:"), mouseExited = Sel("mouseExited:"), isOpaque = Sel("isOpaque");
};
const CWidgetHotSelectors& WidgetHot()
{
    // Built on the first call; a function-local static is initialised once even if several threads
    // arrive together.
    static const CWidgetHotSelectors selectors;
    return selectors;
}

// Modifier bits in the order their changes are reported, with their key codes.
struct ModifierKey
{
    unsigned long bit;
    int keyCode;
};
constexpr ModifierKey kModifierKeys[] = {
    {NSEventModifierFlagOption, 6},
    {NSEventModifierFlagShift, 5},
    {NSEventModifierFlagControl, 8},
    {NSEventModifierFlagCommand, 7},
};

} // namespace

struct CWidgetMethods
{
    static void DrawRect(id self, SEL selector, CGRect rect)
    {
        if (CWidget* widget = CWidgetOf(self)) {
            Private::COSXNativeDrawEvent event(self, selector, rect);
            widget->OnDraw(event);
        }
    }

    static BOOL IsOpaque(id self, SEL selector)
    {
        if (CWidget* widget = CWidgetOf(self))
            return widget->IsTransparent() ? NO : YES;
        // With no widget to ask, the answer comes from further up the class chain.
        objc_super super{self, CWidgetBase::ClassAfter(self, selector, reinterpret_cast<IMP>(&IsOpaque))};
        return objc_msgSendSuper<BOOL>(&super, selector);
    }

    // No platform version is reported here, so the layer's contents format stays as it is.
    static void ViewWillDraw(id self, SEL selector)
    {
        objc_super super{self, CWidgetBase::ClassAfter(self, selector, reinterpret_cast<IMP>(&ViewWillDraw))};
        objc_msgSendSuper(&super, selector);
    }

    // YES lets the click that activates the window also reach the widget as an ordinary press,
    // instead of being used up by the activation.
    static BOOL AcceptsFirstMouse(id self, SEL, id) { return CWidgetOf(self) != nullptr ? YES : NO; }
};

// The built-in targets receive this before the constructor body has run, so their constructors
// must not rely on the rest of the widget.
CWidget::CWidget() : m_EventsHandler(this), m_MouseTarget(this), m_KeyboardTarget(this)
{
    m_Cursor = new (std::nothrow) CCursor(Private::CreateSystemCursor(0));
}

CWidget::~CWidget()
{
    // No object is ever held on this platform; the mode alone is kept.
    m_HeldObject = nullptr;
}

// Three sources are asked in order: the widget's opacity, the drawer, then the native class. An
// opacity of 0.5 therefore counts as transparent even with a drawer that fills its whole area.
// Without a view or a known native superclass the widget counts as opaque.
bool CWidget::IsTransparent() const
{
    if (m_Opacity < 1.0f)
        return true;
    if (Graphics::I2DGraphics* drawer = GetDrawer())
        return drawer->IsTransparent();
    if (m_NativeObject == nullptr || m_NativeSuperclass == nullptr)
        return false;
    // The question goes to the superclass on purpose: sending isOpaque to the view itself would
    // land in CWidgetMethods::IsOpaque, which calls IsTransparent again, and the two would recurse
    // without end.
    objc_super super{static_cast<id>(m_NativeObject), m_NativeSuperclass};
    return objc_msgSendSuper<BOOL>(&super, WidgetHot().isOpaque) == NO;
}

// The button flags count only after a tracking event has set m_ButtonsKnown; until then the answer
// is false whatever they hold.
bool CWidget::HasMouseCapture() const { return m_ButtonsKnown && (m_LeftDown || m_MiddleDown || m_RightDown); }

void CWidget::SetSize(const Core::C2DSize& size)
{
    if (Graphics::I2DGraphics* drawer = GetDrawer(); drawer != nullptr && m_NativeObject == nullptr)
        drawer->SetSize(size);
    CWidgetRoot::SetSize(size);
}

void CWidget::SetMode(int mode)
{
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    if (mode != 2)
        m_HeldObject = nullptr;
}

bool CWidget::CreateInObject(IObject* parent)
{
    // A null parent needs no check of its own: dynamic_cast of null gives null, so both casts fail
    // and the result is false.
    if (IWidget* widget = dynamic_cast<IWidget*>(parent))
        return CreateInWidget(widget);
    // A light widget has no view of its own: the native widget it lies in takes the view.
    if (ILightWidget* light = dynamic_cast<ILightWidget*>(parent))
        if (IWidget* host = light->GetNativeParent())
            return CreateInWidget(host);
    return false;
}

bool CWidget::CreateInWindow(IWindow* parent)
{
    if (parent == nullptr)
        return false;
    bool created = false;
    if (IWidget* content = parent->GetContentWidget()) {
        // Set before the view is made, because CreateNative takes the frame from the stored
        // position.
        SetPosition(Core::C2DPoint(0, 0));
        created = CreateInWidget(content);
    }
    // The result tells only whether a view was made under the old content widget; the handover to
    // the window happens either way.
    parent->SetContentWidget(this, false);
    return created;
}

bool CWidget::Create(void* parentView) { return CreateNative(parentView, NativeUIViewClass(), "CWidget"); }

bool CWidget::CreateViewInWidget(IWidget* parent)
{
    return CreateNative(parent != nullptr ? parent->GetNativeObject() : nullptr, NativeUIViewClass(), "CWidget");
}

// The order of steps matters: the view is linked to the widget, configured, put into its parent,
// and only then are geometry, listeners and the events target brought up to date. The answer of
// OnCreateQuery comes near the end and can still undo the creation.
bool CWidget::CreateNative(void* parentView, Class baseClass, const char* name)
{
    // A widget has one view at most, so a repeated call gives up the old one first.
    if (m_NativeObject != nullptr)
        DestroyNativeObject();
    const Core::C2DPoint position = GetAbsolutePosition();
    const Core::C2DSize size = GetSize();
    Class cls = GetViewClass(baseClass, name);
    id parent = Private::OSXCastToView(static_cast<id>(parentView));
    const CGRect frame = Private::ToNativeRectInView(parent, Core::C2DRectangle(position, size));
    id view = cls != nullptr ? objc_msgSend<id, CGRect>(objc_alloc(cls), Sel("initWithFrame:"), frame) : nullptr;
    if (view != nullptr) {
        Private::SetWidgetOfView(view, this);
        // Stored at once so that the native class sees the enabled state applied below.
        m_NativeObject = view;
        objc_msgSend<void, BOOL>(view, Sel("setWantsLayer:"), YES);
        // Asked first because a layer without this method would raise an exception on the call. A
        // nil layer answers NO.
        if (id layer = objc_msgSend<id>(view, Sel("layer"));
            objc_msgSend<BOOL, SEL>(layer, Sel("respondsToSelector:"), Sel("setDrawsAsynchronously:")) == YES)
            objc_msgSend<void, BOOL>(layer, Sel("setDrawsAsynchronously:"), YES);
        if (!m_Visible)
            objc_msgSend<void, BOOL>(view, Sel("setHidden:"), YES);
        objc_msgSend<void, BOOL>(view, Sel("setEnabled:"), m_Enabled ? YES : NO);
        NativeUISetViewRedrawsFirst(view, m_HighRedrawPriority);
        if (parent != nullptr) {
            objc_msgSend<void, id>(parent, Sel("addSubview:"), view);
        } else {
            // Without a parent nothing else would hold the view, so it is given up here. The link
            // is cut before the release, so that callbacks during deallocation no longer lead to
            // this widget.
            Private::SetWidgetOfView(view, nullptr);
            objc_msgSend(view, Sel("release"));
            view = nullptr;
            m_NativeObject = nullptr;
        }
    }
    m_NativeObject = view;
    if (view != nullptr) {
        // Read after addSubview:, since a view has no window until it sits in a parent that has
        // one. Disabling cursor rects affects the whole window, not just this view.
        m_CachedWindow = objc_msgSend<id>(view, Sel("window"));
        objc_msgSend(m_CachedWindow, Sel("disableCursorRects"));
    }
    const float opacity = GetOpacity();
    // The qualified call runs the base version even where a subclass overrides SetOpacity. It
    // passes the stored value again now that there is a view to apply it to.
    CWidgetBase::SetOpacity(opacity);
    BindToCurrentThread();
    AttachNative();
    m_LastSize = Private::GetViewSize(view);
    UpdateGeometry();
    m_SizeChangedEvent.Notify();
    m_ResizedEvent.Notify();
    Private::COSXOpenEvent open(Core::C2DRectangle(position, size));
    // The answer is acted on only after m_NativeCreatedEvent, so listeners hear of the creation
    // even when the target refuses and the view is destroyed right away. CreateNative then returns
    // false.
    const bool keep = OnCreateQuery(open);
    m_NativeCreatedEvent.Notify();
    if (!keep)
        DestroyNativeObject();
    // The superview holds the view now.
    objc_msgSend(view, Sel("release"));
    return m_NativeObject != nullptr;
}

bool CWidget::OnCreateQuery(IWindowCreateEvent& event) { return GetEventsTarget()->OnCreate(event); }

void CWidget::OnDraw(Private::COSXNativeDrawEvent& event)
{
    Graphics::I2DGraphics* drawer = GetDrawer();
    id view = static_cast<id>(m_NativeObject);
    if (drawer == nullptr || view == nullptr) {
        CallNative(&event);
        return;
    }
    id graphics = NativeUICurrentGraphicsContext();
    objc_msgSend(graphics, Sel("saveGraphicsState"));
    auto port = static_cast<CGContextRef>(objc_msgSend<void*>(graphics, Sel("graphicsPort")));
    const CGAffineTransform textMatrix = port != nullptr ? CGContextGetTextMatrix(port) : CGAffineTransform{1, 0, 0, 1, 0, 0};
    const CGRect bounds = objc_msgSend<CGRect>(view, Sel("bounds"));
    // The drawer works top-down.
    if (port != nullptr && objc_msgSend<BOOL>(view, Sel("isFlipped")) == NO) {
        // Together these steps map y to height - y: in a view 100 high, a drawer's y of 10 becomes
        // 90 in the bottom-up port. The text matrix is mirrored too, or the glyphs would come out
        // upside down.
        CGContextSetTextMatrix(port, CGAffineTransform{1, 0, 0, -1, 0, 0});
        CGContextTranslateCTM(port, 0, bounds.size.height);
        CGContextScaleCTM(port, 1, -1);
    }
    // The surface is measured in whole units, with fractions cut off: bounds of 100.5 by 40.9 give
    // 100 by 40.
    Graphics::IAdaptedDrawSurface* surface =
        port != nullptr ? Graphics::CreateAdaptedDrawSurface(port, static_cast<int>(bounds.size.width),
                                                             static_cast<int>(bounds.size.height))
                        : nullptr;
    if (surface != nullptr) {
        const CGRect* rects = nullptr;
        long count = 0;
        // This list can be finer than the single rectangle passed to drawRect:, which only bounds
        // it. With two small dirty areas in opposite corners, just those two are redrawn and not
        // everything between them.
        objc_msgSend<void, const CGRect**, long*>(view, Sel("getRectsBeingDrawn:count:"), &rects, &count);
        Graphics::IDrawPath& path = surface->GetPath();
        path.Clear();
        std::vector<Core::C2DRectangle> dirtyRects;
        for (long i = 0; i < count && rects != nullptr; ++i) {
            const Core::C2DRectangle dirty = Private::FromNativeRectInView(view, rects[i]);
            path.Rectangle(dirty.x, dirty.y, dirty.width, dirty.height);
            // The buffer has a surface of its own, so the same clip has to be set there again from
            // this list.
            if (m_OffscreenType == kOffscreenBuffered)
                dirtyRects.push_back(dirty);
        }
        surface->ClipWithPath();
        if (m_OffscreenType == kOffscreenBuffered) {
            path.Clear();
            DrawThroughBuffer(*surface, *drawer,
                              Core::C2DSize(static_cast<int>(bounds.size.width), static_cast<int>(bounds.size.height)),
                              dirtyRects);
        } else {
            // The path still holds the dirty rectangles after the clip, so the black ground covers
            // what is about to be redrawn. An opaque view has to cover that area fully, even where
            // its drawer leaves gaps. The path is cleared afterwards so that the drawer starts
            // with an empty one.
            if (!IsTransparent()) {
                surface->GetSource().SetRGB(0, 0, 0);
                surface->FillPath();
            }
            path.Clear();
            drawer->Draw(*surface);
        }
        // The port belongs to the current graphics context, so the surface lets go of it before it
        // is deleted.
        surface->DetachNativeContext();
        delete surface;
    }
    // Undoes the flip and the clip, which are part of the saved state.
    objc_msgSend(graphics, Sel("restoreGraphicsState"));
    // Core Graphics does not keep the text matrix in the saved graphics state, so it is put back
    // by hand.
    if (port != nullptr)
        CGContextSetTextMatrix(port, textMatrix);
}

// The drawer draws the dirty area into the buffer, which then goes onto the window in one
// paint through the same clip. Outside the clip the buffer is never shown, so it keeps
// nothing between draws but its memory.
void CWidget::DrawThroughBuffer(Graphics::IAdaptedDrawSurface& surface, Graphics::I2DGraphics& drawer,
                                const Core::C2DSize& size, const std::vector<Core::C2DRectangle>& dirty)
{
    auto [sx, sy] = surface.GetDeviceScale();
    // Negated tests, so that a NaN scale falls back to 1 just as zero and negative ones do.
    if (!(sx > 0) || !(sy > 0)) {
        sx = 1;
        sy = 1;
    }
    // The buffer is counted in device pixels: a view of 100 by 50 at scale 2 gets 200 by 100, and
    // a width of 101 at scale 1.5 gives 151.5, which rounds to 152.
    const Core::C2DSize pixels(static_cast<int>(std::lround(size.width * sx)),
                               static_cast<int>(std::lround(size.height * sy)));
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    // The buffer is reused from draw to draw and replaced only when its pixel size no longer fits,
    // as after a resize or a change of scale.
    if (m_OffscreenBuffer != nullptr && m_OffscreenBuffer->GetSize() != pixels)
        m_OffscreenBuffer.reset();
    if (m_OffscreenBuffer == nullptr)
        m_OffscreenBuffer.reset(new (std::nothrow) Graphics::CDIBBitmap(pixels, 32));
    Graphics::IDrawSurface* offscreen =
        m_OffscreenBuffer != nullptr ? m_OffscreenBuffer->CreateDrawSurface() : nullptr;
    // Reached both when the bitmap could not be allocated and when it yields no surface. The
    // caller's clip is still set on the window surface, so Paint fills only the dirty area.
    if (offscreen == nullptr) {
        // Without memory for the buffer the picture still comes, straight.
        m_OffscreenBuffer.reset();
        if (!IsTransparent()) {
            surface.GetSource().SetRGB(0, 0, 0);
            surface.Paint();
        }
        drawer.Draw(surface);
        return;
    }
    const bool transparent = IsTransparent();
    // A see-through picture would otherwise be laid over the last one still in the buffer. An
    // opaque picture needs no clearing, as black is painted inside its clip below.
    if (transparent)
        m_OffscreenBuffer->Clear();
    // Has to come before the clip is built: the dirty rectangles and the drawer both use view
    // units, and this scale takes them to buffer pixels.
    offscreen->GetTransform().Scale(sx, sy);
    Graphics::IDrawPath& clip = offscreen->GetPath();
    clip.Clear();
    for (const Core::C2DRectangle& rect : dirty)
        clip.Rectangle(rect.x, rect.y, rect.width, rect.height);
    offscreen->ClipWithPath();
    clip.Clear();
    if (!transparent) {
        offscreen->GetSource().SetRGB(0, 0, 0);
        offscreen->Paint();
    }
    drawer.Draw(*offscreen);
    // The drawing surface goes first, so that drawing into the bitmap is finished before the
    // bitmap is read below.
    delete offscreen;

    // Source and target are the same area in pixels and in view units. At scale 2, 200 by 100
    // pixels land on 100 by 50 units, so each buffer pixel meets one device pixel and the nearest
    // filter copies it without blur.
    Graphics::DrawBitmapScaled(surface, *m_OffscreenBuffer, Core::C2DRectangle(Core::C2DPoint(), pixels),
                               Core::C2DRectangle(Core::C2DPoint(), size), Graphics::kFilterNearest, 1.0);
}

void CWidget::SetOffscreenType(int type)
{
    m_OffscreenType = type == kOffscreenNone || type == kOffscreenCard ? type : kOffscreenBuffered;
    // The straight modes do not use the buffer, so its memory is given back at once; a later
    // buffered draw makes a new one.
    if (m_OffscreenType != kOffscreenBuffered)
        m_OffscreenBuffer.reset();
}

void CWidget::SetRedrawPriority(bool high)
{
    // Remembered even without a view, because CreateNative applies it to the view it makes.
    m_HighRedrawPriority = high;
    if (m_NativeObject != nullptr)
        NativeUISetViewRedrawsFirst(static_cast<id>(m_NativeObject), high);
}

void CWidget::RegisterViewMethods(Class cls, const char* name)
{
    // class_addMethod does not replace a method the class itself already has, so whatever the base
    // adds first wins over the same selector below.
    CWidgetBase::RegisterViewMethods(cls, name);
    class_addMethod(cls, Sel("drawRect:"), AsIMP(&CWidgetMethods::DrawRect), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    class_addMethod(cls, Sel("isOpaque"), AsIMP(&CWidgetMethods::IsOpaque), "c@:");
    class_addMethod(cls, Sel("viewWillDraw"), AsIMP(&CWidgetMethods::ViewWillDraw), "v@:");
    class_addMethod(cls, Sel("acceptsFirstMouse:"), AsIMP(&CWidgetMethods::AcceptsFirstMouse), "c@:@");
    // An instance variable can be added only before the class is registered with the runtime, so
    // this method has to run before that. The 3 is the alignment as a power of two, 8 bytes.
    class_addIvar(cls, Private::GetWidgetVariableName(), sizeof(void*), 3, "^v");
}

// A cheap test made before a point is worked out: false means that AcceptsHit would take whatever
// point it is given.
bool CWidget::MayRefuseHit() const
{
    return !m_MouseSensitive || (GetDrawer() != nullptr && IsTransparent());
}

bool CWidget::AcceptsHit(const Core::C2DPoint& point) const
{
    if (!m_MouseSensitive)
        return false;
    Graphics::I2DGraphics* drawer = GetDrawer();
    // Only a drawer can tell which parts are see-through; a transparent widget without one takes
    // every point.
    if (drawer != nullptr && IsTransparent())
        return drawer->HitTest(point);
    return true;
}

// Turns a native input event into calls on the targets. For the left and right buttons the flag
// changes before the event object is built, so the event describes the state after the press or
// release.
void CWidget::OnInputEvent(COSXNativeNSEvent& event)
{
    id nsEvent = event.GetEvent();
    const unsigned long type = objc_msgSend<unsigned long>(nsEvent, WidgetHot().type);
    const long clicks = objc_msgSend<long>(nsEvent, WidgetHot().clickCount);
    // The click count tells clicks from double clicks. A double click arrives as press 1, release
    // 1, press 2, release 2: the first release is a click, the second a double click. A third
    // quick press is odd again and counts as a plain one, and a count of 0 is neither.
    const bool odd = clicks % 2 == 1, evenClicks = clicks != 0 && clicks % 2 == 0;
    IMouseTarget* target = GetMouseTarget();
    switch (type) {
    case NSEventTypeLeftMouseDown: {
        m_LeftDown = true;
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        // The second press of a double click goes to nobody.
        if (odd) {
            target->OnLeftButtonDown(mouse);
            m_MouseButtonEvent.Notify(mouse);
        }
        break;
    }
    case NSEventTypeLeftMouseUp: {
        // A release counts as a click only if the press was seen here. After ResetButtonStates, as
        // when a drag has begun, the release still reaches OnLeftButtonUp but makes no click.
        const bool wasDown = m_LeftDown;
        m_LeftDown = false;
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        target->OnLeftButtonUp(mouse);
        if (wasDown && odd)
            target->OnLeftClick(mouse);
        else if (wasDown && evenClicks)
            target->OnLeftDoubleClick(mouse);
        m_MouseButtonEvent.Notify(mouse);
        if (wasDown && evenClicks)
            m_MouseDoubleClickEvent.Notify(mouse);
        break;
    }
    case NSEventTypeRightMouseDown: {
        m_RightDown = true;
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        if (odd) {
            target->OnRightButtonDown(mouse);
            m_MouseButtonEvent.Notify(mouse);
        }
        break;
    }
    case NSEventTypeRightMouseUp: {
        const bool wasDown = m_RightDown;
        m_RightDown = false;
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        target->OnRightButtonUp(mouse);
        if (wasDown && odd)
            target->OnRightClick(mouse);
        else if (wasDown && clicks == 2)
            target->OnRightDoubleClick(mouse);
        m_MouseButtonEvent.Notify(mouse);
        break;
    }
    case NSEventTypeLeftMouseDragged:
    case NSEventTypeRightMouseDragged:
    case NSEventTypeOtherMouseDragged: {
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        target->OnMouseMove(mouse);
        // The target has the first say; the drag-and-drop handler is asked only if the target does
        // not take the drag. Once the handler takes it, the widget forgets its buttons and treats
        // the mouse as gone, so that no click follows.
        if (!target->OnMouseDrag(mouse) && m_DragDropHandler.OnMouseDrag(mouse)) {
            ResetButtonStates();
            LeaveMouse(mouse);
        }
        break;
    }
    case NSEventTypeOtherMouseDown:
    case NSEventTypeOtherMouseUp: {
        // The native class gets these buttons first and the listeners after it; the mouse target
        // is not called.
        CallNative(&event);
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        m_MouseButtonEvent.Notify(mouse);
        break;
    }
    case NSEventTypeScrollWheel: {
        Private::COSXMouseWheelEvent wheel(event);
        target->OnMouseWheel(wheel);
        break;
    }
    case NSEventTypeKeyDown:
    case NSEventTypeKeyUp: {
        const bool down = type == NSEventTypeKeyDown;
        IKeyboardTarget* keyboard = GetKeyboardTarget();
        Private::COSXKeyEvent key(event);
        // A key is offered to the keyboard target, then to the matching key manager, and reaches
        // the native class only if neither handles it.
        if (keyboard->IsKeyHandled(key)) {
            if (down)
                keyboard->OnKeyDown(key);
            else
                keyboard->OnKeyUp(key);
        } else if (!(down ? m_KeyDownManager : m_KeyUpManager).IsHandled(key)) {
            CallNative(&event);
        }
        if (down) {
            // A key press may give a second OnKeyDown, this time for the character it types. It is
            // offered on its own, so a target can pass up the key and still take the character.
            Private::COSXDummyCharKeyEvent character(event);
            if (Private::MakeCharacterEvent(key, character) && keyboard->IsKeyHandled(character))
                keyboard->OnKeyDown(character);
        }
        break;
    }
    case NSEventTypeFlagsChanged:
        OnFlagsChanged(event);
        break;
    default:
        if (m_NativeObject != nullptr)
            CallNative(&event);
        break;
    }
}

// The native event gives the full set of held modifiers, not which one changed, so each is
// compared with the last set seen. If Shift is held and Command goes down, Shift matches and is
// skipped, and one key-down with code 7 is sent. A change that happened while the widget got no
// events is reported along with the next one.
void CWidget::OnFlagsChanged(COSXNativeNSEvent& event)
{
    const auto flags = static_cast<std::uint32_t>(objc_msgSend<unsigned long>(event.GetEvent(), Sel("modifierFlags")));
    IKeyboardTarget* keyboard = GetKeyboardTarget();
    for (const ModifierKey& modifier : kModifierKeys) {
        const bool now = (flags & modifier.bit) != 0;
        if (now == ((m_ModifierFlags & modifier.bit) != 0))
            continue;
        Private::COSXModifierKeyEvent key(event, modifier.keyCode);
        const bool handled = keyboard->IsKeyHandled(key);
        if (now) {
            if (handled)
                keyboard->OnKeyDown(key);
            // Unlike in the ordinary key path, the managers are told whether or not the target
            // handled the key.
            m_KeyDownManager.Notify(key);
        } else {
            if (handled)
                keyboard->OnKeyUp(key);
            m_KeyUpManager.Notify(key);
        }
    }
    // Stored after the loop, which still needs the old set for its comparisons.
    m_ModifierFlags = flags;
    CallNative(&event);
}

// Reads the buttons from the system rather than from events, since they may have been pressed or
// released while the widget received none.
void CWidget::RefreshButtonStates()
{
    m_LeftDown = Private::IsMouseButtonPressed(0);
    m_RightDown = Private::IsMouseButtonPressed(1);
    m_MiddleDown = Private::IsMouseButtonPressed(2);
}

void CWidget::LeaveMouse(IMouseEvent& event)
{
    // Keeps exits paired with enters. The flag drops before the target is called, so a nested call
    // from its handler does nothing.
    if (!m_MouseOver)
        return;
    m_MouseOver = false;
    GetMouseTarget()->OnMouseExit(event);
    m_MouseOverChangedEvent.Notify();
}

void CWidget::OnTrackingEvent(COSXNativeNSEvent& event)
{
    const SEL selector = static_cast<SEL>(const_cast<void*>(event.GetSelector()));
    // Selectors are unique for each name, so comparing pointers is enough to tell the three
    // callbacks apart.
    if (selector == WidgetHot().mouseExited) {
        RefreshButtonStates();
        if (m_LeftDown || m_RightDown || m_MiddleDown)
            m_ButtonsKnown = true;
        Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
        LeaveMouse(mouse);
        return;
    }
    if (selector == WidgetHot().mouseEntered) {
        m_ButtonsKnown = true;
        RefreshButtonStates();
    } else if (selector != WidgetHot().mouseMoved) {
        return;
    }
    Private::COSXMouseEvent mouse(event, m_LeftDown, m_RightDown, m_MiddleDown);
    // Position is worked out only for a widget that may refuse it. For a see-through widget,
    // moving from a drawn part onto a hole counts as leaving and moving back as entering, though
    // the mouse never crossed the edge of the view.
    if (MayRefuseHit() ? AcceptsHit(mouse.GetPosition()) : m_MouseSensitive) {
        IMouseTarget* target = GetMouseTarget();
        if (!m_MouseOver) {
            m_MouseOver = true;
            target->OnMouseEnter(mouse);
            m_MouseOverChangedEvent.Notify();
            if (m_FocusOnMouseEnter && m_Focusable && !HasFocus())
                SetFocus(true);
        }
        // Also follows OnMouseEnter, so the first event over the widget gives both an enter and a
        // move.
        target->OnMouseMove(mouse);
    } else {
        LeaveMouse(mouse);
    }
}

void CWidget::OnDestroyed(INativeEvent& event)
{
    Private::CEvent portable(event);
    // The target hears of it first, before the base class does its own part.
    GetEventsTarget()->OnDestroy(portable);
    CWidgetBase::OnDestroyed(event);
}

// Size and position are both sent, in that order, even if only one of them changed.
void CWidget::OnGeometryChanged()
{
    id view = static_cast<id>(m_NativeObject);
    Private::COSXSizeEvent size(Private::GetViewSize(view));
    GetEventsTarget()->OnSize(size);
    const Core::C2DPoint origin = Private::GetViewPosition(view);
    Private::COSXPositionEvent position(origin.x, origin.y);
    GetEventsTarget()->OnMove(position);
}

void CWidget::OnHitTest(Private::COSXNativeHitTestEvent& event)
{
    // The native search runs first and may choose a subview or nothing; the widget only has a say
    // when its own view was chosen.
    CallNative(&event);
    id view = static_cast<id>(m_NativeObject);
    // Only a refusing or see-through widget looks at the point.
    if (view == nullptr || event.GetResult() != view || !MayRefuseHit())
        return;
    id superview = objc_msgSend<id>(view, Sel("superview"));
    // The point of a hit test is given in the superview's coordinates, so it is converted to the
    // view's own and then to top-left ones.
    const CGPoint local = objc_msgSend<CGPoint, CGPoint, id>(view, Sel("convertPoint:fromView:"), event.GetPoint(), superview);
    // Points the widget refuses fall through to the views below.
    if (!AcceptsHit(Private::OSXViewPointToTopLeft(view, local)))
        event.SetResult(nullptr);
}

// Replacing either the keyboard or the mouse target is enough. Such a widget answers yes to the
// first-responder questions below, where one with the built-in targets keeps the native answer.
bool CWidget::HasOwnTargets()
{
    return GetKeyboardTarget() != &m_KeyboardTarget || GetMouseTarget() != &m_MouseTarget;
}

void CWidget::OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event)
{
    if (HasOwnTargets())
        event.SetResult(true);
    else
        CallNative(&event);
}

void CWidget::OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event)
{
    Private::CEvent portable(event);
    GetKeyboardTarget()->OnFocusGained(portable);
    if (HasOwnTargets())
        event.SetResult(true);
}

void CWidget::OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event)
{
    Private::CEvent portable(event);
    GetKeyboardTarget()->OnFocusLost(portable);
    if (HasOwnTargets())
        event.SetResult(true);
}

void CWidget::OnEnableChanged(Private::COSXNativeBoolEvent& event)
{
    Private::COSXEnableEvent enable(event);
    GetEventsTarget()->OnEnable(enable);
}

void CWidget::OnWindowChanged(INativeEvent& event)
{
    Private::CEvent portable(event);
    GetEventsTarget()->OnNativeWindowChanged(portable);
}

// Leaves m_ButtonsKnown as it is, so HasMouseCapture then reports false until a button is seen
// down again.
void CWidget::ResetButtonStates()
{
    m_LeftDown = false;
    m_RightDown = false;
    m_MiddleDown = false;
}

Core::C2DPoint WidgetPointFromScreen(IWidget& widget, const Core::C2DPoint& point)
{
    id view = static_cast<id>(widget.GetNativeObject());
    return view != nullptr ? Private::ScreenToView(view, point) : point;
}

Core::C2DPoint WidgetPointToScreen(IWidget& widget, const Core::C2DPoint& point)
{
    id view = static_cast<id>(widget.GetNativeObject());
    return view != nullptr ? Private::ViewToScreen(view, point) : point;
}

bool IsWidgetInKeyWindow(IWidget& widget)
{
    id window = Private::GetViewWindow(static_cast<id>(widget.GetNativeObject()));
    // A null window counts as not being key.
    return window != nullptr && Private::IsKeyWindow(window);
}

} // namespace Corvel::GUI
