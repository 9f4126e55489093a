/*
 * Registers the std::string add-on with its number formatting functions replaced by ones that size
 * their text exactly. RegisterStdStringWithSizedFormatting gives the add-on a
 * CFormatReplacingEngine instead of the engine; it passes calls on to the real engine, but spots
 * formatInt, formatUInt and formatFloat by name and registers the functions here under the
 * add-on's own declarations. When a script later calls one, FormatFlags starts a printf format,
 * the function adds its conversion, and FormatSized checks the field sizes, measures and writes.
 * The filter itself is needed only during registration.
 */
#include "AppEngineAngelScript/ScriptStringFormat.h"

#include "AppEngineAngelScript/ScriptMethodBinding.h"

#include <angelscript/scriptstdstring.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace Corvel::AngelScriptEngine::StringFormatDetail {

#if defined(AS_USE_NAMESPACE) || defined(AS_DEBIAN_LIB)
using namespace AngelScript;
#endif

// printf's flags as the add-on reads them from the options text.
std::string FormatFlags(const std::string& options)
{
    // Each flag is looked for anywhere in the text, so order and repeats do not matter: "0+" and
    // "+0" both give "%+0". The options are never copied into the format, so a '%' in a script's
    // text has no effect.
    std::string format = "%";
    // Here 'l' asks for left-justified text; it is not printf's length modifier, which the integer
    // functions add themselves as "ll".
    if (options.find('l') != std::string::npos)
        format += '-';
    if (options.find('+') != std::string::npos)
        format += '+';
    if (options.find(' ') != std::string::npos)
        format += ' ';
    // printf ignores '0' beside '-', and ' ' beside '+', so such combinations need no handling
    // here.
    if (options.find('0') != std::string::npos)
        format += '0';
    return format;
}

// The text of one conversion, measured first and then written into a string of that
// size; a field beyond the limit or a conversion printf refuses raises a script exception.
template <class... Values>
std::string FormatSized(const std::string& format, asUINT width, asUINT precision, Values... values)
{
    // Tested on the unsigned values before printf sees the int copies among the arguments. A width
    // of 4294967295 would arrive there as -1, which printf reads as left-justified in a field of
    // 1.
    if (width > kScriptFormatFieldLimit || precision > kScriptFormatFieldLimit)
    {
        // There is no active context when the call does not come from a running script; the caller
        // then just gets the empty string.
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException("Format width or precision too large");
        return {};
    }
    // With a null buffer of size 0, snprintf writes nothing and returns the length the text would
    // have, without the closing NUL.
    const int length = std::snprintf(nullptr, 0, format.c_str(), values...);
    if (length < 0)
    {
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException("Value cannot be formatted");
        return {};
    }
    // The size excludes the NUL, since std::string keeps a terminator of its own after the last
    // character.
    std::string text(static_cast<std::size_t>(length), '\0');
    // Must get the same format and values as the measuring call, or the length would not fit. The
    // +1 makes room for the NUL, which lands on the string's terminator: "00042" has size 5 and 6
    // is passed; with 5 the last digit would be cut.
    std::snprintf(text.data(), text.size() + 1, format.c_str(), values...);
    return text;
}

// The '*' takes the width from the arguments instead of from digits in the format. For 42 with
// options "0" and width 5 the format is "%0*lld" and the text "00042"; for 255 with "h" and width
// 4 it is "%*llx" and "  ff".
std::string FormatInt(asINT64 value, const std::string& options, asUINT width)
{
    std::string format = FormatFlags(options) + "*ll";
    // The first match decides, so 'h' wins when both 'h' and 'H' are given, and decimal is used
    // when neither is.
    format += options.find('h') != std::string::npos   ? 'x'
              : options.find('H') != std::string::npos ? 'X'
                                                       : 'd';
    // The 0 only satisfies the precision check; the format has no precision, so a value of 0 still
    // prints as "0". The casts must match the format exactly, because variable arguments are not
    // converted: '*' reads an int and "ll" a long long.
    return FormatSized(format, width, 0, static_cast<int>(width), static_cast<long long>(value));
}

// Works as FormatInt does but falls back to 'u', so the upper half of the range keeps its value:
// 18446744073709551615 prints in full, not as -1.
std::string FormatUInt(asQWORD value, const std::string& options, asUINT width)
{
    std::string format = FormatFlags(options) + "*ll";
    format += options.find('h') != std::string::npos   ? 'x'
              : options.find('H') != std::string::npos ? 'X'
                                                       : 'u';
    return FormatSized(format, width, 0, static_cast<int>(width), static_cast<unsigned long long>(value));
}

// For 3.14159 with options "+", width 8 and precision 2 the format is "%+*.*f" and the text "
// +3.14". Width and precision do not bound the length: 1e300 in 'f' style has 301 digits before
// the point, which is why FormatSized measures instead of adding up the two.
std::string FormatFloat(double value, const std::string& options, asUINT width, asUINT precision)
{
    std::string format = FormatFlags(options) + "*.*";
    // As with the hex letters, the lower case one wins when both are given; without either the
    // number is written in plain decimal notation. Precision 0 leaves out the point, so 2.7
    // becomes "3".
    format += options.find('e') != std::string::npos   ? 'e'
              : options.find('E') != std::string::npos ? 'E'
                                                       : 'f';
    // printf reads the two stars from left to right, so width must come before precision, and both
    // before the value.
    return FormatSized(format, width, precision, static_cast<int>(width), static_cast<int>(precision), value);
}

// The engine as the add-on sees it while it registers: everything passes through,
// except that the formatting functions are ours.
class CFormatReplacingEngine final : public asIScriptEngine
{
public:
    // Keeps a plain reference and takes no count on the engine, so the target must outlive the
    // filter.
    explicit CFormatReplacingEngine(asIScriptEngine& target) : m_Target(target) {}

    // Sees each global function the add-on registers. For a replaced one the add-on's declaration
    // is kept, so scripts see the same signature and default arguments, while its pointer,
    // convention and auxiliary object are dropped. The replacement's C++ parameters must therefore
    // agree with that declaration.
    int RegisterGlobalFunction(const char* declaration, const asSFuncPtr& funcPointer, asDWORD callConv,
                               void* auxiliary) override
    {
        const SScriptMethodBinding* replacement = ReplacementFor(declaration);
        if (replacement == nullptr)
            return m_Target.RegisterGlobalFunction(declaration, funcPointer, callConv, auxiliary);
        // The generic wrapper is used when the add-on itself registers generically or when
        // UseGenericCallingConvention() asks for it.
        if (callConv == asCALL_GENERIC || UseGenericCallingConvention())
            return m_Target.RegisterGlobalFunction(declaration, replacement->generic, asCALL_GENERIC);
        // The convention must be the one stored with the replacement, not callConv, since it
        // describes how this pointer is to be called.
        return m_Target.RegisterGlobalFunction(declaration, replacement->native, replacement->convention);
    }

    // Counting goes to the real engine. The filter has no count of its own and is not deleted
    // through Release.
    int AddRef() const override { return m_Target.AddRef(); }
    int Release() const override { return m_Target.Release(); }
    int ShutDownAndRelease() override { return m_Target.ShutDownAndRelease(); }
    // From here to the private part calls are passed on unchanged. asIScriptEngine is abstract, so
    // the filter can be created only while it overrides every pure virtual method; one added to
    // the interface needs a forwarder here, and "override" makes a changed signature fail to
    // compile.
    int SetEngineProperty(asEEngineProp property, asPWORD value) override
    {
        return m_Target.SetEngineProperty(property, value);
    }
    asPWORD GetEngineProperty(asEEngineProp property) const override
    {
        return m_Target.GetEngineProperty(property);
    }
    // The callback is stored in the real engine, so it stays in force after the filter is gone.
    int SetMessageCallback(const asSFuncPtr& callback, void* obj, asDWORD callConv) override
    {
        return m_Target.SetMessageCallback(callback, obj, callConv);
    }
    int ClearMessageCallback() override { return m_Target.ClearMessageCallback(); }
    int WriteMessage(const char* section, int row, int col, asEMsgType type, const char* message) override
    {
        return m_Target.WriteMessage(section, row, col, type, message);
    }
    int SetJITCompiler(asIJITCompiler* compiler) override { return m_Target.SetJITCompiler(compiler); }
    asIJITCompiler* GetJITCompiler() const override { return m_Target.GetJITCompiler(); }
    // Counts and lookups read the real engine, so they include the replaced functions as well.
    asUINT GetGlobalFunctionCount() const override { return m_Target.GetGlobalFunctionCount(); }
    asIScriptFunction* GetGlobalFunctionByIndex(asUINT index) const override
    {
        return m_Target.GetGlobalFunctionByIndex(index);
    }
    asIScriptFunction* GetGlobalFunctionByDecl(const char* declaration) const override
    {
        return m_Target.GetGlobalFunctionByDecl(declaration);
    }
    int RegisterGlobalProperty(const char* declaration, void* pointer) override
    {
        return m_Target.RegisterGlobalProperty(declaration, pointer);
    }
    asUINT GetGlobalPropertyCount() const override { return m_Target.GetGlobalPropertyCount(); }
    int GetGlobalPropertyByIndex(asUINT index, const char** name, const char** nameSpace, int* typeId,
                                 bool* isConst, const char** configGroup, void** pointer,
                                 asDWORD* accessMask) const override
    {
        return m_Target.GetGlobalPropertyByIndex(index, name, nameSpace, typeId, isConst, configGroup,
                                                 pointer, accessMask);
    }
    int GetGlobalPropertyIndexByName(const char* name) const override
    {
        return m_Target.GetGlobalPropertyIndexByName(name);
    }
    int GetGlobalPropertyIndexByDecl(const char* decl) const override
    {
        return m_Target.GetGlobalPropertyIndexByDecl(decl);
    }
    int RegisterObjectType(const char* obj, int byteSize, asDWORD flags) override
    {
        return m_Target.RegisterObjectType(obj, byteSize, flags);
    }
    int RegisterObjectProperty(const char* obj, const char* declaration, int byteOffset, int compositeOffset,
                               bool isCompositeIndirect) override
    {
        return m_Target.RegisterObjectProperty(obj, declaration, byteOffset, compositeOffset,
                                               isCompositeIndirect);
    }
    // Methods are not compared with the replacement names; only global functions are swapped, so a
    // type's method called formatInt would pass through as it is.
    int RegisterObjectMethod(const char* obj, const char* declaration, const asSFuncPtr& funcPointer,
                             asDWORD callConv, void* auxiliary, int compositeOffset,
                             bool isCompositeIndirect) override
    {
        return m_Target.RegisterObjectMethod(obj, declaration, funcPointer, callConv, auxiliary,
                                             compositeOffset, isCompositeIndirect);
    }
    int RegisterObjectBehaviour(const char* obj, asEBehaviours behaviour, const char* declaration,
                                const asSFuncPtr& funcPointer, asDWORD callConv, void* auxiliary,
                                int compositeOffset, bool isCompositeIndirect) override
    {
        return m_Target.RegisterObjectBehaviour(obj, behaviour, declaration, funcPointer, callConv, auxiliary,
                                                compositeOffset, isCompositeIndirect);
    }
    int RegisterInterface(const char* name) override { return m_Target.RegisterInterface(name); }
    int RegisterInterfaceMethod(const char* intf, const char* declaration) override
    {
        return m_Target.RegisterInterfaceMethod(intf, declaration);
    }
    asUINT GetObjectTypeCount() const override { return m_Target.GetObjectTypeCount(); }
    asITypeInfo* GetObjectTypeByIndex(asUINT index) const override
    {
        return m_Target.GetObjectTypeByIndex(index);
    }
    // The real engine receives the factory pointer itself, so string literals do not depend on the
    // filter later.
    int RegisterStringFactory(const char* datatype, asIStringFactory* factory) override
    {
        return m_Target.RegisterStringFactory(datatype, factory);
    }
    int GetStringFactoryReturnTypeId(asDWORD* flags) const override
    {
        return m_Target.GetStringFactoryReturnTypeId(flags);
    }
    int RegisterDefaultArrayType(const char* type) override
    {
        return m_Target.RegisterDefaultArrayType(type);
    }
    int GetDefaultArrayTypeId() const override { return m_Target.GetDefaultArrayTypeId(); }
    int RegisterEnum(const char* type) override { return m_Target.RegisterEnum(type); }
    int RegisterEnumValue(const char* type, const char* name, int value) override
    {
        return m_Target.RegisterEnumValue(type, name, value);
    }
    asUINT GetEnumCount() const override { return m_Target.GetEnumCount(); }
    asITypeInfo* GetEnumByIndex(asUINT index) const override { return m_Target.GetEnumByIndex(index); }
    int RegisterFuncdef(const char* decl) override { return m_Target.RegisterFuncdef(decl); }
    asUINT GetFuncdefCount() const override { return m_Target.GetFuncdefCount(); }
    asITypeInfo* GetFuncdefByIndex(asUINT index) const override { return m_Target.GetFuncdefByIndex(index); }
    int RegisterTypedef(const char* type, const char* decl) override
    {
        return m_Target.RegisterTypedef(type, decl);
    }
    asUINT GetTypedefCount() const override { return m_Target.GetTypedefCount(); }
    asITypeInfo* GetTypedefByIndex(asUINT index) const override { return m_Target.GetTypedefByIndex(index); }
    // Group, access mask and default namespace are state of the real engine. Replaced functions
    // are registered there too, so they fall under the same settings as the add-on's other
    // registrations.
    int BeginConfigGroup(const char* groupName) override { return m_Target.BeginConfigGroup(groupName); }
    int EndConfigGroup() override { return m_Target.EndConfigGroup(); }
    int RemoveConfigGroup(const char* groupName) override { return m_Target.RemoveConfigGroup(groupName); }
    asDWORD SetDefaultAccessMask(asDWORD defaultMask) override
    {
        return m_Target.SetDefaultAccessMask(defaultMask);
    }
    int SetDefaultNamespace(const char* nameSpace) override
    {
        return m_Target.SetDefaultNamespace(nameSpace);
    }
    const char* GetDefaultNamespace() const override { return m_Target.GetDefaultNamespace(); }
    // Modules found or created through the filter belong to the real engine.
    asIScriptModule* GetModule(const char* module, asEGMFlags flag) override
    {
        return m_Target.GetModule(module, flag);
    }
    int DiscardModule(const char* module) override { return m_Target.DiscardModule(module); }
    asUINT GetModuleCount() const override { return m_Target.GetModuleCount(); }
    asIScriptModule* GetModuleByIndex(asUINT index) const override
    {
        return m_Target.GetModuleByIndex(index);
    }
    asIScriptFunction* GetFunctionById(int funcId) const override { return m_Target.GetFunctionById(funcId); }
    int GetTypeIdByDecl(const char* decl) const override { return m_Target.GetTypeIdByDecl(decl); }
    const char* GetTypeDeclaration(int typeId, bool includeNamespace) const override
    {
        return m_Target.GetTypeDeclaration(typeId, includeNamespace);
    }
    int GetSizeOfPrimitiveType(int typeId) const override { return m_Target.GetSizeOfPrimitiveType(typeId); }
    asITypeInfo* GetTypeInfoById(int typeId) const override { return m_Target.GetTypeInfoById(typeId); }
    asITypeInfo* GetTypeInfoByName(const char* name) const override
    {
        return m_Target.GetTypeInfoByName(name);
    }
    asITypeInfo* GetTypeInfoByDecl(const char* decl) const override
    {
        return m_Target.GetTypeInfoByDecl(decl);
    }
    // The context comes from the real engine, so it can be used after the filter has gone out of
    // scope.
    asIScriptContext* CreateContext() override { return m_Target.CreateContext(); }
    void* CreateScriptObject(const asITypeInfo* type) override { return m_Target.CreateScriptObject(type); }
    void* CreateScriptObjectCopy(void* obj, const asITypeInfo* type) override
    {
        return m_Target.CreateScriptObjectCopy(obj, type);
    }
    void* CreateUninitializedScriptObject(const asITypeInfo* type) override
    {
        return m_Target.CreateUninitializedScriptObject(type);
    }
    asIScriptFunction* CreateDelegate(asIScriptFunction* func, void* obj) override
    {
        return m_Target.CreateDelegate(func, obj);
    }
    int AssignScriptObject(void* dstObj, void* srcObj, const asITypeInfo* type) override
    {
        return m_Target.AssignScriptObject(dstObj, srcObj, type);
    }
    void ReleaseScriptObject(void* obj, const asITypeInfo* type) override
    {
        m_Target.ReleaseScriptObject(obj, type);
    }
    void AddRefScriptObject(void* obj, const asITypeInfo* type) override
    {
        m_Target.AddRefScriptObject(obj, type);
    }
    int RefCastObject(void* obj, asITypeInfo* fromType, asITypeInfo* toType, void** newPtr,
                      bool useOnlyImplicitCast) override
    {
        return m_Target.RefCastObject(obj, fromType, toType, newPtr, useOnlyImplicitCast);
    }
    asILockableSharedBool* GetWeakRefFlagOfScriptObject(void* obj, const asITypeInfo* type) const override
    {
        return m_Target.GetWeakRefFlagOfScriptObject(obj, type);
    }
    asIScriptContext* RequestContext() override { return m_Target.RequestContext(); }
    void ReturnContext(asIScriptContext* ctx) override { m_Target.ReturnContext(ctx); }
    int SetContextCallbacks(asREQUESTCONTEXTFUNC_t requestCtx, asRETURNCONTEXTFUNC_t returnCtx,
                            void* param) override
    {
        return m_Target.SetContextCallbacks(requestCtx, returnCtx, param);
    }
    asETokenClass ParseToken(const char* string, size_t stringLength, asUINT* tokenLength) const override
    {
        return m_Target.ParseToken(string, stringLength, tokenLength);
    }
    // Objects are tracked by the real engine's collector; the filter keeps no list of them.
    int GarbageCollect(asDWORD flags, asUINT numIterations) override
    {
        return m_Target.GarbageCollect(flags, numIterations);
    }
    void GetGCStatistics(asUINT* currentSize, asUINT* totalDestroyed, asUINT* totalDetected,
                         asUINT* newObjects, asUINT* totalNewDestroyed) const override
    {
        m_Target.GetGCStatistics(currentSize, totalDestroyed, totalDetected, newObjects, totalNewDestroyed);
    }
    int NotifyGarbageCollectorOfNewObject(void* obj, asITypeInfo* type) override
    {
        return m_Target.NotifyGarbageCollectorOfNewObject(obj, type);
    }
    int GetObjectInGC(asUINT idx, asUINT* seqNbr, void** obj, asITypeInfo** type) override
    {
        return m_Target.GetObjectInGC(idx, seqNbr, obj, type);
    }
    void GCEnumCallback(void* reference) override { m_Target.GCEnumCallback(reference); }
    void ForwardGCEnumReferences(void* ref, asITypeInfo* type) override
    {
        m_Target.ForwardGCEnumReferences(ref, type);
    }
    void ForwardGCReleaseReferences(void* ref, asITypeInfo* type) override
    {
        m_Target.ForwardGCReleaseReferences(ref, type);
    }
    void SetCircularRefDetectedCallback(asCIRCULARREFFUNC_t callback, void* param) override
    {
        m_Target.SetCircularRefDetectedCallback(callback, param);
    }
    // User data lands in the real engine under the same key, so what is stored through the filter
    // can be read from the engine directly.
    void* SetUserData(void* data, asPWORD type) override { return m_Target.SetUserData(data, type); }
    void* GetUserData(asPWORD type) const override { return m_Target.GetUserData(type); }
    void SetEngineUserDataCleanupCallback(asCLEANENGINEFUNC_t callback, asPWORD type) override
    {
        m_Target.SetEngineUserDataCleanupCallback(callback, type);
    }
    void SetModuleUserDataCleanupCallback(asCLEANMODULEFUNC_t callback, asPWORD type) override
    {
        m_Target.SetModuleUserDataCleanupCallback(callback, type);
    }
    void SetContextUserDataCleanupCallback(asCLEANCONTEXTFUNC_t callback, asPWORD type) override
    {
        m_Target.SetContextUserDataCleanupCallback(callback, type);
    }
    void SetFunctionUserDataCleanupCallback(asCLEANFUNCTIONFUNC_t callback, asPWORD type) override
    {
        m_Target.SetFunctionUserDataCleanupCallback(callback, type);
    }
    void SetTypeInfoUserDataCleanupCallback(asCLEANTYPEINFOFUNC_t callback, asPWORD type) override
    {
        m_Target.SetTypeInfoUserDataCleanupCallback(callback, type);
    }
    void SetScriptObjectUserDataCleanupCallback(asCLEANSCRIPTOBJECTFUNC_t callback, asPWORD type) override
    {
        m_Target.SetScriptObjectUserDataCleanupCallback(callback, type);
    }
    int SetTranslateAppExceptionCallback(asSFuncPtr callback, void* param, int callConv) override
    {
        return m_Target.SetTranslateAppExceptionCallback(callback, param, callConv);
    }

private:
    // The name a declaration gives its function: the word before the first '('.
    static std::string FunctionName(const char* declaration)
    {
        // A null declaration or one without '(' gives an empty name, which matches no replacement,
        // so it passes through for the engine to judge.
        const char* open = declaration != nullptr ? std::strchr(declaration, '(') : nullptr;
        if (open == nullptr)
            return {};
        // Steps back over blanks between the name and the parenthesis, so "string formatInt
        // (int64)" still yields "formatInt".
        const char* end = open;
        while (end > declaration && end[-1] == ' ')
            --end;
        // Walks back over letters, digits and '_' to the start of the name. In "string
        // formatInt(int64 val)" it stops at the blank after "string" and leaves "formatInt"; the
        // test against declaration stops it when nothing precedes the name. The cast is needed
        // because isalnum is undefined for negative char values.
        const char* begin = end;
        while (begin > declaration &&
               (std::isalnum(static_cast<unsigned char>(begin[-1])) || begin[-1] == '_'))
            --begin;
        return std::string(begin, end);
    }

    // Answers null for a function that is to stay the add-on's own.
    static const SScriptMethodBinding* ReplacementFor(const char* declaration)
    {
        // The declaration field holds just a function name here, for comparing; it is not given to
        // the engine. The table is static, so the returned pointer stays valid after the call.
        // Another function is replaced by adding a row with a C++ function of matching parameters.
        static const SScriptMethodBinding s_Replacements[] = {
            CORVEL_SCRIPT_FUNCTION(FormatInt, "formatInt"),
            CORVEL_SCRIPT_FUNCTION(FormatUInt, "formatUInt"),
            CORVEL_SCRIPT_FUNCTION(FormatFloat, "formatFloat"),
        };
        const std::string name = FunctionName(declaration);
        for (const SScriptMethodBinding& replacement : s_Replacements)
        {
            // Compares whole names with case, so a function called "formatInteger" would not be
            // taken for "formatInt".
            if (name == replacement.declaration)
                return &replacement;
        }
        return nullptr;
    }

    asIScriptEngine& m_Target;
};

} // namespace Corvel::AngelScriptEngine::StringFormatDetail

namespace Corvel::AngelScriptEngine {

void RegisterStdStringWithSizedFormatting(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine)
{
    // Without an engine nothing is registered and the caller is not told, as the function has no
    // result.
    if (engine == nullptr)
        return;
    // Lives on the stack for this one call. The registrations go into the real engine and point at
    // functions, not at the filter, so they outlast it.
    StringFormatDetail::CFormatReplacingEngine filter(*engine);
    // The add-on registers its type, methods and functions as usual, without knowing that it talks
    // to the filter.
    AS_NAMESPACE_QUALIFIER RegisterStdString(&filter);
}

} // namespace Corvel::AngelScriptEngine
