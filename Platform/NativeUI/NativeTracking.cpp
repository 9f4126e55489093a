/*
 * Turns a window's pointer motion into enter, exit and move messages for the owners of tracking
 * areas. Areas of all views sit in one list, which retains them from adding to removal, and each
 * carries its record in the extra bytes of its own object. NativeUITrackPointer walks the list per
 * motion, compares the pointer's place with the `inside` flag left by the previous one and
 * messages the owner on a difference. Owners may change the list meanwhile, which a version
 * counter reveals.
 */
#include "Platform/NativeUI/NativeTracking.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace NativeUI {

namespace {

using Detail::Sel;

// A null view means that the area is not installed; `inside` is the state left by the last motion
// handled.
struct AreaData
{
    CGRect rect;
    unsigned long options;
    id owner;   // not retained
    id view;    // not retained: the view keeps the area
    bool inside;
};

// Needs an instance created with sizeof(AreaData) extra bytes, as NativeUICreateTrackingArea does.
AreaData& AreaOf(id area) { return *static_cast<AreaData*>(object_getIndexedIvars(area)); }

// Areas installed on views, in installation order; main thread only.
std::vector<id>& Installed()
{
    static std::vector<id> areas;
    return areas;
}
std::uint64_t g_InstalledVersion = 0; // advanced by every change of the list

id InitWithRect(id self, SEL, CGRect rect, unsigned long options, id owner, id)
{
    // Assuming inside makes a first motion outside count as an exit, and a first motion inside
    // raise no enter.
    AreaOf(self) = AreaData{rect, options, owner, nullptr, (options & NSTrackingAssumeInside) != 0};
    return self;
}

CGRect AreaRect(id self, SEL) { return AreaOf(self).rect; }
unsigned long AreaOptions(id self, SEL) { return AreaOf(self).options; }
id AreaOwner(id self, SEL) { return AreaOf(self).owner; }

void AddTrackingArea(id self, SEL, id area)
{
    // An area already on a view is refused, so it appears in the list once at most and has one
    // reference to give back.
    if (area == nullptr || !class_isSubclassOf(object_getClass(area), NativeUITrackingAreaClass()) ||
        AreaOf(area).view != nullptr)
        return;
    objc_msgSend(area, Sel("retain"));
    AreaOf(area).view = self;
    Installed().push_back(area);
    ++g_InstalledVersion;
}

void RemoveTrackingArea(id self, SEL, id area)
{
    auto& list = Installed();
    auto found = std::find(list.begin(), list.end(), area);
    // Asking a view that does not hold the area changes nothing.
    if (found == list.end() || AreaOf(area).view != self)
        return;
    list.erase(found);
    ++g_InstalledVersion;
    AreaOf(area).view = nullptr;
    // Comes last, since it may free the area whose record was just written.
    objc_msgSend(area, Sel("release"));
}

Class BuildAreaClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSTrackingArea", 0);
    // Null means that the name is already registered; that class is then used.
    if (cls == nullptr)
        return objc_getClass("NSTrackingArea");
    class_addMethod(cls, Sel("initWithRect:options:owner:userInfo:"), reinterpret_cast<IMP>(&InitWithRect),
                    "@@:{CGRect}Q@@");
    class_addMethod(cls, Sel("rect"), reinterpret_cast<IMP>(&AreaRect), "{CGRect}@:");
    class_addMethod(cls, Sel("options"), reinterpret_cast<IMP>(&AreaOptions), "Q@:");
    class_addMethod(cls, Sel("owner"), reinterpret_cast<IMP>(&AreaOwner), "@@:");
    objc_registerClassPair(cls);
    return cls;
}

// One matching activity option is enough, but a drag has to be allowed first: 0x80 (always) is
// inactive while dragging, 0x480 is active.
bool IsActive(const AreaData& area, id window, bool dragging)
{
    if (dragging && (area.options & NSTrackingEnabledDuringMouseDrag) == 0)
        return false;
    if ((area.options & NSTrackingActiveAlways) != 0)
        return true;
    if ((area.options & NSTrackingActiveInKeyWindow) != 0 && objc_msgSend<BOOL>(window, Sel("isKeyWindow")) == YES)
        return true;
    // The application counts as active while one of its windows is key.
    if ((area.options & NSTrackingActiveInActiveApp) != 0 && NativeUIKeyWindow() != nullptr)
        return true;
    return (area.options & NSTrackingActiveWhenFirstResponder) != 0 &&
           objc_msgSend<id>(window, Sel("firstResponder")) == area.view;
}

void SendCrossing(id owner, const char* selector, const NativeEventRecord& motion, NSEventType type)
{
    // Copying the motion's record gives the crossing the same location and other details with only
    // the type changed. The event is released after the send, so an owner that wants it longer
    // must retain it.
    NativeEventRecord record = motion;
    record.type = type;
    id event = NativeUICreateEvent(record);
    objc_msgSend<void, id>(owner, Sel(selector), event);
    objc_msgSend(event, Sel("release"));
}

} // namespace

Class NativeUITrackingAreaClass()
{
    static const Class cls = BuildAreaClass();
    return cls;
}

id NativeUICreateTrackingArea(const CGRect& rect, unsigned long options, id owner)
{
    // The extra bytes hold the AreaData that InitWithRect fills in.
    id area = class_createInstance(NativeUITrackingAreaClass(), sizeof(AreaData));
    return InitWithRect(area, nullptr, rect, options, owner, nullptr);
}

void NativeUITrackPointer(id window, id motionEvent, bool inside)
{
    const NativeEventRecord* motion = NativeUIGetEventRecord(motionEvent);
    if (Installed().empty() || motion == nullptr)
        return;
    const bool dragging = motion->type == NSEventTypeLeftMouseDragged || motion->type == NSEventTypeRightMouseDragged ||
                          motion->type == NSEventTypeOtherMouseDragged;
    static const SEL windowSel = Sel("window"), convert = Sel("convertPoint:fromView:"), bounds = Sel("bounds"),
                     hidden = Sel("isHiddenOrHasHiddenAncestor"), mouseMoved = Sel("mouseMoved:"),
                     retain = Sel("retain"), release = Sel("release");
    // Owners may add or remove areas: a changed list is walked again from where it stood.
    for (std::size_t i = 0; i < Installed().size(); ++i) {
        id area = Installed()[i];
        AreaData& data = AreaOf(area);
        if (data.view == nullptr || objc_msgSend<id>(data.view, windowSel) != window)
            continue;
        const std::uint64_t version = g_InstalledVersion;
        // The owner may remove the area while it handles a message, and `data` lies inside the
        // area's memory.
        objc_msgSend(area, retain);
        // With this option the view's current bounds replace the stored rectangle, so resizing
        // needs no new area.
        const CGRect rect = (data.options & NSTrackingInVisibleRect) != 0 ? objc_msgSend<CGRect>(data.view, bounds)
                                                                          : data.rect;
        const CGPoint local = objc_msgSend<CGPoint, CGPoint, id>(data.view, convert, motion->locationInWindow, nullptr);
        const bool active = IsActive(data, window, dragging);
        // Leaving the window, becoming inactive or being hidden all count as outside, so an area
        // that was inside gets its exit.
        const bool now = inside && active && local.x >= rect.origin.x && local.y >= rect.origin.y &&
                         local.x < rect.origin.x + rect.size.width && local.y < rect.origin.y + rect.size.height &&
                         objc_msgSend<BOOL>(data.view, hidden) == NO;
        if (now != data.inside && (active || data.inside)) {
            // Updated before the owner is messaged, so a nested call does not report the crossing
            // twice. It changes even when crossings are not wanted, because moves depend on it.
            data.inside = now;
            if ((data.options & NSTrackingMouseEnteredAndExited) != 0)
                SendCrossing(data.owner, now ? "mouseEntered:" : "mouseExited:", *motion,
                             now ? NSEventTypeMouseEntered : NSEventTypeMouseExited);
        } else if (now && (data.options & NSTrackingMouseMoved) != 0) {
            // Reached when the pointer was inside already; the motion that enters is not sent as a
            // move as well.
            objc_msgSend<void, id>(data.owner, mouseMoved, motionEvent);
        }
        // The area may be gone after this, so below only its address is compared.
        objc_msgSend(area, release);
        if (version != g_InstalledVersion) {
            const auto at = std::find(Installed().begin(), Installed().end(), area);
            // If the area at index 2 was removed, i becomes 1 and the loop's step returns to 2,
            // where the next area now sits. At index 0 the unsigned value wraps and the step
            // brings it back to 0.
            i = at != Installed().end() ? static_cast<std::size_t>(at - Installed().begin()) : i - 1;
        }
    }
}

void NativeUIAddTrackingMethods(Class viewClass)
{
    class_addMethod(viewClass, Sel("addTrackingArea:"), reinterpret_cast<IMP>(&AddTrackingArea), "v@:@");
    class_addMethod(viewClass, Sel("removeTrackingArea:"), reinterpret_cast<IMP>(&RemoveTrackingArea), "v@:@");
}

void NativeUIForgetTrackingAreas(id view)
{
    auto& list = Installed();
    // Gathered first because RemoveTrackingArea erases from the list being walked. Owners get no
    // exit message.
    std::vector<id> gone;
    for (id area : list)
        if (AreaOf(area).view == view)
            gone.push_back(area);
    for (id area : gone)
        RemoveTrackingArea(view, nullptr, area);
}

} // namespace NativeUI
