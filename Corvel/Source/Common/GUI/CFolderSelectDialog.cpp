#include "GUI/CFolderSelectDialog.h"

#include "GUI/DialogPath.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "System/PathHelpers.h"

namespace Corvel::GUI::Dialogs {

namespace {

using NativeUI::Detail::Sel;

NativeUI::id Panel(void* panel) { return static_cast<NativeUI::id>(panel); }

} // namespace

CFolderSelectDialog::CFolderSelectDialog() : m_pPanel(NativeUI::NativeUICreateOpenPanel()) {}

CFolderSelectDialog::~CFolderSelectDialog()
{
    NativeUI::objc_msgSend(Panel(m_pPanel), Sel("release"));
}

void CFolderSelectDialog::SetInitialFolder(const char* path)
{
    StoreDialogPath(m_InitialFolder, path);
}

bool CFolderSelectDialog::Show(IWindow*, char*& text)
{
    NativeUI::id panel = Panel(m_pPanel);
    if (panel == nullptr)
        return false;
    Private::CScopedAutoreleasePool pool;
    NativeUI::objc_msgSend<void, NativeUI::BOOL>(panel, Sel("setCanChooseDirectories:"), NativeUI::YES);
    NativeUI::objc_msgSend<void, NativeUI::BOOL>(panel, Sel("setCanChooseFiles:"), NativeUI::NO);
    if (!m_InitialFolder.IsEmpty())
        NativeUI::objc_msgSend<void, const char*>(panel, Sel("setDirectoryURL:"), m_InitialFolder.GetString());
    if (NativeUI::objc_msgSend<long>(panel, Sel("runModal")) != NativeUI::NSModalResponseOK)
        return false;
    const char* chosen = NativeUI::objc_msgSend<const char*>(panel, Sel("URL"));
    if (chosen == nullptr)
        return false;
    text = Core::CCharString(chosen).Detach();
    return true;
}

} // namespace Corvel::GUI::Dialogs
