/*
 * Checks how a MIDI message with a channel, a number and a value reports writes through two
 * events. Each write raises the received event once, while the changed event needs a real
 * difference or the force flag of Set. A table runs the setters and both forms of Set from the
 * same starting message, and a last test reads the message from within a notification.
 */
#include "Audio/MIDI/CMIDICCMessage.h"

#include <functional>

#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CMIDICCMessage;
using Corvel::Audio::Plugin::MIDICCRecord;
using Corvel::Test::CFunctionCommand;

namespace
{

// Counts both events of a message for as long as it lives. It keeps a reference, so it must be
// destroyed before the message, as happens when it is declared after it.
struct CMessageCounts
{
    explicit CMessageCounts(CMIDICCMessage& message) : m_Message(message)
    {
        m_Message.GetChangedEvent().Connect(changed);
        m_Message.GetReceivedEvent().Connect(received);
    }

    // Disconnects in the destructor body, which runs before the two listeners are destroyed, so
    // the message is not left connected to dead ones.
    ~CMessageCounts()
    {
        Corvel::Core::ICommand* command = &changed;
        m_Message.GetChangedEvent().Disconnect(command, false);
        command = &received;
        m_Message.GetReceivedEvent().Disconnect(command, false);
    }

    CMIDICCMessage& m_Message;
    CFunctionCommand changed;
    CFunctionCommand received;
};

// The starting point of each table case. Cases named "same" repeat exactly these values, and the
// single setters change one of them.
void Prime(CMIDICCMessage& message)
{
    message.Set(MIDICCRecord{2, 7, 64}, false);
}

} // namespace

TEST(CMIDICCMessage, StartsEmpty)
{
    CMIDICCMessage message;
    EXPECT_EQ(message.GetChannel(), 0);
    EXPECT_EQ(message.GetNumber(), 0);
    EXPECT_EQ(message.GetValue(), 0);
}

TEST(CMIDICCMessage, EveryWriteIsReceivedButOnlyADifferenceIsAChange)
{
    struct Case
    {
        const char* name;
        std::function<void(CMIDICCMessage&)> write;
        // Expected runs of the changed event. The received event has no column because it is
        // expected exactly once in each case.
        int changed;
        int channel, number, value;
    };
    // Holds the same values as Prime, so that the form of Set that takes a whole message can be
    // tried with no difference.
    CMIDICCMessage other;
    other.Set(MIDICCRecord{2, 7, 64}, false);
    const Case cases[] = {
        {"same value", [](CMIDICCMessage& m) { m.SetValue(64); }, 0, 2, 7, 64},
        {"new value", [](CMIDICCMessage& m) { m.SetValue(65); }, 1, 2, 7, 65},
        {"new channel", [](CMIDICCMessage& m) { m.SetChannel(16); }, 1, 16, 7, 64},
        {"new number", [](CMIDICCMessage& m) { m.SetNumber(10); }, 1, 2, 10, 64},
        {"same record",
         [](CMIDICCMessage& m) {
             m.Set(MIDICCRecord{2, 7, 64}, false);
         },
         0, 2, 7, 64},
        {"same record forced",
         [](CMIDICCMessage& m) {
             m.Set(MIDICCRecord{2, 7, 64}, true);
         },
         1, 2, 7, 64},
        // All three fields change but the change is reported once.
        {"new record",
         [](CMIDICCMessage& m) {
             m.Set(MIDICCRecord{1, 10, 0}, false);
         },
         1, 1, 10, 0},
        {"same message", [&](CMIDICCMessage& m) { m.Set(other, false); }, 0, 2, 7, 64},
        {"same message forced", [&](CMIDICCMessage& m) { m.Set(other, true); }, 1, 2, 7, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDICCMessage message;
        // Primed before the counters are connected, otherwise this first write would be counted
        // too.
        Prime(message);
        CMessageCounts counts(message);
        c.write(message);
        EXPECT_EQ(counts.changed.GetRuns(), c.changed);
        EXPECT_EQ(counts.received.GetRuns(), 1);
        EXPECT_EQ(message.GetChannel(), c.channel);
        EXPECT_EQ(message.GetNumber(), c.number);
        EXPECT_EQ(message.GetValue(), c.value);
    }
}

TEST(CMIDICCMessage, ListenersSeeTheWholeNewMessage)
{
    CMIDICCMessage message;
    // Starts at -1, which is neither the 0 of an empty message nor a new value, so a listener that
    // is not called is noticed.
    int seen[3] = {-1, -1, -1};
    // Reads the message from inside the notification. All three fields must therefore be stored
    // before the event is raised: raising it after the channel alone would show 3, 0, 0 instead of
    // 3, 11, 99.
    CFunctionCommand listener(
        [&]
        {
            seen[0] = message.GetChannel();
            seen[1] = message.GetNumber();
            seen[2] = message.GetValue();
        });
    message.GetChangedEvent().Connect(listener);
    message.Set(MIDICCRecord{3, 11, 99}, false);
    EXPECT_EQ(seen[0], 3);
    EXPECT_EQ(seen[1], 11);
    EXPECT_EQ(seen[2], 99);
    Corvel::Core::ICommand* command = &listener;
    message.GetChangedEvent().Disconnect(command, false);
}
