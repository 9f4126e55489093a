/*
 * Keeps one process-wide log pointer in an atomic, so it can be swapped while other threads
 * report.
 */
#include "CorvelExt/AUPlugin/AUPluginMessageLog.h"

#include <atomic>
#include <cstdio>

#include "Core/IMessageLog.h"

namespace CorvelExt::AUPlugin
{

namespace
{

std::atomic<Corvel::Core::IMessageLog*> g_Log{nullptr};

} // namespace

Corvel::Core::IMessageLog* SetPluginMessageLog(Corvel::Core::IMessageLog* log)
{
    return g_Log.exchange(log, std::memory_order_acq_rel);
}

void LogPluginMessage(int type, const char* text)
{
    if (text == nullptr)
        return;
    // Loaded once, so a concurrent swap cannot change the pointer between the test and the call.
    if (Corvel::Core::IMessageLog* log = g_Log.load(std::memory_order_acquire))
    {
        log->Log(type, text, 0);
        return;
    }
    std::fprintf(stderr, "%s\n", text);
}

} // namespace CorvelExt::AUPlugin
