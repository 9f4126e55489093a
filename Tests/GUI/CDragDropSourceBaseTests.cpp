#include <gtest/gtest.h>

#include <memory>

#include "GUI/CDragDropSourceBase.h"
#include "System/CClipboard.h"
#include "Tests/GUI/DragDropFakes.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CDragMouseEvent;
using Corvel::Test::CFakeProvider;

TEST(CDragDropSourceBase, FirstProviderOfATypeKeepsItAndTypesComeInAscendingOrder)
{
    CDragDropSourceBase source;
    CFakeProvider first({"zeta", "alpha"});
    CFakeProvider second({"alpha", "beta"});
    CFakeProvider repeat({"alpha"});
    CFakeProvider none({}, "x", true);
    EXPECT_TRUE(source.AddProvider(&first));
    EXPECT_TRUE(source.AddProvider(&second));
    EXPECT_FALSE(source.AddProvider(&repeat));
    EXPECT_FALSE(source.AddProvider(&none));
    EXPECT_EQ(Corvel::Test::CollectTypes(source.GetTypes()), (std::vector<std::string>{"alpha", "beta", "zeta"}));

    auto store = std::make_shared<Platform::CPasteboard>();
    System::CClipboard clipboard(store);
    source.SaveDataForType(&clipboard, "alpha");
    source.SaveDataForType(&clipboard, "beta");
    source.SaveDataForType(&clipboard, "gamma");
    EXPECT_EQ(first.m_Saved, std::vector<std::string>{"alpha"});
    EXPECT_EQ(second.m_Saved, std::vector<std::string>{"beta"});
    EXPECT_TRUE(source.HasType("zeta"));
    EXPECT_FALSE(source.HasType("gamma"));
    EXPECT_FALSE(store->HasType("gamma"));
}

TEST(CDragDropSourceBase, AcceptsDragsWhileEnabled)
{
    CDragDropSourceBase source;
    EXPECT_TRUE(source.AcceptsDragAt({-5, 7}));
    source.SetEnabled(false);
    EXPECT_FALSE(source.AcceptsDragAt({0, 0}));
}

TEST(CDragDropSourceBase, MovedCommandsRunOnlyWhenAnAllowedMoveEnds)
{
    struct Case
    {
        int allowed;
        DragDropOperation end;
        bool runs;
    };
    const Case cases[] = {
        {kDragDropCopy | kDragDropMove, kDragDropMove, true},
        {kDragDropCopy | kDragDropMove, kDragDropCopy, false},
        {kDragDropCopy, kDragDropMove, false},
        {kDragDropMove, kDragDropNone, false},
        {kDragDropMove | kDragDropLink, kDragDropLink, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " end " << c.end);
        CDragDropSourceBase source;
        source.SetAllowedOperations(c.allowed);
        std::vector<int> order;
        Corvel::Test::CLambdaCommand first([&] { order.push_back(1); });
        Corvel::Test::CLambdaCommand second([&] { order.push_back(2); });
        source.AddMovedCommand(&first);
        source.AddMovedCommand(&second);
        CDragMouseEvent event({0, 0});
        EXPECT_EQ(source.BeginDrag({1, 1}, event), c.allowed);
        source.EndDrag(c.end);
        EXPECT_EQ(order, c.runs ? (std::vector<int>{1, 2}) : std::vector<int>());
    }
}

TEST(CDragDropSourceBase, DraggingAndOperationFollowTheDragAndReturnToRest)
{
    CDragDropSourceBase source;
    Corvel::Test::CEventCounter dragging(source.GetDraggingChangedEvent());
    Corvel::Test::CEventCounter operation(source.GetDragOperationChangedEvent());
    CDragMouseEvent event({0, 0});
    EXPECT_EQ(source.BeginDrag({0, 0}, event), kDragDropCopy | kDragDropMove);
    EXPECT_TRUE(source.IsDragging());
    EXPECT_EQ(dragging.Count(), 1);
    EXPECT_EQ(operation.Count(), 0);
    source.SetDragOperation(kDragDropCopy);
    source.SetDragOperation(kDragDropCopy);
    EXPECT_EQ(operation.Count(), 1);
    source.EndDrag(kDragDropMove);
    EXPECT_FALSE(source.IsDragging());
    EXPECT_EQ(source.GetDragOperation(), kDragDropNone);
    // copy -> move -> none
    EXPECT_EQ(operation.Count(), 3);
    EXPECT_EQ(dragging.Count(), 2);
}
