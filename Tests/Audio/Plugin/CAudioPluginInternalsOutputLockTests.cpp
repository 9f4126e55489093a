#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <thread>

#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin
{
namespace
{

using TestSupport::CInternalsHarness;

// A reader that holds the outputs makes the audio thread skip its copy without waiting;
// the first block after the release catches up.
TEST(PluginInternalsOutputLock, HeldOutputsMakeTheBlockRetryInsteadOfWaiting)
{
    CInternalsHarness::CConfig config;
    config.filter.outputString = true;
    CInternalsHarness harness(config);
    harness.Connect();
    harness.Prepare();
    CAudioPluginInternalsBase& internals = harness.Internals();

    internals.LockOutputs();
    // The lock is recursive, so the audio side must run on a thread of its own.
    std::thread audio([&harness] { harness.RunBlock(); });
    audio.join();
    EXPECT_TRUE(internals.IsOutputSyncPending());
    bool otherThreadGotLock = true;
    std::thread probe(
        [&internals, &otherThreadGotLock]
        {
            otherThreadGotLock = internals.GetOutputLock().TryLock();
            if (otherThreadGotLock)
                internals.GetOutputLock().Unlock();
        });
    probe.join();
    EXPECT_FALSE(otherThreadGotLock);
    internals.UnlockOutputs();

    std::thread after([&harness] { harness.RunBlock(64); });
    after.join();
    EXPECT_FALSE(internals.IsOutputSyncPending());
}

} // namespace
} // namespace Corvel::Audio::Plugin
