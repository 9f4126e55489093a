#pragma once

#include "Core/ICommand.h"

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::AngelScriptEngine {

class IASScript;

// A command that runs one compiled snippet on the calling thread; nothing while it
// has none (not compiled yet, or its code did not compile).
class CASCommand : public virtual Core::ICommand
{
public:
    CASCommand(IASScript* script, bool owned, Core::IMessageLog* log);
    ~CASCommand() override;
    CASCommand(const CASCommand&) = delete;
    CASCommand& operator=(const CASCommand&) = delete;

    // The previous snippet is deleted when it was owned and is not the new one.
    void SetScript(IASScript* script, bool owned);
    bool HasScript() const { return m_pScript != nullptr; }

    void Execute() override;

private:
    IASScript* m_pScript = nullptr;
    bool m_Owned = false;
    Core::IMessageLog* m_pLog = nullptr;
};

} // namespace Corvel::AngelScriptEngine
