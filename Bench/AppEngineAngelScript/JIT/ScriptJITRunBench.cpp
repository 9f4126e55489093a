// Scripts run natively against the same scripts in the virtual machine (the yardstick:
// the library's own interpreter on the same byte code). Goals, medians on one core:
// the integer loop at least 3x, the double loop at least 2x, fib(25) at least 1.5x,
// the field and array loop at least 1.2x.

#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <benchmark/benchmark.h>

namespace {

namespace as = AngelScript;

// Each loop feeds its result into the next pass, so no pass can be dropped. In fields the masks
// keep indexes inside the 64 elements: at i = 10, (10 * 7) & 63 is 6.
const char* const kScript = R"(
int integers(int n) { int a = 1; int b = 7; for (int i = 0; i < n; i++) { a += b ^ i; b = (b << 3) ^ (a >> 2); } return a + b; }
double doubles(int n) { double x = 1.5; double y = 0.25; for (int i = 0; i < n; i++) { x = x * 0.999 + y; y = y / 1.0001 + 0.5; } return x + y; }
int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
class Point { int x; int y; }
int fields(int n) { Point p; array<int> a(64); int s = 0; for (int i = 0; i < n; i++) { p.x += i; p.y ^= p.x; a[i & 63] += p.y; s += a[(i * 7) & 63]; } return s; }
)";

void Run(benchmark::State& state, bool jit, const char* declaration, int argument)
{
    // Checked before an engine exists, so this exit has nothing to release; the later ones must
    // shut the engine down.
    if (jit && !Corvel::AngelScriptEngine::CAngelScriptLayout::Verify().empty())
    {
        state.SkipWithError("the JIT cannot attach to this script library");
        return;
    }
    as::asIScriptEngine* engine = as::asCreateScriptEngine(ANGELSCRIPT_VERSION);
    // The compiler must be attached before Build, which is when functions are handed to it.
    // Without it the same code runs in the interpreter.
    if (jit && !asCJITCompiler::Attach(engine).empty())
    {
        state.SkipWithError("no JIT");
        engine->ShutDownAndRelease();
        return;
    }
    // Registered before Build because fields uses array<int>; an unknown type would fail the whole
    // module, not just that function.
    RegisterScriptArray(engine, true);
    as::asIScriptModule* module = engine->GetModule("bench", as::asGM_ALWAYS_CREATE);
    module->AddScriptSection("bench", kScript);
    if (module->Build() < 0)
    {
        state.SkipWithError("build failed");
        engine->ShutDownAndRelease();
        return;
    }
    // The text must match the script's signature, return type included. The module owns the
    // function, so it is not released here.
    as::asIScriptFunction* function = module->GetFunctionByDecl(declaration);
    as::asIScriptContext* context = engine->CreateContext();
    for (auto _ : state)
    {
        // A finished context has to be prepared again before it takes arguments, so this small
        // cost is part of each timed run.
        context->Prepare(function);
        context->SetArgDWord(0, static_cast<as::asDWORD>(argument));
        if (context->Execute() != as::asEXECUTION_FINISHED)
        {
            state.SkipWithError("the script failed");
            // Leaves the loop rather than the function, so that the context and engine are still
            // released.
            break;
        }
        // Reads the raw eight bytes, which serves both int and double results, since the value is
        // only kept alive and not interpreted.
        benchmark::DoNotOptimize(context->GetReturnQWord());
    }
    context->Release();
    engine->ShutDownAndRelease();
}

// Both halves of a pair must keep the same declaration and argument, or their times cannot be
// divided into a speedup.
void BM_IntegerLoopJIT(benchmark::State& s) { Run(s, true, "int integers(int)", 10000000); }
void BM_IntegerLoopVM(benchmark::State& s) { Run(s, false, "int integers(int)", 10000000); }
void BM_DoubleLoopJIT(benchmark::State& s) { Run(s, true, "double doubles(int)", 1000000); }
void BM_DoubleLoopVM(benchmark::State& s) { Run(s, false, "double doubles(int)", 1000000); }
// Mostly call overhead: fib(25) makes 242785 calls, itself included.
void BM_Fib25JIT(benchmark::State& s) { Run(s, true, "int fib(int)", 25); }
void BM_Fib25VM(benchmark::State& s) { Run(s, false, "int fib(int)", 25); }
void BM_FieldsAndArrayJIT(benchmark::State& s) { Run(s, true, "int fields(int)", 1000000); }
void BM_FieldsAndArrayVM(benchmark::State& s) { Run(s, false, "int fields(int)", 1000000); }

} // namespace

// No repetitions are set, so medians need --benchmark_repetitions on the command line.
BENCHMARK(BM_IntegerLoopJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerLoopVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleLoopJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleLoopVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib25JIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib25VM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldsAndArrayJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldsAndArrayVM)->Unit(benchmark::kMillisecond);
