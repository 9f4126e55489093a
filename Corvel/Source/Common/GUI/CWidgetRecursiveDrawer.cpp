/*
 * Paints a view tree onto a surface that need not be the view's own. DrawView recurses: a widget
 * with drawer graphics paints itself and then its shown subviews in index order, so later ones
 * land on top. Where there is no such graphics, or a translucent widget has subviews, the whole
 * branch comes from DrawSnapshot and the recursion stops there.
 */
#include "GUI/CWidgetRecursiveDrawer.h"

#include "GUI/CWidgetBase.h"
#include "GUI/OSXGUIUtils.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/I2DGraphics.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeSnapshot.h"
#include "Platform/NativeUI/NativeView.h"

namespace Corvel::GUI {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

bool IsSubviewShown(id view)
{
    // A widget answers for itself, through an IsShown that a class may override; only a plain view
    // is asked directly.
    if (CWidgetBase* widget = Private::GetWidgetOfView(view))
        return widget->IsShown();
    return Private::IsViewVisible(view);
}

// Views without a drawer are drawn from their own rendering of themselves.
void DrawSnapshot(id view, Graphics::IDrawSurface& surface)
{
    static const SEL cacheRep = Sel("bitmapImageRepForCachingDisplayInRect:");
    if (objc_msgSend<BOOL, SEL>(view, Sel("respondsToSelector:"), cacheRep) == NO)
        return;
    // The snapshot can only go to a surface that has a Core Graphics context; on others the view
    // is left out.
    auto native = static_cast<CGContextRef>(surface.GetInterface(Graphics::kNativeContextInterfaceID));
    if (native == nullptr)
        return;
    surface.BeginNativeDrawing();
    // Pairs with the restore at the end, which takes back the clip, transform and flip made in
    // between.
    CGContextSaveGState(native);
    if (auto cairo = static_cast<cairo_t*>(surface.GetInterface(Graphics::kCairoContextInterfaceID))) {
        // The clip rectangles are in user space: they need the transform in force.
        Graphics::ApplyCairoTransformToCGContext(cairo, native);
        Graphics::ApplyCairoClipToCGContext(cairo, native);
    }
    const CGRect frame = objc_msgSend<CGRect>(view, Sel("frame"));
    // The bounds start at (0, 0) because the caller has already moved the surface's origin to the
    // view.
    const CGRect bounds{{0, 0}, frame.size};
    id bitmap = objc_msgSend<id, CGRect>(view, cacheRep, bounds);
    objc_msgSend<void, CGRect, id>(view, Sel("cacheDisplayInRect:toBitmapImageRep:"), bounds, bitmap);
    id image = NativeUICreateImage(frame.size);
    objc_msgSend<void, id>(image, Sel("addRepresentation:"), bitmap);
    // Handed out retained here: the image keeps its own reference.
    objc_msgSend(bitmap, Sel("release"));
    // The current graphics context is global to the thread. It is retained because replacing it
    // may drop the last other reference before it is put back.
    id previous = NativeUICurrentGraphicsContext();
    objc_msgSend(previous, Sel("retain"));
    // The text matrix is not part of the state CGContextSaveGState keeps, so it is saved and
    // restored by hand.
    const CGAffineTransform textMatrix = CGContextGetTextMatrix(native);
    const bool flipped = objc_msgSend<BOOL>(view, Sel("isFlipped")) == YES;
    // An unflipped view counts y upwards from its bottom edge. Translating by the height and
    // scaling by -1 maps y to height - y: for a height of 100, 0 goes to 100 and 100 to 0, so the
    // image stands upright on a surface that counts downwards.
    if (!flipped) {
        CGContextSetTextMatrix(native, CGAffineTransform{1, 0, 0, 1, 0, 0});
        CGContextTranslateCTM(native, 0, frame.size.height);
        CGContextScaleCTM(native, 1, -1);
    }
    id context = NativeUICreateGraphicsContext(native, flipped);
    NativeUISetCurrentGraphicsContext(context);
    // An empty source rectangle means the whole image.
    objc_msgSend<void, CGPoint, CGRect, unsigned long, double>(image, Sel("drawAtPoint:fromRect:operation:fraction:"),
                                                               CGPoint{0, 0}, CGRect{}, 2, 1.0);
    NativeUISetCurrentGraphicsContext(previous);
    objc_msgSend(previous, Sel("release"));
    objc_msgSend(context, Sel("release"));
    objc_msgSend(image, Sel("release"));
    CGContextSetTextMatrix(native, textMatrix);
    CGContextRestoreGState(native);
    surface.EndNativeDrawing();
}

} // namespace

void CWidgetRecursiveDrawer::Draw(Graphics::IDrawSurface& surface)
{
    DrawView(static_cast<id>(m_Widget.GetNativeObject()), surface);
}

bool CWidgetRecursiveDrawer::HitTest(const Core::C2DPoint& point) { return m_Widget.HitTest(point); }

void CWidgetRecursiveDrawer::DrawView(id view, Graphics::IDrawSurface& surface)
{
    if (view == nullptr)
        return;
    CWidgetBase* widget = Private::GetWidgetOfView(view);
    Graphics::I2DGraphics* graphics = widget != nullptr ? widget->GetDrawerGraphics() : nullptr;
    // The widget is only dereferenced once graphics is known to be non-null, which implies a
    // widget. A translucent widget without subviews still draws itself.
    const std::size_t count = NativeUIViewSubviewCount(view);
    // A translucent widget with children cannot be composed from its parts.
    if (graphics == nullptr || (widget->GetOpacity() != 1.0f && count != 0)) {
        DrawSnapshot(view, surface);
        return;
    }
    graphics->Draw(surface);
    for (std::size_t i = 0; i < count; ++i) {
        id child = NativeUIViewSubviewAt(view, i);
        if (!IsSubviewShown(child))
            continue;
        const Core::C2DPoint position = Private::GetViewPosition(child);
        const Core::C2DSize size = Private::GetViewSize(child);
        // Clip and translation last for one child only. A child at (10, 20) with its own child at
        // (5, 5) puts that one at (15, 25), and the restore returns to the parent's origin for the
        // next sibling.
        surface.SaveState();
        surface.GetPath().Clear();
        surface.GetPath().Rectangle(position.x, position.y, size.width, size.height);
        surface.ClipWithPath();
        // Emptied again so that the clip rectangle does not become part of what the child draws.
        surface.GetPath().Clear();
        const auto clip = surface.GetClipping().GetClipExtents();
        // A child with nothing left inside the clip is skipped with its whole branch.
        if (clip.width > 0 && clip.height > 0) {
            surface.GetTransform().Translate(position.x, position.y);
            DrawView(child, surface);
        }
        surface.RestoreState();
    }
}

} // namespace Corvel::GUI
