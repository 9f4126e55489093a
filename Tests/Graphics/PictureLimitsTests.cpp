/*
 * Probes where LoadImageByExtension stops accepting PNG, JPEG and SVG pictures, by the length of a
 * side and by the number of pixels. The files are written here with cairo, libjpeg or as plain SVG
 * text, and WithJpegSize then makes a small JPEG claim a size it was never encoded at. Two further
 * tests damage the JPEG stream itself, by cutting it short and by repeating scan headers. Each of
 * those two loads the undamaged file first, so the refusal can only come from the change.
 */
#include "Graphics/PictureLimits.h"

#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/LoadImageByExtension.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "GraphicsTestFiles.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace
{

using Corvel::Graphics::LoadImageByExtension;

// Frees the context when a test or a loop round ends. The flag starts as true, so expecting false
// shows that the loader wrote it.
struct SLoadedPicture
{
    CGContextRef context = nullptr;
    bool transparent = true;
    ~SLoadedPicture() { CGContextRelease(context); }
};

// The same JPEG with its frame header declaring another size; empty without a frame.
std::vector<unsigned char> WithJpegSize(std::vector<unsigned char> bytes, unsigned width, unsigned height)
{
    // Looks for the first baseline (C0) or progressive (C2) frame marker. Two bytes of marker, two
    // of length and one of precision come before the height, hence byte 5, with the width at 7.
    // Both are stored high byte first: 16385 is 0x4001 and becomes 0x40, 0x01. The loop bound
    // keeps byte 8 inside the data.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
    {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
        {
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height & 255);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width & 255);
            return bytes;
        }
    }
    return {};
}

// A baseline (or progressive) JPEG of the size, in three components, with a pattern that
// does not compress to nothing.
void WritePatternJpeg(const std::string& path, unsigned width, unsigned height, bool progressive = false)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT needs a function that returns void, and it ends this helper only, not the test that
    // called it.
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before the compressor is created. The standard one ends
    // the process on a libjpeg error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the progressive script
    // replaces part of them and so comes after.
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(3 * static_cast<std::size_t>(width));
    while (info.next_scanline < info.image_height)
    {
        // The cast keeps the low byte: in row 0, index 10 gives 370 ^ 1 = 371, stored as 115.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((i * 37 + info.next_scanline * 91) ^ (i >> 3));
        JSAMPROW pointer = row.data();
        // Each call moves next_scanline on by one, which is what ends the loop.
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Finishing writes out the remaining data and the end marker, so the file may be closed only
    // afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The folder of this file's pictures, made when missing.
std::string LimitsFolder()
{
    const std::string folder = CorvelTest::GraphicsTestFolder() + "/limits";
    std::filesystem::create_directories(folder);
    return folder;
}

// Sizes without a unit count as pixels. The text stays short whatever size it declares.
std::string SVGOfSize(const std::string& width, const std::string& height)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\"><rect width=\"4\" height=\"1\" fill=\"red\"/></svg>";
}

TEST(PictureLimits, EachLoaderRefusesAPictureBeyondTheLimitsAndLoadsOneWithin)
{
    const std::string folder = LimitsFolder();
    const std::string jpeg = folder + "/source.jpg";
    WritePatternJpeg(jpeg, 16, 8);
    const std::vector<unsigned char> jpegBytes = CorvelTest::ReadFileBytes(jpeg);
    // Without a frame header the patched copies would be empty files, refused for that and not for
    // their size.
    ASSERT_FALSE(WithJpegSize(jpegBytes, 16, 8).empty());

    struct SCase
    {
        const char* name;
        std::string file;
        std::int64_t width; // 0: refused
        std::int64_t height;
    };
    std::vector<SCase> cases;
    // One width on the limit and one just past it, both complete PNG files, so only the size sets
    // them apart.
    for (const int width : {16384, 16385})
    {
        const std::string path = folder + "/" + std::to_string(width) + "x1.png";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, 1);
        ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        cases.push_back({"PNG", path, width == 16384 ? width : 0, 1});
    }
    const std::string wideJpeg = folder + "/16384x1.jpg";
    WritePatternJpeg(wideJpeg, 16384, 1);
    cases.push_back({"JPEG", wideJpeg, 16384, 1});
    const std::string wider = folder + "/16385x1.jpg";
    // Takes the accepted file and raises only its declared width by one.
    CorvelTest::WriteFileBytes(wider, WithJpegSize(CorvelTest::ReadFileBytes(wideJpeg), 16385, 1));
    cases.push_back({"JPEG", wider, 0, 0});
    // Declared by a header of a few hundred bytes: refused before the pixels are made.
    const std::string huge = folder + "/huge.jpg";
    // 32768 squared is 2^30 pixels, which would need 4 GiB at 4 bytes each.
    CorvelTest::WriteFileBytes(huge, WithJpegSize(jpegBytes, 32768, 32768));
    cases.push_back({"JPEG declaring 32768 x 32768", huge, 0, 0});
    const std::string tooMany = folder + "/too-many.jpg";
    // Both sides are well under 16384, so only the count of 67117056 pixels, one row more than
    // 8192 x 8192, can be the reason to refuse.
    CorvelTest::WriteFileBytes(tooMany, WithJpegSize(jpegBytes, 8192, 8193));
    cases.push_back({"JPEG above the pixel count", tooMany, 0, 0});
    const struct
    {
        const char* width;
        const char* height;
        // 0 stands for a refusal, as in SCase. The height of 1 added below matters only for the
        // one that loads.
        std::int64_t loadedWidth;
    } svgs[] = {{"16384", "1", 16384}, {"16385", "1", 0}, {"8192", "8193", 0}, {"32767", "32767", 0}};
    for (const auto& svg : svgs)
    {
        const std::string path = folder + "/" + svg.width + "x" + svg.height + ".svg";
        const std::string text = SVGOfSize(svg.width, svg.height);
        CorvelTest::WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
        cases.push_back({"SVG", path, svg.loadedWidth, 1});
    }

    for (const SCase& c : cases)
    {
        // Names the case and its file in every failure of this round.
        SCOPED_TRACE(std::string(c.name) + " " + c.file);
        SLoadedPicture loaded;
        loaded.context = LoadImageByExtension(c.file.c_str(), &loaded.transparent);
        if (c.width == 0)
        {
            EXPECT_EQ(loaded.context, nullptr);
            continue;
        }
        ASSERT_NE(loaded.context, nullptr);
        EXPECT_EQ(static_cast<std::int64_t>(CGBitmapContextGetWidth(loaded.context)), c.width);
        EXPECT_EQ(static_cast<std::int64_t>(CGBitmapContextGetHeight(loaded.context)), c.height);
    }
}

TEST(PictureLimits, AJPEGFileThatEndsBeforeItsPictureIsRefused)
{
    const std::string folder = LimitsFolder();
    const std::string whole = folder + "/whole.jpg";
    WritePatternJpeg(whole, 64, 64);
    const std::vector<unsigned char> bytes = CorvelTest::ReadFileBytes(whole);
    // Keeps the cut file at 300 bytes or more, so it is not just a bare signature.
    ASSERT_GT(bytes.size(), 600u);
    SLoadedPicture loaded;
    loaded.context = LoadImageByExtension(whole.c_str(), &loaded.transparent);
    EXPECT_NE(loaded.context, nullptr);
    EXPECT_FALSE(loaded.transparent);

    // The decoder would make up the missing rows; what the file holds is no picture.
    const std::string cut = folder + "/cut.jpg";
    CorvelTest::WriteFileBytes(cut, std::vector<unsigned char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    SLoadedPicture truncated;
    truncated.context = LoadImageByExtension(cut.c_str(), &truncated.transparent);
    EXPECT_EQ(truncated.context, nullptr);
    EXPECT_FALSE(truncated.transparent);
}

// Each scan of a progressive file is a pass over the whole picture, and a scan's header
// alone, a few bytes, makes one: a file may not repeat them without end.
TEST(PictureLimits, AProgressiveJPEGLoadsAndOneOfEndlessScansIsRefused)
{
    const std::string folder = LimitsFolder();
    const std::string progressive = folder + "/progressive.jpg";
    WritePatternJpeg(progressive, 64, 64, true);
    const std::vector<unsigned char> bytes = CorvelTest::ReadFileBytes(progressive);
    SLoadedPicture loaded;
    loaded.context = LoadImageByExtension(progressive.c_str(), &loaded.transparent);
    ASSERT_NE(loaded.context, nullptr);
    EXPECT_EQ(CGBitmapContextGetWidth(loaded.context), 64u);

    // The last scan's header, repeated before the end of the file.
    std::size_t lastScan = 0;
    // Finds the start of the last scan. Inside compressed data a 0xFF byte is followed by a
    // stuffed 0 or a restart marker, so this pair does not turn up there by chance.
    for (std::size_t i = 2; i + 3 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            lastScan = i;
    ASSERT_GT(lastScan, 0u);
    // The lines below cut off the last two bytes, which must therefore be the end marker.
    ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
    ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
    // The length field counts itself but not the marker, hence the 2. A scan of one component has
    // length 8, so 10 bytes are copied.
    const std::size_t header = 2 + (static_cast<std::size_t>(bytes[lastScan + 2]) << 8 | bytes[lastScan + 3]);
    // The end marker comes off, the headers go in and the marker is put back, so the file still
    // ends properly. At 10 bytes a header, 1000 copies add only about 10 kB.
    std::vector<unsigned char> endless(bytes.begin(), bytes.end() - 2);
    for (int copy = 0; copy < 1000; ++copy)
        endless.insert(endless.end(), bytes.begin() + lastScan, bytes.begin() + lastScan + header);
    endless.push_back(0xFF);
    endless.push_back(0xD9);
    const std::string repeated = folder + "/endless-scans.jpg";
    CorvelTest::WriteFileBytes(repeated, endless);
    SLoadedPicture refused;
    refused.context = LoadImageByExtension(repeated.c_str(), &refused.transparent);
    // The scans before the copies are those of the file that loaded above, so the repetition alone
    // must cause the refusal.
    EXPECT_EQ(refused.context, nullptr);
    EXPECT_FALSE(refused.transparent);
}

} // namespace
