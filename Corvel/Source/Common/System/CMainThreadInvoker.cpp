/*
 * Binds the general invoker to the main thread's run loop at construction.
 */
#include "System/CMainThreadInvoker.h"

#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace Corvel::GUI {

CMainThreadInvoker::CMainThreadInvoker()
    : COSXThreadInvoker(&Platform::CThreadRunLoop::GetMain())
{
}

} // namespace Corvel::GUI
