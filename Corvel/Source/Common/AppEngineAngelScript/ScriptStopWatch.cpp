/*
 * Registers the script type "StopWatch" as a reference-counted type whose factory, counting and
 * timing calls go to CASStopWatch. The clock given at registration is stored with the factory and
 * reaches each stopwatch as it is created, so two engines can read different clocks.
 */
#include "AppEngineAngelScript/ScriptStopWatch.h"

#include <algorithm>

#include "AppEngineAngelScript/ScriptMethodBinding.h"

namespace Corvel::AngelScriptEngine {

namespace {

// The clock travels as the factory's auxiliary object.
void StopWatchFactory(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    // Null when no clock was registered, which the constructor accepts. The new object starts at
    // count 1, and that reference passes to the script with the returned handle.
    auto* clock = static_cast<System::IMonotonicClock*>(generic->GetAuxiliary());
    *static_cast<CASStopWatch**>(generic->GetAddressOfReturnLocation()) = new CASStopWatch(clock);
}

} // namespace

int RegisterScriptStopWatch(asIScriptEngine* engine)
{
    return RegisterScriptStopWatch(engine, nullptr);
}

int RegisterScriptStopWatch(asIScriptEngine* engine, System::IMonotonicClock* clock)
{
    if (engine == nullptr)
        return AS_NAMESPACE_QUALIFIER asINVALID_ARG;
    int result = 0;
    // Keeps the lowest code seen: results 3, -10 and 0 give -10, and without a negative one the
    // answer stays 0.
    auto keep = [&result](int r) { result = std::min(result, r); };

    keep(engine->RegisterObjectType("StopWatch", 0, AS_NAMESPACE_QUALIFIER asOBJ_REF));
    keep(engine->RegisterObjectBehaviour("StopWatch", AS_NAMESPACE_QUALIFIER asBEHAVE_FACTORY,
                                         "StopWatch@ f()", asFUNCTION(StopWatchFactory),
                                         AS_NAMESPACE_QUALIFIER asCALL_GENERIC, clock));
    keep(RegisterScriptBehaviours(
        *engine, "StopWatch",
        {
            {AS_NAMESPACE_QUALIFIER asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(CASStopWatch, AddRef, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASE,
             CORVEL_SCRIPT_METHOD(CASStopWatch, Release, "void f()")},
        }));
    keep(RegisterScriptMethods(
        *engine, "StopWatch",
        {
            CORVEL_SCRIPT_METHOD(CASStopWatch, GetElapsed, "double get_elapsed() const property"),
            CORVEL_SCRIPT_METHOD(CASStopWatch, Start, "void Start()"),
            CORVEL_SCRIPT_METHOD(CASStopWatch, Stop, "void Stop()"),
        }));
    return result;
}

} // namespace Corvel::AngelScriptEngine
