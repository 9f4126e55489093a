#pragma once

#include "Core/TSingletonInstance.h"
#include "System/CCriticalSection.h"
#include "System/CMessageLoopThread.h"

namespace Corvel::Audio::Plugin {

class CAudioPluginInternalsBase;

// The message-loop thread that every plug-in internals of the process shares for its
// timers: the first handle to ask starts it, the last one to release it stops it.
using CPluginInternalsMessageLoop =
    Core::TSingletonInstance<System::CMessageLoopThread, CAudioPluginInternalsBase, System::CCriticalSection>;

} // namespace Corvel::Audio::Plugin
