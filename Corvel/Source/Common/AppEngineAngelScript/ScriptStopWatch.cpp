#include "AppEngineAngelScript/ScriptStopWatch.h"

#include <algorithm>

#include <angelscript/aswrappedcall.h>

#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"

namespace Corvel::AngelScriptEngine {

namespace {

// The clock travels as the factory's auxiliary object.
void StopWatchFactory(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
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
    const bool generic = UseGenericCallingConvention();
    int result = 0;
    auto keep = [&result](int r) { result = std::min(result, r); };
    using AS_NAMESPACE_QUALIFIER asCALL_GENERIC;
    using AS_NAMESPACE_QUALIFIER asCALL_THISCALL;

    keep(engine->RegisterObjectType("StopWatch", 0, AS_NAMESPACE_QUALIFIER asOBJ_REF));
    keep(engine->RegisterObjectBehaviour("StopWatch", AS_NAMESPACE_QUALIFIER asBEHAVE_FACTORY,
                                         "StopWatch@ f()", asFUNCTION(StopWatchFactory), asCALL_GENERIC,
                                         clock));
    struct Registration
    {
        AS_NAMESPACE_QUALIFIER asEBehaviours behaviour;
        const char* declaration;
        AS_NAMESPACE_QUALIFIER asSFuncPtr native;
        AS_NAMESPACE_QUALIFIER asSFuncPtr wrapped;
    };
    const Registration behaviours[] = {
        {AS_NAMESPACE_QUALIFIER asBEHAVE_ADDREF, "void f()", asMETHOD(CASStopWatch, AddRef),
         WRAP_MFN(CASStopWatch, AddRef)},
        {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASE, "void f()", asMETHOD(CASStopWatch, Release),
         WRAP_MFN(CASStopWatch, Release)},
    };
    for (const Registration& b : behaviours)
        keep(generic ? engine->RegisterObjectBehaviour("StopWatch", b.behaviour, b.declaration, b.wrapped,
                                                       asCALL_GENERIC)
                     : engine->RegisterObjectBehaviour("StopWatch", b.behaviour, b.declaration, b.native,
                                                       asCALL_THISCALL));
    keep(RegisterScriptMethods(
        *engine, "StopWatch",
        {
            {"double get_elapsed() const property", asMETHOD(CASStopWatch, GetElapsed), asCALL_THISCALL,
             WRAP_MFN(CASStopWatch, GetElapsed)},
            {"void Start()", asMETHOD(CASStopWatch, Start), asCALL_THISCALL, WRAP_MFN(CASStopWatch, Start)},
            {"void Stop()", asMETHOD(CASStopWatch, Stop), asCALL_THISCALL, WRAP_MFN(CASStopWatch, Stop)},
        }));
    return result;
}

} // namespace Corvel::AngelScriptEngine
