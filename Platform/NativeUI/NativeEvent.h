#pragma once
// The "NSEvent" class: a counted object holding one input event as the platform's event
// objects describe it, answering the selectors the GUI layer sends to events. Text comes
// back as UTF-8 C strings where the platform gives its string objects.
#include <cstdint>
#include <string>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

enum NSEventType : unsigned long {
    NSEventTypeLeftMouseDown = 1,
    NSEventTypeLeftMouseUp = 2,
    NSEventTypeRightMouseDown = 3,
    NSEventTypeRightMouseUp = 4,
    NSEventTypeMouseMoved = 5,
    NSEventTypeLeftMouseDragged = 6,
    NSEventTypeRightMouseDragged = 7,
    NSEventTypeMouseEntered = 8,
    NSEventTypeMouseExited = 9,
    NSEventTypeKeyDown = 10,
    NSEventTypeKeyUp = 11,
    NSEventTypeFlagsChanged = 12,
    NSEventTypeScrollWheel = 22,
    NSEventTypeOtherMouseDown = 25,
    NSEventTypeOtherMouseUp = 26,
    NSEventTypeOtherMouseDragged = 27,
};

enum NSEventModifierFlags : unsigned long {
    NSEventModifierFlagCapsLock = 1ul << 16,
    NSEventModifierFlagShift = 1ul << 17,
    NSEventModifierFlagControl = 1ul << 18,
    NSEventModifierFlagOption = 1ul << 19,
    NSEventModifierFlagCommand = 1ul << 20,
    NSEventModifierFlagNumericPad = 1ul << 21,
    NSEventModifierFlagFunction = 1ul << 23,
};

struct NativeEventRecord
{
    NSEventType type = NSEventTypeMouseMoved;
    unsigned long modifierFlags = 0;
    CGPoint locationInWindow{0, 0}; // bottom-left origin, as the platform's windows
    double timestamp = 0;            // seconds
    id window = nullptr;             // not retained
    std::string characters;          // UTF-8
    std::string charactersIgnoringModifiers;
    unsigned short keyCode = 0;
    bool isARepeat = false;
    long clickCount = 0;
    long buttonNumber = 0;
    double deltaX = 0;
    double deltaY = 0;
    bool hasPreciseScrollingDeltas = false;
};

// The registered "NSEvent" class (made on first use).
Class NativeUIEventClass();
// A new event object (count 1) holding a copy of the record.
id NativeUICreateEvent(const NativeEventRecord& record);
// The record behind an event object, or null for anything else.
const NativeEventRecord* NativeUIGetEventRecord(id event);

// The view method the platform calls for an event of this type ("mouseDown:", "keyDown:",
// "scrollWheel:", ...), or null for a type views are not sent.
SEL NativeUISelectorOfEventType(NSEventType type);
// Sends an event made from the record straight to a view's method for its type, as the
// window would; the event object lives for the call only. False when nothing was sent.
bool NativeUIDispatchEvent(id view, const NativeEventRecord& record);

// Code points of UTF-8 text, for the character checks of key events: the number of them,
// and the first one (0 for empty text).
std::size_t NativeUICountCharacters(const char* utf8);
std::uint32_t NativeUIFirstCharacter(const char* utf8);

} // namespace NativeUI
