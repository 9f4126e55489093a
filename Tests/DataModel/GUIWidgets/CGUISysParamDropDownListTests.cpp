/*
 * Checks a drop-down list that derives its items from a stepped parameter: one item per position,
 * titled by the list's text formatter, with the selection taken from the value. Changes to the
 * descriptor, the format or the step count rebuild the items of a live view. A choice is sent
 * through the native menu and arrives at the parameter as one write inside one capture. The second
 * constructor argument decides whether the list fills itself from the parameter or keeps the items
 * its owner adds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"

using namespace Corvel;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;
using Corvel::Test::CLoggedParam;
using Corvel::Test::Log;
using Corvel::Test::Sel;
using NativeUI::id;
using NativeUI::objc_msgSend;

namespace {

using Titles = std::vector<std::string>;

class CGUISysParamDropDownListTest : public ::testing::Test
{
protected:
    static id View(CGUISysParamDropDownList& list) { return static_cast<id>(list.GetNativeObject()); }
    // The user's choice as the menu delivers it: the item's action to its target.
    static void Choose(CGUISysParamDropDownList& list, long index)
    {
        // Going through the menu item's action, rather than setting a selection, runs the same
        // path as a user's choice. The index counts from 0.
        objc_msgSend<void, long>(objc_msgSend<id>(View(list), Sel("menu")), Sel("performActionForItemAtIndex:"), index);
    }
    static Titles ItemTitles(CGUISysParamDropDownList& list)
    {
        Titles titles;
        // The titles are read from the native menu itself, so a refill that reached only the
        // widget object would show up here.
        id menu = objc_msgSend<id>(View(list), Sel("menu"));
        for (int i = 0; i < list.GetItemCount(); ++i)
            titles.emplace_back(NativeUI::NativeUIStringText(
                objc_msgSend<id>(objc_msgSend<id, long>(menu, Sel("itemAtIndex:"), i), Sel("title"))));
        return titles;
    }

    Corvel::Test::SControlParent m_Parent;
};

} // namespace

TEST_F(CGUISysParamDropDownListTest, AStepParameterFillsOneItemPerPositionWithItsOwnTextsAndWritesNothing)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        double minimum, maximum, value;
        // One text per position, separated by semicolons. With null the titles are the plain
        // numbers.
        const char* items;
        Titles titles;
        // The index counts positions from the minimum: value 6 in the range 3 to 6 is 6 - 3 = 3.
        int selected;
    } cases[] = {
        {"three positions at 0, 0.5 and 1", kParamInteger, 0, 2, 1, "Clean;Crunch;Fuzz", {"Clean", "Crunch", "Fuzz"}, 1},
        {"numbers of an integer range", kParamInteger, 3, 6, 6, nullptr, {"3", "4", "5", "6"}, 3},
        {"a boolean", kParamBoolean, 0, 1, 0, "Off;On", {"Off", "On"}, 0},
        {"one position", kParamInteger, 3, 3, 3, nullptr, {"3"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggedParam param(c.type, c.minimum, c.maximum, c.value, c.items);
        CGUISysParamDropDownList list(&param, true);
        EXPECT_EQ(list.GetItemCount(), 0) << "no view, no items";
        ASSERT_TRUE(list.CreateInWidget(&m_Parent.widget));
        EXPECT_EQ(ItemTitles(list), c.titles);
        EXPECT_EQ(list.GetSelectedIndex(), c.selected);
        // Filling the items and setting the selection must not be taken for a user's choice and
        // written back.
        EXPECT_TRUE(param.log.empty());
        list.DestroyNativeObject();
    }
}

TEST_F(CGUISysParamDropDownListTest, ChoosingAnItemWritesItsPositionsValueInsideOneCapture)
{
    struct Case
    {
        const char* name;
        double minimum, maximum, value;
        long chosen;
        // The written value is the minimum plus the chosen index, so the only item of the range 3
        // to 3 writes 3 + 0 = 3. Choosing the item that is already selected still makes a full
        // gesture.
        Log log;
    } cases[] = {
        {"the last of three positions", 0, 2, 0, 2, {"begin", "set:2", "end"}},
        {"the middle of three", 0, 2, 0, 1, {"begin", "set:1", "end"}},
        {"the selected item again", 0, 2, 1, 1, {"begin", "set:1", "end"}},
        {"the only item of one position", 3, 3, 3, 0, {"begin", "set:3", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggedParam param(kParamInteger, c.minimum, c.maximum, c.value);
        CGUISysParamDropDownList list(&param, true);
        ASSERT_TRUE(list.CreateInWidget(&m_Parent.widget));
        Choose(list, c.chosen);
        EXPECT_EQ(param.log, c.log);
        EXPECT_EQ(list.GetSelectedIndex(), c.chosen);
        EXPECT_FALSE(param.IsCaptured());
        list.DestroyNativeObject();
    }
}

TEST_F(CGUISysParamDropDownListTest, TheSelectionFollowsTheValueAndTheItemsFollowTheDescriptorAndTheFormat)
{
    CLoggedParam param(kParamInteger, 0, 3, 0, "Clean;Crunch;Fuzz;Fuzz Face");
    CGUISysParamDropDownList list(&param, true);
    ASSERT_TRUE(list.CreateInWidget(&m_Parent.widget));
    param.Store(2);
    EXPECT_EQ(list.GetSelectedIndex(), 2);

    // Lowering the maximum from 3 to 2 removes the fourth position. The value 2 keeps index 2 even
    // though its normalized place moves from 2/3 to 1.
    param.GetInfo().SetMaxValue(2);
    EXPECT_EQ(ItemTitles(list), (Titles{"Clean", "Crunch", "Fuzz"}));
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    // A new text converter on the descriptor has to retitle the items although the value and the
    // range stay the same.
    param.GetInfo().SetValueToText(new DataModel::Objects::CEnumToText("Clean;Edge;Fuzz", 0), true);
    EXPECT_EQ(ItemTitles(list), (Titles{"Clean", "Edge", "Fuzz"}));

    // The template wraps each position's own text, which takes the place of {as_string}.
    list.GetTextViewer().GetDataToText().SetTemplate("Mode {as_string}");
    EXPECT_EQ(ItemTitles(list), (Titles{"Mode Clean", "Mode Edge", "Mode Fuzz"}));

    // Two steps over 0 to 2 leave only the end positions 0 and 2. The middle item goes, and the
    // value 2 is now at index 1.
    list.GetParamControl().SetStepsCount(2);
    EXPECT_EQ(ItemTitles(list), (Titles{"Mode Clean", "Mode Fuzz"}));
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    EXPECT_TRUE(param.log.empty());
    list.DestroyNativeObject();
}

TEST_F(CGUISysParamDropDownListTest, AContinuousParameterOrAListNotFillingFromItKeepsTheItemsItHas)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        double maximum;
        bool fill;
        // Here the items are spread evenly over the range, whatever its own positions are. Index 1
        // of three items is 1 / 2 = 0.5 of the range, which gives 0.5 for a maximum of 1 and 2 for
        // a maximum of 4.
        Log log;
    } cases[] = {
        {"a continuous parameter", kParamReal, 1, true, {"begin", "set:0.5", "end"}},
        {"a list of its own items", kParamInteger, 4, false, {"begin", "set:2", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggedParam param(c.type, 0, c.maximum, 0);
        CGUISysParamDropDownList list(&param, c.fill);
        ASSERT_TRUE(list.CreateInWidget(&m_Parent.widget));
        EXPECT_EQ(list.GetItemCount(), 0);
        for (const char* title : {"Low", "Mid", "High"})
            list.AddItem(title);
        // A format change and an explicit FillFromParam would both refill a list that follows its
        // parameter; in these two cases the added titles have to survive both.
        list.GetTextViewer().GetDataToText().SetTemplate("Mode {as_string}");
        list.FillFromParam();
        EXPECT_EQ(ItemTitles(list), (Titles{"Low", "Mid", "High"}));
        Choose(list, 1);
        EXPECT_EQ(param.log, c.log);
        list.DestroyNativeObject();
    }
}
