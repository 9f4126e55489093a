#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "OpenUrl": opens a web address or a file, with a named application or the system's
// default one; "Finder" shows the item in the file browser. A relative path is resolved
// against the root path list. An address taken from a model string, which a user or a
// download may have filled, opens only as a web, mail or file location or an existing path.
class COpenURLAction : public CBaseGUIAction
{
public:
    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class COpenURLActionFactory;

    Core::CCharString m_Url;
    Core::CCharString m_Application;
    Core::CCharString m_UrlStringId;
    Core::CCharString m_ApplicationStringId;
    Core::CCharString m_RootPathIndexParamId;
    Core::CCharStringArray m_RootPaths;
    IConstString* m_pUrlString = nullptr;          // not owned
    IConstString* m_pApplicationString = nullptr;  // not owned
    IConstParam* m_pRootPathIndexParam = nullptr;  // not owned
};

class COpenURLActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
