/*
 * Tests the path from a font description to a loaded Pango font and on to the cairo face that
 * surfaces select. Descriptions that match share one counted entry in a manager, while a plain
 * CFont makes and holds its own native font; both look at their description again when the native
 * font is next asked for. The later tests register font files for the process and repeat
 * registration and font use on two threads. Those tests share process-wide font state, so each has
 * to take back what it registered.
 */
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CSharedFont.h"
#include "Graphics/NativeFont.h"

#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>

#include "Tests/Support/FontLibrarySuppressions.h"
#include "Tests/Support/RenamedFontFile.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Corvel::Graphics;

// What the sanitizers report of the drawing libraries themselves, for the whole suite.
// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process, would all count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker calls this function by its fixed name, hence the C linkage; leaks whose
    // stack passes through this library are left out of its report.
    return "leak:libfontconfig.so\n";
}

// Pango matches fonts on a thread of its own and hands the patterns over under GLib's
// futex locks, which ThreadSanitizer does not see: the hand-over looks like a race. A font
// map dropped while that thread still sorts is freed there, in GLib's and Pango's cairo
// code, whose stacks the detector cannot follow back to Pango.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

namespace
{

// With characterSize true the size is in points; with false it is a cell height, of which three
// quarters, rounded up, are the points.
CFontDescription Describe(const char* name, int size, bool characterSize, int weight = 400, bool italic = false)
{
    CFontDescription description;
    description.SetName(name);
    description.SetSize(size, characterSize);
    description.SetWeight(weight);
    description.SetItalic(italic);
    return description;
}

// Connected to a description's change event, it counts how often the event fires.
struct CNotifyCounter : Corvel::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};

// Reads the family back from the loaded font, which can differ from the one asked for when Pango
// had to substitute another.
std::string FamilyOf(PangoFont* font)
{
    CFontDescription description;
    DescribeNativeFont(font, description);
    return description.GetName();
}

std::string MakeRenamedFontFile()
{
    return Corvel::Test::WriteRenamedFontFile(CorvelTest::GraphicsTestFolder());
}

} // namespace

// Six calls change something: the name, the size, the size mode, the weight, underline and
// strike-out. The repeated calls, and italic and quality set to the values they already have, must
// stay silent.
TEST(CFontDescription, SettersNotifyOnlyOnAChange)
{
    CFontDescription description;
    EXPECT_STREQ(description.GetName(), "");
    EXPECT_EQ(description.GetSize(), 0);
    EXPECT_EQ(description.GetQuality(), 1);
    EXPECT_EQ(description.GetWeight(), 400);
    EXPECT_TRUE(description.IsCharacterSize());
    CNotifyCounter counter;
    description.GetChangeEvent().Connect(counter);

    description.SetName("DejaVu Sans");
    description.SetName("DejaVu Sans");
    description.SetSize(12, true);
    description.SetSize(12, true);
    description.SetSize(12, false); // the mode alone is a change
    description.SetWeight(700);
    description.SetWeight(700);
    description.SetItalic(false);
    description.SetUnderline(true);
    description.SetStrikeOut(true);
    description.SetQuality(1);
    EXPECT_EQ(counter.count, 6);
}

TEST(CFontDescription, AssignCopiesOnlyWhatDoesNotMatch)
{
    CFontDescription target = Describe("DejaVu Sans", 12, true, 700);
    CNotifyCounter counter;
    target.GetChangeEvent().Connect(counter);

    // Quality and underline are not part of matching, so this description counts as equal to the
    // target and Assign copies nothing, not even those two values.
    CFontDescription onlyQuality = Describe("DejaVu Sans", 12, true, 700);
    onlyQuality.SetQuality(3);
    onlyQuality.SetUnderline(true);
    target.Assign(onlyQuality);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(target.GetQuality(), 1);
    EXPECT_FALSE(target.IsUnderline());

    CFontDescription other = Describe("DejaVu Serif", 16, false, 400, true);
    other.SetQuality(3);
    other.SetStrikeOut(true);
    target.Assign(static_cast<const IFontDescription&>(other));
    // Name, size, mode, weight, italic, quality and strike-out all travel in this one assignment,
    // yet listeners hear a single event.
    EXPECT_EQ(counter.count, 1);
    EXPECT_STREQ(target.GetName(), "DejaVu Serif");
    EXPECT_EQ(target.GetSize(), 16);
    EXPECT_FALSE(target.IsCharacterSize());
    EXPECT_TRUE(target.IsItalic());
    EXPECT_EQ(target.GetQuality(), 3);
    EXPECT_TRUE(target.IsStrikeOut());
    EXPECT_EQ(target.GetWeight(), 400);

    // Unlike Assign, the copy constructor takes the quality in any case, which the match alone
    // would not show.
    const CFontDescription copy(target);
    EXPECT_TRUE(FontDescriptionsMatch(copy, target));
    EXPECT_EQ(copy.GetQuality(), 3);
}

TEST(FontDescriptionsMatch, ComparesNameSizeWeightAndItalic)
{
    struct Case
    {
        CFontDescription a;
        CFontDescription b;
        bool match;
    };
    CFontDescription underlined = Describe("DejaVu Sans", 12, true);
    underlined.SetUnderline(true);
    underlined.SetQuality(0);
    // Sizes are compared in points after conversion, so 16 as a cell height equals 12 points, and
    // 15 (11.25) rounds up to 12 as well. The other pairs differ in exactly one of the compared
    // properties or in none.
    const std::vector<Case> cases = {
        {Describe("DejaVu Sans", 12, true, 700), Describe("DejaVu Sans", 16, false, 700), true}, // 16 * 0.75
        {Describe("DejaVu Sans", 15, false), Describe("DejaVu Sans", 12, true), true},           // ceil(11.25)
        {Describe("DejaVu Sans", 16, false), Describe("DejaVu Sans", 16, false), true},
        {Describe("DejaVu Sans", 12, true), underlined, true},
        {Describe("DejaVu Sans", 12, true), Describe("DejaVu Sans", 13, true), false},
        {Describe("DejaVu Sans", 12, true), Describe("DejaVu Serif", 12, true), false},
        {Describe("DejaVu Sans", 12, true, 700), Describe("DejaVu Sans", 12, true, 600), false},
        {Describe("DejaVu Sans", 12, true), Describe("DejaVu Sans", 12, true, 400, true), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontDescriptionsMatch(c.a, c.b), c.match) << c.a.GetName() << " " << c.a.GetSize() << " / "
                                                            << c.b.GetName() << " " << c.b.GetSize();
    EXPECT_EQ(CellHeightToPointSize(16), 12);
    EXPECT_EQ(CellHeightToPointSize(15), 12);
    // 0.75 rounds up to 1, so the smallest cell height does not end as a size of zero.
    EXPECT_EQ(CellHeightToPointSize(1), 1);
}

TEST(CFontManager, MatchingDescriptionsShareOneEntry)
{
    CFontManager manager;
    const CFontDescription points = Describe("DejaVu Sans", 12, true, 700);
    const CFontDescription cell = Describe("DejaVu Sans", 16, false, 700);
    CSharedFont byPoints(manager, points);
    CSharedFont byCell(manager, cell);
    // Both fonts have to ask for their native font before the use counts are read, as the counts
    // stand for fonts in use.
    PangoFont* first = byPoints.GetNativeFont();
    PangoFont* second = byCell.GetNativeFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Either description finds the entry, because the lookup uses the same matching as the
    // comparison: 16 as a cell height is 12 points.
    EXPECT_EQ(manager.GetUseCount(points), 2);
    EXPECT_EQ(manager.GetUseCount(cell), 2);
    EXPECT_DOUBLE_EQ(byCell.GetNativeFontSize(nullptr), 12.0);

    // Quality and underline take no part in the key.
    CFontDescription underlined = points;
    underlined.SetUnderline(true);
    underlined.SetQuality(3);
    CSharedFont third(manager, underlined);
    EXPECT_EQ(third.GetNativeFont(), first);
    EXPECT_EQ(manager.GetUseCount(points), 3);
}

// Follows one entry from two users down to none. A changed description moves its font to another
// entry at the next GetNativeFont, and the old entry lives on until its last user leaves.
TEST(CFontManager, ARenamedFontMovesToANewEntryAndTheLastUserReleases)
{
    CFontManager manager;
    const CFontDescription sans = Describe("DejaVu Sans", 12, true);
    auto first = std::make_unique<CSharedFont>(manager, sans);
    CSharedFont second(manager, sans);
    first->GetNativeFont();
    PangoFont* native = second.GetNativeFont();
    // The test's own reference keeps the object alive after the entry has gone, so its count can
    // still be read below.
    g_object_ref(native);
    const unsigned before = G_OBJECT(native)->ref_count;
    EXPECT_EQ(manager.GetUseCount(sans), 2);

    second.GetDescription().SetName("DejaVu Serif");
    // This call does the move: it leaves the sans entry to the first font alone and makes a serif
    // entry with one user.
    PangoFont* serif = second.GetNativeFont();
    EXPECT_EQ(FamilyOf(serif), "DejaVu Serif");
    EXPECT_EQ(manager.GetUseCount(sans), 1);
    EXPECT_EQ(manager.GetUseCount(second.GetDescription()), 1);

    first.reset();
    EXPECT_EQ(manager.GetUseCount(sans), 0);
    EXPECT_EQ(G_OBJECT(native)->ref_count, before - 1); // the entry's reference went
    g_object_unref(native);

    // Releasing a description without an entry must not lower the count of any other.
    manager.ReleaseNativeFont(Describe("No Such Entry", 9, true)); // nothing happens
    EXPECT_EQ(manager.GetUseCount(second.GetDescription()), 1);
}

TEST(CFont, MakesItsNativeFontAgainAfterAChange)
{
    CFont font(Describe("DejaVu Sans", 12, true));
    PangoFont* sans = font.GetNativeFont();
    ASSERT_NE(sans, nullptr);
    // Without a change in between, the same native font is handed out again.
    EXPECT_EQ(font.GetNativeFont(), sans);
    EXPECT_EQ(FamilyOf(sans), "DejaVu Sans");
    // Editing the description in place is enough; the next GetNativeFont notices it and loads the
    // new family.
    font.GetDescription().SetName("DejaVu Serif");
    EXPECT_EQ(FamilyOf(font.GetNativeFont()), "DejaVu Serif");

    const std::unique_ptr<IFont> clone(font.Clone());
    EXPECT_NE(dynamic_cast<CFont*>(clone.get()), nullptr);
    EXPECT_TRUE(FontDescriptionsMatch(clone->GetDescription(), font.GetDescription()));

    // Detaching hands the reference to the caller. The font made from it below takes that over,
    // which is why the test never releases it.
    PangoFont* detached = font.DetachNativeFont();
    EXPECT_EQ(FamilyOf(detached), "DejaVu Serif");
    // A font made from a native font describes itself from it.
    CFont adopted(detached);
    EXPECT_STREQ(adopted.GetDescription().GetName(), "DejaVu Serif");
    // A description read from a native font gets quality 2, whereas a fresh one has 1.
    EXPECT_EQ(adopted.GetDescription().GetQuality(), 2);
    EXPECT_EQ(adopted.GetNativeFont(), detached);
    // Without a native font the description falls back to its defaults, and the size in points is
    // 0 instead of a crash on null.
    adopted.SetNativeFont(nullptr);
    EXPECT_STREQ(adopted.GetDescription().GetName(), "");
    EXPECT_EQ(adopted.GetDescription().GetQuality(), 1);
    EXPECT_EQ(adopted.GetNativeFont(), nullptr);
    EXPECT_DOUBLE_EQ(adopted.GetNativeFontSize(nullptr), 0.0);
}

TEST(NativeFont, DescribesSizeRoundedAndStyle)
{
    struct Case
    {
        CFontDescription description;
        const char* family;
        int size;
        int weight;
        bool italic;
    };
    // The expected values are those of the loaded font, not of the request: cell height 16 comes
    // back as 12 points, size 0 as the default 12, and weight 600 as 400.
    const std::vector<Case> cases = {
        {Describe("DejaVu Sans", 13, true), "DejaVu Sans", 13, 400, false},
        {Describe("DejaVu Sans", 16, false, 700, true), "DejaVu Sans", 12, 700, true},
        {Describe("DejaVu Serif", 0, true), "DejaVu Serif", 12, 400, false}, // the default size
        {Describe("DejaVu Sans", 12, true, 600), "DejaVu Sans", 12, 400, false}, // only 700 is bold
    };
    for (const Case& c : cases)
    {
        PangoFont* font = CreateNativeFont(c.description);
        ASSERT_NE(font, nullptr);
        CFontDescription described;
        // Underline is set beforehand to prove that describing a font overwrites what the
        // description held before.
        described.SetUnderline(true);
        DescribeNativeFont(font, described);
        EXPECT_STREQ(described.GetName(), c.family);
        EXPECT_EQ(described.GetSize(), c.size) << c.family;
        EXPECT_TRUE(described.IsCharacterSize());
        EXPECT_EQ(described.GetWeight(), c.weight) << c.family;
        EXPECT_EQ(described.IsItalic(), c.italic) << c.family;
        EXPECT_EQ(described.GetQuality(), 2);
        EXPECT_FALSE(described.IsUnderline());
        // CreateNativeFont gives the caller a reference, so each font made here is released once.
        ReleaseNativeFontReference(font);
    }

    // 12.5 points describe as 13: load it through Pango directly, as a platform font.
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* half = pango_font_description_from_string("DejaVu Sans 12.5");
    PangoFont* font = pango_font_map_load_font(map, context, half);
    CFontDescription described;
    DescribeNativeFont(font, described);
    EXPECT_EQ(described.GetSize(), 13);
    g_object_unref(font);
    pango_font_description_free(half);
    g_object_unref(context);
    g_object_unref(map);

    // The byte 0xFF cannot occur in UTF-8, and Pango works with UTF-8 names, so no font is made.
    CFontDescription notUtf8 = Describe("Dej\xFF", 12, true);
    EXPECT_EQ(CreateNativeFont(notUtf8), nullptr);
}

TEST(NativeFont, SurfacesSelectItsCairoFaceAtItsPointSize)
{
    PangoFont* font = CreateNativeFont(Describe("DejaVu Sans", 16, false, 700));
    cairo_font_face_t* face = GetNativeFontFace(font);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(cairo_font_face_get_type(face), CAIRO_FONT_TYPE_FT);
    EXPECT_DOUBLE_EQ(GetNativeFontPointSize(font), 12.0);
    // Both functions accept null and answer with null and 0, so a font that failed to load can be
    // passed on.
    EXPECT_EQ(GetNativeFontFace(nullptr), nullptr);
    EXPECT_DOUBLE_EQ(GetNativeFontPointSize(nullptr), 0.0);

    // The face at that size measures like the font's own scaled font.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    // Text can only be measured through a cairo context, which needs some surface; its 4 x 4
    // pixels play no part in the result.
    cairo_t* cr = cairo_create(target);
    cairo_set_font_face(cr, face);
    // Cell height 16 gives 12 here. Face and size are set separately, so a size that did not fit
    // the face would show up in the extents.
    cairo_set_font_size(cr, GetNativeFontPointSize(font));
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    cairo_font_extents_t own;
    cairo_scaled_font_extents(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)), &own);
    EXPECT_NEAR(extents.ascent, own.ascent, 1e-9);
    EXPECT_NEAR(extents.descent, own.descent, 1e-9);
    EXPECT_GT(extents.ascent, 10.0);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    ReleaseNativeFontReference(font);
}

TEST(NativeFont, TheUIFontIsSansSerifAt13PointsAndDescribesTheDefaultFont)
{
    PangoFont* ui = GetSystemUIFont();
    ASSERT_NE(ui, nullptr);
    EXPECT_DOUBLE_EQ(GetNativeFontPointSize(ui), 13.0);
    EXPECT_EQ(FamilyOf(ui), "DejaVu Sans"); // what fontconfig makes of "sans-serif" here
    ReleaseNativeFontReference(ui);

    const IFontDescription& standard = GetDefaultFontDescription();
    EXPECT_STREQ(standard.GetName(), "DejaVu Sans");
    EXPECT_EQ(standard.GetSize(), 13);
    EXPECT_NE(dynamic_cast<CSharedFont*>(&CFontManager::GetDefaultFont()), nullptr);
    // The default entry is held once for the life of the process, besides any user.
    EXPECT_GE(GetGlobalFontManager().GetUseCount(standard), 1);
}

namespace
{

// Tells whether the renamed family is registered at this moment. When it is not, Pango still
// returns a font, of another family, so the name is compared instead of testing for null. A new
// native font is made on each call, so that an earlier answer is not reused.
bool RenamedFamilyIsFound()
{
    PangoFont* font = CreateNativeFont(Describe(Corvel::Test::kRenamedFontFamily, 12, true));
    const std::string family = FamilyOf(font);
    ReleaseNativeFontReference(font);
    return family == Corvel::Test::kRenamedFontFamily;
}

} // namespace

TEST(NativeFont, FontFilesThatAreNotThereRegisterNothing)
{
    EXPECT_FALSE(RegisterFontFile(nullptr));
    EXPECT_FALSE(RegisterFontFile(""));
    const std::string missing = CorvelTest::GraphicsTestFolder() + "/missing.ttf";
    EXPECT_FALSE(RegisterFontFile(missing.c_str()));
    // A failed registration counts nothing that a later one would have to take back.
    UnregisterFontFile(missing.c_str());
    UnregisterFontFile(nullptr);
}

// Each editor of the process registers its skin's font files and takes them back when
// it closes: the faces go only with the last registration.
TEST(NativeFont, AFontFileStaysRegisteredUntilItsLastRegistrationIsTakenBack)
{
    const std::string path = MakeRenamedFontFile();
    // The family must be unknown at the start, or the steps below would prove nothing; a
    // registration left over from another test would stop the test here.
    ASSERT_FALSE(RenamedFamilyIsFound());
    struct Step
    {
        bool registers;
        bool foundAfter;
    };
    // The registrations run 0, 1, 2, 1, 2, 1, 0, 0, 1, 0, and the family is found exactly while
    // the number is above zero. The surplus removal at the eighth step must not push it below
    // zero, or the registration after it would not bring the family back.
    const Step steps[] = {
        {false, false}, // not registered: nothing happens
        {true, true},   {true, true},   {false, true}, {true, true},
        {false, true},  {false, false}, {false, false}, // one too many: still nothing
        {true, true},   {false, false},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        if (step.registers)
            EXPECT_TRUE(RegisterFontFile(path.c_str())) << "step " << index;
        else
            UnregisterFontFile(path.c_str());
        EXPECT_EQ(RenamedFamilyIsFound(), step.foundAfter) << "step " << index;
        ++index;
    }
}

// Two threads each add and remove one registration 50 times on top of the one held here, so the
// count must end where it began. A lost registration would make the family vanish too early, a
// lost removal would keep it after the last one.
TEST(NativeFont, RegistrationsFromTwoThreadsAtOnceAreEachCounted)
{
    const std::string path = MakeRenamedFontFile();
    ASSERT_TRUE(RegisterFontFile(path.c_str())); // held across the race
    const auto work = [&path]
    {
        bool registered = true;
        for (int i = 0; i < 50; ++i)
        {
            // The call stands before the && so that it runs even after an earlier failure;
            // otherwise the removal below would have no partner.
            registered = RegisterFontFile(path.c_str()) && registered;
            UnregisterFontFile(path.c_str());
        }
        return registered;
    };
    bool first = false;
    std::thread other([&] { first = work(); });
    const bool second = work();
    // The result of the other thread may be read only after the join.
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(RenamedFamilyIsFound());
    UnregisterFontFile(path.c_str());
    EXPECT_FALSE(RenamedFamilyIsFound());
}

// Both threads use one manager, fighting over a common entry while they create and drop entries of
// their own.
TEST(CFontManager, FontsComeAndGoOnTwoThreadsAtOnce)
{
    CFontManager manager;
    const CFontDescription shared = Describe("DejaVu Sans", 11, true);
    const auto work = [&manager, &shared](int points)
    {
        for (int i = 0; i < 200; ++i)
        {
            CSharedFont common(manager, shared);
            // The sizes run through 8 to 10 on one thread and 20 to 22 on the other, so these
            // entries are never shared between the threads, but the manager's table changes all
            // the time.
            CSharedFont own(manager, Describe("DejaVu Serif", points + i % 3, true));
            if (common.GetNativeFont() == nullptr || GetNativeFontFace(own.GetNativeFont()) == nullptr)
                return false;
            // This font does not go through the manager, so loading fonts directly is also tried
            // at the same moment.
            CFont plain(shared);
            if (GetNativeFontPointSize(plain.GetNativeFont()) != 11.0)
                return false;
        }
        return true;
    };
    bool first = false;
    bool second = false;
    std::thread other([&] { first = work(8); });
    // One run stays on the test's own thread, so two threads are enough for the contention.
    second = work(20);
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // The fonts die at the end of each round, so no use of the common entry may be left.
    EXPECT_EQ(manager.GetUseCount(shared), 0);
}
