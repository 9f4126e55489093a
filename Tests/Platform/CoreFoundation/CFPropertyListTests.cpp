/*
 * Exercises reading and writing property lists as XML and binary. MakeSample builds one tree of
 * many value types that several tests write, read back and compare by CFEqual. For malformed
 * binary input, SBinary describes raw objects, Assemble lays them out as a file and Patched
 * overwrites a trailer field, while malformed XML is spelled out as text; both must give null and
 * an error code. The last test has Python's plistlib read the sample's bytes and write its own,
 * using files in a CScratch folder that is removed when the test ends.
 */
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>

using namespace CFTest;

namespace {

using TBytes = std::vector<std::uint8_t>;

// A tree with every value type, widths of integers, Unicode and containers.
CFMutableDictionaryRef MakeSample()
{
    // The caller owns the returned tree and puts it in a CHeld. A key or value changed here has to
    // change in kSampleInPython too, because the Python test compares key sets and values.
    CFMutableDictionaryRef root = NewDictionary();
    // Put takes over the reference it is given, so the shared constants are retained first while
    // freshly created values are passed straight in.
    Put(root, "bool", CFRetain(kCFBooleanTrue));
    Put(root, "false", CFRetain(kCFBooleanFalse));
    Put(root, "int8", Integer(5));
    Put(root, "int16", Integer(300));
    Put(root, "int32", Integer(70000));
    Put(root, "int64", Integer(5000000000LL));
    Put(root, "neg", Integer(-1));
    Put(root, "min", Integer(std::numeric_limits<std::int64_t>::min()));
    Put(root, "zero", Integer(0));
    const std::int32_t narrow = -7;
    Put(root, "sint32", CFNumberCreate(nullptr, kCFNumberSInt32Type, &narrow));
    Put(root, "real", Real(-1.25e10));
    // 5/32 has an exact form in both float and double, so the value still compares equal after a
    // reader or writer has widened it.
    const float single = 0.15625f;
    Put(root, "float", CFNumberCreate(nullptr, kCFNumberFloat32Type, &single));
    TBytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Put(root, "data", Bytes(all));
    Put(root, "empty data", Bytes({}));
    Put(root, "ascii", Str("plain"));
    // U+1F3B8 at the end takes four bytes in UTF-8 and a surrogate pair in UTF-16, so this covers
    // characters of more than one unit.
    Put(root, "unicode", Str("Caf\xC3\xA9 \xF0\x9F\x8E\xB8"));
    Put(root, "spaces", Str("   "));
    Put(root, "markup", Str("<a & b>\n\ttab"));
    Put(root, "empty", Str(""));
    CFMutableArrayRef array = NewArray();
    Append(array, Integer(1));
    Append(array, Str("two"));
    Append(array, NewArray());
    Append(array, NewDictionary());
    Put(root, "array", array);
    CFMutableArrayRef longArray = NewArray();
    // A binary marker keeps counts up to 14 in its low four bits. Twenty elements force the longer
    // form with a separate count integer.
    for (int i = 0; i < 20; ++i)
        Append(longArray, Integer(i));
    Put(root, "long array", longArray);
    CFMutableDictionaryRef deepest = NewDictionary();
    CFMutableArrayRef inner = NewArray();
    Append(inner, CFRetain(kCFBooleanTrue));
    Put(deepest, "deepest", inner);
    CFMutableDictionaryRef deeper = NewDictionary();
    Put(deeper, "deeper", deepest);
    Put(root, "nested", deeper);
    Put(root, "\xC3\xA9key", Str("non-ASCII key"));
    return root;
}

// The same tree as Python writes it.
const char* const kSampleInPython =
    "{'bool': True, 'false': False, 'int8': 5, 'int16': 300, 'int32': 70000, 'int64': 5000000000,"
    " 'neg': -1, 'min': -9223372036854775808, 'zero': 0, 'sint32': -7, 'real': -1.25e10, 'float': 0.15625,"
    " 'data': bytes(range(256)), 'empty data': b'', 'ascii': 'plain', 'unicode': 'Caf\\u00e9 \\U0001F3B8',"
    " 'spaces': '   ', 'markup': '<a & b>\\n\\ttab', 'empty': '', 'array': [1, 'two', [], {}],"
    " 'long array': list(range(20)), 'nested': {'deeper': {'deepest': [True]}}, '\\u00e9key': 'non-ASCII key'}";

// Returns a reference the caller owns, or null when the writer refuses the list. The error is not
// collected, so tests that check it call CFPropertyListCreateData themselves.
CFDataRef Encode(CFPropertyListRef list, CFPropertyListFormat format)
{
    return CFPropertyListCreateData(nullptr, list, format, 0, nullptr);
}

// Wraps the bytes in a temporary CFData that is released on return, so the result has to stand
// without it. The caller owns the result and passes format or error only where the test looks at
// them.
CFPropertyListRef Decode(const TBytes& bytes, CFPropertyListFormat* format = nullptr, CFErrorRef* error = nullptr)
{
    CHeld<CFDataRef> data(Bytes(bytes));
    return CFPropertyListCreateWithData(nullptr, data.Get(), kCFPropertyListImmutable, format, error);
}

TBytes FromText(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

TEST(CFPropertyList, EveryTypeRoundTripsInBothFormats)
{
    CHeld<CFMutableDictionaryRef> sample(MakeSample());
    for (CFPropertyListFormat format : {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0})
    {
        EXPECT_TRUE(CFPropertyListIsValid(sample.Get(), format));
        CHeld<CFDataRef> data(Encode(sample.Get(), format));
        ASSERT_TRUE(data) << format;
        // Starts as a format that the loop does not use, so the comparison below fails unless the
        // reader stores what it found.
        CFPropertyListFormat detected = kCFPropertyListOpenStepFormat;
        CHeld<CFPropertyListRef> back(Decode(DataBytes(data.Get()), &detected));
        ASSERT_TRUE(back) << format;
        EXPECT_EQ(detected, format);
        EXPECT_TRUE(CFEqual(back.Get(), sample.Get())) << format;
        // Integers come back as 64-bit numbers with their value.
        std::int64_t value = 0;
        // The smallest 64-bit value is a case of its own: its magnitude, 2^63, does not fit a
        // signed 64-bit integer, so parsing the digits as a signed positive and then negating
        // would overflow.
        ASSERT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(
                                         static_cast<CFDictionaryRef>(back.Get()), CFSTR("min"))),
                                     kCFNumberSInt64Type, &value));
        EXPECT_EQ(value, std::numeric_limits<std::int64_t>::min());
    }
}

TEST(CFPropertyList, BinaryKeepsRealWidthsAndStoresNonAsciiAsUtf16)
{
    CHeld<CFMutableArrayRef> list(NewArray());
    const float single = 0.1f;
    Append(list.Get(), CFNumberCreate(nullptr, kCFNumberFloat32Type, &single));
    Append(list.Get(), Str("\xC3\xA9"));
    CHeld<CFDataRef> data(Encode(list.Get(), kCFPropertyListBinaryFormat_v1_0));
    const TBytes bytes = DataBytes(data.Get());
    // header, array of 2 (0xA2), then a 4-byte real (0x22) and a 1-unit UTF-16 string (0x61).
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    // The header fills bytes 0 to 7. The array marker is at 8 with its one-byte references at 9
    // and 10, the real takes 11 to 15, and the string marker is at 16. The string's unit is
    // big-endian, 0x00 then 0xE9.
    EXPECT_EQ(bytes[8], 0xA2);
    EXPECT_EQ(bytes[11], 0x22);
    EXPECT_EQ(bytes[16], 0x61);
    EXPECT_EQ(bytes[17], 0x00);
    EXPECT_EQ(bytes[18], 0xE9);
    CHeld<CFPropertyListRef> back(Decode(bytes));
    EXPECT_EQ(CFNumberGetType(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(back.Get()), 0))),
              kCFNumberFloat32Type);
}

// Reference and offset widths grow with the object count and the offsets.
TEST(CFPropertyList, BinaryWidthsFollowCountsAndOffsets)
{
    struct SCase
    {
        const char* what;
        int integers;
        std::size_t dataSize;
        // Bytes per object reference. The 300 integers and their array make 301 objects, more than
        // one byte can number, so the width becomes 2.
        int refSize;
        // Bytes per entry in the offset table. Offsets past 65535 no longer fit two bytes, and the
        // expected width is then 4, not 3.
        int offsetSize;
    } cases[] = {
        {"few small objects", 3, 0, 1, 1},
        {"300 objects", 300, 0, 2, 2},
        {"an offset beyond 64 KiB", 1, 70000, 1, 4},
    };
    for (const SCase& c : cases)
    {
        CHeld<CFMutableArrayRef> list(NewArray());
        if (c.dataSize > 0)
            Append(list.Get(), Bytes(TBytes(c.dataSize, 7)));
        for (int i = 0; i < c.integers; ++i)
            Append(list.Get(), Integer(i));
        CHeld<CFDataRef> data(Encode(list.Get(), kCFPropertyListBinaryFormat_v1_0));
        const TBytes bytes = DataBytes(data.Get());
        ASSERT_GE(bytes.size(), 40u) << c.what;
        const std::uint8_t* trailer = bytes.data() + bytes.size() - 32;
        EXPECT_EQ(trailer[6], c.offsetSize) << c.what;
        EXPECT_EQ(trailer[7], c.refSize) << c.what;
        CHeld<CFPropertyListRef> back(Decode(bytes));
        EXPECT_TRUE(CFEqual(back.Get(), list.Get())) << c.what;
    }
}

// Two rows need working out by hand. In the line end row, CR LF and a bare CR both become LF, but
// the numeric reference 13 stays a CR. In the data row, AAEC gives 0, 1, 2 and /w== gives 255,
// with the white space between them skipped.
TEST(CFPropertyList, XmlTextIsReadAsWritten)
{
    struct SCase
    {
        const char* what;
        const char* xml;
        // A factory that runs inside the loop and returns an owned reference, which the CHeld
        // there releases.
        std::function<CFTypeRef()> expected;
    } cases[] = {
        {"whitespace-only string", "<plist><string>   </string></plist>", [] { return CFTypeRef(Str("   ")); }},
        {"entities and references", "<plist><string>&lt;&amp;&gt;&quot;&apos;&#233;&#x1F3B8;</string></plist>",
         [] { return CFTypeRef(Str("<&>\"'\xC3\xA9\xF0\x9F\x8E\xB8")); }},
        {"CDATA and a comment", "<plist><string>a<![CDATA[<b>]]><!-- c -->d</string></plist>",
         [] { return CFTypeRef(Str("a<b>d")); }},
        {"line ends", "<plist><string>a\r\nb\rc&#13;</string></plist>", [] { return CFTypeRef(Str("a\nb\nc\r")); }},
        {"declaration, DOCTYPE and BOM",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY x \"y\"> ]>\n<plist version=\"1.0\"><true/></plist>",
         [] { return CFRetain(kCFBooleanTrue); }},
        {"bare value root", "<integer> -42 </integer>", [] { return CFTypeRef(Integer(-42)); }},
        {"hexadecimal integer", "<plist><integer>0x10</integer></plist>", [] { return CFTypeRef(Integer(16)); }},
        {"real forms", "<plist><array><real>1e3</real><real>-inf</real><real>+2.5</real></array></plist>",
         [] {
             CFMutableArrayRef array = NewArray();
             Append(array, Real(1000.0));
             Append(array, Real(-std::numeric_limits<double>::infinity()));
             Append(array, Real(2.5));
             return CFTypeRef(array);
         }},
        {"data over lines", "<plist><data>\n\tAAEC\n\t/w==\n</data></plist>", [] { return CFTypeRef(Bytes({0, 1, 2, 255})); }},
        {"empty forms", "<plist><dict><key>a</key><array/><key>b</key><dict/><key>c</key><string/><key>d</key><data/></dict></plist>",
         [] {
             CFMutableDictionaryRef dictionary = NewDictionary();
             Put(dictionary, "a", NewArray());
             Put(dictionary, "b", NewDictionary());
             Put(dictionary, "c", Str(""));
             Put(dictionary, "d", Bytes({}));
             return CFTypeRef(dictionary);
         }},
    };
    for (const auto& c : cases)
    {
        CHeld<CFErrorRef> error;
        CHeld<CFPropertyListRef> read(Decode(FromText(c.xml), nullptr, error.Out()));
        CHeld<CFTypeRef> expected(c.expected());
        ASSERT_TRUE(read) << c.what << ": " << (error ? Text(CFErrorCopyDescription(error.Get())) : "");
        EXPECT_TRUE(CFEqual(read.Get(), expected.Get())) << c.what;
    }
}

TEST(CFPropertyList, XmlKeepsACarriageReturnAndRefusesOtherControls)
{
    // Reading turns a raw CR LF into LF, so this text survives only if the writer spells the CR as
    // a character reference.
    CHeld<CFStringRef> text(Str("a\r\nb"));
    CHeld<CFDataRef> data(Encode(text.Get(), kCFPropertyListXMLFormat_v1_0));
    CHeld<CFPropertyListRef> back(Decode(DataBytes(data.Get())));
    EXPECT_TRUE(CFEqual(back.Get(), text.Get()));

    // The bell, 0x07, is not allowed in XML 1.0 even as a reference, so the XML writer has to
    // fail. The binary format can store it, hence the round trip below.
    CHeld<CFStringRef> bell(Str("ring\a"));
    CHeld<CFErrorRef> error;
    EXPECT_EQ(CFPropertyListCreateData(nullptr, bell.Get(), kCFPropertyListXMLFormat_v1_0, 0, error.Out()), nullptr);
    EXPECT_TRUE(error);
    CHeld<CFDataRef> binary(Encode(bell.Get(), kCFPropertyListBinaryFormat_v1_0));
    CHeld<CFPropertyListRef> again(Decode(DataBytes(binary.Get())));
    EXPECT_TRUE(CFEqual(again.Get(), bell.Get()));
}

TEST(CFPropertyList, WritersRefuseWhatIsNotAPropertyList)
{
    int record = 0;
    struct SCase
    {
        const char* what;
        std::function<CFTypeRef()> make;
    } cases[] = {
        {"null", [] { return CFTypeRef(nullptr); }},
        {"a URL", [] { CHeld<CFStringRef> p(Str("/x")); return CFTypeRef(CFURLCreateWithFileSystemPath(nullptr, p.Get(), kCFURLPOSIXPathStyle, false)); }},
        {"an array of plain pointers", [&record] {
             // With null callbacks the array stores bare pointers and does not retain them. The
             // writer must notice this before it asks an element for its type, as the address of
             // record is no object.
             CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, nullptr);
             CFArrayAppendValue(array, &record);
             return CFTypeRef(array);
         }},
        {"a stream inside a dictionary", [] {
             CFMutableDictionaryRef dictionary = NewDictionary();
             Put(dictionary, "s", CFWriteStreamCreateWithAllocatedBuffers(nullptr, nullptr));
             return CFTypeRef(dictionary);
         }},
    };
    for (const auto& c : cases)
    {
        CHeld<CFTypeRef> list(c.make());
        for (CFPropertyListFormat format : {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0})
        {
            CHeld<CFErrorRef> error;
            EXPECT_EQ(CFPropertyListCreateData(nullptr, list.Get(), format, 0, error.Out()), nullptr) << c.what;
            EXPECT_EQ(CFErrorGetCode(error.Get()), kCFPropertyListWriteInvalidError) << c.what;
        }
    }
    // A container that holds itself is refused instead of recursing forever.
    CFMutableArrayRef cycle = NewArray();
    // The array now holds a reference to itself, so its count is 2. Emptying it before CFRelease
    // breaks the loop; a release alone would leave one reference that nothing drops.
    CFArrayAppendValue(cycle, cycle);
    EXPECT_FALSE(CFPropertyListIsValid(cycle, kCFPropertyListBinaryFormat_v1_0));
    EXPECT_EQ(Encode(cycle, kCFPropertyListXMLFormat_v1_0), nullptr);
    CFArrayRemoveAllValues(cycle);
    CFRelease(cycle);
    CHeld<CFStringRef> text(Str("x"));
    EXPECT_EQ(Encode(text.Get(), kCFPropertyListOpenStepFormat), nullptr);
}

// Containers nest up to the limit in both formats; one more is refused when written.
TEST(CFPropertyList, NestingUpToTheLimitRoundTrips)
{
    // Builds depth arrays inside one another: 1 gives a single empty array, 3 gives two arrays
    // around an empty one. The caller owns the outermost.
    auto nest = [](int depth) {
        CFMutableArrayRef root = NewArray();
        CFMutableArrayRef inner = root;
        for (int i = 1; i < depth; ++i)
        {
            CFMutableArrayRef next = NewArray();
            CFArrayAppendValue(inner, next);
            // The parent retained the new array, so dropping the local reference leaves the parent
            // as its owner. inner stays usable as long as root lives.
            CFRelease(next);
            inner = next;
        }
        return root;
    };
    CHeld<CFMutableArrayRef> deepest(nest(kCFPropertyListMaxDepth));
    for (CFPropertyListFormat format : {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0})
    {
        CHeld<CFDataRef> data(Encode(deepest.Get(), format));
        ASSERT_TRUE(data) << format;
        CHeld<CFPropertyListRef> back(Decode(DataBytes(data.Get())));
        EXPECT_TRUE(CFEqual(back.Get(), deepest.Get())) << format;
    }
    CHeld<CFMutableArrayRef> tooDeep(nest(kCFPropertyListMaxDepth + 1));
    EXPECT_FALSE(CFPropertyListIsValid(tooDeep.Get(), kCFPropertyListXMLFormat_v1_0));
    EXPECT_EQ(Encode(tooDeep.Get(), kCFPropertyListBinaryFormat_v1_0), nullptr);
}

TEST(CFPropertyList, StreamFormsCarryTheSameBytes)
{
    CHeld<CFMutableDictionaryRef> sample(MakeSample());
    CHeld<CFWriteStreamRef> out(CFWriteStreamCreateWithAllocatedBuffers(nullptr, nullptr));
    ASSERT_TRUE(CFWriteStreamOpen(out.Get()));
    const CFIndex written = CFPropertyListWriteToStream(sample.Get(), out.Get(), kCFPropertyListBinaryFormat_v1_0, nullptr);
    CFWriteStreamClose(out.Get());
    CHeld<CFDataRef> bytes(static_cast<CFDataRef>(CFWriteStreamCopyProperty(out.Get(), kCFStreamPropertyDataWritten)));
    EXPECT_EQ(written, CFDataGetLength(bytes.Get()));
    CHeld<CFDataRef> direct(Encode(sample.Get(), kCFPropertyListBinaryFormat_v1_0));
    EXPECT_TRUE(CFEqual(bytes.Get(), direct.Get()));

    // The stream reads straight from the memory of bytes, which is declared earlier and so
    // destroyed later. kCFAllocatorNull stops the stream from freeing memory it does not own.
    CHeld<CFReadStreamRef> in(CFReadStreamCreateWithBytesNoCopy(nullptr, CFDataGetBytePtr(bytes.Get()),
                                                                CFDataGetLength(bytes.Get()), kCFAllocatorNull));
    ASSERT_TRUE(CFReadStreamOpen(in.Get()));
    // Starts as XML, so finding binary afterwards shows that the call set it. The length of 0
    // passed below means read to the end of the stream.
    CFPropertyListFormat format = kCFPropertyListXMLFormat_v1_0;
    CHeld<CFPropertyListRef> back(CFPropertyListCreateFromStream(nullptr, in.Get(), 0, kCFPropertyListImmutable, &format, nullptr));
    EXPECT_EQ(format, kCFPropertyListBinaryFormat_v1_0);
    EXPECT_TRUE(CFEqual(back.Get(), sample.Get()));

    // Not a property list: null and a reason.
    const UInt8 junk[] = {'j', 'u', 'n', 'k'};
    CHeld<CFReadStreamRef> bad(CFReadStreamCreateWithBytesNoCopy(nullptr, junk, 4, kCFAllocatorNull));
    CFReadStreamOpen(bad.Get());
    CHeld<CFStringRef> reason;
    EXPECT_EQ(CFPropertyListCreateFromStream(nullptr, bad.Get(), 0, 0, nullptr, reason.Out()), nullptr);
    EXPECT_TRUE(reason);
}

TEST(CFPropertyList, DeepCopyIsEqualAndIndependent)
{
    CHeld<CFMutableDictionaryRef> sample(MakeSample());
    CHeld<CFPropertyListRef> copy(CFPropertyListCreateDeepCopy(nullptr, sample.Get(), kCFPropertyListMutableContainers));
    ASSERT_TRUE(CFEqual(copy.Get(), sample.Get()));
    auto* nested = static_cast<CFMutableArrayRef>(const_cast<void*>(
        CFDictionaryGetValue(static_cast<CFDictionaryRef>(copy.Get()), CFSTR("array"))));
    // If the copy shared this array with the sample, both would be emptied and would still compare
    // equal.
    CFArrayRemoveAllValues(nested);
    EXPECT_FALSE(CFEqual(copy.Get(), sample.Get()));
}

// ---- hostile input

struct SBinary
{
    // Encoded objects in file order, marker byte included. The index of an object is the number by
    // which others refer to it.
    std::vector<TBytes> objects;
    std::uint64_t top = 0;
    // Goes only into the trailer; the references inside objects must already be written at this
    // width, as Nested does with two bytes.
    int refSize = 1;
    int offsetSize = 1;
};

// Appends the low bytes of value, most significant first: 300 in two bytes gives 0x01, 0x2C, and
// in one byte just 0x2C. bytes is at most 8, since a wider shift would be undefined.
void PutBig(TBytes& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Lays out header, objects, offset table and a 32-byte trailer, checking nothing, so that broken
// lists can be made. For SmallList the objects start at 8, 11 and 13, the table at 16 holds those
// three numbers, and the file is 51 bytes long.
TBytes Assemble(const SBinary& list)
{
    TBytes out = FromText("bplist00");
    std::vector<std::uint64_t> offsets;
    for (const TBytes& object : list.objects)
    {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets)
        PutBig(out, offset, list.offsetSize);
    // Six filler bytes place the two widths at trailer bytes 6 and 7. The 8-byte fields must
    // follow in this order: object count, top object, table offset.
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(list.offsetSize));
    out.push_back(static_cast<std::uint8_t>(list.refSize));
    PutBig(out, list.objects.size(), 8);
    PutBig(out, list.top, 8);
    PutBig(out, table, 8);
    return out;
}

// An array of two references: 5 and "hi".
SBinary SmallList()
{
    // 0xA2 is an array with two references, 0x10 an integer in one byte, 0x52 an ASCII string of
    // two characters.
    return SBinary{{{0xA2, 1, 2}, {0x10, 5}, {0x52, 'h', 'i'}}};
}

// Works on its own copy, so one valid list serves many cases. fromEnd is the distance from the end
// to the field's first byte: 26 for the offset width, 25 the reference width, 24 the object count,
// 16 the top object and 8 the table offset. width must not exceed fromEnd.
TBytes Patched(TBytes bytes, std::size_t fromEnd, std::uint64_t value, int width)
{
    TBytes field;
    PutBig(field, value, width);
    std::copy(field.begin(), field.end(), bytes.end() - static_cast<std::ptrdiff_t>(fromEnd));
    return bytes;
}

// Makes depth arrays, each but the last holding the next by its index. Depth 3 gives A1 00 01,
// then A1 00 02, then A0, an empty array. Two-byte references and offsets leave room for more than
// 256 objects.
SBinary Nested(int depth)
{
    SBinary list;
    list.refSize = 2;
    list.offsetSize = 2;
    for (int i = 0; i < depth - 1; ++i)
        list.objects.push_back({0xA1, static_cast<std::uint8_t>((i + 1) >> 8), static_cast<std::uint8_t>(i + 1)});
    list.objects.push_back({0xA0});
    return list;
}

// Supports the malformed cases below: if Assemble itself produced unreadable files, those would be
// refused for the wrong reason and still pass.
TEST(CFPropertyList, TheTestAssemblerMakesReadableLists)
{
    CHeld<CFPropertyListRef> read(Decode(Assemble(SmallList())));
    ASSERT_TRUE(read);
    CHeld<CFMutableArrayRef> expected(NewArray());
    Append(expected.Get(), Integer(5));
    Append(expected.Get(), Str("hi"));
    EXPECT_TRUE(CFEqual(read.Get(), expected.Get()));
    // One string referenced twice reads as two equal elements.
    CHeld<CFPropertyListRef> shared(Decode(Assemble(SBinary{{{0xA2, 1, 1}, {0x52, 'h', 'i'}}})));
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(shared.Get())), 2);
    EXPECT_EQ(Text(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(shared.Get()), 1)), "hi");
    // Nesting up to the limit reads.
    CHeld<CFPropertyListRef> deep(Decode(Assemble(Nested(kCFPropertyListMaxDepth))));
    EXPECT_TRUE(deep);
}

// Rows either alter the valid list or assemble objects that break a rule. Counts and offsets such
// as 2^62, 2^63-1 and all bits set could wrap when added or multiplied, so the reader has to
// compare them with the file size without overflowing.
TEST(CFPropertyList, HostileBinaryListsGiveNullAndAnError)
{
    // Has objects 0 to 2, so a top object of 3 is the first out of range. In the row that writes
    // 0xF0, index 16 is the first table entry, and the root's offset becomes 240 in a file of 51
    // bytes.
    const TBytes valid = Assemble(SmallList());
    struct SCase
    {
        const char* what;
        TBytes bytes;
    } cases[] = {
        {"shorter than header and trailer", [] { TBytes b = FromText("bplist00"); b.resize(30, 0); return b; }()},
        {"truncated trailer", TBytes(valid.begin(), valid.end() - 5)},
        {"other version", [&valid] { TBytes b = valid; b[7] = '1'; return b; }()},
        {"offset size zero", Patched(valid, 26, 0, 1)},
        {"reference size nine", Patched(valid, 25, 9, 1)},
        {"object count huge", Patched(valid, 24, std::uint64_t(1) << 62, 8)},
        {"object count zero", Patched(valid, 24, 0, 8)},
        {"top object beyond count", Patched(valid, 16, 3, 8)},
        {"offset table beyond the trailer", Patched(valid, 8, valid.size(), 8)},
        {"offset table inside the header", Patched(valid, 8, 2, 8)},
        {"offset table offset wraps", Patched(valid, 8, ~std::uint64_t(0), 8)},
        {"object offset into the table", [] { SBinary l = SmallList(); TBytes b = Assemble(l); b[8 + 3 + 2 + 3] = 0xF0; return b; }()},
        {"reference beyond the objects", Assemble(SBinary{{{0xA2, 1, 7}, {0x10, 5}}})},
        {"array holds itself", Assemble(SBinary{{{0xA1, 0}}})},
        {"arrays hold each other", Assemble(SBinary{{{0xA1, 1}, {0xA1, 0}}})},
        {"dictionary holds itself as a value", Assemble(SBinary{{{0xD1, 1, 0}, {0x51, 'k'}}})},
        {"huge array count", Assemble(SBinary{{{0xAF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0}}})},
        {"huge data count", Assemble(SBinary{{{0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}})},
        {"string longer than the file", Assemble(SBinary{{{0x5F, 0x10, 0xFF, 'a', 'b'}}})},
        {"count that is not an integer", Assemble(SBinary{{{0x5F, 0x22, 0, 0, 0, 0}}})},
        {"count cut off", Assemble(SBinary{{{0x5F}}})},
        {"key that is not a string", Assemble(SBinary{{{0xD1, 1, 2}, {0x10, 1}, {0x10, 2}}})},
        {"sixteen-byte integer beyond 64 bits", Assemble(SBinary{{{0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}}})},
        {"integer cut off", Assemble(SBinary{{{0x13, 1, 2}}})},
        {"real of two bytes", Assemble(SBinary{{{0x21, 0, 0}}})},
        {"date", Assemble(SBinary{{{0x33, 0, 0, 0, 0, 0, 0, 0, 0}}})},
        {"null object", Assemble(SBinary{{{0x00}}})},
        {"identifier", Assemble(SBinary{{{0x80, 1}}})},
        {"non-ASCII byte in an ASCII string", Assemble(SBinary{{{0x51, 0xE9}}})},
        {"lone surrogate", Assemble(SBinary{{{0x61, 0xD8, 0x00}}})},
        {"nesting beyond the limit", Assemble(Nested(kCFPropertyListMaxDepth + 1))},
        {"shared arrays that multiply", [] {
             // Sixty arrays name their successor twice. None holds itself, yet following every
             // reference separately would build 2^60 copies of the last array from a file of 282
             // bytes.
             SBinary l;
             for (int i = 0; i < 60; ++i)
                 l.objects.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
             l.objects.push_back({0xA0});
             return Assemble(l);
         }()},
    };
    for (const SCase& c : cases)
    {
        CHeld<CFErrorRef> error;
        CHeld<CFPropertyListRef> read(Decode(c.bytes, nullptr, error.Out()));
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(CFErrorGetCode(error.Get()), kCFPropertyListReadCorruptError) << c.what;
    }
}

TEST(CFPropertyList, HostileXmlGivesNullAndAnError)
{
    // The loops run up to and including kCFPropertyListMaxDepth, which opens one array more than
    // allowed. The tags are balanced, so depth is the only thing wrong.
    std::string tooDeep = "<plist>";
    for (int i = 0; i <= kCFPropertyListMaxDepth; ++i)
        tooDeep += "<array>";
    for (int i = 0; i <= kCFPropertyListMaxDepth; ++i)
        tooDeep += "</array>";
    tooDeep += "</plist>";
    // Several rows sit right at a boundary. The two long integers are 2^63 and -2^63-1, one step
    // outside 64 bits; AAE is one character short of a full base64 group; 0xC3 begins a two-byte
    // UTF-8 character that is not completed; D800 is a surrogate, not a character.
    const std::string cases[] = {
        "",
        "   ",
        "<plist>",
        "<plist></plist>",
        "<plist><string>a</plist>",
        "<plist><string>a</strin></plist>",
        "<plist><key>k</key></plist>",
        "<plist><dict><key>k</key></dict></plist>",
        "<plist><dict><string>v</string></dict></plist>",
        "<plist><dict><key>k</key><key>j</key><true/></dict></plist>",
        "<plist><array>loose text</array></plist>",
        "<plist><true/><false/></plist>",
        "<plist><true/></plist>trailing",
        "<plist><integer>12a</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>9223372036854775808</integer></plist>",
        "<plist><integer>-9223372036854775809</integer></plist>",
        "<plist><real>one</real></plist>",
        "<plist><data>!!!!</data></plist>",
        "<plist><data>AAE</data></plist>",
        "<plist><string>&bogus;</string></plist>",
        "<plist><string>&#0;</string></plist>",
        "<plist><string>&#xD800;</string></plist>",
        "<plist><string>&#99999999999;</string></plist>",
        "<plist><string>&amp</string></plist>",
        "<plist><string>\xC3</string></plist>",
        "<plist><date>2020-01-01T00:00:00Z</date></plist>",
        "<plist><unknown/></plist>",
        "<plist><string><![CDATA[open</string></plist>",
        "<plist><!-- open </plist>",
        "<!DOCTYPE plist [ <plist><true/></plist>",
        "<plist version=\"1.0><true/></plist>",
        "<plist><true></false></plist>",
        tooDeep,
    };
    for (const std::string& xml : cases)
    {
        CHeld<CFErrorRef> error;
        CHeld<CFPropertyListRef> read(Decode(FromText(xml), nullptr, error.Out()));
        EXPECT_FALSE(read) << xml.substr(0, 80);
        EXPECT_EQ(CFErrorGetCode(error.Get()), kCFPropertyListReadCorruptError) << xml.substr(0, 80);
    }
}

// ---- Python's plistlib as an independent reader and writer

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Owns a temporary folder for one test and deletes it with its files on destruction, also when an
// ASSERT returns early. Check Ok() before File(): without a folder, paths would start at the root,
// such as /check.py.
class CScratch
{
public:
    CScratch()
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/cfplist-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_Folder = pattern;
    }
    ~CScratch()
    {
        // Files go first, as rmdir removes only an empty folder. Removing a path that was not
        // created just fails and is ignored.
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        if (!m_Folder.empty())
            rmdir(m_Folder.c_str());
    }
    // Registers a path for deletion and returns it; it creates nothing. Files that Python writes
    // must get their names here too, or the folder would not be empty at the end.
    std::string File(const std::string& name)
    {
        m_Files.push_back(m_Folder + "/" + name);
        return m_Files.back();
    }
    bool Ok() const { return !m_Folder.empty(); }

private:
    std::string m_Folder;
    std::vector<std::string> m_Files;
};

bool HavePlistlib()
{
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

// Python reads our bytes, checks them against the tree written as a Python literal
// (types compared strictly: True is not 1), and writes the tree back in both formats.
TEST(CFPropertyList, PythonReadsOursAndWeReadPythons)
{
    if (!HavePlistlib())
        GTEST_SKIP() << "python3 with plistlib is not available";
    CScratch scratch;
    ASSERT_TRUE(scratch.Ok());
    const std::string script = scratch.File("check.py");
    {
        // The enclosing block closes the stream, which flushes the script to disk before Python
        // starts.
        std::ofstream out(script);
        // Arguments: the file to check, then the XML and the binary output. On a mismatch the
        // script exits with 1 before writing either, and system() below reports that as nonzero.
        out << "import plistlib, sys\n"
               "def same(a, b):\n"
               "    if type(a) is not type(b): return False\n"
               "    if isinstance(a, dict): return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)\n"
               "    if isinstance(a, list): return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))\n"
               "    return a == b\n"
               "data = open(sys.argv[1], 'rb').read()\n"
               "value = plistlib.loads(data)\n"
               "expected = " << kSampleInPython << "\n"
               "if not same(value, expected):\n"
               "    print(repr(value)); sys.exit(1)\n"
               "open(sys.argv[2], 'wb').write(plistlib.dumps(value, fmt=plistlib.FMT_XML))\n"
               "open(sys.argv[3], 'wb').write(plistlib.dumps(value, fmt=plistlib.FMT_BINARY))\n";
    }
    CHeld<CFMutableDictionaryRef> sample(MakeSample());
    for (CFPropertyListFormat format : {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0})
    {
        CHeld<CFDataRef> ours(Encode(sample.Get(), format));
        const std::string input = scratch.File(format == kCFPropertyListXMLFormat_v1_0 ? "ours.xml" : "ours.bin");
        const std::string xml = scratch.File("python-" + std::to_string(format) + ".xml");
        const std::string binary = scratch.File("python-" + std::to_string(format) + ".bin");
        ASSERT_TRUE(WriteFile(input, DataBytes(ours.Get())));
        const std::string command = "python3 " + script + " " + input + " " + xml + " " + binary;
        ASSERT_EQ(std::system(command.c_str()), 0) << "plistlib disagrees with our format " << format;
        for (const std::string& theirs : {xml, binary})
        {
            CFPropertyListFormat detected = kCFPropertyListOpenStepFormat;
            CHeld<CFErrorRef> error;
            CHeld<CFPropertyListRef> read(Decode(FromText(ReadFile(theirs)), &detected, error.Out()));
            ASSERT_TRUE(read) << theirs << ": " << (error ? Text(CFErrorCopyDescription(error.Get())) : "");
            EXPECT_EQ(detected, theirs == xml ? kCFPropertyListXMLFormat_v1_0 : kCFPropertyListBinaryFormat_v1_0);
            // plistlib writes floats as 64-bit reals, so the sample's 32-bit one returns wider;
            // CFEqual has to compare by value.
            EXPECT_TRUE(CFEqual(read.Get(), sample.Get())) << theirs;
        }
    }
}

} // namespace
