// Hosts update and read parameters, and post packets, from threads of their own.

#include "Platform/AAX/AAX_CEffectParameters.h"
#include "Platform/AAX/AAX_CHostServices.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using AAXTest::CRecordingController;
using AAXTest::CTestParameter;

namespace
{

// The parameter and the packet are registered under the same identifier, so an update of the one
// makes the other due for posting.
class CThreadEffect : public AAX_CEffectParameters
{
protected:
    AAX_Result EffectInit() override
    {
        mParameterManager.AddParameter(new CTestParameter("Volume", 0.0, 10.0, 5.0));
        mPacketDispatcher.RegisterPacket("Volume", 0);
        return AAX_SUCCESS;
    }
};

// A controller that may be posted to from several threads.
class CCountingController : public CRecordingController
{
public:
    AAX_Result PostPacket(AAX_CFieldIndex, const void*, std::uint32_t size) override
    {
        // Only posts of four bytes are counted; a post of another size is accepted but leaves the
        // counter alone.
        if (size == 4)
            ++posted;
        return AAX_SUCCESS;
    }
    std::atomic<int> posted{0};
};

TEST(AAX_CParameterThreads, UpdatesReadsAndDispatchesFromSeveralThreadsStayConsistent)
{
    CCountingController controller;
    CThreadEffect effect;
    // Done before any thread starts, so that the threads find the parameter and the packet in
    // place.
    ASSERT_EQ(effect.Initialize(&controller), AAX_SUCCESS);
    constexpr int kRounds = 2000;
    std::atomic<bool> wrongValue{false};
    std::vector<std::thread> threads;
    // The lambda takes writer by value, because the loop variable changes and ends while the
    // thread still runs. The effect is taken by reference and stays alive until the joins.
    for (int writer = 0; writer < 2; ++writer)
        threads.emplace_back([&effect, writer] {
            for (int i = 0; i < kRounds; ++i)
                effect.UpdateParameterNormalizedValue("Volume", writer == 0 ? 0.25 : 0.75);
        });
    threads.emplace_back([&effect, &wrongValue] {
        for (int i = 0; i < kRounds; ++i)
        {
            // A failed read leaves -1, which the check below counts as a wrong value.
            double value = -1.0;
            effect.GetParameterNormalizedValue("Volume", &value);
            // Only the starting value and the two written ones ever exist.
            if (value != 0.5 && value != 0.25 && value != 0.75)
                wrongValue = true;
        }
    });
    threads.emplace_back([&effect] {
        for (int i = 0; i < kRounds; ++i)
            effect.GenerateCoefficients();
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(wrongValue);
    // How many posts the 4000 updates lead to depends on the threads' timing, so only a lower
    // bound can be checked.
    EXPECT_GE(controller.posted.load(), 1);
    double value = -1.0;
    ASSERT_EQ(effect.GetParameterNormalizedValue("Volume", &value), AAX_SUCCESS);
    // Either writer may come last, but the starting 0.5 must be gone.
    EXPECT_TRUE(value == 0.25 || value == 0.75);
}

TEST(AAX_CParameterThreads, AssertionReportsReachTheServicesSetOnAnotherThread)
{
    AAXTest::CRecordingHostServices services;
    // The installing thread has ended before the report is made, so a setting kept per thread
    // would be lost by then.
    std::thread installer([&services] { AAX_CHostServices::Set(&services); });
    installer.join();
    std::thread reporter([] { AAX_CHostServices::HandleAssertFailure("file", 7, "check"); });
    reporter.join();
    // Clears the pointer before the local services end. The next report has nowhere to go: it
    // returns an error, and the log keeps only the first one.
    AAX_CHostServices::Set(nullptr);
    EXPECT_EQ(AAX_CHostServices::HandleAssertFailure("file", 8, "dropped"), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(services.reports, std::vector<std::string>{"file: check"});
}

} // namespace
