/*
 * Carries out, on behalf of generated code, the script instructions that need the library's
 * context, engine or number rules. The call helpers work directly on the context's private fields
 * through offsets from the current layout, and pass to the library's own methods where the short
 * path does not apply. ScriptCall pushes a five-value record of the caller and enters the new
 * function; Return pops the same record, so the two must agree on its order. The number helpers
 * take addresses, read their operands before they store, and leave the checks for zero divisors to
 * the code that calls them.
 */
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"

#include "AppEngineAngelScript/JIT/AngelScriptInternals.h"
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Corvel::AngelScriptEngine::JITRuntime {

namespace {

using asCContext = AS_NAMESPACE_QUALIFIER asCContext;
using asCScriptEngine = AS_NAMESPACE_QUALIFIER asCScriptEngine;
using asCScriptFunction = AS_NAMESPACE_QUALIFIER asCScriptFunction;
using asCObjectType = AS_NAMESPACE_QUALIFIER asCObjectType;
using asCScriptObject = AS_NAMESPACE_QUALIFIER asCScriptObject;
using asSSystemFunctionInterface = AS_NAMESPACE_QUALIFIER asSSystemFunctionInterface;
using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;
using asPWORD = AS_NAMESPACE_QUALIFIER asPWORD;
using asUINT = AS_NAMESPACE_QUALIFIER asUINT;

// The library's execution states as plain ints, because the status field is reached by offset and
// compared as an int.
constexpr int kStatusFinished = 0;
constexpr int kStatusSuspended = 1;
constexpr int kStatusActive = 6;

// The offset counts bytes from the start of the object. Nothing checks it, so it must come from
// the layout that describes the running library, and T must have the size of the field there.
template <typename T>
T& Field(void* object, int offset)
{
    return *reinterpret_cast<T*>(static_cast<char*>(object) + offset);
}

const SAngelScriptLayout& Layout()
{
    return CAngelScriptLayout::Current();
}

// The public interfaces are the first bases of the library's classes.
asCContext* Internal(asIScriptContext* context)
{
    return reinterpret_cast<asCContext*>(context);
}

asCScriptEngine* Internal(asIScriptEngine* engine)
{
    return reinterpret_cast<asCScriptEngine*>(engine);
}

asCScriptFunction* Internal(asIScriptFunction* function)
{
    return reinterpret_cast<asCScriptFunction*>(function);
}

asCObjectType* Internal(asITypeInfo* type)
{
    return reinterpret_cast<asCObjectType*>(type);
}

// Script variables are only dword aligned: 8-byte values are read and written bytewise.
template <typename T>
T Read(const T* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The value is converted to the target's type first and its bytes are copied afterwards, so the
// number of bytes written depends on T and not on V.
template <typename T, typename V>
void Store(T* at, V value)
{
    const T converted = static_cast<T>(value);
    std::memcpy(at, &converted, sizeof converted);
}

// Positive infinity counts as overflow and leaves the result untouched. NaN and negative infinity
// compare false here and are stored like other values.
template <typename T>
void Power(T value, bool* overflow, T* result)
{
    *overflow = value >= std::numeric_limits<T>::infinity();
    if (!*overflow)
        Store(result, value);
}

} // namespace

// The common call is prepared here as the library prepares it: room in the call stack
// and in the current stack block, no suspension or line callback pending. Anything
// else (growing either stack, raising the overflow, the callback) is the library's,
// and so is every call before the probe found the context's registers.
void ScriptCall(asIScriptContext* context, asIScriptFunction* function)
{
    const SAngelScriptLayout& l = Layout();
    constexpr auto kWords = static_cast<asUINT>(SAngelScriptLayout::kCallStateWords);
    if (l.contextRegisters < 0)
    {
        Internal(context)->CallScriptFunction(Internal(function));
        return;
    }
    auto& regs = Field<asSVMRegisters>(context, l.contextRegisters);
    auto* states = Field<asPWORD*>(context, l.contextCallStack);
    // The library's arrays hold an 8-byte pointer, then the length, then the capacity, hence the
    // offsets 8 and 12. The length is a reference because the push below changes it.
    auto& words = Field<asUINT>(context, l.contextCallStack + 8);
    const auto capacity = Field<asUINT>(context, l.contextCallStack + 12);
    auto** blocks = Field<asDWORD**>(context, l.contextStackBlocks);
    const auto blockCount = Field<asUINT>(context, l.contextStackBlocks + 8);
    auto& blockIndex = Field<asUINT>(context, l.contextStackIndex);
    void* data = Field<void*>(function, l.functionScriptData);
    // These tests come before anything is written, so the library still finds the context
    // untouched when it takes the call over. A function without script data has no bytecode to
    // enter.
    if (data == nullptr || regs.doProcessSuspend || words + kWords > capacity || blockIndex >= blockCount)
    {
        Internal(context)->CallScriptFunction(Internal(function));
        return;
    }
    // The stack grows downwards, so the room left is the distance from the block's start up to the
    // stack pointer, counted in dwords. With 400 bytes left there are 100 dwords, enough for a
    // need of up to 100, the reserve included.
    const auto needed = Field<asUINT>(data, l.scriptDataStackNeeded) + SAngelScriptLayout::kReservedStack;
    const auto top = reinterpret_cast<std::uintptr_t>(regs.stackPointer);
    const auto bottom = reinterpret_cast<std::uintptr_t>(blocks[blockIndex]);
    const auto* positions = Field<const int*>(data, l.scriptDataObjectVariablePositions);
    const auto positionCount = Field<asUINT>(data, l.scriptDataObjectVariablePositions + 8);
    const auto onHeap = Field<asUINT>(data, l.scriptDataObjectVariablesOnHeap);
    // The last test keeps the loop below inside the positions array.
    if (top < bottom || (top - bottom) / sizeof(asDWORD) < needed || onHeap > positionCount)
    {
        Internal(context)->CallScriptFunction(Internal(function));
        return;
    }
    // Return reads this record back by position: frame pointer, function, program pointer, stack
    // pointer, block index. A change of order here needs the same change there.
    asPWORD* state = states + words;
    words += kWords;
    state[0] = reinterpret_cast<asPWORD>(regs.stackFramePointer);
    state[1] = Field<asPWORD>(context, l.contextCurrentFunction);
    state[2] = reinterpret_cast<asPWORD>(regs.programPointer);
    state[3] = reinterpret_cast<asPWORD>(regs.stackPointer);
    state[4] = blockIndex;
    Field<asIScriptFunction*>(context, l.contextCurrentFunction) = function;
    regs.programPointer = Field<asDWORD*>(data, l.scriptDataByteCode);
    // The frame begins where the caller left its stack pointer, so the pushed arguments lie from
    // there upwards and the function's variables below. The old frame pointer has to be in the
    // record by now.
    regs.stackFramePointer = regs.stackPointer;
    // Object variables on the heap start null; the others are constructed in place.
    for (asUINT n = 0; n < onHeap; ++n)
    {
        const asPWORD none = 0;
        // Positions count dwords down from the frame. A variable not yet assigned must read as
        // null, or a later release would take stale stack bytes for an object.
        std::memcpy(regs.stackFramePointer - positions[n], &none, sizeof none);
    }
    // This comes after the frame pointer is set, since it moves the stack pointer below the
    // variables of the new frame.
    regs.stackPointer -= Field<asUINT>(data, l.scriptDataVariableSpace);
}

// Leaves the current function. Either the caller's registers come back from the top record, or the
// run ends with the status set to finished.
void Return(asIScriptContext* context)
{
    const SAngelScriptLayout& l = Layout();
    constexpr auto kWords = static_cast<asUINT>(SAngelScriptLayout::kCallStateWords);
    auto* states = Field<asPWORD*>(context, l.contextCallStack);
    auto& words = Field<asUINT>(context, l.contextCallStack + 8);
    // The length is tested first, so an empty call stack is not read. A record whose saved frame
    // pointer is zero has no script caller to go back to and ends the run in the same way.
    if (words < kWords || states[words - kWords] == 0)
    {
        Field<int>(context, l.contextStatus) = kStatusFinished;
        return;
    }
    // Without the registers' offset the fields cannot be restored here, so the library pops the
    // record itself.
    if (l.contextRegisters < 0)
    {
        Internal(context)->PopCallState();
        return;
    }
    // The caller's state, as the library pops it.
    const asPWORD* state = states + words - kWords;
    auto& regs = Field<asSVMRegisters>(context, l.contextRegisters);
    regs.stackFramePointer = reinterpret_cast<asDWORD*>(state[0]);
    Field<asPWORD>(context, l.contextCurrentFunction) = state[1];
    regs.programPointer = reinterpret_cast<asDWORD*>(state[2]);
    regs.stackPointer = reinterpret_cast<asDWORD*>(state[3]);
    Field<asUINT>(context, l.contextStackIndex) = static_cast<asUINT>(state[4]);
    // The record is given up after its values have been read. The array keeps its capacity for the
    // next call.
    words -= kWords;
}

// Runs the line callback when one is set, then tells the generated code whether to stop: 1 for a
// requested suspension, 0 to go on.
std::uint8_t Suspend(asIScriptContext* context)
{
    const SAngelScriptLayout& l = Layout();
    if (Field<bool>(context, l.contextLineCallback))
        Internal(context)->CallLineCallback();
    // Read after the callback, which may itself have asked for the suspension.
    const bool requested = Field<bool>(context, l.contextSuspendRequest);
    if (requested)
    {
        // Steps over the one-dword suspend instruction, so that a resumed context goes on behind
        // it instead of suspending again.
        Field<asSVMRegisters>(context, l.contextRegisters).programPointer += 1;
        int& status = Field<int>(context, l.contextStatus);
        // A callback may have aborted the context or raised an exception. Such a status must stay,
        // so an active one alone becomes suspended.
        if (status == kStatusActive)
            status = kStatusSuspended;
    }
    return requested ? 1 : 0;
}

// Finds the function bound to an import and enters it through ScriptCall. The result is the
// entered function, or null when the generated code must not go on into it.
asIScriptFunction* BoundFunction(asIScriptContext* context, std::int32_t importIndex)
{
    const SAngelScriptLayout& l = Layout();
    asIScriptEngine* engine = context->GetEngine();
    void** imports = Field<void**>(engine, l.engineImports);
    const auto count = Field<AS_NAMESPACE_QUALIFIER asUINT>(engine, l.engineImports + 8);
    // The low 16 bits select the import; the upper half of the operand is dropped. An index past
    // the array gets -1 and so ends as an unbound function, without reading the array.
    const auto index = static_cast<std::uint32_t>(importIndex) & 0xFFFF;
    const int boundId = index < count ? Field<int>(imports[index], l.bindInfoBoundId) : -1;
    if (boundId == -1)
    {
        Internal(context)->SetInternalException("Unbound function called", true);
        return nullptr;
    }
    asIScriptFunction* function = engine->GetFunctionById(boundId);
    // Null without an exception: for a function that is not a script function nothing has been
    // entered and the context is as it was.
    if (function == nullptr || function->GetFuncType() != AS_NAMESPACE_QUALIFIER asFUNC_SCRIPT)
        return nullptr;
    ScriptCall(context, function);
    // ScriptCall returns nothing, so a failure such as a stack overflow shows in the status alone.
    return Field<int>(context, l.contextStatus) == kStatusActive ? function : nullptr;
}

asIScriptFunction* InterfaceCall(asIScriptContext* context, asIScriptFunction* method)
{
    const SAngelScriptLayout& l = Layout();
    Internal(context)->CallInterfaceMethod(Internal(method));
    if (Field<int>(context, l.contextStatus) != kStatusActive)
        return nullptr;
    // The library picks the implementation from the object's type and enters it, so the function
    // to run is the context's current one, not the interface method passed in.
    return Field<asIScriptFunction*>(context, l.contextCurrentFunction);
}

// Gives the same pointer back with one more reference when the object's type derives from the
// target or implements it, else null with the count unchanged. The object must not be null.
void* Cast(void* object, asITypeInfo* target)
{
    auto* scriptObject = static_cast<AS_NAMESPACE_QUALIFIER asIScriptObject*>(object);
    asITypeInfo* type = scriptObject->GetObjectType();
    if (type == nullptr || !(type->DerivesFrom(target) || type->Implements(target)))
        return nullptr;
    scriptObject->AddRef();
    return object;
}

// Allocates and initialises the object, stores it in its destination and pushes it for the
// constructor. The constructor itself is not called here.
void AllocScriptObject(asITypeInfo* type, asIScriptFunction* constructor, asIScriptEngine* engine,
                       asSVMRegisters* registers)
{
    void* memory = Internal(engine)->CallAlloc(Internal(type));
    AS_NAMESPACE_QUALIFIER ScriptObject_Construct(Internal(type), static_cast<asCScriptObject*>(memory));
    // The constructor's arguments lie on top of the stack and the address of the destination just
    // above them, so their size in dwords leads to it.
    const int space = Internal(constructor)->GetSpaceNeededForArguments();
    void* destination = nullptr;
    std::memcpy(&destination, registers->stackPointer + space, sizeof destination);
    // The destination is a variable, only dword aligned.
    if (destination != nullptr)
        std::memcpy(destination, &memory, sizeof memory);
    // The new object goes on top of the arguments, where the constructor expects its object
    // pointer. This must follow the read of the destination, which counts from the old stack
    // pointer.
    registers->stackPointer -= AS_PTR_SIZE;
    std::memcpy(registers->stackPointer, &memory, sizeof memory);
    // The program pointer passes the four dwords of the allocation, so the constructor returns to
    // the instruction behind it.
    registers->programPointer += 4;
}

void* EngineAlloc(asIScriptEngine* engine, asITypeInfo* type)
{
    return Internal(engine)->CallAlloc(Internal(type));
}

// The destructor needs the object's memory, so it runs before the memory is freed.
void Destroy(asIScriptEngine* engine, void* object, std::int32_t destructorId)
{
    Internal(engine)->CallObjectMethod(object, destructorId);
    Internal(engine)->CallFree(object);
}

// The elements are destroyed first, because the library walks the buffer by the list type's
// pattern to find them.
void DestroyList(asIScriptEngine* engine, asITypeInfo* listType, void* buffer)
{
    Internal(engine)->DestroyList(static_cast<unsigned char*>(buffer), Internal(listType));
    Internal(engine)->CallFree(buffer);
}

void Free(asIScriptEngine* engine, void* memory)
{
    Internal(engine)->CallFree(memory);
}

void* ListMemory(std::uint32_t bytes)
{
    // A null from the allocator goes back to the caller unchanged. Otherwise the buffer starts as
    // zeros, so entries not yet filled read as null.
    void* memory = AS_NAMESPACE_QUALIFIER asAllocMem(bytes);
    if (memory != nullptr)
        std::memset(memory, 0, bytes);
    return memory;
}

// Takes the call description from the function itself, while EngineObjectMethod is given one by
// its caller.
void ObjectMethod(asIScriptEngine* engine, void* object, asIScriptFunction* function)
{
    auto* description = Field<asSSystemFunctionInterface*>(function, Layout().functionCallDescription);
    Internal(engine)->CallObjectMethod(object, description, Internal(function));
}

void EngineObjectMethod(asIScriptEngine* engine, void* object, void* description, asIScriptFunction* function)
{
    Internal(engine)->CallObjectMethod(object, static_cast<asSSystemFunctionInterface*>(description),
                                       Internal(function));
}

void PowF(const float* a, const float* b, bool* overflow, float* result)
{
    Power(std::pow(Read(a), Read(b)), overflow, result);
}

void PowD(const double* a, const double* b, bool* overflow, double* result)
{
    Power(std::pow(Read(a), Read(b)), overflow, result);
}

void PowDI(const double* a, std::int32_t b, bool* overflow, double* result)
{
    // The exponent arrives by value and widens to double exactly, since a double holds any 32-bit
    // integer.
    Power(std::pow(Read(a), static_cast<double>(b)), overflow, result);
}

void PowI64(const std::int64_t* a, const std::int64_t* b, bool* overflow, std::int64_t* result)
{
    // Computed in a local, because on overflow the target must keep its value: it may be one of
    // the operands, and the virtual machine repeats the power from them.
    const std::int64_t value = AS_NAMESPACE_QUALIFIER as_powi64(Read(a), Read(b), *overflow);
    if (!*overflow)
        Store(result, value);
}

void PowU64(const std::uint64_t* a, const std::uint64_t* b, bool* overflow, std::uint64_t* result)
{
    const std::uint64_t value = AS_NAMESPACE_QUALIFIER as_powu64(Read(a), Read(b), *overflow);
    if (!*overflow)
        Store(result, value);
}

float FmodF(const float* a, const float* b)
{
    return std::fmod(Read(a), Read(b));
}

double FmodD(const double* a, const double* b)
{
    return std::fmod(Read(a), Read(b));
}

// The generated code has sent zero divisors and INT64_MIN / -1 back before it calls; the processor
// would trap on either. The result may share a variable with an operand, as both are read before
// the store.
void DivI64(const std::int64_t* a, const std::int64_t* b, std::int64_t* result)
{
    Store(result, Read(a) / Read(b));
}

void ModI64(const std::int64_t* a, const std::int64_t* b, std::int64_t* result)
{
    // The remainder takes the sign of the dividend: -7 % 2 gives -1.
    Store(result, Read(a) % Read(b));
}

std::int32_t CmpI64(const std::int64_t* a, const std::int64_t* b)
{
    return Read(a) == Read(b) ? 0 : Read(a) < Read(b) ? -1 : 1;
}

std::int32_t CmpU64(const std::uint64_t* a, const std::uint64_t* b)
{
    // The same order as CmpI64 but unsigned: 0xFFFFFFFFFFFFFFFF against 1 gives 1 here and -1
    // there.
    return Read(a) == Read(b) ? 0 : Read(a) < Read(b) ? -1 : 1;
}

void FloatToInt(const float* from, std::int32_t* to)
{
    // The fraction is cut off towards zero: -2.7 gives -2.
    Store(to, static_cast<std::int32_t>(Read(from)));
}

void UIntToFloat(const std::uint32_t* from, float* to)
{
    // A float holds 24 significant bits, so large values are rounded: 16777217 becomes 16777216.
    Store(to, static_cast<float>(Read(from)));
}

// Through a signed 32-bit value, as the virtual machine converts: values past 2^31
// give 0x80000000.
void FloatToUInt(const float* from, std::uint32_t* to)
{
    // A negative value wraps: -1.0 becomes the signed -1 and then 0xFFFFFFFF.
    Store(to, static_cast<std::uint32_t>(static_cast<std::int32_t>(Read(from))));
}

void DoubleToInt(const double* from, std::int32_t* to)
{
    Store(to, static_cast<std::int32_t>(Read(from)));
}

// Through a signed 32-bit value, as the virtual machine converts: values past 2^31
// give 0x80000000.
void DoubleToUInt(const double* from, std::uint32_t* to)
{
    Store(to, static_cast<std::uint32_t>(static_cast<std::int32_t>(Read(from))));
}

void UIntToDouble(const std::uint32_t* from, double* to)
{
    Store(to, static_cast<double>(Read(from)));
}

void Int64ToInt(const std::int64_t* from, std::int32_t* to)
{
    // Keeps the low 32 bits: 0x100000005 gives 5.
    Store(to, static_cast<std::int32_t>(Read(from)));
}

void UIntToInt64(const std::uint32_t* from, std::int64_t* to)
{
    // The upper half becomes zero, so 0xFFFFFFFF gives 4294967295. IntToInt64 extends the sign
    // instead, and the same bits give -1 there.
    Store(to, static_cast<std::int64_t>(Read(from)));
}

void IntToInt64(const std::int32_t* from, std::int64_t* to)
{
    Store(to, Read(from));
}

void FloatToInt64(const float* from, std::int64_t* to)
{
    Store(to, static_cast<std::int64_t>(Read(from)));
}

void DoubleToInt64(const double* from, std::int64_t* to)
{
    Store(to, static_cast<std::int64_t>(Read(from)));
}

// Through a signed 64-bit value, as the virtual machine converts.
void FloatToUInt64(const float* from, std::uint64_t* to)
{
    Store(to, static_cast<std::uint64_t>(static_cast<std::int64_t>(Read(from))));
}

// Through a signed 64-bit value, as the virtual machine converts.
void DoubleToUInt64(const double* from, std::uint64_t* to)
{
    Store(to, static_cast<std::uint64_t>(static_cast<std::int64_t>(Read(from))));
}

void Int64ToFloat(const std::int64_t* from, float* to)
{
    Store(to, static_cast<float>(Read(from)));
}

void UInt64ToFloat(const std::uint64_t* from, float* to)
{
    Store(to, static_cast<float>(Read(from)));
}

void Int64ToDouble(const std::int64_t* from, double* to)
{
    Store(to, static_cast<double>(Read(from)));
}

void UInt64ToDouble(const std::uint64_t* from, double* to)
{
    // Exact up to 2^53, rounded beyond: 9007199254740993 becomes 9007199254740992.
    Store(to, static_cast<double>(Read(from)));
}

// The opcode is the low byte of the instruction's first dword, so callers may pass the whole
// dword. A type without a positive size gives 0.
std::uint32_t InstructionSize(std::uint32_t opcode)
{
    const int size = AS_NAMESPACE_QUALIFIER asBCTypeSize[AS_NAMESPACE_QUALIFIER asBCInfo[opcode & 0xFF].type];
    return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

} // namespace Corvel::AngelScriptEngine::JITRuntime
