/*
 * Compares what LoadPNGFile makes of a picture with ImageMagick's reading of the same file, and
 * feeds it damaged and oversized files that it has to refuse. Each test first makes its pictures
 * with RunConvert in the shared graphics folder and stops there if that fails. Loaded holds a
 * resulting context and copies out its pixels as 32-bit words, which are then compared exactly.
 * The last test turns to LoadImageWithImageSource, where JPEG losses call for a tolerance.
 */
#include "Graphics/LoadPNGFile.h"

#include "Graphics/CoreGraphicsHelpers.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "GraphicsTestFiles.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Corvel::Graphics::LoadPNGFile;

namespace
{

// Releases the context at the end of the scope, also when an ASSERT leaves the test early. The
// flag starts as true, so a loader that never writes it fails wherever false is expected.
struct Loaded
{
    CGContextRef context = nullptr;
    bool transparent = true;
    ~Loaded() { CGContextRelease(context); }
    std::vector<std::uint32_t> Words() const
    {
        // Copies the pixels as one run, which needs rows of exactly width times 4 bytes. The
        // context must not be null, so tests assert that first.
        const std::size_t count = CGBitmapContextGetWidth(context) * CGBitmapContextGetHeight(context);
        std::vector<std::uint32_t> words(count);
        std::memcpy(words.data(), CGBitmapContextGetData(context), count * 4);
        return words;
    }
};

// ImageMagick's own reading of a file as 8-bit RGBA, premultiplied as the loader does.
std::vector<std::uint32_t> ImageMagickPremultiplied(const std::string& path)
{
    const std::string raw = path + ".rgba";
    // An empty result cannot equal the words of a loaded picture, so a failed conversion still
    // fails the comparison.
    if (!CorvelTest::RunConvert("'" + path + "' -depth 8 rgba:'" + raw + "'"))
        return {};
    const std::vector<unsigned char> bytes = CorvelTest::ReadFileBytes(raw);
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
    {
        // Unsigned 32-bit values keep the shift by 24 in range, and adding 127 rounds to the
        // nearest. For (255, 128, 0) at alpha 128 the channels become 128, 64 and 0, giving the
        // word 0x80804000.
        const std::uint32_t r = bytes[i], g = bytes[i + 1], b = bytes[i + 2], a = bytes[i + 3];
        words.push_back(a << 24 | ((r * a + 127) / 255) << 16 | ((g * a + 127) / 255) << 8 | ((b * a + 127) / 255));
    }
    return words;
}

// The checksum that PNG puts after each chunk, worked out bit by bit from the low end.
std::uint32_t Crc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        // Subtracting the low bit from 0 gives all ones or all zeros, so the polynomial is mixed
        // in only when that bit was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Colour type and bit depth from the file's header.
std::pair<int, int> HeaderTypeAndDepth(const std::string& path)
{
    const std::vector<unsigned char> bytes = CorvelTest::ReadFileBytes(path);
    // 8 bytes of signature, 8 of chunk length and type and 13 of header data make 29. The pair
    // returned for a shorter file matches no expected kind.
    if (bytes.size() < 29)
        return {-1, -1};
    return {bytes[25], bytes[24]};
}

} // namespace

TEST(LoadPNGFile, ImageMagickFilesOfEveryKindLoadAsItsPremultipliedRGBA)
{
    const std::string folder = CorvelTest::GraphicsTestFolder();
    struct Case
    {
        const char* name;
        // Has to end in the format prefix, such as PNG24:, because the quoted path is joined on
        // without a space.
        const char* arguments; // what convert makes the file from
        int colorType;
        int bitDepth;
        bool transparent;
    };
    // The grey widths leave rows that end inside a byte: 9 pixels of 1 bit take 2 bytes, 11 of 2
    // bits take 3 and 13 of 4 bits take 7. The loader must skip the spare bits at each row's end.
    const std::vector<Case> cases = {
        {"palette-trns", "-size 6x4 xc:'rgb(200,40,10)' -alpha set -fill none -draw 'color 2,1 point' PNG8:", 3, 8,
         true},
        {"rgb", "-size 7x5 gradient:'rgb(255,0,0)'-'rgb(0,0,255)' PNG24:", 2, 8, false},
        {"rgba-half", "-size 5x3 xc:'rgba(255,128,0,0.5)' PNG32:", 6, 8, true},
        {"grey1", "-size 9x3 pattern:checkerboard -colorspace Gray -define png:bit-depth=1 -define png:color-type=0 PNG:",
         0, 1, false},
        {"grey2", "-size 11x2 gradient: -colorspace Gray -define png:bit-depth=2 -define png:color-type=0 PNG:", 0, 2,
         false},
        {"grey4", "-size 13x2 gradient: -colorspace Gray -define png:bit-depth=4 -define png:color-type=0 PNG:", 0, 4,
         false},
        {"rgb16", "-size 6x6 gradient:'rgb(10,20,30)'-'rgb(250,240,230)' -depth 8 -depth 16 PNG48:", 2, 16, false},
        {"interlaced", "-size 17x9 gradient:'rgb(0,255,0)'-'rgb(255,0,255)' -interlace PNG PNG24:", 2, 8, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder + "/" + c.name + ".png";
        ASSERT_TRUE(CorvelTest::RunConvert(std::string(c.arguments) + "'" + path + "'")) << c.name;
        // The file's own header is checked before loading, so a convert that picks another format
        // is reported as a bad fixture and not as a loader fault.
        const auto [type, depth] = HeaderTypeAndDepth(path);
        ASSERT_EQ(type, c.colorType) << c.name << ": the fixture is not of the kind meant";
        ASSERT_EQ(depth, c.bitDepth) << c.name << ": the fixture is not of the depth meant";
        // Made anew in each round, so one picture is released before the next is loaded.
        Loaded loaded;
        loaded.context = LoadPNGFile(path.c_str(), &loaded.transparent);
        ASSERT_NE(loaded.context, nullptr) << c.name;
        EXPECT_EQ(loaded.transparent, c.transparent) << c.name;
        EXPECT_EQ(CGBitmapContextGetBitsPerPixel(loaded.context), 32u);
        EXPECT_EQ(loaded.Words(), ImageMagickPremultiplied(path)) << c.name;
    }
}

TEST(LoadPNGFile, PaletteTransparentEntriesAreZeroWords)
{
    const std::string path = CorvelTest::GraphicsTestFolder() + "/palette-zero.png";
    ASSERT_TRUE(CorvelTest::RunConvert("-size 4x2 xc:'rgb(0,0,255)' -alpha set -fill none -draw 'color 0,0 point' PNG8:'" +
                                       path + "'"));
    Loaded loaded;
    loaded.context = LoadPNGFile(path.c_str(), &loaded.transparent);
    ASSERT_NE(loaded.context, nullptr);
    EXPECT_TRUE(loaded.transparent);
    const std::vector<std::uint32_t> words = loaded.Words();
    // Premultiplying by alpha 0 clears the colours too, so no blue may remain in the transparent
    // pixel. Its neighbour is opaque blue, alpha in the top byte.
    EXPECT_EQ(words[0], 0x00000000u);
    EXPECT_EQ(words[1], 0xFF0000FFu);
}

TEST(LoadPNGFile, ASavedAndReloadedPictureIsIdentical)
{
    const std::string path = CorvelTest::GraphicsTestFolder() + "/roundtrip.png";
    const std::string saved = CorvelTest::GraphicsTestFolder() + "/roundtrip-saved.png";
    ASSERT_TRUE(CorvelTest::RunConvert("-size 16x8 gradient:'rgba(255,0,0,1)'-'rgba(0,0,255,0.2)' PNG32:'" + path + "'"));
    Loaded first;
    // The flag is optional, and this call passes none.
    first.context = LoadPNGFile(path.c_str(), nullptr);
    ASSERT_NE(first.context, nullptr);
    cairo_surface_t* surface = CGBitmapContextCreateCairoSurface(first.context);
    ASSERT_EQ(cairo_surface_write_to_png(surface, saved.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    Loaded second;
    second.context = LoadPNGFile(saved.c_str(), &second.transparent);
    ASSERT_NE(second.context, nullptr);
    EXPECT_TRUE(second.transparent);
    // Saving divides the colours by alpha and loading multiplies them again, so equal words show
    // that both roundings cancel out, also at low alpha.
    EXPECT_EQ(first.Words(), second.Words());
}

TEST(LoadPNGFile, HostileFilesGiveNullWithoutTransparency)
{
    const std::string folder = CorvelTest::GraphicsTestFolder();
    const std::string good = folder + "/hostile-source.png";
    ASSERT_TRUE(CorvelTest::RunConvert("-size 32x32 gradient: PNG24:'" + good + "'"));
    const std::vector<unsigned char> bytes = CorvelTest::ReadFileBytes(good);
    // The same file declaring a width of 40000, with a fitting checksum.
    std::vector<unsigned char> wide = bytes;
    // The width is stored high byte first in bytes 16 to 19: 40000 is 0x9C40, so the last two
    // become 0x9C and 0x40.
    wide[16] = 0;
    wide[17] = 0;
    wide[18] = 40000 >> 8;
    wide[19] = 40000 & 255;
    // The checksum covers the 4 bytes of chunk type and 13 of data from byte 12 on, and is stored
    // high byte first at byte 29. Without a fitting one the file would be refused for its checksum
    // and the width never tested.
    const std::uint32_t crc = Crc32(&wide[12], 17);
    for (int i = 0; i < 4; ++i)
        wide[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    const std::string big = folder + "/too-wide.png";
    CorvelTest::WriteFileBytes(big, wide);

    struct Case
    {
        const char* name;
        std::vector<unsigned char> content;
    };
    // 20 bytes end just after the width, inside the header chunk; half the file has a whole header
    // but not all of its pixels.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"signature only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8)},
        {"truncated header", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20)},
        {"truncated data", std::vector<unsigned char>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
    };
    std::vector<unsigned char> corrupt = bytes;
    corrupt[16] ^= 0x40u; // the width, under a checksum that no longer fits
    cases.push_back({"bad header checksum", corrupt});
    for (const Case& c : cases)
    {
        const std::string path = folder + "/hostile.png";
        // Every case overwrites the same file, and opening it for output drops the former content.
        CorvelTest::WriteFileBytes(path, c.content);
        // Set to true each time, so the check below proves that a failed load writes false.
        bool transparent = true;
        CGContextRef context = LoadPNGFile(path.c_str(), &transparent);
        EXPECT_EQ(context, nullptr) << c.name;
        EXPECT_FALSE(transparent) << c.name;
        CGContextRelease(context);
    }
    bool transparent = true;
    EXPECT_EQ(LoadPNGFile(big.c_str(), &transparent), nullptr) << "a side above the cap";
    // A failure must also cope with having no flag to write to.
    EXPECT_EQ(LoadPNGFile((folder + "/missing.png").c_str(), nullptr), nullptr);
    EXPECT_EQ(LoadPNGFile(nullptr, &transparent), nullptr);
}

TEST(LoadImageWithImageSource, ReadsJPEGOpaqueTopDownAndNothingElse)
{
    const std::string folder = CorvelTest::GraphicsTestFolder();
    const std::string jpeg = folder + "/picture.jpg";
    // The rectangle covers rows 0 to 3, so the upper half is blue and the lower half keeps the
    // first colour. A picture loaded upside down would swap the two.
    ASSERT_TRUE(CorvelTest::RunConvert("-size 16x8 xc:'rgb(200,100,50)' -fill 'rgb(0,0,255)' -draw 'rectangle 0,0 "
                                       "15,3' -quality 100 JPEG:'" + jpeg + "'"));
    bool transparent = true;
    CGContextRef context = Corvel::Graphics::LoadImageWithImageSource(jpeg.c_str(), &transparent);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(transparent);
    EXPECT_EQ(Corvel::Graphics::GetBitmapContextSize(context), Corvel::Core::C2DSize(16, 8));
    const auto* words = static_cast<const std::uint32_t*>(CGBitmapContextGetData(context));
    // Alpha must be exactly 255, while each colour may be off by 8 for what JPEG loses.
    auto near = [](std::uint32_t word, int r, int g, int b) {
        return (word >> 24) == 255 && std::abs(int((word >> 16) & 255) - r) <= 8 &&
               std::abs(int((word >> 8) & 255) - g) <= 8 && std::abs(int(word & 255) - b) <= 8;
    };
    EXPECT_TRUE(near(words[0], 0, 0, 255)) << std::hex << words[0]; // row 0 is the top row
    EXPECT_TRUE(near(words[16 * 7 + 5], 200, 100, 50)) << std::hex << words[16 * 7 + 5];
    // User space points down from the top-left corner.
    const CGAffineTransform ctm = CGContextGetCTM(context);
    // With d = -1 and ty = 8, user y 0 lands at 8, the top edge of the upward-pointing device
    // space, and y 8 lands at 0.
    EXPECT_EQ(ctm.d, -1.0);
    EXPECT_EQ(ctm.ty, 8.0);
    CGContextRelease(context);

    const std::string png = folder + "/not-a-jpeg.png";
    ASSERT_TRUE(CorvelTest::RunConvert("-size 4x4 xc:red PNG24:'" + png + "'"));
    // A sound PNG is refused as well, and so are an empty and a null path.
    EXPECT_EQ(Corvel::Graphics::LoadImageWithImageSource(png.c_str(), &transparent), nullptr);
    EXPECT_EQ(Corvel::Graphics::LoadImageWithImageSource("", &transparent), nullptr);
    EXPECT_EQ(Corvel::Graphics::LoadImageWithImageSource(nullptr, nullptr), nullptr);
}
