#pragma once

#include "AppEngine/IAppScriptEngineFactory.h"

namespace Corvel::AppEngine {

// The script engine factory that skin model factories install on the top-level
// models they build. The script layer above sets it when it is loaded; without it
// skins build without scripts. Not owned; set once, before skins are read.
void SetProcessScriptEngineFactory(IAppScriptEngineFactory* factory);
IAppScriptEngineFactory* GetProcessScriptEngineFactory();

} // namespace Corvel::AppEngine
