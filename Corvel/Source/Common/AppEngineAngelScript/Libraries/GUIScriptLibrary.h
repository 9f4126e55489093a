#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine
{

// The scripts' keyboard, mouse and cursor library "Cv::GUI": the modifier keys in
// "Cv::Keyboard", the mouse buttons and position, the type "Cursor" and the cursor
// functions in "Cv::Mouse"; the engine is back in the global namespace afterwards. Every
// query asks the platform at the moment of the call.
// Put into the engine's library registry under "Cv::GUI" when the program starts.
void RegisterGUIScriptLibrary(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine
