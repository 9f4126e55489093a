#pragma once
// Wheel and key events with a chosen delta, key, character, repeat count and Shift, and a
// parameter on [0, 1] whose edit gestures are counted, for the editing widgets' tests.
#include "DataModel/CCaptureParam.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IMouseWheelEvent.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::Test
{

// Modifier indices as the events report them.
constexpr int kOption = 0;
constexpr int kShift = 1;
constexpr int kCommand = 2;
constexpr int kControl = 3;
constexpr int kNoModifier = -1;

class CWheelStep : public GUI::IMouseWheelEvent
{
public:
    explicit CWheelStep(int delta, int modifier = kNoModifier) : m_Delta(delta), m_Modifier(modifier) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetDelta() override { return m_Delta; }
    bool IsModifierDown(int modifier) override { return modifier == m_Modifier; }

private:
    GUI::Private::CDummyEvent m_Native;
    int m_Delta;
    int m_Modifier;
};

class CKeyPress : public GUI::IKeyEvent
{
public:
    CKeyPress(int code, char character = -1, int modifier = kNoModifier, int repeat = 1)
        : m_Code(code), m_Char(character), m_Modifier(modifier), m_Repeat(repeat)
    {
    }
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetKeyCode() override { return m_Code; }
    signed char GetChar() override { return m_Char; }
    const char* GetText() override { return nullptr; }
    bool IsModifierDown(int modifier) override { return modifier == m_Modifier; }
    int GetRepeatCount() override { return m_Repeat; }

private:
    GUI::Private::CDummyEvent m_Native;
    int m_Code;
    signed char m_Char;
    int m_Modifier;
    int m_Repeat;
};

inline CKeyPress CharacterKey(char character, int modifier = kNoModifier)
{
    return CKeyPress(0, character, modifier);
}

// A real parameter on [0, 1] at its value, with its default, counting its gestures.
struct CCountedParam
{
    explicit CCountedParam(double value = 0.5, double defaultValue = 0.1)
    {
        param.GetInfo().SetMinValue(0.0);
        param.GetInfo().SetMaxValue(1.0);
        param.GetInfo().SetDefaultValue(defaultValue);
        param.SetValue(value);
    }
    double Value() const { return param.GetValue(); }

    DataModel::Objects::CCaptureParam param;
    CEventCounter begun{param.GetCaptureBegunEvent()};
    CEventCounter ended{param.GetCaptureEndedEvent()};
};

} // namespace Corvel::Test
