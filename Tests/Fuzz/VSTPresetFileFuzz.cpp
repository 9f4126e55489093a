// VST 2 preset files: Load into a test effect whose shape the choice byte picks, then,
// when the file was of the effect's own sort (parameters or chunks), Save it again and
// load that into a second effect: both must end in the same state. The effect counts
// every call outside its own parameters and programs; any such call is a finding.
//
// Input: one byte of choices (bit 0 chunks, bits 1-3 parameters, bits 4-5 programs,
// bits 6-7 the current program), then the file's bytes.

#include "Audio/VSTHost/CVSTPresetFile.h"
#include "Tests/Audio/VSTHost/CPresetTestEffect.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Corvel;
using Test::CPresetTestEffect;

namespace {

struct SShape
{
    bool chunks;
    std::int32_t parameters;
    std::int32_t programs;
    std::int32_t current;
};

void Prepare(CPresetTestEffect& effect, const SShape& shape)
{
    effect.current = shape.current;
    for (std::size_t p = 0; p < effect.programs.size(); ++p)
    {
        effect.programs[p].name = "P" + std::to_string(p);
        for (std::size_t i = 0; i < effect.programs[p].values.size(); ++i)
            effect.programs[p].values[i] = 0.125f * static_cast<float>(i + 1);
    }
    effect.chunk[0] = "bank";
    effect.chunk[1] = "program";
}

// The effect's own checks plus those of any chunk handed over.
void CheckCalls(const CPresetTestEffect& effect, std::size_t fileSize)
{
    Fuzz::Check(effect.outOfRange == 0, "only the effect's own parameters and programs are addressed");
    for (const CPresetTestEffect::SCall& call : effect.calls)
    {
        if (call.opcode == Platform::VST2::effSetChunk)
            Fuzz::Check(call.value >= 0 && static_cast<std::size_t>(call.value) <= fileSize,
                        "a chunk handed over lies within the file");
        if (call.opcode == Platform::VST2::effSetProgramName)
            Fuzz::Check(call.text.size() <= 27, "a program name has at most 27 characters");
    }
}

// What a load may change, kept to compare.
struct SState
{
    explicit SState(const CPresetTestEffect& effect)
        : programs(effect.programs), bank(effect.chunk[0]), program(effect.chunk[1]), current(effect.current)
    {
    }
    std::vector<CPresetTestEffect::SProgram> programs;
    std::string bank;
    std::string program;
    std::int32_t current;
};

bool SameState(const SState& a, const SState& b)
{
    if (a.current != b.current || a.bank != b.bank || a.program != b.program || a.programs.size() != b.programs.size())
        return false;
    for (std::size_t p = 0; p < a.programs.size(); ++p)
    {
        if (a.programs[p].name != b.programs[p].name || a.programs[p].values.size() != b.programs[p].values.size())
            return false;
        for (std::size_t i = 0; i < a.programs[p].values.size(); ++i)
        {
            if (!Fuzz::SameNumber(a.programs[p].values[i], b.programs[p].values[i]))
                return false;
        }
    }
    return true;
}

// The file's kind, tags read either way round; empty when it has none.
std::string Kind(const std::string& bytes)
{
    if (bytes.size() < 12)
        return std::string();
    std::string kind = bytes.substr(8, 4);
    for (const char* known : {"FxCk", "FPCh", "FxBk", "FBCh"})
    {
        std::string reversed(known);
        std::reverse(reversed.begin(), reversed.end());
        if (kind == known || kind == reversed)
            return known;
    }
    return std::string();
}

// A folder of this process for the files saved again; a plain array, so that it
// outlives the exit handler that removes it.
const char* Scratch()
{
    static char folder[4096] = {};
    static const bool made = [] {
        const char* root = std::getenv("TMPDIR");
        const std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/fuzz-fx-XXXXXX";
        if (pattern.size() >= sizeof folder)
            return false;
        std::memcpy(folder, pattern.c_str(), pattern.size() + 1);
        if (mkdtemp(folder) == nullptr)
            return false;
        std::atexit([] {
            for (const char* name : {"/again.fxp", "/again.fxb"})
                std::remove((std::string(folder) + name).c_str());
            rmdir(folder);
        });
        return true;
    }();
    return made ? folder : nullptr;
}

void RoundTrip(CPresetTestEffect& loaded, const SShape& shape, bool bank)
{
    if (Scratch() == nullptr)
        return;
    const std::string path = std::string(Scratch()) + (bank ? "/again.fxb" : "/again.fxp");
    const SState before(loaded);
    Fuzz::Check(Audio::VSTHost::CVSTPresetFile(loaded.Effect()).Save(path.c_str()), "a loaded state saves");
    Fuzz::Check(SameState(before, SState(loaded)), "saving leaves the effect as it was");
    std::ifstream in(path, std::ios::binary);
    const std::string again{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Fuzz::Check(again.size() >= 8, "a saved file holds its header");
    const std::uint32_t byteSize = (std::uint32_t(std::uint8_t(again[4])) << 24) | (std::uint32_t(std::uint8_t(again[5])) << 16) |
                                   (std::uint32_t(std::uint8_t(again[6])) << 8) | std::uint32_t(std::uint8_t(again[7]));
    Fuzz::Check(byteSize == again.size() - 8, "the byte size counts what follows the size field");

    CPresetTestEffect reloaded(shape.parameters, shape.programs, shape.chunks);
    Prepare(reloaded, shape);
    Fuzz::Check(Audio::VSTHost::CVSTPresetFile(reloaded.Effect()).Load(path.c_str()), "a saved file loads");
    CheckCalls(reloaded, again.size());
    Fuzz::Check(SameState(before, SState(reloaded)), "save and load give back the state");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    SShape shape{(choice & 1) != 0, (choice >> 1) & 7, (choice >> 4) & 3, 0};
    shape.current = (choice >> 6) % std::max(shape.programs, 1);
    const std::string bytes = input.Rest();

    const int fd = memfd_create("fuzz-preset", 0);
    if (fd < 0)
        return 0;
    if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()))
    {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        CPresetTestEffect effect(shape.parameters, shape.programs, shape.chunks);
        Prepare(effect, shape);
        const bool loaded = Audio::VSTHost::CVSTPresetFile(effect.Effect()).Load(path.c_str());
        CheckCalls(effect, bytes.size());
        if (!loaded)
            Fuzz::Check(effect.Changes().empty(), "a refused file reaches the effect with nothing");
        else
        {
            Fuzz::Check(effect.current == shape.current, "a load ends on the program it started on");
            const std::string kind = Kind(bytes);
            const bool ownSort = shape.chunks ? (kind == "FPCh" || kind == "FBCh") : (kind == "FxCk" || kind == "FxBk");
            if (ownSort)
                RoundTrip(effect, shape, kind == "FxBk" || kind == "FBCh");
        }
    }
    close(fd);
    return 0;
}
