#pragma once

#include "AppEngine/IMessageBoxSink.h"

namespace Corvel::AppEngine {

// The process's alert sink (not owned); null shows nothing. Returns the previous one,
// so that a test or a host can put it back.
IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink);
IMessageBoxSink* GetMessageBoxSink();

// The product's own alerts (the native boxes of an open editor), shown while no sink is
// set. Counted: each holder puts it in, the last one to let go takes it out.
void HoldProductMessageBoxSink(IMessageBoxSink* sink);
void ReleaseProductMessageBoxSink();
IMessageBoxSink* GetProductMessageBoxSink();

// Modal alerts of critical, warning and informational style, shown through the sink, else
// through the product's.
void ShowErrorMessageBox(void* parentWindow, const char* text, const char* title);
void ShowWarningMessageBox(void* parentWindow, const char* text, const char* title);
void ShowInformationMessageBox(void* parentWindow, const char* text, const char* title);

} // namespace Corvel::AppEngine
