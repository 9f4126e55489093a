#pragma once

#include "AppEngine/ICustomActionFactory.h"

#include <memory>
#include <new>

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

    // A new action of class A, given its settings by fill(A&); null when memory runs out.
    template <class A, class Fill> static A* MakeAction(Fill&& fill)
    {
        try
        {
            std::unique_ptr<A> action(new A());
            fill(*action);
            return action.release();
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

private:
    Core::IMessageLog* m_pLog = nullptr;
};

} // namespace Corvel::AppEngine
