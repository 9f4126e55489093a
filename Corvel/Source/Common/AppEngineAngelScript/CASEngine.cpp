#include "AppEngineAngelScript/CASEngine.h"

#include "AppEngineAngelScript/JIT/asCJITCompiler.h"
#include "AppEngineAngelScript/ScriptCollectedLinks.h"
#include "AppEngineAngelScript/ScriptConfinedFile.h"
#include "AppEngineAngelScript/ScriptConfinedFileSystem.h"
#include "AppEngineAngelScript/ScriptFolderList.h"
#include "AppEngineAngelScript/ScriptMemoryAccount.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "AppEngineAngelScript/ScriptNestingCheck.h"
#include "AppEngineAngelScript/ScriptRunWatchdog.h"
#include "AppEngineAngelScript/ScriptStopWatch.h"
#include "AppEngineAngelScript/ScriptStringFormat.h"
#include "AppEngineAngelScript/ScriptThread.h"
#include "AppEngineAngelScript/ScriptUtf8.h"
#include "AppEngineAngelScript/ScriptXmlNode.h"
#include "Core/IMessageLog.h"
#include "Core/OwnedPtr.h"
#include "Core/RefCountItem.h"

#include <angelscript/datetime.h>
#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptbuilder.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scripthandle.h>
#include <angelscript/scripthelper.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <new>
#include <utility>

namespace Corvel::AngelScriptEngine {

// Stops a run of the owner's thread that outlasts the engine's time budget or takes the
// script library's memory past its budget. Kept in the user data of a context; changed
// only on the thread that runs it, but for the flag the watchdog sets.
struct SRunWatch
{
    CASEngine* engine = nullptr;
    SScriptMemoryAccount* memory = nullptr;
    SWatchedRun run;
    SScriptMemoryCharge outerCharge;
    // The watches of the contexts the library took for itself on the owner's thread,
    // innermost first.
    SRunWatch* outerRequested = nullptr;
    SRunWatch** requestedChain = nullptr;
    int untilClockRead = 0;
    bool armed = false;
    bool watched = false;
    bool charged = false;
    bool stopped = false;
    bool overMemory = false;
    bool memoryCheck = false;
    bool inAlarm = false;
    bool lineCallback = false;
    // The deadline is an outer run's, which may have passed already.
    bool inherited = false;
};

namespace {

using CBytecodeHolder = Core::RefCountItem<IASScript*, Core::OwnedPtr<IASScript>>;

constexpr const char* kLocalScriptName = "_LocalScript_";

// The library refuses, without a message, a compile that starts while another one of
// the same engine is under way, and freeing a compiled snippet changes the engine's
// function table under a compile's feet: script threads and the owner take turns.
// Held only inside the library's compile and the snippet's last release, neither of
// which runs script code.
std::mutex g_CompileLock;

void ReleaseSnippet(asIScriptFunction* function)
{
    std::lock_guard lock(g_CompileLock);
    function->Release();
}

void UnprepareMultithread()
{
    asUnprepareMultithread();
}

// "eval" takes an expression as well as statements: without a return of its own the
// snippet becomes the value of an "any".
std::string WrapForEval(const std::string& code)
{
    if (code.find("return") != std::string::npos)
        return code;
    std::string expression = code;
    if (!expression.empty() && expression.back() == ';')
        expression.pop_back();
    return "return any(" + expression + ");";
}

// Copies the value that the finished context returned, as a value of the type id.
bool CopyReturnValue(asIScriptEngine& engine, asIScriptContext& context, void* result, int typeId)
{
    void* address = context.GetAddressOfReturnValue();
    if (address == nullptr)
        return false;
    if (typeId & asTYPEID_OBJHANDLE)
    {
        void* object = *static_cast<void**>(address);
        *static_cast<void**>(result) = object;
        if (object != nullptr)
            engine.AddRefScriptObject(object, engine.GetTypeInfoById(typeId));
        return true;
    }
    if (typeId & asTYPEID_MASK_OBJECT)
        return engine.AssignScriptObject(result, address, engine.GetTypeInfoById(typeId)) >= 0;
    const int size = engine.GetSizeOfPrimitiveType(typeId);
    if (size <= 0)
        return false;
    std::memcpy(result, address, static_cast<std::size_t>(size));
    return true;
}

// The optional libraries, in the order of the engine's library states.
constexpr const char* kLibraryNames[] = {"OpenGL", "Cv::Graphics", "Cv::GUI"};

// Filled by the layers above the engine, read by every engine of the process.
std::mutex g_LibraryLoadersLock;
CASEngine::LibraryLoader g_LibraryLoaders[std::size(kLibraryNames)] = {};

int LibraryIndex(const char* name)
{
    if (name == nullptr)
        return -1;
    for (std::size_t index = 0; index < std::size(kLibraryNames); ++index)
    {
        if (std::strcmp(name, kLibraryNames[index]) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

// Key of a context's run watch among its user data ("RWAT").
constexpr AS_NAMESPACE_QUALIFIER asPWORD kRunWatchUserData = 0x52574154;
// Where the watchdog cannot run, a line callback reads the clock; at every callback it
// would slow loops down for nothing.
constexpr int kCallbacksPerClockRead = 1024;

SRunWatch* WatchOf(asIScriptContext* context)
{
    return context != nullptr ? static_cast<SRunWatch*>(context->GetUserData(kRunWatchUserData)) : nullptr;
}

// Called at loop passes and calls only while the run needs it: once its memory passed
// the budget, and all along where the watchdog is missing. Both checks come every so
// many callbacks, as reading the clock at every one would slow loops down for nothing.
void OnRunLine(asIScriptContext* context, void* data)
{
    auto* watch = static_cast<SRunWatch*>(data);
    if (!watch->armed)
        return;
    // A stopped run stays stopped, across the catch blocks of the script too.
    if (!watch->stopped && !watch->overMemory && !watch->run.expired.load(std::memory_order_relaxed))
    {
        if (--watch->untilClockRead > 0)
            return;
        watch->untilClockRead = kCallbacksPerClockRead;
        if (watch->memoryCheck)
        {
            const CASEngine& engine = *watch->engine;
            watch->overMemory = engine.GetScriptMemoryInUse() > engine.GetScriptMemoryBudget();
            watch->memoryCheck = watch->overMemory;
            if (!watch->overMemory && watch->watched)
            {
                context->ClearLineCallback();
                watch->lineCallback = false;
                return;
            }
        }
        if (!watch->overMemory)
        {
            if (watch->watched || std::chrono::steady_clock::now() < watch->run.deadline)
                return;
            watch->run.expired.store(true, std::memory_order_relaxed);
        }
    }
    context->Abort();
}

// Rung, on the thread of the run, by every allocation that leaves the engine's account
// over its budget. Setting the callback may allocate, which rings again.
void OnRunOverMemoryBudget(void* data)
{
    auto* watch = static_cast<SRunWatch*>(data);
    if (!watch->armed || watch->inAlarm)
        return;
    watch->inAlarm = true;
    if (!watch->memoryCheck)
    {
        watch->memoryCheck = true;
        watch->untilClockRead = kCallbacksPerClockRead;
    }
    watch->lineCallback = true;
    watch->run.context->SetLineCallback(asFUNCTION(OnRunLine), watch, asCALL_CDECL);
    watch->inAlarm = false;
}

// A run started from inside another run of the same thread keeps that run's deadline.
// Charged runs charge the script library's memory to the engine and stop when it takes
// more than the budget.
void ArmRunWatch(SRunWatch& watch, bool charged)
{
    const SRunWatch* outer = WatchOf(asGetActiveContext());
    watch.inherited = outer != nullptr && outer != &watch && outer->armed;
    if (watch.inherited)
    {
        watch.run.deadline = outer->run.deadline;
        watch.stopped = outer->stopped;
    }
    else
    {
        watch.run.deadline = std::chrono::steady_clock::now() + watch.engine->GetScriptTimeBudget();
        watch.stopped = false;
    }
    watch.run.expired.store(false, std::memory_order_relaxed);
    watch.overMemory = false;
    watch.memoryCheck = false;
    watch.untilClockRead = 0;
    watch.watched = WatchScriptRun(watch.run);
    watch.lineCallback = !watch.watched;
    if (watch.lineCallback)
        watch.run.context->SetLineCallback(asFUNCTION(OnRunLine), &watch, asCALL_CDECL);
    watch.charged = charged;
    if (charged)
        watch.outerCharge = ChargeScriptMemoryTo(
            {watch.memory, watch.engine->GetScriptMemoryBudget(), OnRunOverMemoryBudget, &watch});
    watch.armed = true;
}

void DisarmRunWatch(SRunWatch& watch)
{
    if (!watch.armed)
        return;
    if (watch.watched)
        UnwatchScriptRun(watch.run);
    if (watch.lineCallback)
        watch.run.context->ClearLineCallback();
    watch.lineCallback = false;
    if (watch.charged)
        ChargeScriptMemoryTo(watch.outerCharge);
    for (SRunWatch** link = watch.requestedChain; link != nullptr && *link != nullptr;
         link = &(*link)->outerRequested)
    {
        if (*link == &watch)
        {
            *link = watch.outerRequested;
            break;
        }
    }
    watch.requestedChain = nullptr;
    watch.armed = false;
}

void DeleteRunWatch(asIScriptContext* context)
{
    SRunWatch* watch = WatchOf(context);
    if (watch != nullptr)
        DisarmRunWatch(*watch);
    delete watch;
}

// A run stopped over the budget stops the run that started it as well, once that one
// has its state back.
void StopOuterRun(asIScriptContext* inner, asIScriptContext* outer)
{
    const SRunWatch* watch = WatchOf(inner);
    if (watch == nullptr || !watch->stopped || outer == nullptr)
        return;
    if (SRunWatch* outerWatch = WatchOf(outer))
        outerWatch->stopped = true;
    outer->Abort();
}

// Arms the context's watch for an outermost run and disarms it at its end; a nested run
// is watched by its outer run's watch.
class CRunWatchScope
{
public:
    CRunWatchScope(asIScriptContext& context, bool nested) : m_pWatch(WatchOf(&context)), m_Nested(nested)
    {
        if (m_pWatch != nullptr && !m_Nested)
        {
            // What a script holds outside the library (its bitmaps) is refused beyond it.
            if (m_pWatch->memory != nullptr)
                m_pWatch->memory->budget.store(m_pWatch->engine->GetScriptMemoryBudget(), std::memory_order_relaxed);
            ArmRunWatch(*m_pWatch, true);
        }
    }
    ~CRunWatchScope()
    {
        if (m_pWatch != nullptr && !m_Nested)
            DisarmRunWatch(*m_pWatch);
    }
    CRunWatchScope(const CRunWatchScope&) = delete;
    CRunWatchScope& operator=(const CRunWatchScope&) = delete;

    SRunWatch* Watch() const { return m_pWatch; }

private:
    SRunWatch* m_pWatch;
    const bool m_Nested;
};

// Refuses, with a compiler message at the place, a text that nests deeper than the
// library's recursive parser and compiler survive.
bool NestingAccepted(asIScriptEngine& engine, const char* section, const char* code, std::size_t length,
                     int firstRow)
{
    SScriptNestingExcess excess;
    if (ScriptNestsWithinLimit(engine, code, length, excess))
        return true;
    const std::string message = "Script nests more than " + std::to_string(kScriptNestingLimit) + " levels deep";
    engine.WriteMessage(section, excess.row + firstRow - 1, excess.column, asMSGTYPE_ERROR, message.c_str());
    return false;
}

// The same for a script file; a file that cannot be read is left to the builder to report.
bool FileNestingAccepted(asIScriptEngine& engine, const char* path)
{
    try
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return true;
        std::ostringstream text;
        text << file.rdbuf();
        const std::string code = text.str();
        return NestingAccepted(engine, path, code.data(), code.size(), 1);
    }
    catch (...)
    {
        return false;
    }
}

BytecodeItem* WrapScript(IASScript* script)
{
    if (script == nullptr)
        return nullptr;
    auto* item = new (std::nothrow) CBytecodeHolder(script);
    if (item == nullptr)
    {
        delete script;
        return nullptr;
    }
    return item;
}

} // namespace

// Makes a log current for one operation and puts the previous one back.
class CASEngine::CLogScope
{
public:
    // Script threads compile without a log of their own: they leave the current one alone.
    CLogScope(CASEngine& engine, Core::IMessageLog* log) : m_Engine(engine), m_Replaces(log != nullptr)
    {
        if (!m_Replaces)
            return;
        std::lock_guard lock(engine.m_LogLock);
        m_pPrevious = std::exchange(engine.m_pMessageLog, log);
    }
    ~CLogScope()
    {
        if (!m_Replaces)
            return;
        std::lock_guard lock(m_Engine.m_LogLock);
        m_Engine.m_pMessageLog = m_pPrevious;
    }
    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;

private:
    CASEngine& m_Engine;
    const bool m_Replaces;
    Core::IMessageLog* m_pPrevious = nullptr;
};

class CASEngine::CASScript : public virtual IASScript
{
public:
    CASScript(asIScriptFunction* function, CASEngine& engine) : m_pFunction(function), m_Engine(engine) {}
    ~CASScript() override { ReleaseSnippet(m_pFunction); }
    CASScript(const CASScript&) = delete;
    CASScript& operator=(const CASScript&) = delete;

    bool Execute(Core::IMessageLog* log) override
    {
        CLogScope scope(m_Engine, log);
        return m_Engine.RunScript(*this, m_Engine.ContextForRun(), nullptr, 0, nullptr);
    }

    bool Evaluate(void* result, int typeId, Core::IMessageLog* log) override
    {
        CLogScope scope(m_Engine, log);
        bool typeMatches = false;
        return m_Engine.RunScript(*this, m_Engine.ContextForRun(), result, typeId, &typeMatches) &&
               typeMatches;
    }

    asIScriptFunction* GetFunction() const { return m_pFunction; }
    CASEngine& GetEngine() const { return m_Engine; }

private:
    asIScriptFunction* m_pFunction;
    CASEngine& m_Engine;
};

CASEngine::CASEngine() : m_pMemory(NewScriptMemoryAccount())
{
    // Seed 0, not the clock: "rand" gives the same sequence in every process.
    Core::InitRandomGenerator(m_Random, 0);
}

CASEngine::~CASEngine()
{
    Reset();
    RetireScriptMemoryAccount(m_pMemory);
}

std::int64_t CASEngine::GetScriptMemoryInUse() const
{
    return m_pMemory != nullptr ? m_pMemory->bytes.load() : 0;
}

void CASEngine::CollectGarbageStep()
{
    if (m_pEngine != nullptr)
        m_pEngine->GarbageCollect(asGC_ONE_STEP, 1);
}

void CASEngine::CollectGarbageFull()
{
    if (m_pEngine != nullptr)
        m_pEngine->GarbageCollect(asGC_FULL_CYCLE, 1);
}

void CASEngine::Reset()
{
    // A script thread still running on the engine would run on freed memory.
    if (m_pEngine != nullptr)
        StopScriptThreads(m_pEngine);
    if (m_pContext != nullptr)
    {
        m_pContext->Release();
        m_pContext = nullptr;
    }
    if (m_pEngine != nullptr)
    {
        ReleaseLinksBetweenCollectedObjects(*m_pEngine);
        m_pEngine->ShutDownAndRelease();
        m_pEngine = nullptr;
    }
    m_pBuilder.reset();
    m_pModule = nullptr;
    m_ScriptFileFolders.clear();
    std::fill(std::begin(m_Libraries), std::end(m_Libraries), ELibraryState::kNotAsked);
    asThreadCleanup();
}

void CASEngine::SetMessageLog(Core::IMessageLog* log)
{
    std::lock_guard lock(m_LogLock);
    m_pMessageLog = log;
}

bool CASEngine::Init(Core::IMessageLog* log, bool automaticGarbageCollection, bool jit)
{
    CLogScope scope(*this, log);
    Reset();

    static const bool s_Prepared = []
    {
        asPrepareMultithread(nullptr);
        std::atexit(UnprepareMultithread);
        return true;
    }();
    (void)s_Prepared;

    // The installed library's own version: the engine refuses a newer number.
    m_pEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (m_pEngine == nullptr)
        return false;
    if (m_pEngine->SetMessageCallback(asFUNCTION(OnMessage), this, asCALL_CDECL) < 0)
        return false;

    m_pEngine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, automaticGarbageCollection ? 1 : 0);
    m_pEngine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1);
    m_pEngine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    m_pEngine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
    m_pEngine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, 1);
    // Every engine builds the byte code the JIT needs, attached or not: the library's
    // handling of exceptions differs between the two forms (which try block catches a
    // call's exception, what it cleans from the stack), and a script must behave the
    // same whether or not the compiler could attach.
    m_pEngine->SetEngineProperty(asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
    const int accessorResult = m_pEngine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2);
    // The engine owns the compiler; a test switch attaches it even where no JIT is asked for.
    if (jit || asCJITCompiler::IsForced())
    {
        const std::string refusal = asCJITCompiler::Attach(m_pEngine);
        if (!refusal.empty())
            Log(2, "Script JIT compiler not available: " + refusal);
    }
    if (accessorResult < 0)
        return false;

    RegisterStdStringWithSizedFormatting(m_pEngine);
    RegisterScriptArray(m_pEngine, true);
    RegisterStdStringUtils(m_pEngine);
    RegisterScriptMath(m_pEngine);
    RegisterScriptDateTime(m_pEngine);
    RegisterScriptConfinedFile(m_pEngine);
    RegisterScriptConfinedFileSystem(m_pEngine);
    RegisterScriptHandle(m_pEngine);
    RegisterScriptAny(m_pEngine);
    RegisterScriptDictionary(m_pEngine);
    RegisterExceptionRoutines(m_pEngine);
    RegisterScriptXmlNode(m_pEngine);
    RegisterScriptUtf8(m_pEngine);
    RegisterScriptStopWatch(m_pEngine);
    RegisterScriptThread(m_pEngine);

    m_AnyTypeId = m_pEngine->GetTypeIdByDecl("any@");
    m_StringTypeId = m_pEngine->GetTypeIdByDecl("string");

    if (!RegisterGlobalFunctions())
        return false;

    m_pContext = m_pEngine->CreateContext();
    if (m_pContext == nullptr)
        return false;
    m_pContext->SetExceptionCallback(asFUNCTION(OnException), this, asCALL_CDECL);
    // The contexts the engine takes for itself (global variables of a build, script
    // destructors called by the collector) and those of script threads come from here.
    m_OwnerThread.store(std::this_thread::get_id());
    m_pEngine->SetContextUserDataCleanupCallback(DeleteRunWatch, kRunWatchUserData);
    m_pEngine->SetContextCallbacks(OnRequestContext, OnReturnContext, this);
    WatchContext(*m_pContext, false);

    m_pBuilder.reset(new (std::nothrow) CScriptBuilder());
    if (m_pBuilder == nullptr)
        return false;
    m_pBuilder->SetIncludeCallback(OnInclude, this);
    return true;
}

bool CASEngine::RegisterGlobalFunctions()
{
    // No "system": skin scripts come from files users share and get no shell.
    RegisterScriptFunctions(
        *m_pEngine,
        {
            CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptPrint, "void print(const string &in)"),
            CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptRand, "double rand(double min=0,double max=1)"),
        },
        this);

    m_pEngine->RegisterObjectType("bytecode", 0, asOBJ_REF);
    RegisterScriptBehaviours(*m_pEngine, "bytecode",
                             {
                                 {asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(BytecodeItem, AddRef, "void f()")},
                                 {asBEHAVE_RELEASE, CORVEL_SCRIPT_METHOD(BytecodeItem, Release, "void f()")},
                             });

    return RegisterScriptFunctions(
               *m_pEngine,
               {
                   CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptExec, "bool exec(const string &in)"),
                   CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptExecBytecode, "bool exec(const bytecode &in)"),
                   CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptCompile, "bytecode@ compile(const string &in)"),
                   CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptEval, "any@ eval(const string &in)"),
                   CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptEvalBytecode, "any@ eval(const bytecode &in)"),
                   CORVEL_SCRIPT_AUX_METHOD(CASEngine, ScriptCompileEval,
                                            "bytecode@ compileEval(const string &in)"),
               },
               this) >= 0;
}

bool CASEngine::StartModule()
{
    if (m_pModule != nullptr)
        return true;
    if (m_pBuilder == nullptr || m_pEngine == nullptr)
        return false;
    if (m_pBuilder->StartNewModule(m_pEngine, "") < 0)
        return false;
    m_pModule = m_pBuilder->GetModule();
    return m_pModule != nullptr;
}

bool CASEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    CLogScope scope(*this, log);
    if (path == nullptr || !StartModule())
        return false;
    const std::vector<std::string> folders = GetScriptFolders(*m_pEngine);
    std::string physical;
    std::string resolved;
    if (!ResolveSystemPath(path, physical) ||
        (!folders.empty() && !ResolveInsideFolders(physical, folders, resolved)))
    {
        Log(0, std::string("Error: Script file '") + path + "' lies outside the folders scripts may read");
        return false;
    }
    if (folders.empty())
    {
        const std::string folder = physical.substr(0, std::max<std::size_t>(physical.rfind('/'), 1));
        if (std::find(m_ScriptFileFolders.begin(), m_ScriptFileFolders.end(), folder) ==
            m_ScriptFileFolders.end())
            m_ScriptFileFolders.push_back(folder);
    }
    if (!FileNestingAccepted(*m_pEngine, physical.c_str()))
        return false;
    return m_pBuilder->AddSectionFromFile(physical.c_str()) >= 0;
}

bool CASEngine::AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log,
                                 int lineOffset)
{
    CLogScope scope(*this, log);
    if (code == nullptr || !StartModule())
        return false;
    if (!NestingAccepted(*m_pEngine, sectionName != nullptr ? sectionName : "", code, std::strlen(code),
                         1 + lineOffset))
        return false;
    return m_pBuilder->AddSectionFromMemory(sectionName != nullptr ? sectionName : "", code, 0, lineOffset) >=
           0;
}

bool CASEngine::Build(Core::IMessageLog* log)
{
    CLogScope scope(*this, log);
    if (!StartModule())
        return false;
    return m_pBuilder->BuildModule() >= 0;
}

asIScriptFunction* CASEngine::CompileLocalFunction(asIScriptEngine* engine, const char* code, int typeId,
                                                   asIScriptModule* module, const char* sectionName,
                                                   int firstLine)
{
    if (engine == nullptr || code == nullptr)
        return nullptr;
    const char* returnType = typeId == 0 ? "void" : engine->GetTypeDeclaration(typeId, true);
    if (returnType == nullptr)
        return nullptr;
    std::string text = returnType;
    text += " _LocalScript_() {\n";
    text += code;
    text += "\n;}";

    if (module == nullptr)
    {
        // Keeps the return type alive while the module that may declare it is replaced.
        asITypeInfo* type = (typeId & asTYPEID_MASK_OBJECT) ? engine->GetTypeInfoById(typeId) : nullptr;
        if (type != nullptr)
            type->AddRef();
        module = engine->GetModule(kLocalScriptName, asGM_ALWAYS_CREATE);
        if (type != nullptr)
            type->Release();
        if (module == nullptr)
            return nullptr;
    }
    const char* section = sectionName != nullptr && *sectionName != '\0' ? sectionName : kLocalScriptName;
    asIScriptFunction* function = nullptr;
    std::lock_guard lock(g_CompileLock);
    // Under the lock: the library's tokenizer belongs to the engine a compile may be using.
    if (!NestingAccepted(*engine, section, code, std::strlen(code), firstLine))
        return nullptr;
    // The library counts the header line too: this offset reports the snippet's first line as firstLine.
    if (module->CompileFunction(section, text.c_str(), firstLine - 2, 0, &function) < 0)
        return nullptr;
    return function;
}

IASScript* CASEngine::CompileScript(const char* code, Core::IMessageLog* log, const char* sectionName,
                                    int firstLine)
{
    return CompileSnippet(code, 0, log, sectionName, firstLine);
}

IASScript* CASEngine::CompileExpression(const char* code, int typeId, Core::IMessageLog* log)
{
    return CompileSnippet(code, typeId, log, nullptr, 0);
}

IASScript* CASEngine::CompileSnippet(const char* code, int typeId, Core::IMessageLog* log,
                                     const char* sectionName, int firstLine)
{
    CLogScope scope(*this, log);
    if (!StartModule() || m_pContext == nullptr)
        return nullptr;
    asIScriptFunction* function =
        CompileLocalFunction(m_pEngine, code, typeId, m_pModule, sectionName, firstLine);
    if (function == nullptr)
        return nullptr;
    auto* script = new (std::nothrow) CASScript(function, *this);
    if (script == nullptr)
        ReleaseSnippet(function);
    return script;
}

bool CASEngine::EvaluateToString(const char* code, char*& output, Core::IMessageLog* log)
{
    output = nullptr;
    CLogScope scope(*this, log);
    if (code == nullptr || !StartModule())
        return false;
    std::string value;
    if (ExecuteCode(m_pEngine, code, &value, m_StringTypeId, m_pModule, ContextForRun()) !=
        asEXECUTION_FINISHED)
        return false;
    output = new (std::nothrow) char[value.size() + 1];
    if (output == nullptr)
        return false;
    std::memcpy(output, value.c_str(), value.size() + 1);
    return true;
}

int CASEngine::ExecuteCode(asIScriptEngine* engine, const char* code, void* result, int typeId,
                           asIScriptModule* module, asIScriptContext* context)
{
    asIScriptFunction* function = CompileLocalFunction(engine, code, typeId, module, nullptr, 0);
    if (function == nullptr)
        return -1;
    asIScriptContext* active = asGetActiveContext();
    asIScriptContext* created = nullptr;
    if (context == nullptr)
    {
        created = engine->CreateContext();
        if (created == nullptr)
        {
            ReleaseSnippet(function);
            return -1;
        }
        // Started by a run of the owner's thread on a context of the engine's own.
        if (SRunWatch* outer = WatchOf(active))
            outer->engine->WatchContext(*created, false);
        context = created;
    }
    // Started by a script running on this very context: nest, and give the outer
    // script its state back afterwards.
    const bool nested = context == active;
    if (nested && context->PushState() < 0)
    {
        ReleaseSnippet(function);
        return -1;
    }
    int status = context->Prepare(function);
    if (status >= 0)
    {
        CRunWatchScope watch(*context, nested);
        status = MayStartRun(watch.Watch(), nested) ? SettleRun(watch.Watch(), context->Execute())
                                                    : asEXECUTION_ABORTED;
        if (status == asEXECUTION_FINISHED && result != nullptr && typeId != 0 &&
            !CopyReturnValue(*engine, *context, result, typeId))
            status = -1;
    }
    // The context lets go of the snippet and its return value first: what that frees may
    // run script code, and the snippet's last reference is then ours.
    if (nested)
        context->PopState();
    else
        context->Unprepare();
    if (nested || created != nullptr)
        StopOuterRun(context, active);
    ReleaseSnippet(function);
    if (created != nullptr)
        created->Release();
    return status;
}

bool CASEngine::RunScript(CASScript& script, asIScriptContext* context, void* result, int typeId,
                          bool* typeMatches)
{
    asIScriptContext* created = nullptr;
    if (context == nullptr)
    {
        if (m_pContext == nullptr)
            return false; // the engine is not initialised
        created = m_pEngine->CreateContext();
        if (created == nullptr)
            return false;
        if (WatchOf(asGetActiveContext()) != nullptr)
            WatchContext(*created, false);
        context = created;
    }
    const bool nested = context == asGetActiveContext();
    if (nested && context->PushState() < 0)
        return false;
    asIScriptFunction* function = script.GetFunction();
    bool finished = false;
    if (context->Prepare(function) >= 0)
    {
        CRunWatchScope watch(*context, nested);
        finished = MayStartRun(watch.Watch(), nested) &&
                   SettleRun(watch.Watch(), context->Execute()) == asEXECUTION_FINISHED;
        if (finished && typeMatches != nullptr)
        {
            *typeMatches = function->GetReturnTypeId() == typeId;
            if (*typeMatches && result != nullptr && typeId != 0 &&
                !CopyReturnValue(*m_pEngine, *context, result, typeId))
                finished = false;
        }
    }
    if (nested)
        context->PopState();
    else if (created == nullptr)
        context->Unprepare();
    if (nested || created != nullptr)
        StopOuterRun(context, asGetActiveContext());
    if (created != nullptr)
        created->Release();
    return finished;
}

asIScriptContext* CASEngine::ContextForRun() const
{
    // A script thread runs on a context of its own on this engine; the engine's context
    // may be busy on the thread that owns it, so such a caller gets a fresh context.
    asIScriptContext* active = asGetActiveContext();
    if (active != nullptr && active != m_pContext && active->GetEngine() == m_pEngine)
        return nullptr;
    return m_pContext;
}

bool CASEngine::SetLibraryLoader(const char* name, LibraryLoader loader)
{
    const int index = LibraryIndex(name);
    if (index < 0)
        return false;
    std::lock_guard lock(g_LibraryLoadersLock);
    g_LibraryLoaders[index] = loader;
    return true;
}

CASEngine::LibraryLoader CASEngine::GetLibraryLoader(const char* name)
{
    const int index = LibraryIndex(name);
    if (index < 0)
        return nullptr;
    std::lock_guard lock(g_LibraryLoadersLock);
    return g_LibraryLoaders[index];
}

bool CASEngine::LoadLibrary(const char* name)
{
    static_assert(std::size(kLibraryNames) == kLibraryCount);
    const int index = LibraryIndex(name);
    if (index < 0 || m_pEngine == nullptr)
        return false;
    ELibraryState& state = m_Libraries[index];
    if (state == ELibraryState::kLoaded)
        return true;
    const LibraryLoader loader = GetLibraryLoader(name);
    if (loader == nullptr)
    {
        if (state == ELibraryState::kNotAsked)
        {
            state = ELibraryState::kUnavailable;
            Log(1, std::string("Script library \"") + name + "\" is not available");
        }
        return false;
    }
    // Marked first: a library that asks for itself while it registers is not registered twice.
    state = ELibraryState::kLoaded;
    loader(m_pEngine);
    return true;
}

void CASEngine::Log(int type, const std::string& text)
{
    std::lock_guard lock(m_LogLock);
    if (m_pMessageLog != nullptr)
        m_pMessageLog->Log(type, text.c_str(), 0);
}

void CASEngine::OnMessage(const asSMessageInfo* message, void* engine)
{
    auto* self = static_cast<CASEngine*>(engine);
    if (self == nullptr)
        return;
    // A run of the library's own stopped over a budget: that comes before what the
    // library says about the run failing.
    if (std::this_thread::get_id() == self->m_OwnerThread.load())
        for (SRunWatch* watch = self->m_pRequestedWatches; watch != nullptr; watch = watch->outerRequested)
            self->ReportStop(*watch);
    if (message == nullptr || message->message == nullptr)
    {
        self->Log(2, "Unknown Error");
        return;
    }
    std::string text;
    int type = 2;
    if (message->type == asMSGTYPE_ERROR)
    {
        text = "Error: ";
        type = 0;
    }
    else if (message->type == asMSGTYPE_WARNING)
    {
        text = "Warning: ";
        type = 1;
    }
    text += message->message;
    if (message->section != nullptr && *message->section != '\0')
    {
        text += std::string(" in ") + message->section + "(" + std::to_string(message->row) + ":" +
                std::to_string(message->col) + ")";
    }
    self->Log(type, text);
}

void CASEngine::OnException(asIScriptContext* context, void* engine)
{
    auto* self = static_cast<CASEngine*>(engine);
    if (self == nullptr || context == nullptr)
        return;
    const char* exception = context->GetExceptionString();
    std::string text = std::string("Exception: ") + (exception != nullptr ? exception : "");
    int column = 0;
    const char* section = nullptr;
    const int line = context->GetExceptionLineNumber(&column, &section);
    if (section != nullptr && *section != '\0')
        text +=
            std::string(" in ") + section + "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
    self->Log(0, text);
}

void CASEngine::WatchContext(asIScriptContext& context, bool armed)
{
    auto* watch = new (std::nothrow) SRunWatch;
    if (watch == nullptr)
        return;
    watch->engine = this;
    watch->memory = m_pMemory;
    watch->run.context = &context;
    context.SetUserData(watch, kRunWatchUserData);
    // Charged only inside a run that charges: what a build's initialisers hold is not the run's.
    if (armed)
        ArmRunWatch(*watch, CurrentScriptMemoryCharge().account != nullptr);
}

bool CASEngine::ReportStop(SRunWatch& watch)
{
    if (watch.stopped)
        return true;
    if (watch.overMemory)
        ReportOverrun(*watch.run.context,
                      "used more than " + std::to_string(GetScriptMemoryBudget()) + " bytes of memory");
    else if (watch.run.expired.load(std::memory_order_acquire))
        ReportOverrun(*watch.run.context,
                      "ran longer than " + std::to_string(GetScriptTimeBudget().count()) + " ms");
    else
        return false;
    watch.stopped = true;
    return true;
}

bool CASEngine::MayStartRun(SRunWatch* watch, bool nested)
{
    if (watch == nullptr || !watch->armed)
        return true;
    // Over a budget already: the run would not get far, nor give anything back. Only a
    // deadline of an outer run can have passed.
    CASEngine& engine = *watch->engine;
    if (engine.GetScriptMemoryInUse() > engine.GetScriptMemoryBudget())
        watch->overMemory = true;
    else if ((nested || watch->inherited) && std::chrono::steady_clock::now() >= watch->run.deadline)
        watch->run.expired.store(true, std::memory_order_relaxed);
    return !engine.ReportStop(*watch);
}

int CASEngine::SettleRun(SRunWatch* watch, int status)
{
    if (watch == nullptr || !watch->armed)
        return status;
    if (status == asEXECUTION_SUSPENDED)
    {
        // An abort from the watchdog ends as a suspension when the run sees only part of
        // its flags; left so, the context could not be prepared again.
        if (!watch->stopped && !watch->overMemory && !watch->run.expired.load(std::memory_order_acquire))
            return status;
        watch->run.context->Abort();
        status = asEXECUTION_ABORTED;
    }
    if (status != asEXECUTION_FINISHED && status != asEXECUTION_ABORTED)
        return status;
    // A run may finish after all when what was stopped was code the library ran for it
    // (a script destructor); over its budget, it fails all the same.
    return watch->engine->ReportStop(*watch) ? asEXECUTION_ABORTED : status;
}

void CASEngine::ReportOverrun(asIScriptContext& context, const std::string& what)
{
    std::string text = "Error: Script " + what + " and was stopped";
    // The innermost frame of script code; a callback may come while a frame without
    // a section (a function the library made) is on top.
    int column = 0;
    const char* section = nullptr;
    int line = 0;
    for (asUINT level = 0; level < context.GetCallstackSize() && (section == nullptr || *section == '\0');
         ++level)
        line = context.GetLineNumber(level, &column, &section);
    if (section != nullptr && *section != '\0')
        text +=
            std::string(" in ") + section + "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
    Log(0, text);
}

asIScriptContext* CASEngine::OnRequestContext(asIScriptEngine* engine, void* self)
{
    asIScriptContext* context = engine->CreateContext();
    auto* owner = static_cast<CASEngine*>(self);
    if (context != nullptr && std::this_thread::get_id() == owner->m_OwnerThread.load())
    {
        owner->WatchContext(*context, true);
        if (SRunWatch* watch = WatchOf(context))
        {
            watch->outerRequested = owner->m_pRequestedWatches;
            watch->requestedChain = &owner->m_pRequestedWatches;
            owner->m_pRequestedWatches = watch;
        }
    }
    return context;
}

void CASEngine::OnReturnContext(asIScriptEngine*, asIScriptContext* context, void* self)
{
    auto* owner = static_cast<CASEngine*>(self);
    SRunWatch* watch = WatchOf(context);
    if (watch != nullptr && watch->armed)
    {
        // The library does not say why its own run ended; said here unless a message said it first.
        owner->ReportStop(*watch);
        DisarmRunWatch(*watch);
        StopOuterRun(context, asGetActiveContext());
    }
    context->Release();
}

int CASEngine::OnInclude(const char* include, const char* from, CScriptBuilder* builder, void* engine)
{
    auto* self = static_cast<CASEngine*>(engine);
    const std::string name = include != nullptr ? include : "";
    const std::string origin = from != nullptr ? from : "";
    std::vector<std::string> folders = GetScriptFolders(*self->m_pEngine);
    if (folders.empty())
        folders = self->m_ScriptFileFolders;
    // Relative to the including file; a section without a folder of its own (code
    // added from memory under a plain name) counts as lying in the first allowed folder.
    std::string base;
    const std::size_t slash = origin.rfind('/');
    if (!origin.empty() && origin[0] == '/')
        base = origin.substr(0, std::max<std::size_t>(slash, 1));
    else if (!folders.empty())
        base = folders.front();
    std::string resolved;
    const bool absolute = !name.empty() && name[0] == '/';
    if (name.empty() || (!absolute && base.empty()) ||
        !ResolveInsideFolders(absolute ? name : base + "/" + name, folders, resolved))
    {
        const std::string message = "Included file '" + name + "' lies outside the folders scripts may read";
        self->m_pEngine->WriteMessage(origin.c_str(), 0, 0, asMSGTYPE_ERROR, message.c_str());
        return -1;
    }
    if (!FileNestingAccepted(*self->m_pEngine, resolved.c_str()))
        return -1;
    return builder->AddSectionFromFile(resolved.c_str());
}

void CASEngine::ScriptPrint(const std::string& text)
{
    std::lock_guard lock(m_LogLock);
    if (m_pMessageLog != nullptr)
        m_pMessageLog->Log(2, text.c_str(), 0);
    else
        std::printf("%s", text.c_str());
}

double CASEngine::ScriptRand(double min, double max)
{
    return Core::RandomDouble(m_Random, min, max);
}

bool CASEngine::ScriptExec(const std::string& code)
{
    if (!StartModule())
        return false;
    return ExecuteCode(m_pEngine, code.c_str(), nullptr, 0, m_pModule, ContextForRun()) ==
           asEXECUTION_FINISHED;
}

bool CASEngine::ScriptExecBytecode(BytecodeItem* item)
{
    IASScript* script = item != nullptr ? item->Get() : nullptr;
    auto* own = dynamic_cast<CASScript*>(script);
    if (own == nullptr)
        return script != nullptr && script->Execute(nullptr);
    return own->GetEngine().RunScript(*own, own->GetEngine().ContextForRun(), nullptr, 0, nullptr);
}

BytecodeItem* CASEngine::ScriptCompile(const std::string& code)
{
    return WrapScript(CompileScript(code.c_str(), nullptr, nullptr, 0));
}

CScriptAny* CASEngine::ScriptEval(const std::string& code)
{
    if (!StartModule())
        return nullptr;
    CScriptAny* any = nullptr;
    const std::string wrapped = WrapForEval(code);
    if (ExecuteCode(m_pEngine, wrapped.c_str(), &any, m_AnyTypeId, m_pModule, ContextForRun()) !=
        asEXECUTION_FINISHED)
        return nullptr;
    return any;
}

CScriptAny* CASEngine::ScriptEvalBytecode(BytecodeItem* item)
{
    IASScript* script = item != nullptr ? item->Get() : nullptr;
    auto* own = dynamic_cast<CASScript*>(script);
    CScriptAny* any = nullptr;
    bool typeMatches = false;
    if (own == nullptr)
        return script != nullptr && script->Evaluate(&any, m_AnyTypeId, nullptr) ? any : nullptr;
    CASEngine& engine = own->GetEngine();
    if (!engine.RunScript(*own, engine.ContextForRun(), &any, m_AnyTypeId, &typeMatches) || !typeMatches)
        return nullptr;
    return any;
}

BytecodeItem* CASEngine::ScriptCompileEval(const std::string& code)
{
    return WrapScript(CompileExpression(WrapForEval(code).c_str(), m_AnyTypeId, nullptr));
}

} // namespace Corvel::AngelScriptEngine
