#include "AppEngineAngelScript/Libraries/GUIScriptLibrary.h"

#include "AppEngineAngelScript/CASEngine.h"

#include <cstdint>
#include <string>

#include "AppEngineAngelScript/Libraries/CursorWrapper.h"
#include "AppEngineAngelScript/Libraries/ScriptInputSource.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "GUI/NativePlatform.h"

namespace Corvel::AngelScriptEngine
{

namespace
{

// The modifier numbers of the GUI layer.
bool IsAltKeyDown()
{
    return GUI::IsModifierKeyDown(0);
}
bool IsShiftKeyDown()
{
    return GUI::IsModifierKeyDown(1);
}
bool IsCmdKeyDown()
{
    return GUI::IsModifierKeyDown(2);
}
bool IsCtrlKeyDown()
{
    return GUI::IsModifierKeyDown(3);
}

bool IsButtonDown(std::uint32_t index)
{
    return IsButtonInMask(GetScriptInputSource().readPressedButtons(), index);
}

// Each part is a query of its own, as a script asks for them one at a time.
std::int32_t GetXPosition()
{
    return ToScriptScreenPosition(GetScriptInputSource().readPointer()).x;
}
std::int32_t GetYPosition()
{
    return ToScriptScreenPosition(GetScriptInputSource().readPointer()).y;
}

// The string comes by value: natively as the copy the script passes, generically as its
// address.
CursorWrapper* LoadCursor(std::string name)
{
    return LoadScriptCursor(name);
}
void LoadCursorGeneric(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    const auto* name = static_cast<const std::string*>(generic->GetArgObject(0));
    generic->SetReturnAddress(name != nullptr ? LoadScriptCursor(*name) : nullptr);
}

// The function owns the handle it is passed, in either calling convention (the engine's
// generic call mode releases only auto handles).
void SetCursor(CursorWrapper* cursor)
{
    ShowScriptCursor(cursor);
    if (cursor != nullptr)
        cursor->Release();
}

// Every engine of a process that links the library finds it by name.
[[maybe_unused]] const bool kGUILoaderInstalled =
    CASEngine::SetLibraryLoader("Cv::GUI", &RegisterGUIScriptLibrary);

} // namespace

void RegisterGUIScriptLibrary(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine)
{
    if (engine == nullptr)
        return;
    engine->SetDefaultNamespace("Cv::Keyboard");
    RegisterScriptFunctions(*engine, {
                                         CORVEL_SCRIPT_FUNCTION(IsAltKeyDown, "bool IsAltKeyDown()"),
                                         CORVEL_SCRIPT_FUNCTION(IsShiftKeyDown, "bool IsShiftKeyDown()"),
                                         CORVEL_SCRIPT_FUNCTION(IsCmdKeyDown, "bool IsCmdKeyDown()"),
                                         CORVEL_SCRIPT_FUNCTION(IsCtrlKeyDown, "bool IsCtrlKeyDown()"),
                                     });
    engine->SetDefaultNamespace("Cv::Mouse");
    RegisterScriptFunctions(*engine,
                            {
                                CORVEL_SCRIPT_FUNCTION(IsButtonDown, "bool IsButtonDown(uint index)"),
                                CORVEL_SCRIPT_FUNCTION(GetXPosition, "int GetXPosition()"),
                                CORVEL_SCRIPT_FUNCTION(GetYPosition, "int GetYPosition()"),
                            });
    engine->RegisterObjectType("Cursor", 0, AS_NAMESPACE_QUALIFIER asOBJ_REF);
    RegisterScriptBehaviours(
        *engine, "Cursor",
        {
            {AS_NAMESPACE_QUALIFIER asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(CursorWrapper, AddRef, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASE,
             CORVEL_SCRIPT_METHOD(CursorWrapper, Release, "void f()")},
        });
    RegisterScriptFunctions(
        *engine, {
                     SScriptMethodBinding{"Cursor@ LoadCursor(string cursor)", asFUNCTION(LoadCursor),
                                          asCALL_CDECL, asFUNCTION(LoadCursorGeneric)},
                     CORVEL_SCRIPT_FUNCTION(SetCursor, "void SetCursor(Cursor@ cursor)"),
                 });
    engine->SetDefaultNamespace("");
}

} // namespace Corvel::AngelScriptEngine
