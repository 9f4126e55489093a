#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TCaptureObjectTimerProxy.h"
#include "System/CCriticalSection.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstStringInfo;
using CStringFactory = TMTRefCountCaptureObjectFactory<const char*, IConstStringInfo, CStringInfo>;
using CStringProxy = DataModel::TCaptureObjectTimerProxy<const char*, IConstStringInfo>;

// Counts changes and reads the value at each, as a skin's widget does.
class CReader : public Core::ICommand
{
public:
    explicit CReader(const CStringProxy& proxy) : m_Proxy(proxy) {}
    void Execute() override
    {
        ++m_Changes;
        const char* text = m_Proxy.GetValue();
        m_Last = text != nullptr ? text : "<null>";
    }
    int m_Changes = 0;
    std::string m_Last;

private:
    const CStringProxy& m_Proxy;
};

// A writer thread changes an input factory while the model's timer ticks a proxy over
// it on this thread; only the proxy's flags and the factory's locked copies are shared.
TEST(CaptureObjectTimerProxyThreads, WriterThreadAndTimerThreadShareFlagsAndCopiesOnly)
{
    constexpr int kWrites = 5000;
    System::CCriticalSection parameterLock;
    CStringFactory factory;
    factory.SetLock(&parameterLock);
    factory.SetValue("start");
    Corvel::Test::CManualTimerProvider timer;
    CStringProxy proxy(&factory, &timer, &factory);
    CReader reader(proxy);
    proxy.GetValueChangedEvent().Connect(reader);

    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i)
        {
            factory.BeginCapture();
            factory.SetValue(std::to_string(i).c_str());
            factory.EndCapture();
        }
        writing.store(false);
    });
    int ticks = 0;
    while (writing.load())
    {
        timer.Tick();
        ++ticks;
        std::this_thread::yield();
    }
    writer.join();
    timer.Tick();
    EXPECT_EQ(reader.m_Last, std::to_string(kWrites));
    EXPECT_LE(reader.m_Changes, ticks + 1) << "at most one change per tick";
    EXPECT_FALSE(proxy.IsCaptured());

    // Writes through the proxy reach the factory and are read back at once.
    proxy.SetValue("from skin");
    std::unique_ptr<char[]> value(factory.CreateValue());
    EXPECT_STREQ(value.get(), "from skin");
    EXPECT_EQ(reader.m_Last, "from skin");
}

} // namespace
} // namespace Corvel::Audio::Plugin
