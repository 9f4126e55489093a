#pragma once

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::AppEngine::GUIActions
{

// What loading and saving a model object share: the object's identifier and where its
// file lies, a path of the skin or of a model string, resolved against the root path list.
class CObjectFileAction : public CBaseGUIAction
{
public:
    CObjectFileAction(const char* objectId, const char* filePathStringId);

    void Disconnect() override;

    // Normalised when set.
    void SetFilePath(const char* path);
    // "file_path", "root_path_index_param_id" and "root_path".
    void ReadLocation(const Containers::IConstNamedAttributes& attributes);

protected:
    // The object (any kind, null when missing) and the location's objects; the result is
    // whether every one of them resolved.
    bool ConnectObjectAndLocation(IAppModelConnect& model, Runtime::IDynamicObject*& object);
    // The path of this run: the string's value or the file path, resolved against the roots
    // with the preferred index.
    Core::CCharString GetRunPath(bool mustExist) const;

private:
    Core::CCharString m_FilePath;
    Core::CCharStringArray m_RootPaths;
    Core::CCharString m_RootPathIndexParamId;
    IConstString* m_pFilePathString = nullptr;     // not owned
    IConstParam* m_pRootPathIndexParam = nullptr;  // not owned
    Core::CCharString m_ObjectId;
    Core::CCharString m_FilePathStringId;
};

} // namespace Corvel::AppEngine::GUIActions
