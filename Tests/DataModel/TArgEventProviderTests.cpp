#include "DataModel/TArgEventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Corvel::Core {
namespace {

class CListener : public TIArgCommand<int>
{
public:
    CListener(char letter, std::string& log) : m_Letter(letter), m_Log(log) {}
    void Execute(int value) override
    {
        m_Log.push_back(m_Letter);
        m_Log += std::to_string(value);
        if (onCall)
            onCall(value);
    }

    std::function<void(int)> onCall;

private:
    char m_Letter;
    std::string& m_Log;
};

TEST(TArgEventProvider, CallsInConnectionOrderAndSkipsARunningListener)
{
    std::string log;
    TArgEventProvider<int> provider;
    CListener a('a', log);
    CListener b('b', log);
    provider.Connect(&a);
    provider.Connect(b);
    // a notifies again from inside its call: a is skipped, b runs for the nested one.
    a.onCall = [&](int value) {
        if (value == 1)
            provider.Notify(2);
    };
    provider.Notify(1);
    EXPECT_EQ(log, "a1b2b1");
}

TEST(TArgEventProvider, ListenersMayDisconnectThemselvesAndOthersDuringANotification)
{
    std::string log;
    TArgEventProvider<int> provider;
    CListener a('a', log);
    CListener b('b', log);
    auto* c = new CListener('c', log);
    provider.Connect(&a);
    provider.Connect(&b);
    provider.Connect(c);
    provider.Connect(&b);
    a.onCall = [&](int) {
        TIArgCommand<int>* self = &a;
        provider.Disconnect(self, false);
        provider.DisconnectAll(&b);
    };
    provider.Notify(1);
    EXPECT_EQ(log, "a1c1");
    EXPECT_EQ(provider.GetListenerCount(), 1u);

    TIArgCommand<int>* owned = c;
    provider.Disconnect(owned, true);
    EXPECT_EQ(owned, nullptr);
    log.clear();
    provider.Notify(3);
    EXPECT_EQ(log, "");
}

} // namespace
} // namespace Corvel::Core
