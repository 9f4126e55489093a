#pragma once

#include "AppEngine/IMessageBoxSink.h"

namespace Corvel::AppEngine {

// The process's alert sink (not owned); null shows nothing. Returns the previous one,
// so that a test or a host can put it back.
IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink);
IMessageBoxSink* GetMessageBoxSink();

// Modal alerts of critical, warning and informational style, shown through the sink.
void ShowErrorMessageBox(void* parentWindow, const char* text, const char* title);
void ShowWarningMessageBox(void* parentWindow, const char* text, const char* title);
void ShowInformationMessageBox(void* parentWindow, const char* text, const char* title);

} // namespace Corvel::AppEngine
