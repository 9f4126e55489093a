#pragma once

#include "Core/TCommand.h"
#include "System/IThreadInvoker.h"

namespace Corvel::Core {

// Executing it posts its inner command to the invoker's thread instead of
// running it. The inner command is posted unowned: the async command must
// outlive every post it makes (and the bound object likewise).
template <class T>
class TAsyncCommand : public virtual ICommand
{
public:
    TAsyncCommand(T* object, typename TCommand<T>::Member member, System::IThreadInvoker* invoker)
        : m_Command(object, member)
        , m_Invoker(invoker)
    {
    }

    void Execute() override
    {
        if (m_Invoker != nullptr)
            m_Invoker->Post(&m_Command, 0);
    }

private:
    TCommand<T> m_Command;
    System::IThreadInvoker* m_Invoker;
};

} // namespace Corvel::Core
