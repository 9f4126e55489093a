#pragma once

// Exports of the script library that have no public declaration: the routines that
// generated code and the run-time helpers call. Only the names and parameter types
// matter (they give the linker's names); the classes stand for the library's own and
// are only ever reached through pointers the library handed out.

#include <angelscript.h>

#include <cstdint>

BEGIN_AS_NAMESPACE

class asCObjectType;
class asCScriptObject;
struct asSSystemFunctionInterface;

class asCScriptFunction
{
public:
    int GetSpaceNeededForArguments();
};

class asCContext
{
public:
    int CallScriptFunction(asCScriptFunction* function);
    void PopCallState();
    void SetInternalException(const char* text, bool allowCatch);
    int CallInterfaceMethod(asCScriptFunction* function);
    void CallLineCallback();
};

class asCScriptEngine
{
public:
    void* CallAlloc(const asCObjectType* type) const;
    void CallFree(void* memory) const;
    void CallObjectMethod(void* object, int functionId) const;
    void CallObjectMethod(void* object, asSSystemFunctionInterface* description, asCScriptFunction* function) const;
    void DestroyList(unsigned char* buffer, const asCObjectType* listType);
};

int CallSystemFunction(int functionId, asCContext* context);
void ScriptObject_Construct(asCObjectType* type, asCScriptObject* self);
int as_powi(int base, int exponent, bool& overflow);
unsigned int as_powu(unsigned int base, unsigned int exponent, bool& overflow);
long as_powi64(long base, long exponent, bool& overflow);
unsigned long as_powu64(unsigned long base, unsigned long exponent, bool& overflow);

END_AS_NAMESPACE
