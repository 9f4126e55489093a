/*
 * Puts a model object on the system clipboard through the provider: Create configures the
 * provider, Connect gives it the object, and Execute has it write.
 */
#include "AppEngine/GUIActions/CCopyObjectAction.h"

#include "System/CClipboard.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

void CCopyObjectAction::Execute()
{
    System::CClipboard& clipboard = System::CClipboard::GetInstance();
    clipboard.Clear();
    // A null type makes the provider write whichever type it holds.
    m_Provider.SaveDataForType(&clipboard, nullptr);
}

bool CCopyObjectAction::Connect(IAppModelConnect& model)
{
    Runtime::IDynamicObject* object = ConnectAnyObject(model, m_ObjectId);
    // A failed lookup is passed on as null too, so no earlier object stays behind.
    m_Provider.SetObject(object);
    return object != nullptr;
}

void CCopyObjectAction::Disconnect()
{
    m_Provider.ClearObject();
}

ICustomActionFactory* CCopyObjectActionFactory::Clone() const
{
    return new (std::nothrow) CCopyObjectActionFactory();
}

ICustomAction* CCopyObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new (std::nothrow) CCopyObjectAction(ReadText(attributes, "object_id").GetString());
    if (action == nullptr)
        return nullptr;
    // Must precede Connect, because SetObject builds the type name from the applicative type.
    action->m_Provider.SetApplicativeType(attributes.GetValue("applicative_type"));
    action->m_Provider.SetContext(attributes.GetValue("copy_context"));
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
