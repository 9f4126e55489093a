/*
 * Turns input events into Objective-C objects and delivers them to views. An event object carries
 * a copy of a NativeEventRecord in the extra bytes behind its instance, and the getters registered
 * in BuildEventClass read that copy through RecordOf. NativeUIDispatchEvent ties the parts
 * together: it finds the selector for the record's type, checks that the view answers it, creates
 * the object, sends it and releases it. Two UTF-8 helpers count code points and decode the first
 * one.
 */
#include "Platform/NativeUI/NativeEvent.h"

#include <iterator>
#include <new>
#include <utility>

#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace NativeUI {

namespace {
using Detail::AddMethod;

// The cast holds for instances made by NativeUICreateEvent, which reserves the bytes and
// constructs the record in them.
NativeEventRecord* RecordOf(id self)
{
    return static_cast<NativeEventRecord*>(object_getIndexedIvars(self));
}

void EventDealloc(id self, SEL selector)
{
    // The record was built with placement new, so its destructor has to be run by hand, or the
    // memory of its strings would leak. It must come before the super call, which ends the object.
    RecordOf(self)->~NativeEventRecord();
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, selector);
}

unsigned long EventType(id self, SEL) { return RecordOf(self)->type; }
unsigned long EventModifierFlags(id self, SEL) { return RecordOf(self)->modifierFlags; }
CGPoint EventLocationInWindow(id self, SEL) { return RecordOf(self)->locationInWindow; }
double EventTimestamp(id self, SEL) { return RecordOf(self)->timestamp; }
id EventWindow(id self, SEL) { return RecordOf(self)->window; }
// The pointer belongs to the record's string, so it is good for as long as the event object lives.
const char* EventCharacters(id self, SEL) { return RecordOf(self)->characters.c_str(); }
const char* EventCharactersIgnoringModifiers(id self, SEL)
{
    return RecordOf(self)->charactersIgnoringModifiers.c_str();
}
unsigned short EventKeyCode(id self, SEL) { return RecordOf(self)->keyCode; }
BOOL EventIsARepeat(id self, SEL) { return RecordOf(self)->isARepeat ? YES : NO; }
long EventClickCount(id self, SEL) { return RecordOf(self)->clickCount; }
long EventButtonNumber(id self, SEL) { return RecordOf(self)->buttonNumber; }
double EventDeltaX(id self, SEL) { return RecordOf(self)->deltaX; }
double EventDeltaY(id self, SEL) { return RecordOf(self)->deltaY; }
BOOL EventHasPreciseScrollingDeltas(id self, SEL)
{
    return RecordOf(self)->hasPreciseScrollingDeltas ? YES : NO;
}

Class BuildEventClass()
{
    if (Class existing = objc_getClass("NSEvent"))
        return existing;
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSEvent", 0);
    AddMethod(cls, "dealloc", &EventDealloc, "v@:");
    // The encodings give the return type, then self and the selector: Q is a 64-bit unsigned
    // integer, d a double, @ an object. They must follow the C++ signatures above.
    AddMethod(cls, "type", &EventType, "Q@:");
    AddMethod(cls, "modifierFlags", &EventModifierFlags, "Q@:");
    AddMethod(cls, "locationInWindow", &EventLocationInWindow, "{CGPoint=dd}@:");
    AddMethod(cls, "timestamp", &EventTimestamp, "d@:");
    AddMethod(cls, "window", &EventWindow, "@@:");
    AddMethod(cls, "characters", &EventCharacters, "*@:");
    AddMethod(cls, "charactersIgnoringModifiers", &EventCharactersIgnoringModifiers, "*@:");
    AddMethod(cls, "keyCode", &EventKeyCode, "S@:");
    AddMethod(cls, "isARepeat", &EventIsARepeat, "c@:");
    AddMethod(cls, "clickCount", &EventClickCount, "q@:");
    AddMethod(cls, "buttonNumber", &EventButtonNumber, "q@:");
    AddMethod(cls, "deltaX", &EventDeltaX, "d@:");
    AddMethod(cls, "deltaY", &EventDeltaY, "d@:");
    AddMethod(cls, "hasPreciseScrollingDeltas", &EventHasPreciseScrollingDeltas, "c@:");
    objc_registerClassPair(cls);
    return cls;
}
} // namespace

Class NativeUIEventClass()
{
    static Class cls = BuildEventClass();
    return cls;
}

id NativeUICreateEvent(const NativeEventRecord& record)
{
    // The extra bytes are raw memory, so the record's copy constructor runs in place before the
    // object is handed out. A failed allocation is passed on as null.
    id event = class_createInstance(NativeUIEventClass(), sizeof(NativeEventRecord));
    if (event != nullptr)
        new (object_getIndexedIvars(event)) NativeEventRecord(record);
    return event;
}

const NativeEventRecord* NativeUIGetEventRecord(id event)
{
    // The class is checked before the cast, since the extra bytes of another kind of object hold
    // no record. The result points into the event and ends with it.
    if (event == nullptr || !class_isSubclassOf(object_getClass(event), NativeUIEventClass()))
        return nullptr;
    return RecordOf(event);
}

SEL NativeUISelectorOfEventType(NSEventType type)
{
    struct Table
    {
        // Indexed by event type, with 28 slots for 0 to 27. Numbers that have no entry below, such
        // as 0 or 13, keep a null selector.
        SEL selectors[NSEventTypeOtherMouseDragged + 1] = {};
        Table()
        {
            const std::pair<NSEventType, const char*> names[] = {
                {NSEventTypeLeftMouseDown, "mouseDown:"},
                {NSEventTypeLeftMouseUp, "mouseUp:"},
                {NSEventTypeRightMouseDown, "rightMouseDown:"},
                {NSEventTypeRightMouseUp, "rightMouseUp:"},
                {NSEventTypeOtherMouseDown, "otherMouseDown:"},
                {NSEventTypeOtherMouseUp, "otherMouseUp:"},
                {NSEventTypeMouseMoved, "mouseMoved:"},
                {NSEventTypeLeftMouseDragged, "mouseDragged:"},
                {NSEventTypeRightMouseDragged, "rightMouseDragged:"},
                {NSEventTypeOtherMouseDragged, "otherMouseDragged:"},
                {NSEventTypeMouseEntered, "mouseEntered:"},
                {NSEventTypeMouseExited, "mouseExited:"},
                {NSEventTypeKeyDown, "keyDown:"},
                {NSEventTypeKeyUp, "keyUp:"},
                {NSEventTypeFlagsChanged, "flagsChanged:"},
                {NSEventTypeScrollWheel, "scrollWheel:"},
            };
            for (const auto& [eventType, name] : names)
                selectors[eventType] = sel_registerName(name);
        }
    };
    static const Table table;
    // The type is unsigned, so one comparison covers the range: 22 gives scrollWheel:, 13 gives
    // the null in its slot, and 28 gives null without reading the table.
    return type < std::size(table.selectors) ? table.selectors[type] : nullptr;
}

bool NativeUIDispatchEvent(id view, const NativeEventRecord& record)
{
    SEL selector = NativeUISelectorOfEventType(record.type);
    // The view is tested for null before its class is asked for. An event nobody would handle is
    // turned down here, before an object is made for it.
    if (view == nullptr || selector == nullptr || !class_respondsToSelector(object_getClass(view), selector))
        return false;
    id event = NativeUICreateEvent(record);
    if (event == nullptr)
        return false;
    objc_msgSend<void, id>(view, selector, event);
    // Drops the count from creation; a view that retained the event during the call keeps it.
    objc_msgSend(event, sel_registerName("release"));
    return true;
}

std::size_t NativeUICountCharacters(const char* utf8)
{
    std::size_t count = 0;
    // Continuation bytes look like 10xxxxxx and are skipped, so the bytes C3 A9 61 count as two
    // code points. Null text counts as 0.
    for (const char* p = utf8; p != nullptr && *p != '\0'; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::uint32_t NativeUIFirstCharacter(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == '\0')
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    int trailing = 0;
    std::uint32_t code = p[0];
    // The lead byte tells how many bytes follow, tested from the longest form down. For C3 A9, C3
    // & 1F leaves 3 with one byte to follow, and 3 << 6 | 29 gives E9.
    if (code >= 0xF0) {
        code &= 0x07;
        trailing = 3;
    } else if (code >= 0xE0) {
        code &= 0x0F;
        trailing = 2;
    } else if (code >= 0xC0) {
        code &= 0x1F;
        trailing = 1;
    }
    for (int i = 1; i <= trailing; ++i) {
        // The terminating zero fails this test too, so text cut off inside a character gives the
        // replacement character and nothing past its end is read.
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (p[i] & 0x3F);
    }
    return code;
}

} // namespace NativeUI
