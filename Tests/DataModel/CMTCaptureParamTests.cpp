#include "DataModel/CMTCaptureParam.h"

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "System/CCriticalSection.h"

namespace Corvel::DataModel::Objects {
namespace {

// Records how deep the lock is held, so listeners can see that they run inside it.
class CDepthLock : public Core::ILock
{
public:
    void Lock() override { ++m_Depth; }
    void Unlock() override { --m_Depth; }
    int m_Depth = 0;
};

class CDepthProbe : public Core::ICommand
{
public:
    explicit CDepthProbe(const CDepthLock& lock) : m_Lock(lock) {}
    void Execute() override { m_Seen += std::to_string(m_Lock.m_Depth); }
    std::string m_Seen;

private:
    const CDepthLock& m_Lock;
};

TEST(CMTCaptureParam, TheObjectLockIsHeldWhileItsEventsRun)
{
    CDepthLock lock;
    CMTCaptureParam param(&lock);
    param.GetInfo().SetMaxValue(1.0);
    CDepthProbe probe(lock);
    param.GetValueChangedEvent().Connect(probe);
    param.GetValueSetEvent().Connect(probe);
    param.GetCaptureBegunEvent().Connect(probe);
    param.GetCaptureEndedEvent().Connect(probe);

    param.BeginCapture();
    param.SetValue(0.5);
    param.AssignValue(0.75);
    param.EndCapture();
    EXPECT_EQ(probe.m_Seen, "11111");
    EXPECT_EQ(lock.m_Depth, 0);
    // Reads never lock.
    EXPECT_EQ(param.GetValue(), 0.75);
    EXPECT_EQ(lock.m_Depth, 0);
}

// The plug-in core's parameters have no object lock: one thread writes while others
// read. Under ThreadSanitizer a plain double here is a reported race.
TEST(CMTCaptureParam, OneWriterAndReadersWithoutALockDoNotRace)
{
    CMTCaptureParam param;
    param.GetInfo().SetMaxValue(1000.0);
    constexpr int kWrites = 5000;
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};

    std::thread reader([&] {
        double previous = 0.0;
        while (!done.load())
        {
            const double value = param.GetValue();
            // The writer only climbs, within the range.
            if (value < previous || value > 1000.0)
                ++badReads;
            previous = value;
            (void)param.IsCaptured();
        }
    });
    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i)
        {
            param.BeginCapture();
            param.SetValue(i * 0.2);
            param.EndCapture();
        }
        done = true;
    });
    writer.join();
    reader.join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(param.GetValue(), 1000.0);
}

// Two writers sharing one object lock: each set with its listeners runs as a whole.
TEST(CMTCaptureParam, ASharedLockSerialisesWritersAndTheirListeners)
{
    System::CCriticalSection lock;
    CMTCaptureParam first(&lock);
    CMTCaptureParam second(&lock);
    first.GetInfo().SetMaxValue(1e9);
    second.GetInfo().SetMaxValue(1e9);

    // Runs under the shared lock: it mirrors one object into the other and checks
    // that nobody else moved either in between.
    class CMirror : public Core::ICommand
    {
    public:
        CMirror(CMTCaptureParam& source, CMTCaptureParam& target) : m_Source(source), m_Target(target) {}
        void Execute() override
        {
            const double value = m_Source.GetValue();
            m_Target.AssignValue(value);
            if (m_Source.GetValue() != value || m_Target.GetValue() != value)
                ++m_Torn;
        }
        int m_Torn = 0;

    private:
        CMTCaptureParam& m_Source;
        CMTCaptureParam& m_Target;
    };
    CMirror mirror(first, second);
    first.GetValueSetEvent().Connect(mirror);

    constexpr int kWrites = 2000;
    auto write = [&](double offset) {
        for (int i = 1; i <= kWrites; ++i)
            first.SetValue(offset + i);
    };
    std::thread a(write, 0.0);
    std::thread b(write, 0.5);
    a.join();
    b.join();
    EXPECT_EQ(mirror.m_Torn, 0);
    EXPECT_EQ(first.GetValue(), second.GetValue());
}

} // namespace
} // namespace Corvel::DataModel::Objects
