#pragma once

#include "Core/ICommand.h"
#include "Core/IMessageLog.h"

namespace Corvel::AppEngine
{

// Where a skin's script files, script sections and action snippets go before the
// engine compiles them.
class IScriptLoader
{
public:
    virtual bool AddScriptFile(const char* path, Core::IMessageLog* log) = 0;
    virtual bool AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log,
                               int lineOffset) = 0;
    // False for a library this engine does not know.
    virtual bool LoadLibrary(const char* name) = 0;
    // A command running the code with the named object as "this"; the caller owns it
    // and destroys it before the engine. Compiled by the next Build.
    virtual Core::ICommand* CreateCommand(const char* code, const char* thisObjectId, const char* sectionName,
                                          int firstLine) = 0;
    // Compiles what was added since the last build; errors go to the log.
    virtual bool Build(Core::IMessageLog* log) = 0;
    virtual ~IScriptLoader() = default;
};

} // namespace Corvel::AppEngine
