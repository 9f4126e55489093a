#pragma once

#include "System/COSXThreadInvoker.h"

namespace Corvel::GUI {

// The invoker of the process's main thread, whose loop the GUI loop, the host's
// run loop or a test pumps (Platform::CThreadRunLoop::GetMain().RunPending()).
class CMainThreadInvoker : public COSXThreadInvoker
{
public:
    CMainThreadInvoker();
};

} // namespace Corvel::GUI
