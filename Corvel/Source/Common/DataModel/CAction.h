#pragma once

#include <cstdint>

#include "Containers/TOwnership.h"
#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/IConstActionWrapper.h"

namespace Corvel::DataModel::Objects {

// An action around any command: enabled when built, with an empty descriptor
// that its owner fills. Executions nest: a command that executes its own action
// again runs again, and only the outermost execution is notified (start, end).
// Single-threaded.
class CAction : public virtual IConstActionWrapper
{
public:
    // owned 1: the action destroys the command when it lets it go.
    explicit CAction(Core::ICommand* command, std::int32_t owned = 1);
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    ~CAction() override;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    bool IsExecuting() const override;
    Core::IEventProvider& GetExecutionEvent() const override;
    const IConstActionInfo& GetInfo() const override;
    // The writable face, through which owners name and describe the action.
    CActionInfo& GetInfo() { return m_Info; }
    void SetEnabled(bool enabled) override;
    void Execute() override;
    // Destroys an owned command; the action then does nothing when executed.
    void Disconnect() override;

    // An owned old command other than the new one is destroyed.
    void SetCommand(Core::ICommand* command, std::int32_t owned);
    const Core::ICommand* GetCommand() const { return m_Command.Get(); }

protected:
    // For derived actions that are their own command or set one later.
    CAction();

private:
    CActionInfo m_Info;
    std::int32_t m_Executing = 0;
    mutable Core::CEventProvider m_ExecutionEvent;
    Core::TOwnership<Core::ICommand> m_Command;
    mutable Core::CEventProvider m_EnableChangedEvent;
    bool m_Enabled = true;
};

} // namespace Corvel::DataModel::Objects
