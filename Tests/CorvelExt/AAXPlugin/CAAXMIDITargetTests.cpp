/*
 * Checks how the MIDI target turns core events into AAX packets posted to a host node: the
 * timestamp, the length, the bytes copied and the result returned. The fake node keeps accepted
 * packets in posted, counts attempts in postCalls and refuses the post whose number, from 0, is in
 * failPost. Events enter singly, as a list that ends at the first refusal, or as raw bytes with
 * their own length. Each case builds a fresh node, so nothing carries over between them.
 */
#include "CorvelExt/AAXPlugin/CAAXMIDITarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Audio/MIDI/CMIDIEvent.h"
#include "Tests/CorvelExt/AAXPlugin/AAXAlgoTestDoubles.h"

using namespace CorvelExt::AAXPlugin;
using CorvelExt::AAXPlugin::TestSupport::CFakeMIDINode;
namespace MIDI = Corvel::Audio::MIDI;

namespace
{

// All four bytes are written whatever the size, so a byte copied past the packet's length shows up
// as something other than zero.
MIDI::CMIDIEvent Event(double time, std::int32_t size, std::uint8_t a = 0x90, std::uint8_t b = 60,
                       std::uint8_t c = 100, std::uint8_t d = 7)
{
    MIDI::CMIDIEvent event;
    event.GetData()[0] = a;
    event.GetData()[1] = b;
    event.GetData()[2] = c;
    event.GetData()[3] = d;
    event.SetSize(size);
    event.SetTime(time);
    return event;
}

// An event without storage: the target must not read its bytes.
class CNoDataEvent : public MIDI::IConstMIDIEvent
{
public:
    std::int32_t GetSize() const override { return 3; }
    const std::uint8_t* GetData() const override { return nullptr; }
    double GetTime() const override { return 2.0; }
};

class CEventList : public Corvel::Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    explicit CEventList(std::vector<MIDI::CMIDIEvent> events) : m_Events(std::move(events)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
    // The reference points into m_Events and lasts as long as the list. The index is not checked,
    // so callers must stay below GetCount.
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override
    {
        return m_Events[static_cast<std::size_t>(index)];
    }

private:
    std::vector<MIDI::CMIDIEvent> m_Events;
};

struct CPacketCase
{
    const char* name;
    double time;
    std::int32_t size;
    std::int32_t sliceOffset;
    std::uint32_t timestamp;
    std::uint32_t length;
};

} // namespace

TEST(CAAXMIDITarget, EventBecomesOnePacketWithTruncatedTimeAndLimitedLength)
{
    // The expected timestamp is the time cut to a whole sample, no lower than 0, plus the slice
    // offset: 5.9 at offset 1024 gives 5 + 1024 = 1029.
    const CPacketCase cases[] = {
        {"three bytes at 12.7", 12.7, 3, 0, 12, 3},
        {"six bytes are cut to four", 4.0, 6, 0, 4, 4},
        {"no bytes", 1.0, 0, 0, 1, 0},
        {"negative size", 1.0, -2, 0, 1, 0},
        {"time before the block lands on its start", -3.5, 3, 0, 0, 3},
        {"time within a later slice", 5.9, 2, 1024, 1029, 2},
    };
    for (const CPacketCase& c : cases)
    {
        CFakeMIDINode node;
        CAAXMIDITarget target(&node, c.sliceOffset);
        EXPECT_TRUE(target.ReceiveEvent(Event(c.time, c.size))) << c.name;
        ASSERT_EQ(node.posted.size(), 1u) << c.name;
        const AAX_CMidiPacket& packet = node.posted[0];
        EXPECT_EQ(packet.mTimestamp, c.timestamp) << c.name;
        EXPECT_EQ(packet.mLength, c.length) << c.name;
        EXPECT_EQ(packet.mIsImmediate, 0) << c.name;
        const std::uint8_t bytes[4] = {0x90, 60, 100, 7};
        for (std::uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(packet.mData[k], k < c.length ? bytes[k] : 0) << c.name << " byte " << k;
    }
}

TEST(CAAXMIDITarget, EventWithoutDataPostsZeroBytes)
{
    CFakeMIDINode node;
    CAAXMIDITarget target(&node);
    EXPECT_TRUE(target.ReceiveEvent(CNoDataEvent()));
    ASSERT_EQ(node.posted.size(), 1u);
    // The length still follows GetSize although there are no bytes to copy; the payload just stays
    // zero.
    EXPECT_EQ(node.posted[0].mLength, 3u);
    EXPECT_EQ(node.posted[0].mTimestamp, 2u);
    for (std::uint8_t byte : node.posted[0].mData)
        EXPECT_EQ(byte, 0);
}

TEST(CAAXMIDITarget, NoNodeOrRefusedPostReportsFailure)
{
    CAAXMIDITarget without(nullptr);
    EXPECT_FALSE(without.ReceiveEvent(Event(0.0, 3)));
    EXPECT_FALSE(without.ReceiveEvents(CEventList({Event(0.0, 3)})));

    CFakeMIDINode node;
    // Refuses the first post only. The second event then succeeds, which shows that a refusal
    // leaves the target usable.
    node.failPost = 0;
    CAAXMIDITarget target(&node);
    EXPECT_FALSE(target.ReceiveEvent(Event(0.0, 3)));
    EXPECT_TRUE(target.ReceiveEvent(Event(1.0, 3)));
    EXPECT_EQ(node.postCalls, 2);
}

TEST(CAAXMIDITarget, EventListStopsAfterTheFirstFailure)
{
    CFakeMIDINode node;
    node.failPost = 1;
    CAAXMIDITarget target(&node);
    std::vector<MIDI::CMIDIEvent> five;
    // Notes 60 to 64 at times 0 to 4 tell the events apart, so the one packet that gets through
    // can be recognised as the first.
    for (int k = 0; k < 5; ++k)
        five.push_back(Event(k, 3, 0x90, static_cast<std::uint8_t>(60 + k)));
    EXPECT_FALSE(target.ReceiveEvents(CEventList(five)));
    // The first went through, the second was refused, the rest were not tried.
    EXPECT_EQ(node.postCalls, 2);
    ASSERT_EQ(node.posted.size(), 1u);
    EXPECT_EQ(node.posted[0].mData[1], 60);

    CFakeMIDINode all;
    CAAXMIDITarget allTarget(&all);
    EXPECT_TRUE(allTarget.ReceiveEvents(CEventList(five)));
    ASSERT_EQ(all.posted.size(), 5u);
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(all.posted[k].mTimestamp, k);

    CFakeMIDINode none;
    CAAXMIDITarget noneTarget(&none);
    // An empty list counts as success, because no post was refused.
    EXPECT_TRUE(noneTarget.ReceiveEvents(CEventList({})));
    EXPECT_EQ(none.postCalls, 0);
}

TEST(CAAXMIDITarget, RawPacketCarriesTheSliceOffsetAndTheBytesAskedFor)
{
    CFakeMIDINode node;
    CAAXMIDITarget target(&node, 2048);
    const std::uint8_t cc[4] = {0xB0, 7, 99, 5};
    // The message length (3) and the number of bytes to copy are separate arguments. Copying 4
    // brings the 5 at index 3 along; copying 2 leaves index 2 at zero instead of 99.
    EXPECT_TRUE(target.PostPacket(0, 3, cc, 4));
    EXPECT_TRUE(target.PostPacket(1, 3, cc, 2));
    ASSERT_EQ(node.posted.size(), 2u);
    EXPECT_EQ(node.posted[0].mTimestamp, 2048u);
    EXPECT_EQ(node.posted[0].mLength, 3u);
    EXPECT_EQ(node.posted[0].mData[2], 99);
    EXPECT_EQ(node.posted[0].mData[3], 5);
    EXPECT_EQ(node.posted[1].mTimestamp, 2049u);
    EXPECT_EQ(node.posted[1].mData[1], 7);
    EXPECT_EQ(node.posted[1].mData[2], 0);
}
