// A loadable copy of the GUI layer's class building: each loaded copy builds its own
// action target class and runs its own command through it.
#include <cstring>

#include "GUI/OSXRuntimeBridge.h"

namespace {
int g_ActionCount = 0;

class CCountingCommand : public Corvel::Core::ICommand
{
public:
    void Execute() override { ++g_ActionCount; }
};

CCountingCommand g_Command;
} // namespace

extern "C" __attribute__((visibility("default"))) const char* NativeProbeSendAction()
{
    using namespace Corvel::GUI::Private;
    static char name[128];
    id target = OSXCreateActionTarget(&g_Command);
    NativeUI::objc_msgSend<void, id>(target, OSXActionSelector(), nullptr);
    std::strncpy(name, OSXGetClassName(NativeUI::object_getClass(target)), sizeof(name) - 1);
    NativeUI::objc_msgSend(target, NativeUI::sel_registerName("release"));
    return name;
}

extern "C" __attribute__((visibility("default"))) int NativeProbeActionCount()
{
    return g_ActionCount;
}
