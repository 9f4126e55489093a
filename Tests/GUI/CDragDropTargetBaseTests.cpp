#include <gtest/gtest.h>

#include <memory>

#include "GUI/CDragDropTargetBase.h"
#include "System/CClipboard.h"
#include "Tests/GUI/DragDropFakes.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CDragMouseEvent;
using Corvel::Test::CFakeReceiver;

namespace {

struct CTargetFixture : testing::Test
{
    std::shared_ptr<Platform::CPasteboard> store = std::make_shared<Platform::CPasteboard>();
    System::CClipboard clipboard{store};
    CDragDropTargetBase target;
};

} // namespace

TEST(CDragDropTargetBase, ChoosesCopyWithOptionLinkWithControlElseMoveCopyLink)
{
    struct Case
    {
        int allowed;
        std::vector<int> modifiers;
        DragDropOperation chosen;
    };
    const int all = kDragDropCopy | kDragDropMove | kDragDropLink;
    const Case cases[] = {
        {all, {}, kDragDropMove},
        {all, {kModifierOption}, kDragDropCopy},
        {all, {kModifierControl}, kDragDropLink},
        {all, {kModifierOption, kModifierControl}, kDragDropCopy},
        {kDragDropMove | kDragDropLink, {kModifierOption}, kDragDropMove},
        {kDragDropCopy | kDragDropLink, {}, kDragDropCopy},
        {kDragDropLink, {kModifierShift}, kDragDropLink},
        {kDragDropCopy | kDragDropMove, {kModifierControl}, kDragDropMove},
        {0, {kModifierOption}, kDragDropNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " modifiers " << c.modifiers.size());
        CDragMouseEvent event({0, 0}, false, c.modifiers);
        EXPECT_EQ(CDragDropTargetBase::ChooseOperation(c.allowed, event), c.chosen);
    }
}

TEST_F(CTargetFixture, CopyOnlyReceiverGivesCopyForCopyAndMoveWithOrWithoutOption)
{
    CFakeReceiver copyOnly;
    target.AddReceiver(&copyOnly, kDragDropCopy);
    for (const std::vector<int>& modifiers : {std::vector<int>{}, std::vector<int>{kModifierOption}}) {
        CDragMouseEvent event({0, 0}, false, modifiers);
        EXPECT_EQ(target.OnDragEnter(&clipboard, event, kDragDropCopy | kDragDropMove), kDragDropCopy);
        EXPECT_TRUE(target.IsDropping());
        target.OnDragExit();
        EXPECT_FALSE(target.IsDropping());
        EXPECT_EQ(target.GetDropOperation(), kDragDropNone);
    }
}

TEST_F(CTargetFixture, OnlyReceiversThatCanLoadOfferTheirOperations)
{
    CFakeReceiver cannot(false);
    CFakeReceiver can(true);
    target.AddReceiver(&cannot, kDragDropMove);
    target.AddReceiver(&can, kDragDropLink);
    CDragMouseEvent event({0, 0}, false);
    Corvel::Test::CEventCounter dropping(target.GetDroppingChangedEvent());
    EXPECT_EQ(target.OnDragUpdate(&clipboard, event, kDragDropMove | kDragDropLink), kDragDropLink);
    EXPECT_EQ(target.OnDragUpdate(&clipboard, event, kDragDropCopy | kDragDropMove), kDragDropNone);
    EXPECT_EQ(dropping.Count(), 1);
}

TEST_F(CTargetFixture, PerformLoadsEveryReceiverThatCanAndFailsWhenNoLoadSucceeded)
{
    struct Case
    {
        bool firstLoads;
        bool secondLoads;
        DragDropOperation result;
    };
    const Case cases[] = {
        {true, false, kDragDropMove},
        {false, true, kDragDropMove},
        {false, false, kDragDropNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstLoads << c.secondLoads);
        CDragDropTargetBase drop;
        CFakeReceiver first(true, c.firstLoads);
        CFakeReceiver refusing(false);
        CFakeReceiver second(true, c.secondLoads);
        drop.AddReceiver(&first, kDragDropCopy);
        drop.AddReceiver(&refusing, kDragDropCopy);
        drop.AddReceiver(&second, kDragDropCopy);
        Corvel::Test::CEventCounter dropped(drop.GetDroppedEvent());
        CDragMouseEvent event({0, 0}, false);
        // The receivers' own operations do not choose: move is the first allowed.
        EXPECT_EQ(drop.OnPerformDrop(&clipboard, event, kDragDropMove | kDragDropCopy), c.result);
        EXPECT_EQ(first.m_LoadCalls, 1);
        EXPECT_EQ(refusing.m_LoadCalls, 0);
        EXPECT_EQ(second.m_LoadCalls, 1);
        EXPECT_EQ(dropped.Count(), 1);
        EXPECT_FALSE(drop.IsDropping());
        EXPECT_EQ(drop.GetDropOperation(), kDragDropNone);
    }
}

TEST_F(CTargetFixture, AcceptedTypesAreEveryReceiversTypesInAscendingOrder)
{
    CFakeReceiver text;
    CFakeReceiver file(true, true, "public.file-url");
    CFakeReceiver again;
    target.AddReceiver(&text, kDragDropCopy);
    target.AddReceiver(&file, kDragDropCopy);
    target.AddReceiver(&again, kDragDropCopy);
    EXPECT_EQ(Corvel::Test::CollectTypes(target.GetTypes()),
              (std::vector<std::string>{"public.file-url", "public.utf8-plain-text"}));
    target.SetEnabled(false);
    EXPECT_FALSE(target.AcceptsDropAt({0, 0}));
}
