/*
 * Declares the plain C records, function pointer types and numeric constants through which a host
 * and a plug-in call each other, with no executable code of its own. Control goes both ways: the
 * host reaches the plug-in through the function pointers stored in an AEffect, and the plug-in
 * reaches the host through the audioMasterCallback handed to its entry point. Both directions
 * share one call shape, in which an opcode decides how index, value, ptr and opt are read. Larger
 * data such as events, time or pin properties travels as records behind the pointer argument.
 * Since separately built binaries exchange these bytes, field order, field widths and enumerator
 * values are all part of the contract.
 */
#pragma once

// The VST 2.4 binary interface as a plug-in module sees it: the effect record, the
// dispatcher and host call-back opcodes by number, events, time information, speaker
// and pin properties and the editor rectangle. Written from the published record
// layout; the static_asserts below pin every size and offset the host relies on.

#include <cstddef>
#include <cstdint>

namespace Corvel::Platform::VST2 {

// Declared ahead of its definition because the two depend on each other: the function types below
// take an AEffect pointer, and the record stores pointers of those types.
struct AEffect;

// The interface passes pointer-sized integers through every call.
using VstIntPtr = std::intptr_t;
using VstInt32 = std::int32_t;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// The module's exported entry point ("VSTPluginMain", older modules "main").
using VSTPluginMainProc = AEffect* (*)(audioMasterCallback host);

// 'VstP', the first field of every effect record.
inline constexpr VstInt32 kEffectMagic = 0x56737450;

struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating entry, deprecated and never called
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of the effFlags bits below; a synth with an editor and chunk support, for
    // example, carries 1 + 32 + 256 = 289.
    VstInt32 flags;
    VstIntPtr resvd1; // the host's own
    VstIntPtr resvd2; // the host's own
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record up to its fixed size: processDoubleReplacing ends at 136, and 136 + 56 =
    // 192. A field added before it has to take its bytes from this array.
    char future[56];
};

// AEffect::flags
enum : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes (host to plug-in).
enum : VstInt32
{
    // Every value is written out because the numbering has holes, such as 9 between
    // effGetParamName and effSetSampleRate. Letting the enumerators count by themselves would
    // shift each later opcode and make the two sides misread each other's calls.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    // Older than 2.4, still answered by many editors that repaint on it.
    effIdle = 53,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
};

// Host call-back opcodes (plug-in to host).
enum : VstInt32
{
    // A numbering separate from the dispatcher's: 7 asks for the time here but means
    // effGetParamDisplay in the other direction. An opcode has meaning only together with the
    // function it is passed to.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// effGetPlugCategory answers.
enum : VstInt32
{
    // The following enumerators count up from this 0, ending with kPlugCategGenerator at 11, so a
    // new one may only be appended; inserting one would renumber the rest.
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
};

// Text field sizes the interface fixes.
inline constexpr std::size_t kVstMaxProgNameLen = 24;
inline constexpr std::size_t kVstMaxParamStrLen = 8;
inline constexpr std::size_t kVstMaxVendorStrLen = 64;
inline constexpr std::size_t kVstMaxProductStrLen = 64;
inline constexpr std::size_t kVstMaxEffectNameLen = 32;
// This and the short label length size arrays inside VstPinProperties and VstParameterProperties,
// so changing either alters the layout of both records.
inline constexpr std::size_t kVstMaxLabelLen = 64;
inline constexpr std::size_t kVstMaxShortLabelLen = 8;

// --- Events ---------------------------------------------------------------------

enum : VstInt32
{
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The general form of an event. The reader looks at type first and then treats the same address as
// the matching record, which works because the specific records repeat these four leading fields.
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize; // of the whole event record
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// Shares its first 16 bytes with VstEvent and uses the 16 data bytes for its own fields: two
// 4-byte integers, then midiData at 24 and four single bytes from 28, 32 in total.
struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A header followed by numEvents pointers; hosts allocate it with room for more than two.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    // The bound of 2 is not the count: numEvents says how many entries are present. The array
    // starts at 16, so a list of 5 events needs 16 + 5 * 8 = 56 bytes, while sizeof gives only 32
    // and must not be used to copy a list.
    VstEvent* events[2];
};

// --- Time information -------------------------------------------------------------

struct VstTimeInfo
{
    // The eight doubles come first and fill 64 bytes, the six integers after them bring the record
    // to 88, so it has no padding.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    // Holds transport state and validity bits together. A field with a Valid bit below should be
    // read only when that bit is set: 1026, which is 1024 + 2, means playing with a usable tempo
    // but says nothing for ppqPos.
    VstInt32 flags;
};

// VstTimeInfo::flags
enum : VstInt32
{
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// VstTimeInfo::smpteFrameRate
enum : VstInt32
{
    // These are codes, not rates: 25 frames per second is sent as 1. The codes jump from 7 to 10,
    // so the values cannot serve as a dense table index.
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

// --- Pins and speakers --------------------------------------------------------------

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// VstPinProperties::flags
enum : VstInt32
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// Four floats put name at 16, its 64 bytes put type at 80, and the reserve rounds the entry to 112
// bytes, the stride between entries in a speaker arrangement.
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

// A record with the standard 8 speakers; hosts allocate more entries for wider layouts.
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    // As with the event list, numChannels and not the bound tells how many entries count. A layout
    // of 12 channels takes 8 + 12 * 112 = 1352 bytes, more than the 904 of this declaration.
    VstSpeakerProperties speakers[8];
};

// VstSpeakerArrangement::type (the few the host sends)
enum : VstInt32
{
    // The negative values rely on the signed underlying type of the enum and of the type field.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

// The largest value a VstInt32 can hold.
inline constexpr VstInt32 kSpeakerUndefined = 0x7FFFFFFF;

// --- Parameters -------------------------------------------------------------------------

struct VstParameterProperties
{
    // Which of the step and range fields carry meaning depends on the flags below: the three float
    // steps go with kVstParameterUsesFloatStep, the integer steps with kVstParameterUsesIntStep,
    // and minInteger and maxInteger with kVstParameterUsesIntegerMinMax.
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    std::int16_t displayIndex;
    std::int16_t category;
    std::int16_t numParametersInCategory;
    std::int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

// VstParameterProperties::flags
enum : VstInt32
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

// --- Editor --------------------------------------------------------------------------

struct ERect
{
    // Vertical comes before horizontal, which matters for positional initialisation: {0, 0, 300,
    // 400} is 400 wide and 300 high. The 16-bit fields limit each coordinate to 32767.
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// --- Layout checks (LP64) --------------------------------------------------------------

static_assert(sizeof(void*) == 8, "the layout below is the 64-bit one");

static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
// Also fixes the two quality fields before it, which have no check of their own: with initialDelay
// at 80, they fill 84 to 92.
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(sizeof(AEffect) == 192);

static_assert(sizeof(VstEvent) == 32);
// Must equal the size of VstEvent, since a MIDI event is passed through a VstEvent pointer.
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);

static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, flags) == 84);

static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112);
// For this record and ERect only the total is checked, so exchanging two fields of equal size
// would still compile; their order rests on the declarations alone.
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(sizeof(ERect) == 8);

} // namespace Corvel::Platform::VST2
