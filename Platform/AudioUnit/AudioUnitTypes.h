/*
 * Fixes the binary contract between a host and a component: type aliases, constants and plain
 * records, with small constexpr helpers for codes, channel tags and variable record sizes. Control
 * starts at a factory function that yields an AudioComponentPlugInInterface; Open ties it to an
 * instance, Lookup turns a selector into a routine, and the routine is cast to its typed form and
 * called with the interface pointer first. Property data travels as an untyped pointer plus a byte
 * size, so both sides must agree on field order, padding and numeric values. The assertions at the
 * end pin several of these layouts at compile time.
 */
#pragma once

// The records, codes and identifiers that a host and an Audio Unit component exchange.
// Both sides of the interface are ours; values not fixed by the component's own needs
// are listed in this folder's README.

#include <cstddef>
#include <cstdint>

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

using OSStatus = SInt32;
using OSType = UInt32;
using FourCharCode = UInt32;
using Byte = UInt8;

// 'abcd' as a 32-bit code, first character most significant.
constexpr OSType MakeFourCharCode(const char (&text)[5])
{
    // The array parameter accepts exactly four characters plus the NUL. Going through unsigned
    // char stops a character above 0x7F from sign-extending over its neighbours, and widening to
    // OSType before the shift keeps the top byte out of signed int arithmetic. "lpcm" gives 0x6C,
    // 0x70, 0x63, 0x6D, so 0x6C70636D.
    return (static_cast<OSType>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<OSType>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<OSType>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<OSType>(static_cast<unsigned char>(text[3]));
}

// ---- Status codes ----------------------------------------------------------------------
enum : OSStatus
{
    // Success is the single zero value and the failure codes here are negative, so callers can
    // test against noErr. The enumeration is unscoped with OSStatus beneath it, which lets the
    // names be returned and compared without a cast.
    noErr = 0,
    fnfErr = -43,
    kAudio_ParamError = -50,
    memFullErr = -108,
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_InvalidFile = -10871,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_PropertyNotInUse = -10850,
    kAudioUnitErr_Initialized = -10849,
    kAudioUnitErr_InvalidOfflineRender = -10848,
    kAudioUnitErr_Unauthorized = -10847,
    kAudioComponentErr_InstanceInvalidated = -66749,
    // A selector the instance's lookup does not answer.
    badComponentSelector = static_cast<OSStatus>(0x80008002u),
    // A component or instance handle that is null or not one of ours.
    badComponentInstance = static_cast<OSStatus>(0x80008001u)
};

// ---- Components ------------------------------------------------------------------------
struct AudioComponentDescription
{
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    // Takes part in a search together with the mask below: bits that are clear in the mask are
    // left out of the comparison, so a zero mask accepts whatever flags a component registered.
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

// The codes are ordinary integers built at compile time, so they work in comparisons and switch
// labels. "aufx" becomes 0x61756678; case and spaces count, since the four bytes are taken as they
// stand.
enum : OSType
{
    kAudioUnitType_Output = MakeFourCharCode("auou"),
    kAudioUnitType_MusicDevice = MakeFourCharCode("aumu"),
    kAudioUnitType_MusicEffect = MakeFourCharCode("aumf"),
    kAudioUnitType_FormatConverter = MakeFourCharCode("aufc"),
    kAudioUnitType_Effect = MakeFourCharCode("aufx"),
    kAudioUnitType_Mixer = MakeFourCharCode("aumx"),
    kAudioUnitType_Panner = MakeFourCharCode("aupn"),
    kAudioUnitType_Generator = MakeFourCharCode("augn"),
    kAudioUnitType_OfflineEffect = MakeFourCharCode("auol"),
    kAudioUnitType_MIDIProcessor = MakeFourCharCode("aumi")
};

struct OpaqueAudioComponent;
using AudioComponent = OpaqueAudioComponent*;
// The host's record of one opened instance (see AudioComponentInstance.h).
struct ComponentInstanceRecord;
using AudioComponentInstance = ComponentInstanceRecord*;
using AudioUnit = AudioComponentInstance;
using ComponentInstance = AudioComponentInstance;

// Every routine a lookup returns takes the plug-in interface pointer first. The host
// casts the routine to the selector's exact type (the *Proc types below) before calling.
using AudioComponentMethod = OSStatus (*)(void* self, ...);

// The first argument of Open, Close and the looked-up routines is the address of this record. A
// component that needs its own state therefore usually places this record at the start of a larger
// object and casts self back to it.
struct AudioComponentPlugInInterface
{
    // Comes before the other calls on a new instance, and hands the component the handle by which
    // the host knows it. A failing status from here becomes the status of
    // AudioComponentInstanceNew.
    OSStatus (*Open)(void* self, AudioComponentInstance instance);
    OSStatus (*Close)(void* self);
    // Has no self argument, so the answer cannot be chosen from the instance passed in. The
    // returned pointer has a variadic type; calling it uncast would promote a Float32 argument to
    // double, which a routine expecting Float32 would misread.
    AudioComponentMethod (*Lookup)(SInt16 selector);
    void* reserved;
};

using AudioComponentFactoryFunction = AudioComponentPlugInInterface* (*)(const AudioComponentDescription* description);

// ---- Selectors -------------------------------------------------------------------------
enum : SInt16
{
    // Selector numbers are part of the contract between separately built modules, so existing
    // values must not be renumbered. The gaps, such as 8, 12 and 13, are simply numbers without a
    // name here.
    kAudioUnitInitializeSelect = 1,
    kAudioUnitUninitializeSelect = 2,
    kAudioUnitGetPropertyInfoSelect = 3,
    kAudioUnitGetPropertySelect = 4,
    kAudioUnitSetPropertySelect = 5,
    kAudioUnitGetParameterSelect = 6,
    kAudioUnitSetParameterSelect = 7,
    kAudioUnitResetSelect = 9,
    kAudioUnitAddPropertyListenerSelect = 10,
    // Differs from selector 18 in its arguments: this one matches by property and procedure, while
    // 18 also passes the user data and can tell apart two registrations of the same procedure.
    kAudioUnitRemovePropertyListenerSelect = 11,
    kAudioUnitRenderSelect = 14,
    kAudioUnitAddRenderNotifySelect = 15,
    kAudioUnitRemoveRenderNotifySelect = 16,
    kAudioUnitScheduleParametersSelect = 17,
    kAudioUnitRemovePropertyListenerWithUserDataSelect = 18,
    kMusicDeviceMIDIEventSelect = 0x0101,
    kMusicDeviceSysExSelect = 0x0102,
    kMusicDevicePrepareInstrumentSelect = 0x0103,
    kMusicDeviceReleaseInstrumentSelect = 0x0104,
    kMusicDeviceStartNoteSelect = 0x0105,
    kMusicDeviceStopNoteSelect = 0x0106,
    // The older Component Manager entry's own selectors.
    kComponentOpenSelect = -1,
    // The entry's own selectors are negative, so they cannot collide with the unit selectors,
    // which are positive. This relies on the selector type being signed.
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4
};

// ---- Scopes, elements, parameters ---------------------------------------------------------
using AudioUnitPropertyID = UInt32;
using AudioUnitScope = UInt32;
using AudioUnitElement = UInt32;
using AudioUnitParameterID = UInt32;
using AudioUnitParameterValue = Float32;
using AudioUnitParameterUnit = UInt32;
using AudioUnitParameterOptions = UInt32;

// A scope and an element number together name a target. The element counts from zero within its
// scope: input scope with element 1 is the second input bus, while global scope conventionally
// uses element 0.
enum : AudioUnitScope
{
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
    kAudioUnitScope_Group = 3,
    kAudioUnitScope_Part = 4,
    kAudioUnitScope_Note = 5
};

// An identifier also implies the type behind the untyped data pointer, for instance
// AudioStreamBasicDescription for the stream format and HostCallbackInfo for 27. The compiler
// cannot check that pairing, so a wrong record shows up at best as a size mismatch at run time.
enum : AudioUnitPropertyID
{
    kAudioUnitProperty_ClassInfo = 0,
    kAudioUnitProperty_MakeConnection = 1,
    kAudioUnitProperty_SampleRate = 2,
    kAudioUnitProperty_ParameterList = 3,
    // By Audio Unit convention the element argument carries the parameter's id for this property,
    // not a bus number. ParameterValueStrings uses the same arrangement.
    kAudioUnitProperty_ParameterInfo = 4,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    kAudioUnitProperty_Latency = 12,
    // Answered as an array of AUChannelInfo without a separate count: the number of entries is the
    // data size divided by 4, so 12 bytes hold three configurations.
    kAudioUnitProperty_SupportedNumChannels = 13,
    // The upper bound for the frame count of one render call. By convention it is agreed before
    // initialization, because units size their buffers from it, and a larger request gives
    // kAudioUnitErr_TooManyFramesToProcess.
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_ParameterValueStrings = 16,
    kAudioUnitProperty_AudioChannelLayout = 19,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_LastRenderError = 22,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_FactoryPresets = 24,
    kAudioUnitProperty_RenderQuality = 26,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_InPlaceProcessing = 29,
    kAudioUnitProperty_ElementName = 30,
    kAudioUnitProperty_CocoaUI = 31,
    kAudioUnitProperty_SupportedChannelLayoutTags = 32,
    kAudioUnitProperty_ParameterStringFromValue = 33,
    kAudioUnitProperty_PresentPreset = 36,
    kAudioUnitProperty_OfflineRender = 37,
    kAudioUnitProperty_ParameterValueFromString = 38,
    kAudioUnitProperty_MIDIOutputCallbackInfo = 47,
    kAudioUnitProperty_MIDIOutputCallback = 48,
    kAudioUnitProperty_ShouldAllocateBuffer = 51,
    kAudioUnitProperty_RequestViewController = 56,
    kAudioUnitProperty_RenderContextObserver = 60,
    kMusicDeviceProperty_InstrumentCount = 1000
};

enum : AudioUnitParameterUnit
{
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterUnit_Indexed = 1,
    kAudioUnitParameterUnit_Boolean = 2,
    kAudioUnitParameterUnit_Percent = 3,
    kAudioUnitParameterUnit_Seconds = 4,
    kAudioUnitParameterUnit_SampleFrames = 5,
    kAudioUnitParameterUnit_Phase = 6,
    kAudioUnitParameterUnit_Rate = 7,
    kAudioUnitParameterUnit_Hertz = 8,
    kAudioUnitParameterUnit_Cents = 9,
    kAudioUnitParameterUnit_RelativeSemiTones = 10,
    kAudioUnitParameterUnit_MIDINoteNumber = 11,
    kAudioUnitParameterUnit_MIDIController = 12,
    kAudioUnitParameterUnit_Decibels = 13,
    kAudioUnitParameterUnit_LinearGain = 14,
    kAudioUnitParameterUnit_Degrees = 15,
    kAudioUnitParameterUnit_EqualPowerCrossfade = 16,
    kAudioUnitParameterUnit_MixerFaderCurve1 = 17,
    kAudioUnitParameterUnit_Pan = 18,
    kAudioUnitParameterUnit_Meters = 19,
    kAudioUnitParameterUnit_AbsoluteCents = 20,
    kAudioUnitParameterUnit_Octaves = 21,
    kAudioUnitParameterUnit_BPM = 22,
    kAudioUnitParameterUnit_Beats = 23,
    kAudioUnitParameterUnit_Milliseconds = 24,
    kAudioUnitParameterUnit_Ratio = 25,
    // Tells the reader of AudioUnitParameterInfo to take the unit's label from unitName; the other
    // units are identified by their number alone.
    kAudioUnitParameterUnit_CustomUnit = 26
};

enum : AudioUnitParameterOptions
{
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
    kAudioUnitParameterFlag_OmitFromPresets = 1u << 13,
    kAudioUnitParameterFlag_PlotHistory = 1u << 14,
    kAudioUnitParameterFlag_MeterReadOnly = 1u << 15,
    // Bits 16 to 18 hold one small number, not independent flags. SquareRoot (1) combined with
    // Squared (2) would read as Cubed (3), so mask with 7u << 16 and compare the whole field
    // instead of testing single bits. DisplayLogarithmic lies outside this field, on bit 22.
    kAudioUnitParameterFlag_DisplaySquareRoot = 1u << 16,
    kAudioUnitParameterFlag_DisplaySquared = 2u << 16,
    kAudioUnitParameterFlag_DisplayCubed = 3u << 16,
    kAudioUnitParameterFlag_DisplayCubeRoot = 4u << 16,
    kAudioUnitParameterFlag_DisplayExponential = 5u << 16,
    kAudioUnitParameterFlag_HasClump = 1u << 20,
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    kAudioUnitParameterFlag_DisplayLogarithmic = 1u << 22,
    kAudioUnitParameterFlag_IsHighResolution = 1u << 23,
    kAudioUnitParameterFlag_NonRealTime = 1u << 24,
    kAudioUnitParameterFlag_CanRamp = 1u << 25,
    kAudioUnitParameterFlag_ExpertMode = 1u << 26,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsGlobalMeta = 1u << 28,
    kAudioUnitParameterFlag_IsElementMeta = 1u << 29,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    // The unsigned literal matters here: bit 31 does not fit a positive signed int, while the
    // underlying type holds it as 0x80000000.
    kAudioUnitParameterFlag_IsWritable = 1u << 31
};

// The fixed name field's size, NUL included.
inline constexpr std::size_t kAudioUnitParameterNameSize = 52;

struct AudioUnitParameterInfo
{
    // Room for 51 bytes of text and the terminating NUL; longer names have to travel in
    // cfNameString. With 8-byte pointers, four bytes of padding follow so that unitName starts at
    // offset 56.
    char name[kAudioUnitParameterNameSize];
    CFStringRef unitName;
    UInt32 clumpID;
    // Meaningful when flags contains HasCFNameString. If CFNameRelease is set as well, the
    // convention is that the reader owns the string and releases it after use; without that flag,
    // releasing it would drop a reference the unit still holds.
    CFStringRef cfNameString;
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    AudioUnitParameterOptions flags;
};

// Property 33: the host fills the id and (optionally) a value; the unit answers a new string.
struct AudioUnitParameterStringFromValue
{
    AudioUnitParameterID inParamID;
    // A pointer and not a value, so that null can mean that no value was given; by convention the
    // unit then formats the parameter's current value. Zero could not serve as that marker because
    // it is a legitimate parameter value.
    const AudioUnitParameterValue* inValue;
    CFStringRef outString;
};

// Property 38: the host fills the id and the text; the unit answers the value.
struct AudioUnitParameterValueFromString
{
    AudioUnitParameterID inParamID;
    CFStringRef inString;
    AudioUnitParameterValue outValue;
};

// Has the same field types in the same order as AudioUnitProperty, with the parameter id where
// that record keeps the property id. AudioUnitEvent holds the two in one union.
struct AudioUnitParameter
{
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

struct AudioUnitProperty
{
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

// Scheduled parameter changes (selector 17).
using AUParameterEventType = UInt32;
enum : AUParameterEventType
{
    kParameterEvent_Immediate = 1,
    kParameterEvent_Ramped = 2
};

struct AudioUnitParameterEvent
{
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterID parameter;
    // Selects the union member that may be read: Immediate goes with immediate, Ramped with ramp.
    // The arms overlap, so reading the wrong one takes durationInFrames for a Float32 value.
    AUParameterEventType eventType;
    union
    {
        struct
        {
            // Signed because a ramp may have begun in an earlier buffer. With an offset of -128, a
            // duration of 512 and values from 0.0 to 1.0, frame 0 of the current buffer is 128/512
            // of the way along and has the value 0.25.
            SInt32 startBufferOffset;
            UInt32 durationInFrames;
            AudioUnitParameterValue startValue;
            AudioUnitParameterValue endValue;
        } ramp;
        struct
        {
            UInt32 bufferOffset;
            AudioUnitParameterValue value;
        } immediate;
    } eventValues;
};

// ---- Events of parameters and properties (AUEventListener...) -----------------------------
using AudioUnitEventType = UInt32;
enum : AudioUnitEventType
{
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3
};

struct AudioUnitEvent
{
    // Decides which argument is in use: 0 to 2 (value change and the two gestures) go with
    // mParameter, 3 goes with mProperty. Code that adds an event type must extend this mapping
    // wherever the union is read.
    AudioUnitEventType mEventType;
    union
    {
        AudioUnitParameter mParameter;
        AudioUnitProperty mProperty;
    } mArgument;
};

// ---- Time --------------------------------------------------------------------------------
struct SMPTETime
{
    SInt16 mSubframes;
    // The number of subframes that make up one frame, so mSubframes is a fraction of it: 40 with a
    // divisor of 80 is half a frame.
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    UInt32 mType;
    UInt32 mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

using SMPTETimeType = UInt32;
// The numbers follow neither frame rate nor a drop-frame bit: 30 drop is 2 but 30 is 3, while
// 29.97 is 4 and its drop form 5. Map them with a switch, not with ordering or bit tests.
enum : SMPTETimeType
{
    kSMPTETimeType24 = 0,
    kSMPTETimeType25 = 1,
    kSMPTETimeType30Drop = 2,
    kSMPTETimeType30 = 3,
    kSMPTETimeType2997 = 4,
    kSMPTETimeType2997Drop = 5,
    kSMPTETimeType60 = 6,
    kSMPTETimeType5994 = 7,
    kSMPTETimeType60Drop = 8,
    kSMPTETimeType5994Drop = 9,
    kSMPTETimeType50 = 10,
    kSMPTETimeType2398 = 11
};

enum : UInt32
{
    kSMPTETimeValid = 1u << 0,
    kSMPTETimeRunning = 1u << 1
};

struct AudioTimeStamp
{
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    // States which of the time fields hold real values; a field whose bit is clear must not be
    // read as a time. The SMPTE record has flags of its own in addition to its bit here.
    UInt32 mFlags;
    UInt32 mReserved;
};

enum : UInt32
{
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
    kAudioTimeStampRateScalarValid = 1u << 2,
    kAudioTimeStampWordClockTimeValid = 1u << 3,
    kAudioTimeStampSMPTETimeValid = 1u << 4,
    // Combines two bits into the value 3. A plain non-zero test against it succeeds when just one
    // is set, so requiring both times means masking and comparing with the full constant.
    kAudioTimeStampSampleHostTimeValid = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid
};

// ---- Audio data --------------------------------------------------------------------------
using AudioFormatID = UInt32;
using AudioFormatFlags = UInt32;

enum : AudioFormatID
{
    kAudioFormatLinearPCM = MakeFourCharCode("lpcm")
};

enum : AudioFormatFlags
{
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsAlignedHigh = 1u << 4,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    kAudioFormatFlagIsNonMixable = 1u << 6,
    // Equals 9. The big-endian bit is left clear, which matches the native order on the x86_64
    // target, and so is the non-interleaved bit, which has to be added when channels lie in
    // separate buffers.
    kAudioFormatFlagsNativeFloatPacked = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked
};

struct AudioStreamBasicDescription
{
    Float64 mSampleRate;
    AudioFormatID mFormatID;
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    // Counts the bytes of one frame within one buffer, so it depends on interleaving. Stereo
    // 32-bit float takes 8 bytes interleaved, but 4 when non-interleaved, because each buffer then
    // carries a single channel.
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

struct AudioBuffer
{
    UInt32 mNumberChannels;
    // Gives the size in bytes, not frames: 512 frames of one 32-bit channel make 2048.
    UInt32 mDataByteSize;
    void* mData;
};

// Variable length: mNumberBuffers buffers follow (AudioBufferListSize).
struct AudioBufferList
{
    UInt32 mNumberBuffers;
    // Declared with one entry but used as the start of a longer run. Assigning or copying the
    // struct by value takes the first buffer alone, so allocate and copy with AudioBufferListSize.
    AudioBuffer mBuffers[1];
};

constexpr std::size_t AudioBufferListSize(UInt32 numberBuffers)
{
    // Uses offsetof because pointer alignment puts the array at offset 8, not 4. Two buffers need
    // 8 + 2 * 16 = 40 bytes. Zero is counted as one, giving 24, so the result is never smaller
    // than the declared struct. The product is computed in size_t, not in 32 bits.
    return offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer) * (numberBuffers == 0 ? 1 : numberBuffers);
}

using AudioUnitRenderActionFlags = UInt32;
enum : AudioUnitRenderActionFlags
{
    // A render notification is one callback used on both sides of a render; this bit and
    // PostRender tell it which call it is receiving.
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
    kAudioOfflineUnitRenderAction_Preflight = 1u << 5,
    kAudioOfflineUnitRenderAction_Render = 1u << 6,
    kAudioOfflineUnitRenderAction_Complete = 1u << 7,
    kAudioUnitRenderAction_PostRenderError = 1u << 8,
    kAudioUnitRenderAction_DoNotCheckRenderArgs = 1u << 9
};

using AURenderCallback = OSStatus (*)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                      const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames,
                                      AudioBufferList* ioData);

struct AURenderCallbackStruct
{
    AURenderCallback inputProc;
    void* inputProcRefCon;
};

// Names just the source side and the input number. The destination unit is the one on which the
// MakeConnection property is set.
struct AudioUnitConnection
{
    AudioUnit sourceAudioUnit;
    UInt32 sourceOutputNumber;
    UInt32 destInputNumber;
};

using AudioUnitPropertyListenerProc = void (*)(void* inRefCon, AudioUnit inUnit, AudioUnitPropertyID inID,
                                               AudioUnitScope inScope, AudioUnitElement inElement);

// ---- Channel configurations and layouts -------------------------------------------------
struct AUChannelInfo
{
    // Signed because negative counts are wildcards by Audio Unit convention: {-1, -1} accepts any
    // count as long as input and output are equal, {-1, 2} takes any input to stereo, and {1, 2}
    // is exactly mono to stereo.
    SInt16 inChannels;
    SInt16 outChannels;
};

using AudioChannelLayoutTag = UInt32;
using AudioChannelLabel = UInt32;
using AudioChannelBitmap = UInt32;
using AudioChannelFlags = UInt32;

// The low 16 bits of a tag are its channel count.
constexpr AudioChannelLayoutTag MakeAudioChannelLayoutTag(UInt32 kind, UInt32 channels)
{
    // Masking keeps an oversized count from spilling into the kind: 65537 channels would be stored
    // as 1. Stereo is kind 101 with 2 channels, so 0x00650002. A kind above 0xFFFF loses its upper
    // bits in the shift.
    return (kind << 16) | (channels & 0xFFFFu);
}
constexpr UInt32 AudioChannelLayoutTag_GetNumberOfChannels(AudioChannelLayoutTag tag)
{
    // Gives 0 for the description, bitmap, discrete and unknown tags as listed below, so zero does
    // not mean silence or no channels; the count then has to come from elsewhere.
    return tag & 0xFFFFu;
}

enum : AudioChannelLayoutTag
{
    // With this tag the channels are given by the description array of AudioChannelLayout, and
    // with the next one by the set bits of mChannelBitmap.
    kAudioChannelLayoutTag_UseChannelDescriptions = MakeAudioChannelLayoutTag(0, 0),
    kAudioChannelLayoutTag_UseChannelBitmap = MakeAudioChannelLayoutTag(1, 0),
    kAudioChannelLayoutTag_Mono = MakeAudioChannelLayoutTag(100, 1),
    kAudioChannelLayoutTag_Stereo = MakeAudioChannelLayoutTag(101, 2),
    kAudioChannelLayoutTag_Quadraphonic = MakeAudioChannelLayoutTag(108, 4),
    kAudioChannelLayoutTag_MPEG_3_0_A = MakeAudioChannelLayoutTag(113, 3),
    kAudioChannelLayoutTag_MPEG_5_0_A = MakeAudioChannelLayoutTag(117, 5),
    kAudioChannelLayoutTag_MPEG_5_1_A = MakeAudioChannelLayoutTag(121, 6),
    kAudioChannelLayoutTag_MPEG_6_1_A = MakeAudioChannelLayoutTag(125, 7),
    kAudioChannelLayoutTag_MPEG_7_1_A = MakeAudioChannelLayoutTag(126, 8),
    // A base value without a count: the number of channels is combined into the low 16 bits, so
    // six discrete channels are 0x00930006. Compare the upper half when looking for this kind.
    kAudioChannelLayoutTag_DiscreteInOrder = MakeAudioChannelLayoutTag(147, 0),
    kAudioChannelLayoutTag_Unknown = 0xFFFF0000u
};

struct AudioChannelDescription
{
    AudioChannelLabel mChannelLabel;
    AudioChannelFlags mChannelFlags;
    Float32 mCoordinates[3];
};

// Variable length: mNumberChannelDescriptions descriptions follow (AudioChannelLayoutSize).
struct AudioChannelLayout
{
    AudioChannelLayoutTag mChannelLayoutTag;
    AudioChannelBitmap mChannelBitmap;
    UInt32 mNumberChannelDescriptions;
    AudioChannelDescription mChannelDescriptions[1];
};

constexpr std::size_t AudioChannelLayoutSize(UInt32 numberDescriptions)
{
    // The header takes 12 bytes and each description 20, so six channels need 132. Zero
    // descriptions still reserve one, giving 32, which equals the size of the declared struct.
    return offsetof(AudioChannelLayout, mChannelDescriptions) +
           sizeof(AudioChannelDescription) * (numberDescriptions == 0 ? 1 : numberDescriptions);
}

// ---- Presets, views -----------------------------------------------------------------------
struct AUPreset
{
    // By convention factory presets use numbers from zero upward and a negative number marks a
    // user preset, which is then identified by its name.
    SInt32 presetNumber;
    CFStringRef presetName;
};

struct AudioUnitCocoaViewInfo
{
    CFURLRef mCocoaAUViewBundleLocation;
    // Can extend past one entry: the property's data size tells how many class names follow the
    // bundle location. One name gives the 16 bytes asserted below, and a further name adds 8.
    CFStringRef mCocoaAUViewClass[1];
};

// ---- MIDI --------------------------------------------------------------------------------
using MIDITimeStamp = UInt64;

// 4-byte packing as the MIDI services lay packets out back to back.
#pragma pack(push, 4)
struct MIDIPacket
{
    // Under the 4-byte packing this 8-byte field needs just 4-byte alignment, so in a list the
    // first packet begins at offset 4, directly after the count. Default packing would move it to
    // 8 and shift all that follows.
    MIDITimeStamp timeStamp;
    UInt16 length;
    // A capacity, of which length bytes are in use. Packets in a list follow the used bytes, so
    // the next one is found from data and length; indexing the packet array past the first would
    // land in the wrong place.
    Byte data[256];
};

struct MIDIPacketList
{
    UInt32 numPackets;
    MIDIPacket packet[1];
};
#pragma pack(pop)

using AUMIDIOutputCallback = OSStatus (*)(void* userData, const AudioTimeStamp* timeStamp, UInt32 midiOutNum,
                                          const MIDIPacketList* pktlist);

struct AUMIDIOutputCallbackStruct
{
    AUMIDIOutputCallback midiOutputCallback;
    void* userData;
};

using MusicDeviceInstrumentID = UInt32;
using MusicDeviceGroupID = UInt32;
using NoteInstanceID = UInt32;

struct NoteParamsControlValue
{
    AudioUnitParameterID mID;
    AudioUnitParameterValue mValue;
};

struct MusicDeviceNoteParams
{
    // Counts pitch and velocity as well as the controls: 2 means no controls, and 5 means that
    // three entries of mControls are present.
    UInt32 argCount;
    Float32 mPitch;
    Float32 mVelocity;
    NoteParamsControlValue mControls[1];
};

// ---- Host callbacks (property 27) ---------------------------------------------------------
using HostCallback_GetBeatAndTempo = OSStatus (*)(void* inHostUserData, Float64* outCurrentBeat, Float64* outCurrentTempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* inHostUserData, UInt32* outDeltaSampleOffsetToNextBeat,
                                                         Float32* outTimeSig_Numerator, UInt32* outTimeSig_Denominator,
                                                         Float64* outCurrentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* inHostUserData, Boolean* outIsPlaying,
                                                    Boolean* outTransportStateChanged,
                                                    Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                                    Float64* outCycleStartBeat, Float64* outCycleEndBeat);
using HostCallback_GetTransportState2 = OSStatus (*)(void* inHostUserData, Boolean* outIsPlaying,
                                                     Boolean* outIsRecording, Boolean* outTransportStateChanged,
                                                     Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                                     Float64* outCycleStartBeat, Float64* outCycleEndBeat);

struct HostCallbackInfo
{
    // Handed back as the first argument of the procedures below. By convention a host leaves
    // unsupported procedures null, so test each pointer before calling it.
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
    HostCallback_GetTransportState transportStateProc;
    // Reports the same transport data as transportStateProc plus a recording flag, inserted as the
    // third argument. The signatures therefore differ and the two pointers are not
    // interchangeable.
    HostCallback_GetTransportState2 transportStateProc2;
};

// ---- Render-context observer (property 60) -------------------------------------------------
// Called by the host on its render thread when the thread's context changes; the unit
// answers a heap copy that the host frees with AURenderContextObserverRelease.
struct AudioUnitRenderContext
{
    void* workgroup;
    UInt32 reserved[6];
};
using AURenderContextObserverProc = void (*)(void* userData, const AudioUnitRenderContext* context);
struct AURenderContextObserver
{
    AURenderContextObserverProc proc;
    void* userData;
    // Travels with the record so that the module that allocated the copy also frees it; host and
    // component need not share an allocator. It takes the observer itself, which must not be used
    // afterwards.
    void (*release)(AURenderContextObserver* observer);
};

// ---- Typed forms of the selectors' routines ----------------------------------------------
using AudioUnitInitializeProc = OSStatus (*)(void* self);
using AudioUnitUninitializeProc = OSStatus (*)(void* self);
using AudioUnitGetPropertyInfoProc = OSStatus (*)(void* self, AudioUnitPropertyID prop, AudioUnitScope scope,
                                                  AudioUnitElement elem, UInt32* outDataSize, Boolean* outWritable);
using AudioUnitGetPropertyProc = OSStatus (*)(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
using AudioUnitSetPropertyProc = OSStatus (*)(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
using AudioUnitGetParameterProc = OSStatus (*)(void* self, AudioUnitParameterID inID, AudioUnitScope inScope,
                                               AudioUnitElement inElement, AudioUnitParameterValue* outValue);
using AudioUnitSetParameterProc = OSStatus (*)(void* self, AudioUnitParameterID inID, AudioUnitScope inScope,
                                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                                               UInt32 inBufferOffsetInFrames);
using AudioUnitResetProc = OSStatus (*)(void* self, AudioUnitScope inScope, AudioUnitElement inElement);
using AudioUnitAddPropertyListenerProc = OSStatus (*)(void* self, AudioUnitPropertyID prop,
                                                      AudioUnitPropertyListenerProc proc, void* userData);
using AudioUnitRemovePropertyListenerProc = OSStatus (*)(void* self, AudioUnitPropertyID prop,
                                                         AudioUnitPropertyListenerProc proc);
using AudioUnitRemovePropertyListenerWithUserDataProc = OSStatus (*)(void* self, AudioUnitPropertyID prop,
                                                                     AudioUnitPropertyListenerProc proc,
                                                                     void* userData);
using AudioUnitRenderProc = OSStatus (*)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                         UInt32 inNumberFrames, AudioBufferList* ioData);
using AudioUnitAddRenderNotifyProc = OSStatus (*)(void* self, AURenderCallback proc, void* userData);
using AudioUnitRemoveRenderNotifyProc = OSStatus (*)(void* self, AURenderCallback proc, void* userData);
using AudioUnitScheduleParametersProc = OSStatus (*)(void* self, const AudioUnitParameterEvent* events,
                                                     UInt32 numEvents);
using MusicDeviceMIDIEventProc = OSStatus (*)(void* self, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                              UInt32 inOffsetSampleFrame);
using MusicDeviceSysExProc = OSStatus (*)(void* self, const UInt8* inData, UInt32 inLength);
using MusicDevicePrepareInstrumentProc = OSStatus (*)(void* self, MusicDeviceInstrumentID inInstrument);
using MusicDeviceReleaseInstrumentProc = OSStatus (*)(void* self, MusicDeviceInstrumentID inInstrument);
using MusicDeviceStartNoteProc = OSStatus (*)(void* self, MusicDeviceInstrumentID inInstrument,
                                              MusicDeviceGroupID inGroupID, NoteInstanceID* outNoteInstanceID,
                                              UInt32 inOffsetSampleFrame, const MusicDeviceNoteParams* inParams);
using MusicDeviceStopNoteProc = OSStatus (*)(void* self, MusicDeviceGroupID inGroupID,
                                             NoteInstanceID inNoteInstanceID, UInt32 inOffsetSampleFrame);

// ---- The older Component Manager entry -----------------------------------------------------
// The call record of the older entry: the selector and its arguments in call order, one
// machine word each (a Float32 argument occupies the low 32 bits of its word).
struct ComponentParameters
{
    // The first four fields fill exactly 8 bytes, with the padding spelled out, so the argument
    // words start aligned at offset 8.
    UInt8 flags;
    UInt8 paramSize;
    SInt16 what;
    UInt32 padding;
    // Eight words leave room to spare: the typed routines above take at most five arguments after
    // self. A Float32 has to be recovered by reinterpreting the low 32 bits, not by converting the
    // word: 1.0 arrives as 0x3F800000, and a numeric conversion would give 1065353216.
    std::uintptr_t params[8];
};

// Sizes hosts and components rely on when they exchange these records as property data.
static_assert(sizeof(AudioUnitParameterStringFromValue) == 24);
// Counts 4 bytes for the id, 4 of padding, 8 for the string pointer, 4 for the value and 4 at the
// tail. The pointer-bearing sizes here assume 64-bit pointers, so a 32-bit build stops at these
// lines.
static_assert(sizeof(AudioUnitParameterValueFromString) == 24);
static_assert(sizeof(AUMIDIOutputCallbackStruct) == 16);
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16);
static_assert(sizeof(AUChannelInfo) == 4);
static_assert(sizeof(AudioStreamBasicDescription) == 40);
// Four 8-byte times make 32, the SMPTE record adds 24, and the flags and reserved word bring it to
// 64 without hidden padding.
static_assert(sizeof(AudioTimeStamp) == 64);
// Eight bytes of time stamp and two of length put the data at 10. Widening length or placing a
// field before data would break code that walks packets by byte offset.
static_assert(offsetof(MIDIPacket, data) == 10);
