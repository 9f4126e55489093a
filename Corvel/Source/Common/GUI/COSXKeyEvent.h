#pragma once
#include "Core/CCharString.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/IKeyEvent.h"

namespace Corvel::GUI::Private {

class COSXKeyEvent : public virtual IKeyEvent
{
public:
    explicit COSXKeyEvent(COSXNativeNSEvent& nativeEvent) : m_NativeEvent(nativeEvent) {}

    INativeEvent* GetNativeEvent() override { return &m_NativeEvent; }
    int GetKeyCode() override;
    signed char GetChar() override;
    const char* GetText() override;
    bool IsModifierDown(int modifier) override;
    int GetRepeatCount() override { return 1; }

protected:
    COSXNativeNSEvent& m_NativeEvent;

private:
    Core::CCharString m_Text;
};

// A key-down repeated as a character, so text handlers see Return and Enter as 10 and Tab
// and Escape as themselves after the key event itself.
class COSXDummyCharKeyEvent : public COSXKeyEvent
{
public:
    explicit COSXDummyCharKeyEvent(COSXNativeNSEvent& nativeEvent) : COSXKeyEvent(nativeEvent) {}

    INativeEvent* GetNativeEvent() override { return &m_Dummy; }
    int GetKeyCode() override;
    signed char GetChar() override;
    const char* GetText() override;
    void SetOverrideChar(char character) { m_Override = character; }
    char GetOverrideChar() const { return m_Override; }

private:
    CDummyEvent m_Dummy;
    char m_Override = 0;
    char m_OverrideText[2] = {0, 0};
};

class COSXModifierKeyEvent : public IKeyEvent
{
public:
    COSXModifierKeyEvent(COSXNativeNSEvent& nativeEvent, int keyCode)
        : m_NativeEvent(nativeEvent), m_KeyCode(keyCode)
    {
    }

    INativeEvent* GetNativeEvent() override { return &m_Dummy; }
    int GetKeyCode() override { return m_KeyCode; }
    signed char GetChar() override { return -1; }
    const char* GetText() override { return nullptr; }
    bool IsModifierDown(int modifier) override;
    int GetRepeatCount() override { return 1; }

private:
    COSXNativeNSEvent& m_NativeEvent;
    CDummyEvent m_Dummy;
    int m_KeyCode;
};

// Fills `character` for a key event that text handlers also get as a character; false
// when the key produces none.
bool MakeCharacterEvent(IKeyEvent& keyEvent, COSXDummyCharKeyEvent& character);

} // namespace Corvel::GUI::Private
