/*
 * Holds the location logic that file actions on a model object build on. ReadLocation takes the
 * settings from attributes, ConnectObjectAndLocation resolves the identifiers to model objects,
 * and GetRunPath combines both into a path at run time.
 */
#include "AppEngine/GUIActions/CObjectFileAction.h"

#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

namespace Corvel::AppEngine::GUIActions
{

CObjectFileAction::CObjectFileAction(const char* objectId, const char* filePathStringId)
    : m_ObjectId(objectId), m_FilePathStringId(filePathStringId)
{
}

// Only the model pointers are dropped. The identifiers and paths stay, so a later connect can
// resolve them again.
void CObjectFileAction::Disconnect()
{
    m_pFilePathString = nullptr;
    m_pRootPathIndexParam = nullptr;
}

void CObjectFileAction::SetFilePath(const char* path)
{
    m_FilePath = path;
    System::NormalizePath(m_FilePath);
}

void CObjectFileAction::ReadLocation(const Containers::IConstNamedAttributes& attributes)
{
    SetFilePath(attributes.GetValue("file_path"));
    m_RootPathIndexParamId = ReadText(attributes, "root_path_index_param_id");
    ReadRootPathList(attributes, m_RootPaths);
}

bool CObjectFileAction::ConnectObjectAndLocation(IAppModelConnect& model, Runtime::IDynamicObject*& object)
{
    object = ConnectAnyObject(model, m_ObjectId);
    bool connected = object != nullptr;
    // The call stands left of && so that it runs even after an earlier failure, and one missing
    // object does not keep the others from being connected.
    connected = ConnectIfGiven(model, m_FilePathStringId, "object", m_pFilePathString) && connected;
    connected = ConnectIfGiven(model, m_RootPathIndexParamId, "parameter", m_pRootPathIndexParam) && connected;
    return connected;
}

Core::CCharString CObjectFileAction::GetRunPath(bool mustExist) const
{
    // A connected string wins over the fixed path, even when its value is empty. It is read on
    // each run, so its value needs normalising here.
    Core::CCharString path(m_pFilePathString != nullptr ? m_pFilePathString->GetValue() : m_FilePath.GetString());
    System::NormalizePath(path);
    System::ResolvePathInList(m_RootPaths, path, mustExist, ReadIndex(m_pRootPathIndexParam));
    return path;
}

} // namespace Corvel::AppEngine::GUIActions
