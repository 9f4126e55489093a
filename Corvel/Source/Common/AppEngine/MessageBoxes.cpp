#include "AppEngine/MessageBoxes.h"

#include <atomic>

namespace Corvel::AppEngine {

namespace {

// Installed once by the host side; atomic because a worker may report while it is.
std::atomic<IMessageBoxSink*> g_Sink{nullptr};

} // namespace

IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink)
{
    return g_Sink.exchange(sink);
}

IMessageBoxSink* GetMessageBoxSink()
{
    return g_Sink.load();
}

void ShowErrorMessageBox(void* parentWindow, const char* text, const char* title)
{
    if (IMessageBoxSink* sink = g_Sink.load())
        sink->ShowErrorMessageBox(parentWindow, text, title);
}

void ShowWarningMessageBox(void* parentWindow, const char* text, const char* title)
{
    if (IMessageBoxSink* sink = g_Sink.load())
        sink->ShowWarningMessageBox(parentWindow, text, title);
}

void ShowInformationMessageBox(void* parentWindow, const char* text, const char* title)
{
    if (IMessageBoxSink* sink = g_Sink.load())
        sink->ShowInformationMessageBox(parentWindow, text, title);
}

} // namespace Corvel::AppEngine
