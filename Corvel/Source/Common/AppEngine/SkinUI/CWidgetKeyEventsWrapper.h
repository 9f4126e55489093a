#pragma once

#include "Containers/IDestroy.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"
#include "GUI/EKeyCode.h"
#include "GUI/IKeyEventFilter.h"

#include <memory>
#include <string>

namespace Corvel::GUI
{
class IWidgetBase;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

// The key presses or releases of a widget that its "handled_keys" list names, for the
// "<id>.key_pressed" / "<id>.key_released" objects: the last key code and characters,
// and one notification per repeat of each accepted key. The widget must outlive the
// holder. Main thread only.
class CWidgetKeyEventsWrapper : public Core::IDestroy
{
public:
    // Accepts a key whose name is a whole item of a ";"-separated list, or every key
    // for "all". A character key is named by its character.
    class CKeysFilter : public GUI::IKeyEventFilter
    {
    public:
        explicit CKeysFilter(const char* keys) : m_Keys(keys != nullptr ? keys : "") {}
        bool IsHandled(const GUI::IKeyEvent& event) const override;

    private:
        std::string m_Keys;
    };

    // The names of the key codes as "handled_keys" and the ".key" objects write them; the
    // item of kKeyCharacter stands for every character key.
    static constexpr const char* kKeyNames =
        "character;Enter;Space;Tab;Esc;Shift;Alt;Cmd;Ctrl;ArrowUp;ArrowDown;ArrowLeft;ArrowRight;PgUp;PgDn;"
        "Insert;Delete;Backspace;F1;F2;F3;F4;F5;F6;F7;F8;F9;F10;F11;F12;F13;F14;F15;F16;F17;F18;F19;F20;unknown";
    // The name of one code; "" for the character and unknown codes and out of range.
    static std::string GetKeyName(int keyCode);

    ~CWidgetKeyEventsWrapper() override;
    CWidgetKeyEventsWrapper(const CWidgetKeyEventsWrapper&) = delete;
    CWidgetKeyEventsWrapper& operator=(const CWidgetKeyEventsWrapper&) = delete;

    const char* GetCharacters() const { return m_Characters.GetString(); }
    double GetKey() const { return static_cast<double>(m_Key); }
    Core::IEventProvider& GetKeyEvent() { return m_KeyEvent; }
    Core::IEventProvider& GetKeyChangedEvent() { return m_KeyChanged; }
    Core::IEventProvider& GetCharactersChangedEvent() { return m_CharactersChanged; }

protected:
    // Key-up when up; a null or absent list accepts nothing, "all" everything.
    CWidgetKeyEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys, bool up);

private:
    void OnKey(const GUI::IKeyEvent& event);

    GUI::IWidgetBase& m_Widget;
    bool m_Up;
    std::unique_ptr<CKeysFilter> m_Filter;
    Core::CCharString m_Characters;
    int m_Key = GUI::kKeyUnknown;
    Core::CEventProvider m_KeyEvent;
    Core::CEventProvider m_KeyChanged;
    Core::CEventProvider m_CharactersChanged;
    Core::TArgCommand<CWidgetKeyEventsWrapper, const GUI::IKeyEvent&> m_KeyCommand{this,
                                                                                  &CWidgetKeyEventsWrapper::OnKey};
};

class CWidgetKeyDownEventsWrapper : public CWidgetKeyEventsWrapper
{
public:
    CWidgetKeyDownEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys)
        : CWidgetKeyEventsWrapper(widget, handledKeys, false)
    {
    }
};

class CWidgetKeyUpEventsWrapper : public CWidgetKeyEventsWrapper
{
public:
    CWidgetKeyUpEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys)
        : CWidgetKeyEventsWrapper(widget, handledKeys, true)
    {
    }
};

} // namespace Corvel::AppEngine
