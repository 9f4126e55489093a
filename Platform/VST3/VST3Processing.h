/*
 * Carries audio, automation and notes between host and plug-in one block at a time. The component
 * describes its buses and is switched on and off; the audio processor first gets a ProcessSetup
 * and is then called with a ProcessData for a block. That record points to bus buffers, parameter
 * queues, event lists and transport data that belong to the caller, and positions within the block
 * are sample offsets from its start. Layouts and method order are shared with separately compiled
 * code, and the assertions at the end pin the sizes for 8-byte pointers.
 */
#pragma once

// The VST3 module interface, processing part: the component, the audio processor,
// buses and speaker arrangements, the per-block records, parameter changes and events.

#include <cstddef>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;

// The SDK's no-parameter identifier.
constexpr ParamID kNoParamId = 0xFFFFFFFF;

enum MediaTypes : int32
{
    kAudio = 0,
    kEvent = 1
};

enum BusDirections : int32
{
    kInput = 0,
    kOutput = 1
};

enum BusTypes : int32
{
    kMain = 0,
    kAux = 1
};

enum ProcessModes : int32
{
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2
};

enum SymbolicSampleSizes : int32
{
    kSample32 = 0,
    kSample64 = 1
};

// restartComponent flags.
enum RestartFlags : int32
{
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5
};

struct BusInfo
{
    enum BusFlags : uint32
    {
        // Only the suggested starting state; the host still decides through activateBus.
        kDefaultActive = 1 << 0,
        kIsControlVoltage = 1 << 1
    };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase
{
public:
    static constexpr Iid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    // Allocation and other slow preparation belong to this switch, because process runs on the
    // audio thread and must not wait.
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper limit and not the block size: process may bring fewer samples, and the number can
    // differ from call to call.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers
{
    int32 numChannels;
    // Bit k marks channel k as silent, so 3 covers both channels of a stereo bus. It is a hint,
    // and the buffers still have to hold zeros.
    uint64 silenceFlags;
    // One pointer under two types; symbolicSampleSize tells which member to use, kSample32 meaning
    // the first.
    union
    {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct FrameRate
{
    enum FrameRateFlags : uint32
    {
        kPullDownRate = 1 << 0,
        kDropRate = 1 << 1
    };
    // The nominal rate, corrected by the flags: 30 with kPullDownRate means 30 * 1000 / 1001,
    // about 29.97.
    uint32 framesPerSecond;
    uint32 flags;
};

struct Chord
{
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct ProcessContext
{
    // The Valid bits tell which fields were filled in, and a field whose bit is clear must not be
    // used. A state of 0x402 is kPlaying (2) plus kTempoValid (1024): tempo may be read, the time
    // signature may not.
    enum StatesAndFlags : uint32
    {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18
    };
    uint32 state;
    double sampleRate;
    // Unlike the musical position, this has no validity bit among the states above.
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    // Distance to the nearest MIDI clock, at 24 clocks a quarter note: at 120 BPM and 48 kHz the
    // clocks lie 1000 samples apart.
    int32 samplesToNextClock;
};

class IParamValueQueue : public FUnknown
{
public:
    static constexpr Iid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    // Points come in rising sampleOffset and are joined by straight lines: with 0.0 at offset 0
    // and 1.0 at offset 100, sample 25 has the value 0.25.
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown
{
public:
    static constexpr Iid iid{0xA4779663, 0x0BB64A34, 0xB485F8F5, 0x67F1F1A8};
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

struct NoteOnEvent
{
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    // A value of -1 means that the sender gave no id, and the note is then matched by channel and
    // pitch.
    int32 noteId;
};

struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent
{
    uint32 size;
    uint32 type;
    // Copying the event copies this address and not the bytes, so data needed after the process
    // call has to be copied separately.
    const uint8* bytes;
};

struct PolyPressureEvent
{
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct NoteExpressionValueEvent
{
    uint32 typeId;
    int32 noteId;
    double value;
};

struct NoteExpressionTextEvent
{
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

struct ChordEvent
{
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent
{
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct LegacyMIDICCOutEvent
{
    // Reaches 131 with the numbers in LegacyControllers, which a signed byte could not hold.
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

// Controller numbers of legacy controller events beyond the 128 control changes.
enum LegacyControllers : int32
{
    kAfterTouch = 128,
    kPitchBend = 129,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131
};

// A tagged record: type selects the union member, and the other members must not be read.
struct Event
{
    enum EventFlags : uint16
    {
        kIsLive = 1 << 0,
        kUserReserved1 = 1 << 14,
        kUserReserved2 = 1 << 15
    };
    enum EventTypes : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535
    };
    int32 busIndex;
    // Counted from the start of the block, so it lies below that block's numSamples.
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // The largest member, NoteExpressionTextEvent, takes 24 bytes on a 64-bit build and starts at
    // offset 24, which gives the asserted 48.
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

class IEventList : public FUnknown
{
public:
    static constexpr Iid iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
};

struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0 when the host only wants to pass parameter changes; the audio buffers may then be
    // missing and must not be touched.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    // This and the following pointers may be null when the host has nothing to pass, so each needs
    // a test before use.
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// The calls follow an order: bus arrangements and setupProcessing while inactive, then
// IComponent::setActive and setProcessing with true, then process; stopping runs the other way. A
// new sample rate therefore passes through an inactive phase.
class IAudioProcessor : public FUnknown
{
public:
    static constexpr Iid iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
    // An arrangement is a mask with one bit per speaker: left 1 and right 2 make stereo, 3. After
    // a refusal the host asks getBusArrangement what the plug-in can offer.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    // The host keeps this for delay compensation, so a change has to be announced with
    // kLatencyChanged.
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
};

// getTailSamples: a tail that never ends.
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

class IProcessContextRequirements : public FUnknown
{
public:
    static constexpr Iid iid{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};
    // Lets the host leave out context data that the plug-in does not ask for.
    virtual uint32 getProcessContextRequirements() = 0;
};

// Keyed values a host hands over, among them the channel context.
class IAttributeList : public FUnknown
{
public:
    static constexpr Iid iid{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};
    using AttrID = const char*;
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // The size is in bytes, not units: a String128 buffer counts as 256.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};

namespace ChannelContext
{

constexpr const char* kChannelNameKey = "channel name";

class IInfoListener : public FUnknown
{
public:
    static constexpr Iid iid{0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0};
    virtual tresult setChannelContextInfos(IAttributeList* list) = 0;
};

} // namespace ChannelContext

static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessContext) == 112);
// Offsets are asserted too, because swapping two fields of equal size would leave sizeof
// unchanged.
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(sizeof(Event) == 48);
static_assert(offsetof(Event, noteOn) == 24);
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24);

} // namespace VST3
