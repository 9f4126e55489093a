/*
 * Ends a parameter listener's life by posting its deletion as a command to the listener's own
 * invoker, or by deleting it directly when that is not possible.
 */
#include "Audio/PluginHost/Actions/ParameterListenerRelease.h"

#include "Audio/PluginHost/Actions/CParameterListener.h"
#include "Core/ICommand.h"

#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

// Deletes the listener when the invoker is done with it: after running, or when the
// invoker drops it unrun.
class CDeleteListenerCommand : public Core::ICommand
{
public:
    explicit CDeleteListenerCommand(CParameterListener* listener) : m_pListener(listener) {}
    // Deleting here and not in Execute gives one deletion on both paths, run or dropped.
    ~CDeleteListenerCommand() override { delete m_pListener; }
    CDeleteListenerCommand(const CDeleteListenerCommand&) = delete;
    CDeleteListenerCommand& operator=(const CDeleteListenerCommand&) = delete;
    void Execute() override {}

private:
    CParameterListener* const m_pListener;
};

} // namespace

void ReleaseParameterListener(CParameterListener* listener)
{
    if (listener == nullptr)
        return;
    // Unlinked at once on the calling thread; only the deletion waits in the queue.
    listener->Unlink();
    System::IThreadInvoker* invoker = listener->GetThreadInvoker();
    auto* deletion = invoker != nullptr ? new (std::nothrow) CDeleteListenerCommand(listener) : nullptr;
    // Also taken when there was no memory for the command.
    if (deletion == nullptr) {
        delete listener;
        return;
    }
    invoker->Post(deletion, 1);
}

} // namespace Corvel::Audio::PluginHost
