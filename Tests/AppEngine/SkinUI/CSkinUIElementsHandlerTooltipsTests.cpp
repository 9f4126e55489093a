/*
 * Drives the handler's tooltip methods directly, without parsing markup, to check when tooltips
 * are shared and what text they show. The fixture opens a native widget's level, Knob attaches
 * light widgets to it and starts tooltips inside them, and the level's context remembers the
 * tooltip that later widgets may join. The tooltip's maker does not show up in its area list,
 * while each widget that joins adds an area. Texts are checked after ReadSkinRootAttributes and
 * FinishSkin, which resolve the parameter and string names.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/CWidgetOpenList.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "GUI/CTooltipBase.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/AppEngine/SkinUI/OpenCommandFakes.h"
#include "Tests/GUI/LightWidgetFakes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::Attributes;
using Corvel::Test::CJournalWidget;
using Corvel::Test::CTestLightWidget;
using Context = CSkinUIElementsHandler::CWidgetContext;

// A skin data whose model holds "gain" (-24..24, at 12) and a handler building into a
// native widget's level, as the content of a WIDGET element.
struct STooltipFixture : Corvel::Test::SAttributesFixture
{
    // The body can use gain because its member initializer has already run. The range is set
    // before the value, so 12 lies within it when written.
    STooltipFixture()
    {
        gain->GetInfo().SetMinValue(-24.0);
        gain->GetInfo().SetMaxValue(24.0);
        gain->SetValue(12.0);
        skinData.GetModel().AddParam("gain", gain, nullptr, 1);
        OpenNativeWidget(nativeA);
    }

    // The level keeps a pointer to the native widget, so the widget must live as long as the level
    // is open.
    void OpenNativeWidget(CJournalWidget& native)
    {
        handler.PushWidgetContext(Context{nullptr, &native, &root, nullptr, false}, Context{});
    }

    // A widget element with the given tooltip elements inside it.
    CTestLightWidget* Knob(std::vector<Containers::CNamedAttributes> tooltips, std::vector<bool>* results = nullptr)
    {
        // The order matters: the tooltips are started between AttachWidget and EndWidget, while
        // the knob is the open widget. After EndWidget the native widget's level is current again,
        // which is what LevelTooltip reads.
        auto* knob = new CTestLightWidget(Core::C2DSize(40, 40));
        handler.PushInheritedStyle(none, false);
        EXPECT_TRUE(handler.AttachWidget(knob, none, true, false, true, true, true));
        for (const Containers::CNamedAttributes& tooltip : tooltips)
        {
            // One result per tooltip, in the order given. They are appended, so a vector used for
            // two knobs would hold both.
            const bool ok = handler.StartParamTooltip(tooltip);
            if (results != nullptr)
                results->push_back(ok);
        }
        handler.EndWidget();
        return knob;
    }

    // This counts every entry of the open list, which equals the number of tooltips only as long
    // as a test queues nothing else there.
    std::size_t QueuedTooltips() { return skinData.GetOpenList().GetEntryCount(); }
    GUI::Widgets::CTooltipBase* LevelTooltip() const { return handler.GetExplicitContext().tooltip; }

    DataModel::Objects::CCaptureParam* gain = new DataModel::Objects::CCaptureParam;
    // The journal is declared before the two native widgets because they are constructed with it.
    std::vector<std::string> journal;
    CJournalWidget nativeA{journal, "a"};
    CJournalWidget nativeB{journal, "b"};
    Containers::CNamedAttributes none;
};

// The first knob is the same in each row. A row describes the second knob's tooltip, how many
// tooltips exist afterwards, and how many areas the first one gained.
struct SSharingCase
{
    const char* name;
    Containers::CNamedAttributes second;
    bool secondInOtherNativeWidget;
    std::size_t tooltips;
    std::size_t areasAddedToFirst;
};

TEST(SkinTooltips, ParamTooltipsOfOneNativeWidgetShareOneTooltipUnlessSharedIsFalse)
{
    const SSharingCase cases[] = {
        {"two knobs of one native widget share", Attributes({{"param_id", "gain"}}), false, 1, 1},
        {"shared true shares", Attributes({{"param_id", "gain"}, {"shared", "true"}}), false, 1, 1},
        {"shared false makes its own", Attributes({{"param_id", "gain"}, {"shared", "false"}}), false, 2, 0},
        {"shared 0 makes its own", Attributes({{"param_id", "gain"}, {"shared", "0"}}), false, 2, 0},
        {"the tip style is no sharing switch", Attributes({{"param_id", "gain"}, {"tip_style", "shared"}}), false, 1,
         1},
        {"another native widget has its own", Attributes({{"param_id", "gain"}}), true, 2, 0},
    };
    for (const SSharingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        STooltipFixture f;
        f.Knob({Attributes({{"param_id", "gain"}})});
        GUI::Widgets::CTooltipBase* first = f.LevelTooltip();
        ASSERT_NE(first, nullptr) << "the knob's tooltip reaches the native widget's level";
        if (c.secondInOtherNativeWidget)
        {
            // The first level is closed before the second opens, so the native widgets are
            // siblings and the second has no tooltip to find.
            f.handler.PopWidgetContext();
            f.OpenNativeWidget(f.nativeB);
        }
        CTestLightWidget* second = f.Knob({c.second});
        EXPECT_EQ(f.QueuedTooltips(), c.tooltips);
        EXPECT_EQ(first->GetAreaCount(), c.areasAddedToFirst);
        // Area 0 belongs to the second knob, as the first made the tooltip and added no area.
        // Without sharing, the level must no longer point to the first tooltip.
        if (c.areasAddedToFirst == 1)
            EXPECT_EQ(first->GetArea(0)->lightWidget, second) << "the shared tooltip shows over the second knob";
        else
            EXPECT_NE(f.LevelTooltip(), first);
        EXPECT_TRUE(f.Messages(0).empty());
    }
}

TEST(SkinTooltips, TwoParamTooltipsInOneWidgetShareTheTooltipTheFirstMade)
{
    STooltipFixture f;
    std::vector<bool> results;
    // Both tooltips sit in the same knob, so the first makes the tooltip and the second joins it,
    // giving one queued entry and one area for that knob.
    CTestLightWidget* knob = f.Knob({Attributes({{"param_id", "gain"}}), Attributes({{"param_id", "gain"}})}, &results);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(f.QueuedTooltips(), 1u);
    ASSERT_NE(f.LevelTooltip(), nullptr);
    ASSERT_EQ(f.LevelTooltip()->GetAreaCount(), 1u);
    EXPECT_EQ(f.LevelTooltip()->GetArea(0)->lightWidget, knob);
}

TEST(SkinTooltips, TooltipsOutsideAnyWidgetEachMakeTheirOwnAndLeaveTheBaseStateAlone)
{
    STooltipFixture f;
    // This closes the only level the fixture opened. With no widget level to remember the first
    // tooltip, the second cannot find it, so two are queued and the base context stays null.
    f.handler.PopWidgetContext();
    EXPECT_TRUE(f.handler.StartParamTooltip(Attributes({{"param_id", "gain"}})));
    EXPECT_TRUE(f.handler.StartParamTooltip(Attributes({{"param_id", "gain"}})));
    EXPECT_EQ(f.QueuedTooltips(), 2u);
    EXPECT_EQ(f.handler.GetExplicitContext().tooltip, nullptr);
}

struct STextCase
{
    const char* name;
    Containers::CNamedAttributes attributes;
    bool built;
    const char* text;
    std::vector<std::string> errors;
};

// The value 12 reads "12.00" by default. The format ".3" gives three decimals, and the template
// puts them in place of {value}, so the result is "Gain 12.000".
TEST(SkinTooltips, AParamTooltipShowsItsParametersTextOnceLinkedAndReportsAnUnknownOne)
{
    const STextCase cases[] = {
        {"the descriptor's own format", Attributes({{"param_id", "gain"}}), true, "12.00", {}},
        {"a template and a format", Attributes({{"param_id", "gain"}, {"content", "Gain {value}"}, {"value_format", ".3"}}),
         true, "Gain 12.000", {}},
        {"an unknown parameter fails the load", Attributes({{"param_id", "nope"}}), false, "",
         {"nope: Unknown identifier (object does not exist)."}},
    };
    for (const STextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        STooltipFixture f;
        // This knob only makes the shared tooltip, so that the tooltip under test becomes area 0,
        // whose text can be read.
        f.Knob({Attributes({{"param_id", "gain"}})});
        std::vector<bool> results;
        f.Knob({c.attributes}, &results);
        // Starting the tooltip succeeds even for an unknown parameter. The name is resolved later,
        // so the error comes from FinishSkin.
        EXPECT_EQ(results, std::vector<bool>{true});
        ASSERT_TRUE(f.handler.ReadSkinRootAttributes(f.none));
        EXPECT_EQ(f.handler.FinishSkin(), c.built);
        EXPECT_EQ(f.Messages(0), c.errors);
        ASSERT_NE(f.LevelTooltip(), nullptr);
        ASSERT_EQ(f.LevelTooltip()->GetAreaCount(), 1u);
        EXPECT_STREQ(f.LevelTooltip()->GetArea(0)->text.Get()->GetValue(), c.text);
    }
}

TEST(SkinTooltips, ATooltipShowsItsStringObjectBeforeItsFixedText)
{
    // The rows go from both sources to none. With both given, the model's string hides the fixed
    // text, and with neither the text is empty but the tooltip still builds.
    const struct
    {
        const char* name;
        Containers::CNamedAttributes attributes;
        const char* shown;
    } cases[] = {
        {"the string object wins", Attributes({{"string_id", "hint"}, {"text", "fixed"}}), "from the model"},
        {"a fixed text", Attributes({{"text", "fixed"}}), "fixed"},
        {"neither shows nothing", Attributes({}), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        STooltipFixture f;
        f.skinData.GetModel().AddString("hint", new DataModel::Objects::CCaptureString("from the model"), nullptr, 1);
        f.Knob({Attributes({{"param_id", "gain"}})});
        // The second widget's tooltip shares the first one's, whose areas show their texts.
        auto* knob = new CTestLightWidget(Core::C2DSize(40, 40));
        // These are the steps of Knob written out, because StartTooltip is called here in place of
        // StartParamTooltip.
        f.handler.PushInheritedStyle(f.none, false);
        ASSERT_TRUE(f.handler.AttachWidget(knob, f.none, true, false, true, true, true));
        EXPECT_TRUE(f.handler.StartTooltip(c.attributes));
        f.handler.EndWidget();
        ASSERT_TRUE(f.handler.ReadSkinRootAttributes(f.none));
        EXPECT_TRUE(f.handler.FinishSkin()) << ::testing::PrintToString(f.Messages(0));
        ASSERT_NE(f.LevelTooltip(), nullptr);
        ASSERT_EQ(f.LevelTooltip()->GetAreaCount(), 1u);
        // Read after FinishSkin, since a string_id has to be resolved against the model before its
        // text can show.
        EXPECT_STREQ(f.LevelTooltip()->GetArea(0)->text.Get()->GetValue(), c.shown);
    }
}

} // namespace
} // namespace Corvel::AppEngine
