#pragma once

namespace Corvel::Core
{
class IMessageLog;
}

namespace CorvelExt::AUPlugin
{

// Where the Audio Unit instances report problems the host cannot be told of (a saved
// state that does not load, for one). Process-wide; none set: standard error. Returns
// the log it replaces; the log is not owned and must outlive its use.
Corvel::Core::IMessageLog* SetPluginMessageLog(Corvel::Core::IMessageLog* log);

// type: 0 error, 1 warning, 2 information. Not on the render thread.
void LogPluginMessage(int type, const char* text);

} // namespace CorvelExt::AUPlugin
