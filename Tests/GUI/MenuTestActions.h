#pragma once
// Named actions that count their executions, and menus that record what reached them.
#include <memory>
#include <vector>

#include "DataModel/CAction.h"
#include "GUI/CMenu.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::Test {

class CCountedAction : public DataModel::Objects::CAction
{
public:
    explicit CCountedAction(const char* name, int* executions, bool* deleted = nullptr)
        : CAction(new CLambdaCommand([executions] { ++*executions; }), 1)
        , m_pDeleted(deleted)
    {
        GetInfo().SetName(name);
    }
    ~CCountedAction() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

private:
    bool* m_pDeleted;
};

// Records the indices its own OnItemSelected was given.
class CSelectionRecordingMenu : public GUI::CMenu
{
public:
    explicit CSelectionRecordingMenu(const char* title, bool* deleted = nullptr) : CMenu(title), m_pDeleted(deleted) {}
    ~CSelectionRecordingMenu() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }
    void OnItemSelected(int index) override
    {
        selected.push_back(index);
        CMenu::OnItemSelected(index);
    }
    std::vector<int> selected;

private:
    bool* m_pDeleted;
};

inline NativeUI::id NativeItem(GUI::IMenu& menu, long index)
{
    return NativeUI::objc_msgSend<NativeUI::id, long>(static_cast<NativeUI::id>(menu.GetNativeMenu()),
                                                      NativeUI::sel_registerName("itemAtIndex:"), index);
}

inline bool IsItemEnabled(GUI::IMenu& menu, long index)
{
    return NativeUI::objc_msgSend<NativeUI::BOOL>(NativeItem(menu, index), NativeUI::sel_registerName("isEnabled")) != NativeUI::NO;
}

inline long ItemState(GUI::IMenu& menu, long index)
{
    return NativeUI::objc_msgSend<long>(NativeItem(menu, index), NativeUI::sel_registerName("state"));
}

// What the platform does when the user chooses the item.
inline void ChooseNatively(GUI::IMenu& menu, long index)
{
    NativeUI::objc_msgSend<void, long>(static_cast<NativeUI::id>(menu.GetNativeMenu()),
                                       NativeUI::sel_registerName("performActionForItemAtIndex:"), index);
}

} // namespace Corvel::Test
