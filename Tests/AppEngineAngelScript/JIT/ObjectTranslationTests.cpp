#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "DifferentialRunner.h"
#include "ScriptOracle.h"

#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <random>
#include <string>
#include <vector>

namespace {

using Corvel::Test::CScriptOracle;
using Corvel::Test::SScriptOutcome;
namespace as = AngelScript;

std::atomic<int> g_LiveCounters{0};

// An application reference type with a count, a destructor that prints and a
// virtual method.
class CCounter
{
public:
    explicit CCounter(int value, std::string* printed) : m_Value(value), m_pPrinted(printed) { ++g_LiveCounters; }
    virtual ~CCounter()
    {
        *m_pPrinted += "~" + std::to_string(m_Value) + ";";
        --g_LiveCounters;
    }
    void AddRef() { ++m_References; }
    void Release()
    {
        if (--m_References == 0)
            delete this;
    }
    virtual int Add(int a, int b) { return m_Value + a * b; }
    int Fail(int a)
    {
        if (as::asIScriptContext* context = as::asGetActiveContext())
            context->SetException("counter refused");
        return a;
    }

private:
    int m_Value;
    int m_References = 1;
    std::string* m_pPrinted;
};

std::string* g_pPrinted = nullptr;

// An uncounted reference type: the application owns its one object.
struct SShared
{
    int value = 41;
};
SShared g_Shared;

SShared* Shared()
{
    return &g_Shared;
}

CCounter* MakeCounter(int value)
{
    return new CCounter(value, g_pPrinted);
}

void Print(const std::string& text)
{
    *g_pPrinted += text + "|";
}

int LiveCounters()
{
    return g_LiveCounters.load();
}

int AppTwice(int a)
{
    return 2 * a;
}

// Ten mixed arguments, each weighed so that a swapped one shows.
double Mix(int a, double b, float c, std::int64_t d, std::int8_t e, std::uint16_t f, double g, int h, float i, int j)
{
    return a + b * 3 + c * 5 + static_cast<double>(d) * 7 + e * 11 + f * 13 + g * 17 + h * 19 + i * 23 + j * 29;
}

std::int64_t Wide(std::int64_t a)
{
    return a * 0x100000001ll;
}

std::int8_t Narrow(int a)
{
    return static_cast<std::int8_t>(a);
}

// An application value type with a constructor that counts it and refuses, raising
// a script exception, when asked to.
struct SCell
{
    int v;
};
bool g_RefuseNextCell = false;

void ConstructCell(SCell* cell)
{
    cell->v = 5;
    ++g_LiveCounters;
    if (g_RefuseNextCell)
    {
        g_RefuseNextCell = false;
        if (as::asIScriptContext* context = as::asGetActiveContext())
            context->SetException("cell refused");
    }
}

void DestroyCell(SCell*)
{
    --g_LiveCounters;
}

void RefuseNextCell()
{
    g_RefuseNextCell = true;
}

void RegisterCell(as::asIScriptEngine* engine, bool generic)
{
    engine->RegisterObjectType("Cell", sizeof(SCell), as::asOBJ_VALUE | as::asOBJ_APP_CLASS_CD);
    engine->RegisterObjectProperty("Cell", "int v", 0);
    if (generic)
    {
        engine->RegisterObjectBehaviour(
            "Cell", as::asBEHAVE_CONSTRUCT, "void f()",
            asFUNCTION(+[](as::asIScriptGeneric* g) { ConstructCell(static_cast<SCell*>(g->GetObject())); }),
            as::asCALL_GENERIC);
        engine->RegisterObjectBehaviour(
            "Cell", as::asBEHAVE_DESTRUCT, "void f()",
            asFUNCTION(+[](as::asIScriptGeneric* g) { DestroyCell(static_cast<SCell*>(g->GetObject())); }),
            as::asCALL_GENERIC);
        engine->RegisterGlobalFunction("void refuseNextCell()",
                                       asFUNCTION(+[](as::asIScriptGeneric*) { RefuseNextCell(); }),
                                       as::asCALL_GENERIC);
        return;
    }
    engine->RegisterObjectBehaviour("Cell", as::asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(ConstructCell),
                                    as::asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("Cell", as::asBEHAVE_DESTRUCT, "void f()", asFUNCTION(DestroyCell),
                                    as::asCALL_CDECL_OBJLAST);
    engine->RegisterGlobalFunction("void refuseNextCell()", asFUNCTION(RefuseNextCell), as::asCALL_CDECL);
}

template <typename T>
T Arg(as::asIScriptGeneric* g, int i);
template <>
int Arg<int>(as::asIScriptGeneric* g, int i)
{
    return static_cast<int>(g->GetArgDWord(static_cast<as::asUINT>(i)));
}

void RegisterHost(as::asIScriptEngine* engine, bool generic)
{
    RegisterScriptArray(engine, true);
    RegisterCell(engine, generic);
    engine->RegisterObjectType("Shared", 0, as::asOBJ_REF | as::asOBJ_NOCOUNT);
    engine->RegisterObjectProperty("Shared", "int value", 0);
    if (generic)
        engine->RegisterGlobalFunction("Shared@ shared()", asFUNCTION(+[](as::asIScriptGeneric* g) {
                                           g->SetReturnAddress(Shared());
                                       }),
                                       as::asCALL_GENERIC);
    else
        engine->RegisterGlobalFunction("Shared@ shared()", asFUNCTION(Shared), as::asCALL_CDECL);
    // Plain value types of 1, 2, 3, 10 and 40 dwords: assignments copy them as blocks.
    for (int dwords : {1, 2, 3, 10, 40})
    {
        const std::string name = "V" + std::to_string(dwords);
        engine->RegisterObjectType(name.c_str(), 4 * dwords, as::asOBJ_VALUE | as::asOBJ_POD);
        engine->RegisterObjectProperty(name.c_str(), "int x0", 0);
        if (dwords > 1)
            engine->RegisterObjectProperty(name.c_str(), "int xl", 4 * (dwords - 1));
    }
    const auto conv = generic ? as::asCALL_GENERIC : as::asCALL_CDECL;
    engine->RegisterObjectType("Counter", 0, as::asOBJ_REF);
    if (!generic)
    {
        engine->RegisterObjectBehaviour("Counter", as::asBEHAVE_FACTORY, "Counter@ f(int)", asFUNCTION(MakeCounter),
                                        as::asCALL_CDECL);
        engine->RegisterObjectBehaviour("Counter", as::asBEHAVE_ADDREF, "void f()", asMETHOD(CCounter, AddRef),
                                        as::asCALL_THISCALL);
        engine->RegisterObjectBehaviour("Counter", as::asBEHAVE_RELEASE, "void f()", asMETHOD(CCounter, Release),
                                        as::asCALL_THISCALL);
        engine->RegisterObjectMethod("Counter", "int add(int, int)", asMETHOD(CCounter, Add), as::asCALL_THISCALL);
        engine->RegisterObjectMethod("Counter", "int fail(int)", asMETHOD(CCounter, Fail), as::asCALL_THISCALL);
        engine->RegisterGlobalFunction("void print(const string &in)", asFUNCTION(Print), conv);
        engine->RegisterGlobalFunction("int liveCounters()", asFUNCTION(LiveCounters), conv);
        engine->RegisterGlobalFunction("int appTwice(int)", asFUNCTION(AppTwice), conv);
        engine->RegisterGlobalFunction(
            "double mix(int, double, float, int64, int8, uint16, double, int, float, int)", asFUNCTION(Mix), conv);
        engine->RegisterGlobalFunction("int64 wide(int64)", asFUNCTION(Wide), conv);
        engine->RegisterGlobalFunction("int8 narrow(int)", asFUNCTION(Narrow), conv);
        return;
    }
    engine->RegisterObjectBehaviour(
        "Counter", as::asBEHAVE_FACTORY, "Counter@ f(int)",
        asFUNCTION(+[](as::asIScriptGeneric* g) { *static_cast<CCounter**>(g->GetAddressOfReturnLocation()) = MakeCounter(Arg<int>(g, 0)); }),
        conv);
    engine->RegisterObjectBehaviour(
        "Counter", as::asBEHAVE_ADDREF, "void f()",
        asFUNCTION(+[](as::asIScriptGeneric* g) { static_cast<CCounter*>(g->GetObject())->AddRef(); }), conv);
    engine->RegisterObjectBehaviour(
        "Counter", as::asBEHAVE_RELEASE, "void f()",
        asFUNCTION(+[](as::asIScriptGeneric* g) { static_cast<CCounter*>(g->GetObject())->Release(); }), conv);
    engine->RegisterObjectMethod("Counter", "int add(int, int)", asFUNCTION(+[](as::asIScriptGeneric* g) {
                                     g->SetReturnDWord(static_cast<as::asDWORD>(
                                         static_cast<CCounter*>(g->GetObject())->Add(Arg<int>(g, 0), Arg<int>(g, 1))));
                                 }),
                                 conv);
    engine->RegisterObjectMethod("Counter", "int fail(int)", asFUNCTION(+[](as::asIScriptGeneric* g) {
                                     g->SetReturnDWord(static_cast<as::asDWORD>(
                                         static_cast<CCounter*>(g->GetObject())->Fail(Arg<int>(g, 0))));
                                 }),
                                 conv);
    engine->RegisterGlobalFunction("void print(const string &in)", asFUNCTION(+[](as::asIScriptGeneric* g) {
                                       Print(*static_cast<std::string*>(g->GetArgObject(0)));
                                   }),
                                   conv);
    engine->RegisterGlobalFunction(
        "int liveCounters()",
        asFUNCTION(+[](as::asIScriptGeneric* g) { g->SetReturnDWord(static_cast<as::asDWORD>(LiveCounters())); }),
        conv);
    engine->RegisterGlobalFunction(
        "int appTwice(int)",
        asFUNCTION(+[](as::asIScriptGeneric* g) { g->SetReturnDWord(static_cast<as::asDWORD>(AppTwice(Arg<int>(g, 0)))); }),
        conv);
    engine->RegisterGlobalFunction(
        "double mix(int, double, float, int64, int8, uint16, double, int, float, int)",
        asFUNCTION(+[](as::asIScriptGeneric* g) {
            g->SetReturnDouble(Mix(Arg<int>(g, 0), g->GetArgDouble(1), g->GetArgFloat(2),
                                   static_cast<std::int64_t>(g->GetArgQWord(3)), static_cast<std::int8_t>(g->GetArgByte(4)),
                                   g->GetArgWord(5), g->GetArgDouble(6), Arg<int>(g, 7), g->GetArgFloat(8),
                                   Arg<int>(g, 9)));
        }),
        conv);
    engine->RegisterGlobalFunction("int64 wide(int64)", asFUNCTION(+[](as::asIScriptGeneric* g) {
                                       g->SetReturnQWord(static_cast<as::asQWORD>(
                                           Wide(static_cast<std::int64_t>(g->GetArgQWord(0)))));
                                   }),
                                   conv);
    engine->RegisterGlobalFunction("int8 narrow(int)", asFUNCTION(+[](as::asIScriptGeneric* g) {
                                       g->SetReturnByte(static_cast<as::asBYTE>(Narrow(Arg<int>(g, 0))));
                                   }),
                                   conv);
}

// Declarations every generated script shares.
const char* const kPrelude = R"(
interface I { int f(int a); }
class Base : I { int v; Base(int x) { v = x; } int f(int a) { return a + v; } }
class Derived : Base { Derived(int x) { super(x * 2); } int f(int a) override { return a * v + 1; } }
class Other { int w = 3; }
class Holder { Counter@ c; Base@ b; int[] list = {1, 2, 3}; }
class Box { int n = 1; Cell c; string s = "b"; Box() {} Box(int x) { n = x; } }
funcdef int FN(int);
int twice(int a) { return a * 2; }
int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
int depth(int n) { return n == 0 ? 0 : 1 + depth(n - 1); }
import int missing(int) from "nowhere";
void setOut(int &out x, int v) { x = v * 2; }
int useBase(Base@ b) { return b is null ? -1 : b.v; }
int useCounter(Counter@ c) { return c.add(1, 1); }
)";

// Function bodies over a parameter k; each is one case of the family.
const char* const kSnippets[] = {
    "Base@ b = Base(k); Base@ c = b; @b = c; @c = b; return b.f(k) + c.v;",
    "I@ i = Derived(k); Base@ b = cast<Base>(i); Other@ o = cast<Other>(i); return (b is null ? 0 : b.f(1)) + (o is null ? 7 : 9);",
    "I@ i = Base(k); return i.f(k) + (cast<Derived>(i) is null ? 1 : 2);",
    "FN@ p = twice; FN@ q = null; int r = p(k); if (q is null) r++; return r;",
    "FN@ q = null; return q(k);",
    "FN@ p = appTwice; return p(k) + 1;",
    "return fib(k % 15);",
    "return depth(k % 400 + 300);",
    "Counter@ c = Counter(k); Counter@ d = c; @c = null; return d.add(k, 2) + liveCounters();",
    "Counter@ c = Counter(k); Counter@ d = c; @c = d; return c.add(1, 1) + liveCounters();",
    "Holder h; @h.c = Counter(k); @h.b = Derived(k); Holder@ g = h; return g.c.add(k, 3) + g.b.f(2) + g.list[2];",
    "Counter@ c = Counter(k); return c.fail(k);",
    "return int(mix(k, 1.5, 2.5f, k * 3, int8(k), uint16(k), -0.25, k + 1, 0.125f, 7));",
    "return int(wide(k) >> 32) + narrow(k + 250);",
    "print('v' + k); string s = 'x'; for (int i = 0; i < 3; i++) s += k; print(s); return s.length();",
    "array<int> a = {k, k + 1, k + 2}; array<Base@> bs = {Base(k), null, Derived(1)}; return a[0] + a[2] + a.length() + bs[2].f(k);",
    "array<int> a = {1}; return a[k];",
    "return twice(k) / (k - k);",
    "return missing(k);",
    "Base@ b = null; return b.v;",
    "Counter@ c; int s = 0; for (int i = 0; i < 20; i++) { @c = Counter(i); s += c.add(i, k); } return s + liveCounters();",
    "Derived d(k); Base@ b = d; I@ i = b; return i.f(3) + b.f(4);",
    "V1 a; a.x0 = k; V1 b; b = a; return b.x0;",
    "Shared@ s = shared(); Shared@ t = s; @s = null; return t.value + k;",
    "Counter@ c = null; Counter@ d = Counter(k); @d = null; return liveCounters();",
    "int v = 0; setOut(v, twice(k)); int w; setOut(w, v); return v + w;",
    "return useBase(Base(k)) + useBase(null) + useCounter(Counter(k)) + liveCounters();",
    "V2 a; a.x0 = k; a.xl = 2; V2 b; b = a; return b.x0 * b.xl;",
    "V3 a; a.x0 = k; a.xl = 3; V3 b; b = a; return b.x0 - b.xl;",
    "V10 a; a.x0 = k; a.xl = 10; V10 b; b = a; V10 c = b; return c.x0 + c.xl;",
    "V40 a; a.x0 = k; a.xl = 40; V40 b; b = a; return b.x0 + b.xl;",
    "Box b; Box@ h = Box(k); return b.c.v + h.n + h.s.length() + liveCounters();",
    "Box b(k); refuseNextCell(); Box c; return b.n;",
    "refuseNextCell(); Box@ h = Box(k); return h is null ? 1 : 2;",
};

class CObjectGenerator
{
public:
    explicit CObjectGenerator(unsigned seed) : m_Random(seed) {}

    // A script of a few functions over the snippets, and the calls to make.
    std::string Next(std::vector<std::string>& declarations, int functions)
    {
        std::string code = kPrelude;
        declarations.clear();
        for (int i = 0; i < functions; ++i)
        {
            const int snippet = Below(static_cast<int>(std::size(kSnippets)));
            const std::string name = "s" + std::to_string(i);
            code += "int " + name + "(int k) { " + kSnippets[snippet] + " }\n";
            declarations.push_back("int " + name + "(int)");
        }
        return code;
    }
    std::uint64_t Argument() { return static_cast<std::uint64_t>(Below(40) - 5); }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }
    std::mt19937 m_Random;
};

constexpr int kObjectScripts = 500;

// The opcodes of the family the corpus reaches natively (the library emits GETREF for
// none of its scripts).
const as::asEBCInstr kReachedObjectOpcodes[] = {
    as::asBC_CALL,      as::asBC_RET,     as::asBC_CALLSYS,  as::asBC_CALLINTF,  as::asBC_SUSPEND,
    as::asBC_FREE,      as::asBC_LOADOBJ, as::asBC_STOREOBJ, as::asBC_REFCPY,    as::asBC_RefCpyV,
    as::asBC_LoadThisR, as::asBC_CALLBND, as::asBC_GETOBJ,   as::asBC_GETOBJREF, as::asBC_CHKREF,
    as::asBC_Cast,      as::asBC_CallPtr, as::asBC_COPY,     as::asBC_ALLOC};

class ObjectTranslation : public testing::TestWithParam<bool>
{
};

// Every generated script gives the same results, printed text, exceptions and live
// objects with the JIT as without, with native and with generic registrations.
// Runs the object corpus, each call once in the virtual machine and once natively.
void RunObjectCorpus(bool generic, unsigned seed)
{
    CObjectGenerator generator(seed);
    std::string printed[2];
    for (int s = 0; s < kObjectScripts; ++s)
    {
        CScriptOracle oracle([generic](as::asIScriptEngine* engine, std::string*) { RegisterHost(engine, generic); });
        EXPECT_TRUE(oracle.Attached());
        std::vector<std::string> declarations;
        const std::string code = generator.Next(declarations, 4);
        if (!oracle.Build(code))
        {
            ADD_FAILURE() << code << oracle.Messages();
            continue;
        }
        for (const std::string& declaration : declarations)
        {
            const std::vector<std::uint64_t> arguments = {generator.Argument()};
            SScriptOutcome outcomes[2];
            for (int jit = 0; jit < 2; ++jit)
            {
                printed[jit].clear();
                g_pPrinted = &printed[jit];
                const int live = g_LiveCounters.load();
                outcomes[jit] = oracle.Run(jit == 1, declaration.c_str(), arguments);
                outcomes[jit].printed = printed[jit] + " live " + std::to_string(g_LiveCounters.load() - live);
            }
            EXPECT_EQ(outcomes[0], outcomes[1]) << code << declaration << " with " << arguments[0]
                                                << "\nVM:  " << Describe(outcomes[0])
                                                << "\nJIT: " << Describe(outcomes[1]);
        }
    }
}

TEST_P(ObjectTranslation, GeneratedScriptsGiveTheVirtualMachinesResults)
{
    const bool generic = GetParam();
    Corvel::Test::Differential::CNativeCounts native;
    RunObjectCorpus(generic, generic ? 5u : 6u);
    std::string unreached;
    for (as::asEBCInstr op : kReachedObjectOpcodes)
        if (native[op] == 0)
            unreached += std::to_string(op) + " ";
    EXPECT_EQ(unreached, "") << "opcodes no generated script ran natively";
}

// A handle copied onto itself keeps its object: the new reference comes before the
// old one goes. (The virtual machine releases first and reads the freed object, so
// this runs natively only.)
TEST(ObjectTranslation, HandleCopiedOntoItselfKeepsItsObject)
{
    Corvel::Test::Differential::CNativeCounts native;
    CScriptOracle oracle([](as::asIScriptEngine* engine, std::string*) { RegisterHost(engine, false); });
    ASSERT_TRUE(oracle.Build("int f(int k) { Counter@ c = Counter(k); @c = c; return c.add(1, 1); }"));
    std::string printed;
    g_pPrinted = &printed;
    const int live = g_LiveCounters.load();
    const SScriptOutcome outcome = oracle.Run(true, "int f(int)", {7});
    EXPECT_EQ(outcome.state, as::asEXECUTION_FINISHED) << Describe(outcome);
    EXPECT_EQ(outcome.value, 8u);
    EXPECT_EQ(printed, "~7;");
    EXPECT_EQ(g_LiveCounters.load(), live);
    EXPECT_GT(native[as::asBC_REFCPY] + native[as::asBC_RefCpyV], 0u);
}

// Each construction of P allocates three times: P itself and its script member Q
// (script objects), and its Cell (an application value type).
TEST(ObjectTranslation, ScriptAndApplicationAllocationsRunNatively)
{
    for (bool generic : {false, true})
    {
        Corvel::Test::Differential::CNativeCounts native;
        CScriptOracle oracle([generic](as::asIScriptEngine* engine, std::string*) { RegisterHost(engine, generic); });
        ASSERT_TRUE(oracle.Build("class Q { int a = 2; } class P { Cell c; Q q; int n = 3; }\n"
                                 "int f(int k) { int s = 0; for (int i = 0; i < k; i++) { P p; s += p.c.v * p.q.a + "
                                 "p.n; } return s + liveCounters(); }"));
        const int live = g_LiveCounters.load();
        const SScriptOutcome vm = oracle.Run(false, "int f(int)", {10});
        const std::uint64_t allocationsInTheVM = native[as::asBC_ALLOC];
        const SScriptOutcome jit = oracle.Run(true, "int f(int)", {10});
        EXPECT_EQ(vm, jit) << Describe(vm) << "\n" << Describe(jit);
        EXPECT_EQ(vm.state, as::asEXECUTION_FINISHED) << Describe(vm);
        EXPECT_EQ(g_LiveCounters.load(), live);
        EXPECT_EQ(allocationsInTheVM, 0u);
        EXPECT_EQ(native[as::asBC_ALLOC], 30u) << (generic ? "generic" : "native");
    }
}

int g_Depth = 0;

void Deeper()
{
    if (++g_Depth == 20000)
        as::asGetActiveContext()->SetException("deep enough");
}

// Each script call nests no native frame past a bound: a recursion deeper than the
// machine stack could hold runs as in the virtual machine.
TEST(ObjectTranslation, DeepRecursionGivesTheVirtualMachinesResult)
{
    CScriptOracle oracle([](as::asIScriptEngine* engine, std::string*) {
        engine->RegisterGlobalFunction("void deeper()", asFUNCTION(Deeper), as::asCALL_CDECL);
    });
    Corvel::Test::Differential::CNativeCounts native;
    ASSERT_TRUE(oracle.Build("void down() { deeper(); down(); }"));
    g_Depth = 0;
    const SScriptOutcome vm = oracle.Run(false, "void down()", {});
    EXPECT_EQ(vm.exception, "deep enough");
    // On a thread of half a megabyte, as script threads may have.
    struct SJob
    {
        CScriptOracle* oracle;
        SScriptOutcome outcome;
    } job{&oracle, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    g_Depth = 0;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* data) -> void* {
                      auto* j = static_cast<SJob*>(data);
                      j->outcome = j->oracle->Run(true, "void down()", {});
                      as::asThreadCleanup();
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.outcome, vm);
    // Every level but the one that raised called down natively.
    EXPECT_EQ(native[as::asBC_CALL], 19999u);
}

int g_Ticks = 0;
int g_AbortAt = 0;

void Tick()
{
    if (++g_Ticks == g_AbortAt)
        as::asGetActiveContext()->Abort();
}

// An abort requested inside an application call stops the loop that made it before
// its next round.
TEST(ObjectTranslation, AbortInsideAnApplicationCallStopsTheLoopAtOnce)
{
    for (bool jit : {false, true})
    {
        CScriptOracle oracle([](as::asIScriptEngine* engine, std::string*) {
            engine->RegisterGlobalFunction("void tick()", asFUNCTION(Tick), as::asCALL_CDECL);
        });
        ASSERT_TRUE(oracle.Build("void spin() { while (true) { tick(); } }"));
        g_Ticks = 0;
        g_AbortAt = 5;
        EXPECT_EQ(oracle.Run(jit, "void spin()", {}).state, as::asEXECUTION_ABORTED);
        EXPECT_EQ(g_Ticks, 5) << (jit ? "JIT" : "VM");
    }
}

// A loop with nothing in it reaches its suspension check natively: an abort from
// another thread ends it.
TEST(ObjectTranslation, AbortFromAnotherThreadEndsAnEmptyNativeLoop)
{
    Corvel::Test::Differential::CNativeCounts native;
    CScriptOracle oracle;
    ASSERT_TRUE(oracle.Build("void spin() { while (true) {} }"));
    as::asIScriptEngine* engine = oracle.Engine(true);
    as::asIScriptContext* context = engine->CreateContext();
    context->Prepare(engine->GetModule("oracle")->GetFunctionByDecl("void spin()"));
    // The abort comes once the loop has gone round natively (an abort before the run
    // starts would be lost with the preparation); a loop that never gets there is still
    // ended after a generous while, to fail below instead of hanging.
    std::thread aborter([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (native.Load(as::asBC_SUSPEND) < 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        context->Abort();
    });
    EXPECT_EQ(context->Execute(), as::asEXECUTION_ABORTED);
    aborter.join();
    context->Release();
    // The loop ran its suspension check natively, round after round.
    EXPECT_GT(native[as::asBC_SUSPEND], 1u);
}

TEST_P(ObjectTranslation, GeneratedScriptsAgreeWithTheFamilyHandedBack)
{
    const std::vector<std::uint8_t> family(std::begin(kReachedObjectOpcodes),
                                           std::end(kReachedObjectOpcodes));
    Corvel::Test::Differential::CHandedBack handedBack(family);
    Corvel::Test::Differential::CNativeCounts native;
    RunObjectCorpus(GetParam(), 99);
    for (as::asEBCInstr op : kReachedObjectOpcodes)
        EXPECT_EQ(native[op], 0u) << op;
}

INSTANTIATE_TEST_SUITE_P(CallingConventions, ObjectTranslation, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Generic" : "Native"; });

} // namespace
