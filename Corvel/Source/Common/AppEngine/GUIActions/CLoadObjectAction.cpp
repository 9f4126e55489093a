/*
 * Loads a model object from a file through m_Loader. Connect hands the loader its target and the
 * optional "alive" parameter, and Execute gives it the path and shows an error box if it fails.
 * The factory builds the action either with its own path settings or for embedding in a load
 * dialog, and both ways share CreateFrom.
 */
#include "AppEngine/GUIActions/CLoadObjectAction.h"

#include "GUI/NativePlatform.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

void CLoadObjectAction::Execute()
{
    if (!m_Loader.LoadFromFile(GetRunPath(true).GetString()))
        GUI::ShowErrorMessageBox(nullptr, "Could not load data from file.", "Load File Error");
}

bool CLoadObjectAction::Connect(IAppModelConnect& model)
{
    Runtime::IDynamicObject* target = nullptr;
    const bool connected = ConnectObjectAndLocation(model, target);
    // Set even when connecting failed, so the loader does not keep a target from an earlier
    // Connect.
    m_Loader.SetObject(target);
    // Without "alive" the load still runs: it only keeps the skin from reacting meanwhile.
    IParam* alive = nullptr;
    ConnectIfGiven(model, Core::CCharString("alive"), "object", alive);
    m_Loader.SetAliveParam(alive);
    return connected;
}

void CLoadObjectAction::Disconnect()
{
    // The loader lets go of its object and parameter before the base class disconnects.
    m_Loader.Disconnect();
    CObjectFileAction::Disconnect();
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
    if (action != nullptr)
        action->ReadLocation(attributes);
    return action;
}

CLoadObjectAction* CLoadObjectActionFactory::CreateEmbedded(const Containers::IConstNamedAttributes& attributes)
{
    // ReadLocation is left out here, because the load dialog supplies the path with SetFilePath
    // before each Execute.
    return CreateFrom(attributes, "");
}

CLoadObjectAction* CLoadObjectActionFactory::CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                                        const char* filePathStringId)
{
    CLoadObjectAction* action =
        new (std::nothrow) CLoadObjectAction(ReadText(attributes, "object_id").GetString(), filePathStringId);
    if (action == nullptr)
        return nullptr;
    // Set at creation, so both tags are in place before Connect gives the loader its target.
    action->m_Loader.SetApplicativeType(attributes.GetValue("applicative_type"));
    action->m_Loader.SetLoadContext(attributes.GetValue("load_context"));
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
