/*
 * Builds a text transcript of a script's run in each of four AngelScript engines and compares the
 * transcripts as strings. CRunner creates the engines, and Compare passes the script to
 * CEngine::Run, which compiles it into a module, executes main and collects the transcript. The
 * probes a script calls find their output through the thread-local CurrentRun, which Run points at
 * its own SRunState until the module is gone. Ask Refusal before Compare or Run, as neither tests
 * whether an engine exists or whether the JIT attached. CNativeCounts and CHandedBack change
 * asCJITCompiler settings for as long as they live.
 */
#pragma once

#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptstdstring.h>

#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Runs a script once in the virtual machine and once through the JIT, each with native
// and with generic registrations, and tells where the runs differ. A run shows its
// printed text, main's result, the exception with function and line, every global and
// the live-object counts; floating-point values are printed as their bits.
namespace Corvel::Test::Differential {

#ifdef AS_USE_NAMESPACE
using namespace AngelScript;
#endif

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
using asIScriptGeneric = AS_NAMESPACE_QUALIFIER asIScriptGeneric;
using asIScriptModule = AS_NAMESPACE_QUALIFIER asIScriptModule;
using asIScriptContext = AS_NAMESPACE_QUALIFIER asIScriptContext;

// Native functions are called with their C++ calling convention, generic ones through an
// asIScriptGeneric that hands out the arguments, so the two take different call paths for the same
// script.
enum class ERegistration { Native, Generic };

// Where print writes and what registered objects count while a script runs.
struct SRunState
{
    std::string text;
    long liveObjects = 0;
};

// Returns a reference so that Run can set the slot. It is null outside a run, and the probes and
// the Tracked counter then do nothing; each thread has its own slot, so a run must stay on one
// thread.
inline SRunState*& CurrentRun()
{
    static thread_local SRunState* run = nullptr;
    return run;
}

inline void Append(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, where vsnprintf would cut longer text. The numeric probes fit
// easily: the longest, the lowest int64, takes 22 characters with its prefix and trailing space.
inline void Append(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (CurrentRun() != nullptr)
        CurrentRun()->text += buffer;
}

inline void PrintI64(std::int64_t v) { Append("i%" PRId64 " ", v); }
inline void PrintU64(std::uint64_t v) { Append("u%" PRIu64 " ", v); }
// Printing bits keeps apart what decimal text can merge: 1.0f gives f3f800000, while 0.0f and
// -0.0f give f00000000 and f80000000. NaNs with different payloads differ too.
inline void PrintFloat(float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Append("f%08" PRIx32 " ", bits);
}
inline void PrintDouble(double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Append("d%016" PRIx64 " ", bits);
}
// Adds to the text directly rather than through Append, so a string is neither cut at the buffer
// size nor ended at an embedded zero byte.
inline void PrintText(const std::string& s)
{
    if (CurrentRun() != nullptr)
        CurrentRun()->text += s + " ";
}
// A bool the script can only see through the value register's low byte.
inline bool IsOdd(int v) { return (v & 1) != 0; }

// The generic wrappers only unpack the arguments and call the native probe, so both registrations
// write the same text for the same values.
inline void PrintI64Generic(asIScriptGeneric* g) { PrintI64(static_cast<std::int64_t>(g->GetArgQWord(0))); }
inline void PrintU64Generic(asIScriptGeneric* g) { PrintU64(g->GetArgQWord(0)); }
inline void PrintFloatGeneric(asIScriptGeneric* g) { PrintFloat(g->GetArgFloat(0)); }
inline void PrintDoubleGeneric(asIScriptGeneric* g) { PrintDouble(g->GetArgDouble(0)); }
inline void PrintTextGeneric(asIScriptGeneric* g) { PrintText(*static_cast<std::string*>(g->GetArgObject(0))); }
inline void IsOddGeneric(asIScriptGeneric* g) { g->SetReturnByte(IsOdd(static_cast<int>(g->GetArgDWord(0))) ? 1 : 0); }

// Plain value types of n dwords; assigning them copies their memory.
template <int N>
struct TPod
{
    std::int32_t v[N];
};

// A counted reference type whose instances are counted while they live.
struct CTracked
{
    // Starts at one: that reference belongs to whoever called Make, and the matching Release
    // deletes the object.
    int refs = 1;
    int value = 0;
    CTracked() { Count(1); }
    ~CTracked() { Count(-1); }
    // Adds to the run current at that moment. An object destroyed after Run has cleared CurrentRun
    // is not subtracted, so it stays in the figure already reported.
    static void Count(long step)
    {
        if (CurrentRun() != nullptr)
            CurrentRun()->liveObjects += step;
    }
    void AddRef() { ++refs; }
    void Release()
    {
        if (--refs == 0)
            delete this;
    }
    // The nothrow form yields null when memory runs out, so no C++ exception starts here and has
    // to cross script frames.
    static CTracked* Make() { return new (std::nothrow) CTracked; }
};

// Stores the pointer without an AddRef, since the new object's count of one already stands for the
// returned handle. One more count would leave the object alive after its last script release.
inline void TrackedMakeGeneric(asIScriptGeneric* g) { *static_cast<CTracked**>(g->GetAddressOfReturnLocation()) = CTracked::Make(); }
inline void TrackedAddRefGeneric(asIScriptGeneric* g) { static_cast<CTracked*>(g->GetObject())->AddRef(); }
inline void TrackedReleaseGeneric(asIScriptGeneric* g) { static_cast<CTracked*>(g->GetObject())->Release(); }

// Being asOBJ_POD, the type needs no constructor, destructor or assignment registered. The two
// properties reach both ends of the object, so a copy that stops short shows in last: pod10 has 40
// bytes with last at offset 36, while in pod1 both names share offset 0.
template <int N>
void RegisterPod(asIScriptEngine* engine)
{
    const std::string name = "pod" + std::to_string(N);
    engine->RegisterObjectType(name.c_str(), sizeof(TPod<N>),
                               AS_NAMESPACE_QUALIFIER asOBJ_VALUE | AS_NAMESPACE_QUALIFIER asOBJ_POD);
    engine->RegisterObjectProperty(name.c_str(), "int first", 0);
    engine->RegisterObjectProperty(name.c_str(), "int last", static_cast<int>(sizeof(std::int32_t)) * (N - 1));
}

// More registrations a family's scripts need; called on each of the four engines.
using FRegister = std::function<void(asIScriptEngine*, ERegistration)>;

// The probes scripts print through and the types they use, on an engine that has the
// string add-on already; print of a string is the engine's own.
inline void RegisterProbes(asIScriptEngine* engine, ERegistration registration)
{
    const bool generic = registration == ERegistration::Generic;
    // One declaration serves both versions of a probe, so the same script compiles against either
    // registration.
    const struct
    {
        const char* declaration;
        asSFuncPtr native;
        asSFuncPtr wrapped;
    } functions[] = {
        {"void print(int64)", asFUNCTION(PrintI64), asFUNCTION(PrintI64Generic)},
        {"void printu(uint64)", asFUNCTION(PrintU64), asFUNCTION(PrintU64Generic)},
        {"void print(float)", asFUNCTION(PrintFloat), asFUNCTION(PrintFloatGeneric)},
        {"void print(double)", asFUNCTION(PrintDouble), asFUNCTION(PrintDoubleGeneric)},
        {"bool isOdd(int)", asFUNCTION(IsOdd), asFUNCTION(IsOddGeneric)},
    };
    for (const auto& f : functions)
        engine->RegisterGlobalFunction(f.declaration, generic ? f.wrapped : f.native,
                                       generic ? asCALL_GENERIC : asCALL_CDECL);
    RegisterPod<1>(engine);
    RegisterPod<2>(engine);
    RegisterPod<3>(engine);
    RegisterPod<10>(engine);
    RegisterPod<40>(engine);
    // The size is zero because a reference type is created by its factory and handled through
    // pointers.
    engine->RegisterObjectType("Tracked", 0, asOBJ_REF);
    engine->RegisterObjectProperty("Tracked", "int value", static_cast<int>(offsetof(CTracked, value)));
    if (generic)
    {
        engine->RegisterObjectBehaviour("Tracked", asBEHAVE_FACTORY, "Tracked@ f()", asFUNCTION(TrackedMakeGeneric),
                                        asCALL_GENERIC);
        engine->RegisterObjectBehaviour("Tracked", asBEHAVE_ADDREF, "void f()", asFUNCTION(TrackedAddRefGeneric),
                                        asCALL_GENERIC);
        engine->RegisterObjectBehaviour("Tracked", asBEHAVE_RELEASE, "void f()", asFUNCTION(TrackedReleaseGeneric),
                                        asCALL_GENERIC);
    }
    else
    {
        engine->RegisterObjectBehaviour("Tracked", asBEHAVE_FACTORY, "Tracked@ f()", asFUNCTION(CTracked::Make),
                                        asCALL_CDECL);
        engine->RegisterObjectBehaviour("Tracked", asBEHAVE_ADDREF, "void f()", asMETHOD(CTracked, AddRef),
                                        asCALL_THISCALL);
        engine->RegisterObjectBehaviour("Tracked", asBEHAVE_RELEASE, "void f()", asMETHOD(CTracked, Release),
                                        asCALL_THISCALL);
    }
}

// The order matters: the dictionary's interface uses both string and array, and print needs the
// string type. The registration choice reaches only the functions registered from here on down, as
// the add-ons are not told about it.
inline void RegisterBasics(asIScriptEngine* engine, ERegistration registration)
{
    RegisterStdString(engine);
    // True makes this the default array type, so scripts can write int[] as well as array<int>.
    RegisterScriptArray(engine, true);
    RegisterScriptDictionary(engine);
    const bool generic = registration == ERegistration::Generic;
    engine->RegisterGlobalFunction("void print(const string &in)",
                                   generic ? asFUNCTION(PrintTextGeneric) : asFUNCTION(PrintText),
                                   generic ? asCALL_GENERIC : asCALL_CDECL);
    RegisterProbes(engine, registration);
}

// Counts, per opcode, the instructions that ran as native code while it lives.
class CNativeCounts
{
public:
    // The compiler gets a raw pointer into this object and holds one setting for all, so keep one
    // instance alive at a time: a second would take over the counting, and the end of either would
    // stop it. A copy would do the same, hence the deleted copying.
    CNativeCounts() { asCJITCompiler::SetNativeCounters(m_Counts.data()); }
    ~CNativeCounts() { asCJITCompiler::SetNativeCounters(nullptr); }
    CNativeCounts(const CNativeCounts&) = delete;
    CNativeCounts& operator=(const CNativeCounts&) = delete;
    // A plain read, for when no native code is counting. The index is not checked and must be
    // below 256.
    std::uint64_t operator[](std::size_t opcode) const { return m_Counts[opcode]; }
    // Read while native code counts on another thread.
    std::uint64_t Load(std::size_t opcode) const { return __atomic_load_n(&m_Counts[opcode], __ATOMIC_RELAXED); }

private:
    std::array<std::uint64_t, 256> m_Counts{};
};

// Hands a family back to the virtual machine while it lives.
class CHandedBack
{
public:
    // The destructor sets an empty list instead of the previous one, so nested instances do not
    // restore the outer list.
    explicit CHandedBack(const std::vector<std::uint8_t>& opcodes) { asCJITCompiler::SetHandedBack(opcodes); }
    ~CHandedBack() { asCJITCompiler::SetHandedBack({}); }
    CHandedBack(const CHandedBack&) = delete;
    CHandedBack& operator=(const CHandedBack&) = delete;
};

// One engine of the four, kept across scripts; each script gets a fresh module.
class CEngine
{
public:
    // Options and the JIT come before the registrations and before any script is built. The engine
    // keeps this object's address for its message callback, so a CEngine must not move; deleting
    // the copy operations rules out moves as well.
    CEngine(bool jit, ERegistration registration, const FRegister& more) : m_Jit(jit)
    {
        m_pEngine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
        if (m_pEngine == nullptr)
            return;
        m_pEngine->SetMessageCallback(asFUNCTION(OnMessage), this, AS_NAMESPACE_QUALIFIER asCALL_CDECL);
        // The virtual machine runs the byte code the JIT compiles, as in the project's engines.
        m_pEngine->SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
        if (jit)
            m_Refusal = asCJITCompiler::Attach(m_pEngine);
        RegisterBasics(m_pEngine, registration);
        if (more)
            more(m_pEngine, registration);
    }
    ~CEngine()
    {
        if (m_pEngine != nullptr)
            m_pEngine->ShutDownAndRelease();
    }
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Empty when the engine is usable, else why not.
    std::string Refusal() const
    {
        if (m_pEngine == nullptr)
            return "no engine";
        return m_Jit && !m_Refusal.empty() ? "no JIT: " + m_Refusal : std::string();
    }

    // Needs an engine that was created. Each outcome, a failed build included, goes on to the
    // cleanup and the live and gc figures, so the same engine can take the next script.
    std::string Run(const std::string& script)
    {
        SRunState state;
        // Set before Build, because building also runs the initialisers of global variables, and
        // these may print or create Tracked objects.
        CurrentRun() = &state;
        m_Messages.clear();
        // Replaces any module of that name, so no globals carry over from an earlier script.
        asIScriptModule* module = m_pEngine->GetModule("script", asGM_ALWAYS_CREATE);
        std::string out;
        // An exception in a global's initialiser also makes Build fail, so it is reported here and
        // not as an exception of main.
        if (module->AddScriptSection("script", script.c_str()) < 0 || module->Build() < 0)
            out = "build failed: " + m_Messages;
        else if (asIScriptFunction* main = module->GetFunctionByName("main"))
        {
            // The return value and the exception details belong to the context, so they are turned
            // into text before its Release.
            asIScriptContext* context = m_pEngine->CreateContext();
            context->Prepare(main);
            const int result = context->Execute();
            if (result == asEXECUTION_FINISHED)
                out += "result " + ReturnOf(context, main->GetReturnTypeId());
            else if (result == asEXECUTION_EXCEPTION)
            {
                const asIScriptFunction* where = context->GetExceptionFunction();
                out += std::string("exception \"") + context->GetExceptionString() + "\" in " +
                       (where != nullptr ? where->GetDeclaration() : "?") + " line " +
                       std::to_string(context->GetExceptionLineNumber());
            }
            else
                out += "execute " + std::to_string(result);
            context->Release();
            // Added after an exception too, so what a script printed or stored before it failed is
            // compared as well. Globals must be read before Discard frees them.
            out += "\nprinted " + state.text + "\nglobals " + Globals(module);
        }
        else
            out = "no main";
        // The first gc figure is the number of objects the collector holds before the module goes,
        // the second what is left after a full collection.
        asUINT gcSize = 0;
        m_pEngine->GetGCStatistics(&gcSize);
        // Discarding releases the globals and collecting breaks cycles, so a Tracked held by a
        // global is gone before the live count is written. A reference count left one too high
        // shows as live 1 where the other run has live 0.
        module->Discard();
        m_pEngine->GarbageCollect();
        asUINT gcAfter = 0;
        m_pEngine->GetGCStatistics(&gcAfter);
        out += "\nlive " + std::to_string(state.liveObjects) + " gc " + std::to_string(gcSize) + "/" +
               std::to_string(gcAfter);
        // The state is a local of this call, so the pointer must not outlive it.
        CurrentRun() = nullptr;
        return out;
    }

private:
    // Gathers errors and warnings alike as row and text. Run empties the list first, so a build
    // failure quotes only its own messages.
    static void OnMessage(const AS_NAMESPACE_QUALIFIER asSMessageInfo* message, void* self)
    {
        auto* engine = static_cast<CEngine*>(self);
        engine->m_Messages += std::to_string(message->row) + ": " + message->message + "; ";
    }

public:
    // Prints a primitive from its memory, reading exactly the width of its type. Other type ids,
    // such as objects, handles and enums, give "?", so differences inside them go unseen unless
    // the script prints them.
    static std::string Value(int typeId, const void* at)
    {
        char buffer[64] = "?";
        // The argument serves as both the type to read and the storage for it; memcpy allows any
        // alignment at the address.
        auto read = [at](auto value) {
            std::memcpy(&value, at, sizeof value);
            return value;
        };
        switch (typeId)
        {
        // A bool is read as a byte and not reduced to 0 or 1, so a true stored as 255 prints b255
        // and differs from b1.
        case asTYPEID_BOOL: std::snprintf(buffer, sizeof buffer, "b%u", read(std::uint8_t{})); break;
        case asTYPEID_INT8: std::snprintf(buffer, sizeof buffer, "%d", read(std::int8_t{})); break;
        case asTYPEID_INT16: std::snprintf(buffer, sizeof buffer, "%d", read(std::int16_t{})); break;
        case asTYPEID_INT32: std::snprintf(buffer, sizeof buffer, "%d", read(std::int32_t{})); break;
        case asTYPEID_INT64: std::snprintf(buffer, sizeof buffer, "%" PRId64, read(std::int64_t{})); break;
        case asTYPEID_UINT8: std::snprintf(buffer, sizeof buffer, "%u", read(std::uint8_t{})); break;
        case asTYPEID_UINT16: std::snprintf(buffer, sizeof buffer, "%u", read(std::uint16_t{})); break;
        case asTYPEID_UINT32: std::snprintf(buffer, sizeof buffer, "%u", read(std::uint32_t{})); break;
        case asTYPEID_UINT64: std::snprintf(buffer, sizeof buffer, "%" PRIu64, read(std::uint64_t{})); break;
        case asTYPEID_FLOAT: std::snprintf(buffer, sizeof buffer, "f%08" PRIx32, read(std::uint32_t{})); break;
        case asTYPEID_DOUBLE: std::snprintf(buffer, sizeof buffer, "d%016" PRIx64, read(std::uint64_t{})); break;
        default: break;
        }
        return buffer;
    }

    // Puts the return value into eight bytes that Value can read like a variable. For narrow types
    // the register's remaining bytes may hold leftovers, but Value ignores them: an int8 result of
    // -1 is read from one byte and prints -1.
    static std::string ReturnOf(asIScriptContext* context, int typeId)
    {
        if (typeId == asTYPEID_VOID)
            return "void";
        std::uint64_t raw = 0;
        if (typeId == asTYPEID_FLOAT)
        {
            const float f = context->GetReturnFloat();
            std::memcpy(&raw, &f, sizeof f);
        }
        else if (typeId == asTYPEID_DOUBLE)
        {
            const double d = context->GetReturnDouble();
            std::memcpy(&raw, &d, sizeof d);
        }
        else
            raw = context->GetReturnQWord();
        return Value(typeId, &raw);
    }

    // Lists variables in the module's index order; int a = 5 and float b = 1 give "a=5 b=f3f800000
    // ". The namespace is not asked for, so equal names in two namespaces are told apart by
    // position only.
    static std::string Globals(asIScriptModule* module)
    {
        std::string out;
        for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < module->GetGlobalVarCount(); ++i)
        {
            const char* name = nullptr;
            int typeId = 0;
            module->GetGlobalVar(i, &name, nullptr, &typeId);
            out += std::string(name != nullptr ? name : "?") + "=" + Value(typeId, module->GetAddressOfGlobalVar(i)) +
                   " ";
        }
        return out;
    }

private:
    asIScriptEngine* m_pEngine = nullptr;
    bool m_Jit;
    std::string m_Refusal;
    std::string m_Messages;
};

// The four engines a script runs in; the JIT ones must show what the virtual machine
// shows.
class CRunner
{
public:
    explicit CRunner(const FRegister& more = {})
    {
        // The push order is fixed by its users: index 0 is the reference, index 1 is what RunInJIT
        // uses, and the names in Compare follow the same sequence.
        for (ERegistration r : {ERegistration::Native, ERegistration::Generic})
        {
            m_Engines.push_back(std::make_unique<CEngine>(false, r, more));
            m_Engines.push_back(std::make_unique<CEngine>(true, r, more));
        }
    }

    // Reports the first engine that is unusable; an empty string means all four can be used.
    std::string Refusal() const
    {
        for (const auto& engine : m_Engines)
            if (!engine->Refusal().empty())
                return engine->Refusal();
        return {};
    }

    // Empty when every run agrees with the first virtual-machine run, else the script
    // and both runs.
    std::string Compare(const std::string& script)
    {
        const std::string reference = m_Engines[0]->Run(script);
        // Four engines that reject a script in the same way would otherwise count as agreement. An
        // exception in main is a normal outcome and is compared. The test looks at the start of
        // the text, since Run adds the live and gc figures even here.
        if (reference.rfind("build failed", 0) == 0 || reference.rfind("no main", 0) == 0)
            return std::string("script:\n") + script + "\n" + reference;
        static const char* const names[] = {"VM native", "JIT native", "VM generic", "JIT generic"};
        // Stops at the first run that differs, so later engines may not have run the script.
        for (std::size_t i = 1; i < m_Engines.size(); ++i)
        {
            const std::string run = m_Engines[i]->Run(script);
            if (run != reference)
                return std::string("script:\n") + script + "\nVM native:\n" + reference + "\n" + names[i] + ":\n" + run;
        }
        return {};
    }

    // The virtual machine's view alone, for tests that check a figure.
    std::string RunInVM(const std::string& script) { return m_Engines[0]->Run(script); }
    std::string RunInJIT(const std::string& script) { return m_Engines[1]->Run(script); }

private:
    // Held by pointer because a CEngine can be neither copied nor moved, and its address must stay
    // valid while the vector grows.
    std::vector<std::unique_ptr<CEngine>> m_Engines;
};

} // namespace Corvel::Test::Differential
