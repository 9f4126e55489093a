#include "System/WaitDeadline.h"

#include <climits>

#include <gtest/gtest.h>

namespace Corvel::System {
namespace {

struct CDeadlineCase
{
    timespec now;
    std::int32_t ms;
    timespec deadline;
};

TEST(WaitDeadline, AddsMillisecondsWithOneCarryAndEndsNegativeWaitsNow)
{
    const CDeadlineCase cases[] = {
        // 1500 ms from 999,500 microseconds into a second: two seconds on plus 499,500,000 ns.
        {{100, 999'500'000}, 1500, {102, 499'500'000}},
        {{5, 0}, 0, {5, 0}},
        {{5, 0}, 999, {5, 999'000'000}},
        {{5, 1'000'000}, 999, {6, 0}},
        {{5, 999'999'999}, 1, {6, 999'999}},
        {{0, 0}, INT32_MAX, {2'147'483, 647'000'000}},
        {{7, 999'999'999}, INT32_MAX, {2'147'491, 646'999'999}},
        // A wait already over ends now.
        {{5, 250'000'000}, -1, {5, 250'000'000}},
        {{5, 250'000'000}, -1000, {5, 250'000'000}},
        {{5, 250'000'000}, INT32_MIN, {5, 250'000'000}},
    };
    for (const CDeadlineCase& c : cases)
    {
        const timespec deadline = MakeWaitDeadline(c.now, c.ms);
        EXPECT_EQ(deadline.tv_sec, c.deadline.tv_sec) << c.now.tv_sec << "." << c.now.tv_nsec << " + " << c.ms;
        EXPECT_EQ(deadline.tv_nsec, c.deadline.tv_nsec) << c.now.tv_sec << "." << c.now.tv_nsec << " + " << c.ms;
    }
}

TEST(WaitDeadline, NegativeMonotonicWaitIsAlreadyDue)
{
    const timespec deadline = MakeMonotonicWaitDeadline(-5);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    EXPECT_TRUE(deadline.tv_sec < now.tv_sec || (deadline.tv_sec == now.tv_sec && deadline.tv_nsec <= now.tv_nsec))
        << deadline.tv_sec << "." << deadline.tv_nsec << " after " << now.tv_sec << "." << now.tv_nsec;
}

TEST(WaitDeadline, AddsNanosecondsBelowAndAboveOneSecondWithOneCarry)
{
    struct CCase
    {
        timespec now;
        std::uint64_t ns;
        timespec deadline;
    };
    const CCase cases[] = {
        {{5, 999'900'000}, 250'000, {6, 150'000}},
        {{5, 0}, 1, {5, 1}},
        {{5, 500'000'000}, 2'600'000'000u, {8, 100'000'000}},
    };
    for (const CCase& c : cases)
    {
        const timespec deadline = MakeWaitDeadlineNs(c.now, c.ns);
        EXPECT_EQ(deadline.tv_sec, c.deadline.tv_sec) << c.now.tv_sec << "." << c.now.tv_nsec << " + " << c.ns;
        EXPECT_EQ(deadline.tv_nsec, c.deadline.tv_nsec) << c.now.tv_sec << "." << c.now.tv_nsec << " + " << c.ns;
    }
}

} // namespace
} // namespace Corvel::System
