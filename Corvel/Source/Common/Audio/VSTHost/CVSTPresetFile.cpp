#include "Audio/VSTHost/CVSTPresetFile.h"

#include "Audio/PluginHost/HostedPresetsFolder.h"
#include "Platform/VST2/VST2Interface.h"
#include "System/PathHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace Corvel::Audio::VSTHost {

using namespace Platform::VST2;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Layout of the records (all integers 32-bit big-endian).
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kByteSizeOffset = 4;
constexpr std::size_t kKindOffset = 8;
constexpr std::size_t kVersionOffset = 12;
constexpr std::size_t kIdOffset = 16;
constexpr std::size_t kCountOffset = 24;
constexpr std::size_t kNameOffset = 28;
constexpr std::size_t kNameFieldSize = 28;
constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;
constexpr std::size_t kProgramSize = 56;        // a program record up to its values
constexpr std::size_t kProgramChunkSize = 60;   // an "FPCh" record up to its chunk
constexpr std::size_t kBankSize = 156;          // a bank record up to its programs
constexpr std::size_t kBankChunkSize = 160;     // an "FBCh" record up to its chunk
constexpr std::int32_t kFormatVersion = 1;

// The byte size counts what follows the chunk tag and the size field itself.
constexpr std::uint64_t kUncountedBytes = 8;
constexpr std::uint64_t kMaxRecordSize = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + kUncountedBytes;

constexpr char kChunkTag[] = "CcnK";
constexpr char kProgramTag[] = "FxCk";
constexpr char kProgramChunkTag[] = "FPCh";
constexpr char kBankTag[] = "FxBk";
constexpr char kBankChunkTag[] = "FBCh";

std::int32_t ReadInt32(const std::uint8_t* bytes)
{
    const std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    return static_cast<std::int32_t>(value);
}

float ReadFloat(const std::uint8_t* bytes)
{
    const std::int32_t bits = ReadInt32(bytes);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Tags are also accepted with their bytes reversed, as some writers store them.
bool IsTag(const std::uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0 ||
           (bytes[0] == tag[3] && bytes[1] == tag[2] && bytes[2] == tag[1] && bytes[3] == tag[0]);
}

void AppendInt32(Bytes& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<std::uint8_t>(bits >> 24));
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
}

void AppendFloat(Bytes& out, float value)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(out, bits);
}

void AppendTag(Bytes& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

void AppendZeros(Bytes& out, std::size_t count)
{
    out.insert(out.end(), count, 0);
}

// The name field: at most 27 characters, zero-filled.
void AppendName(Bytes& out, const char* name)
{
    const std::size_t length = strnlen(name, kMaxNameLength);
    out.insert(out.end(), name, name + length);
    AppendZeros(out, kNameFieldSize - length);
}

// The common header; the byte size is known once the whole record is built.
void AppendHeader(Bytes& out, const AEffect& effect, const char* kind, std::int32_t count)
{
    AppendTag(out, kChunkTag);
    AppendInt32(out, 0);
    AppendTag(out, kind);
    AppendInt32(out, kFormatVersion);
    AppendInt32(out, effect.uniqueID);
    AppendInt32(out, effect.version);
    AppendInt32(out, count);
}

// Sets the byte size of the record that starts at start and ends at the end of out.
void SetByteSize(Bytes& out, std::size_t start)
{
    const auto size = static_cast<std::int32_t>(out.size() - start - kUncountedBytes);
    Bytes field;
    AppendInt32(field, size);
    std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(start + kByteSizeOffset));
}

VstIntPtr Dispatch(AEffect& effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
{
    return effect.dispatcher(&effect, opcode, index, value, ptr, 0.0f);
}

std::int32_t ParameterCount(const AEffect& effect)
{
    return std::max(effect.numParams, 0);
}

std::int32_t ProgramCount(const AEffect& effect)
{
    return std::max(effect.numPrograms, 0);
}

// The current program's name. Effects are meant to write at most 24 characters; the
// buffer leaves room for those that write more.
void GetProgramName(AEffect& effect, char (&name)[256])
{
    std::memset(name, 0, sizeof name);
    Dispatch(effect, effGetProgramName, 0, 0, name);
    name[sizeof name - 1] = '\0';
}

// A program's name and values as they stand, before they go into a record.
struct CProgram
{
    char name[256];
    std::vector<float> values;
};

void CaptureProgram(AEffect& effect, CProgram& program)
{
    GetProgramName(effect, program.name);
    const std::int32_t count = ParameterCount(effect);
    program.values.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        program.values[static_cast<std::size_t>(i)] = effect.getParameter != nullptr ? effect.getParameter(&effect, i) : 0.0f;
}

void RestoreProgram(AEffect& effect, const CProgram& program)
{
    char name[kNameFieldSize] = {};
    std::memcpy(name, program.name, strnlen(program.name, kMaxNameLength));
    Dispatch(effect, effSetProgramName, 0, 0, name);
    for (std::size_t i = 0; i < program.values.size() && effect.setParameter != nullptr; ++i)
        effect.setParameter(&effect, static_cast<VstInt32>(i), program.values[i]);
}

void AppendProgram(Bytes& out, const AEffect& effect, const CProgram& program)
{
    const std::size_t start = out.size();
    AppendHeader(out, effect, kProgramTag, static_cast<std::int32_t>(program.values.size()));
    AppendName(out, program.name);
    for (float value : program.values)
        AppendFloat(out, value);
    SetByteSize(out, start);
}

bool BuildChunkFile(AEffect& effect, bool bank, Bytes& out)
{
    void* chunk = nullptr;
    const VstIntPtr size = Dispatch(effect, effGetChunk, bank ? 0 : 1, 0, &chunk);
    const std::size_t fixedSize = bank ? kBankChunkSize : kProgramChunkSize;
    // A size the format cannot hold, or bytes promised but not given, would make a file
    // that no reader takes back.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxRecordSize - fixedSize || (size > 0 && chunk == nullptr))
        return false;
    out.reserve(fixedSize + static_cast<std::size_t>(size));
    AppendHeader(out, effect, bank ? kBankChunkTag : kProgramChunkTag, effect.numPrograms);
    if (bank)
        AppendZeros(out, kBankSize - kHeaderSize);
    else
    {
        char name[256];
        GetProgramName(effect, name);
        AppendName(out, name);
    }
    AppendInt32(out, static_cast<std::int32_t>(size));
    const auto* bytes = static_cast<const std::uint8_t*>(chunk);
    if (size > 0)
        out.insert(out.end(), bytes, bytes + size);
    SetByteSize(out, 0);
    return true;
}

bool BuildParameterFile(AEffect& effect, bool bank, Bytes& out)
{
    const std::uint64_t programSize = kProgramSize + 4 * std::uint64_t(ParameterCount(effect));
    const std::uint64_t fileSize = bank ? kBankSize + programSize * std::uint64_t(ProgramCount(effect)) : programSize;
    if (fileSize > kMaxRecordSize)
        return false;
    out.reserve(static_cast<std::size_t>(fileSize));

    auto current = std::make_unique<CProgram>();
    CaptureProgram(effect, *current);
    if (!bank)
    {
        AppendProgram(out, effect, *current);
        return true;
    }

    AppendHeader(out, effect, kBankTag, effect.numPrograms);
    AppendZeros(out, kBankSize - kHeaderSize);
    const std::int32_t programs = ProgramCount(effect);
    if (programs == 0)
    {
        SetByteSize(out, 0);
        return true;
    }
    // Everything is allocated before the first switch, so that nothing can stop the
    // effect from being put back.
    auto other = std::make_unique<CProgram>();
    other->values.resize(current->values.size());
    const VstIntPtr currentIndex = Dispatch(effect, effGetProgram);
    for (std::int32_t i = 0; i < programs; ++i)
    {
        if (i == currentIndex)
        {
            AppendProgram(out, effect, *current);
            continue;
        }
        Dispatch(effect, effSetProgram, 0, i);
        CaptureProgram(effect, *other);
        AppendProgram(out, effect, *other);
    }
    // Switching programs changed the effect: put it back exactly where it was.
    if (currentIndex >= 0)
        Dispatch(effect, effSetProgram, 0, currentIndex);
    RestoreProgram(effect, *current);
    SetByteSize(out, 0);
    return true;
}

bool WriteFile(std::FILE* file, const Bytes& bytes)
{
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data meets a full disk only when it is flushed on close.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool ReadFile(const char* path, Bytes& bytes)
{
    std::FILE* file = std::fopen(path, "rbe");
    if (file == nullptr)
        return false;
    bool ok = true;
    std::uint8_t buffer[65536];
    for (;;)
    {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (n < sizeof buffer)
        {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

// A file being read: every access is checked against its length first.
class CPresetReader
{
public:
    CPresetReader(AEffect& effect, Bytes& bytes) : m_Effect(effect), m_Bytes(bytes) {}

    bool Apply()
    {
        if (!Holds(0, kHeaderSize) || !IsTag(At(0), kChunkTag) || ReadInt32(At(kVersionOffset)) > kFormatVersion)
            return false;
        // A preset of another effect would set unrelated parameters or hand it a chunk it cannot parse.
        if (ReadInt32(At(kIdOffset)) != m_Effect.uniqueID)
            return false;
        const std::uint8_t* kind = At(kKindOffset);
        if (IsTag(kind, kBankChunkTag))
            return ApplyChunk(kBankChunkSize, 0);
        if (IsTag(kind, kProgramChunkTag))
            return ApplyChunk(kProgramChunkSize, 1);
        if (IsTag(kind, kProgramTag))
        {
            if (!IsProgram(0))
                return false;
            ApplyProgram(0);
            return true;
        }
        if (IsTag(kind, kBankTag))
            return ApplyBank();
        return false;
    }

private:
    bool Holds(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= m_Bytes.size() && size <= m_Bytes.size() - offset;
    }
    std::uint8_t* At(std::uint64_t offset) { return m_Bytes.data() + offset; }

    // The name field holds at most 27 characters, whatever the file put there.
    void SetProgramName(std::uint64_t record)
    {
        char name[kNameFieldSize] = {};
        std::memcpy(name, At(record + kNameOffset), kMaxNameLength);
        Dispatch(m_Effect, effSetProgramName, 0, 0, name);
    }

    // The values a program record holds, as far as the effect has parameters.
    std::int64_t ValueCount(std::uint64_t record) const
    {
        const std::int32_t declared = ReadInt32(m_Bytes.data() + record + kCountOffset);
        return std::min<std::int64_t>(std::max(declared, 0), ParameterCount(m_Effect));
    }

    // A program record with its whole value list inside the file.
    bool IsProgram(std::uint64_t record) const
    {
        if (!Holds(record, kProgramSize))
            return false;
        const std::int32_t declared = ReadInt32(m_Bytes.data() + record + kCountOffset);
        return Holds(record + kProgramSize, 4 * std::uint64_t(std::max(declared, 0)));
    }

    void ApplyProgram(std::uint64_t record)
    {
        SetProgramName(record);
        const std::int64_t count = ValueCount(record);
        for (std::int64_t i = 0; i < count && m_Effect.setParameter != nullptr; ++i)
            m_Effect.setParameter(&m_Effect, static_cast<VstInt32>(i), ReadFloat(At(record + kProgramSize + 4 * i)));
    }

    bool ApplyChunk(std::uint64_t fixedSize, VstInt32 isProgram)
    {
        if (!Holds(0, fixedSize))
            return false;
        const std::int32_t size = ReadInt32(At(fixedSize - 4));
        if (size < 0 || !Holds(fixedSize, static_cast<std::uint64_t>(size)))
            return false;
        Dispatch(m_Effect, effSetChunk, isProgram, size, At(fixedSize));
        if (isProgram != 0)
            SetProgramName(0);
        return true;
    }

    bool IsBankProgram(std::uint64_t record, std::uint64_t recordSize) const
    {
        return Holds(record, recordSize) && IsTag(m_Bytes.data() + record, kChunkTag) &&
               IsTag(m_Bytes.data() + record + kKindOffset, kProgramTag) && IsProgram(record) &&
               ValueCount(record) * 4 + kProgramSize <= recordSize;
    }

    bool ApplyBank()
    {
        if (!Holds(0, kBankSize))
            return false;
        const std::int32_t declared = ReadInt32(At(kCountOffset));
        if (declared < 0)
            return false;
        if (declared == 0)
            return true;
        if (!Holds(kBankSize, kHeaderSize))
            return false;
        const std::int32_t firstCount = ReadInt32(At(kBankSize + kCountOffset));
        if (firstCount < 0)
            return false;
        const std::uint64_t recordSize = kProgramSize + 4 * std::uint64_t(firstCount);
        auto record = [&](std::int64_t i) { return kBankSize + static_cast<std::uint64_t>(i) * recordSize; };
        // The bank must hold every program it declares, also those the effect lacks.
        if (std::uint64_t(declared) > (m_Bytes.size() - kBankSize) / recordSize)
            return false;
        const std::int32_t programs = std::min(declared, ProgramCount(m_Effect));
        if (programs == 0)
            return true;

        const VstIntPtr current = Dispatch(m_Effect, effGetProgram);
        // Every other program's record is checked before the first one is applied, so
        // that a malformed bank leaves the effect as it was.
        for (std::int32_t i = 0; i < programs; ++i)
        {
            if (i != current && !IsBankProgram(record(i), recordSize))
                return false;
        }
        for (std::int32_t i = 0; i < programs; ++i)
        {
            if (i == current)
                continue;
            Dispatch(m_Effect, effSetProgram, 0, i);
            ApplyProgram(record(i));
        }
        if (current >= 0 && current < ProgramCount(m_Effect))
        {
            Dispatch(m_Effect, effSetProgram, 0, current);
            if (current < programs && IsBankProgram(record(current), recordSize))
                ApplyProgram(record(current));
        }
        return true;
    }

    AEffect& m_Effect;
    Bytes& m_Bytes;
};

} // namespace

CVSTPresetFile::CVSTPresetFile(AEffect* effect)
    : m_pEffect(effect), m_DefaultFolder(PluginHost::GetHostedPresetsFolder())
{
}

const char* CVSTPresetFile::GetFileTypes() const
{
    return "*.fxp;*.fxb";
}

const char* CVSTPresetFile::GetDefaultFolder() const
{
    return m_DefaultFolder.GetString();
}

bool CVSTPresetFile::Load(const char* path)
{
    if (m_pEffect == nullptr || m_pEffect->dispatcher == nullptr || path == nullptr)
        return false;
    try
    {
        Bytes bytes;
        if (!ReadFile(path, bytes))
            return false;
        return CPresetReader(*m_pEffect, bytes).Apply();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CVSTPresetFile::Save(const char* path)
{
    if (m_pEffect == nullptr || m_pEffect->dispatcher == nullptr || path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "wbe");
    if (file == nullptr)
        return false;
    const std::unique_ptr<char[]> extension(System::GetFileExtension(path));
    const bool bank = extension != nullptr && std::strcmp(extension.get(), ".fxb") == 0;
    Bytes bytes;
    bool built = false;
    try
    {
        if ((m_pEffect->flags & effFlagsProgramChunks) != 0)
            built = BuildChunkFile(*m_pEffect, bank, bytes);
        else
            built = BuildParameterFile(*m_pEffect, bank, bytes);
    }
    catch (const std::bad_alloc&)
    {
        built = false;
    }
    if (!built)
        bytes.clear();
    return WriteFile(file, bytes) && built;
}

} // namespace Corvel::Audio::VSTHost
