#pragma once

#include <angelscript.h>

#include <cstdint>

// The run-time helpers: plain System V functions that generated code calls for the
// instructions too long or too rare to expand, or that need the context or engine.
// They trust their pointers; the generated code checks before it calls.
namespace Corvel::AngelScriptEngine::JITRuntime {

using asIScriptContext = AS_NAMESPACE_QUALIFIER asIScriptContext;
using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;
using asITypeInfo = AS_NAMESPACE_QUALIFIER asITypeInfo;
using asSVMRegisters = AS_NAMESPACE_QUALIFIER asSVMRegisters;

// Context and calls.
void ScriptCall(asIScriptContext* context, asIScriptFunction* function);
void Return(asIScriptContext* context);
std::uint8_t Suspend(asIScriptContext* context);
asIScriptFunction* BoundFunction(asIScriptContext* context, std::int32_t importIndex);
asIScriptFunction* InterfaceCall(asIScriptContext* context, asIScriptFunction* method);
void* Cast(void* object, asITypeInfo* target);

// Allocation and destruction.
void AllocScriptObject(asITypeInfo* type, asIScriptFunction* constructor, asIScriptEngine* engine,
                       asSVMRegisters* registers);
void* EngineAlloc(asIScriptEngine* engine, asITypeInfo* type);
void Destroy(asIScriptEngine* engine, void* object, std::int32_t destructorId);
void DestroyList(asIScriptEngine* engine, asITypeInfo* listType, void* buffer);
void Free(asIScriptEngine* engine, void* memory);
void* ListMemory(std::uint32_t bytes);
void ObjectMethod(asIScriptEngine* engine, void* object, asIScriptFunction* function);
void EngineObjectMethod(asIScriptEngine* engine, void* object, void* description, asIScriptFunction* function);

// Arithmetic; the power helpers keep the result when it overflows.
void PowF(const float* a, const float* b, bool* overflow, float* result);
void PowD(const double* a, const double* b, bool* overflow, double* result);
void PowDI(const double* a, std::int32_t b, bool* overflow, double* result);
void PowI64(const std::int64_t* a, const std::int64_t* b, bool* overflow, std::int64_t* result);
void PowU64(const std::uint64_t* a, const std::uint64_t* b, bool* overflow, std::uint64_t* result);
float FmodF(const float* a, const float* b);
double FmodD(const double* a, const double* b);
void DivI64(const std::int64_t* a, const std::int64_t* b, std::int64_t* result);
void ModI64(const std::int64_t* a, const std::int64_t* b, std::int64_t* result);
std::int32_t CmpI64(const std::int64_t* a, const std::int64_t* b);
std::int32_t CmpU64(const std::uint64_t* a, const std::uint64_t* b);

// Conversions: (source, result).
void FloatToInt(const float* from, std::int32_t* to);
void UIntToFloat(const std::uint32_t* from, float* to);
void FloatToUInt(const float* from, std::uint32_t* to);
void DoubleToInt(const double* from, std::int32_t* to);
void DoubleToUInt(const double* from, std::uint32_t* to);
void UIntToDouble(const std::uint32_t* from, double* to);
void Int64ToInt(const std::int64_t* from, std::int32_t* to);
void UIntToInt64(const std::uint32_t* from, std::int64_t* to);
void IntToInt64(const std::int32_t* from, std::int64_t* to);
void FloatToInt64(const float* from, std::int64_t* to);
void DoubleToInt64(const double* from, std::int64_t* to);
void FloatToUInt64(const float* from, std::uint64_t* to);
void DoubleToUInt64(const double* from, std::uint64_t* to);
void Int64ToFloat(const std::int64_t* from, float* to);
void UInt64ToFloat(const std::uint64_t* from, float* to);
void Int64ToDouble(const std::int64_t* from, double* to);
void UInt64ToDouble(const std::uint64_t* from, double* to);

// The instruction's size in dwords, from the library's tables. Its address is also
// the hint that places code pages near the program.
std::uint32_t InstructionSize(std::uint32_t opcode);

} // namespace Corvel::AngelScriptEngine::JITRuntime
