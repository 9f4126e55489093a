/*
 * Passes itself as the thread's argument; the static entry point casts it back and executes the
 * held command once, or does nothing when it is null.
 */
#include "System/CCommandThread.h"

namespace Corvel::System {

CCommandThread::CCommandThread(Core::ICommand* command, int owned, bool start)
    : CThread(&CCommandThread::Run, this, false)
    , m_Command(command, owned)
{
    if (start)
        Start(-1.0f);
}

CCommandThread::~CCommandThread() = default;

void CCommandThread::Run(void* self)
{
    Core::ICommand* command = static_cast<CCommandThread*>(self)->m_Command.Get();
    if (command != nullptr)
        command->Execute();
}

} // namespace Corvel::System
