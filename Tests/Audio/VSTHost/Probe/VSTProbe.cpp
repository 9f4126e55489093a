// A small plug-in module for the hosting tests: processes input * gain, records what
// the host told it and asks what a test configures.

#include "ProbeState.h"

#include <algorithm>
#include <cstring>

using namespace Corvel::Platform::VST2;
using Corvel::Tests::VSTProbe::ProbeConfig;
using Corvel::Tests::VSTProbe::ProbeRecord;

namespace {

// Copied into each probe when it is made, so a later change leaves existing effects alone. It is
// not reset after use and applies to every new effect until ProbeConfigure runs again.
ProbeConfig g_NextConfig;

// One heap object holds the AEffect the host sees together with its settings and record.
// CreateProbe points effect.object at the whole probe and effect.user at the record, so both
// pointers live exactly as long as the probe.
struct Probe
{
    AEffect effect{};
    ProbeConfig config;
    ProbeRecord record;
    audioMasterCallback host = nullptr;
    std::int32_t shellIndex = 0;
};

Probe* ProbeOf(AEffect* effect)
{
    return static_cast<Probe*>(effect->object);
}

// The size counts the terminator and must be at least 1: with 25, up to 24 characters are kept.
// strncpy fills the unused rest with zeros, so the target needs the full size even for a short
// text.
void CopyText(void* ptr, const char* text, std::size_t size)
{
    std::strncpy(static_cast<char*>(ptr), text, size - 1);
    static_cast<char*>(ptr)[size - 1] = '\0';
}

// The opcode decides what index, value, ptr and opt carry. Opcodes without a case answer 0.
VstIntPtr Dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    Probe& probe = *ProbeOf(effect);
    ProbeRecord& record = probe.record;
    switch (opcode)
    {
    case effOpen:
        // Calls back into the host while effOpen is still running, so the host has to answer for
        // this effect before its open call returns. The answers are kept for a test to compare.
        record.openSampleRateAnswer = static_cast<std::int32_t>(probe.host(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0F));
        record.openBlockSizeAnswer = static_cast<std::int32_t>(probe.host(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0F));
        return 0;
    case effClose:
        // Frees the effect and the record with it, so a test has to read what it needs from the
        // record before the host closes the effect.
        delete &probe;
        return 0;
    case effSetProgram: record.program = static_cast<std::int32_t>(value); return 0;
    case effGetProgram: return record.program;
    case effSetProgramName: CopyText(record.programName, static_cast<const char*>(ptr), sizeof(record.programName)); return 0;
    case effGetProgramName: CopyText(ptr, record.programName, kVstMaxProgNameLen + 1); return 0;
    case effGetProgramNameIndexed:
        // An index out of range answers 0 and leaves the host's buffer untouched. Within range, 0
        // is "Clean", 1 is "Crunch" and all higher ones are "Lead".
        if (index < 0 || index >= probe.config.numPrograms)
            return 0;
        CopyText(ptr, index == 0 ? "Clean" : index == 1 ? "Crunch" : "Lead", kVstMaxProgNameLen + 1);
        return 1;
    case effSetSampleRate: record.sampleRate = opt; return 0;
    case effSetBlockSize: record.blockSize = static_cast<std::int32_t>(value); return 0;
    // The conditional yields the counter itself, not a copy, so the increment lands in the record.
    case effMainsChanged: (value != 0 ? record.mainsOnCount : record.mainsOffCount) += 1; return 0;
    case effGetChunk:
        *static_cast<void**>(ptr) = record.chunk;
        // The host gets a pointer to the record's own buffer, not a copy. The next effSetChunk
        // overwrites those bytes and effClose frees them.
        return record.chunkSize;
    case effSetChunk:
        record.lastSetChunkIndex = index;
        // Caps the size at the 64-byte buffer: a chunk of 100 bytes is stored, and later handed
        // back, as its first 64.
        record.chunkSize = static_cast<std::int32_t>(std::min<VstIntPtr>(value, sizeof(record.chunk)));
        std::memcpy(record.chunk, ptr, static_cast<std::size_t>(record.chunkSize));
        return 1;
    case effProcessEvents:
    {
        const auto* events = static_cast<const VstEvents*>(ptr);
        // The count adds up over all calls, whereas lastDeltaFrames and lastMidi describe just the
        // final event of the latest list that was not empty.
        record.eventsDelivered += events->numEvents;
        if (events->numEvents > 0)
        {
            const auto* last = reinterpret_cast<const VstMidiEvent*>(events->events[events->numEvents - 1]);
            record.lastDeltaFrames = last->deltaFrames;
            std::memcpy(record.lastMidi, last->midiData, 4);
        }
        return 1;
    }
    case effGetInputProperties:
    case effGetOutputProperties:
    {
        auto* pin = static_cast<VstPinProperties*>(ptr);
        const char* side = opcode == effGetInputProperties ? "Probe In " : "Probe Out ";
        std::strcpy(pin->label, side);
        pin->label[std::strlen(side)] = static_cast<char>('1' + index);
        pin->flags = kVstPinIsActive;
        return 1;
    }
    case effGetPlugCategory: return probe.config.isShell ? kPlugCategShell : probe.config.category;
    case effSetSpeakerArrangement:
    {
        // The input arrangement arrives as a pointer packed into the integer argument, the output
        // one through ptr. Both are recorded even when the configured answer is a refusal.
        const auto* in = reinterpret_cast<const VstSpeakerArrangement*>(value);
        const auto* out = static_cast<const VstSpeakerArrangement*>(ptr);
        record.inputArrangementType = in->type;
        record.inputArrangementChannels = in->numChannels;
        record.outputArrangementType = out->type;
        record.outputArrangementChannels = out->numChannels;
        return probe.config.acceptArrangement ? 1 : 0;
    }
    case effSetBypass:
        record.bypassCalls += 1;
        record.lastBypass = static_cast<std::int32_t>(value);
        return 1;
    case effGetEffectName:
        CopyText(ptr, probe.config.emptyName ? "" : "Probe", kVstMaxEffectNameLen);
        return 1;
    case effGetVendorString: CopyText(ptr, "Corvel Tests", kVstMaxVendorStrLen); return 1;
    case effGetProductString: CopyText(ptr, "Probe Product", kVstMaxProductStrLen); return 1;
    case effCanDo:
    {
        const char* text = static_cast<const char*>(ptr);
        if (std::strcmp(text, "bypass") == 0)
            return probe.config.softBypass ? 1 : 0;
        return 0;
    }
    case effGetTailSize: return probe.config.tailAnswer;
    case effShellGetNextPlugin:
    {
        static constexpr VstInt32 kIDs[] = {1001, 1002};
        if (!probe.config.isShell || probe.shellIndex >= 2)
            return 0;
        // Each call moves on by one, giving 1001, then 1002, then 0 for the end. The index never
        // goes back, so one effect can be listed once.
        const VstInt32 id = kIDs[probe.shellIndex++];
        CopyText(ptr, id == 1001 ? "Probe Sub A" : "Probe Sub B", 64);
        return id;
    }
    default: return 0;
    }
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    Probe& probe = *ProbeOf(effect);
    ProbeRecord& record = probe.record;
    // Sizes are kept for the first 16 blocks only, but processCalls goes on counting, so it can
    // exceed the number of valid entries in sliceSizes.
    if (record.processCalls < 16)
        record.sliceSizes[record.processCalls] = frames;
    record.processCalls += 1;
    if (probe.config.wantsTimeInfo)
    {
        const auto* time = reinterpret_cast<const VstTimeInfo*>(probe.host(effect, audioMasterGetTime, 0, 0, nullptr, 0.0F));
        record.timeValid = time != nullptr;
        // The struct is copied because the pointer belongs to the host. On a null answer lastTime
        // keeps its older content, so timeValid has to be checked first.
        if (time != nullptr)
            record.lastTime = *time;
    }
    if (record.sendMidiInBlock)
    {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof(note);
        note.deltaFrames = 7;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 64;
        note.midiData[2] = 100;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&note);
        // The event and its list are on the stack, so the host must copy what it wants to keep
        // before this call returns.
        probe.host(effect, audioMasterProcessEvents, 0, 0, &events, 0.0F);
    }
    for (VstInt32 c = 0; c < effect->numOutputs; ++c)
    {
        // Outputs without a matching input are filled with silence. With 1 input, 2 outputs and a
        // gain of 0.5, output 0 is half the input and output 1 is all zeros.
        const float* in = c < effect->numInputs ? inputs[c] : nullptr;
        for (VstInt32 k = 0; k < frames; ++k)
            outputs[c][k] = in != nullptr ? in[k] * probe.config.gain : 0.0F;
    }
}

void SetParameter(AEffect* effect, VstInt32 index, float value)
{
    // The limit is the size of the params array, not the configured numParams, so with 4
    // parameters a write to index 6 is still stored.
    if (index >= 0 && index < 8)
        ProbeOf(effect)->record.params[index] = value;
}

float GetParameter(AEffect* effect, VstInt32 index)
{
    return index >= 0 && index < 8 ? ProbeOf(effect)->record.params[index] : 0.0F;
}

// With CORVEL_PROBE_NO_ENTRY defined no entry point calls this, and the attribute avoids an
// unused-function warning.
[[maybe_unused]] AEffect* CreateProbe(audioMasterCallback host)
{
    auto* probe = new Probe;
    probe->config = g_NextConfig;
    probe->host = host;
    AEffect& effect = probe->effect;
    effect.magic = kEffectMagic;
    effect.dispatcher = &Dispatcher;
    effect.setParameter = &SetParameter;
    effect.getParameter = &GetParameter;
    effect.processReplacing = &ProcessReplacing;
    effect.numPrograms = probe->config.numPrograms;
    effect.numParams = probe->config.numParams;
    effect.numInputs = probe->config.inputs;
    effect.numOutputs = probe->config.outputs;
    // Added whatever the test configures, because processReplacing is the only processing function
    // set here.
    effect.flags = probe->config.flags | effFlagsCanReplacing;
    effect.initialDelay = probe->config.initialDelay;
    effect.object = probe;
    effect.user = &probe->record;
    effect.uniqueID = probe->config.uniqueID;
    for (float& parameter : probe->record.params)
        parameter = probe->config.initialParameter;
    if (probe->config.isShell)
    {
        // A shell makes the sub-plug-in the host asks for, or itself for listing.
        const auto id = static_cast<VstInt32>(host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0F));
        // For an id such as 1002 the effect becomes an ordinary plug-in with that uniqueID,
        // replacing the configured one, and no longer reports the shell category. With 0 it stays
        // a shell that can be listed.
        if (id != 0)
        {
            probe->config.isShell = false;
            effect.uniqueID = id;
        }
    }
    return &effect;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void ProbeConfigure(const ProbeConfig* config)
{
    // Passing null restores the defaults, which undoes an earlier test's settings.
    g_NextConfig = config != nullptr ? *config : ProbeConfig{};
}

__attribute__((visibility("default"))) std::intptr_t ProbeSendMidi(AEffect* effect, std::int32_t note, std::int32_t deltaFrames)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(event);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(0x90);
    event.midiData[1] = static_cast<char>(note);
    event.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    // Hands back the host's own answer, so a test can see how an event sent outside a block was
    // received.
    return ProbeOf(effect)->host(effect, audioMasterProcessEvents, 0, 0, &events, 0.0F);
}

#if defined(CORVEL_PROBE_MAIN_ONLY)
// Older modules export only "main"; the label keeps the compiler from treating it as
// the program's own.
__attribute__((visibility("default"))) AEffect* ProbeLegacyMain(audioMasterCallback host) __asm__("main");
AEffect* ProbeLegacyMain(audioMasterCallback host)
{
    return CreateProbe(host);
}
#elif !defined(CORVEL_PROBE_NO_ENTRY)
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return CreateProbe(host);
}
#endif
}
