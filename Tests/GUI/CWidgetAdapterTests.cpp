/*
 * Checks how native views that no widget made are wrapped in adapters, and how child iterators
 * deal with such views. Asking for the widget of a plain view adopts it: its class is swapped for
 * a generated one, and later requests return the same adapter. The link ends in three ways, by
 * detaching, by deleting the adapter or by the view's deallocation, and the tests compare the
 * view's class, the registry and the live object count afterwards. The iterator tests use a parent
 * with a foreign view between two widgets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "GUI/CAdapterRegistry.h"
#include "GUI/CWidgetAdapter.h"
#include "GUI/CWidgetIterator.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::Test::CRecordingWidget;
using Corvel::Test::CViews;

namespace {

using NativeUI::Detail::Sel;
using Corvel::Test::AddSubview;

// Position and size are set before creation, so the native view starts out with that frame. The
// size is fixed at 20 × 20; the caller changes it afterwards if it needs another.
bool Place(CWidget& widget, void* parent, C2DPoint position)
{
    widget.SetPosition(position);
    widget.SetSize(C2DSize(20, 20));
    return widget.Create(parent);
}

// A parent widget whose subviews are a widget, a host's view and a widget.
struct CMixedChildren
{
    // The order of creation is the order of the subviews: first is 0, the foreign view 1 and last
    // 2.
    CMixedChildren()
    {
        root = views.Make(CGRect{{0, 0}, {300, 200}});
        Place(parent, root, {0, 0});
        parent.SetSize(C2DSize(300, 200));
        Place(first, parent.GetNativeObject(), {0, 0});
        foreign = views.Make(CGRect{{30, 0}, {20, 20}});
        AddSubview(static_cast<id>(parent.GetNativeObject()), foreign);
        Place(last, parent.GetNativeObject(), {60, 0});
    }

    // Returns -1 when there is no iterator at all, which keeps that apart from a parent without
    // children. Visited widgets are appended to the list, so the caller passes an empty one.
    int Count(unsigned flags, std::vector<IWidget*>* visited = nullptr)
    {
        std::unique_ptr<Containers::IIterator<IWidget>> children(parent.CreateChildIterator(flags));
        if (children == nullptr)
            return -1;
        int count = 0;
        for (children->First(); !children->IsEnd(); children->Next()) {
            ++count;
            if (visited != nullptr)
                visited->push_back(&children->Get());
        }
        return count;
    }

    CViews views;
    id root = nullptr;
    id foreign = nullptr;
    CRecordingWidget parent, first, last;
};

} // namespace

TEST(CWidgetIterator, ForeignViewsAreSkippedWithoutTheFlagAndAdoptedWithIt)
{
    CMixedChildren tree;
    std::vector<IWidget*> plain, all;
    // The plain walk comes first, while the foreign view has no widget yet; the walk with the flag
    // adopts it.
    EXPECT_EQ(tree.Count(0, &plain), 2);
    EXPECT_EQ(plain, (std::vector<IWidget*>{&tree.first, &tree.last}));
    EXPECT_EQ(tree.Count(1, &all), 3);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &tree.first);
    EXPECT_EQ(all[1], GetWidgetForView(tree.foreign));
    EXPECT_EQ(all[2], &tree.last);
}

TEST(CWidgetIterator, LastAndPreviousWalkBackwardsAndOutOfRangeEnds)
{
    CMixedChildren tree;
    CWidgetIterator children(&tree.parent, false);
    children.Last();
    ASSERT_FALSE(children.IsEnd());
    EXPECT_EQ(&children.Get(), &tree.last);
    // The index counts native subviews and not visited widgets. Going back from 2 skips the
    // foreign view at 1 and lands on 0.
    EXPECT_EQ(children.GetIndex(), 2);
    children.Previous();
    ASSERT_FALSE(children.IsEnd());
    EXPECT_EQ(&children.Get(), &tree.first);
    EXPECT_EQ(children.GetIndex(), 0);
    children.Previous();
    EXPECT_TRUE(children.IsEnd());
    // Without a native view there are no subviews, so the walk is over as soon as it starts.
    CRecordingWidget lonely;
    CWidgetIterator none(&lonely, true);
    none.First();
    EXPECT_TRUE(none.IsEnd());
}

TEST(CWidgetAdapter, AViewIsAdoptedOnceUnderASwappedClassThatDetachGivesBack)
{
    CViews views;
    id host = views.Make(CGRect{{0, 0}, {100, 80}});
    // Remembered before the adoption swaps it, to compare with the class after detaching.
    Class own = object_getClass(host);
    IWidget* adopted = GetWidgetForView(host);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(GetWidgetForView(host), adopted);
    EXPECT_EQ(Private::GetWidgetOfView(host), adopted);
    const std::string swapped = class_getName(object_getClass(host));
    EXPECT_EQ(swapped.rfind("GUIWidgetAdapter_", 0), 0u) << swapped;
    EXPECT_NE(swapped.find("_NSView"), std::string::npos) << swapped;
    EXPECT_EQ(adopted->GetSize(), C2DSize(100, 80));
    auto* adapter = dynamic_cast<CWidgetAdapter*>(adopted);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(CAdapterRegistry::IsRegistered(adapter));

    adapter->Detach();
    EXPECT_EQ(object_getClass(host), own);
    // This call merely looks the widget up. GetWidgetForView would adopt the view again and hide
    // the result of detaching.
    EXPECT_EQ(Private::GetWidgetOfView(host), nullptr);
    EXPECT_FALSE(adapter->IsCreated());
    // Detaching ends the link but leaves the adapter object alive, so the test deletes it.
    delete adapter;
}

TEST(CWidgetAdapter, DeletingAnAdapterWhoseViewLivesLeavesTheViewAsItWas)
{
    CViews views;
    id superview = views.Make(CGRect{{0, 0}, {200, 200}});
    id host = views.Make(CGRect{{10, 10}, {100, 80}});
    AddSubview(superview, host);
    Class own = object_getClass(host);
    delete dynamic_cast<CWidgetAdapter*>(GetWidgetForView(host));
    EXPECT_EQ(object_getClass(host), own);
    EXPECT_EQ(Private::GetWidgetOfView(host), nullptr);
    EXPECT_EQ(CWidgetAdapter::FindAdapterOfView(host), nullptr);
    EXPECT_EQ(NativeUIViewSubviewCount(superview), 1u);
    // The view's calls no longer reach the adapter.
    Corvel::Test::SendViewEvent(host, NSEventTypeLeftMouseDown, C2DPoint(5, 5), 1);
    // With the class restored, the click above and this resize run the view's own methods. Had the
    // swapped class stayed, they would reach for the deleted adapter.
    objc_msgSend<void, CGSize>(host, Sel("setFrameSize:"), CGSize{50, 50});
}

TEST(CWidgetAdapter, TheViewsDeallocationEndsItsAdapter)
{
    CViews views;
    id superview = views.Make(CGRect{{0, 0}, {200, 200}});
    // The view, its tracking area and the adapter's tracker all go.
    const std::int64_t live = NativeUILiveObjectCount();
    id host = NativeUICreateView(CGRect{{10, 10}, {100, 80}});
    AddSubview(superview, host);
    // Drops the creator's reference, so the superview's is what keeps the view alive and removing
    // the view from it deallocates the view.
    objc_msgSend(host, Sel("release"));
    IWidget* adopted = GetWidgetForView(host);
    ASSERT_NE(adopted, nullptr);
    auto* adapter = dynamic_cast<CWidgetAdapter*>(adopted);
    // The adapter and its events go with the view: the listener is not disconnected later.
    int destroyedCount = 0;
    Corvel::Test::CLambdaCommand count([&] { ++destroyedCount; });
    adopted->GetNativeDestroyedEvent().Connect(count);
    objc_msgSend(host, Sel("removeFromSuperview"));
    EXPECT_EQ(destroyedCount, 1);
    // The adapter is gone by now; its address serves as a key for the lookup and is not
    // dereferenced.
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(adapter));
    EXPECT_EQ(NativeUILiveObjectCount(), live);
}

TEST(CWidgetAdapter, RootsReachAdaptersAndChildIteratorsThroughTheirHooks)
{
    CViews views;
    id host = views.Make(CGRect{{0, 0}, {300, 200}});
    CRecordingWidget widget;
    ASSERT_TRUE(Place(widget, host, {5, 5}));
    // Asking for the parent adopts the host view, so the later request for that view's widget
    // finds the same adapter.
    IWidget* parent = widget.GetNativeParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent, GetWidgetForView(host));
    EXPECT_EQ(parent->GetNativeObject(), host);
    std::unique_ptr<Containers::IIterator<IWidget>> children(parent->CreateChildIterator(0));
    ASSERT_NE(children, nullptr);
    children->First();
    ASSERT_FALSE(children->IsEnd());
    EXPECT_EQ(&children->Get(), &widget);
    // Ends the adoption while the host view and the child widget both still exist.
    delete dynamic_cast<CWidgetAdapter*>(parent);
}

TEST(GetWidgetForView, NullAndNonViewsGiveNoWidget)
{
    EXPECT_EQ(GetWidgetForView(nullptr), nullptr);
    // An instance of the root class is a valid native object but no view, which tests the type
    // check separately from the null check.
    id object = class_createInstance(NativeUIRootClass(), 0);
    EXPECT_EQ(GetWidgetForView(object), nullptr);
    objc_msgSend(object, Sel("release"));
}
