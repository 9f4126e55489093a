#pragma once

// Preset files of the test effect ('Prb1', version 1002), written out byte by byte.
// Integers are big-endian; each record's byte size counts the bytes after its size
// field. The effect states they hold are set up by the matching Prepare functions.

#include "Tests/Audio/VSTHost/CPresetTestEffect.h"

#include <cstddef>
#include <string>

namespace Corvel::Test::VSTPresetFixtures {

template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

inline std::string Zeros(std::size_t count)
{
    return std::string(count, '\0');
}

// A 28-byte name field.
inline std::string Name(const char* name)
{
    std::string field(name);
    field.resize(28, '\0');
    return field;
}

// "FxCk": the current program "Clean" of a 3-parameter effect: 0, 0.5, 1.
inline std::string Program()
{
    return Bytes("CcnK" "\x00\x00\x00\x3C" "FxCk" "\x00\x00\x00\x01" "Prb1" "\x00\x00\x03\xEA" "\x00\x00\x00\x03") +
           Name("Clean") + Bytes("\x00\x00\x00\x00" "\x3F\x00\x00\x00" "\x3F\x80\x00\x00");
}

inline void PrepareProgram(CPresetTestEffect& effect)
{
    effect.Current() = {"Clean", {0.0f, 0.5f, 1.0f}};
}

// "FPCh": program "Warm" of a 2-program chunk effect, chunk 01 02 03 04 05. The count
// field holds the number of programs.
inline std::string ProgramChunk()
{
    return Bytes("CcnK" "\x00\x00\x00\x39" "FPCh" "\x00\x00\x00\x01" "Prb1" "\x00\x00\x03\xEA" "\x00\x00\x00\x02") +
           Name("Warm") + Bytes("\x00\x00\x00\x05" "\x01\x02\x03\x04\x05");
}

inline void PrepareProgramChunk(CPresetTestEffect& effect)
{
    effect.Current().name = "Warm";
    effect.chunk[1] = Bytes("\x01\x02\x03\x04\x05");
}

// "FxBk": a 2-parameter effect with 2 programs, "Low" 0.25, 0.75 and "High" 1, 0.
inline std::string Bank()
{
    return Bytes("CcnK" "\x00\x00\x01\x14" "FxBk" "\x00\x00\x00\x01" "Prb1" "\x00\x00\x03\xEA" "\x00\x00\x00\x02") +
           Zeros(128) +
           Bytes("CcnK" "\x00\x00\x00\x38" "FxCk" "\x00\x00\x00\x01" "Prb1" "\x00\x00\x03\xEA" "\x00\x00\x00\x02") +
           Name("Low") + Bytes("\x3E\x80\x00\x00" "\x3F\x40\x00\x00") +
           Bytes("CcnK" "\x00\x00\x00\x38" "FxCk" "\x00\x00\x00\x01" "Prb1" "\x00\x00\x03\xEA" "\x00\x00\x00\x02") +
           Name("High") + Bytes("\x3F\x80\x00\x00" "\x00\x00\x00\x00");
}

inline void PrepareBank(CPresetTestEffect& effect)
{
    effect.programs[0] = {"Low", {0.25f, 0.75f}};
    effect.programs[1] = {"High", {1.0f, 0.0f}};
}

// "FBCh": the bank chunk FE ED 00 BE EF 7F of a 2-program chunk effect.
inline std::string BankChunk()
{
    return Bytes("CcnK" "\x00\x00\x00\x9E" "FBCh" "\x00\x00\x00\x01" "Prb1" "\x00\x00\x03\xEA" "\x00\x00\x00\x02") +
           Zeros(128) + Bytes("\x00\x00\x00\x06" "\xFE\xED\x00\xBE\xEF\x7F");
}

inline void PrepareBankChunk(CPresetTestEffect& effect)
{
    effect.chunk[0] = Bytes("\xFE\xED\x00\xBE\xEF\x7F");
}

// The effect each file belongs to.
struct SFixture
{
    const char* name;
    const char* extension;
    std::int32_t parameters;
    std::int32_t programs;
    bool chunks;
    std::string (*bytes)();
    void (*prepare)(CPresetTestEffect&);
};

inline const SFixture kFixtures[] = {
    {"FxCk", ".fxp", 3, 2, false, &Program, &PrepareProgram},
    {"FPCh", ".fxp", 0, 2, true, &ProgramChunk, &PrepareProgramChunk},
    {"FxBk", ".fxb", 2, 2, false, &Bank, &PrepareBank},
    {"FBCh", ".fxb", 0, 2, true, &BankChunk, &PrepareBankChunk},
};

} // namespace Corvel::Test::VSTPresetFixtures
