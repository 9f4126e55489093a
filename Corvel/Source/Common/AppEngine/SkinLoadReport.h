#pragma once

namespace Corvel::CoreUtilities {
class CMemMessageLog;
}

namespace Corvel::AppEngine {

// Turns the messages logged while a skin loaded into a report for the skin's author.
// Both add the information "Skin loading successful" to the log, once per call, when
// it holds no error and no warning that is to be reported. The skin path names the
// skin in the report; null or empty gives a generic subject.

// At most one alert through the installed message-box sink, capped at 100 lines.
void ShowSkinLoadReport(CoreUtilities::CMemMessageLog& log, void* parentWindow, bool showWarnings,
                        bool showInformation, const char* skinPath);

// The same report as a text file, created or emptied, without a line cap.
void WriteSkinLoadReport(CoreUtilities::CMemMessageLog& log, const char* logFilePath, bool showWarnings,
                         bool showInformation, const char* skinPath);

} // namespace Corvel::AppEngine
