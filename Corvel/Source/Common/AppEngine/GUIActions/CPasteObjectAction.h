#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "AppEngine/GUIActions/CObjectDataReceiver.h"
#include "Core/TCommand.h"

#include <cstdint>

namespace Corvel::AppEngine::GUIActions
{

// "PasteObject": loads a model object from the system clipboard, or shows that it could
// not. Its own enabled state ("<id>.enabled") follows whether the clipboard holds data
// it can load, checked every 500 ms on the model's timers when the clipboard changed.
class CPasteObjectAction : public CBaseGUIAction
{
public:
    explicit CPasteObjectAction(const char* objectId, const char* actionId);
    ~CPasteObjectAction() override;
    CPasteObjectAction(const CPasteObjectAction&) = delete;
    CPasteObjectAction& operator=(const CPasteObjectAction&) = delete;

    void Execute() override;
    // True only when the object and the model's "alive" parameter were found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    void UpdateEnabledState();

    static constexpr int kEnabledStatePeriodMs = 500;

private:
    friend class CPasteObjectActionFactory;

    // Removes the enabled-state timer where one runs.
    void StopTimer();

    Core::CCharString m_EnabledParamId;
    CObjectDataReceiver m_Receiver;
    IParam* m_pEnabledParam = nullptr; // not owned
    Core::CCharString m_ObjectId;
    System::ITimerProvider* m_pTimerProvider = nullptr; // not owned
    // Kept over a Disconnect: a later Connect looks again only after a change.
    std::int32_t m_LastChangeCount = -1;
    Core::TCommand<CPasteObjectAction> m_UpdateCommand{this, &CPasteObjectAction::UpdateEnabledState};
};

class CPasteObjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
