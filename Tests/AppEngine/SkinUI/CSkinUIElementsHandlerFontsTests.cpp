/*
 * Checks how a skin loads font files, how font attributes change a font state, and how font sizes
 * are exposed as parameters in unscaled units. SSkin ties one skin's data, parser and handler to a
 * single log, and its destructor clears the data, so ending an SSkin also gives up the fonts it
 * loaded. Loaded fonts are visible beyond the skin that loaded them, so the tests that load a file
 * query RenamedFamilyIsFound around each release and expect the family to be gone at the end.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "Core/CNamedAttributes.h"
#include "Core/TIArgReturnCommand.h"
#include "DataModel/CCaptureText.h"
#include "DataModel/GUIWidgets/CGUISysActionButton.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "GUI/CTextEditBoxBase.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CSharedFont.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/NativeFont.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/SkinUI/AttributePairs.h"
#include "Tests/AppEngine/SkinUI/RenamedFontCheck.h"
#include "Tests/Support/RenamedFontFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Attribute = std::pair<const char*, const char*>;
using Corvel::Test::Attributes;
using Corvel::Test::RenamedFamilyIsFound;
using Messages = std::vector<std::string>;

// Deletes what an earlier run left behind, which matters to tests that depend on the font file
// being absent at first. Tests need different names, or one would wipe the folder of another.
// CORVEL_TEST_TMP, when set, replaces /tmp as the base.
std::string Folder(const char* name)
{
    const char* root = std::getenv("CORVEL_TEST_TMP");
    const std::string folder = std::string(root != nullptr ? root : "/tmp") + "/skin-fonts/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A parse-pass start handler made of a test's lambda.
class CProbeStart : public Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>
{
public:
    // The body is only stored here and runs when the parser meets the element, so whatever it
    // captures by reference must live until the parse is over.
    explicit CProbeStart(std::function<bool(const Containers::IConstNamedAttributes&)> body)
        : m_Body(std::move(body))
    {
    }
    bool Execute(const Containers::IConstNamedAttributes& attributes) override { return m_Body(attributes); }

private:
    std::function<bool(const Containers::IConstNamedAttributes&)> m_Body;
};

// One skin's data and the handler that builds it, at a skin scale.
struct SSkin
{
    // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
    // constructor does not permit. A failed Init is reported, but the test goes on.
    explicit SSkin(double scale = 1.0)
    {
        skin.SetScaleFactor(scale);
        EXPECT_TRUE(handler.Init(&log, &parser, &skin, nullptr, nullptr));
    }
    // The body runs before the members are destroyed, so the skin is cleared while its log, parser
    // and handler still exist.
    ~SSkin() { skin.Clear(); }

    bool ParseFile(const std::string& folder, const std::string& markup)
    {
        // The stream is a temporary that closes at the end of its statement, so the parser finds
        // the whole text. Skins may share a folder, since each one's skin.xml is parsed before the
        // next overwrites it.
        const std::string path = folder + "/skin.xml";
        std::ofstream(path) << markup;
        return parser.ParseFile(path.c_str());
    }
    // Has to stay the first member: parser and skin take its address when they are built, and
    // members are destroyed in reverse, so the log outlives both.
    Corvel::AppEngine::Test::CRecordingLog log;
    CSkinParser parser{&log};
    CGUISkinData skin{nullptr, nullptr, nullptr, nullptr, &log};
    CSkinUIElementsHandler handler;
};

TEST(SkinFonts, LoadFontFailuresAreReportedUnlessMissingFilesAreIgnored)
{
    const std::string folder = Folder("failures");
    const std::string missing = folder + "/missing.ttf";
    struct SCase
    {
        std::vector<Attribute> attributes;
        bool result;
        Messages errors;
    };
    // Only the exact text "true" silences a missing file; "1" and "TRUE" still fail with the
    // message. A missing file attribute is an error even when missing files are ignored.
    const SCase cases[] = {
        {{}, false, {"0:Cannot load font. \"file\" attribute missing."}},
        {{{"ignore_missing", "true"}}, false, {"0:Cannot load font. \"file\" attribute missing."}},
        {{{"file", "missing.ttf"}}, false, {"0:Could not load font " + missing}},
        {{{"file", "missing.ttf"}, {"ignore_missing", "1"}}, false, {"0:Could not load font " + missing}},
        {{{"file", "missing.ttf"}, {"ignore_missing", "TRUE"}}, false, {"0:Could not load font " + missing}},
        {{{"file", "missing.ttf"}, {"ignore_missing", "true"}}, true, {}},
    };
    for (const SCase& c : cases)
    {
        SSkin s;
        // The handler is called directly and no skin file is parsed, so the root must be set by
        // hand for "missing.ttf" to resolve to the full path in the message.
        s.parser.SetRootPath(folder.c_str());
        Containers::CNamedAttributes attributes;
        for (const Attribute& a : c.attributes)
            attributes.SetValue(a.first, a.second);
        EXPECT_EQ(s.handler.StartLoadFont(attributes), c.result) << ::testing::PrintToString(s.log.messages);
        EXPECT_EQ(s.log.messages, c.errors);
    }
}

TEST(SkinFonts, ALoadedFontFileServesTheSkinUntilItIsCleared)
{
    const std::string folder = Folder("loaded");
    Corvel::Test::WriteRenamedFontFile(folder);
    // Were the family already there, finding it after the load would prove nothing. This also
    // catches a font that an earlier test left registered.
    ASSERT_FALSE(RenamedFamilyIsFound());
    SSkin s;
    // The file is named relative to the skin file.
    EXPECT_TRUE(s.ParseFile(folder, "<LOAD_FONT file=\"CorvelTestMono.ttf\"/>"))
        << ::testing::PrintToString(s.log.messages);
    EXPECT_TRUE(s.log.messages.empty());
    EXPECT_TRUE(RenamedFamilyIsFound());
    s.skin.Clear();
    EXPECT_FALSE(RenamedFamilyIsFound());
}

TEST(SkinFonts, TwoSkinsLoadingOneFontFileKeepItUntilTheLastIsCleared)
{
    const std::string folder = Folder("shared");
    Corvel::Test::WriteRenamedFontFile(folder);
    auto first = std::make_unique<SSkin>();
    auto second = std::make_unique<SSkin>();
    ASSERT_TRUE(first->ParseFile(folder, "<LOAD_FONT file=\"CorvelTestMono.ttf\"/>"));
    ASSERT_TRUE(second->ParseFile(folder, "<LOAD_FONT file=\"CorvelTestMono.ttf\"/>"));
    // Ends the first skin and with it one of two uses of the same file. The family must survive
    // this and vanish only with the second.
    first.reset();
    EXPECT_TRUE(RenamedFamilyIsFound());
    second.reset();
    EXPECT_FALSE(RenamedFamilyIsFound());
}

TEST(SkinFonts, AnIgnoredMissingFontFileIsNotTakenBackFromASkinThatLoadsItLater)
{
    const std::string folder = Folder("late");
    // This parse succeeds without loading anything, so there is nothing for early to give back. If
    // its end released the path all the same, it would take away the single load made by late, and
    // the family would vanish while late still uses it.
    auto early = std::make_unique<SSkin>();
    ASSERT_TRUE(early->ParseFile(folder, "<LOAD_FONT file=\"CorvelTestMono.ttf\" ignore_missing=\"true\"/>"));
    Corvel::Test::WriteRenamedFontFile(folder);
    SSkin late;
    ASSERT_TRUE(late.ParseFile(folder, "<LOAD_FONT file=\"CorvelTestMono.ttf\"/>"));
    early.reset();
    EXPECT_TRUE(RenamedFamilyIsFound());
    late.skin.Clear();
    EXPECT_FALSE(RenamedFamilyIsFound());
}

// The font state an element starts from: the inherited size, already at its scale.
Graphics::CSharedFont FontOfSize(int size)
{
    Graphics::CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetSize(size, true);
    return Graphics::CSharedFont(Graphics::GetGlobalFontManager(), description);
}

TEST(SkinFonts, FontSizesFollowTheElementScaleInForce)
{
    struct SCase
    {
        double skinScale;
        double scaling;
        int inherited;
        const char* size;
        int expected;
    };
    // Plain and signed sizes are multiplied by skin scale times scaling: "12" at 2 gives 24, "10"
    // at 2 and 1.5 gives 30, and "+2" on 24 adds 4 for 28. "-30" would lead to 24 - 60 and stops
    // at 0. A percentage applies to the inherited size, which is scaled already, so 150% of 13 is
    // 19.5, cut to 19, with no further scaling.
    const SCase cases[] = {
        {2.0, 1.0, 13, "12", 24},   {2.0, 1.0, 24, "+2", 28}, {2.0, 1.0, 24, "-30", 0},
        {2.0, 1.0, 13, "150%", 19}, {2.0, 1.5, 13, "10", 30}, {1.0, 1.0, 13, "12", 12},
    };
    for (const SCase& c : cases)
    {
        SSkin s(c.skinScale);
        s.handler.SetScaling(c.scaling);
        CSkinUIElementsHandler::CFontState state(FontOfSize(c.inherited), 1);
        s.handler.ReadFontAttributes(state, Attributes({{"font_size", c.size}}));
        EXPECT_EQ(state.font.GetDescription().GetSize(), c.expected) << c.size << " at " << c.skinScale;
        EXPECT_EQ(state.sizeMode, 1);
        EXPECT_TRUE(s.log.messages.empty()) << c.size;
    }
}

TEST(SkinFonts, MixingSizeModesWarnsWithTheSkinFilePath)
{
    const std::string folder = Folder("mixing");
    SSkin s(2.0);
    // Begins in mode 1, so the "cell" in the markup changes the mode while the percentage still
    // refers to a size given in the old one; that combination draws the warning.
    CSkinUIElementsHandler::CFontState state(FontOfSize(20), 1);
    ASSERT_TRUE(
        s.parser.RegisterElementStart("PROBE", new CProbeStart(
                                                   [&](const Containers::IConstNamedAttributes& attributes)
                                                   {
                                                       s.handler.ReadFontAttributes(state, attributes);
                                                       return true;
                                                   })));
    ASSERT_TRUE(s.ParseFile(folder, "<PROBE font_size_mode=\"cell\" font_size=\"80%\"/>"));
    EXPECT_EQ(s.log.messages,
              Messages{"1:" + folder +
                       "/skin.xml font_size=80%: mixing font size modes may result in unexpected font size"});
    // The warning does not hold the change back: 80% of the inherited 20 is 16, not doubled by the
    // skin scale of 2, and the new mode is in force.
    EXPECT_EQ(state.font.GetDescription().GetSize(), 16);
    EXPECT_FALSE(state.font.GetDescription().IsCharacterSize());
    EXPECT_EQ(state.sizeMode, 0);
}

TEST(SkinFonts, ExposedFontSizesReadAndWriteInSkinUnitsForEveryKindOfHost)
{
    SSkin s;
    s.handler.GetModelFactory().RequireObjects("text.font_size;button.font_size;box.font_size");
    const Graphics::CSharedFont font = FontOfSize(24);

    DataModel::CCaptureText label("Gain");
    Graphics::CTextDrawer drawer(label, false);
    drawer.SetFont(font);
    DataModel::GUIWidgets::CGUISysActionButton button;
    button.SetFont(font);
    // An edit box before its field exists has no font of its own.
    DataModel::CCaptureText edited("");
    GUI::Widgets::CTextEditBoxBase box(&edited);

    const Containers::CNamedAttributes none;
    CSkinModelFactory& factory = s.handler.GetModelFactory();
    // The scale is an argument of its own: the skin here has scale 1, yet a stored 24 has to read
    // as 12.
    ASSERT_TRUE(CSkinUIElementsHandler::ExposeFont(factory, "text", none, drawer, 2.0));
    ASSERT_TRUE(CSkinUIElementsHandler::ExposeFont(factory, "button", none, button, 2.0));
    ASSERT_TRUE(CSkinUIElementsHandler::ExposeFont(factory, "box", none, box, 2.0));

    // An unknown name gives null, so the assertion in the loop can name the missing object before
    // anything is dereferenced.
    auto param = [&](const char* name)
    {
        Runtime::IDynamicObject* object = s.skin.GetModel().GetObjects().GetObject(name);
        return object == nullptr ? nullptr
                                 : static_cast<ISkinModel::ICaptureParam*>(
                                       object->GetInterface(DataModel::ModelInterfaceIDs::kParam));
    };
    const int standard = Graphics::CFontManager::GetDefaultFont().GetDescription().GetSize();
    struct SCase
    {
        const char* name;
        double read;
        std::function<int()> stored;
    };
    // The box has no font yet, so it reads as the default font's size halved and rounded up: a
    // default of 13 would read as 7. Its stored size is -1 while there is still no font, so the
    // write below must also have given it one.
    const SCase cases[] = {
        {"text.font_size", 12.0, [&] { return drawer.GetFont().GetDescription().GetSize(); }},
        {"button.font_size", 12.0, [&] { return button.GetFont()->GetDescription().GetSize(); }},
        {"box.font_size", static_cast<double>((standard + 1) / 2),
         [&] { return box.GetFont() != nullptr ? box.GetFont()->GetDescription().GetSize() : -1; }},
    };
    for (const SCase& c : cases)
    {
        ISkinModel::ICaptureParam* size = param(c.name);
        ASSERT_NE(size, nullptr) << c.name;
        EXPECT_EQ(size->GetValue(), c.read) << c.name;
        // Writing goes the other way through the scale: 10 is stored as 20 and must read back as
        // 10.
        size->SetValue(10.0);
        EXPECT_EQ(c.stored(), 20) << c.name;
        EXPECT_EQ(size->GetValue(), 10.0) << c.name;
    }
}

} // namespace
} // namespace Corvel::AppEngine
