#pragma once

#include <string>

namespace Corvel::AppEngine
{

// Where a skin's load report may go: skins come from files users share, so a report
// path (relative ones against the skin's folder) is written only when it stays inside
// the skin's folder or the user data folder, links followed. Either folder may be
// null or empty. False, with nothing resolved, otherwise.
bool ResolveLoadReportPath(const char* path, const char* skinFolder, const char* userDataFolder,
                           std::string& resolved);

} // namespace Corvel::AppEngine
