/*
 * A test sets the public value and failure fields, runs the code, then reads back the counters and
 * vectors. The transport answers from its fields, while the MIDI node, the controller and the
 * automation delegate keep what was sent to them in call order. The node and the controller stop
 * recording at a capacity reserved in their constructors, so they do not allocate while the
 * algorithm runs. The automation recorder has no such limit and may allocate on each call.
 */
#pragma once

// Host-side stand-ins for the algorithm's tests: a transport whose every answer a test
// sets (or fails), MIDI nodes that hold and record packets without allocating, and a
// controller that records the latencies reported to it.

#include <atomic>
#include <cstdint>
#include <vector>

#include <string>

#include "Platform/AAX/AAX_IAutomationDelegate.h"
#include "Platform/AAX/AAX_IController.h"
#include "Platform/AAX/AAX_IMIDINode.h"
#include "Platform/AAX/AAX_ITransport.h"

namespace CorvelExt::AAXPlugin::TestSupport
{

// The interface's getters are const, so the counters and the last sample location are mutable. The
// counters are atomic and lose no query made from another thread, but the settings are plain
// fields: change them only while nobody is querying.
class CFakeTransport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* value) const override { return Answer(failTempo, value, tempo); }
    AAX_Result GetCurrentMeter(std::int32_t* n, std::int32_t* d) const override
    {
        // The failure is decided before anything is written, so a failed query leaves the caller's
        // variables as they were and a test can see which defaults the caller falls back on.
        if (failMeter)
            return kFailure;
        *n = numerator;
        *d = denominator;
        return AAX_SUCCESS;
    }
    AAX_Result IsTransportPlaying(bool* value) const override { return Answer(failPlaying, value, playing); }
    AAX_Result GetCurrentTickPosition(std::int64_t* value) const override
    {
        // Counted before the answer is chosen, so a failed query counts as well.
        tickQueries.fetch_add(1);
        return Answer(failTicks, value, ticks);
    }
    AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* start, std::int64_t* end) const override
    {
        loopQueries.fetch_add(1);
        if (failLoop)
            return kFailure;
        *looping = loopOn;
        *start = loopStart;
        *end = loopEnd;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentNativeSampleLocation(std::int64_t* value) const override
    {
        return Answer(failLocation, value, location);
    }
    AAX_Result GetBarBeatPosition(std::int32_t* bars, std::int32_t* beats, std::int64_t* displayTicks,
                                  std::int64_t sampleLocation) const override
    {
        barQueries.fetch_add(1);
        // Stored even if the call then fails. It starts at -1, which tells "not asked yet" from a
        // query for sample 0.
        lastBarSampleLocation = sampleLocation;
        if (failBarBeat)
            return kFailure;
        *bars = bar;
        *beats = beat;
        *displayTicks = beatTicks;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentTicksPerBeat(std::uint32_t* value) const override
    {
        return Answer(failTicksPerBeat, value, ticksPerBeat);
    }
    AAX_Result GetTimeCodeInfo(std::int32_t* rate, std::int32_t* offset) const override
    {
        timeCodeQueries.fetch_add(1);
        if (failTimeCode)
            return kFailure;
        *rate = frameRate;
        *offset = timeCodeOffset;
        return AAX_SUCCESS;
    }

    static constexpr AAX_Result kFailure = AAX_ERROR_UNIMPLEMENTED;

    // The defaults describe a stopped transport at tempo 120 in 4/4 without a loop. The fields do
    // not influence each other: setting playing moves neither ticks nor location.
    double tempo = 120.0;
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    bool playing = false;
    std::int64_t ticks = 0;
    bool loopOn = false;
    std::int64_t loopStart = 0;
    std::int64_t loopEnd = 0;
    std::int64_t location = 0;
    std::int32_t bar = 1;
    std::int32_t beat = 1;
    std::int64_t beatTicks = 0;
    // Changing this does not rescale ticks or beatTicks, so a test that needs another resolution
    // sets them together.
    std::uint32_t ticksPerBeat = 960000;
    std::int32_t frameRate = 0;
    std::int32_t timeCodeOffset = 0;

    bool failTempo = false;
    bool failMeter = false;
    bool failPlaying = false;
    bool failTicks = false;
    bool failLoop = false;
    bool failLocation = false;
    bool failBarBeat = false;
    bool failTicksPerBeat = false;
    bool failTimeCode = false;

    mutable std::atomic<int> tickQueries{0};
    mutable std::atomic<int> loopQueries{0};
    mutable std::atomic<int> barQueries{0};
    mutable std::atomic<int> timeCodeQueries{0};
    mutable std::int64_t lastBarSampleLocation = -1;

private:
    // T is deduced from both the pointer and the value, so a field must have exactly the type its
    // getter returns: an int field behind an int64 getter would not compile.
    template <class T> static AAX_Result Answer(bool fail, T* out, T value)
    {
        if (fail)
            return kFailure;
        *out = value;
        return AAX_SUCCESS;
    }
};

// A MIDI node: as input it hands out its packets, as output it records what is posted
// (up to a capacity reserved beforehand). failPost makes that post call fail (0-based).
class CFakeMIDINode : public AAX_IMIDINode
{
public:
    // The capacity also limits how many packets are accepted for output. reserve may round it up,
    // so the limit is at least this number.
    explicit CFakeMIDINode(std::size_t capacity = 8192)
    {
        packets.reserve(capacity);
        posted.reserve(capacity);
    }

    AAX_CMidiStream* GetNodeBuffer() override
    {
        // The stream is filled anew on each call because Add can change the size and move the
        // packets. No packets give size 0 and a null buffer.
        m_Stream.mBufferSize = static_cast<std::uint32_t>(packets.size());
        m_Stream.mBuffer = packets.empty() ? nullptr : packets.data();
        return &m_Stream;
    }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override
    {
        // Refused calls are counted too. With failPost = 2 the calls 0 and 1 are recorded, the
        // third fails and the fourth is recorded again.
        const int call = postCalls++;
        // A full vector refuses the packet, as push_back would otherwise have to reallocate.
        if (call == failPost || posted.size() == posted.capacity())
            return AAX_ERROR_POST_PACKET_FAILED;
        posted.push_back(*packet);
        return AAX_SUCCESS;
    }

    void Add(std::uint32_t timestamp, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
             std::uint32_t length = 3)
    {
        // The three data bytes are written whatever length says, so a test can build a packet
        // whose length does not match its content.
        AAX_CMidiPacket packet;
        packet.mTimestamp = timestamp;
        packet.mLength = length;
        packet.mData[0] = status;
        packet.mData[1] = data1;
        packet.mData[2] = data2;
        packets.push_back(packet);
    }

    std::vector<AAX_CMidiPacket> packets;
    std::vector<AAX_CMidiPacket> posted;
    int postCalls = 0;
    // postCalls counts up from 0, so -1 matches no call.
    int failPost = -1;

private:
    // GetNodeBuffer returns a pointer to this member. It lives as long as the node, but its
    // content is replaced by the next call.
    AAX_CMidiStream m_Stream;
};

// The controller of one instance: only the latency matters to the algorithm.
class CFakeController : public AAX_IController
{
public:
    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override
    {
        *rate = 48000.0f;
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = inputStem;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = outputStem;
        return AAX_SUCCESS;
    }
    AAX_Result GetSignalLatency(std::int32_t* samples) const override
    {
        *samples = latencies.empty() ? 0 : latencies.back();
        return AAX_SUCCESS;
    }
    AAX_Result SetSignalLatency(std::int32_t samples) override
    {
        // Once the reserved room is used up, further values are dropped while the call still
        // reports success. GetSignalLatency then goes on giving the last recorded value.
        if (latencies.size() < latencies.capacity())
            latencies.push_back(samples);
        return AAX_SUCCESS;
    }
    AAX_Result PostPacket(AAX_CFieldIndex, const void*, std::uint32_t) override { return AAX_SUCCESS; }
    AAX_Result SendNotification(AAX_CTypeID, const void*, std::uint32_t) override { return AAX_SUCCESS; }
    AAX_ITransport* GetTransport() const override { return nullptr; }
    AAX_IAutomationDelegate* GetAutomationDelegate() const override { return nullptr; }

    CFakeController() { latencies.reserve(64); }

    AAX_EStemFormat inputStem = 2;
    AAX_EStemFormat outputStem = 2;
    std::vector<std::int32_t> latencies;
};

// The host's automation: records what parameters ask of it.
class CRecordingAutomation : public AAX_IAutomationDelegate
{
public:
    enum class Call
    {
        Touch,
        SetValue,
        CurrentValue,
        Release
    };
    // The identifier is a std::string, so a record stays valid after the caller's text is gone.
    struct CRecord
    {
        Call call;
        std::string identifier;
        double value;
    };

    AAX_Result RegisterParameter(AAX_CParamID) override { return AAX_SUCCESS; }
    AAX_Result UnregisterParameter(AAX_CParamID) override { return AAX_SUCCESS; }
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) const override
    {
        records.push_back({Call::SetValue, id, value});
        return AAX_SUCCESS;
    }
    AAX_Result PostCurrentValue(AAX_CParamID id, double value) const override
    {
        records.push_back({Call::CurrentValue, id, value});
        return AAX_SUCCESS;
    }
    AAX_Result PostTouchRequest(AAX_CParamID id) override
    {
        // A touch carries no value, and neither does a release; 0.0 only fills the field.
        records.push_back({Call::Touch, id, 0.0});
        return AAX_SUCCESS;
    }
    AAX_Result PostReleaseRequest(AAX_CParamID id) override
    {
        records.push_back({Call::Release, id, 0.0});
        return AAX_SUCCESS;
    }
    AAX_Result GetTouchState(AAX_CParamID, bool* touched) override
    {
        *touched = false;
        return AAX_SUCCESS;
    }

    // One vector takes the four kinds of call, so a test can check their order, for instance that
    // a touch comes before the value and the release after it. It is mutable because two of the
    // recording methods are const.
    mutable std::vector<CRecord> records;
};

} // namespace CorvelExt::AAXPlugin::TestSupport
