#include "AppEngine/GUIActions/CSaveObjectAction.h"

#include "AppEngine/GUIActions/CObjectFileLoader.h"
#include "GUI/NativePlatform.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

void CSaveObjectAction::Execute()
{
    Save();
}

bool CSaveObjectAction::Save()
{
    // The user must not believe an object saved that was not.
    const bool saved =
        m_pObject != nullptr && SaveObjectToFile(*m_pObject, GetRunPath(false).GetString(),
                                                 m_ApplicativeType.GetString(), m_SaveContext.GetString());
    if (!saved)
        GUI::ShowErrorMessageBox(nullptr, "Could not save data to file.", "Save File Error");
    return saved;
}

bool CSaveObjectAction::Connect(IAppModelConnect& model)
{
    return ConnectObjectAndLocation(model, m_pObject);
}

void CSaveObjectAction::Disconnect()
{
    m_pObject = nullptr;
    CObjectFileAction::Disconnect();
}

ICustomActionFactory* CSaveObjectActionFactory::Clone() const
{
    return new (std::nothrow) CSaveObjectActionFactory();
}

ICustomAction* CSaveObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    CSaveObjectAction* action = CreateFrom(attributes, ReadText(attributes, "file_path_string_id").GetString());
    if (action != nullptr)
        action->ReadLocation(attributes);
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
