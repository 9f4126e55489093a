#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"

#include "TranslatedCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace as = AngelScript;
using asDWORD = as::asDWORD;
using Corvel::Test::AddInstruction;
using Corvel::Test::CTranslatedCode;

int Triple(int value)
{
    return value * 3;
}

// An engine with script classes, an interface, a script function and an application
// function for hand-made object byte code to work on.
class CObjectEngine
{
public:
    CObjectEngine()
    {
        m_pEngine = as::asCreateScriptEngine(ANGELSCRIPT_VERSION);
        if (m_pEngine == nullptr)
            return;
        m_pEngine->RegisterGlobalFunction("int triple(int)", asFUNCTION(Triple), as::asCALL_CDECL);
        m_pModule = m_pEngine->GetModule("objects", as::asGM_ALWAYS_CREATE);
        m_pModule->AddScriptSection("objects", "interface I {} class A {} class B {} class C : I {}\n"
                                               "int twice(int x) { return x * 2; }\n");
        m_Built = m_pModule->Build() >= 0;
    }
    ~CObjectEngine()
    {
        if (m_pEngine != nullptr)
            m_pEngine->ShutDownAndRelease();
    }
    CObjectEngine(const CObjectEngine&) = delete;
    CObjectEngine& operator=(const CObjectEngine&) = delete;

    bool Built() const { return m_Built; }
    as::asIScriptEngine* Engine() const { return m_pEngine; }
    as::asIScriptFunction* Script() const { return m_pModule->GetFunctionByName("twice"); }
    as::asIScriptFunction* Application() const { return m_pEngine->GetGlobalFunctionByDecl("int triple(int)"); }
    as::asITypeInfo* Type(const char* name) const { return m_pModule->GetTypeInfoByName(name); }
    as::asIScriptObject* Make(const char* name) const
    {
        return static_cast<as::asIScriptObject*>(m_pEngine->CreateScriptObject(Type(name)));
    }

private:
    as::asIScriptEngine* m_pEngine = nullptr;
    as::asIScriptModule* m_pModule = nullptr;
    bool m_Built = false;
};

// A function pointer the native code cannot call leaves the instruction, with the
// stack and the variable as they were, to the virtual machine.
TEST(ObjectHandBack, CallPointerOfNullOrOfAnApplicationFunctionHandsBack)
{
    CObjectEngine objects;
    ASSERT_TRUE(objects.Built());
    ASSERT_EQ(objects.Application()->GetFuncType(), as::asFUNC_SYSTEM);
    const struct
    {
        const char* name;
        as::asIScriptFunction* function;
    } cases[] = {{"null", nullptr}, {"application", objects.Application()}};
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, as::asBC_CallPtr, 2);
        CTranslatedCode translated(code, objects.Script());
        ASSERT_TRUE(translated.Ok()) << c.name;
        asDWORD frame[8] = {};
        asDWORD stack[8] = {};
        std::memcpy(&frame[6], &c.function, sizeof c.function);
        as::asSVMRegisters registers{};
        registers.stackFramePointer = &frame[8];
        registers.stackPointer = &stack[4];
        EXPECT_EQ(translated.Run(registers), 0) << c.name;
        EXPECT_EQ(translated.StackAfter(), &stack[4]) << c.name;
        as::asIScriptFunction* kept = nullptr;
        std::memcpy(&kept, &frame[6], sizeof kept);
        EXPECT_EQ(kept, c.function) << c.name;
    }
}

// A script function is called natively: the code leaves with the context already in
// the callee, at its first instruction, on a frame over the pushed argument.
TEST(ObjectHandBack, CallPointerOfAScriptFunctionLeavesInTheCallee)
{
    ASSERT_EQ(Corvel::AngelScriptEngine::CAngelScriptLayout::Verify(), "");
    const auto& layout = Corvel::AngelScriptEngine::CAngelScriptLayout::Current();
    CObjectEngine objects;
    ASSERT_TRUE(objects.Built());
    as::asIScriptFunction* twice = objects.Script();
    std::vector<asDWORD> code;
    AddInstruction(code, as::asBC_CallPtr, 2);
    CTranslatedCode translated(code, twice);
    ASSERT_TRUE(translated.Ok());
    as::asIScriptContext* context = objects.Engine()->CreateContext();
    ASSERT_NE(context, nullptr);
    ASSERT_GE(context->Prepare(twice), 0);
    auto& registers = *reinterpret_cast<as::asSVMRegisters*>(reinterpret_cast<char*>(context) + layout.contextRegisters);
    registers.ctx = context;
    asDWORD* frame = registers.stackFramePointer;
    asDWORD* argument = frame - 4;
    *argument = 21;
    std::memcpy(frame - 2, &twice, sizeof twice);
    registers.stackPointer = argument;
    registers.programPointer = code.data();
    asDWORD* callee = twice->GetByteCode();
    ASSERT_NE(callee, nullptr);
    EXPECT_NE(translated.Run(registers), 0);
    EXPECT_EQ(registers.programPointer, callee);
    EXPECT_EQ(registers.stackFramePointer, argument);
    void* current = nullptr;
    std::memcpy(&current, reinterpret_cast<char*>(context) + layout.contextCurrentFunction, sizeof current);
    EXPECT_EQ(current, static_cast<void*>(twice));
    context->Release();
}

struct SCastCase
{
    const char* name;
    const char* object;
    const char* target;
    bool casts;
};

// A cast pops the handle's address; only a cast that succeeds writes the object
// register, with its own reference.
TEST(ObjectHandBack, CastPopsAndWritesTheObjectRegisterOnlyWhenItSucceeds)
{
    CObjectEngine objects;
    ASSERT_TRUE(objects.Built());
    const SCastCase cases[] = {{"unrelated class", "A", "B", false},
                               {"interface not implemented", "A", "I", false},
                               {"null handle", nullptr, "I", false},
                               {"interface implemented", "C", "I", true},
                               {"same class", "A", "A", true}};
    for (const SCastCase& c : cases)
    {
        as::asITypeInfo* target = objects.Type(c.target);
        ASSERT_NE(target, nullptr) << c.name;
        std::vector<asDWORD> code;
        AddInstruction(code, as::asBC_Cast, 0, {static_cast<asDWORD>(target->GetTypeId())});
        CTranslatedCode translated(code, objects.Script());
        ASSERT_TRUE(translated.Ok()) << c.name;
        as::asIScriptObject* object = c.object != nullptr ? objects.Make(c.object) : nullptr;
        const int references = object != nullptr ? object->AddRef() - 1 : 0;
        if (object != nullptr)
            object->Release();
        void* handle = object;
        void* handleAddress = &handle;
        asDWORD stack[8] = {};
        std::memcpy(&stack[4], &handleAddress, sizeof handleAddress);
        int earlier = 0;
        as::asSVMRegisters registers{};
        registers.stackPointer = &stack[4];
        registers.objectRegister = &earlier;
        EXPECT_EQ(translated.Run(registers), 2) << c.name;
        EXPECT_EQ(translated.StackAfter(), &stack[6]) << c.name;
        EXPECT_EQ(registers.objectRegister, c.casts ? static_cast<void*>(object) : &earlier) << c.name;
        EXPECT_EQ(handle, static_cast<void*>(object)) << c.name;
        if (object != nullptr)
        {
            const int now = object->AddRef() - 1;
            object->Release();
            EXPECT_EQ(now, references + (c.casts ? 1 : 0)) << c.name;
            if (c.casts)
                object->Release();
            object->Release();
        }
    }
}

} // namespace
