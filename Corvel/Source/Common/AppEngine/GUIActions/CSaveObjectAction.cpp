#include "AppEngine/GUIActions/CSaveObjectAction.h"

#include "AppEngine/GUIActions/CObjectFileLoader.h"
#include "GUI/NativePlatform.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

CSaveObjectAction::CSaveObjectAction(const char* objectId, const char* filePathStringId)
    : m_ObjectId(objectId), m_FilePathStringId(filePathStringId)
{
}

void CSaveObjectAction::SetFilePath(const char* path)
{
    m_FilePath = path;
    System::NormalizePath(m_FilePath);
}

void CSaveObjectAction::Execute()
{
    Save();
}

bool CSaveObjectAction::Save()
{
    Core::CCharString path(m_pFilePathString != nullptr ? m_pFilePathString->GetValue() : m_FilePath.GetString());
    System::NormalizePath(path);
    System::ResolvePathInList(m_RootPaths, path, false, ReadIndex(m_pRootPathIndexParam));
    // The user must not believe an object saved that was not.
    const bool saved = m_pObject != nullptr && SaveObjectToFile(*m_pObject, path.GetString(),
                                                                m_ApplicativeType.GetString(),
                                                                m_SaveContext.GetString());
    if (!saved)
        GUI::ShowErrorMessageBox(nullptr, "Could not save data to file.", "Save File Error");
    return saved;
}

bool CSaveObjectAction::Connect(IAppModelConnect& model)
{
    m_pObject = ConnectAnyObject(model, m_ObjectId);
    bool connected = m_pObject != nullptr;
    connected = ConnectIfGiven(model, m_FilePathStringId, "object", m_pFilePathString) && connected;
    connected = ConnectIfGiven(model, m_RootPathIndexParamId, "parameter", m_pRootPathIndexParam) && connected;
    return connected;
}

void CSaveObjectAction::Disconnect()
{
    m_pObject = nullptr;
    m_pFilePathString = nullptr;
    m_pRootPathIndexParam = nullptr;
}

ICustomActionFactory* CSaveObjectActionFactory::Clone() const
{
    return new (std::nothrow) CSaveObjectActionFactory();
}

ICustomAction* CSaveObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    CSaveObjectAction* action = CreateFrom(attributes, ReadText(attributes, "file_path_string_id").GetString());
    if (action == nullptr)
        return nullptr;
    action->SetFilePath(attributes.GetValue("file_path"));
    action->m_RootPathIndexParamId = ReadText(attributes, "root_path_index_param_id");
    ReadRootPathList(attributes, action->m_RootPaths);
    return action;
}

CSaveObjectAction* CSaveObjectActionFactory::CreateEmbedded(const Containers::IConstNamedAttributes& attributes)
{
    return CreateFrom(attributes, "");
}

CSaveObjectAction* CSaveObjectActionFactory::CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                                        const char* filePathStringId)
{
    CSaveObjectAction* action =
        new (std::nothrow) CSaveObjectAction(ReadText(attributes, "object_id").GetString(), filePathStringId);
    if (action == nullptr)
        return nullptr;
    action->m_ApplicativeType = ReadText(attributes, "applicative_type");
    action->m_SaveContext = ReadText(attributes, "save_context");
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
