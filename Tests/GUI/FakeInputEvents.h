/*
 * Supplies events for tests that follow an event through several targets. An event contains its
 * own dummy native event and answers its address, and CRecordingWindowProc keeps the addresses it
 * is given, so comparing pointers tells which event arrived and in what order. The table lets one
 * loop send a mouse event through the operations of a mouse target and name the failing one.
 * Events must outlive the comparison, since just pointers are kept.
 */
#pragma once
// Portable events with fixed answers, each with its own native call so that a test can see
// which call reached the platform.
#include "GUI/COSXNativeEvent.h"
#include "GUI/IEnableEvent.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseWheelEvent.h"
#include "GUI/IMouseTarget.h"
#include "GUI/IWindowProc.h"

#include <vector>

namespace Corvel::Test {

class CFakeMouseEvent : public GUI::IMouseEvent
{
public:
    explicit CFakeMouseEvent(Core::C2DPoint position = {}) : m_Position(position) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    // True for modifier 1 and false for others, and likewise for button 0 below. A wrapper that
    // passes on the wrong argument is thus noticed: asking for modifier 2 must give false.
    bool IsModifierDown(int modifier) override { return modifier == 1; }
    bool IsButtonDown(int button) override { return button == 0; }
    bool IsAnyButtonDown() override { return true; }

    // Held by value, so its address is unique to this event and stays the same for the event's
    // lifetime; a copy of the event would answer a different one.
    GUI::Private::CDummyEvent m_Native;
    Core::C2DPoint m_Position;
};

// Stands apart from the mouse event because a wheel event has a delta and no position.
class CFakeWheelEvent : public GUI::IMouseWheelEvent
{
public:
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetDelta() override { return 1; }
    bool IsModifierDown(int) override { return false; }

    GUI::Private::CDummyEvent m_Native;
};

// The key code is the part a test can choose. The other answers are fixed and describe a key
// without text: GetChar gives -1 and GetText gives null, so code that reads the text has to allow
// for null.
class CFakeKeyEvent : public GUI::IKeyEvent
{
public:
    explicit CFakeKeyEvent(int keyCode = 0) : m_KeyCode(keyCode) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetKeyCode() override { return m_KeyCode; }
    signed char GetChar() override { return -1; }
    const char* GetText() override { return nullptr; }
    bool IsModifierDown(int) override { return false; }
    int GetRepeatCount() override { return 1; }

    GUI::Private::CDummyEvent m_Native;
    int m_KeyCode;
};

// Reports the disabled state, so a test can tell it from code that assumes enabled.
class CFakeEnableEvent : public GUI::IEnableEvent
{
public:
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    bool IsEnabled() override { return false; }

    GUI::Private::CDummyEvent m_Native;
};

// Implements just the base interface, for paths that take an event of no particular kind.
class CFakePlainEvent : public GUI::IEvent
{
public:
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }

    GUI::Private::CDummyEvent m_Native;
};

// Records the native calls handed to the platform.
class CRecordingWindowProc : public GUI::IWindowProc
{
public:
    // Stores the pointer without owning or reading the event, and does no further handling, so a
    // test sees exactly what would have gone on to the platform.
    void HandleNativeEvent(GUI::INativeEvent* event) override { received.push_back(event); }

    std::vector<GUI::INativeEvent*> received;
};

// Each mouse operation but the wheel, by name, called with one event.
using MouseCall = void (*)(GUI::IMouseTarget&, const GUI::IMouseEvent&);

// Pairs the call with its name, which a loop can put into its failure message.
struct CMouseTargetCall
{
    const char* name;
    MouseCall call;
};

// Lambdas are used because OnMouseDrag returns a bool while the other operations return nothing,
// so pointers to the member functions would not share one type. Here the result of the drag is
// dropped. The wheel is left out since it takes a different event type. Being inline, the table is
// one object for all sources that include it.
inline const CMouseTargetCall kMouseTargetCalls[] = {
    {"OnLeftButtonDown", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnLeftButtonDown(e); }},
    {"OnLeftButtonUp", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnLeftButtonUp(e); }},
    {"OnLeftClick", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnLeftClick(e); }},
    {"OnLeftDoubleClick", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnLeftDoubleClick(e); }},
    {"OnRightButtonDown", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnRightButtonDown(e); }},
    {"OnRightButtonUp", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnRightButtonUp(e); }},
    {"OnRightClick", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnRightClick(e); }},
    {"OnRightDoubleClick", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnRightDoubleClick(e); }},
    {"OnMouseEnter", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnMouseEnter(e); }},
    {"OnMouseMove", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnMouseMove(e); }},
    {"OnMouseHover", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnMouseHover(e); }},
    {"OnMouseExit", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnMouseExit(e); }},
    {"OnMouseDrag", [](GUI::IMouseTarget& t, const GUI::IMouseEvent& e) { t.OnMouseDrag(e); }},
};

} // namespace Corvel::Test
