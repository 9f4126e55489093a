#pragma once

#include "AppEngine/ICustomActionFactory.h"

namespace Corvel::AppEngine
{

// Holds the message log that Create writes to.
class CBaseCustomActionFactory : public virtual ICustomActionFactory
{
public:
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        Core::IMessageLog* previous = m_pLog;
        m_pLog = log;
        return previous;
    }

protected:
    Core::IMessageLog* GetMessageLog() const { return m_pLog; }

private:
    Core::IMessageLog* m_pLog = nullptr;
};

} // namespace Corvel::AppEngine
