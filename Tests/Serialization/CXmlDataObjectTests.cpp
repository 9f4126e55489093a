/*
 * Pins down how an XML-backed data object stores typed values, reads them back, copies itself and
 * refuses bad input. Many tests repeat the same steps in storage modes 0, 1 and 2: write through
 * the stream interface, save to text or a file, load into a second object and compare.
 * Lambda-backed serializers supply the nested content in place. A load replaces the whole
 * document, and after a failed one reads and writes report false until a later load succeeds.
 * Toward the end, random operations compare table lookups with a reference stream that walks the
 * element.
 */
#include "Serialization/CXmlDataObject.h"

#include "Core/CNamedAttributes.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Tests/Serialization/LongListChecks.h"
#include "Tests/Serialization/LongListDocuments.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include "Tests/Support/ProcessTempFolder.h"
#include "Tests/Support/XmlLint.h"

#include <unistd.h>
#include <tinyxml2.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <list>
#include <locale>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Corvel::Serialization::CXmlBaseDataObject;
using Corvel::Serialization::CXmlDataObject;
using Corvel::Serialization::IDeSerialize;
using Corvel::Serialization::IReadDataStream;
using Corvel::Serialization::ISerialize;
using Corvel::Serialization::IWriteDataStream;

namespace {

// Turns a lambda into a serializer, so a test can state nested content right where it writes it.
// The function object is held by value, but variables the lambda captures by reference must
// outlive the write. A temporary passed to WriteObject lives until that full expression ends.
struct CFnSerializer : ISerialize
{
    std::function<bool(IWriteDataStream&)> fn;
    explicit CFnSerializer(std::function<bool(IWriteDataStream&)> f) : fn(std::move(f)) {}
    bool Serialize(IWriteDataStream& stream) const override { return fn(stream); }
};

// The reading counterpart. DeSerialize is not const and ReadObject takes a modifiable reference,
// so the tests give the reader a name instead of passing a temporary.
struct CFnDeSerializer : IDeSerialize
{
    std::function<bool(const IReadDataStream&)> fn;
    explicit CFnDeSerializer(std::function<bool(const IReadDataStream&)> f) : fn(std::move(f)) {}
    bool DeSerialize(const IReadDataStream& stream) override { return fn(stream); }
};

// SaveToString allocates the text with new[] and leaves it to the caller, so it is copied and
// freed here. EXPECT is used because the ASSERT macros return without a value and so do not
// compile in a function that returns one. A failed save gives an empty string, which the callers'
// comparisons then report as well.
std::string SaveText(const CXmlDataObject& object)
{
    char* text = nullptr;
    EXPECT_TRUE(object.SaveToString(text));
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// Returns "<absent>" for a failed read, which keeps it apart from a value that is present but
// empty. A caller that needs the bare result passes ok. The buffer is freed on both paths, since
// delete[] on null does nothing.
std::string ReadStringValue(const IReadDataStream& stream, const char* name, bool* ok = nullptr)
{
    char* text = nullptr;
    const bool read = stream.ReadString(name, text);
    if (ok != nullptr)
        *ok = read;
    std::string result = (read && text != nullptr) ? text : "<absent>";
    delete[] text;
    return result;
}

std::filesystem::path TempDir()
{
    return Corvel::Test::ProcessTempFolder("CXmlDataObjectTests");
}

std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This has to be a macro: GTEST_SKIP returns from the function it is expanded in, and from a
// helper it would leave only the helper. Where xmllint is not installed, the test therefore ends
// at the first use, and checks placed after it, including further rounds of a loop, do not run.
#define EXPECT_XMLLINT_ACCEPTS(text)                                                              \
    do                                                                                            \
    {                                                                                             \
        bool skipped_ = false;                                                                    \
        const bool accepted_ = Corvel::Test::XmllintAccepts(text, skipped_);                                    \
        if (skipped_)                                                                             \
            GTEST_SKIP() << "xmllint not installed";                                              \
        EXPECT_TRUE(accepted_) << text;                                                           \
    } while (false)

// version=4, title=Clean, gain=0.5, midi{enabled=1}, in that order.
bool WriteExample(IWriteDataStream& stream)
{
    const int32_t version = 4;
    const double gain = 0.5;
    // The results are gathered with &= rather than &&, so a failed write does not keep the later
    // ones from running.
    bool ok = stream.WriteInt32("version", version);
    ok &= stream.WriteString("title", "Clean");
    ok &= stream.WriteDouble("gain", gain);
    ok &= stream.WriteObject("midi", CFnSerializer([](IWriteDataStream& midi) {
                                 const bool enabled = true;
                                 return midi.WriteBool("enabled", enabled);
                             }));
    return ok;
}

// Reads by name, so it says nothing about order; the comparison of the saved text covers that. The
// nested flag starts false and can only become true if the reader for "midi" ran and found it.
void ExpectExample(const IReadDataStream& stream)
{
    int32_t version = 0;
    double gain = 0;
    bool enabled = false;
    EXPECT_TRUE(stream.ReadInt32("version", version));
    EXPECT_EQ(version, 4);
    EXPECT_EQ(ReadStringValue(stream, "title"), "Clean");
    EXPECT_TRUE(stream.ReadDouble("gain", gain));
    EXPECT_EQ(gain, 0.5);
    CFnDeSerializer midi([&](const IReadDataStream& nested) { return nested.ReadBool("enabled", enabled); });
    EXPECT_TRUE(stream.ReadObject("midi", midi));
    EXPECT_TRUE(enabled);
}

// The declaration opens the saved text of an object built by its constructor. A document loaded
// without a declaration is saved without one, which the Clear test relies on when it expects a
// bare root element.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

} // namespace

TEST(CXmlDataObject, ExampleObjectHasTheLayoutOfEachStorageMode)
{
    struct Case
    {
        int32_t mode;
        const char* body;
    };
    // Mode 0 puts plain values into attributes, mode 1 into child elements named after the value,
    // and mode 2 into child elements named after the type, with the value's name in a "name"
    // attribute. A nested object is a child element in each mode.
    const Case cases[] = {
        {0, "<Preset version=\"4\" title=\"Clean\" gain=\"0.5\"><midi enabled=\"1\"/></Preset>"},
        {1, "<Preset><version>4</version><title>Clean</title><gain>0.5</gain>"
            "<midi><enabled>1</enabled></midi></Preset>"},
        {2, "<Preset><INTEGER name=\"version\">4</INTEGER><STRING name=\"title\">Clean</STRING>"
            "<DOUBLE name=\"gain\">0.5</DOUBLE><OBJECT name=\"midi\"><BOOL name=\"enabled\">1</BOOL>"
            "</OBJECT></Preset>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CXmlDataObject object("Preset", c.mode);
        ASSERT_TRUE(WriteExample(object));
        const std::string text = SaveText(object);
        EXPECT_EQ(text, std::string(kDeclaration) + c.body);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_XMLLINT_ACCEPTS(text);

        // The object is created with the tag "Root" but loads a document whose root is "Preset".
        // The tag given to the constructor does not have to match what is loaded.
        CXmlDataObject loaded("Root", c.mode);
        ASSERT_TRUE(loaded.LoadFromString(text.c_str()));
        ExpectExample(loaded);

        // Indented file form: one element per line, reads back the same.
        const std::filesystem::path path = TempDir() / ("example" + std::to_string(c.mode) + ".xml");
        ASSERT_TRUE(object.SaveFile(path.string().c_str()));
        const std::string fileText = ReadFileText(path);
        // Files are printed with line breaks and an indent of four spaces, while the string form
        // above has no line break at all.
        EXPECT_NE(fileText.find(">\n    <"), std::string::npos) << fileText;
        EXPECT_XMLLINT_ACCEPTS(fileText);
        CXmlDataObject fromFile("Root", c.mode);
        ASSERT_TRUE(fromFile.LoadFile(path.string().c_str()));
        ExpectExample(fromFile);
    }
}

TEST(CXmlDataObject, NumbersUseTheGivenTextFormsWhateverTheProcessLocale)
{
    // A process locale with ',' as decimal point must change nothing.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    const std::locale previousCpp = std::locale();
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Constructing a named std::locale throws when the locale is not installed, so it is tried
    // only after setlocale has accepted the same name.
    if (german)
        std::locale::global(std::locale("de_DE.UTF-8"));

    CXmlDataObject object("Root");
    const float floatTenth = 0.1f, floatOne = 1.0f;
    const double doubleTenth = 0.1, doubleOneHalf = 1.5, bigDouble = 1234567.25;
    const int32_t negative = -12, int32Max = INT32_MAX;
    const int64_t int64Min = INT64_MIN;
    const bool yes = true, no = false;
    object.WriteFloat("f1", floatTenth);
    object.WriteFloat("f2", floatOne);
    object.WriteDouble("d1", doubleTenth);
    object.WriteDouble("d2", doubleOneHalf);
    object.WriteDouble("d3", bigDouble);
    object.WriteInt32("i1", negative);
    object.WriteInt32("i2", int32Max);
    object.WriteInt64("i3", int64Min);
    object.WriteBool("b1", yes);
    object.WriteBool("b2", no);
    const std::string text = SaveText(object);

    // Both locales are process-wide. They are put back after the text has been made but before
    // anything is checked, so that no failure or skip below can leave them changed for the tests
    // that follow.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousCpp);

    // Floats are printed with up to 11 significant digits and doubles with up to 20, and trailing
    // zeros are dropped. 0.1f therefore shows as 0.10000000149, while 1.0f is just 1. The
    // attributes stand in the order of the writes.
    EXPECT_EQ(text, std::string(kDeclaration) +
                        "<Root f1=\"0.10000000149\" f2=\"1\" d1=\"0.10000000000000000555\" d2=\"1.5\" "
                        "d3=\"1234567.25\" i1=\"-12\" i2=\"2147483647\" i3=\"-9223372036854775808\" "
                        "b1=\"1\" b2=\"0\"/>");
    EXPECT_XMLLINT_ACCEPTS(text);
    // The skip comes last, so the comparisons above have already counted even where the German
    // locale is absent.
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed; C-locale forms checked only";
}

TEST(CXmlDataObject, FloatsAndDoublesRoundTripBitExact)
{
    // Hand-picked edges: negative zero, the smallest normal and smallest subnormal values, and the
    // largest values of either sign.
    std::vector<float> floats = {0.1f, -0.0f, 1.0f, FLT_MIN, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN,
                                 FLT_EPSILON, 3.14159274f, 1e-30f};
    std::vector<double> doubles = {0.1, -0.0, 1.0, DBL_MIN, DBL_MAX, -DBL_MAX, DBL_TRUE_MIN,
                                   DBL_EPSILON, 3.141592653589793, 1e300};
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(42);
    while (floats.size() < 200)
    {
        const uint32_t bits = static_cast<uint32_t>(random());
        float value;
        // Copying the bits reaches values over the whole exponent range, including subnormals,
        // which a uniform distribution would hardly ever produce. Infinities and NaNs are dropped
        // here because they have a test of their own.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            floats.push_back(value);
    }
    while (doubles.size() < 200)
    {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            doubles.push_back(value);
    }
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject object("Root", mode);
        for (std::size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(object.WriteFloat(("f" + std::to_string(i)).c_str(), floats[i]));
        for (std::size_t i = 0; i < doubles.size(); ++i)
            ASSERT_TRUE(object.WriteDouble(("d" + std::to_string(i)).c_str(), doubles[i]));
        CXmlDataObject loaded("Root", mode);
        ASSERT_TRUE(loaded.LoadFromString(SaveText(object).c_str()));
        for (std::size_t i = 0; i < floats.size(); ++i)
        {
            // The start value 7 makes a read that reports success without storing anything visible
            // in the comparison below.
            float value = 7;
            ASSERT_TRUE(loaded.ReadFloat(("f" + std::to_string(i)).c_str(), value));
            // Bytes are compared because == treats -0.0 and 0.0 as equal, so a lost sign would go
            // unnoticed.
            EXPECT_EQ(std::memcmp(&value, &floats[i], sizeof value), 0) << floats[i];
        }
        for (std::size_t i = 0; i < doubles.size(); ++i)
        {
            double value = 7;
            ASSERT_TRUE(loaded.ReadDouble(("d" + std::to_string(i)).c_str(), value));
            EXPECT_EQ(std::memcmp(&value, &doubles[i], sizeof value), 0) << doubles[i];
        }
    }
}

TEST(CXmlDataObject, NonFiniteValuesReadBackAsWritten)
{
    CXmlDataObject object("Root");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float minusInf = -std::numeric_limits<float>::infinity();
    object.WriteDouble("inf", inf);
    object.WriteDouble("nan", nan);
    object.WriteFloat("minf", minusInf);
    CXmlDataObject loaded("Root");
    ASSERT_TRUE(loaded.LoadFromString(SaveText(object).c_str()));
    double d = 0;
    float f = 0;
    EXPECT_TRUE(loaded.ReadDouble("inf", d));
    EXPECT_EQ(d, inf);
    EXPECT_TRUE(loaded.ReadDouble("nan", d));
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct result. Its sign and
    // payload bits are not checked.
    EXPECT_TRUE(std::isnan(d));
    EXPECT_TRUE(loaded.ReadFloat("minf", f));
    EXPECT_EQ(f, minusInf);
}

// A present value that is not wholly a number of the read's type is a failure,
// not a success with 0 or with its leading digits.
TEST(CXmlDataObject, ValueThatDoesNotParseCompletelyFailsAndLeavesOutputUntouched)
{
    struct Case
    {
        const char* text;
        bool boolOk, int32Ok, int64Ok, floatOk, doubleOk;
    };
    // The flags tell which typed reads must succeed on the text. 2147483648 is one above the int32
    // maximum, and -9223372036854775809 is one below the int64 minimum, so the latter fits only
    // the floating types. 1e39 exceeds the largest float, about 3.4e38, but not the largest
    // double. 1e-999 is too small for a double and fails instead of becoming 0. A bool takes only
    // 0 or 1, so "2" is refused, while surrounding spaces and a single plus sign are allowed
    // throughout.
    const Case cases[] = {
        {"abc", false, false, false, false, false},
        {"12abc", false, false, false, false, false},
        {"", false, false, false, false, false},
        {"   ", false, false, false, false, false},
        {"true", false, false, false, false, false},
        {"2", false, true, true, true, true},
        {"1.5", false, false, false, true, true},
        {"1,5", false, false, false, false, false},
        {"0x10", false, false, false, false, false},
        {"--1", false, false, false, false, false},
        {"+-1", false, false, false, false, false},
        {"1 2", false, false, false, false, false},
        {"2147483648", false, false, true, true, true},
        {"-9223372036854775809", false, false, false, true, true},
        {"1e39", false, false, false, false, true},
        {"1e999", false, false, false, false, false},
        {"1e-999", false, false, false, false, false},
        {" 1 ", true, true, true, true, true},
        {"+1", true, true, true, true, true},
        {"0", true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        for (int32_t mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE(mode);
            CXmlDataObject object("Root", mode);
            // Storing the text as a string brings it unchanged to each typed read. In mode 2 this
            // creates a STRING element, and the numeric reads still work because they do not look
            // at the tag.
            ASSERT_TRUE(object.WriteString("v", c.text));
            // The start values differ from what a careless failure would store: true rather than
            // false, and 77 rather than 0 or leading digits such as 12.
            bool b = true;
            int32_t i32 = 77;
            int64_t i64 = 77;
            float f = 77;
            double d = 77;
            EXPECT_EQ(object.ReadBool("v", b), c.boolOk);
            EXPECT_EQ(object.ReadInt32("v", i32), c.int32Ok);
            EXPECT_EQ(object.ReadInt64("v", i64), c.int64Ok);
            EXPECT_EQ(object.ReadFloat("v", f), c.floatOk);
            EXPECT_EQ(object.ReadDouble("v", d), c.doubleOk);
            // Failed reads leave their outputs untouched.
            EXPECT_TRUE(c.boolOk || b);
            EXPECT_TRUE(c.int32Ok || i32 == 77);
            EXPECT_TRUE(c.int64Ok || i64 == 77);
            EXPECT_TRUE(c.floatOk || f == 77);
            EXPECT_TRUE(c.doubleOk || d == 77);
        }
    }
    // Beyond reporting success, padded text must also give the right number.
    CXmlDataObject object("Root");
    object.WriteString("v", " 12 ");
    int32_t value = 0;
    ASSERT_TRUE(object.ReadInt32("v", value));
    EXPECT_EQ(value, 12);
}

TEST(CXmlDataObject, BinaryDataRoundTripsAsStandardBase64)
{
    // Seven bytes fill two groups of three and leave one over, so the text has 12 characters and
    // ends in "==". The leading zero byte would cut short anything that treats the data as a C
    // string. The last byte, 0xFB, encodes as "+w", which tells the standard alphabet from the URL
    // variant that uses "-" instead of "+".
    const unsigned char bytes[] = {0x00, 0xFF, 0x10, 'f', 'o', 'o', 0xFB};
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        CXmlDataObject object("Root", mode);
        ASSERT_TRUE(object.WriteData("blob", bytes, sizeof bytes));
        // Null data is accepted when the size is 0. The entry then exists and reads back as
        // success with size 0, unlike an absent one.
        ASSERT_TRUE(object.WriteData("empty", nullptr, 0));
        ASSERT_TRUE(object.WriteData("foo", "foo", 3));
        // Binary values are stored as plain Base64 text, so a string read shows the encoded form.
        EXPECT_EQ(ReadStringValue(object, "foo"), "Zm9v");
        EXPECT_EQ(ReadStringValue(object, "blob"), "AP8QZm9v+w==");

        const std::string saved = SaveText(object);
        EXPECT_XMLLINT_ACCEPTS(saved);
        CXmlDataObject loaded("Root", mode);
        ASSERT_TRUE(loaded.LoadFromString(saved.c_str()));
        void* data = nullptr;
        int32_t size = -1;
        ASSERT_TRUE(loaded.ReadData("blob", data, size));
        ASSERT_EQ(size, static_cast<int32_t>(sizeof bytes));
        EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);
        // The buffer was allocated by the read and handed over as void*. It has to be cast back to
        // char* before delete[], since deleting a void pointer is undefined.
        delete[] static_cast<char*>(data);

        data = nullptr;
        uint64_t size64 = 99;
        ASSERT_TRUE(loaded.ReadData64("empty", data, size64));
        EXPECT_EQ(size64, 0u);
        // Freeing is correct whether or not a read of zero bytes allocates, because delete[]
        // accepts null.
        delete[] static_cast<char*>(data);

        // Caller buffer: size query, too small, exact.
        uint64_t needed = 0;
        // The size argument works both ways: room available on entry, bytes needed or stored on
        // return. A null buffer only asks for the size, 7 here. With room for 3 the call fails but
        // still reports 7, so a caller can allocate and try again. With room for 16 it succeeds
        // and sets the size to 7.
        EXPECT_TRUE(loaded.ReadBuffer("blob", nullptr, needed));
        EXPECT_EQ(needed, sizeof bytes);
        unsigned char buffer[16] = {};
        uint64_t small = 3;
        EXPECT_FALSE(loaded.ReadBuffer("blob", buffer, small));
        EXPECT_EQ(small, sizeof bytes);
        uint64_t room = sizeof buffer;
        EXPECT_TRUE(loaded.ReadBuffer("blob", buffer, room));
        EXPECT_EQ(room, sizeof bytes);
        EXPECT_EQ(std::memcmp(buffer, bytes, sizeof bytes), 0);
        uint64_t emptyRoom = sizeof buffer;
        EXPECT_TRUE(loaded.ReadBuffer("empty", buffer, emptyRoom));
        EXPECT_EQ(emptyRoom, 0u);
    }
}

// Malformed Base64 is a failed read with size 0, never a success.
TEST(CXmlDataObject, MalformedBase64FailsWithSizeZero)
{
    // The texts cover a length that is no multiple of four, misplaced or excess padding,
    // characters outside the alphabet, and blanks or line breaks, which are not skipped. In
    // "Zg==Zg==" each half is valid by itself, but padding may only end the whole text.
    const char* texts[] = {"abc", "Zm9vY", "Zg=", "a===", "====", "Z=g=", "Zm9v!A==",
                           "Zm 9", "@@@@", "Zm9v\nZm9v", "Zg==Zg=="};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        for (int32_t mode = 0; mode < 3; ++mode)
        {
            CXmlDataObject object("Root", mode);
            ASSERT_TRUE(object.WriteString("v", text));
            // The pointer starts as a non-null dummy that is never dereferenced. It shows that a
            // failed read sets it to null, so a caller that frees the pointer afterwards does no
            // harm.
            void* data = reinterpret_cast<void*>(1);
            int32_t size = 5;
            EXPECT_FALSE(object.ReadData("v", data, size));
            EXPECT_EQ(size, 0);
            EXPECT_EQ(data, nullptr);
            data = reinterpret_cast<void*>(1);
            uint64_t size64 = 5;
            EXPECT_FALSE(object.ReadData64("v", data, size64));
            EXPECT_EQ(size64, 0u);
            EXPECT_EQ(data, nullptr);
            uint64_t length = 5;
            // Even a pure size query checks the content: it fails and gives 0 instead of a length
            // estimated from the number of characters.
            EXPECT_FALSE(object.ReadBuffer("v", nullptr, length));
            EXPECT_EQ(length, 0u);
        }
    }
    // A nested object is no binary data either.
    CXmlDataObject object("Root");
    object.WriteObject("obj", CFnSerializer([](IWriteDataStream&) { return true; }));
    void* data = nullptr;
    int32_t size = 5;
    EXPECT_FALSE(object.ReadData("obj", data, size));
    EXPECT_EQ(size, 0);
    // Absent: false and outputs untouched.
    size = 5;
    EXPECT_FALSE(object.ReadData("absent", data, size));
    EXPECT_EQ(size, 5);
}

TEST(CXmlDataObject, RewritingANameKeepsOneValueMovedToTheEnd)
{
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        CXmlDataObject object("R", mode);
        const int32_t one = 1, two = 2, three = 3;
        object.WriteInt32("a", one);
        object.WriteInt32("b", two);
        object.WriteInt32("a", three);
        // The expected text comes from writing b and then a with its final value, which states the
        // rule without spelling out three layouts: the old a is removed and the new one appended.
        CXmlDataObject expected("R", mode);
        expected.WriteInt32("b", two);
        expected.WriteInt32("a", three);
        EXPECT_EQ(SaveText(object), SaveText(expected));
    }
    // Mode 0: a string replaces a nested object of the same name, and back.
    CXmlDataObject object("R");
    // In mode 0 a string is an attribute and an object is a child element, so XML itself would
    // allow an x of both kinds at once. Each write has to remove the other kind as well, or a
    // later read could find the stale one.
    object.WriteObject("x", CFnSerializer([](IWriteDataStream& s) { return s.WriteString("in", "1"); }));
    object.WriteString("x", "text");
    EXPECT_EQ(SaveText(object), std::string(kDeclaration) + "<R x=\"text\"/>");
    object.WriteObject("x", CFnSerializer([](IWriteDataStream&) { return true; }));
    EXPECT_EQ(SaveText(object), std::string(kDeclaration) + "<R><x/></R>");
}

TEST(CXmlDataObject, ReadsFollowTheCarrierRules)
{
    // A nested object read as a string is the empty string.
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject object("R", mode);
        object.WriteObject("obj", CFnSerializer([](IWriteDataStream& s) { return s.WriteString("in", "x"); }));
        // The flag separates the two cases that could both look empty: the object is found and
        // gives "", while the absent name fails and leaves the pointer null.
        bool ok = false;
        EXPECT_EQ(ReadStringValue(object, "obj", &ok), "");
        EXPECT_TRUE(ok);
        char* text = nullptr;
        EXPECT_FALSE(object.ReadString("absent", text));
        EXPECT_EQ(text, nullptr);
    }
    // Mode 2 does not check the tag of a typed element.
    CXmlDataObject typed("R", 2);
    // Both elements carry name="n", and the first one wins whatever its tag, so the result is 7
    // and not 8.
    ASSERT_TRUE(typed.LoadFromString("<R><STRING name=\"n\">7</STRING><FOO name=\"n\">8</FOO></R>"));
    int32_t value = 0;
    EXPECT_TRUE(typed.ReadInt32("n", value));
    EXPECT_EQ(value, 7);
    // Only the first matching child counts (mode 1).
    CXmlDataObject named("R", 1);
    ASSERT_TRUE(named.LoadFromString("<R><n>1</n><n>2</n></R>"));
    EXPECT_TRUE(named.ReadInt32("n", value));
    EXPECT_EQ(value, 1);
    // Remove takes away just the first match, which uncovers the second element and its value 2.
    EXPECT_TRUE(named.Remove("n"));
    EXPECT_TRUE(named.ReadInt32("n", value));
    EXPECT_EQ(value, 2);
}

TEST(CXmlDataObject, TextIsEscapedAndKeptExactly)
{
    // XML parsers turn a raw CR LF or CR into LF, and conforming ones turn a raw tab or line break
    // inside an attribute into a space. The "&amp;" entry must have its ampersand escaped again,
    // or it would come back as a lone "&". Leading, trailing and doubled spaces have to survive as
    // well.
    const char* texts[] = {"a<b&c\"d'e>f", "  two  spaces ", "caf\xC3\xA9 \xE2\x82\xAC", "tab\there",
                           "&amp; stays literal", "line\nbreak", "carriage\rreturn", "crlf\r\nend\r"};
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject object("R", mode);
        for (std::size_t i = 0; i < std::size(texts); ++i)
            ASSERT_TRUE(object.WriteString(("s" + std::to_string(i)).c_str(), texts[i]));
        const std::string saved = SaveText(object);
        EXPECT_XMLLINT_ACCEPTS(saved);
        const std::string path = (TempDir() / ("texts" + std::to_string(mode) + ".xml")).string();
        // The file form is indented, so this also checks that the added white space does not end
        // up in the values.
        ASSERT_TRUE(object.SaveFile(path.c_str()));
        CXmlDataObject fromString("R", mode);
        ASSERT_TRUE(fromString.LoadFromString(saved.c_str()));
        CXmlDataObject fromFile("R", mode);
        ASSERT_TRUE(fromFile.LoadFile(path.c_str()));
        for (std::size_t i = 0; i < std::size(texts); ++i)
        {
            const std::string name = "s" + std::to_string(i);
            EXPECT_EQ(ReadStringValue(fromString, name.c_str()), texts[i]) << mode;
            EXPECT_EQ(ReadStringValue(fromFile, name.c_str()), texts[i]) << mode;
        }
    }
}

TEST(CXmlDataObject, HasValueRemoveAndClear)
{
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        CXmlDataObject object("R", mode);
        const int32_t one = 1;
        object.WriteInt32("a", one);
        object.WriteObject("o", CFnSerializer([](IWriteDataStream&) { return true; }));
        EXPECT_TRUE(object.HasValue("a"));
        EXPECT_TRUE(object.HasValue("o"));
        EXPECT_FALSE(object.HasValue("z"));
        // A null name is answered with false and must not reach a string comparison.
        EXPECT_FALSE(object.HasValue(nullptr));
        EXPECT_TRUE(object.Remove("a"));
        // Removing a name that is not there counts as success, since the wanted state already
        // holds.
        EXPECT_TRUE(object.Remove("z"));
        EXPECT_FALSE(object.HasValue("a"));
        EXPECT_TRUE(object.HasValue("o"));
        object.Clear();
        EXPECT_FALSE(object.HasValue("o"));
        // Clear empties the root element but keeps the element itself and the declaration.
        EXPECT_EQ(SaveText(object), std::string(kDeclaration) + "<R/>");
    }
    // Clear in modes 1 and 2 keeps the attributes of the current element.
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject object("R", mode);
        // The values in mode 0 are attributes, so Clear removes "keep" there. In modes 1 and 2
        // values are child elements, and an attribute on the current element is not one of them.
        // Child elements, text and comments go in each mode.
        ASSERT_TRUE(object.LoadFromString("<R keep=\"1\"><c>2</c>text<!-- note --></R>"));
        object.Clear();
        EXPECT_EQ(SaveText(object), mode == 0 ? "<R/>" : "<R keep=\"1\"/>");
    }
}

TEST(CXmlDataObject, NestedStreamsCarryContextAndPartialFlag)
{
    Corvel::Containers::CNamedAttributes attributes;
    attributes.SetValue("ApplicativeContext", "Preset");
    const Corvel::Containers::INamedAttributes* context = &attributes;
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject object("R", mode);
        object.SetContext(context);
        // Starts as null and is filled from inside the nested stream, so equality with the context
        // also proves that the serializer was called.
        const Corvel::Containers::INamedAttributes* seen = nullptr;
        EXPECT_TRUE(object.WriteObject("a", CFnSerializer([&](IWriteDataStream& s) {
            seen = s.GetContext();
            return s.WriteObject("b", CFnSerializer([](IWriteDataStream&) { return true; }));
        })));
        EXPECT_EQ(seen, context);

        // Without an element there is nothing to look up: the flag is still reported, and HasValue
        // answers false instead of following a null pointer.
        CXmlBaseDataObject partial(nullptr, mode, context, true);
        EXPECT_TRUE(partial.IsPartial());
        EXPECT_FALSE(partial.HasValue("a"));

        CXmlDataObject copy(object);
        EXPECT_EQ(copy.GetContext(), context);
        EXPECT_FALSE(copy.IsPartial());
        // Starts with the opposite of the expected value, so the check below fails if the reader
        // never runs.
        bool nestedPartial = true;
        const Corvel::Containers::INamedAttributes* nestedContext = nullptr;
        CFnDeSerializer reader([&](const IReadDataStream& s) {
            nestedPartial = s.IsPartial();
            nestedContext = s.GetContext();
            return true;
        });
        EXPECT_TRUE(copy.ReadObject("a", reader));
        EXPECT_FALSE(nestedPartial);
        EXPECT_EQ(nestedContext, context);
        EXPECT_FALSE(copy.ReadObject("missing", reader));
        // The serializer's result is the result of the write.
        EXPECT_FALSE(object.WriteObject("c", CFnSerializer([](IWriteDataStream&) { return false; })));
        // The element for "c" is created before its serializer runs and is not taken back on
        // failure, so a false result does not mean that the document is unchanged.
        EXPECT_TRUE(object.HasValue("c"));
    }
}

TEST(CXmlDataObject, CopyIsIndependentAndDeep)
{
    CXmlDataObject source("Preset", 1);
    ASSERT_TRUE(WriteExample(source));
    CXmlDataObject copy(source);
    EXPECT_EQ(SaveText(copy), SaveText(source));
    const int32_t five = 5;
    // The copy is changed in a plain value and in a nested object, and the source must still hold
    // the full example.
    copy.WriteInt32("version", five);
    copy.Remove("midi");
    ExpectExample(source);
    EXPECT_FALSE(copy.HasValue("midi"));

    // After a failed load there is no root element. Copying such an object must work and give one
    // that likewise finds nothing and refuses writes.
    CXmlDataObject empty("R");
    EXPECT_FALSE(empty.LoadFromString("not xml"));
    CXmlDataObject copyOfEmpty(empty);
    EXPECT_FALSE(copyOfEmpty.HasValue("x"));
    EXPECT_FALSE(copyOfEmpty.WriteBool("x", five == 5));
}

// tinyxml2 loads a document that ends in text after the root when a stray end
// tag follows it, but will not parse its printed form (which drops the end tag)
// again: the copy must not go through text.
TEST(CXmlDataObject, CopyOfADocumentThatDoesNotReparseKeepsEverything)
{
    // In all three texts, content after the root is followed by an end tag that closes nothing.
    // The second adds a comment and a second top-level element, and the third starts with a UTF-8
    // byte order mark, so the copy has to keep more than the root element.
    const std::string texts[] = {
        std::string(kDeclaration) + "<Root on=\"1\" gain=\"0.5\"/>gain</Root>",
        "<Root on=\"1\" gain=\"0.5\"><c v=\"2\"/></Root><!-- note --><Second on=\"0\"/>tail</Second>",
        "\xEF\xBB\xBF<Root on=\"1\" gain=\"0.5\"/>text &amp; more</x>",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        CXmlDataObject source("Root");
        ASSERT_TRUE(source.LoadFromString(text.c_str()));
        const std::string saved = SaveText(source);
        tinyxml2::XMLDocument reparsed;
        // Makes sure the case still proves something: if the saved text did parse again, a copy
        // made by printing and parsing would pass this test too.
        ASSERT_NE(reparsed.Parse(saved.c_str()), tinyxml2::XML_SUCCESS) << "not a case that needs the fix";

        CXmlDataObject copy(source);
        EXPECT_EQ(SaveText(copy), saved);
        bool on = false;
        double gain = 0;
        EXPECT_TRUE(copy.ReadBool("on", on));
        EXPECT_TRUE(on);
        EXPECT_TRUE(copy.ReadDouble("gain", gain));
        EXPECT_EQ(gain, 0.5);
        // The copy stays writable and separate from its source.
        EXPECT_TRUE(copy.WriteInt32("added", 3));
        EXPECT_FALSE(source.HasValue("added"));
    }
}

// The copy looks names up through its own tables over its own nodes: the
// source's tables, built before the copy, point into the source's document.
TEST(CXmlDataObject, CopyKeepsItsOwnNameTables)
{
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        // Held by pointer so that the source can be destroyed while the copy lives on.
        auto source = std::make_unique<CXmlDataObject>("Root", mode);
        for (int32_t i = 0; i < 60; ++i)
            ASSERT_TRUE(source->WriteInt32(("n" + std::to_string(i)).c_str(), i));
        // Reading each name before the copy makes sure the source has been through its lookups by
        // then.
        int32_t value = -1;
        for (int32_t i = 0; i < 60; ++i)
            ASSERT_TRUE(source->ReadInt32(("n" + std::to_string(i)).c_str(), value));

        CXmlDataObject copy(*source);
        // The source is changed and then destroyed. A copy that still used the source's nodes
        // would lose n10, see 111 in n11, or read freed memory.
        EXPECT_TRUE(source->Remove("n10"));
        EXPECT_TRUE(source->WriteInt32("n11", 111));
        source.reset();

        EXPECT_TRUE(copy.ReadInt32("n10", value));
        EXPECT_EQ(value, 10);
        EXPECT_TRUE(copy.ReadInt32("n11", value));
        EXPECT_EQ(value, 11);
        EXPECT_TRUE(copy.Remove("n20"));
        EXPECT_FALSE(copy.HasValue("n20"));
        EXPECT_TRUE(copy.WriteInt32("n21", 121));
        for (int32_t i = 0; i < 60; ++i)
        {
            const bool present = copy.ReadInt32(("n" + std::to_string(i)).c_str(), value);
            // After the changes to the copy, n20 is the one name gone, and n21 holds 121. The
            // other 58 must still give their own index.
            EXPECT_EQ(present, i != 20) << i;
            if (present)
            {
                EXPECT_EQ(value, i == 21 ? 121 : i) << i;
            }
        }
    }
}

// SaveToString prints through its own buffer; the text must be tinyxml2's compact form.
TEST(CXmlDataObject, SaveToStringIsTheCompactPrintOfTheDocument)
{
    // Puts the different node kinds into one document: byte order mark, declaration, comment,
    // escaped attribute, CDATA, escaped text, an empty element and a DOCTYPE node inside the root.
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- note --><R a=\"&lt;1&gt;\">"
                       "<![CDATA[x<y]]><c>t&amp;u</c><d/><!DOCTYPE q></R>";
    // The last four characters are "</R>", so each new element goes in just before the root's end
    // tag. The 2000 elements add more than 32,000 characters, which makes the output buffer grow
    // well past a small first size.
    for (int i = 0; i < 2000; ++i)
        text.insert(text.size() - 4, "<e v=\"" + std::to_string(i) + "\">w</e>");
    CXmlDataObject object("R");
    ASSERT_TRUE(object.LoadFromString(text.c_str()));
    // The reference must parse with entities processed and white space preserved, as the second
    // argument asks; otherwise the two trees could differ before anything is printed. The true
    // passed to the printer selects the compact form.
    tinyxml2::XMLDocument reference(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_EQ(reference.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLPrinter printer(nullptr, true);
    reference.Print(&printer);
    const std::string saved = SaveText(object);
    EXPECT_EQ(saved, printer.CStr());
    // A search from the end limited to position 0 finds the mark only if the text starts with it.
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0), 0u);
}

TEST(CXmlDataObject, LoadingReplacesTheDocumentAndAcceptsAnyRootTag)
{
    CXmlDataObject object("Preset");
    ASSERT_TRUE(WriteExample(object));
    ASSERT_TRUE(object.LoadFromString("<Other v=\"3\"/>"));
    int32_t v = 0;
    EXPECT_TRUE(object.ReadInt32("v", v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(object.HasValue("version"));

    // An explicit length stops the parse there.
    const std::string text = "<A x=\"1\"/><B y=\"2\"/>";
    // The first element is exactly 10 characters long, so the second root element is never seen.
    ASSERT_TRUE(object.LoadFromString(text.c_str(), 10));
    EXPECT_TRUE(object.HasValue("x"));

    // Text that is not XML leaves nothing to read or write.
    EXPECT_FALSE(object.LoadFromString("plain text"));
    EXPECT_FALSE(object.HasValue("x"));
    EXPECT_FALSE(object.ReadInt32("x", v));
    char* text2 = nullptr;
    EXPECT_FALSE(object.ReadString("x", text2));
    // With no root element there is no place to store a value, so writes report false instead of
    // creating a new root.
    EXPECT_FALSE(object.WriteInt32("x", v));
    EXPECT_FALSE(object.WriteObject("o", CFnSerializer([](IWriteDataStream&) { return true; })));
    EXPECT_FALSE(object.Remove("x"));
    // Clear returns nothing, so the point here is only that it copes with the absent root.
    object.Clear();
    EXPECT_FALSE(object.LoadFromString(nullptr));
    // A later load succeeds again.
    EXPECT_TRUE(object.LoadFromString("<A x=\"1\"/>"));
    EXPECT_TRUE(object.WriteInt32("y", v));
}

TEST(CXmlDataObject, FileErrorsReportFalse)
{
    CXmlDataObject object("R");
    const std::filesystem::path dir = TempDir();
    EXPECT_FALSE(object.LoadFile((dir / "does-not-exist.xml").string().c_str()));
    // A directory exists as a path but cannot be read as a document, which is a different failure
    // from a file that does not exist.
    EXPECT_FALSE(object.LoadFile(dir.string().c_str()));
    EXPECT_FALSE(object.LoadFile(nullptr));
    CXmlDataObject writer("R");
    EXPECT_FALSE(writer.SaveFile((dir / "no-such-dir" / "x.xml").string().c_str()));
    EXPECT_FALSE(writer.SaveFile(nullptr));
    const std::filesystem::path bad = dir / "bad.xml";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the load below.
    std::ofstream(bad) << "<R><unclosed></R>";
    EXPECT_FALSE(object.LoadFile(bad.string().c_str()));
    EXPECT_FALSE(object.HasValue("unclosed"));
}

// Names that are not XML names would print a document that no longer loads, so
// element and attribute modes refuse them; the typed mode stores any name.
TEST(CXmlDataObject, NamesThatAreNotXmlNamesAreRefusedWhereTheyWouldBeTags)
{
    // These break XML naming in different ways: empty, starting with a digit, a hyphen or a dot,
    // or containing blanks, quotes, braces, slashes or equals signs.
    const char* names[] = {"", "1abc", "a b", "a<b", "a\"b", "-x", ".x", "{GUID-1}", "a/b", "a=b"};
    for (const char* name : names)
    {
        SCOPED_TRACE(std::string("name \"") + name + "\"");
        const int32_t one = 1;
        for (int32_t mode = 0; mode < 2; ++mode)
        {
            CXmlDataObject object("R", mode);
            EXPECT_FALSE(object.WriteInt32(name, one));
            EXPECT_FALSE(object.WriteString(name, "x"));
            EXPECT_FALSE(object.WriteData(name, "x", 1));
            EXPECT_FALSE(object.WriteObject(name, CFnSerializer([](IWriteDataStream&) { return true; })));
            CXmlDataObject reloaded("R", mode);
            // A refused write must leave nothing behind that would spoil the document, so the
            // saved text still has to load.
            EXPECT_TRUE(reloaded.LoadFromString(SaveText(object).c_str()));
        }
        CXmlDataObject typed("R", 2);
        ASSERT_TRUE(typed.WriteInt32(name, one));
        // The prefix gives the object a name of its own. Under the same name it would replace the
        // number that is read back below.
        ASSERT_TRUE(typed.WriteObject((std::string("o") + name).c_str(),
                                      CFnSerializer([](IWriteDataStream&) { return true; })));
        const std::string saved = SaveText(typed);
        EXPECT_XMLLINT_ACCEPTS(saved);
        CXmlDataObject reloaded("R", 2);
        ASSERT_TRUE(reloaded.LoadFromString(saved.c_str()));
        int32_t value = 0;
        EXPECT_TRUE(reloaded.ReadInt32(name, value));
        EXPECT_EQ(value, 1);
    }
    // Identifier-safe names are accepted.
    CXmlDataObject object("R");
    // Digits, dots, hyphens and underscores are fine after the first character, so an encoded
    // identifier can serve as a name.
    EXPECT_TRUE(object.WriteString("Y29udGVudHs.abc_-9", "x"));
    EXPECT_FALSE(object.WriteString(nullptr, "x"));
    EXPECT_FALSE(object.WriteString("s", nullptr));
    // Null data with a size above 0 is an error, unlike the pair of null and 0 that another test
    // stores as an empty value.
    EXPECT_FALSE(object.WriteData("d", nullptr, 4));
}

// The parser refuses documents nested beyond a fixed depth; a write that would
// produce one fails instead of saving a document that can never be loaded.
TEST(CXmlDataObject, NestingIsLimitedToWhatLoadsBack)
{
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        CXmlDataObject object("R", mode);
        // The function refers to itself, so it must have a name and be captured by reference. Each
        // level writes one object whose content is the next level, and a refusal travels back up
        // as false through all of them.
        std::function<bool(IWriteDataStream&)> nest = [&](IWriteDataStream& stream) {
            return stream.WriteObject("n", CFnSerializer(nest));
        };
        // The recursion stops at the first refused write.
        EXPECT_FALSE(nest(object));
        const std::string saved = SaveText(object);
        int nested = 0;
        // Counts start tags only: an end tag begins with "</" and does not match. The count is the
        // number of levels that were accepted below the root.
        for (std::size_t at = saved.find(mode == 2 ? "<OBJECT" : "<n"); at != std::string::npos;
             at = saved.find(mode == 2 ? "<OBJECT" : "<n", at + 1))
            ++nested;
        // A lower bound rather than an exact figure, so the test does not depend on the parser's
        // precise limit but still notices one that is far too strict.
        EXPECT_GE(nested, 90);
        CXmlDataObject loaded("R", mode);
        ASSERT_TRUE(loaded.LoadFromString(saved.c_str()));

        // One level more than the deepest written document does not load.
        std::string text = "<R>";
        // The loops run up to and including the counted depth, which gives one level more than the
        // object accepted. Together with the load above, this shows that the write limit and the
        // parser's limit meet exactly.
        for (int i = 0; i <= nested; ++i)
            text += mode == 2 ? "<OBJECT name=\"n\">" : "<n>";
        for (int i = 0; i <= nested; ++i)
            text += mode == 2 ? "</OBJECT>" : "</n>";
        text += "</R>";
        EXPECT_FALSE(loaded.LoadFromString(text.c_str()));
    }
}

// Corrupt documents never crash and always surface as a failed load or a failed read.
TEST(CXmlDataObject, HostileDocumentsFailCleanly)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    for (int i = 0; i < 5000; ++i)
        deep += "</a>";
    const std::string hugeAttribute = "<R v=\"" + std::string((1 << 20) + 1, '9') + "\"/>";
    // Takes the length from the array and drops only the terminator, so zero bytes inside the
    // literal are kept. Building a string from a plain pointer would stop at the first one.
    const auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
    const std::string nulInside = bytes("<R v=\"1\"\0/>");
    struct Case
    {
        std::string text;
        std::size_t length;
    };
    // The largest size_t means "up to the terminator", as in tinyxml2's own Parse.
    const std::size_t all = static_cast<std::size_t>(-1);
    // Some entries depend on their lengths. A limit of 5 leaves just "<R v=" of a valid document.
    // The first 15000 characters of the deep text are its 5000 start tags without an end tag. The
    // last entry is a small UTF-16 document of 10 bytes, including its byte order mark.
    const Case unloadable[] = {
        {"", all},
        {"   ", all},
        {"<", all},
        {"<R", all},
        {"<R v=\"1\"", all},
        {"<R v=\"1\">", all},
        {"<R><a></R>", all},
        {"<R></S>", all},
        {"<R v=1/>", all},
        {"<R v=\"1\" v=\"2\"/>", all},
        {"<1R/>", all},
        {"<R/>junk", all},
        {"</R>", all},
        {"<?xml version=\"1.0\"?>", all},
        {"<!-- only a comment -->", all},
        {deep, all},
        {nulInside, nulInside.size()},
        {"<R v=\"1\"/>", 5},
        {deep.substr(0, 15000), all},
        {bytes("\xFF\xFE<\0R\0/\0>\0"), 10},
    };
    for (const Case& c : unloadable)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        CXmlDataObject object("R");
        EXPECT_FALSE(object.LoadFromString(c.text.c_str(), c.length));
        int32_t v = 0;
        EXPECT_FALSE(object.HasValue("v"));
        EXPECT_FALSE(object.ReadInt32("v", v));
        // The write is refused as well, so a failed load cannot be followed by saving a half-read
        // document.
        EXPECT_FALSE(object.WriteInt32("v", v));
    }

    // Documents that parse but whose values are corrupt: every typed read fails.
    const std::string loadable[] = {
        "<R v=\"abc\"/>",
        "<R v=\"99999999999999999999999e99999\"/>",
        "<R v=\"-\"/>",
        "<R v=\"&#x110000;\"/>",
        "<R v=\"Zm9v&amp;\"/>",
        "<R v=\"&bogus;\"/>",
        "<!DOCTYPE R [<!ENTITY x \"1\">]><R v=\"&x;\"/>",
        hugeAttribute,
        "<R><v><x/></v></R>",
    };
    for (const std::string& text : loadable)
    {
        SCOPED_TRACE(text.substr(0, 40));
        CXmlDataObject object("R");
        ASSERT_TRUE(object.LoadFromString(text.c_str()));
        bool b = false;
        int32_t i32 = 0;
        int64_t i64 = 0;
        float f = 0;
        double d = 0;
        void* data = nullptr;
        int32_t size = 0;
        EXPECT_FALSE(object.ReadBool("v", b));
        EXPECT_FALSE(object.ReadInt32("v", i32));
        EXPECT_FALSE(object.ReadInt64("v", i64));
        EXPECT_FALSE(object.ReadFloat("v", f));
        EXPECT_FALSE(object.ReadDouble("v", d));
        EXPECT_FALSE(object.ReadData("v", data, size));
        EXPECT_EQ(data, nullptr);
    }
}

// Counts come from the document: a negative, absurd or unreadable one fails the
// read and claims no memory the document does not back.
TEST(CXmlDataObject, HostileCollectionCountsFailWithoutHugeAllocations)
{
    // A count of 2000000000 doubles would take about 16 GB if it were reserved up front.
    // 99999999999 does not fit an int32, "3abc" is no number although three items follow, and a
    // count of 2 with a single item is one short.
    const char* documents[] = {
        "<R idCount=\"-1\" id0=\"1\"/>",
        "<R idCount=\"2000000000\" id0=\"1\" id1=\"2\"/>",
        "<R idCount=\"2147483647\"/>",
        "<R idCount=\"99999999999\" id0=\"1\"/>",
        "<R idCount=\"abc\" id0=\"1\"/>",
        "<R idCount=\"3abc\" id0=\"1\" id1=\"2\" id2=\"3\"/>",
        "<R idCount=\"2\" id0=\"1\"/>",
        "<R id0=\"1\"/>",
    };
    for (const char* text : documents)
    {
        SCOPED_TRACE(text);
        CXmlDataObject object("R");
        ASSERT_TRUE(object.LoadFromString(text));
        std::vector<double> values = {5, 6};
        // Created after the load and after the vector, so that the limit of 64 KB below concerns
        // the two reads and not the parsing of the document.
        Corvel::Test::CAllocationCounter counter;
        Corvel::Serialization::TDynamicVectorDeSerializer<std::vector<double>> vectorReader(&values, "id");
        EXPECT_FALSE(vectorReader.DeSerialize(object));
        std::list<char*> names;
        Corvel::Serialization::TStdContainerDeSerializer<char*, std::list<char*>> listReader(&names, "id");
        EXPECT_FALSE(listReader.DeSerialize(object));
        EXPECT_LT(counter.GetBytes(), 64u * 1024u);
        // Names that were read before the failure belong to the list's owner, so they are freed
        // even though the read reported false.
        for (char* name : names)
            delete[] name;
    }
}

namespace {

// A stream over its own document that finds values by walking the element, as
// the documented lookups read: the reference for the indexed streams.
class CWalkingStream : public CXmlBaseDataObject
{
public:
    // The base class is constructed before the document member exists, so it starts with a null
    // element, and the body sets the real one once the text has been parsed. If parsing fails the
    // element stays null. The document is a member because the element points into it.
    explicit CWalkingStream(const std::string& text)
        : CXmlBaseDataObject(nullptr, 0, nullptr, false), m_Document(true, tinyxml2::PRESERVE_WHITESPACE)
    {
        if (m_Document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS)
            m_Element = m_Document.FirstChildElement();
    }
    // Switches how the same element is interpreted without loading it again. The other test stream
    // offers the same call, so the two can change mode together.
    void SetMode(int32_t mode) { m_Mode = mode; }
    std::string Print() const
    {
        tinyxml2::XMLPrinter printer(nullptr, true);
        m_Document.Print(&printer);
        return printer.CStr();
    }

private:
    tinyxml2::XMLDocument m_Document;
};

// Makes the storage mode changeable after construction, so that one document can be worked on in
// all three modes in turn.
class CSwitchableXmlDataObject : public CXmlDataObject
{
public:
    CSwitchableXmlDataObject() : CXmlDataObject("R") {}
    void SetMode(int32_t mode) { m_Mode = mode; }
};

// Index 0 gives "name", the attribute that mode 2 uses to find its elements. Having it in the pool
// lets ordinary values collide with that attribute.
std::string PoolName(int index)
{
    return index == 0 ? "name" : "v" + std::to_string(index);
}

// Kept small so that names repeat: 60 children share 23 possible tags, which makes it certain that
// some tag occurs more than once.
constexpr int kPoolSize = 24;

// Many attributes, and children whose tags and "name" attributes repeat, with a
// large nested element: every kind of lookup table gets built, and first
// matches matter.
std::string RepeatedNamesDocument(std::mt19937& random)
{
    // Gives a number from 0 to count - 1. The cast keeps the remainder unsigned.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    // Builds an element but leaves its end tag to the caller, which can then append more children.
    // The attributes are v1, v2 and so on plus one "name". They are distinct because a repeated
    // attribute would make the document fail to load.
    const auto element = [&](const std::string& tag, int attributes, int children) {
        std::string text = "<" + tag;
        for (int i = 1; i <= attributes; ++i)
            text += " " + PoolName(i) + "=\"" + std::to_string(pick(100)) + "\"";
        text += " name=\"" + PoolName(pick(kPoolSize)) + "\">";
        for (int i = 0; i < children; ++i)
        {
            const std::string child = PoolName(1 + pick(kPoolSize - 1));
            text += "<" + child;
            if (pick(3) != 0)
                text += " name=\"" + PoolName(pick(kPoolSize)) + "\"";
            // The text is the child's position, so the value that a read returns tells which of
            // several equal names it found.
            text += ">" + std::to_string(i) + "</" + child + ">";
        }
        return text;
    };
    std::string text = element("R", kPoolSize - 1, 60);
    // Two further children share the tag v7, a large one before a small one. When the first match
    // is removed or rewritten, nested lookups move on to an element of a different size.
    text += element("v7", kPoolSize - 1, 40) + "</v7>";
    text += element("v7", 3, 2) + "</v7>";
    return text + "</R>";
}

} // namespace

// Lookups go through tables built once per element; whatever the document holds
// and whatever is written, removed or cleared after the load, every read, write
// and the saved text match the documented walk (first match in document order).
TEST(CXmlDataObject, IndexedLookupsMatchTheDocumentedWalk)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        const std::string text = RepeatedNamesDocument(random);
        CSwitchableXmlDataObject indexed;
        ASSERT_TRUE(indexed.LoadFromString(text.c_str()));
        CWalkingStream walking(text);

        for (int step = 0; step < 3000; ++step)
        {
            const int op = pick(24);
            const std::string name = PoolName(pick(kPoolSize));
            const int32_t number = pick(1000);
            // Nested values: a few, or enough to make the nested element large.
            std::vector<std::pair<std::string, int32_t>> nested;
            const int nestedCount = pick(4) == 0 ? 30 : 1 + pick(3);
            for (int i = 0; i < nestedCount; ++i)
                nested.emplace_back(PoolName(pick(kPoolSize)), pick(kPoolSize));
            // Changing the mode in the middle of a run forces lookups of another kind on an
            // element that has already been read and changed. What was found in one mode must not
            // leak into the next.
            if (op == 23)
            {
                const int32_t mode = pick(3);
                indexed.SetMode(mode);
                walking.SetMode(mode);
                continue;
            }
            // Collects everything it reads in one string, with ";" after a success and "!" after a
            // failure, so that comparing two strings compares the whole series of reads.
            const auto readNested = [&](const IReadDataStream& stream) {
                std::string seen;
                for (const auto& [nestedName, ignored] : nested)
                {
                    bool ok = false;
                    seen += ReadStringValue(stream, nestedName.c_str(), &ok) + (ok ? ";" : "!");
                    // ReadObject needs a modifiable reference, which cannot bind to a temporary.
                    // Dereferencing the unique_ptr gives one, and the reader lives until the end
                    // of the statement.
                    stream.ReadObject(nestedName.c_str(), *std::make_unique<CFnDeSerializer>(
                                                              [&](const IReadDataStream& inner) {
                                                                  seen += ReadStringValue(inner, "v1");
                                                                  return true;
                                                              }));
                }
                return seen;
            };
            // Runs one operation and returns a text of its outcome. It draws no random numbers and
            // changes only the stream it is given, so calling it for both streams is a fair
            // comparison, whichever call comes first.
            const auto apply = [&](CXmlBaseDataObject& stream) -> std::string {
                bool ok = false;
                int32_t value = -1;
                switch (op)
                {
                case 0: case 1: case 2: case 3: case 4:
                    return ReadStringValue(stream, name.c_str(), &ok) + (ok ? "+" : "-");
                case 5: case 6:
                    return std::to_string(stream.HasValue(name.c_str()));
                case 7: case 8:
                    ok = stream.ReadInt32(name.c_str(), value);
                    // The value is part of the outcome even when the read fails, so a changed
                    // output shows up as something other than -1.
                    return std::to_string(ok) + std::to_string(value);
                case 9: case 10: case 11:
                    return std::to_string(stream.WriteInt32(name.c_str(), number));
                case 12: case 13:
                    // Nested strings named "name" rename the new child in the typed mode.
                    return std::to_string(stream.WriteObject(name.c_str(), CFnSerializer([&](IWriteDataStream& s) {
                        for (const auto& [nestedName, nestedValue] : nested)
                            s.WriteString(nestedName.c_str(), PoolName(nestedValue).c_str());
                        return true;
                    })));
                case 14: case 15: case 16:
                    return std::to_string(stream.Remove(name.c_str()));
                case 17: case 18: case 19: {
                    std::string seen;
                    CFnDeSerializer reader([&](const IReadDataStream& s) {
                        seen += readNested(s);
                        return true;
                    });
                    seen += std::to_string(stream.ReadObject(name.c_str(), reader));
                    return seen;
                }
                case 20: case 21:
                    return readNested(stream);
                default:
                    // Clear happens for only 20 of the 1000 possible numbers, about two or three
                    // times in 3000 steps. More often would leave the document nearly empty and
                    // the lookups with little to find.
                    if (number < 20)
                        stream.Clear();
                    return "";
                }
            };
            ASSERT_EQ(apply(indexed), apply(walking)) << "step " << step << " op " << op << " " << name;
            // Printing the whole document is costly, so it is compared every 100 steps. This
            // catches differences in order or content that the single operations did not reveal.
            if (step % 100 == 0)
            {
                ASSERT_EQ(SaveText(indexed), walking.Print()) << "step " << step;
            }
        }
        EXPECT_EQ(SaveText(indexed), walking.Print());
    }
}

// Long lists read through the tables in every mode (their cost, linear in the
// length, is measured by the serialization benchmark).
TEST(CXmlDataObject, LongListsReadBackInEveryMode)
{
    constexpr int kCount = 3000;
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        CXmlDataObject object("Root", mode);
        // The document is generated directly in the layout of the mode, so the reads are tested
        // without relying on the object's own writes.
        ASSERT_TRUE(object.LoadFromString(Corvel::Test::IdListDocument(kCount, mode).c_str()));
        Corvel::Test::ExpectIdListReadsBack(object, kCount);
    }
}

// In a large element as in a small one, only the first match counts; removing
// it uncovers the next, and rewriting a name moves it behind the others.
TEST(CXmlDataObject, LargeElementsKeepTheFirstMatch)
{
    struct Case
    {
        // Mode 0 keeps plain values in attributes, which cannot repeat within an element. Its
        // repeated entries are therefore nested objects that carry the number in an attribute v.
        int32_t mode;
        std::string (*child)(int index, int value);
    };
    const Case cases[] = {
        {1, [](int index, int value) { return "<n" + std::to_string(index) + ">" + std::to_string(value) + "</n" +
                                              std::to_string(index) + ">"; }},
        {2, [](int index, int value) { return "<INTEGER name=\"n" + std::to_string(index) + "\">" +
                                              std::to_string(value) + "</INTEGER>"; }},
        {0, [](int index, int value) { return "<n" + std::to_string(index) + " v=\"" + std::to_string(value) +
                                              "\"/>"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // n0..n39 twice over, the second copy holding 100 more.
        std::string text = "<R>";
        for (int copy = 0; copy < 2; ++copy)
            for (int i = 0; i < 40; ++i)
                text += c.child(i, i + 100 * copy);
        text += "</R>";
        CXmlDataObject object("R", c.mode);
        ASSERT_TRUE(object.LoadFromString(text.c_str()));
        // Gives -1 when the name is absent or holds no number, a value that no entry in the
        // document has.
        const auto read = [&](const char* name) {
            int32_t value = -1;
            if (c.mode != 0)
                return object.ReadInt32(name, value) ? value : -1;
            CFnDeSerializer reader([&](const IReadDataStream& s) { return s.ReadInt32("v", value); });
            return object.ReadObject(name, reader) ? value : -1;
        };
        EXPECT_EQ(read("n35"), 35);
        EXPECT_TRUE(object.Remove("n35"));
        EXPECT_EQ(read("n35"), 135);
        EXPECT_TRUE(object.Remove("n35"));
        EXPECT_EQ(read("n35"), -1);
        EXPECT_FALSE(object.HasValue("n35"));
        // A rewrite replaces the first match only; the copy behind it stays.
        EXPECT_TRUE(object.WriteObject("n36", CFnSerializer([](IWriteDataStream& s) {
            const int32_t seven = 7;
            return s.WriteInt32("v", seven);
        })));
        EXPECT_EQ(read("n36"), 136);
        EXPECT_TRUE(object.Remove("n36"));
        EXPECT_TRUE(object.HasValue("n36"));
        // Only mode 0 can check the number this way: there the new object has an attribute v, just
        // like the entries of the document. In modes 1 and 2 n36 is now an object instead of a
        // plain value, so HasValue is the check that applies.
        if (c.mode == 0)
        {
            EXPECT_EQ(read("n36"), 7);
        }
    }
}
