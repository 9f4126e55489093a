#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "AppEngine/GUIActions/CObjectFileLoader.h"

namespace Corvel::AppEngine::GUIActions
{

// "LoadObject": loads a model object from the file its path names (resolved against the
// root path list); a failed load is shown in an error box.
class CLoadObjectAction : public CBaseGUIAction
{
public:
    CLoadObjectAction(const char* objectId, const char* filePathStringId);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    // Normalised when set.
    void SetFilePath(const char* path);

private:
    friend class CLoadObjectActionFactory;

    Core::CCharString m_FilePath;
    Core::CCharString m_RootPathIndexParamId;
    Core::CCharStringArray m_RootPaths;
    CObjectFileLoader m_Loader;
    IConstString* m_pFilePathString = nullptr;      // not owned
    IConstParam* m_pRootPathIndexParam = nullptr;   // not owned
    Core::CCharString m_ObjectId;
    Core::CCharString m_FilePathStringId;
};

class CLoadObjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    CLoadObjectAction* CreateLoadObject(const Containers::IConstNamedAttributes& attributes);
    // The action of a load dialog: the object and its tags, no path of its own.
    static CLoadObjectAction* CreateEmbedded(const Containers::IConstNamedAttributes& attributes);

private:
    static CLoadObjectAction* CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                         const char* filePathStringId);
};

} // namespace Corvel::AppEngine::GUIActions
