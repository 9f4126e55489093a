#pragma once

#include "Containers/TOwnership.h"
#include "Core/ICommand.h"
#include "System/CThread.h"

namespace Corvel::System {

// A thread that runs one command's Execute once.
class CCommandThread : public CThread
{
public:
    // owned = 1: the thread object destroys the command. With start, the thread
    // starts at once with the default scheduling.
    CCommandThread(Core::ICommand* command, int owned, bool start);
    ~CCommandThread() override;

private:
    static void Run(void* self);

    Core::TOwnership<Core::ICommand> m_Command;
};

} // namespace Corvel::System
