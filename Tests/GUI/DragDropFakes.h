/*
 * Plays both ends of a drag in memory, with what each end answers fixed by constructor arguments
 * and open to change through public members. The provider writes its text to the clipboard under
 * the type asked for, and the receiver reads text back from it; both log what was asked of them.
 * The mouse event supplies position, button and modifiers to the code under test, the source keeps
 * the operations that ended its drags, and CollectTypes uses up the type lists.
 */
#pragma once
// Providers, receivers and mouse events with scripted answers for the drag and drop tests.
#include <string>
#include <vector>

#include "Core/CCharString.h"
#include "GUI/CDragDropSourceBase.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/EKeyCode.h"
#include "GUI/IClipboardDataProvider.h"
#include "GUI/IClipboardDataReceiver.h"
#include "GUI/IMouseEvent.h"
#include "GUI/OSXPasteboardUtils.h"
#include "GUI/TTypeNameIterator.h"

namespace Corvel::Test {

class CFakeProvider : public GUI::IClipboardDataProvider
{
public:
    // The text is copied into a std::string and therefore must not be null.
    explicit CFakeProvider(std::vector<Core::CCharString> types, const char* text = "payload", bool noTypes = false)
        : m_Types(std::move(types)), m_Text(text), m_NoTypes(noTypes)
    {}
    Containers::IConstValueIterator<const char*>* GetTypes() override
    {
        // With noTypes set the answer is null, which is a different case from an iterator over an
        // empty list. Otherwise each call makes a new iterator, which the caller deletes.
        return m_NoTypes ? nullptr : GUI::NewTypeNameIterator(m_Types);
    }
    // Writes the text under the type asked for.
    void SaveDataForType(System::IClipboard* clipboard, const char* type) override
    {
        m_Saved.emplace_back(type);
        // The length leaves out the terminating zero: "payload" is passed as 7 bytes.
        clipboard->SetData(m_Text.c_str(), static_cast<std::int32_t>(m_Text.size()), type);
    }

    std::vector<Core::CCharString> m_Types;
    std::string m_Text;
    bool m_NoTypes;
    std::vector<std::string> m_Saved;
};

// Takes the text type; loads by reading it.
class CFakeReceiver : public GUI::IClipboardDataReceiver
{
public:
    // The two answers are independent: a receiver may agree to load and then report failure.
    explicit CFakeReceiver(bool canLoad = true, bool loads = true, const char* type = "public.utf8-plain-text")
        : m_CanLoad(canLoad), m_Loads(loads), m_Types{Core::CCharString(type)}
    {}
    Containers::IConstValueIterator<const char*>* GetTypes() override { return GUI::NewTypeNameIterator(m_Types); }
    bool CanLoadData(System::IClipboard*) override { return m_CanLoad; }
    bool LoadData(System::IClipboard* clipboard) override
    {
        ++m_LoadCalls;
        char* text = nullptr;
        // On success the text arrives in a new array that belongs to the caller, hence the
        // delete[] after copying. On failure m_Loaded keeps its earlier value. Neither outcome
        // affects the returned answer.
        if (GUI::ReadTextFromPasteboard(clipboard, text)) {
            m_Loaded = text;
            delete[] text;
        }
        return m_Loads;
    }

    bool m_CanLoad;
    bool m_Loads;
    std::vector<Core::CCharString> m_Types;
    int m_LoadCalls = 0;
    std::string m_Loaded;
};

// A mouse event at a position with the left button and the given modifiers held or not.
class CDragMouseEvent : public GUI::IMouseEvent
{
public:
    CDragMouseEvent(Core::C2DPoint position, bool leftDown = true, std::vector<int> modifiers = {})
        : m_Position(position), m_LeftDown(leftDown), m_Modifiers(std::move(modifiers))
    {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    bool IsModifierDown(int modifier) override
    {
        for (int held : m_Modifiers)
            if (held == modifier)
                return true;
        return false;
    }
    // Just the left button can be held; asking for another one gives false even while leftDown is
    // set.
    bool IsButtonDown(int button) override { return button == GUI::kButtonLeft && m_LeftDown; }
    bool IsAnyButtonDown() override { return m_LeftDown; }

    Core::C2DPoint m_Position;
    bool m_LeftDown;
    std::vector<int> m_Modifiers;
    GUI::Private::CDummyEvent m_Native;
};

// Remembers every operation its drags end with.
class CRecordingSource : public GUI::CDragDropSourceBase
{
public:
    void EndDrag(GUI::DragDropOperation operation) override
    {
        // Logged before the base class acts, so the operation is on record whatever ending the
        // drag sets off.
        m_Ends.push_back(operation);
        GUI::CDragDropSourceBase::EndDrag(operation);
    }
    std::vector<GUI::DragDropOperation> m_Ends;
};

// Takes over the iterator and deletes it, so it must not be used afterwards. Null gives an empty
// list, which makes it look the same as an iterator without types.
inline std::vector<std::string> CollectTypes(Containers::IConstValueIterator<const char*>* types)
{
    std::vector<std::string> collected;
    if (types == nullptr)
        return collected;
    for (types->First(); !types->IsEnd(); types->Next())
        collected.emplace_back(types->GetCurrent());
    delete types;
    return collected;
}

} // namespace Corvel::Test
