#pragma once

#include "AppEngine/ICustomAction.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CAction.h"

#include <cstdint>
#include <memory>

namespace Corvel::AppEngine
{

// The model action of a custom action: what widgets, triggers, scripts and other
// actions find under the action's id. An asynchronous action (one with a completion
// event) stays running from its Execute until it has completed once per run.
// Single-threaded: the model's thread creates, runs, completes and disconnects it.
class CCustomActionWrapper : public DataModel::Objects::CAction
{
public:
    // Takes the action; it is destroyed with the wrapper.
    explicit CCustomActionWrapper(ICustomAction* action);
    ~CCustomActionWrapper() override;

    bool IsExecuting() const override { return m_Runs != 0; }
    Core::IEventProvider& GetExecutionEvent() const override { return m_RunningEvent; }
    // Nothing while disabled.
    void Execute() override;
    // Stops following completions and disconnects the action; the wrapper's own
    // command stays, so that a later link can run it again.
    void Disconnect() override;

    ICustomAction* GetAction() const { return m_pAction.get(); }

private:
    void OnExecute();
    void OnCompleted();

    std::unique_ptr<ICustomAction> m_pAction;
    Core::TCommand<CCustomActionWrapper> m_ExecuteCommand;
    std::unique_ptr<Core::TCommand<CCustomActionWrapper>> m_pCompletionListener;
    std::int32_t m_Runs = 0;
    mutable Core::CEventProvider m_RunningEvent;
};

} // namespace Corvel::AppEngine
