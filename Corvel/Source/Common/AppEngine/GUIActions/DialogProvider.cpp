#include "AppEngine/GUIActions/DialogProvider.h"

#include "GUI/CFileOpenDialog.h"
#include "GUI/CFileSaveDialog.h"
#include "GUI/CFolderSelectDialog.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

namespace
{

// The toolkit's open or save panel behind the actions' view of it.
class CSystemFileDialog : public IFileDialog
{
public:
    explicit CSystemFileDialog(GUI::Dialogs::CFileDialog* dialog) : m_pDialog(dialog) {}

    void SetTreatPackagesAsDirectories(bool treat) override { m_pDialog->SetTreatPackagesAsDirectories(treat); }
    void SetInitialFolder(const char* path) override { m_pDialog->SetInitialFolder(path); }
    void SetInitialFile(const char* path) override { m_pDialog->SetInitialFile(path); }
    void SetFileTypes(const char* patterns) override { m_pDialog->SetFileTypes(patterns); }
    void SetTitle(const char* title) override { m_pDialog->SetTitle(title); }
    void SetDefaultExtension(const char* extension) override { m_pDialog->SetDefaultExtension(extension); }
    bool Show(char** path) override { return m_pDialog->Show(nullptr, path); }

private:
    std::unique_ptr<GUI::Dialogs::CFileDialog> m_pDialog;
};

class CSystemFolderDialog : public IFolderDialog
{
public:
    void SetInitialFolder(const char* path) override { m_Dialog.SetInitialFolder(path); }
    bool Show(char** path) override
    {
        *path = nullptr;
        return m_Dialog.Show(nullptr, *path);
    }

private:
    GUI::Dialogs::CFolderSelectDialog m_Dialog;
};

template <class Dialog> IFileDialog* MakeFileDialog(bool open)
{
    auto* dialog = new (std::nothrow) Dialog();
    if (dialog == nullptr)
        return nullptr;
    dialog->SetOpenDialog(open);
    auto* wrapper = new (std::nothrow) CSystemFileDialog(dialog);
    if (wrapper == nullptr)
        delete dialog;
    return wrapper;
}

class CSystemDialogProvider : public IDialogProvider
{
public:
    IFileDialog* CreateFileOpenDialog() override { return MakeFileDialog<GUI::Dialogs::CFileOpenDialog>(true); }
    IFileDialog* CreateFileSaveDialog() override { return MakeFileDialog<GUI::Dialogs::CFileSaveDialog>(false); }
    IFolderDialog* CreateFolderSelectDialog() override { return new (std::nothrow) CSystemFolderDialog(); }
};

IDialogProvider* g_pProvider = nullptr; // main thread only

} // namespace

IDialogProvider* SetDialogProvider(IDialogProvider* provider)
{
    IDialogProvider* previous = g_pProvider;
    g_pProvider = provider;
    return previous;
}

IDialogProvider& GetDialogProvider()
{
    static CSystemDialogProvider system;
    return g_pProvider != nullptr ? *g_pProvider : system;
}

} // namespace Corvel::AppEngine::GUIActions
