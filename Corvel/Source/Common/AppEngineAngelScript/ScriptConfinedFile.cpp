/*
 * Exposes the standard file add-on to scripts as the type "file", with its opening step replaced.
 * Registration binds the other methods straight to the add-on class, while open() goes through a
 * function here that resolves the path for the running script's engine and opens the result. What
 * a script later reads or writes therefore goes through a file opened that way.
 */
#include "AppEngineAngelScript/ScriptConfinedFile.h"

#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "AppEngineAngelScript/ScriptPathPolicy.h"

#include <angelscript/scriptfile.h>

#include <new>
#include <string>

namespace Corvel::AngelScriptEngine {

namespace {

using AS_NAMESPACE_QUALIFIER CScriptFile;

// The nothrow form turns a failed allocation into a null handle instead of a C++ exception leaving
// through the script engine.
CScriptFile* CreateFile()
{
    return new (std::nothrow) CScriptFile();
}

int OpenConfined(CScriptFile* file, const std::string& path, const std::string& mode)
{
    // ResolveScriptPath needs the engine, and the active context is how a plain function finds the
    // one whose script called it; outside a running script there is none, and the call gives -1.
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    std::string resolved;
    if (context == nullptr || !ResolveScriptPath(*context->GetEngine(), path, resolved))
        return -1;
    // The resolved name is what passed the check, so it is opened rather than the script's own
    // spelling.
    return file->Open(resolved, mode);
}

} // namespace

int RegisterScriptConfinedFile(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return asINVALID_ARG;
    // Each later step runs only while result is non-negative, so the first failure is what the
    // caller gets; the type must exist before behaviours can attach to it.
    int result = engine->RegisterObjectType("file", 0, asOBJ_REF);
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "file", asBEHAVE_FACTORY,
                                         {"file @f()", asFUNCTION(CreateFile), asCALL_CDECL,
                                          asFUNCTION(GenericFunction<&CreateFile>)});
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "file", asBEHAVE_ADDREF,
                                         CORVEL_SCRIPT_METHOD(CScriptFile, AddRef, "void f()"));
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "file", asBEHAVE_RELEASE,
                                         CORVEL_SCRIPT_METHOD(CScriptFile, Release, "void f()"));
    if (result >= 0)
        result = RegisterScriptMethods(
            *engine, "file",
            {
                CORVEL_SCRIPT_OBJ_FIRST(OpenConfined, "int open(const string &in, const string &in)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, Close, "int close()"),
                CORVEL_SCRIPT_METHOD(CScriptFile, GetSize, "int getSize() const"),
                CORVEL_SCRIPT_METHOD(CScriptFile, IsEOF, "bool isEndOfFile() const"),
                CORVEL_SCRIPT_METHOD(CScriptFile, ReadString, "string readString(uint)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, ReadLine, "string readLine()"),
                CORVEL_SCRIPT_METHOD(CScriptFile, ReadInt, "int64 readInt(uint)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, ReadUInt, "uint64 readUInt(uint)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, ReadFloat, "float readFloat()"),
                CORVEL_SCRIPT_METHOD(CScriptFile, ReadDouble, "double readDouble()"),
                CORVEL_SCRIPT_METHOD(CScriptFile, WriteString, "int writeString(const string &in)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, WriteInt, "int writeInt(int64, uint)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, WriteUInt, "int writeUInt(uint64, uint)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, WriteFloat, "int writeFloat(float)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, WriteDouble, "int writeDouble(double)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, GetPos, "int getPos() const"),
                CORVEL_SCRIPT_METHOD(CScriptFile, SetPos, "int setPos(int)"),
                CORVEL_SCRIPT_METHOD(CScriptFile, MovePos, "int movePos(int)"),
            });
    if (result < 0)
        return result;
    // Scripts read and write this member in place by its offset, so no wrapper is needed.
    return engine->RegisterObjectProperty("file", "bool mostSignificantByteFirst",
                                          asOFFSET(CScriptFile, mostSignificantByteFirst));
}

} // namespace Corvel::AngelScriptEngine
