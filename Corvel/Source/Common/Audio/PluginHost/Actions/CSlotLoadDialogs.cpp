/*
 * Puts itself in place as the loaders' dialogs on construction and restores the ones it replaced
 * on destruction. Nested instances must therefore end in the reverse order of their creation.
 */
#include "Audio/PluginHost/Actions/CSlotLoadDialogs.h"

#include "AppEngine/MessageBoxes.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "GUI/CDropDownDialog.h"
#include "GUI/NativePlatform.h"
#include "GUI/OSXGUIUtils.h"

namespace Corvel::Audio::PluginHost
{

CSlotLoadDialogs::CSlotLoadDialogs(void* slotView)
    : m_pSlotView(slotView), m_pPrevious(SetPluginLoadDialogs(this))
{
}

CSlotLoadDialogs::~CSlotLoadDialogs()
{
    SetPluginLoadDialogs(m_pPrevious);
}

bool CSlotLoadDialogs::SelectItem(void* parentWindow, const char* title, const char* prompt,
                                  const char* const* items, int count, int& index)
{
    // Set first, so a dialog that cannot be created leaves -1 behind.
    index = -1;
    void* parent = parentWindow;
    if (parent == nullptr && m_pSlotView != nullptr)
        parent = GUI::Private::GetViewWindow(static_cast<NativeUI::id>(m_pSlotView));
    // Also reached when no window was found for the slot's view.
    if (parent == nullptr)
        parent = GUI::GetKeyWindow();
    GUI::Dialogs::CDropDownDialog dialog;
    dialog.SetTitle(title);
    dialog.SetText(prompt);
    for (int i = 0; i < count; ++i)
        dialog.AddItem(items[i]);
    if (!dialog.Create(parent))
        return false;
    return dialog.ShowModal(index);
}

void CSlotLoadDialogs::ShowErrorAlert(void* parentWindow, const char* text, const char* title)
{
    // Unlike SelectItem, this passes the view itself, not its window, and may pass null.
    AppEngine::ShowErrorMessageBox(parentWindow != nullptr ? parentWindow : m_pSlotView, text, title);
}

} // namespace Corvel::Audio::PluginHost
