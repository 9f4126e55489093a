/*
 * Builds small skin markups holding COLLECTION and FOREACH elements and checks which widgets and
 * model objects their items produce. Each test goes through the same stages: name the objects it
 * needs, build the markup, look the collection up by id, change its count, then compare the
 * widgets' texts in screen order. The fixture owns the skin, the handler and the column that
 * receives the cells, so a change made through the collection shows up in all three. Lookups come
 * after the build, because the collection exists only once its markup has been read.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/SkinUI/CSkinUICollectionItem.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/ICollection.h"
#include "GUI/CTextLightWidget.h"
#include "Tests/AppEngine/SkinUI/LinkedElementsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CLinkedElementsFixture;

// Reads the built skin back as plain texts, so that a test can state the expected order as a list
// of strings instead of comparing widget pointers.
class CollectionElementsTest : public CLinkedElementsFixture
{
protected:
    // The texts of the root's widgets from top to bottom, once laid out.
    std::vector<std::string> Texts()
    {
        // Positions mean nothing until layout has run, so it is repeated on each call; a test can
        // change the item count and call this again straight away.
        LayOut();
        std::vector<std::pair<int, std::string>> placed;
        for (GUI::ILightWidget* widget : Widgets())
            if (auto* text = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(widget))
                placed.emplace_back(widget->GetAbsolutePosition().y, text->text.GetValue());
        // Sorting by the top edge makes the result show where widgets stand, not the order they
        // were created in. The stable sort keeps widgets with equal y in the order Widgets() gave
        // them.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> texts;
        for (const auto& entry : placed)
            texts.push_back(entry.second);
        return texts;
    }

    // The text widget that shows the text.
    GUI::LightWidgets::CTextLightWidget* TextWidget(const std::string& value)
    {
        // The first match wins, so a caller needs a text that is unique in the skin. No layout is
        // needed here, since only the text is compared.
        for (GUI::ILightWidget* widget : Widgets())
            if (auto* text = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(widget))
                if (value == text->text.GetValue())
                    return text;
        // Callers assert on the result before using it, because a missing text gives null.
        return nullptr;
    }

    DataModel::ICollection* Collection(const char* id) { return Find<DataModel::ICollection>(id); }
};

// One markup and the texts it must show from top to bottom; an empty list means that no text
// widget may appear.
struct SCollectionCase
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    const char* markup;
    std::vector<std::string> texts;
};

class CollectionItemsOrderTest : public CollectionElementsTest, public ::testing::WithParamInterface<SCollectionCase>
{
};

TEST_P(CollectionItemsOrderTest, ItemsFollowEachOtherWhereTheCollectionIsDeclared)
{
    // The first build error is added to the failure output; the empty check keeps front() from
    // being called on an empty list.
    ASSERT_TRUE(Build(GetParam().markup)) << (Errors().empty() ? "" : Errors().front());
    EXPECT_EQ(Texts(), GetParam().texts);
    // The cell count catches what the texts cannot: an empty cell left in the column would show no
    // text but still take a place.
    EXPECT_EQ(column.Children().size(), GetParam().texts.size()) << "one cell per widget, none left behind";
}

// In the first case two items with two texts each give four rows, and item 1 yields "row 1" and
// then "rows[1]". The static texts on either side prove that items stay at the place of
// declaration. FOREACH repeats its body once per item of another collection, here three times for
// "src". A collection without a count starts with no items.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CollectionItemsOrderTest,
    ::testing::Values(
        SCollectionCase{"Collection",
                        R"(<TEXT height="10" width="80" value="before"/><COLLECTION id="rows" count="2"><TEXT height="10" width="80" value="row $item_index$"/>)"
                        R"(<TEXT height="10" width="80" value="$item_id$"/></COLLECTION><TEXT height="10" width="80" value="after"/>)",
                        {"before", "row 0", "rows[0]", "row 1", "rows[1]", "after"}},
        SCollectionCase{"FirstInItsContainer",
                        R"(<COLLECTION id="rows" count="2"><TEXT height="10" width="80" value="row $item_index$"/></COLLECTION>)"
                        R"(<TEXT height="10" width="80" value="after"/>)",
                        {"row 0", "row 1", "after"}},
        SCollectionCase{"ForEach",
                        R"(<COLLECTION id="src" count="3"/><FOREACH id="each" collection_id="src">)"
                        R"(<TEXT height="10" width="80" value="$src_item_id$"/></FOREACH>)",
                        {"src[0]", "src[1]", "src[2]"}},
        SCollectionCase{"CountZero", R"(<COLLECTION id="rows"><TEXT height="10" width="80" value="row"/></COLLECTION>)", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionElementsTest, ACountOfOneRemovesTheSecondItemsWidgetsAndObjects)
{
    // The empty brackets stand for any index, so this one request covers the level object of every
    // item. It is made before the build, which is when the items' objects are created.
    Require("rows[].level");
    ASSERT_TRUE(Build(R"(<COLLECTION id="rows" count="2"><PARAM id="$item_id$.level"/>)"
                      R"(<TEXT height="10" width="80" value="row $item_index$"/></COLLECTION><TEXT height="10" width="80" value="after"/>)"));
    // Proves that the second item's object existed at first; without this, the null check after
    // shrinking would pass even if it had never been made.
    ASSERT_NE(Param("rows[1].level"), nullptr);
    DataModel::ICollection* rows = Collection("rows");
    ASSERT_NE(rows, nullptr);

    // Going from two items to one must take away the item's widget, its cell and its object
    // together, while item 0 keeps its own.
    rows->SetCount(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"row 0", "after"}));
    EXPECT_EQ(column.Children().size(), 2u);
    EXPECT_EQ(Param("rows[1].level"), nullptr);
    EXPECT_NE(Param("rows[0].level"), nullptr);

    // Growing again must insert the new rows before "after". If they were appended to the column,
    // "row 1" and "row 2" would come last.
    rows->SetCount(3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"row 0", "row 1", "row 2", "after"}))
        << "a later item continues where the one before it ended";
}

TEST_F(CollectionElementsTest, AnItemFindsItsOwnObjectsByRelativeIdentifier)
{
    Require("rows[].level");
    ASSERT_TRUE(Build(R"(<COLLECTION id="rows" count="2"><PARAM id="$item_id$.level"/></COLLECTION>)"));
    DataModel::ICollection* rows = Collection("rows");
    ASSERT_NE(rows, nullptr);
    DataModel::ICollectionItem* second = rows->GetItem(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(Param("rows[1].level"), nullptr);
    // The item puts its own id in front of the name, so "level" asked of item 1 gives the very
    // object that the model lists as "rows[1].level".
    EXPECT_EQ(second->FindObject("level"), skin.GetModel().GetObjects().GetObject("rows[1].level"));
    EXPECT_EQ(second->FindObject("missing"), nullptr);
}

TEST_F(CollectionElementsTest, RemovingAnItemInTheMiddleOfAGestureEndsTheSkinsGesture)
{
    ASSERT_TRUE(Build(R"(<COLLECTION id="rows" count="2"><TEXT height="10" width="80" value="row"/></COLLECTION>)"));
    DataModel::ICollection* rows = Collection("rows");
    ASSERT_NE(rows, nullptr);
    auto* second = dynamic_cast<CSkinUICollectionItem*>(rows->GetItem(1));
    ASSERT_NE(second, nullptr);
    // The capture is begun on the item's own skin data, yet it is the outer skin that reports it.
    second->GetSkinData().BeginCapture();
    ASSERT_TRUE(skin.IsCaptured()) << "an item's gesture is the skin's";

    // Removes the item that holds the capture. If the capture outlived its item, the skin would
    // stay captured with nobody left to end it.
    rows->SetCount(1);
    EXPECT_FALSE(skin.IsCaptured());
}

TEST_F(CollectionElementsTest, ItemsAreWindowLoadedOnlyWhileTheSkinIs)
{
    ASSERT_TRUE(Build(R"(<COLLECTION id="rows" count="1"><TEXT height="10" width="80" value="row"/></COLLECTION>)"));
    auto* item = dynamic_cast<CSkinUICollectionItem*>(Collection("rows")->GetItem(0));
    ASSERT_NE(item, nullptr);
    // The item was built before the window was loaded, so it has to pick up the change when the
    // skin's state is switched, not only at creation.
    EXPECT_FALSE(item->GetSkinData().IsWindowLoaded());
    skin.SetWindowLoaded(true);
    EXPECT_TRUE(item->GetSkinData().IsWindowLoaded());
}

TEST_F(CollectionElementsTest, ACollectionWithoutIdReportsTheModelsErrorAndBuildsNoItems)
{
    // The build reports failure but carries on: the element after the broken collection is still
    // made, and the collection's own body adds nothing.
    EXPECT_FALSE(Build(R"(<COLLECTION count="2"><TEXT height="10" width="80" value="row"/></COLLECTION><TEXT height="10" width="80" value="after"/>)"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"after"}));
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Cannot create collection, id field is empty.");
}

TEST_F(CollectionElementsTest, TheEndOfACollectionThatCouldNotStartSucceeds)
{
    // The handler is called directly here, without markup, to check the return values of each
    // start and end pair. An end call succeeds even though its start failed, so one bad element
    // does not yield a second failure.
    const Containers::CNamedAttributes noId;
    EXPECT_FALSE(handler.StartCollection(noId));
    EXPECT_TRUE(handler.EndCollection());
    EXPECT_FALSE(handler.StartForEach(noId));
    EXPECT_TRUE(handler.EndForEach());
}

TEST_F(CollectionElementsTest, ItemsMadeLaterTakeTheFontAndColourInForceAtTheDeclaration)
{
    ASSERT_TRUE(Build(R"(<CELL text_color="#FF0000" font_size="21"><COLLECTION id="rows"><TEXT height="10" width="80" value="row"/>)"
                      R"(</COLLECTION></CELL><TEXT height="10" width="80" value="after"/>)"));
    // The collection is declared without a count, so its first item is made here, long after the
    // enclosing CELL has closed. The item must use the style stored at the declaration; a style
    // read at this moment would give it the same colour as "after".
    Collection("rows")->SetCount(1);
    ASSERT_EQ(Texts(), (std::vector<std::string>{"row", "after"}));
    GUI::LightWidgets::CTextLightWidget* row = TextWidget("row");
    GUI::LightWidgets::CTextLightWidget* after = TextWidget("after");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(row->GetDrawer().GetTextColor(), after->GetDrawer().GetTextColor());
    EXPECT_EQ(row->GetDrawer().GetTextColor(), Core::CColor(255, 0, 0));
}

} // namespace
} // namespace Corvel::AppEngine
