/*
 * Decides whether script registrations use generic wrappers: a process-wide test flag wins,
 * otherwise the library's build options decide, looked up again at each query.
 */
#include "AppEngineAngelScript/ScriptCallingConvention.h"

#include <angelscript.h>

#include <atomic>
#include <cstring>

namespace Corvel::AngelScriptEngine {

namespace {

// Registrations may run on script threads too, hence atomic.
std::atomic<bool> s_ForceGeneric{false};

} // namespace

bool UseGenericCallingConvention()
{
    if (s_ForceGeneric.load(std::memory_order_relaxed))
        return true;
    const char* options = AS_NAMESPACE_QUALIFIER asGetLibraryOptions();
    return options != nullptr && std::strstr(options, "AS_MAX_PORTABILITY") != nullptr;
}

void ForceGenericCallingConvention(bool force)
{
    // Relaxed order is enough, as the flag guards no other data.
    s_ForceGeneric.store(force, std::memory_order_relaxed);
}

} // namespace Corvel::AngelScriptEngine
