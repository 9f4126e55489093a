#pragma once
#include "Core/CCharString.h"

namespace Corvel::GUI {
class IWindow;
}

namespace Corvel::GUI::Dialogs {

// Lets the user choose a folder with the system's open panel, run modally.
class CFolderSelectDialog
{
public:
    CFolderSelectDialog();
    ~CFolderSelectDialog();
    CFolderSelectDialog(const CFolderSelectDialog&) = delete;
    CFolderSelectDialog& operator=(const CFolderSelectDialog&) = delete;

    // Null clears it; a path is normalised.
    void SetInitialFolder(const char* path);
    // True when the user confirmed a folder: `text` then receives its path as a new[]
    // array the caller frees. Otherwise `text` is left as it was. The parent is unused.
    bool Show(IWindow* parent, char*& text);

private:
    void* m_pPanel;
    Core::CCharString m_InitialFolder;
};

} // namespace Corvel::GUI::Dialogs
