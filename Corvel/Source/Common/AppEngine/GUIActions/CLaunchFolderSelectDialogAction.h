#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "DisplayFolderSelectDialog": lets the user choose a folder, opening on the folder the
// string holds (resolved against the root path list), and writes the choice back,
// relative to the list where it lies under a root.
class CLaunchFolderSelectDialogAction : public CBaseGUIAction
{
public:
    CLaunchFolderSelectDialogAction(const char* pathStringId, const Core::CCharStringArray& rootPaths);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    Core::CCharStringArray m_RootPaths;
    IString* m_pPathString = nullptr; // not owned
    Core::CCharString m_PathStringId;
};

class CLaunchFolderSelectDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
