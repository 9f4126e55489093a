#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "AppEngine/GUIActions/IDialogProvider.h"

namespace Corvel::AppEngine::GUIActions
{

// Shows an open or save panel prepared from model values (title, types, initial folder
// and file) and writes the user's choice back: the path, relative to the root path list
// where it lies under a root, the root's index, the file's name and whether the user
// accepted. The variants make the panel.
class CLaunchFileDialogAction : public CBaseGUIAction
{
public:
    CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

protected:
    // Prepares, shows and reads back the dialog; a missing dialog counts as cancelled.
    void Run(IFileDialog* dialog);
    const Core::CCharString& GetFileTypes() const { return m_FileTypes; }

    bool m_OpenDialog = false; // only a save dialog proposes a file name

private:
    friend class CLaunchFileDialogActionFactory;

    // Where the dialog opens; sets it on the dialog.
    void SetInitialLocation(IFileDialog& dialog, int rootIndex, const Core::CCharString& nameText);
    void WriteChoice(const char* chosen);

    bool m_PackagesAsFolders = true;
    Core::CCharString m_Title;
    Core::CCharStringArray m_RootPaths;
    Core::CCharString m_DefaultPath;
    Core::CCharString m_FileNameStringId;
    Core::CCharString m_ResultParamId;
    Core::CCharString m_RootPathIndexParamId;
    IString* m_pFilePathString = nullptr;     // not owned
    IString* m_pFileNameString = nullptr;     // not owned
    IParam* m_pResultParam = nullptr;         // not owned
    IParam* m_pRootPathIndexParam = nullptr;  // not owned
    Core::CCharString m_FilePathStringId;
    Core::CCharString m_FileTypes;
};

// Reads the attributes; the variants build their own action.
class CLaunchFileDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;

protected:
    virtual CLaunchFileDialogAction* CreateAction(const char* filePathStringId, const char* fileTypes) = 0;
};

} // namespace Corvel::AppEngine::GUIActions
