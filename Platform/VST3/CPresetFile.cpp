/*
 * Writes a plug-in's state to a stream as a chunked preset and loads it back. Saving collects each
 * state in a memory stream, writes header, chunks and chunk list in that order, and then returns
 * to the header to fill in where the list begins. Loading validates the header and list through
 * ReadChunkList before a state call is made, then gives the component and controller bounded views
 * of the file. Those views share the one underlying stream and its position, so they seek before
 * they read. Offsets are relative to the position the stream had on entry, called base.
 */
#include "Platform/VST3/CPresetFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "Platform/VST3/CMemoryStream.h"
#include "Platform/VST3/FUIDText.h"
#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

namespace
{

constexpr char kMagic[4] = {'V', 'S', 'T', '3'};
constexpr char kListId[4] = {'L', 'i', 's', 't'};
constexpr char kComponentId[4] = {'C', 'o', 'm', 'p'};
constexpr char kControllerId[4] = {'C', 'o', 'n', 't'};
constexpr char kInfoId[4] = {'I', 'n', 'f', 'o'};
constexpr std::size_t kClassIdTextSize = 32;
// The header fields add up: 4 bytes of magic and 4 of version put the class text at 8, its 32
// characters end at 40, and the 8-byte list offset ends at 48, which is kHeaderSize.
constexpr int64 kClassIdOffset = 8;
constexpr int64 kListOffsetField = 40;

// Shifting instead of copying memory makes the result independent of the machine's byte order. The
// value 48 in 4 bytes becomes 30 00 00 00 in hexadecimal.
void PutLE(char* out, uint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64 GetLE(const char* in, int bytes)
{
    uint64 value = 0;
    // The step through unsigned char matters where char is signed: a byte of 0xFF would otherwise
    // widen to all ones and overwrite the higher bytes.
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

int32 GetInt32(const char* in)
{
    // Narrowing to 32 bits first restores the sign, so FF FF FF FF reads as -1 and not as
    // 4294967295.
    return static_cast<int32>(static_cast<uint32>(GetLE(in, 4)));
}

int64 GetInt64(const char* in)
{
    return static_cast<int64>(GetLE(in, 8));
}

// Streams report short writes through the count, not always through the result.
bool WriteAll(IBStream* stream, const void* data, int64 size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        // A stream call counts in int32, so larger data goes out in parts of at most 2147483647
        // bytes.
        const int32 part = static_cast<int32>(std::min<int64>(size, std::numeric_limits<int32>::max()));
        int32 written = 0;
        // A successful call that wrote nothing counts as failure, or the loop would never end. A
        // count above part would carry the pointer past the data.
        if (stream->write(const_cast<char*>(bytes), part, &written) != kResultOk || written <= 0 || written > part)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool ReadAll(IBStream* stream, void* data, int32 size)
{
    int32 got = 0;
    // A short read is not continued; it fails at once.
    return stream->read(data, size, &got) == kResultOk && got == size;
}

bool SeekTo(IBStream* stream, int64 position)
{
    // Starting at -1 means a stream that answers kResultOk without filling in the position fails
    // the comparison for any real target.
    int64 reached = -1;
    return stream->seek(position, IBStream::kIBSeekSet, &reached) == kResultOk && reached == position;
}

// One chunk of a preset file as a read-only stream of its own: a plug-in that reads past it
// sees the end of its data, never the next chunk.
class CChunkStream : public IBStream
{
public:
    // start is an absolute position in the file stream, base already included. The file pointer is
    // borrowed without a reference, so the file must outlive this object.
    CChunkStream(IBStream* file, int64 start, int64 size) : m_pFile(file), m_Start(start), m_Size(size) {}

    tresult queryInterface(const char* iid, void** obj) override { return AnswerOwn<IBStream>(this, iid, obj); }
    // Lives on the loader's stack for one call; references never free it.
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override { return --m_Refs; }

    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        if (buffer == nullptr || numBytes < 0)
            return kInvalidArgument;
        // A seek may have gone beyond the end, in which case nothing is left. With size 100,
        // position 90 and a request for 64 bytes, left and wanted are both 10.
        const int64 left = m_Position < m_Size ? m_Size - m_Position : 0;
        const int32 wanted = static_cast<int32>(std::min<int64>(left, numBytes));
        // The end of the chunk is reported as success with a count of zero.
        if (wanted == 0)
            return kResultOk;
        // Positioned anew for each read, because the file stream's own position may have moved
        // since the last one.
        if (!SeekTo(m_pFile, m_Start + m_Position))
            return kResultFalse;
        int32 got = 0;
        const tresult result = m_pFile->read(buffer, wanted, &got);
        // Keeps an out-of-range count from the file stream from moving m_Position backwards or
        // past the bytes asked for.
        got = std::clamp(got, 0, wanted);
        m_Position += got;
        if (numBytesRead != nullptr)
            *numBytesRead = got;
        return result;
    }

    tresult write(void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;
        return kResultFalse;
    }

    tresult seek(int64 pos, int32 mode, int64* result) override
    {
        int64 base = 0;
        if (mode == kIBSeekCur)
            base = m_Position;
        else if (mode == kIBSeekEnd)
            base = m_Size;
        else if (mode != kIBSeekSet)
            return kInvalidArgument;
        int64 target = 0;
        // The builtin detects overflow without performing a signed overflow, and a refused seek
        // leaves m_Position as it was. Targets beyond the end are accepted, and read then returns
        // no bytes. From the end of a 100-byte chunk, pos -10 gives 90.
        if (__builtin_add_overflow(base, pos, &target) || target < 0)
            return kResultFalse;
        m_Position = target;
        if (result != nullptr)
            *result = target;
        return kResultOk;
    }

    tresult tell(int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = m_Position;
        return kResultOk;
    }

private:
    IBStream* m_pFile;
    int64 m_Start;
    int64 m_Size;
    int64 m_Position = 0;
    std::atomic<uint32> m_Refs{1};
};

// The first entry with the id wins when a list repeats it. The result points into the vector and
// holds only while that is unchanged.
const CPresetFile::Entry* FindEntry(const std::vector<CPresetFile::Entry>& entries, const char* id)
{
    for (const auto& entry : entries)
        if (std::memcmp(entry.id.data(), id, 4) == 0)
            return &entry;
    return nullptr;
}

// Appends the bytes at the stream's current position, which must match offset. The entry is
// recorded only after the write succeeded. With offset 48 and 100 bytes, the entry holds 48 and
// 100, and offset moves on to 148.
bool WriteChunk(IBStream* stream, const char* id, const void* data, int64 size, int64& offset,
                std::vector<CPresetFile::Entry>& entries)
{
    if (!WriteAll(stream, data, size))
        return false;
    CPresetFile::Entry entry{};
    std::memcpy(entry.id.data(), id, 4);
    entry.offset = offset;
    entry.size = size;
    entries.push_back(entry);
    offset += size;
    return true;
}

bool Save(IBStream* stream, const Iid& classId, IComponent* component, IEditController* controller, const char* xml,
          int32 xmlSize)
{
    int64 base = 0;
    if (stream->tell(&base) != kResultOk || base < 0)
        return false;

    // The component's state first: a plug-in that gives none leaves the file untouched.
    CMemoryStream componentState;
    if (component->getState(&componentState) != kResultOk)
        return false;

    // The list offset stays zero until the end of the save. If a write fails before that,
    // ReadChunkList refuses the header, since 0 is below kHeaderSize.
    char header[CPresetFile::kHeaderSize] = {};
    std::memcpy(header, kMagic, 4);
    PutLE(header + 4, static_cast<uint32>(CPresetFile::kFormatVersion), 4);
    const std::string classText = ToText(classId);
    if (classText.size() != kClassIdTextSize)
        return false;
    std::memcpy(header + kClassIdOffset, classText.data(), kClassIdTextSize);
    if (!WriteAll(stream, header, sizeof header))
        return false;

    std::vector<CPresetFile::Entry> entries;
    int64 offset = CPresetFile::kHeaderSize;
    const std::vector<char>& componentBytes = componentState.GetData();
    if (!WriteChunk(stream, kComponentId, componentBytes.data(), static_cast<int64>(componentBytes.size()), offset,
                    entries))
        return false;

    if (controller != nullptr)
    {
        // A controller without a state of its own only leaves its chunk out.
        CMemoryStream controllerState;
        // Only a failed getState is tolerated here; a failed write of the chunk still ends the
        // save.
        if (controller->getState(&controllerState) == kResultOk)
        {
            const std::vector<char>& bytes = controllerState.GetData();
            if (!WriteChunk(stream, kControllerId, bytes.data(), static_cast<int64>(bytes.size()), offset, entries))
                return false;
        }
    }

    if (xml != nullptr)
    {
        // The terminator is not stored. An xmlSize of 0 still writes an entry, with an empty
        // chunk.
        const int64 size = xmlSize < 0 ? static_cast<int64>(std::strlen(xml)) : xmlSize;
        if (!WriteChunk(stream, kInfoId, xml, size, offset, entries))
            return false;
    }

    const int64 listOffset = offset;
    // Built in memory so that the list goes out in one WriteAll. Three entries take 8 + 3 * 20 =
    // 68 bytes.
    std::vector<char> list(static_cast<std::size_t>(CPresetFile::kListHeaderSize + CPresetFile::kEntrySize * static_cast<int64>(entries.size())));
    std::memcpy(list.data(), kListId, 4);
    PutLE(list.data() + 4, static_cast<uint32>(entries.size()), 4);
    char* out = list.data() + CPresetFile::kListHeaderSize;
    for (const auto& entry : entries)
    {
        std::memcpy(out, entry.id.data(), 4);
        PutLE(out + 4, static_cast<uint64>(entry.offset), 8);
        PutLE(out + 12, static_cast<uint64>(entry.size), 8);
        out += CPresetFile::kEntrySize;
    }
    if (!WriteAll(stream, list.data(), static_cast<int64>(list.size())))
        return false;

    char listOffsetField[8];
    PutLE(listOffsetField, static_cast<uint64>(listOffset), 8);
    // The offset is known only after the chunks are written, so this step needs a stream that can
    // seek backwards.
    if (!SeekTo(stream, base + kListOffsetField) || !WriteAll(stream, listOffsetField, sizeof listOffsetField))
        return false;
    // Puts the stream behind the whole preset again; the header update had left it at base + 48.
    return SeekTo(stream, base + listOffset + static_cast<int64>(list.size()));
}

} // namespace

bool CPresetFile::SavePreset(IBStream* stream, const Iid& classId, IComponent* component, IEditController* controller,
                             const char* xml, int32 xmlSize)
{
    if (stream == nullptr || component == nullptr)
        return false;
    // Vectors and strings used in saving may throw. Running out of memory becomes false, though
    // part of the preset may already be in the stream.
    try
    {
        return Save(stream, classId, component, controller, xml, xmlSize);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// On failure entries is empty and classId keeps its old value, as it is assigned only after the
// last check.
bool CPresetFile::ReadChunkList(IBStream* stream, Iid& classId, std::vector<Entry>& entries)
{
    entries.clear();
    if (stream == nullptr)
        return false;
    int64 base = 0;
    int64 end = 0;
    // Everything from base to the end of the stream counts as the preset, and the bounds below are
    // measured against that size.
    if (stream->tell(&base) != kResultOk || base < 0 || stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk ||
        end < base)
        return false;
    const int64 fileSize = end - base;
    if (fileSize < kHeaderSize || !SeekTo(stream, base))
        return false;

    char header[kHeaderSize];
    if (!ReadAll(stream, header, sizeof header))
        return false;
    if (std::memcmp(header, kMagic, 4) != 0 || GetInt32(header + 4) != kFormatVersion)
        return false;
    // The extra zero byte terminates the text for FromText, which uses strlen. A zero inside the
    // field shortens the text and so fails the length check.
    char classText[kClassIdTextSize + 1] = {};
    std::memcpy(classText, header + kClassIdOffset, kClassIdTextSize);
    Iid fileClass;
    if (!FromText(classText, fileClass))
        return false;

    // The list lies after the header and its own header lies within the file.
    const int64 listOffset = GetInt64(header + kListOffsetField);
    // The subtraction cannot go negative, because fileSize is at least 48 here, while adding to an
    // unchecked listOffset could overflow. In a 300-byte file the list may start at 292 at the
    // latest.
    if (listOffset < kHeaderSize || listOffset > fileSize - kListHeaderSize)
        return false;
    char listHeader[kListHeaderSize];
    if (!SeekTo(stream, base + listOffset) || !ReadAll(stream, listHeader, sizeof listHeader))
        return false;
    if (std::memcmp(listHeader, kListId, 4) != 0)
        return false;
    const int32 count = GetInt32(listHeader + 4);
    // Dividing the remaining bytes by the entry size bounds count without a multiplication, and
    // keeps the reserve below in proportion to the file. If 67 bytes follow the list header, at
    // most 3 entries pass.
    if (count < 0 || count > (fileSize - listOffset - kListHeaderSize) / kEntrySize)
        return false;

    try
    {
        entries.reserve(static_cast<std::size_t>(count));
        for (int32 i = 0; i < count; ++i)
        {
            // Records are read in sequence with no seek; the stream already stands right behind
            // the list header.
            char record[kEntrySize];
            if (!ReadAll(stream, record, sizeof record))
            {
                entries.clear();
                return false;
            }
            Entry entry{};
            std::memcpy(entry.id.data(), record, 4);
            entry.offset = GetInt64(record + 4);
            entry.size = GetInt64(record + 12);
            // Both are non-negative here, so the comparison cannot overflow.
            if (entry.offset < kHeaderSize || entry.size < 0 || entry.offset > fileSize ||
                entry.size > fileSize - entry.offset)
            {
                entries.clear();
                return false;
            }
            entries.push_back(entry);
        }
    }
    catch (const std::bad_alloc&)
    {
        entries.clear();
        return false;
    }
    classId = fileClass;
    return true;
}

bool CPresetFile::LoadPreset(IBStream* stream, const Iid& classId, IComponent* component,
                             IEditController* controller)
{
    if (stream == nullptr || component == nullptr)
        return false;
    // Taken before ReadChunkList, which moves the stream.
    int64 base = 0;
    if (stream->tell(&base) != kResultOk)
        return false;
    Iid fileClass;
    std::vector<Entry> entries;
    if (!ReadChunkList(stream, fileClass, entries) || !(fileClass == classId))
        return false;
    const Entry* componentChunk = FindEntry(entries, kComponentId);
    if (componentChunk == nullptr)
        return false;
    // A missing controller chunk is no error, unlike a missing component chunk.
    const Entry* controllerChunk = FindEntry(entries, kControllerId);

    CChunkStream componentState(stream, base + componentChunk->offset, componentChunk->size);
    // The component comes first, and its refusal ends the load before the controller is touched.
    if (component->setState(&componentState) != kResultOk)
        return false;
    if (controller == nullptr)
        return true;
    // A second view of the same chunk, starting at position 0; the component's reading has moved
    // the first one.
    CChunkStream mirroredState(stream, base + componentChunk->offset, componentChunk->size);
    // The result is not checked, so a controller that declines the component's state does not fail
    // the load.
    controller->setComponentState(&mirroredState);
    if (controllerChunk == nullptr)
        return true;
    CChunkStream controllerState(stream, base + controllerChunk->offset, controllerChunk->size);
    return controller->setState(&controllerState) == kResultOk;
}

} // namespace VST3
