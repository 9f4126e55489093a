#pragma once

// What the test probe plug-in records and how a test configures it. Shared by the
// probe module and the tests; the probe's record hangs off its effect's object field.

#include "Platform/VST2/VST2Interface.h"

#include <cstdint>

namespace Corvel::Tests::VSTProbe {

// Applied to the next effect the entry point makes.
struct ProbeConfig
{
    std::int32_t inputs = 2;
    std::int32_t outputs = 2;
    std::int32_t initialDelay = 0;
    std::int32_t flags = 0;
    std::int32_t category = 1;
    std::int32_t uniqueID = 0x50726F62; // 'Prob'
    std::int32_t numPrograms = 3;
    std::int32_t numParams = 4;
    std::int32_t tailAnswer = 0;
    bool softBypass = false;
    bool wantsTimeInfo = false;  // asks through the host call-back in every block
    bool emptyName = false;
    bool isShell = false;        // lists sub-plug-ins 1001 and 1002
    bool acceptArrangement = true;
    float gain = 0.5F;           // output = input * gain
    float initialParameter = 0.0F; // every parameter's value in a new effect
};

struct ProbeRecord
{
    std::int32_t openSampleRateAnswer = -1;
    std::int32_t openBlockSizeAnswer = -1;
    std::int32_t blockSize = -1;
    float sampleRate = 0.0F;
    std::int32_t mainsOnCount = 0;
    std::int32_t mainsOffCount = 0;
    std::int32_t bypassCalls = 0;
    std::int32_t lastBypass = -1;
    std::int32_t processCalls = 0;
    std::int32_t sliceSizes[16] = {};
    std::int32_t eventsDelivered = 0;
    std::int32_t lastDeltaFrames = -1;
    unsigned char lastMidi[4] = {};
    std::int32_t inputArrangementType = 99;
    std::int32_t inputArrangementChannels = -1;
    std::int32_t outputArrangementType = 99;
    std::int32_t outputArrangementChannels = -1;
    Platform::VST2::VstTimeInfo lastTime{};
    bool timeValid = false;
    std::int32_t program = 0;
    char programName[25] = "Init";
    float params[8] = {};
    unsigned char chunk[64] = {};
    std::int32_t chunkSize = 0;
    std::int32_t lastSetChunkIndex = -1;
    bool sendMidiInBlock = false; // the probe sends a note-on from processReplacing
};

using ConfigureProc = void (*)(const ProbeConfig* config);
// Sends a note-on (0x90, note, 100) through the host call-back outside a block.
using SendMidiProc = std::intptr_t (*)(Platform::VST2::AEffect* effect, std::int32_t note, std::int32_t deltaFrames);

inline ProbeRecord* RecordOf(Platform::VST2::AEffect* effect)
{
    return static_cast<ProbeRecord*>(effect->user);
}

} // namespace Corvel::Tests::VSTProbe
