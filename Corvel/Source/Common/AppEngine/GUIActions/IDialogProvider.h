#pragma once

namespace Corvel::AppEngine::GUIActions
{

// An open or save panel as the actions drive it: settings, then one modal run.
class IFileDialog
{
public:
    virtual void SetTreatPackagesAsDirectories(bool treat) = 0;
    virtual void SetInitialFolder(const char* path) = 0;
    // May be a full path: the panel then opens in its folder with its name proposed.
    virtual void SetInitialFile(const char* path) = 0;
    virtual void SetFileTypes(const char* patterns) = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void SetDefaultExtension(const char* extension) = 0;
    // True when the user accepted: `*path` is then a new[] text the caller frees; else null.
    virtual bool Show(char** path) = 0;
    virtual ~IFileDialog() = default;
};

// The folder selection panel as the actions drive it.
class IFolderDialog
{
public:
    virtual void SetInitialFolder(const char* path) = 0;
    // True when the user accepted: `*path` is then a new[] text the caller frees; else null.
    virtual bool Show(char** path) = 0;
    virtual ~IFolderDialog() = default;
};

// Makes the dialogs the actions show; each dialog belongs to the caller (null when none
// can be made). The system's panels by default; tests put in dialogs they script.
class IDialogProvider
{
public:
    virtual IFileDialog* CreateFileOpenDialog() = 0;
    virtual IFileDialog* CreateFileSaveDialog() = 0;
    virtual IFolderDialog* CreateFolderSelectDialog() = 0;
    virtual ~IDialogProvider() = default;
};

} // namespace Corvel::AppEngine::GUIActions
