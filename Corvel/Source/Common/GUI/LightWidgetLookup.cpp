/*
 * Searches a tree of light widgets from the top down for the one that answers for a point.
 * FromChildren does the shared step: it walks the children from last to first, moves the point
 * into each child's coordinates and calls the search again on that child. A widget is considered
 * only after its children gave nothing, so the deepest match wins. WantsMouse walks the same tree
 * without a point.
 */
#include "GUI/LightWidgetLookup.h"

#include <memory>

#include "GUI/ILightWidget.h"
#include "GUI/ILightWidgetIterator.h"

namespace Corvel::GUI {

namespace {

// Half-open, [left, right) x [top, bottom): every pixel belongs to exactly one of two
// children that touch, and a child's first row and column are its own.
bool Covers(ILightWidget* child, const Core::C2DPoint& point)
{
    const Core::C2DPoint origin = child->GetPosition();
    const Core::C2DSize size = child->GetSize();
    // A child at x 10 with width 20 takes 10 to 29; one with zero width or height takes nothing.
    return origin.x <= point.x && point.x < origin.x + size.width && origin.y <= point.y &&
           point.y < origin.y + size.height;
}

// The first answer of the shown children under the point, topmost first, in their coordinates.
template <class Result, class Visit>
Result FromChildren(ILightWidget* widget, const Core::C2DPoint& point, Visit&& visit)
{
    // The caller owns the iterator; a widget that gives none is treated as having no children.
    std::unique_ptr<ILightWidgetIterator> children(widget->CreateChildIterator());
    if (children == nullptr)
        return Result{};
    for (children->Last(); !children->IsDone(); children->Previous()) {
        ILightWidget* child = children->Current();
        if (!child->IsShown() || !Covers(child, point))
            continue;
        const Core::C2DPoint origin = child->GetPosition();
        // A child that covers the point but finds nothing does not block it: the loop goes on to
        // the sibling below. The point (15, 15) reaches a child at (10, 10) as (5, 5).
        if (Result found = visit(child, Core::C2DPoint(point.x - origin.x, point.y - origin.y)); found != Result{})
            return found;
    }
    return Result{};
}

// A hidden widget ends the search for its whole subtree, while a disabled or insensitive one only
// fails to be the answer itself: its children have been asked before its own state is read.
ILightWidget* FindTarget(ILightWidget* widget, const Core::C2DPoint& point, bool focusable)
{
    if (widget == nullptr || !widget->IsShown())
        return nullptr;
    if (ILightWidget* found = FromChildren<ILightWidget*>(
            widget, point, [focusable](ILightWidget* child, const Core::C2DPoint& p) { return FindTarget(child, p, focusable); }))
        return found;
    const bool takes = widget->IsEnabled() && widget->IsMouseSensitive() && widget->HitTest(point) &&
                       (!focusable || widget->IsFocusable());
    return takes ? widget : nullptr;
}

} // namespace

ILightWidget* FindMouseTarget(ILightWidget* widget, const Core::C2DPoint& point) { return FindTarget(widget, point, false); }

ILightWidget* FindFocusTarget(ILightWidget* widget, const Core::C2DPoint& point) { return FindTarget(widget, point, true); }

// Stops at the first match, so the order of the children does not matter. A disabled parent can
// still give true through a child.
bool WantsMouse(ILightWidget* widget)
{
    if (widget == nullptr || !widget->IsShown())
        return false;
    if (widget->IsEnabled() && widget->IsMouseSensitive())
        return true;
    std::unique_ptr<ILightWidgetIterator> children(widget->CreateChildIterator());
    if (children == nullptr)
        return false;
    for (children->First(); !children->IsDone(); children->Next())
        if (WantsMouse(children->Current()))
            return true;
    return false;
}

std::pair<ILightWidget*, IDragDropSource*> FindDragSource(ILightWidget* widget, const Core::C2DPoint& point)
{
    using Result = std::pair<ILightWidget*, IDragDropSource*>;
    if (widget == nullptr)
        return {};
    // The second member decides, because an answer counts only with a source in it. Hidden
    // children are skipped in FromChildren; the starting widget's own visibility is not read.
    if (Result found = FromChildren<Result>(widget, point, FindDragSource); found.second != nullptr)
        return found;
    if (!widget->IsEnabled())
        return {};
    IDragDropSource* source = widget->GetDragSourceAt(point);
    return source != nullptr ? Result(widget, source) : Result{};
}

std::pair<ILightWidget*, IDragDropTarget*> FindDropTarget(ILightWidget* widget, const Core::C2DPoint& point)
{
    using Result = std::pair<ILightWidget*, IDragDropTarget*>;
    if (widget == nullptr)
        return {};
    // Mouse sensitivity and HitTest play no part for drops: a child needs only to be shown, cover
    // the point and be enabled.
    if (Result found = FromChildren<Result>(widget, point, FindDropTarget); found.second != nullptr)
        return found;
    if (!widget->IsEnabled())
        return {};
    IDragDropTarget* target = widget->GetDropTargetAt(point);
    return target != nullptr ? Result(widget, target) : Result{};
}

} // namespace Corvel::GUI
