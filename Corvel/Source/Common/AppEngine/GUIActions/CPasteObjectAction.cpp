/*
 * Pastes clipboard data into a model object through a receiver, and keeps an "enabled" parameter
 * in step with what the clipboard holds. Connect resolves the objects and starts a periodic timer,
 * whose update checks the clipboard's change count and asks the receiver whether it could load.
 * Disconnect stops the timer before it lets go of the objects.
 */
#include "AppEngine/GUIActions/CPasteObjectAction.h"

#include "DataModel/ModelInterfaceIDs.h"
#include "GUI/NativePlatform.h"
#include "System/CClipboard.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

CPasteObjectAction::CPasteObjectAction(const char* objectId, const char* actionId)
    : m_EnabledParamId(actionId), m_ObjectId(objectId)
{
    // An action with the id "paste1" looks for the parameter "paste1.enabled".
    m_EnabledParamId.Append(".enabled");
}

CPasteObjectAction::~CPasteObjectAction()
{
    // The timer must not outlive the command it runs.
    Disconnect();
}

void CPasteObjectAction::Execute()
{
    // The message covers every failed load, including one without a connected object.
    if (!m_Receiver.LoadData(&System::CClipboard::GetInstance()))
        GUI::ShowErrorMessageBox(nullptr, "Could not paste data from clipboard.", "Paste Error");
}

bool CPasteObjectAction::Connect(IAppModelConnect& model)
{
    // Must come before the pointers are replaced: the old timer has to be removed from the
    // provider it was added to.
    StopTimer();
    Runtime::IDynamicObject* object = ConnectAnyObject(model, m_ObjectId);
    m_Receiver.SetObject(object);
    // Without "alive" the paste still runs: it only keeps the skin from reacting meanwhile.
    IParam* alive = nullptr;
    ConnectIfGiven(model, Core::CCharString("alive"), "object", alive);
    m_Receiver.SetAliveParam(alive);

    m_pTimerProvider = model.GetTimerProvider();
    // The enabled state is the framework's: no message when nothing exposes it.
    Runtime::IDynamicObject* enabled = model.GetObject(m_EnabledParamId.GetString());
    m_pEnabledParam = enabled != nullptr
                          ? static_cast<IParam*>(enabled->GetInterface(DataModel::ModelInterfaceIDs::kParam))
                          : nullptr;
    if (m_pEnabledParam != nullptr)
    {
        // The timer is added only when there is a parameter to update, which is the condition
        // StopTimer relies on.
        if (m_pTimerProvider != nullptr)
            m_pTimerProvider->AddTimer(kEnabledStatePeriodMs, &m_UpdateCommand);
        UpdateEnabledState();
    }
    // Only the object and "alive" decide the result; a missing enabled parameter or timer provider
    // does not count as a failure.
    return object != nullptr && alive != nullptr;
}

void CPasteObjectAction::Disconnect()
{
    // StopTimer needs the provider, so it runs before that pointer is cleared.
    StopTimer();
    m_Receiver.ClearObject();
    m_Receiver.SetAliveParam(nullptr);
    m_pTimerProvider = nullptr;
}

void CPasteObjectAction::StopTimer()
{
    if (m_pEnabledParam != nullptr && m_pTimerProvider != nullptr)
        m_pTimerProvider->RemoveTimer(&m_UpdateCommand, false);
    // Clearing the parameter marks the timer as gone, so a repeated call, such as the destructor's
    // after a Disconnect, removes nothing twice.
    m_pEnabledParam = nullptr;
}

void CPasteObjectAction::UpdateEnabledState()
{
    if (m_pEnabledParam == nullptr)
        return;
    System::CClipboard& clipboard = System::CClipboard::GetInstance();
    const std::int32_t count = clipboard.GetChangeCount();
    // Most ticks end here: if the count was 7 last time and is still 7, neither the clipboard's
    // content nor the parameter is touched.
    if (count == m_LastChangeCount)
        return;
    m_LastChangeCount = count;
    // A gesture that a user has under way on the parameter stays open.
    const bool captured = m_pEnabledParam->IsCaptured();
    m_pEnabledParam->BeginCapture();
    m_pEnabledParam->SetValue(m_Receiver.CanLoadData(&clipboard) ? 1.0 : 0.0);
    if (!captured)
        m_pEnabledParam->EndCapture();
}

ICustomActionFactory* CPasteObjectActionFactory::Clone() const
{
    return new (std::nothrow) CPasteObjectActionFactory();
}

ICustomAction* CPasteObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new (std::nothrow) CPasteObjectAction(ReadText(attributes, "object_id").GetString(),
                                                         ReadText(attributes, "id").GetString());
    if (action == nullptr)
        return nullptr;
    // Set at creation because Connect's SetObject derives the receiver's type name from it.
    action->m_Receiver.SetApplicativeType(attributes.GetValue("applicative_type"));
    action->m_Receiver.SetContext(attributes.GetValue("paste_context"));
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
