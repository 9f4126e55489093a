#include "AppEngine/MessageBoxes.h"

#include <atomic>
#include <mutex>

namespace Corvel::AppEngine {

namespace {

// Installed once by the host side; atomic because a worker may report while it is.
std::atomic<IMessageBoxSink*> g_Sink{nullptr};
std::atomic<IMessageBoxSink*> g_ProductSink{nullptr};
std::mutex g_ProductHoldsLock;
int g_ProductHolds = 0; // under the lock

IMessageBoxSink* CurrentSink()
{
    IMessageBoxSink* sink = g_Sink.load();
    return sink != nullptr ? sink : g_ProductSink.load();
}

} // namespace

IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink)
{
    return g_Sink.exchange(sink);
}

IMessageBoxSink* GetMessageBoxSink()
{
    return g_Sink.load();
}

void HoldProductMessageBoxSink(IMessageBoxSink* sink)
{
    if (sink == nullptr)
        return;
    std::lock_guard<std::mutex> lock(g_ProductHoldsLock);
    ++g_ProductHolds;
    g_ProductSink.store(sink);
}

void ReleaseProductMessageBoxSink()
{
    std::lock_guard<std::mutex> lock(g_ProductHoldsLock);
    if (g_ProductHolds == 0)
        return;
    if (--g_ProductHolds == 0)
        g_ProductSink.store(nullptr);
}

IMessageBoxSink* GetProductMessageBoxSink()
{
    return g_ProductSink.load();
}

void ShowErrorMessageBox(void* parentWindow, const char* text, const char* title)
{
    if (IMessageBoxSink* sink = CurrentSink())
        sink->ShowErrorMessageBox(parentWindow, text, title);
}

void ShowWarningMessageBox(void* parentWindow, const char* text, const char* title)
{
    if (IMessageBoxSink* sink = CurrentSink())
        sink->ShowWarningMessageBox(parentWindow, text, title);
}

void ShowInformationMessageBox(void* parentWindow, const char* text, const char* title)
{
    if (IMessageBoxSink* sink = CurrentSink())
        sink->ShowInformationMessageBox(parentWindow, text, title);
}

} // namespace Corvel::AppEngine
