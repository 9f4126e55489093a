#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::AppEngine::GUIActions
{

// "SaveObject": saves a model object to the file its path names, a relative path going
// under the preferred root or else the first; a failed save is shown in an error box.
class CSaveObjectAction : public CBaseGUIAction
{
public:
    CSaveObjectAction(const char* objectId, const char* filePathStringId);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    void SetFilePath(const char* path);
    // Execute's work: true when the object was written; otherwise the error box is shown.
    bool Save();

private:
    friend class CSaveObjectActionFactory;

    Core::CCharString m_ApplicativeType;
    Core::CCharString m_SaveContext;
    Core::CCharString m_FilePath;
    Core::CCharStringArray m_RootPaths;
    Core::CCharString m_RootPathIndexParamId;
    Runtime::IDynamicObject* m_pObject = nullptr;  // not owned
    IConstString* m_pFilePathString = nullptr;     // not owned
    IConstParam* m_pRootPathIndexParam = nullptr;  // not owned
    Core::CCharString m_ObjectId;
    Core::CCharString m_FilePathStringId;
};

class CSaveObjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    // The action of a save dialog: the object and its tags, no path of its own.
    static CSaveObjectAction* CreateEmbedded(const Containers::IConstNamedAttributes& attributes);

private:
    static CSaveObjectAction* CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                         const char* filePathStringId);
};

} // namespace Corvel::AppEngine::GUIActions
