/*
 * Confirms a table of byte offsets into the script library's private objects by running a small
 * script in a throwaway engine and comparing raw memory with what the public interface answers.
 * Verify runs Probe once per expected table under the lock and keeps the verdict, where an empty
 * string means success and lets the table reach Current. The library calls back into
 * CProbeCompiler during the build, and into ProbeNative and ProbeSystemFunction during the run;
 * these reach the shared SProbe through a thread-local pointer. The import table, the bound id and
 * the register record are measured, not compared.
 */
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"

#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"

#include <angelscript.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace Corvel::AngelScriptEngine {

namespace {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
using asIScriptContext = AS_NAMESPACE_QUALIFIER asIScriptContext;
using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;
using asIScriptModule = AS_NAMESPACE_QUALIFIER asIScriptModule;
using asJITFunction = AS_NAMESPACE_QUALIFIER asJITFunction;
using asSVMRegisters = AS_NAMESPACE_QUALIFIER asSVMRegisters;
using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;
using asUINT = AS_NAMESPACE_QUALIFIER asUINT;
using asPWORD = AS_NAMESPACE_QUALIFIER asPWORD;

// Bytes scanned from the start of an engine, and the limit for the register record's offset in a
// context. It must stay a multiple of the 256-byte chunk in ReadWindow, or the last chunk would be
// written past the buffer.
constexpr int kEngineWindow = 4096;
constexpr int kBindInfoWindow = 64;

// Held by Verify for the whole probe. It is not recursive, so nothing that Probe calls may come
// back to Verify or SetExpected.
std::mutex g_Lock;
SAngelScriptLayout g_Expected;
SAngelScriptLayout g_Current;
bool g_Verified = false;
std::string g_Verdict;

// Reads memory that an unconfirmed offset points at: a bad address gives false, not
// a crash. The raw call keeps the sanitizer from taking the probe for an overflow.
class CSafeReader
{
public:
    CSafeReader()
    {
        // Without a pipe both ends are -1 and each Read answers false, so the checks fail and the
        // table is not confirmed.
        if (pipe(m_Pipe) != 0)
            m_Pipe[0] = m_Pipe[1] = -1;
    }
    ~CSafeReader()
    {
        if (m_Pipe[0] >= 0)
        {
            close(m_Pipe[0]);
            close(m_Pipe[1]);
        }
    }
    // A copy would close the same two descriptors a second time.
    CSafeReader(const CSafeReader&) = delete;
    CSafeReader& operator=(const CSafeReader&) = delete;

    bool Read(const void* at, void* out, std::size_t size)
    {
        // Writer and reader are the same thread, so the bytes must fit into the pipe at once; a
        // larger write could block with nobody left to drain it.
        if (m_Pipe[0] < 0 || at == nullptr || size > 4096)
            return false;
        // The kernel does the copying from the address, so an unmapped one makes the write fail
        // with an error where a direct load would raise a signal. The read below takes out as many
        // bytes as went in, which leaves the pipe empty for the next call.
        if (syscall(SYS_write, m_Pipe[1], at, size) != static_cast<long>(size))
            return false;
        return syscall(SYS_read, m_Pipe[0], out, size) == static_cast<long>(size);
    }
    template <typename T>
    bool Read(const void* base, int offset, T& out)
    {
        // The offset counts bytes, whatever type the base points to.
        return Read(static_cast<const char*>(base) + offset, &out, sizeof(T));
    }

private:
    int m_Pipe[2];
};

struct SProbe
{
    const SAngelScriptLayout* layout = nullptr;
    CSafeReader reader;
    std::string failure;
    struct SCompiled
    {
        // Both pointers belong to the engine and are usable only until it is shut down. The output
        // is the address the library passed for the native entry, which Probe later compares with
        // the expected place of that field.
        asIScriptFunction* function;
        asJITFunction* output;
    };
    std::vector<SCompiled> compiled;
    asSVMRegisters* registers = nullptr;
    bool systemCallChecked = false;

    // Keeps the first failure only; later checks still run but cannot replace it. Callers join a
    // read and its comparison with &&, so a value is compared only after it was really read.
    void Check(bool holds, const char* what)
    {
        if (!holds && failure.empty())
            failure = what;
    }
};

// The callbacks get no argument that could carry the probe, so they find it here. It points at a
// local of Probe and must be null again before that function returns.
thread_local SProbe* t_Probe = nullptr;

// The engine's first bytes, as far as they can be read; the rest stays zero.
std::vector<unsigned char> ReadWindow(CSafeReader& reader, const void* at)
{
    std::vector<unsigned char> bytes(kEngineWindow, 0);
    constexpr int kChunk = 256;
    // Stops at the first unreadable chunk. The zeros that remain look like arrays of length 0,
    // which FindImportTable passes over.
    for (int o = 0; o < kEngineWindow; o += kChunk)
        if (!reader.Read(static_cast<const char*>(at) + o, bytes.data() + o, kChunk))
            break;
    return bytes;
}

// Marks every JitEntry so that the virtual machine enters here, which only steps over
// the JitEntry and notes the register record.
void ProbeNative(asSVMRegisters* registers, asPWORD)
{
    if (t_Probe != nullptr)
        t_Probe->registers = registers;
    // The instruction is one dword of opcode plus a pointer-sized argument, so with 8-byte
    // pointers this moves on 3 dwords. Without the step the virtual machine would meet the same
    // JitEntry again.
    registers->programPointer += 1 + AS_PTR_SIZE;
}

class CProbeCompiler : public AS_NAMESPACE_QUALIFIER asIJITCompiler
{
public:
    int CompileFunction(asIScriptFunction* function, asJITFunction* output) override
    {
        asUINT length = 0;
        asDWORD* code = function->GetByteCode(&length);
        if (code == nullptr || length == 0)
            return 1;
        // Instructions differ in length, so the walk must advance by whole instructions; otherwise
        // argument data could be taken for an opcode and overwritten. A size of 0 counts as 1 so
        // that the loop always ends.
        for (asUINT i = 0; i < length;)
        {
            const auto op = static_cast<AS_NAMESPACE_QUALIFIER asEBCInstr>(*reinterpret_cast<asBYTE*>(code + i));
            if (op == AS_NAMESPACE_QUALIFIER asBC_JitEntry)
            {
                // Byte-code arguments are only dword aligned.
                const asPWORD resume = 1;
                // The virtual machine enters native code only where this argument is not zero; the
                // value itself is ignored by ProbeNative.
                std::memcpy(code + i + 1, &resume, sizeof resume);
            }
            const std::uint32_t size = JITRuntime::InstructionSize(op);
            i += size > 0 ? size : 1;
        }
        if (t_Probe != nullptr)
            t_Probe->compiled.push_back({function, output});
        *output = ProbeNative;
        return 0;
    }
    // Nothing to free: each function was given the same static ProbeNative.
    void ReleaseJITFunction(asJITFunction) override {}
};

// Runs in the middle of the script, called by inner, which outer called. Only at this moment do
// the context's private fields hold a known state that the public interface can also report.
void ProbeSystemFunction()
{
    SProbe* probe = t_Probe;
    asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (probe == nullptr || context == nullptr)
        return;
    const SAngelScriptLayout& l = *probe->layout;
    CSafeReader& r = probe->reader;
    // Set before the checks, so that Probe can tell a run that reached them from one that never
    // did and would otherwise look like a success.
    probe->systemCallChecked = true;

    int status = -1;
    probe->Check(r.Read(context, l.contextStatus, status) && status == context->GetState(), "context status");
    void* current = nullptr;
    probe->Check(r.Read(context, l.contextCurrentFunction, current) && current == context->GetFunction(0),
                 "current function");
    void* system = nullptr;
    probe->Check(r.Read(context, l.contextSystemFunction, system) && system == context->GetSystemFunction(),
                 "application function");
    asPWORD* states = nullptr;
    asUINT words = 0;
    // The library's arrays hold the data pointer first and the length 8 bytes later, here and for
    // the stack blocks below.
    const bool stackRead = r.Read(context, l.contextCallStack, states) && r.Read(context, l.contextCallStack + 8, words);
    asPWORD callerFrame = 0;
    // The running function has no saved state, hence the minus one: with outer and inner active
    // the call stack size is 2, so exactly one state of kCallStateWords words must be there. Its
    // first word is the caller's frame pointer.
    probe->Check(stackRead && words == SAngelScriptLayout::kCallStateWords * (context->GetCallstackSize() - 1) &&
                     words >= SAngelScriptLayout::kCallStateWords &&
                     r.Read(states + words - SAngelScriptLayout::kCallStateWords, &callerFrame, sizeof callerFrame) &&
                     callerFrame != 0,
                 "call stack");
    // The stack block the running function's frame lies in, and what the call of it
    // pushed: the caller's function and that block.
    asDWORD** blocks = nullptr;
    asUINT blockCount = 0;
    asUINT blockSize = 0;
    asUINT blockIndex = 0;
    asDWORD* block = nullptr;
    asPWORD caller = 0;
    asPWORD pushedIndex = 1;
    const asPWORD* state = stackRead && words >= SAngelScriptLayout::kCallStateWords
                               ? states + words - SAngelScriptLayout::kCallStateWords
                               : nullptr;
    asSVMRegisters* regs = probe->registers;
    // Each stack block is twice as long as the one before: with a blockSize of 1024, block 0 has
    // 1024 dwords and block 2 has 1024 << 2 = 4096. The frame pointer must lie within the block
    // that the index names.
    probe->Check(regs != nullptr && r.Read(context, l.contextStackBlocks, blocks) &&
                     r.Read(context, l.contextStackBlocks + 8, blockCount) &&
                     r.Read(context, l.contextStackBlockSize, blockSize) &&
                     r.Read(context, l.contextStackIndex, blockIndex) && blockIndex < blockCount &&
                     r.Read(blocks + blockIndex, &block, sizeof block) && block != nullptr &&
                     regs->stackFramePointer >= block &&
                     regs->stackFramePointer <= block + (static_cast<asPWORD>(blockSize) << blockIndex),
                 "stack blocks");
    // Word 1 of the saved state is the calling function, here outer, and word 4 the block index at
    // the time of the call. That index must equal the current one, so the check also requires that
    // the call stayed in the same block.
    probe->Check(state != nullptr && r.Read(state + 1, &caller, sizeof caller) &&
                     caller == reinterpret_cast<asPWORD>(context->GetFunction(1)) &&
                     r.Read(state + 4, &pushedIndex, sizeof pushedIndex) && pushedIndex == blockIndex,
                 "call stack");
    // The running function's frame: its variables lie between the frame and stack
    // pointers (nothing is pushed for the argument-less call), within what it needs.
    void* data = nullptr;
    asUINT space = 0;
    asUINT needed = 0;
    asUINT onHeap = 0;
    asUINT positions = 0;
    asIScriptFunction* running = context->GetFunction(0);
    // The stack grows downwards and is counted in dwords: with a variable space of 2, the stack
    // pointer must be 2 dwords below the frame pointer.
    probe->Check(regs != nullptr && running != nullptr && r.Read(running, l.functionScriptData, data) &&
                     r.Read(data, l.scriptDataVariableSpace, space) &&
                     r.Read(data, l.scriptDataStackNeeded, needed) &&
                     r.Read(data, l.scriptDataObjectVariablesOnHeap, onHeap) &&
                     r.Read(data, l.scriptDataObjectVariablePositions + 8, positions) && space > 0 &&
                     regs->stackPointer == regs->stackFramePointer - space && needed >= space && onHeap <= positions,
                 "frame layout");
    unsigned char request = 1;
    probe->Check(r.Read(context, l.contextSuspendRequest, request) && request == 0, "suspend request");
    // Raises the flag through the public call to see the byte go from 0 to 1. The request remains
    // after this function returns, so the script may stop early and Probe has to resume it.
    context->Suspend();
    probe->Check(r.Read(context, l.contextSuspendRequest, request) && request == 1, "suspend request");
    probe->Check(probe->registers != nullptr && probe->registers->ctx == context, "register record");
}

// Exists only so that a line callback can be set; Probe clears it again before the script runs.
void NoLine(asIScriptContext*, void*) {}

// Each part serves a check: the import fills one entry of the import table, target is what gets
// bound to it, outer calling inner leaves one saved call state, and the local variable kept gives
// the frame a variable space above 0.
const char* const kProbeScript = "import void bound() from \"elsewhere\";\n"
                                 "void target() {}\n"
                                 "void inner() { int kept = 1; probe(); kept++; }\n"
                                 "void outer() { inner(); }\n";

// Finds the engine's table of imported functions: the array whose length went from 0
// to 1 when the module with one import was built, and whose record holds the bound
// function's id while bound and -1 once unbound.
void FindImportTable(SProbe& probe, asIScriptEngine& engine, asIScriptModule& module,
                     const std::vector<unsigned char>& before, SAngelScriptLayout& found)
{
    const std::vector<unsigned char> after = ReadWindow(probe.reader, &engine);
    asIScriptFunction* target = module.GetFunctionByName("target");
    if (target == nullptr || module.GetImportedFunctionCount() != 1)
    {
        probe.Check(false, "import table");
        return;
    }
    int matches = 0;
    // Tries each 8-byte step as a possible array: data pointer at o, length at o + 8, capacity at
    // o + 12. Many candidates are not arrays at all, so the pointer is followed only through the
    // reader.
    for (int o = 0; o + 16 <= kEngineWindow; o += 8)
    {
        asUINT lengthBefore = 0;
        asUINT lengthAfter = 0;
        asUINT capacity = 0;
        void* array = nullptr;
        std::memcpy(&lengthBefore, before.data() + o + 8, 4);
        std::memcpy(&lengthAfter, after.data() + o + 8, 4);
        std::memcpy(&capacity, after.data() + o + 12, 4);
        std::memcpy(&array, after.data() + o, 8);
        void* record = nullptr;
        if (lengthBefore != 0 || lengthAfter != 1 || capacity < 1 || !probe.reader.Read(array, &record, 8))
            continue;
        unsigned char bound[kBindInfoWindow];
        unsigned char unbound[kBindInfoWindow];
        // Binding and unbinding changes the record in a known way, which tells the real table from
        // another array that also grew from 0 to 1.
        if (module.BindImportedFunction(0, target) < 0 || !probe.reader.Read(record, bound, sizeof bound) ||
            module.UnbindImportedFunction(0) < 0 || !probe.reader.Read(record, unbound, sizeof unbound))
            continue;
        for (int b = 8; b + 4 <= kBindInfoWindow; b += 4)
        {
            int whileBound = 0;
            int afterUnbind = 0;
            std::memcpy(&whileBound, bound + b, 4);
            std::memcpy(&afterUnbind, unbound + b, 4);
            if (whileBound == target->GetId() && afterUnbind == -1)
            {
                found.engineImports = o;
                found.bindInfoBoundId = b;
                ++matches;
                break;
            }
        }
    }
    // None or several matches both fail, since the offsets stored last would then be a guess.
    probe.Check(matches == 1, "import table");
}

std::string Probe(const SAngelScriptLayout& expected, SAngelScriptLayout& found)
{
#if !defined(__x86_64__)
    return "the processor is not x86-64";
#endif
    const char* version = AS_NAMESPACE_QUALIFIER asGetLibraryVersion();
    // The version has to match exactly, and is compared before any offset is used.
    if (version == nullptr || expected.version != version)
        return std::string("script library version ") + (version != nullptr ? version : "unknown");
    const std::string options = AS_NAMESPACE_QUALIFIER asGetLibraryOptions();
    if (options.find("AS_MAX_PORTABILITY") != std::string::npos)
        return "the script library has no native calls";
    if (options.find("AS_X64_GCC") == std::string::npos)
        return "the script library is not built for x86-64";

    // Starts from the expected values; only the measured offsets are replaced further down.
    found = expected;
    SProbe probe;
    probe.layout = &expected;
    t_Probe = &probe;
    CProbeCompiler compiler;
    asIScriptEngine* engine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (engine == nullptr)
    {
        t_Probe = nullptr;
        return "no probe engine";
    }
    // This property and the compiler must be set before the build: without them the byte code has
    // no JitEntry and CompileFunction is not called.
    engine->SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
    engine->SetJITCompiler(&compiler);
    const int probeId = engine->RegisterGlobalFunction("void probe()", asFUNCTION(ProbeSystemFunction),
                                                       AS_NAMESPACE_QUALIFIER asCALL_CDECL);
    asIScriptModule* module = engine->GetModule("probe", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
    // Must be taken before the build, while the import table is still empty, since the search
    // relies on its length going from 0 to 1.
    const std::vector<unsigned char> before = ReadWindow(probe.reader, engine);
    if (probeId < 0 || module == nullptr || module->AddScriptSection("probe", kProbeScript) < 0 ||
        module->Build() < 0)
        probe.Check(false, "probe module");

    if (probe.failure.empty())
    {
        FindImportTable(probe, *engine, *module, before, found);
        probe.Check(!probe.compiled.empty(), "compiled functions");
        for (const SProbe::SCompiled& c : probe.compiled)
        {
            int type = -1;
            void* data = nullptr;
            asDWORD* code = nullptr;
            asUINT length = 0;
            asUINT apiLength = 0;
            asDWORD* apiCode = c.function->GetByteCode(&apiLength);
            probe.Check(probe.reader.Read(c.function, expected.functionType, type) &&
                            type == c.function->GetFuncType(),
                        "function type");
            probe.Check(probe.reader.Read(c.function, expected.functionScriptData, data) &&
                            probe.reader.Read(data, expected.scriptDataByteCode, code) &&
                            probe.reader.Read(data, expected.scriptDataLength, length) && code == apiCode &&
                            length == apiLength,
                        "script data");
            // Compares addresses, not contents: the output pointer from CompileFunction must be
            // the very field at the expected offset in the script data.
            probe.Check(data != nullptr &&
                            static_cast<void*>(static_cast<char*>(data) + expected.scriptDataJitFunction) == c.output,
                        "native entry");
        }
        AS_NAMESPACE_QUALIFIER asIScriptFunction* system = engine->GetFunctionById(probeId);
        void* description = nullptr;
        void* address = nullptr;
        // The call description begins with the address of the registered function, so its first 8
        // bytes must point to ProbeSystemFunction.
        probe.Check(system != nullptr && probe.reader.Read(system, expected.functionCallDescription, description) &&
                        probe.reader.Read(description, 0, address) &&
                        address == reinterpret_cast<void*>(&ProbeSystemFunction),
                    "call description");

        asIScriptContext* context = engine->CreateContext();
        unsigned char line = 0;
        probe.Check(context != nullptr, "probe context");
        if (context != nullptr)
        {
            context->SetLineCallback(asFUNCTION(NoLine), nullptr, AS_NAMESPACE_QUALIFIER asCALL_CDECL);
            // Seeing the byte as 1 while set and as 0 once cleared rules out a field that merely
            // happens to hold one of these values.
            probe.Check(probe.reader.Read(context, expected.contextLineCallback, line) && line == 1, "line callback");
            context->ClearLineCallback();
            probe.Check(probe.reader.Read(context, expected.contextLineCallback, line) && line == 0, "line callback");
            asIScriptFunction* outer = module->GetFunctionByName("outer");
            if (outer != nullptr && context->Prepare(outer) >= 0)
            {
                int result = context->Execute();
                // One resume is enough, because the script calls probe, and with it Suspend, a
                // single time.
                if (result == AS_NAMESPACE_QUALIFIER asEXECUTION_SUSPENDED)
                    result = context->Execute();
                probe.Check(result == AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED, "probe run");
            }
            probe.Check(probe.systemCallChecked, "probe run");
            if (probe.registers != nullptr)
            {
                // The record is part of the context object, so its offset is the distance between
                // the two addresses. A result outside the window means that it lies elsewhere.
                found.contextRegisters =
                    static_cast<int>(reinterpret_cast<char*>(probe.registers) - reinterpret_cast<char*>(context));
                probe.Check(found.contextRegisters >= 0 && found.contextRegisters < kEngineWindow, "register record");
            }
            context->Release();
        }
    }
    // Comes before the compiler and the probe go out of scope, as the engine still refers to the
    // compiler until then.
    engine->ShutDownAndRelease();
    t_Probe = nullptr;
    return probe.failure.empty() ? std::string() : "the script library keeps its " + probe.failure + " elsewhere";
}

} // namespace

std::string CAngelScriptLayout::Verify()
{
    std::lock_guard lock(g_Lock);
    // A failed verdict is kept just like a good one; only SetExpected leads to another probe.
    if (!g_Verified)
    {
        SAngelScriptLayout found;
        g_Verdict = Probe(g_Expected, found);
        if (g_Verdict.empty())
            g_Current = found;
        g_Verified = true;
    }
    return g_Verdict;
}

// Has default values until a Verify succeeds, and a failed one leaves the earlier table in place.
// The verdict of Verify, not this table, tells whether the expected layout was confirmed.
const SAngelScriptLayout& CAngelScriptLayout::Current()
{
    return g_Current;
}

void CAngelScriptLayout::SetExpected(const SAngelScriptLayout& layout)
{
    std::lock_guard lock(g_Lock);
    g_Expected = layout;
    // Drops the kept verdict, so the next Verify probes again; until that succeeds, Current still
    // gives the earlier table.
    g_Verified = false;
}

} // namespace Corvel::AngelScriptEngine
