#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "OpenDirectory": shows a folder in the system's file browser; for a file, the folder
// that holds it. A relative path is resolved against the root path list.
class COpenDirectoryAction : public CBaseGUIAction
{
public:
    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class COpenDirectoryActionFactory;

    Core::CCharString m_Url;
    Core::CCharString m_UrlStringId;
    Core::CCharStringArray m_RootPaths;
    IConstString* m_pUrlString = nullptr; // not owned
};

class COpenDirectoryActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
