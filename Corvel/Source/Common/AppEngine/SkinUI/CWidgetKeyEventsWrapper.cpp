/*
 * Turns a widget's key events into a last key code, last characters and notifications. The filter
 * decides by name which keys count, and the widget asks it before OnKey sees an event. OnKey then
 * updates the stored values first and signals the key itself last.
 */
#include "AppEngine/SkinUI/CWidgetKeyEventsWrapper.h"

#include "GUI/IKeyEvent.h"
#include "GUI/IWidgetBase.h"

#include <cstring>
#include <new>
#include <string_view>

namespace Corvel::AppEngine
{

namespace
{

constexpr std::string_view kAll = "all";

// Whether the name is one whole item of the ";"-separated list.
bool IsListItem(std::string_view list, std::string_view name)
{
    // Whole items are compared, so "F1" does not match "F10". For "Tab;F1" and "F1", the first
    // item spans 0 to 3, the second starts at 4 and ends at the list's size, 6, where it matches.
    std::size_t start = 0;
    while (start <= list.size())
    {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (list.substr(start, end - start) == name)
            return true;
        start = end + 1;
    }
    return false;
}

// The text of a character key: one ASCII character, else nothing that can match.
std::string CharacterName(GUI::IKeyEvent& event)
{
    const char* text = event.GetText();
    if (text != nullptr && std::strlen(text) > 1)
        return std::string();
    // Bytes above 127 are negative as signed char, so they are dropped together with zero.
    const signed char character = event.GetChar();
    if (character <= 0)
        return std::string();
    return std::string(1, static_cast<char>(character));
}

} // namespace

std::string CWidgetKeyEventsWrapper::GetKeyName(int keyCode)
{
    // The bounds also keep the search below valid: each code inside them has a separator before
    // and after its name.
    if (keyCode <= GUI::kKeyCharacter || keyCode >= GUI::kKeyUnknown)
        return std::string();
    const std::string_view names = kKeyNames;
    std::size_t start = 0;
    // Steps past one separator per code, so the list must follow the order of the codes. For code
    // 2, start goes from 0 to 10 to 16, and the item found is "Space".
    for (int i = 0; i < keyCode; ++i)
        start = names.find(';', start) + 1;
    const std::size_t end = names.find(';', start);
    return std::string(names.substr(start, end - start));
}

bool CWidgetKeyEventsWrapper::CKeysFilter::IsHandled(const GUI::IKeyEvent& event) const
{
    if (m_Keys == kAll)
        return true;
    auto& key = const_cast<GUI::IKeyEvent&>(event);
    const int code = key.GetKeyCode();
    const std::string name = code == GUI::kKeyCharacter ? CharacterName(key) : GetKeyName(code);
    return !name.empty() && IsListItem(m_Keys, name);
}

CWidgetKeyEventsWrapper::CWidgetKeyEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys, bool up)
    : m_Widget(widget), m_Up(up)
{
    // "all" needs no filter: the widget then hands over every key.
    if (handledKeys == nullptr || kAll != handledKeys)
        m_Filter.reset(new (std::nothrow) CKeysFilter(handledKeys));
    auto& source = m_Up ? m_Widget.GetKeyUpEvent(m_Filter.get()) : m_Widget.GetKeyDownEvent(m_Filter.get());
    source.Connect(m_KeyCommand);
}

CWidgetKeyEventsWrapper::~CWidgetKeyEventsWrapper()
{
    // The event is requested with the same direction and filter as in the constructor, so neither
    // may change in between.
    auto& source = m_Up ? m_Widget.GetKeyUpEvent(m_Filter.get()) : m_Widget.GetKeyDownEvent(m_Filter.get());
    source.DisconnectAll(&m_KeyCommand);
}

void CWidgetKeyEventsWrapper::OnKey(const GUI::IKeyEvent& event)
{
    auto& key = const_cast<GUI::IKeyEvent&>(event);
    const int code = key.GetKeyCode();
    const char* text = code == GUI::kKeyCharacter ? key.GetText() : nullptr;
    const char* characters = text != nullptr ? text : "";
    // Characters and code are stored before their signals, and both before the key event, so its
    // listeners read the values of this key.
    if (std::strcmp(characters, m_Characters.GetString()) != 0)
    {
        m_Characters = characters;
        m_CharactersChanged.Notify();
    }
    if (code != m_Key)
    {
        m_Key = code;
        m_KeyChanged.Notify();
    }
    // A count of 3 gives three key notifications but at most one change signal for each value.
    const int repeats = key.GetRepeatCount();
    for (int i = 0; i < repeats; ++i)
        m_KeyEvent.Notify();
}

} // namespace Corvel::AppEngine
