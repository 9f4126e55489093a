#include "GUI/COSXKeyEvent.h"

#include "GUI/EKeyCode.h"
#include "Platform/NativeUI/NativeEvent.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

namespace {
const char* Characters(id event, const char* selector)
{
    return event == nullptr ? nullptr : objc_msgSend<const char*>(event, sel_registerName(selector));
}

int KeyCodeOfCharacter(std::uint32_t character, bool functionKey)
{
    switch (character) {
    case 3:
    case 13:
        return kKeyReturn;
    case 9:
        return kKeyTab;
    case 27:
        return kKeyEscape;
    case 32:
        return kKeySpace;
    case 127:
    case 0xF728:
        return functionKey ? kKeyDelete : kKeyBackspace;
    case 0xF727:
        return kKeyInsert;
    case 0xF72C:
        return kKeyPageUp;
    case 0xF72D:
        return kKeyPageDown;
    case 0xF735:
        return kKeyOption;
    default:
        break;
    }
    if (character >= 0xF700 && character <= 0xF703)
        return kKeyUp + static_cast<int>(character - 0xF700);
    if (character >= 0xF704 && character <= 0xF717)
        return kKeyF1 + static_cast<int>(character - 0xF704);
    if ((character >= 0xF736 && character <= 0xF73B) || (character >= 0xF73F && character <= 0xF747))
        return kKeyUnknown;
    return kKeyCharacter;
}

int KeyCodeOfFlags(unsigned long flags)
{
    if (flags & NSEventModifierFlagOption)
        return kKeyOption;
    if (flags & NSEventModifierFlagShift)
        return kKeyShift;
    if (flags & NSEventModifierFlagControl)
        return kKeyControl;
    if (flags & NSEventModifierFlagCommand)
        return kKeyCommand;
    return kKeyUnknown; // the last modifier went up
}

signed char CharOf(id event)
{
    const char* characters = Characters(event, "characters");
    if (NativeUICountCharacters(characters) != 1)
        return -1;
    const std::uint32_t character = NativeUIFirstCharacter(characters);
    return character <= 126 ? static_cast<signed char>(character) : -1;
}
} // namespace

int COSXKeyEvent::GetKeyCode()
{
    id event = m_NativeEvent.GetEvent();
    if (event == nullptr)
        return kKeyUnknown;
    const auto type = objc_msgSend<unsigned long>(event, sel_registerName("type"));
    const auto flags = objc_msgSend<unsigned long>(event, sel_registerName("modifierFlags"));
    if (type == NSEventTypeFlagsChanged)
        return KeyCodeOfFlags(flags);
    if (type != NSEventTypeKeyDown && type != NSEventTypeKeyUp)
        return kKeyUnknown;
    const char* characters = Characters(event, "charactersIgnoringModifiers");
    if (NativeUICountCharacters(characters) != 1)
        return kKeyCharacter;
    return KeyCodeOfCharacter(NativeUIFirstCharacter(characters), (flags & NSEventModifierFlagFunction) != 0);
}

signed char COSXKeyEvent::GetChar()
{
    return CharOf(m_NativeEvent.GetEvent());
}

const char* COSXKeyEvent::GetText()
{
    const char* characters = Characters(m_NativeEvent.GetEvent(), "characters");
    if (characters == nullptr || *characters == '\0')
        return nullptr;
    m_Text = characters;
    return m_Text.GetString();
}

bool COSXKeyEvent::IsModifierDown(int modifier)
{
    return OSXEventModifierDown(m_NativeEvent.GetEvent(), modifier);
}

int COSXDummyCharKeyEvent::GetKeyCode()
{
    if (m_Override != 0)
        return kKeyCharacter;
    return NativeUICountCharacters(Characters(m_NativeEvent.GetEvent(), "characters")) == 1 ? kKeyCharacter
                                                                                             : kKeyUnknown;
}

signed char COSXDummyCharKeyEvent::GetChar()
{
    return m_Override != 0 ? m_Override : COSXKeyEvent::GetChar();
}

const char* COSXDummyCharKeyEvent::GetText()
{
    if (m_Override == 0)
        return COSXKeyEvent::GetText();
    m_OverrideText[0] = m_Override;
    return m_OverrideText;
}

bool COSXModifierKeyEvent::IsModifierDown(int modifier)
{
    return OSXEventModifierDown(m_NativeEvent.GetEvent(), modifier);
}

bool MakeCharacterEvent(IKeyEvent& keyEvent, COSXDummyCharKeyEvent& character)
{
    if (keyEvent.GetKeyCode() == kKeyCharacter)
        return false;
    const signed char c = keyEvent.GetChar();
    switch (c) {
    case 13:
    case 3:
        character.SetOverrideChar(10);
        return true;
    case 10:
    case 9:
    case 27:
        return true;
    default:
        return false;
    }
}

} // namespace Corvel::GUI::Private
