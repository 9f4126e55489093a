/*
 * Tests the parameter, automation, packet and chunk handling of AAX_CEffectParameters through a
 * small derived effect. The fixture connects that effect to a recording controller and automation
 * delegate and initializes it, so its tests start with Volume at 0.5 and Drive at 0.25. Since
 * Initialize already posts a packet and makes automation calls, tests that count either clear the
 * records first. The chunk helpers build records byte by byte, so that counts and sizes can
 * disagree with the data.
 */
#include "Platform/AAX/AAX_CEffectParameters.h"
#include "Platform/AAX/AAX_SPlugInChunk.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using AAXTest::CRecordingAutomation;
using AAXTest::CRecordingController;
using AAXTest::CTestParameter;

namespace
{

// Bypass, two values and one output that stays out of the parameter chunk.
class CTestEffect : public AAX_CEffectParameters
{
public:
    // Shows whether Initialize got as far as EffectInit.
    int effectInits = 0;

protected:
    // The order of adding fixes the indices: bypass 0, Volume 1, Drive 2, OUT:Level 3. The
    // defaults are real values, so Volume's 5 of 10 is 0.5 normalized and Drive's 1 of 4 is 0.25.
    AAX_Result EffectInit() override
    {
        ++effectInits;
        mParameterManager.AddParameter(new CTestParameter(AAX_MASTER_BYPASS_ID, 0.0, 1.0, 0.0));
        mParameterManager.AddParameter(new CTestParameter("Volume", 0.0, 10.0, 5.0));
        mParameterManager.AddParameter(new CTestParameter("Drive", 0.0, 4.0, 1.0));
        mParameterManager.AddParameter(new CTestParameter("OUT:Level", 0.0, 1.0, 0.0));
        FilterParameterIDOnSave("OUT:Level");
        // Bypass alone gets a packet, which lets a test show that a change to Volume posts
        // nothing.
        mPacketDispatcher.RegisterPacket(AAX_MASTER_BYPASS_ID, 0);
        return AAX_SUCCESS;
    }

public:
    void CountChange() { ++mNumPlugInChanges; }
};

// A chunk record of the size the effect announces, as a host allocates it.
std::vector<std::uint8_t> FetchChunk(AAX_IEffectParameters& effect, AAX_CTypeID id)
{
    std::uint32_t size = 0;
    EXPECT_EQ(effect.GetChunkSize(id, &size), AAX_SUCCESS);
    // At least one whole struct is allocated, so the header writes below stay inside the buffer
    // even when the size came back as 0.
    std::vector<std::uint8_t> storage(std::max<std::size_t>(size, sizeof(AAX_SPlugInChunk)), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(storage.data());
    // Must be set before GetChunk, which takes fSize as the room it has and refuses a record that
    // is too small.
    chunk->fSize = static_cast<std::int32_t>(size);
    chunk->fChunkID = id;
    EXPECT_EQ(effect.GetChunk(id, chunk), AAX_SUCCESS);
    return storage;
}

// A parameter chunk record with the given data bytes and declared size (-1: exact).
std::vector<std::uint8_t> MakeChunk(const std::vector<std::uint8_t>& data, std::int32_t declared = -1)
{
    std::vector<std::uint8_t> storage(sizeof(AAX_SPlugInChunk) + data.size(), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(storage.data());
    // Only the declared size can be false; the storage still holds all the data bytes.
    chunk->fSize = declared >= 0 ? declared : static_cast<std::int32_t>(AAX_ChunkSizeForData(static_cast<std::uint32_t>(data.size())));
    chunk->fChunkID = AAX_PARAMETER_CHUNK_ID;
    std::memcpy(chunk->fData, data.data(), data.size());
    return storage;
}

// One saved parameter: a length byte, the identifier without a terminator, then the eight bytes of
// the double as they lie in memory. "Volume" takes 1 + 6 + 8 = 15 bytes. The length must fit in a
// byte.
std::vector<std::uint8_t> Entry(const std::string& id, double value)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(id.size())};
    bytes.insert(bytes.end(), id.begin(), id.end());
    std::uint8_t raw[8];
    std::memcpy(raw, &value, 8);
    bytes.insert(bytes.end(), raw, raw + 8);
    return bytes;
}

// Puts the count in front as four bytes, lowest first, so 2 becomes 02 00 00 00. The count is not
// checked against the entries, which lets a test announce more than it supplies.
std::vector<std::uint8_t> Data(std::uint32_t count, const std::vector<std::vector<std::uint8_t>>& entries)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                    static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
    for (const auto& entry : entries)
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

// Points into the vector, so the storage must outlive the result and must not be resized
// meanwhile.
const AAX_SPlugInChunk* AsChunk(const std::vector<std::uint8_t>& storage)
{
    return reinterpret_cast<const AAX_SPlugInChunk*>(storage.data());
}

double Normalized(AAX_IEffectParameters& effect, const char* id)
{
    // Lies outside the 0 to 1 range, so a lookup that writes nothing cannot pass for a real value.
    double value = -1.0;
    EXPECT_EQ(effect.GetParameterNormalizedValue(id, &value), AAX_SUCCESS) << id;
    return value;
}

class AAX_CEffectParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before Initialize, which takes the automation delegate from the controller.
        mController.automation = &mAutomation;
        ASSERT_EQ(mEffect.Initialize(&mController), AAX_SUCCESS);
    }

    // The host objects are declared before the effect and so destroyed after it; the effect holds
    // pointers to them.
    CRecordingAutomation mAutomation;
    CRecordingController mController;
    CTestEffect mEffect;
};

TEST(AAX_CEffectParameters, InitializeNeedsAController)
{
    CTestEffect effect;
    EXPECT_EQ(effect.Initialize(nullptr), AAX_ERROR_NULL_OBJECT);
    // The missing controller is noticed before any parameter is added.
    EXPECT_EQ(effect.effectInits, 0);
}

TEST_F(AAX_CEffectParametersTest, InitializeRunsEffectInitAndPostsTheRegisteredPackets)
{
    EXPECT_EQ(mEffect.effectInits, 1);
    EXPECT_EQ(mEffect.Controller(), &mController);
    EXPECT_EQ(mEffect.AutomationDelegate(), &mAutomation);
    // Initialize itself posts this one; the test has not called GenerateCoefficients.
    ASSERT_EQ(mController.packets.size(), 1u);
    EXPECT_EQ(mController.packets[0].field, 0);
    std::int32_t count = 0;
    EXPECT_EQ(mEffect.GetNumberOfParameters(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 4);
    AAX_CString bypass;
    EXPECT_EQ(mEffect.GetMasterBypassParameter(&bypass), AAX_SUCCESS);
    EXPECT_EQ(bypass, AAX_CString("MasterBypassID"));
}

TEST_F(AAX_CEffectParametersTest, HostUpdatesMarkPacketsForTheNextCoefficients)
{
    // Drops the packet from Initialize, so that the counts below cover the updates alone.
    mController.packets.clear();
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue("Volume", 0.2), AAX_SUCCESS);
    EXPECT_EQ(mEffect.GenerateCoefficients(), AAX_SUCCESS);
    EXPECT_TRUE(mController.packets.empty()) << "Volume has no packet";
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue(AAX_MASTER_BYPASS_ID, 1.0), AAX_SUCCESS);
    EXPECT_EQ(mEffect.GenerateCoefficients(), AAX_SUCCESS);
    ASSERT_EQ(mController.packets.size(), 1u);
    float value = 0.0f;
    // The payload is the real value as a float. Bypass runs from 0 to 1, so real and normalized
    // values agree here.
    std::memcpy(&value, mController.packets[0].payload.data(), sizeof(value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue("Tone", 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST_F(AAX_CEffectParametersTest, ParameterQueriesAnswerByIdentifierAndIndex)
{
    AAX_CString text;
    EXPECT_EQ(mEffect.GetParameterIDFromIndex(2, &text), AAX_SUCCESS);
    EXPECT_EQ(text, AAX_CString("Drive"));
    // Four parameters make 3 the last valid index.
    EXPECT_EQ(mEffect.GetParameterIDFromIndex(4, &text), AAX_ERROR_INVALID_PARAMETER_INDEX);
    std::int32_t index = -1;
    EXPECT_EQ(mEffect.GetParameterIndex("OUT:Level", &index), AAX_SUCCESS);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(mEffect.GetParameterName("Volume", &text), AAX_SUCCESS);
    EXPECT_EQ(text, AAX_CString("Volume"));
    // A limit of -1 returns the whole text here, although CNumberDisplay's own limited overload
    // treats a negative limit as zero.
    EXPECT_EQ(mEffect.GetParameterValueString("Volume", &text, -1), AAX_SUCCESS);
    EXPECT_EQ(text, AAX_CString("5"));
    double value = 0.0;
    // The text is read as a real value and returned normalized: 3 of 4 is 0.75.
    EXPECT_EQ(mEffect.GetParameterValueFromString("Drive", &value, "3"), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value, 0.75);
    EXPECT_EQ(mEffect.GetParameterDefaultNormalizedValue("Drive", &value), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_EQ(mEffect.GetParameterName("Tone", &text), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(mEffect.GetParameterName("Volume", nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AAX_CEffectParametersTest, SetRequestsGoThroughTheHostAndTouchReachesIt)
{
    mAutomation.calls.clear();
    EXPECT_EQ(mEffect.TouchParameter("Volume"), AAX_SUCCESS);
    EXPECT_EQ(mEffect.SetParameterNormalizedValue("Volume", 0.1), AAX_SUCCESS);
    EXPECT_EQ(mEffect.ReleaseParameter("Volume"), AAX_SUCCESS);
    EXPECT_EQ(mAutomation.calls,
              (std::vector<std::string>{"touch Volume", "request Volume 0.100", "release Volume"}));
    // The recording delegate never answers the request, so the value stays at its default. With a
    // host attached, a set is only a request, and the value changes through
    // UpdateParameterNormalizedValue.
    EXPECT_DOUBLE_EQ(Normalized(mEffect, "Volume"), 0.5);
}

TEST_F(AAX_CEffectParametersTest, ParameterChunkRestoresValuesButLeavesFilteredOnesOut)
{
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue("Volume", 0.3), AAX_SUCCESS);
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue("OUT:Level", 0.9), AAX_SUCCESS);
    const std::vector<std::uint8_t> saved = FetchChunk(mEffect, AAX_PARAMETER_CHUNK_ID);
    const AAX_SPlugInChunk* chunk = AsChunk(saved);
    // Three saved parameters: 4 + 3 * (1 + id + 8) data bytes.
    const std::uint32_t dataLength = 4 + (1 + 14 + 8) + (1 + 6 + 8) + (1 + 5 + 8);
    // The data takes 4 + 23 + 15 + 14 = 56 bytes, which makes a record of 116.
    EXPECT_EQ(chunk->fSize, static_cast<std::int32_t>(60 + dataLength));
    EXPECT_EQ(chunk->fChunkID, AAX_PARAMETER_CHUNK_ID);
    // The data starts at byte 56. The explicit length 4 is needed because the string would
    // otherwise end at its first zero byte.
    EXPECT_EQ(std::string(saved.begin() + 56, saved.begin() + 56 + 4), std::string("\x03\0\0\0", 4));

    // Moves both values away from the saved state, so that a restored value can be told from one
    // left alone.
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue("Volume", 0.7), AAX_SUCCESS);
    EXPECT_EQ(mEffect.UpdateParameterNormalizedValue("OUT:Level", 0.1), AAX_SUCCESS);
    bool equal = true;
    EXPECT_EQ(mEffect.CompareActiveChunk(chunk, &equal), AAX_SUCCESS);
    EXPECT_FALSE(equal);

    EXPECT_EQ(mEffect.SetChunk(AAX_PARAMETER_CHUNK_ID, chunk), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(Normalized(mEffect, "Volume"), 0.3);
    EXPECT_DOUBLE_EQ(Normalized(mEffect, "OUT:Level"), 0.1) << "outputs are not restored";
    // Equal although OUT:Level was 0.9 when saving and is 0.1 now, because the chunk does not
    // contain it.
    EXPECT_EQ(mEffect.CompareActiveChunk(chunk, &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
}

TEST_F(AAX_CEffectParametersTest, GetChunkNeverWritesPastTheRecordTheHostGave)
{
    std::uint32_t size = 0;
    ASSERT_EQ(mEffect.GetChunkSize(AAX_PARAMETER_CHUNK_ID, &size), AAX_SUCCESS);
    // The 16 extra bytes and the 0xEE fill make any write beyond the data visible.
    std::vector<std::uint8_t> storage(size + 16, 0xEE);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(storage.data());
    // One byte too few must be refused before any data is written.
    chunk->fSize = static_cast<std::int32_t>(size - 1);
    EXPECT_EQ(mEffect.GetChunk(AAX_PARAMETER_CHUNK_ID, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(storage[56], 0xEE) << "no data written";
    chunk->fSize = static_cast<std::int32_t>(size);
    EXPECT_EQ(mEffect.GetChunk(AAX_PARAMETER_CHUNK_ID, chunk), AAX_SUCCESS);
    // The data ends at 56 + (size - 60). For a size of 116 that is byte 112, so the last four
    // bytes of the record must stay untouched along with the 16 extra ones.
    for (std::size_t i = 56 + (size - 60); i < storage.size(); ++i)
        EXPECT_EQ(storage[i], 0xEE) << "byte " << i;
}

TEST_F(AAX_CEffectParametersTest, HostileParameterChunksChangeNothing)
{
    // NaN needs its own case: it compares false with both 0 and 1, so a test for "below 0 or above
    // 1" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct SCase
    {
        const char* name;
        std::vector<std::uint8_t> storage;
    };
    // Each record breaks one rule of the format. The cut value declares 78 bytes where 79 are
    // needed, leaving seven of the double's eight. The identifier that runs past the data claims
    // 200 characters and has one. The last case puts a valid Volume before a bad Drive, so it
    // passes only if the whole chunk is checked before any value is applied.
    const std::vector<SCase> cases = {
        {"declared size below the record", MakeChunk(Data(1, {Entry("Volume", 0.1)}), 59)},
        {"no count", MakeChunk({1, 0})},
        {"count beyond the entries", MakeChunk(Data(2, {Entry("Volume", 0.1)}))},
        {"declared size cuts the value", MakeChunk(Data(1, {Entry("Volume", 0.1)}), 60 + 4 + 1 + 6 + 7)},
        {"identifier length zero", MakeChunk(Data(1, {Entry("", 0.1)}))},
        {"identifier length beyond 31", MakeChunk(Data(1, {Entry(std::string(32, 'x'), 0.1)}))},
        {"identifier runs past the data", MakeChunk(Data(1, {{200, 'V'}}))},
        {"value above one", MakeChunk(Data(1, {Entry("Volume", 1.5)}))},
        {"negative value", MakeChunk(Data(1, {Entry("Volume", -0.1)}))},
        {"value not a number", MakeChunk(Data(1, {Entry("Volume", nan)}))},
        {"trailing bytes", MakeChunk([] {
             auto data = Data(1, {Entry("Volume", 0.1)});
             data.push_back(0);
             return data;
         }())},
        {"a good entry before a bad one", MakeChunk(Data(2, {Entry("Volume", 0.1), Entry("Drive", 7.0)}))},
    };
    // All cases share one effect, so both values must still be at their defaults after every
    // refusal.
    for (const SCase& c : cases)
    {
        const AAX_Result result = mEffect.SetChunk(AAX_PARAMETER_CHUNK_ID, AsChunk(c.storage));
        EXPECT_NE(result, AAX_SUCCESS) << c.name;
        EXPECT_DOUBLE_EQ(Normalized(mEffect, "Volume"), 0.5) << c.name;
        EXPECT_DOUBLE_EQ(Normalized(mEffect, "Drive"), 0.25) << c.name;
        // Starts true, so the comparison has to write false. A malformed chunk counts as
        // different, not as an error.
        bool equal = true;
        EXPECT_EQ(mEffect.CompareActiveChunk(AsChunk(c.storage), &equal), AAX_SUCCESS) << c.name;
        EXPECT_FALSE(equal) << c.name;
    }
    EXPECT_EQ(mEffect.SetChunk(AAX_PARAMETER_CHUNK_ID, nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST_F(AAX_CEffectParametersTest, ChunkOfUnknownParametersIsReadButSkipsThem)
{
    // "Gone" is well formed but names no parameter of this effect. It is passed over, and the
    // entry after it still takes effect.
    const auto storage = MakeChunk(Data(2, {Entry("Gone", 0.9), Entry("Drive", 1.0)}));
    EXPECT_EQ(mEffect.SetChunk(AAX_PARAMETER_CHUNK_ID, AsChunk(storage)), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(Normalized(mEffect, "Drive"), 1.0);
}

TEST_F(AAX_CEffectParametersTest, KnowsOnlyItsOwnChunk)
{
    std::int32_t count = 0;
    EXPECT_EQ(mEffect.GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 1);
    AAX_CTypeID id = 0;
    EXPECT_EQ(mEffect.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, AAX_PARAMETER_CHUNK_ID);
    EXPECT_EQ(mEffect.GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    // Preset so that the 0 below shows the size is cleared even when the identifier is refused.
    std::uint32_t size = 7;
    EXPECT_EQ(mEffect.GetChunkSize(AAX_FourCC("frnd"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    auto other = MakeChunk({1, 2, 3});
    reinterpret_cast<AAX_SPlugInChunk*>(other.data())->fChunkID = AAX_FourCC("frnd");
    EXPECT_EQ(mEffect.SetChunk(AAX_FourCC("frnd"), AsChunk(other)), AAX_ERROR_INVALID_CHUNK_ID);
    // Starts false, so the call must set it to true.
    bool equal = false;
    EXPECT_EQ(mEffect.CompareActiveChunk(AsChunk(other), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal) << "the base sees no difference in chunks it does not own";
}

TEST_F(AAX_CEffectParametersTest, CountsChangesAndDefaultsTheQueries)
{
    std::int32_t changes = -1;
    EXPECT_EQ(mEffect.GetNumberOfChanges(&changes), AAX_SUCCESS);
    EXPECT_EQ(changes, 0);
    mEffect.CountChange();
    mEffect.CountChange();
    EXPECT_EQ(mEffect.GetNumberOfChanges(&changes), AAX_SUCCESS);
    EXPECT_EQ(changes, 2);

    float values[2] = {0.0f, 1.0f};
    // The sevens show that an unimplemented query leaves the output alone, while the written count
    // below is reset to 0.
    float output[2] = {7.0f, 7.0f};
    EXPECT_EQ(mEffect.GetCurveData(AAX_eCurveType_EQ, values, 2, output), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(output[0], 7.0f);
    std::uint32_t written = 9;
    std::uint64_t data = 0;
    EXPECT_EQ(mEffect.GetCustomData(AAX_FourCC("igui"), 8, &data, &written), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(mEffect.NotificationReceived(AAX_eNotificationEvent_TransportStateChanged, nullptr, 0), AAX_SUCCESS);
}

TEST_F(AAX_CEffectParametersTest, UninitializeDetachesTheHostsAutomation)
{
    mAutomation.calls.clear();
    EXPECT_EQ(mEffect.Uninitialize(), AAX_SUCCESS);
    // As many calls as the effect has parameters.
    EXPECT_EQ(mAutomation.calls.size(), 4u);
    mAutomation.calls.clear();
    // With the delegate gone there is nobody to ask, so the set applies directly instead of
    // becoming a request.
    EXPECT_EQ(mEffect.SetParameterNormalizedValue("Volume", 0.1), AAX_SUCCESS);
    EXPECT_TRUE(mAutomation.calls.empty());
    EXPECT_DOUBLE_EQ(Normalized(mEffect, "Volume"), 0.1) << "no host: taken at once";
}

} // namespace
