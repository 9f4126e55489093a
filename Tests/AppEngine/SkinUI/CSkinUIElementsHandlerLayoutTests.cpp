#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "DataModel/CParamInfo.h"
#include "GUI/CGraphicsLightWidget.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Tests/AppEngine/SkinUI/ElementsFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CElementsFixture;

class LayoutElementsTest : public CElementsFixture
{
protected:
    Layout::ILayoutCell* FirstCell()
    {
        const std::vector<Layout::ILayoutCell*> cells = column.Children();
        return cells.empty() ? nullptr : cells.front();
    }
    Layout::CGroupLayoutCell* FirstGroup() { return dynamic_cast<Layout::CGroupLayoutCell*>(FirstCell()); }
};

struct SGroupCase
{
    const char* markup;
    std::int32_t layoutType;
    std::int32_t hMargin;
    std::int32_t vMargin;
    std::int32_t spacing;
};

TEST_F(LayoutElementsTest, GroupElementsTakeTheirTypeMarginsAndSpacing)
{
    const SGroupCase cases[] = {
        {"<COLUMN margin=\"4\"/>", Layout::kLayoutColumn, 4, 4, 0},
        {"<ROW margin=\"4\" v_margin=\"1\" spacing=\"3\"/>", Layout::kLayoutRow, 4, 1, 3},
        {"<LAYER_STACK h_margin=\"2\"/>", Layout::kLayoutStack, 2, 0, 0},
        {"<CELL/>", Layout::kLayoutColumn, 0, 0, 0},
        {"<CELL layout_type=\"horizontal\"/>", Layout::kLayoutColumn, 0, 0, 0},
        {"<CELL layout_type=\"row\"/>", Layout::kLayoutRow, 0, 0, 0},
        {"<CELL layout_type=\"layer_stack\"/>", Layout::kLayoutStack, 0, 0, 0},
    };
    for (const SGroupCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        skin.Clear();
        ASSERT_TRUE(Build(c.markup));
        Layout::CGroupLayoutCell* group = FirstGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetLayoutType(), c.layoutType);
        EXPECT_EQ(group->GetHMargin(), c.hMargin);
        EXPECT_EQ(group->GetVMargin(), c.vMargin);
        EXPECT_EQ(group->GetSpacing(), c.spacing);
        EXPECT_EQ(Depths(), kBalanced);
    }
}

TEST_F(LayoutElementsTest, AGroupWidthBeyondTheIntegerRangeStaysPositive)
{
    ASSERT_TRUE(Build("<COLUMN width=\"1e12\" height=\"10\"/>"));
    ASSERT_NE(FirstGroup(), nullptr);
    EXPECT_EQ(FirstGroup()->GetPreferredSize(), Core::C2DSize(std::numeric_limits<std::int32_t>::max(), 10));

    // Zoomed, it stays within what its pixels can be, and the layout lays it out.
    skin.Clear();
    ASSERT_TRUE(Build("<COLUMN scaling=\"2\" width=\"1100000000\" height=\"1e12\"/>"));
    ASSERT_NE(FirstGroup(), nullptr);
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max() / 2;
    EXPECT_EQ(FirstGroup()->GetPreferredSize(), Core::C2DSize(largest, largest));
    LayOut();
    EXPECT_GT(FirstGroup()->GetSize().width, 0);
}

struct SDisplayCase
{
    const char* display;
    bool displayed;
};

TEST_F(LayoutElementsTest, OnlyFalseOrZeroHideACell)
{
    const SDisplayCase cases[] = {{"0", false}, {"false", false}, {"no", true}, {"1", true}, {"", true}};
    for (const SDisplayCase& c : cases)
    {
        SCOPED_TRACE(c.display);
        skin.Clear();
        ASSERT_TRUE(Build(std::string("<COLUMN display=\"") + c.display + "\"/>"));
        ASSERT_NE(FirstCell(), nullptr);
        EXPECT_EQ(FirstCell()->GetDisplay(), c.displayed);
    }
}

TEST_F(LayoutElementsTest, APercentWidthMakesTheItemThatShareOfItsContainer)
{
    ASSERT_TRUE(Build("<ROW width=\"200\" height=\"30\"><WIDGET width=\"50%\" height=\"10\"/>"
                      "<WIDGET width=\"50\" height=\"10\"/></ROW>"));
    LayOut();
    const std::vector<GUI::ILightWidget*> widgets = Widgets();
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0]->GetSize().width, 100) << "half of the row's 200";
    EXPECT_EQ(widgets[1]->GetSize().width, 50) << "a plain width is the cell's own";
}

struct SScaledSizeCase
{
    const char* markup;
    Core::C2DSize size;
};

TEST_F(LayoutElementsTest, WidgetSizesAreTruncatedThenScaledByTheContainer)
{
    const SScaledSizeCase cases[] = {
        {"<ROW scaling=\"2\"><WIDGET width=\"50.7\" height=\"10\"/></ROW>", {100, 20}},
        {"<ROW><WIDGET width=\"50.7\" height=\"10.2\"/></ROW>", {50, 10}},
        {"<ROW scaling=\"1.5\"><WIDGET width=\"3\" height=\"5\"/></ROW>", {5, 8}},
        {"<ROW><WIDGET width=\"1e12\" height=\"10\"/></ROW>", {std::numeric_limits<std::int32_t>::max(), 10}},
        // Scaled beyond the integer range, the size saturates rather than wrapping.
        {"<ROW scaling=\"2\"><WIDGET width=\"1100000000\" height=\"1e12\"/></ROW>",
         {std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::max() - 1}},
    };
    for (const SScaledSizeCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        skin.Clear();
        ASSERT_TRUE(Build(c.markup));
        auto* widget = WidgetAt<GUI::ILightWidget>(0);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetGraphics()->GetSize(), c.size);
    }
}

struct SRowCase
{
    const char* height;
    double relativeHeight;
    std::int32_t fixedHeight;
};

TEST_F(LayoutElementsTest, ATableRowsHeightIsRelativeWithAPercentAndFixedWithANumber)
{
    const SRowCase cases[] = {{"30%", 0.3, -1}, {"40", -1.0, 40}, {"40px", -1.0, 40}, {"", -1.0, -1}, {"x", -1.0, -1}};
    for (const SRowCase& c : cases)
    {
        SCOPED_TRACE(c.height);
        skin.Clear();
        ASSERT_TRUE(Build(std::string("<TABLE><TABLE_ROW flex=\"2\" height=\"") + c.height + "\"/></TABLE>"));
        auto* table = dynamic_cast<Layout::CTableLayoutCell*>(FirstCell());
        ASSERT_NE(table, nullptr);
        auto* row = dynamic_cast<Layout::CTableLayoutCell::CRow*>(table->GetCurrentRow());
        ASSERT_NE(row, nullptr);
        EXPECT_DOUBLE_EQ(row->m_Settings.relativeHeight, c.relativeHeight);
        EXPECT_EQ(row->m_Settings.height, c.fixedHeight);
        EXPECT_DOUBLE_EQ(row->m_Settings.flex, 2.0);
        EXPECT_EQ(Depths(), kBalanced);
    }
}

TEST_F(LayoutElementsTest, TableCellsFillTheirRowsAndSpacingStandsInForAMissingHSpacing)
{
    ASSERT_TRUE(Build("<TABLE spacing=\"6\" v_spacing=\"2\">"
                      "<TABLE_ROW><WIDGET width=\"10\" height=\"10\"/><WIDGET width=\"20\" height=\"10\"/></TABLE_ROW>"
                      "<TABLE_ROW><WIDGET width=\"10\" height=\"5\"/><WIDGET width=\"20\" height=\"5\"/></TABLE_ROW>"
                      "</TABLE>"));
    auto* table = dynamic_cast<Layout::CTableLayoutCell*>(FirstCell());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetColumnCount(), 2);
    LayOut();
    const std::vector<GUI::ILightWidget*> widgets = Widgets();
    ASSERT_EQ(widgets.size(), 4u);
    EXPECT_EQ(widgets[1]->GetPosition().x - widgets[0]->GetPosition().x, 10 + 6);
    EXPECT_EQ(widgets[2]->GetPosition().y - widgets[0]->GetPosition().y, 10 + 2);
}

TEST_F(LayoutElementsTest, ATableRowOutsideATableIsAnError)
{
    EXPECT_FALSE(Build("<COLUMN><TABLE_ROW/></COLUMN>"));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot TABLE_ROW element outside a TABLE element."});
    EXPECT_EQ(Depths(), kBalanced);
}

TEST_F(LayoutElementsTest, CellPropertiesAreExposedOnlyWhenTheSkinRefersToThem)
{
    Require("c.width");
    Require("c.spacing");
    ASSERT_TRUE(Build("<COLUMN id=\"c\" width=\"40\" height=\"30\" spacing=\"5\"/>"));
    EXPECT_EQ(Param("c.height"), nullptr);
    EXPECT_EQ(Param("c.display"), nullptr);
    ASSERT_NE(Param("c.spacing"), nullptr);
    EXPECT_EQ(Param("c.spacing")->GetValue(), 5.0);
    Param("c.spacing")->SetValue(9);
    EXPECT_EQ(FirstGroup()->GetSpacing(), 9);

    LayOut();
    LookupKinds::IParam* width = Param("c.width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->GetValue(), 40.0);
    width->SetValue(70);
    EXPECT_EQ(FirstCell()->GetSize(), Core::C2DSize(70, 30)) << "the height stays as it was read";
}

TEST_F(LayoutElementsTest, OffsetsPointEitherWay)
{
    Require("c.h_offset");
    Require("c.v_offset");
    ASSERT_TRUE(Build("<COLUMN id=\"c\" h_offset=\"-5\" v_offset=\"7\"/>"));
    ASSERT_NE(FirstCell(), nullptr);
    EXPECT_EQ(FirstCell()->GetOffset(), Core::C2DPoint(-5, 7));
    LookupKinds::IParam* h = Param("c.h_offset");
    LookupKinds::IParam* v = Param("c.v_offset");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    for (LookupKinds::IParam* offset : {h, v})
    {
        EXPECT_EQ(offset->GetInfo().GetMinValue(), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(offset->GetInfo().GetMaxValue(), std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(offset->GetInfo().GetDefaultValue(), 0.0);
    }
    EXPECT_EQ(h->GetValue(), -5.0);
    h->SetValue(-12);
    EXPECT_EQ(FirstCell()->GetOffset(), Core::C2DPoint(-12, 7));
}

TEST_F(LayoutElementsTest, ItemOptionsAndGroupPropertiesWriteThrough)
{
    for (const char* name : {"w.h_align", "w.flex", "g.layout_type", "g.reflow", "g.internal_v_align", "g.h_margin"})
        Require(name);
    ASSERT_TRUE(Build("<ROW id=\"g\" margin=\"3\" internal_v_align=\"top\">"
                      "<WIDGET id=\"w\" h_align=\"right\" flex=\"2\" width=\"5\" height=\"5\"/></ROW>"));
    struct SCase
    {
        const char* name;
        double read;
        double written;
    };
    const SCase cases[] = {{"w.h_align", 2, 0},       {"w.flex", 2, 4},     {"g.layout_type", 0, 2},
                           {"g.reflow", 0, 1},        {"g.internal_v_align", 0, 2}, {"g.h_margin", 3, -8}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LookupKinds::IParam* param = Param(c.name);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->GetValue(), c.read);
        param->SetValue(c.written);
        EXPECT_EQ(param->GetValue(), c.written);
    }
    EXPECT_EQ(FirstGroup()->GetLayoutType(), Layout::kLayoutStack);
    EXPECT_TRUE(FirstGroup()->GetReflow());
    EXPECT_EQ(FirstGroup()->GetHMargin(), -8);
}

TEST_F(LayoutElementsTest, LayoutChangeActionsAreExposedWhenNamed)
{
    Require("c.BeginLayoutChange");
    ASSERT_TRUE(Build("<COLUMN id=\"c\"/>"));
    EXPECT_NE(Find<DataModel::Objects::IConstAction>("c.BeginLayoutChange"), nullptr);
    EXPECT_EQ(Find<DataModel::Objects::IConstAction>("c.EndLayoutChange"), nullptr);
}

TEST_F(LayoutElementsTest, AWidgetWithAColourFillsItsRectangle)
{
    Require("w.background_color.g");
    ASSERT_TRUE(Build("<WIDGET id=\"w\" width=\"8\" height=\"4\" background_color=\"#204060\"/><WIDGET width=\"8\" height=\"4\"/>"));
    const std::vector<GUI::ILightWidget*> widgets = Widgets();
    ASSERT_EQ(widgets.size(), 2u);
    LookupKinds::IParam* green = Param("w.background_color.g");
    ASSERT_NE(green, nullptr);
    EXPECT_NEAR(green->GetValue(), 64 / 255.0, 1e-6);
    EXPECT_TRUE(widgets[1]->GetGraphics()->IsTransparent()) << "no colour: nothing drawn";
    EXPECT_FALSE(widgets[0]->GetGraphics()->IsTransparent());
}

} // namespace
} // namespace Corvel::AppEngine
