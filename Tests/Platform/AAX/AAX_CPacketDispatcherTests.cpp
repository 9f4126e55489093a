/*
 * Checks which packets the dispatcher posts, and when, against a recording controller and a
 * manager with two parameters. A packet starts dirty, is posted by Dispatch, and is posted again
 * only after being marked dirty or after a refused post. The counts in a test add up, because the
 * controller keeps every packet it accepted.
 */
#include "Platform/AAX/AAX_CPacketDispatcher.h"
#include "Platform/AAX/AAX_CParameterManager.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>

using AAXTest::CRecordingController;
using AAXTest::CTestParameter;

namespace
{

// Copies only when the size fits, so a short payload fails the test without being read past its
// end. The -1 it then returns matches no value expected here.
float PayloadFloat(const CRecordingController::SPacket& packet)
{
    float value = -1.0f;
    EXPECT_EQ(packet.payload.size(), sizeof(value));
    if (packet.payload.size() == sizeof(value))
        std::memcpy(&value, packet.payload.data(), sizeof(value));
    return value;
}

class AAX_CPacketDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.AddParameter(new CTestParameter("MasterBypassID", 0.0, 1.0, 0.0));
        mManager.AddParameter(new CTestParameter("Volume", 0.0, 10.0, 5.0));
        mDispatcher.Initialize(&mController, &mManager);
    }

    // The controller and manager come first so that they outlive the dispatcher, which is given
    // their addresses.
    CRecordingController mController;
    AAX_CParameterManager mManager;
    AAX_CPacketDispatcher mDispatcher;
};

TEST_F(AAX_CPacketDispatcherTest, StandardHandlerPostsTheRealValueAsFourByteFloat)
{
    ASSERT_EQ(mDispatcher.RegisterPacket("Volume", 3), AAX_SUCCESS);
    ASSERT_EQ(mDispatcher.Dispatch(), AAX_SUCCESS);
    ASSERT_EQ(mController.packets.size(), 1u);
    EXPECT_EQ(mController.packets[0].field, 3);
    // The real value 5 is sent, not the normalized 0.5.
    EXPECT_FLOAT_EQ(PayloadFloat(mController.packets[0]), 5.0f);
}

TEST_F(AAX_CPacketDispatcherTest, PostsOnlyDirtyPackets)
{
    mDispatcher.RegisterPacket("MasterBypassID", 0);
    mDispatcher.RegisterPacket("Volume", 1);
    mDispatcher.Dispatch();
    ASSERT_EQ(mController.packets.size(), 2u) << "new packets start dirty";
    mDispatcher.Dispatch();
    EXPECT_EQ(mController.packets.size(), 2u) << "nothing changed";

    mManager.GetParameterByID("MasterBypassID")->UpdateNormalizedValue(1.0);
    ASSERT_EQ(mDispatcher.SetDirty("MasterBypassID"), AAX_SUCCESS);
    mDispatcher.Dispatch();
    ASSERT_EQ(mController.packets.size(), 3u);
    EXPECT_EQ(mController.packets[2].field, 0);
    EXPECT_FLOAT_EQ(PayloadFloat(mController.packets[2]), 1.0f);

    EXPECT_EQ(mDispatcher.SetDirty("Tone"), AAX_ERROR_INVALID_PARAMETER_ID);
    mDispatcher.SetAllDirty();
    mDispatcher.Dispatch();
    // Both packets go out again: 3 + 2 = 5.
    EXPECT_EQ(mController.packets.size(), 5u);
}

TEST_F(AAX_CPacketDispatcherTest, APacketTheHostRefusedStaysDirty)
{
    mDispatcher.RegisterPacket("Volume", 1);
    mController.failPosts = true;
    EXPECT_EQ(mDispatcher.Dispatch(), AAX_ERROR_POST_PACKET_FAILED);
    mController.failPosts = false;
    // Nothing marks the packet again in between, so this post shows that the refusal left it
    // dirty.
    EXPECT_EQ(mDispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_EQ(mController.packets.size(), 1u);
}

TEST_F(AAX_CPacketDispatcherTest, RefusesBadRegistrationsAndSkipsUnknownParameters)
{
    EXPECT_EQ(mDispatcher.RegisterPacket(nullptr, 0), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(mDispatcher.RegisterPacket("Volume", -1), AAX_ERROR_INVALID_FIELD_INDEX);
    EXPECT_EQ(mDispatcher.RegisterPacket("Volume", 0, AAX_CPacketDispatcher::Handler()), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(mDispatcher.NumPackets(), 0);
    // An unknown identifier is accepted here; Dispatch then skips it and still reports success.
    mDispatcher.RegisterPacket("Gone", 2);
    EXPECT_EQ(mDispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_TRUE(mController.packets.empty());
}

TEST_F(AAX_CPacketDispatcherTest, OwnHandlerFillsThePayload)
{
    mDispatcher.RegisterPacket("Volume", 4, [](const AAX_IParameter& parameter, std::vector<std::uint8_t>& payload) {
        // Volume at 0.5 gives eight bytes of 50. A length other than four shows that the handler
        // decides the payload size.
        payload.assign(8, static_cast<std::uint8_t>(parameter.GetNormalizedValue() * 100.0));
        return AAX_SUCCESS;
    });
    mDispatcher.Dispatch();
    ASSERT_EQ(mController.packets.size(), 1u);
    EXPECT_EQ(mController.packets[0].payload, std::vector<std::uint8_t>(8, 50));
}

TEST(AAX_CPacketDispatcher, CannotDispatchBeforeItKnowsTheController)
{
    AAX_CPacketDispatcher dispatcher;
    // Registering works without a controller; only Dispatch needs one.
    dispatcher.RegisterPacket("Volume", 0);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_ERROR_NOT_INITIALIZED);
}

} // namespace
