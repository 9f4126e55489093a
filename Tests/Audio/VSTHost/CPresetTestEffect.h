#pragma once

#include "Platform/VST2/VST2Interface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Corvel::Test {

// 'Prb1', the unique identifier of the test effect.
inline constexpr std::int32_t kPresetTestEffectId = 0x50726231;
inline constexpr std::int32_t kPresetTestEffectVersion = 1002;

// An effect record made in the test for the preset file: programs with names and
// parameter values, a bank and a program chunk, and a log of every call that reached
// it. Calls with indices outside its own parameters or programs are counted, never
// carried out.
class CPresetTestEffect
{
public:
    struct SProgram
    {
        std::string name;
        std::vector<float> values;
    };
    // What reached the effect; set-parameter calls are logged with opcode kSetParameter.
    struct SCall
    {
        std::int32_t opcode;
        std::int32_t index;
        std::intptr_t value;
        std::string text;   // a name set or a chunk handed over
        float parameter;
    };
    static constexpr std::int32_t kSetParameter = -1;

    CPresetTestEffect(std::int32_t parameters, std::int32_t programs, bool chunks)
    {
        effect.magic = Platform::VST2::kEffectMagic;
        effect.dispatcher = &Dispatcher;
        effect.setParameter = &SetParameter;
        effect.getParameter = &GetParameter;
        effect.numParams = parameters;
        effect.numPrograms = programs;
        effect.flags = chunks ? Platform::VST2::effFlagsProgramChunks : 0;
        effect.object = this;
        effect.uniqueID = kPresetTestEffectId;
        effect.version = kPresetTestEffectVersion;
        // An effect without programs still has the one it plays.
        this->programs.resize(static_cast<std::size_t>(std::max(programs, 1)));
        for (SProgram& program : this->programs)
            program.values.assign(static_cast<std::size_t>(std::max(parameters, 0)), 0.0f);
    }
    CPresetTestEffect(const CPresetTestEffect&) = delete;
    CPresetTestEffect& operator=(const CPresetTestEffect&) = delete;

    Platform::VST2::AEffect* Effect() { return &effect; }
    SProgram& Current() { return programs[static_cast<std::size_t>(current)]; }

    // Calls that change the effect (everything but questions).
    std::vector<SCall> Changes() const
    {
        std::vector<SCall> changes;
        for (const SCall& call : calls)
        {
            if (call.opcode != Platform::VST2::effGetProgram && call.opcode != Platform::VST2::effGetProgramName &&
                call.opcode != Platform::VST2::effGetChunk)
                changes.push_back(call);
        }
        return changes;
    }

    Platform::VST2::AEffect effect{};
    std::vector<SProgram> programs;
    std::int32_t current = 0;
    // What the chunk question answers: [0] the bank, [1] the program.
    std::string chunk[2];
    // Overrides of that answer, to play a broken effect.
    bool nullChunk = false;
    std::intptr_t chunkSize = -2; // -2: the chunk's own size
    std::vector<SCall> calls;
    int outOfRange = 0;

private:
    static CPresetTestEffect& Self(Platform::VST2::AEffect* e) { return *static_cast<CPresetTestEffect*>(e->object); }

    bool IsParameter(std::int32_t index)
    {
        if (index >= 0 && index < effect.numParams)
            return true;
        ++outOfRange;
        return false;
    }

    static Platform::VST2::VstIntPtr Dispatcher(Platform::VST2::AEffect* e, std::int32_t opcode, std::int32_t index,
                                                Platform::VST2::VstIntPtr value, void* ptr, float)
    {
        using namespace Platform::VST2;
        CPresetTestEffect& self = Self(e);
        SCall call{opcode, index, value, std::string(), 0.0f};
        VstIntPtr result = 0;
        switch (opcode)
        {
        case effSetProgram:
            if (value >= 0 && value < e->numPrograms)
                self.current = static_cast<std::int32_t>(value);
            else
                ++self.outOfRange;
            break;
        case effGetProgram:
            result = self.current;
            break;
        case effSetProgramName:
            call.text = static_cast<const char*>(ptr);
            self.Current().name = call.text;
            break;
        case effGetProgramName:
            std::strcpy(static_cast<char*>(ptr), self.Current().name.c_str());
            break;
        case effGetChunk:
        {
            std::string& chunk = self.chunk[index == 0 ? 0 : 1];
            *static_cast<void**>(ptr) = self.nullChunk ? nullptr : chunk.data();
            result = self.chunkSize == -2 ? static_cast<VstIntPtr>(chunk.size()) : self.chunkSize;
            break;
        }
        case effSetChunk:
            if (value < 0)
                ++self.outOfRange;
            else
            {
                call.text.assign(static_cast<const char*>(ptr), static_cast<std::size_t>(value));
                self.chunk[index == 0 ? 0 : 1] = call.text;
            }
            break;
        default:
            break;
        }
        self.calls.push_back(call);
        return result;
    }

    static void SetParameter(Platform::VST2::AEffect* e, std::int32_t index, float value)
    {
        CPresetTestEffect& self = Self(e);
        self.calls.push_back(SCall{kSetParameter, index, 0, std::string(), value});
        if (self.IsParameter(index))
            self.Current().values[static_cast<std::size_t>(index)] = value;
    }

    static float GetParameter(Platform::VST2::AEffect* e, std::int32_t index)
    {
        CPresetTestEffect& self = Self(e);
        return self.IsParameter(index) ? self.Current().values[static_cast<std::size_t>(index)] : 0.0f;
    }
};

} // namespace Corvel::Test
