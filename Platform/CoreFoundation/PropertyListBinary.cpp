// "bplist00": a header, the objects, a table of their offsets and a 32-byte trailer
// (offset size, reference size, object count, top object, table offset; big endian).

#include "Platform/CoreFoundation/CFObjects.h"
#include "Platform/CoreFoundation/PropertyListCodecs.h"

#include <cstring>
#include <limits>

namespace CFLayer {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

// Emits the low bytes of value, highest first: 300 in two bytes is 01 2C. Bits above the given
// width are dropped, so the width must fit the value.
void PutBigEndian(std::vector<UInt8>& out, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = bytes; i > 0; --i)
        out.push_back(static_cast<UInt8>(value >> (8 * (i - 1))));
}

// Reads at most eight bytes meaningfully, since earlier ones are shifted out beyond that. The
// caller checks that the bytes lie inside the input.
std::uint64_t GetBigEndian(const UInt8* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Bytes needed for an unsigned value: 1, 2, 4 or 8.
std::size_t WidthOf(std::uint64_t value)
{
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFF ? 4 : 8;
}

// Works in two passes: Flatten numbers the objects, then Write emits them in that order, so
// references are known before any object is written. m_Objects is not cleared, so one writer
// serves one Write.
class CBinaryWriter
{
public:
    // For ["a", {"k": 1}] the objects are 0 array, 1 "a", 2 dictionary, 3 "k" and 4 the number.
    // They start at offsets 8, 11, 13, 16 and 18, the table at 20 takes five one-byte offsets, and
    // the trailer brings the file to 57 bytes.
    bool Write(CFPropertyListRef list, std::vector<UInt8>& out)
    {
        Flatten(list);
        // Flatten adds at least the list itself, so the subtraction cannot wrap. The width follows
        // the largest object number, not the count: 256 objects still use one-byte references.
        const std::size_t refSize = WidthOf(m_Objects.size() - 1);
        out.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        std::vector<std::uint64_t> offsets;
        offsets.reserve(m_Objects.size());
        for (const SFlat& object : m_Objects)
        {
            offsets.push_back(out.size());
            WriteObject(object, refSize, out);
        }
        const std::uint64_t tableOffset = out.size();
        // Offsets grow with the object number, so the last one decides the width for the whole
        // table.
        const std::size_t offsetSize = WidthOf(offsets.empty() ? 0 : offsets.back());
        for (std::uint64_t offset : offsets)
            PutBigEndian(out, offset, offsetSize);
        // Six filler bytes, two widths and three eight-byte numbers make up kTrailerSize; Read
        // picks the fields out by these same positions.
        out.insert(out.end(), 6, 0);
        out.push_back(static_cast<UInt8>(offsetSize));
        out.push_back(static_cast<UInt8>(refSize));
        PutBigEndian(out, m_Objects.size(), 8);
        // The top object is number 0 because Flatten numbers the root before its children.
        PutBigEndian(out, 0, 8);
        PutBigEndian(out, tableOffset, 8);
        return true;
    }

private:
    struct SFlat
    {
        // Borrowed, not retained: the list must stay alive and unchanged until Write returns.
        CFTypeRef value;
        // Object numbers of the elements; for a dictionary its keys, then its values.
        std::vector<std::uint64_t> refs;
    };

    // Numbers a value and everything below it, parents first, and returns the value's number. A
    // value reached twice gets two numbers and is written twice.
    std::uint64_t Flatten(CFTypeRef value)
    {
        const std::uint64_t index = m_Objects.size();
        m_Objects.push_back(SFlat{value, {}});
        std::vector<std::uint64_t> refs;
        if (const CFArrayObject* array = AsArray(value))
        {
            for (const void* element : array->m_Values)
                refs.push_back(Flatten(element));
        }
        else if (const CFDictionaryObject* dictionary = AsDictionary(value))
        {
            // Keys and values are collected in two passes over the same unchanged entries, so key
            // i and value i stay a pair at slots i and count + i.
            for (const auto& entry : dictionary->m_Entries)
                refs.push_back(Flatten(entry.second.key));
            for (const auto& entry : dictionary->m_Entries)
                refs.push_back(Flatten(entry.second.value));
        }
        // The references are gathered in a local vector and stored by index, because the nested
        // calls grow m_Objects and may move its elements.
        m_Objects[index].refs = std::move(refs);
        return index;
    }

    // Counts below 15 share the marker byte; the nibble 15 announces an integer object holding the
    // count. Fourteen data bytes give 4E, fifteen give 4F 10 0F, and 300 give 4F 11 01 2C.
    static void WriteMarker(std::vector<UInt8>& out, UInt8 kind, std::uint64_t count)
    {
        if (count < 15)
        {
            out.push_back(static_cast<UInt8>(kind | count));
            return;
        }
        out.push_back(static_cast<UInt8>(kind | 0x0F));
        const std::size_t width = WidthOf(count);
        // The low nibble is the power of two of the width: 1, 2, 4 and 8 bytes become 0, 1, 2 and
        // 3.
        out.push_back(static_cast<UInt8>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
        PutBigEndian(out, count, width);
    }

    static void WriteObject(const SFlat& object, std::size_t refSize, std::vector<UInt8>& out)
    {
        const CFTypeRef value = object.value;
        if (const CFBooleanObject* boolean = AsBoolean(value))
            out.push_back(boolean->m_Value ? 0x09 : 0x08);
        else if (const CFNumberObject* number = AsNumber(value))
        {
            if (number->m_IsFloat && number->m_Type == kCFNumberFloat32Type)
            {
                const float single = static_cast<float>(number->m_Real);
                std::uint32_t bits;
                std::memcpy(&bits, &single, sizeof bits);
                out.push_back(0x22);
                PutBigEndian(out, bits, 4);
            }
            else if (number->m_IsFloat)
            {
                std::uint64_t bits;
                std::memcpy(&bits, &number->m_Real, sizeof bits);
                out.push_back(0x23);
                PutBigEndian(out, bits, 8);
            }
            else
            {
                // Non-negative values take the smallest unsigned width; negative ones 8 bytes.
                const std::int64_t integer = number->m_Integer;
                // The reader takes narrower integers as unsigned, so 200 can go out as 10 C8,
                // whereas a negative value needs all eight bytes to keep its sign.
                const std::size_t width = integer < 0 ? 8 : WidthOf(static_cast<std::uint64_t>(integer));
                out.push_back(static_cast<UInt8>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
                PutBigEndian(out, static_cast<std::uint64_t>(integer), width);
            }
        }
        else if (const CFDataObject* data = AsData(value))
        {
            WriteMarker(out, 0x40, data->Size());
            out.insert(out.end(), data->Bytes(), data->Bytes() + data->Size());
        }
        else if (const CFStringObject* text = AsString(value))
        {
            // Equal lengths mean pure ASCII, since each non-ASCII character takes more UTF-8 bytes
            // than UTF-16 units: "é" is two bytes but one unit.
            if (static_cast<std::size_t>(text->m_Utf16Length) == text->m_Text.size())
            {
                WriteMarker(out, 0x50, text->m_Text.size());
                out.insert(out.end(), text->m_Text.begin(), text->m_Text.end());
            }
            else
            {
                std::vector<UniChar> units;
                Utf8ToUtf16(text->m_Text, units);
                // The count here is in UTF-16 units, not bytes, and the reader doubles it again.
                WriteMarker(out, 0x60, units.size());
                for (UniChar unit : units)
                    PutBigEndian(out, unit, 2);
            }
        }
        else
        {
            // A dictionary's marker counts pairs while refs holds keys and values, hence the
            // halving.
            WriteMarker(out, AsArray(value) != nullptr ? 0xA0 : 0xD0,
                        AsArray(value) != nullptr ? object.refs.size() : object.refs.size() / 2);
            for (std::uint64_t ref : object.refs)
                PutBigEndian(out, ref, refSize);
        }
    }

    std::vector<SFlat> m_Objects;
};

// Reads one property list by following references from the top object. Read checks the trailer and
// sets the fields that the private methods depend on, so nothing else may run before it. Offsets,
// counts and references from the input are checked against the table offset or object count before
// use.
class CBinaryReader
{
public:
    CBinaryReader(const UInt8* bytes, std::size_t size) : m_pBytes(bytes), m_Size(size) {}

    ~CBinaryReader()
    {
        // Drops the cache's references. A result returned by Read holds its own, so it outlives
        // the reader.
        for (CFTypeRef leaf : m_Leaves)
            CFRelease(leaf);
    }

    CFPropertyListRef Read(std::string& error)
    {
        // The size test comes first: it keeps both the comparison and the trailer pointer inside
        // the input.
        if (m_Size < kHeaderSize + kTrailerSize || std::memcmp(m_pBytes, "bplist00", kHeaderSize) != 0)
            return Fail(error, "not a binary property list");
        const UInt8* trailer = m_pBytes + m_Size - kTrailerSize;
        m_OffsetSize = trailer[6];
        m_RefSize = trailer[7];
        const std::uint64_t count = GetBigEndian(trailer + 8, 8);
        const std::uint64_t top = GetBigEndian(trailer + 16, 8);
        m_TableOffset = GetBigEndian(trailer + 24, 8);
        const std::uint64_t objectsEnd = m_Size - kTrailerSize;
        // The width checks must precede the table check below, which divides by m_OffsetSize. They
        // also keep each number within the 64 bits GetBigEndian can return.
        if (m_OffsetSize < 1 || m_OffsetSize > 8 || m_RefSize < 1 || m_RefSize > 8)
            return Fail(error, "bad offset or reference size");
        if (count == 0 || top >= count)
            return Fail(error, "bad object count or top object");
        // The order matters: once the table offset is known not to pass objectsEnd, the
        // subtraction cannot wrap. Dividing instead of multiplying keeps a huge count from
        // overflowing.
        if (m_TableOffset < kHeaderSize || m_TableOffset > objectsEnd ||
            count > (objectsEnd - m_TableOffset) / m_OffsetSize)
            return Fail(error, "offset table out of range");
        // Every object takes at least one byte before the table.
        if (count > m_TableOffset - kHeaderSize)
            return Fail(error, "more objects than bytes");
        m_Count = count;
        // Containers are read again at each reference, so shared ones could multiply:
        // the elements read in all may not exceed a bound set by the input's size.
        m_Budget = 8 * static_cast<std::uint64_t>(m_Size) + 1024;
        try
        {
            // The checks above tie count to the input's size, so a small input cannot ask for a
            // huge allocation here.
            m_Leaves.assign(count, nullptr);
            m_Open.assign(count, false);
            CFTypeRef result = ReadObject(top, 0, error);
            // Covers a null result that came without a message, so a failed read reports some
            // reason.
            if (result == nullptr && error.empty())
                error = "cannot read the property list";
            return result;
        }
        catch (...)
        {
            return Fail(error, "out of memory");
        }
    }

private:
    // Keeps the first message, so the innermost cause survives while outer calls fail in turn. The
    // null return lets callers fail in one statement.
    static CFTypeRef Fail(std::string& error, const char* text)
    {
        if (error.empty())
            error = text;
        return nullptr;
    }

    // Needs index below m_Count; Read has checked that the table holds that many entries. The
    // offset must fall between the header and the table, so at least the marker byte can be read.
    bool OffsetOf(std::uint64_t index, std::uint64_t& offset) const
    {
        offset = GetBigEndian(m_pBytes + m_TableOffset + index * m_OffsetSize, m_OffsetSize);
        return offset >= kHeaderSize && offset < m_TableOffset;
    }

    // A count from the marker's low nibble or the integer after it; position moves past it.
    bool ReadCount(std::uint64_t& position, UInt8 marker, std::uint64_t& count) const
    {
        // For 5F 10 14 the nibble is 15, the next byte announces a one-byte integer, and the count
        // is 20.
        count = marker & 0x0F;
        if (count != 0x0F)
            return true;
        if (position >= m_TableOffset)
            return false;
        const UInt8 sizeMarker = m_pBytes[position++];
        if ((sizeMarker & 0xF0) != 0x10 || (sizeMarker & 0x0F) > 3)
            return false;
        const std::size_t width = std::size_t(1) << (sizeMarker & 0x0F);
        // Position cannot be past the table offset here, so the subtraction does not wrap.
        if (m_TableOffset - position < width)
            return false;
        count = GetBigEndian(m_pBytes + position, width);
        position += width;
        return true;
    }

    // Tells whether count items of unit bytes lie between position and the offset table. Division
    // avoids the overflow that count * unit could have with a count taken from the input.
    bool Fits(std::uint64_t position, std::uint64_t count, std::uint64_t unit) const
    {
        return position <= m_TableOffset && count <= (m_TableOffset - position) / unit;
    }

    // Returns a new reference the caller must release, or null with error set. Leaves are made
    // once and then served from m_Leaves; containers are built anew at each reference. Depth
    // counts the containers above this object.
    CFTypeRef ReadObject(std::uint64_t index, int depth, std::string& error)
    {
        if (index >= m_Count)
            return Fail(error, "object reference out of range");
        if (m_Leaves[index] != nullptr)
            return CFRetain(m_Leaves[index]);
        // An open container is one of this object's own ancestors, so following the reference
        // would recurse without end. Sharing a container between siblings is allowed, as it is
        // closed again by then.
        if (m_Open[index])
            return Fail(error, "a container holds itself");
        std::uint64_t position = 0;
        if (!OffsetOf(index, position))
            return Fail(error, "object offset out of range");
        const UInt8 marker = m_pBytes[position++];
        const UInt8 kind = marker & 0xF0;
        CFTypeRef leaf = nullptr;
        switch (kind)
        {
        case 0x00:
            if (marker == 0x08 || marker == 0x09)
                leaf = marker == 0x09 ? kCFBooleanTrue : kCFBooleanFalse;
            else
                return Fail(error, "unsupported object");
            break;
        case 0x10:
        {
            const unsigned power = marker & 0x0F;
            if (power > 4)
                return Fail(error, "bad integer size");
            const std::size_t width = std::size_t(1) << power;
            if (!Fits(position, width, 1))
                return Fail(error, "integer out of range");
            std::uint64_t raw = 0;
            if (width == 16)
            {
                // Sixteen-byte integers come from writers that keep 128 bits; only the
                // values a 64-bit integer holds are taken.
                const std::uint64_t high = GetBigEndian(m_pBytes + position, 8);
                raw = GetBigEndian(m_pBytes + position + 8, 8);
                // The upper half must be pure sign extension: all zero bits with a lower half up
                // to the int64 maximum, or all one bits with a lower half above it. The value 2^63
                // has a zero upper half but fails the first test and is refused.
                const bool positive = high == 0 && raw <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
                const bool negative = high == ~std::uint64_t(0) && raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
                if (!positive && !negative)
                    return Fail(error, "integer too large");
            }
            else
                raw = GetBigEndian(m_pBytes + position, width);
            // Narrower integers are unsigned; eight bytes are two's complement.
            leaf = MakeInteger(static_cast<std::int64_t>(raw));
            break;
        }
        case 0x20:
        {
            const unsigned power = marker & 0x0F;
            if (power != 2 && power != 3)
                return Fail(error, "bad real size");
            const std::size_t width = std::size_t(1) << power;
            if (!Fits(position, width, 1))
                return Fail(error, "real out of range");
            const std::uint64_t bits = GetBigEndian(m_pBytes + position, width);
            if (width == 4)
            {
                // The four bytes are narrowed first so that memcpy copies exactly the float's bits
                // on either byte order.
                const auto bits32 = static_cast<std::uint32_t>(bits);
                float single;
                std::memcpy(&single, &bits32, sizeof single);
                leaf = MakeReal(single, true);
            }
            else
            {
                double real;
                std::memcpy(&real, &bits, sizeof real);
                leaf = MakeReal(real, false);
            }
            break;
        }
        case 0x40:
        {
            std::uint64_t count = 0;
            if (!ReadCount(position, marker, count) || !Fits(position, count, 1))
                return Fail(error, "data out of range");
            leaf = CFDataCreate(nullptr, m_pBytes + position, static_cast<CFIndex>(count));
            break;
        }
        case 0x50:
        {
            std::uint64_t count = 0;
            if (!ReadCount(position, marker, count) || !Fits(position, count, 1))
                return Fail(error, "string out of range");
            const char* text = reinterpret_cast<const char*>(m_pBytes + position);
            // Bytes from 0x80 up are refused even where they would form valid UTF-8, since this
            // kind promises ASCII.
            for (std::uint64_t i = 0; i < count; ++i)
            {
                if (static_cast<unsigned char>(text[i]) >= 0x80)
                    return Fail(error, "non-ASCII byte in an ASCII string");
            }
            leaf = MakeString(std::string_view(text, count));
            break;
        }
        case 0x60:
        {
            std::uint64_t count = 0;
            if (!ReadCount(position, marker, count) || !Fits(position, count, 2))
                return Fail(error, "string out of range");
            // Fits was asked for two bytes per unit, so doubling the count can neither overflow
            // nor run into the table.
            leaf = CFStringCreateWithBytes(nullptr, m_pBytes + position, static_cast<CFIndex>(2 * count),
                                           kCFStringEncodingUTF16BE, false);
            if (leaf == nullptr)
                return Fail(error, "bad UTF-16 string");
            break;
        }
        case 0xA0:
        case 0xD0:
        {
            // Limits the recursion of ReadObject through ReadArray and ReadDictionary. Leaves at
            // the limit are still read; another container is not.
            if (depth >= kCFPropertyListMaxDepth)
                return Fail(error, "containers nested too deep");
            std::uint64_t count = 0;
            const std::uint64_t slots = kind == 0xD0 ? 2 : 1;
            // The division test has to come before count * slots is computed, because a wrapped
            // product could pass Fits.
            if (!ReadCount(position, marker, count) || count > std::numeric_limits<std::uint64_t>::max() / slots ||
                !Fits(position, count * slots, m_RefSize))
                return Fail(error, "container out of range");
            // Each visit to a container is charged, including repeated ones. A 100-byte input may
            // read 8 * 100 + 1024 = 1824 slots in all, a pair costing two; this stops nested
            // shared arrays from doubling at each level.
            if (count * slots > m_Budget)
                return Fail(error, "too many elements");
            m_Budget -= count * slots;
            // Marked before the elements are read and cleared afterwards, so the mark covers
            // exactly the time the container is an ancestor.
            m_Open[index] = true;
            CFTypeRef container = kind == 0xA0 ? ReadArray(position, count, depth, error)
                                               : ReadDictionary(position, count, depth, error);
            m_Open[index] = false;
            return container;
        }
        default:
            // Dates, identifiers, sets and the rest have no value type here.
            return Fail(error, "unsupported object");
        }
        if (leaf == nullptr)
            return Fail(error, "cannot make a value");
        // The destructor releases the cached entry, so the caller is handed a separate retain.
        m_Leaves[index] = leaf;
        return CFRetain(leaf);
    }

    // The slot must be within the range that ReadObject passed to Fits; the number returned is
    // checked against m_Count by the next ReadObject.
    std::uint64_t RefAt(std::uint64_t position, std::uint64_t slot) const
    {
        return GetBigEndian(m_pBytes + position + slot * m_RefSize, m_RefSize);
    }

    CFTypeRef ReadArray(std::uint64_t position, std::uint64_t count, int depth, std::string& error)
    {
        CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        if (array == nullptr)
            return Fail(error, "out of memory");
        for (std::uint64_t i = 0; i < count; ++i)
        {
            CFTypeRef element = ReadObject(RefAt(position, i), depth + 1, error);
            if (element != nullptr)
            {
                // The array is made with the type callbacks and keeps its own reference, so the
                // one from ReadObject is released here.
                CFArrayAppendValue(array, element);
                CFRelease(element);
            }
            // The size test catches an append that added nothing. If the element itself failed,
            // its message is already set and Fail leaves it in place.
            if (element == nullptr || array->m_Values.size() != i + 1)
            {
                CFRelease(array);
                return Fail(error, "out of memory");
            }
        }
        return array;
    }

    // The first count slots are keys and the next count are their values: with three pairs, key 1
    // is in slot 1 and its value in slot 4.
    CFTypeRef ReadDictionary(std::uint64_t position, std::uint64_t count, int depth, std::string& error)
    {
        CFMutableDictionaryRef dictionary =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        if (dictionary == nullptr)
            return Fail(error, "out of memory");
        for (std::uint64_t i = 0; i < count; ++i)
        {
            CFTypeRef key = ReadObject(RefAt(position, i), depth + 1, error);
            // The key is dropped and nulled so that a wrong key type takes the same cleanup path
            // as a failed read, without reading its value.
            if (key != nullptr && AsString(key) == nullptr)
            {
                CFRelease(key);
                key = nullptr;
                Fail(error, "dictionary key is not a string");
            }
            CFTypeRef value = key != nullptr ? ReadObject(RefAt(position, count + i), depth + 1, error) : nullptr;
            if (value == nullptr)
            {
                CFRelease(key);
                CFRelease(dictionary);
                return nullptr;
            }
            CFDictionarySetValue(dictionary, key, value);
            CFRelease(key);
            CFRelease(value);
        }
        return dictionary;
    }

    // Borrowed from the caller; the bytes must stay in place while Read runs.
    const UInt8* m_pBytes;
    const std::size_t m_Size;
    std::size_t m_OffsetSize = 0;
    std::size_t m_RefSize = 0;
    std::uint64_t m_TableOffset = 0;
    std::uint64_t m_Count = 0;
    std::uint64_t m_Budget = 0;
    // Leaves are read once and shared; containers being read are open.
    std::vector<CFTypeRef> m_Leaves;
    std::vector<bool> m_Open;
};

} // namespace

// Failure arrives as an exception, typically from a growing vector, and is turned into a message
// here. Use out only after true, as it may hold a partial list otherwise.
bool WriteBinaryPropertyList(CFPropertyListRef list, std::vector<UInt8>& out, std::string& error)
{
    try
    {
        CBinaryWriter writer;
        return writer.Write(list, out);
    }
    catch (...)
    {
        error = "out of memory";
        return false;
    }
}

// The returned value belongs to the caller, who must release it; null means error says why.
CFPropertyListRef ReadBinaryPropertyList(const UInt8* bytes, std::size_t size, std::string& error)
{
    CBinaryReader reader(bytes, size);
    return reader.Read(error);
}

} // namespace CFLayer
