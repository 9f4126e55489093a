#include "AppEngine/GUIActions/CLoadObjectAction.h"

#include "GUI/NativePlatform.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

CLoadObjectAction::CLoadObjectAction(const char* objectId, const char* filePathStringId)
    : m_ObjectId(objectId), m_FilePathStringId(filePathStringId)
{
}

void CLoadObjectAction::SetFilePath(const char* path)
{
    m_FilePath = path;
    System::NormalizePath(m_FilePath);
}

void CLoadObjectAction::Execute()
{
    Core::CCharString path(m_pFilePathString != nullptr ? m_pFilePathString->GetValue() : m_FilePath.GetString());
    System::NormalizePath(path);
    if (m_RootPaths.GetCount() > 0)
        System::ResolvePathInList(m_RootPaths, path, true, ReadIndex(m_pRootPathIndexParam));
    if (!m_Loader.LoadFromFile(path.GetString()))
        GUI::ShowErrorMessageBox(nullptr, "Could not load data from file.", "Load File Error");
}

bool CLoadObjectAction::Connect(IAppModelConnect& model)
{
    Runtime::IDynamicObject* target = ConnectAnyObject(model, m_ObjectId);
    m_Loader.SetObject(target);
    bool connected = target != nullptr;
    connected = ConnectIfGiven(model, m_FilePathStringId, "object", m_pFilePathString) && connected;
    connected = ConnectIfGiven(model, m_RootPathIndexParamId, "parameter", m_pRootPathIndexParam) && connected;
    // Without "alive" the load still runs: it only keeps the skin from reacting meanwhile.
    IParam* alive = nullptr;
    ConnectIfGiven(model, Core::CCharString("alive"), "object", alive);
    m_Loader.SetAliveParam(alive);
    return connected;
}

void CLoadObjectAction::Disconnect()
{
    m_Loader.Disconnect();
    m_pFilePathString = nullptr;
    m_pRootPathIndexParam = nullptr;
}

ICustomActionFactory* CLoadObjectActionFactory::Clone() const
{
    return new (std::nothrow) CLoadObjectActionFactory();
}

ICustomAction* CLoadObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return CreateLoadObject(attributes);
}

CLoadObjectAction* CLoadObjectActionFactory::CreateLoadObject(const Containers::IConstNamedAttributes& attributes)
{
    CLoadObjectAction* action = CreateFrom(attributes, ReadText(attributes, "file_path_string_id").GetString());
    if (action == nullptr)
        return nullptr;
    action->SetFilePath(attributes.GetValue("file_path"));
    action->m_RootPathIndexParamId = ReadText(attributes, "root_path_index_param_id");
    ReadRootPathList(attributes, action->m_RootPaths);
    return action;
}

CLoadObjectAction* CLoadObjectActionFactory::CreateEmbedded(const Containers::IConstNamedAttributes& attributes)
{
    return CreateFrom(attributes, "");
}

CLoadObjectAction* CLoadObjectActionFactory::CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                                        const char* filePathStringId)
{
    CLoadObjectAction* action =
        new (std::nothrow) CLoadObjectAction(ReadText(attributes, "object_id").GetString(), filePathStringId);
    if (action == nullptr)
        return nullptr;
    action->m_Loader.SetApplicativeType(attributes.GetValue("applicative_type"));
    action->m_Loader.SetLoadContext(attributes.GetValue("load_context"));
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
