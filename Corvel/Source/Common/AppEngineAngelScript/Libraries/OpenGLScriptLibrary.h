#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine
{

// Registers the scripts' OpenGL 1.1 library in the global namespace: the GL type names,
// the constants and the drawing and state functions. The functions act only while a 3D
// view draws its scene (CGLSceneDrawing); client arrays stay off, as a script has no way
// to give them data. The script engine loads it by the name "OpenGL".
void RegisterOpenGLLibrary(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine
