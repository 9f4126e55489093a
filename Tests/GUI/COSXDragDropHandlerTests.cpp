/*
 * Drives whole drags through COSXDragDropHandler: a press and a move on the source view open a
 * platform dragging session, which is then moved, dropped or cancelled by hand. Recording fakes
 * show what the source, provider and receiver were told, above all that data is fetched at the
 * drop and that the source learns how the drag ended. The dragging session and the dragging
 * pasteboard are shared by the process, so the fixture resets both after a test. Further tests
 * cover the translation of operations to platform masks, type registration on views, and promised
 * data whose source or handler is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GUI/CDragDropSourceBase.h"
#include "GUI/CDragDropTargetBase.h"
#include "GUI/COSXDragDropHandler.h"
#include "GUI/COSXDropMouseEvent.h"
#include "GUI/OSXDragDropClasses.h"
#include "Platform/NativeUI/NativeDragging.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativePasteboard.h"
#include "Platform/NativeUI/NativeView.h"
#include "System/CClipboard.h"
#include "Tests/GUI/DragDropFakes.h"
#include "Tests/GUI/DragDropTestViews.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::GUI::Private;
using namespace NativeUI;
using Corvel::Test::CDragMouseEvent;
using Corvel::Test::CFakeProvider;
using Corvel::Test::CFakeReceiver;
using Corvel::Test::CRecordingSource;

namespace {

const char* const kText = "public.utf8-plain-text";

// Two views side by side in a parent of 200 x 100: a source on the left, a target on the
// right, each with its own handler, as two widgets would have.
struct CDragFixture : testing::Test
{
    // The views are created from their handlers before the source and target are added, so the
    // target's types are registered on a view that already exists.
    // TargetsAddedBeforeTheViewAreRegisteredWhenItComes covers the opposite order.
    CDragFixture()
    {
        parent = NativeUICreateView(CGRect{{0, 0}, {200, 100}});
        sourceView = Corvel::Test::CreateDragDropTestView(CGRect{{0, 0}, {100, 100}}, sourceHandler);
        targetView = Corvel::Test::CreateDragDropTestView(CGRect{{100, 0}, {100, 100}}, targetHandler);
        objc_msgSend<void, id>(parent, sel_registerName("addSubview:"), sourceView);
        objc_msgSend<void, id>(parent, sel_registerName("addSubview:"), targetView);
        source.AddProvider(&provider);
        sourceHandler.AddSource(&source);
        target.AddReceiver(&receiver, kDragDropCopy);
        targetHandler.AddTarget(&target);
    }
    // The session is cancelled first, while the views, handlers and source it may call still
    // exist. Clearing the pasteboard then keeps promised data from leaking into the next test.
    ~CDragFixture() override
    {
        NativeUIDraggingSessionCancel();
        Platform::CPasteboard::GetDragging()->ClearContents();
        objc_msgSend(sourceView, sel_registerName("release"));
        objc_msgSend(targetView, sel_registerName("release"));
        objc_msgSend(parent, sel_registerName("release"));
    }

    // Press at (10, 10) and drag by the offset.
    bool Drag(int dx, int dy)
    {
        // The answer to the press is dropped here; the result is whether the drag event started a
        // session.
        CDragMouseEvent down({10, 10});
        sourceHandler.OnMouseDown(down);
        CDragMouseEvent drag({10 + dx, 10 + dy});
        return sourceHandler.OnMouseDrag(drag);
    }

    // Members are destroyed in reverse order, so the handlers go before the sources and targets
    // they point to. Keep the handlers declared after them.
    CFakeProvider provider{{kText}, "dragged text"};
    CRecordingSource source;
    CFakeReceiver receiver;
    CDragDropTargetBase target;
    COSXDragDropHandler sourceHandler;
    COSXDragDropHandler targetHandler;
    id parent = nullptr;
    id sourceView = nullptr;
    id targetView = nullptr;
};

bool HasType(id view, const char* type)
{
    for (const std::string& registered : NativeUIViewRegisteredDraggedTypes(view))
        if (registered == type)
            return true;
    return false;
}

} // namespace

TEST_F(CDragFixture, DragStartsOnlyOnceThePointerLeavesTheTwoPixelBox)
{
    struct Case
    {
        int dx;
        int dy;
        bool starts;
    };
    // The limit applies to each axis and not to the distance: (2, 2) is about 2.8 pixels away and
    // does not start a drag, while 3 on a single axis does, in either direction.
    const Case cases[] = {{2, 2, false}, {-2, 2, false}, {0, 0, false}, {3, 0, true}, {0, 3, true}, {-3, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(Drag(c.dx, c.dy), c.starts);
        EXPECT_EQ(NativeUICurrentDraggingSession() != nullptr, c.starts);
        EXPECT_EQ(source.IsDragging(), c.starts);
        // Cancelling is also done in the cases where no session began. Together with the mouse-up
        // it clears the state before the next offset is tried.
        NativeUIDraggingSessionCancel();
        EXPECT_FALSE(source.IsDragging());
        sourceHandler.OnMouseUp();
    }
}

TEST_F(CDragFixture, NoDragWithoutViewLeftButtonOrSourceUnderThePress)
{
    COSXDragDropHandler viewless;
    viewless.AddSource(&source);
    CDragMouseEvent down({0, 0});
    // The press finds its source even without a view; it is the drag that needs one to begin a
    // session.
    EXPECT_TRUE(viewless.OnMouseDown(down));
    CDragMouseEvent far({50, 50});
    EXPECT_FALSE(viewless.OnMouseDrag(far));

    // The false says that the left button is not held. The offset of 50 is far beyond the start
    // box, so distance cannot be the reason for the refusal.
    CDragMouseEvent rightDrag({50, 50}, false);
    sourceHandler.OnMouseDown(down);
    EXPECT_FALSE(sourceHandler.OnMouseDrag(rightDrag));
    // A disabled source is not found at the press, so the drag that follows has nothing to start.
    source.SetEnabled(false);
    EXPECT_FALSE(sourceHandler.OnMouseDown(down));
    EXPECT_FALSE(sourceHandler.OnMouseDrag(far));
    EXPECT_FALSE(source.IsDragging());
}

TEST(COSXDragDropHandler, OperationsTranslateToPlatformMasksAndBack)
{
    const int all = kDragDropCopy | kDragDropMove | kDragDropLink;
    // Generic appears in the mask just when copy, move and link are all allowed; copy with move
    // does not bring it in.
    const unsigned long everything = NSDragOperationCopy | NSDragOperationLink | NSDragOperationMove |
                                     NSDragOperationDelete | NSDragOperationGeneric;
    struct MaskCase
    {
        int allowed;
        unsigned long mask;
    };
    // Move stands for two platform bits, move and delete, because a destination may finish a move
    // by deleting.
    for (const MaskCase& c :
         {MaskCase{kDragDropCopy, NSDragOperationCopy}, MaskCase{kDragDropLink, NSDragOperationLink},
          MaskCase{kDragDropMove, NSDragOperationMove | NSDragOperationDelete},
          MaskCase{kDragDropCopy | kDragDropMove, NSDragOperationCopy | NSDragOperationMove | NSDragOperationDelete},
          MaskCase{all, everything}, MaskCase{0, 0}})
        EXPECT_EQ(OSXMaskFromAllowedOperations(c.allowed), c.mask) << c.allowed;
    // On the way back a lone generic bit means all three operations and a lone delete bit means
    // move. The private bit has no counterpart and gives 0.
    for (const MaskCase& c : {MaskCase{all, NSDragOperationGeneric}, MaskCase{kDragDropMove, NSDragOperationDelete},
                              MaskCase{kDragDropCopy | kDragDropLink, NSDragOperationCopy | NSDragOperationLink},
                              MaskCase{0, NSDragOperationPrivate}, MaskCase{all, everything}})
        EXPECT_EQ(OSXAllowedOperationsFromMask(c.mask), c.allowed) << c.mask;

    struct OperationCase
    {
        DragDropOperation operation;
        unsigned long platform;
    };
    // This translates a single result, not a set: move gives the move bit alone, without delete. A
    // value cast from 3 gives 0.
    for (const OperationCase& c :
         {OperationCase{kDragDropNone, 0}, OperationCase{kDragDropCopy, NSDragOperationCopy},
          OperationCase{kDragDropMove, NSDragOperationMove}, OperationCase{kDragDropLink, NSDragOperationLink},
          OperationCase{static_cast<DragDropOperation>(3), 0}})
        EXPECT_EQ(OSXDragOperationToPlatform(c.operation), c.platform) << c.operation;
    // As a result, generic names no operation and gives none, although in a mask of allowed
    // operations it stands for all three. Several bits at once give none too, since a drop ends
    // with one operation.
    for (const OperationCase& c :
         {OperationCase{kDragDropCopy, NSDragOperationCopy}, OperationCase{kDragDropLink, NSDragOperationLink},
          OperationCase{kDragDropMove, NSDragOperationMove}, OperationCase{kDragDropMove, NSDragOperationDelete},
          OperationCase{kDragDropNone, NSDragOperationGeneric}, OperationCase{kDragDropNone, everything}})
        EXPECT_EQ(OSXDragOperationFromPlatform(c.platform), c.operation) << c.platform;
}

TEST_F(CDragFixture, DropOnTheOtherViewLoadsTheTextOnlyThenAndEndsWithCopy)
{
    ASSERT_TRUE(Drag(5, 0));
    // Right half, in the parent's bottom-left points.
    NativeUIDraggingSessionMove(targetView, CGPoint{150, 50}, 0);
    EXPECT_EQ(targetHandler.GetTracker().GetCurrent(), &target);
    EXPECT_EQ(target.GetDropOperation(), kDragDropCopy);
    // The text is merely promised while the pointer hovers; the provider must not be asked before
    // the drop.
    EXPECT_TRUE(provider.m_Saved.empty());
    // A second move over the same view updates the drag already inside it, and the data must still
    // be saved once.
    NativeUIDraggingSessionMove(targetView, CGPoint{160, 40}, 0);
    NativeUIDraggingSessionDrop();
    EXPECT_EQ(receiver.m_Loaded, "dragged text");
    EXPECT_EQ(provider.m_Saved, std::vector<std::string>{kText});
    EXPECT_EQ(source.m_Ends, std::vector<DragDropOperation>{kDragDropCopy});
    EXPECT_FALSE(source.IsDragging());
    EXPECT_FALSE(target.IsDropping());
    // The handler must let go of its source at the end, or it would keep pointing to one that may
    // be removed later.
    EXPECT_EQ(sourceHandler.GetCurrentSource(), nullptr);
    EXPECT_EQ(NativeUICurrentDraggingSession(), nullptr);
}

TEST_F(CDragFixture, LeavingTheTargetExitsItAndADropOutsideEndsWithNone)
{
    ASSERT_TRUE(Drag(0, 5));
    NativeUIDraggingSessionMove(targetView, CGPoint{150, 50}, 0);
    EXPECT_TRUE(target.IsDropping());
    // The source view's handler has no targets, so moving there leaves the target without entering
    // another.
    NativeUIDraggingSessionMove(sourceView, CGPoint{50, 50}, 0);
    EXPECT_FALSE(target.IsDropping());
    EXPECT_EQ(targetHandler.GetTracker().GetCurrent(), nullptr);
    NativeUIDraggingSessionDrop();
    EXPECT_EQ(receiver.m_LoadCalls, 0);
    EXPECT_EQ(source.m_Ends, std::vector<DragDropOperation>{kDragDropNone});
}

TEST_F(CDragFixture, OptionNarrowsCopyAndMoveToCopyForACopyOnlyReceiver)
{
    // Holding Option makes the platform offer copy alone. The receiver accepts just copy, so both
    // rounds have to end the same way.
    for (unsigned long flags : {0ul, static_cast<unsigned long>(NSEventModifierFlagOption)}) {
        SCOPED_TRACE(flags);
        // The list of ends grows over the rounds, so it is emptied for the comparison with a
        // single entry.
        source.m_Ends.clear();
        ASSERT_TRUE(Drag(4, 4));
        NativeUIDraggingSessionMove(targetView, CGPoint{150, 50}, flags);
        EXPECT_EQ(target.GetDropOperation(), kDragDropCopy);
        NativeUIDraggingSessionDrop();
        EXPECT_EQ(source.m_Ends, std::vector<DragDropOperation>{kDragDropCopy});
        sourceHandler.OnMouseUp();
    }
}

namespace {

// A destination that takes every drag as a deletion (as a trash would).
Class DeletingViewClass()
{
    // The static makes the class once per process: the Objective-C runtime refuses a second class
    // of the same name, so building it on each call would fail.
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUIViewClass(), "DragDropDeletingView", 0);
        using InfoToMask = unsigned long (*)(id, SEL, id);
        using InfoToBool = BOOL (*)(id, SEL, id);
        // These lambdas capture nothing and so convert to plain function pointers, the form the
        // runtime needs. Their parameters must match the receiver, selector and dragging info that
        // the runtime passes.
        const auto deletes = static_cast<InfoToMask>([](id, SEL, id) { return 32ul; });
        const auto yes = static_cast<InfoToBool>([](id, SEL, id) -> BOOL { return YES; });
        // The type strings describe the signatures: Q is an unsigned 64-bit result and c a
        // char-sized BOOL, followed by the receiver, the selector and one object.
        class_addMethod(made, sel_registerName("draggingEntered:"), reinterpret_cast<IMP>(deletes), "Q@:@");
        class_addMethod(made, sel_registerName("draggingUpdated:"), reinterpret_cast<IMP>(deletes), "Q@:@");
        class_addMethod(made, sel_registerName("prepareForDragOperation:"), reinterpret_cast<IMP>(yes), "c@:@");
        class_addMethod(made, sel_registerName("performDragOperation:"), reinterpret_cast<IMP>(yes), "c@:@");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

} // namespace

TEST_F(CDragFixture, AnEndWithDeleteReportsMoveAndRunsTheMovedCommands)
{
    int moved = 0;
    Corvel::Test::CLambdaCommand onMoved([&] { ++moved; });
    source.AddMovedCommand(&onMoved);
    id trash = objc_msgSend<id, CGRect>(objc_alloc(DeletingViewClass()), sel_registerName("initWithFrame:"),
                                        CGRect{{0, 0}, {10, 10}});
    // The list of types ends with a null pointer, as no count is passed. Registering the dragged
    // type is what makes the view a destination for this drag.
    const char* const types[] = {kText, nullptr};
    objc_msgSend<void, const char* const*>(trash, sel_registerName("registerForDraggedTypes:"), types);
    ASSERT_TRUE(Drag(3, 3));
    NativeUIDraggingSessionMove(trash, CGPoint{5, 5}, 0);
    NativeUIDraggingSessionDrop();
    // There is no delete among the source's operations, so it is reported as move, and the moved
    // command runs once.
    EXPECT_EQ(source.m_Ends, std::vector<DragDropOperation>{kDragDropMove});
    EXPECT_EQ(moved, 1);
    objc_msgSend(trash, sel_registerName("release"));
}

TEST_F(CDragFixture, RemovingOneOfTwoTargetsOfATypeKeepsTheTypeRegistered)
{
    CFakeReceiver files(true, true, "public.file-url");
    CDragDropTargetBase second;
    second.AddReceiver(&receiver, kDragDropCopy);
    CDragDropTargetBase fileTarget;
    fileTarget.AddReceiver(&files, kDragDropCopy);
    // Both this target and the fixture's take plain text, so the type has two users on the view,
    // while the file type has one.
    targetHandler.AddTarget(&second);
    targetHandler.AddTarget(&fileTarget);
    EXPECT_TRUE(HasType(targetView, kText));
    EXPECT_TRUE(HasType(targetView, "public.file-url"));

    // Plain text has to stay registered because the second target still takes it. Dropping the
    // type with its first user would cut that target off from drags.
    EXPECT_TRUE(targetHandler.RemoveTarget(&target));
    EXPECT_TRUE(HasType(targetView, kText));
    EXPECT_TRUE(targetHandler.RemoveTarget(&fileTarget));
    EXPECT_TRUE(HasType(targetView, kText));
    EXPECT_FALSE(HasType(targetView, "public.file-url"));
    // A target that is no longer in the list is reported as false.
    EXPECT_FALSE(targetHandler.RemoveTarget(&fileTarget));
}

TEST_F(CDragFixture, TargetsAddedBeforeTheViewAreRegisteredWhenItComes)
{
    COSXDragDropHandler later;
    CDragDropTargetBase early;
    early.AddReceiver(&receiver, kDragDropCopy);
    later.AddTarget(&early);
    // Creating the view with the handler is what registers the types, which had nowhere to go when
    // the target was added.
    id view = Corvel::Test::CreateDragDropTestView(CGRect{{0, 0}, {10, 10}}, later);
    EXPECT_EQ(NativeUIViewRegisteredDraggedTypes(view), std::vector<std::string>{kText});
    objc_msgSend(view, sel_registerName("release"));
}

TEST_F(CDragFixture, ASourceWithoutTypesEndsTheDragItBegan)
{
    struct CTypelessSource : CRecordingSource
    {
        Containers::IConstValueIterator<const char*>* GetTypes() override { return nullptr; }
    } typelessSource;
    // The fixture's source lies under the same press, yet this one gets the drag, so the source
    // added last is found first.
    sourceHandler.AddSource(&typelessSource);
    EXPECT_FALSE(Drag(10, 0));
    EXPECT_EQ(NativeUICurrentDraggingSession(), nullptr);
    EXPECT_FALSE(typelessSource.IsDragging());
    // The source was told that the drag began before its types turned out to be missing, so it
    // must also get an end, here with none. Without it the source would stay in its dragging
    // state.
    EXPECT_EQ(typelessSource.m_Ends, std::vector<DragDropOperation>{kDragDropNone});
    // The local source dies before the fixture's handler, so it has to be taken out first.
    sourceHandler.RemoveSource(&typelessSource);
}

TEST_F(CDragFixture, AHandlerDestroyedDuringADragIsNotReachedWhenTheSessionEnds)
{
    auto handler = std::make_unique<COSXDragDropHandler>();
    CRecordingSource own;
    own.AddProvider(&provider);
    id view = Corvel::Test::CreateDragDropTestView(CGRect{{0, 0}, {50, 50}}, *handler);
    handler->AddSource(&own);
    CDragMouseEvent down({1, 1});
    handler->OnMouseDown(down);
    CDragMouseEvent drag({20, 1});
    ASSERT_TRUE(handler->OnMouseDrag(drag));
    // The source leaves while its drag is still running, and then the handler goes, but the
    // platform session stays open and can still call back.
    handler->RemoveSource(&own);
    handler.reset();
    // The widget went with its handler; the session still ends and reads promised data.
    System::CClipboard clipboard(Platform::CPasteboard::GetDragging());
    // GetData gives the caller a buffer to own. Here the promise can no longer be kept, so the
    // result is null.
    std::unique_ptr<Core::IConstBuffer> data(clipboard.GetData(kText));
    EXPECT_EQ(data, nullptr);
    NativeUIDraggingSessionCancel();
    // Nobody was left to pass the end on, so the source hears nothing of it, not even an end with
    // none.
    EXPECT_TRUE(own.m_Ends.empty());
    EXPECT_TRUE(provider.m_Saved.empty());
    objc_msgSend(view, sel_registerName("release"));
}

TEST_F(CDragFixture, PromisedDataOfARemovedSourceIsNotAskedFor)
{
    auto owned = std::make_unique<CRecordingSource>();
    owned->AddProvider(&provider);
    sourceHandler.AddSource(owned.get());
    ASSERT_TRUE(Drag(3, 0));
    EXPECT_EQ(sourceHandler.GetCurrentSource(), owned.get());
    NativeUIDraggingSessionCancel();
    EXPECT_EQ(owned->m_Ends, std::vector<DragDropOperation>{kDragDropNone});
    sourceHandler.RemoveSource(owned.get());
    owned.reset();
    System::CClipboard clipboard(Platform::CPasteboard::GetDragging());
    // The pasteboard outlives the session and still lists the type, so a format being present does
    // not mean its data can be had.
    EXPECT_TRUE(clipboard.HasFormat(kText));
    // The request must end in null without reaching the removed source, whose memory is already
    // freed; the provider it used still exists and must not be asked.
    std::unique_ptr<Core::IConstBuffer> data(clipboard.GetData(kText));
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(provider.m_Saved.empty());
}

TEST(COSXDropMouseEvent, ModifiersComeFromTheNarrowedMaskAndNoButtonIsHeld)
{
    struct Case
    {
        unsigned long mask;
        bool option;
        bool command;
        bool control;
    };
    // A mask of one operation is taken as the sign of a held key: copy for Option, generic for
    // Command, link for Control. Copy with move is not narrowed to one and reports no modifier.
    const Case cases[] = {
        {NSDragOperationCopy, true, false, false},
        {NSDragOperationGeneric, false, true, false},
        {NSDragOperationLink, false, false, true},
        {NSDragOperationCopy | NSDragOperationMove, false, false, false},
        {0, false, false, false},
    };
    id view = NativeUICreateView(CGRect{{0, 0}, {200, 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The point is given from the bottom-left corner, as the platform does, while the event's
        // position below counts from the top.
        id info = NativeUICreateDraggingInfo(CGPoint{10, 89}, c.mask, NativeUIDraggingPasteboard(), nullptr);
        COSXDropMouseEvent event(info, view);
        EXPECT_EQ(event.IsModifierDown(kModifierOption), c.option);
        EXPECT_EQ(event.IsModifierDown(kModifierCommand), c.command);
        EXPECT_EQ(event.IsModifierDown(kModifierControl), c.control);
        EXPECT_FALSE(event.IsModifierDown(kModifierShift));
        EXPECT_FALSE(event.IsButtonDown(kButtonLeft));
        EXPECT_FALSE(event.IsAnyButtonDown());
        // Height 100: y' = 99 - 89.
        EXPECT_EQ(event.GetPosition(), (Core::C2DPoint{10, 10}));
        objc_msgSend(info, sel_registerName("release"));
    }
    objc_msgSend(view, sel_registerName("release"));
}

TEST(OSXDragDropClasses, TheDataProviderAsksForTheTypeNameBehindAPasteboardType)
{
    CFakeProvider provider({"my own type"}, "bytes");
    // The native object gets a weak handle instead of the provider itself, so it does not own the
    // provider, which is a local of the test.
    auto* handle = TWeakHandle<IClipboardDataProvider>::Create(&provider);
    id object = OSXCreateDataProvider(handle);
    auto store = std::make_shared<Platform::CPasteboard>();
    id pasteboard = NativeUICreatePasteboard(store);
    // A name of the program's own is turned into a pasteboard type for the platform, and the
    // provider must get the original name back. "public.plain" passes through unchanged.
    Core::CCharString type(System::FormatNameToPasteboardType("my own type"), true);
    const SEL provide = sel_registerName("pasteboard:item:provideDataForType:");
    // The test sends the message that the pasteboard would send when a reader wants promised data.
    objc_msgSend<void, id, id, const char*>(object, provide, pasteboard, nullptr, type.GetString());
    objc_msgSend<void, id, id, const char*>(object, provide, pasteboard, nullptr, "public.plain");
    // Not a pasteboard: nothing is asked.
    objc_msgSend<void, id, id, const char*>(object, provide, object, nullptr, "public.plain");
    EXPECT_EQ(provider.m_Saved, (std::vector<std::string>{"my own type", "public.plain"}));
    EXPECT_NE(store->GetStoredData(type.GetString()), nullptr) << "the data lies under the type the drag offered";
    // Once the pasteboard has finished with the object, a further request must not reach the
    // provider, so the count stays at 2.
    objc_msgSend<void, id>(object, sel_registerName("pasteboardFinishedWithDataProvider:"), pasteboard);
    objc_msgSend<void, id, id, const char*>(object, provide, pasteboard, nullptr, "public.plain");
    EXPECT_EQ(provider.m_Saved.size(), 2u);
    handle->Release();
    objc_msgSend(object, sel_registerName("release"));
    objc_msgSend(pasteboard, sel_registerName("release"));
}

TEST_F(CDragFixture, APressAnswersWhetherItFoundASourceItself)
{
    struct Case
    {
        bool leftDown;
        bool enabled;
        bool found;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftDown << c.enabled);
        // A press that finds the source comes first in each case, so that a false answer to the
        // second press cannot be confused with the state left by an earlier one.
        CDragMouseEvent first({10, 10});
        source.SetEnabled(true);
        ASSERT_TRUE(sourceHandler.OnMouseDown(first));
        source.SetEnabled(c.enabled);
        CDragMouseEvent press({10, 10}, c.leftDown);
        // Both conditions are needed: an enabled source is not reported without the left button,
        // nor a disabled one with it.
        EXPECT_EQ(sourceHandler.OnMouseDown(press), c.found);
    }
}

TEST_F(CDragFixture, ANullTargetIsKeptAndRemovedWithoutTypes)
{
    // Null is kept as an entry like any other: the first removal finds it and the second does not.
    // It has no types to add or withdraw, so the fixture's text type stays registered.
    EXPECT_TRUE(targetHandler.AddTarget(nullptr));
    EXPECT_TRUE(targetHandler.RemoveTarget(nullptr));
    EXPECT_FALSE(targetHandler.RemoveTarget(nullptr));
    EXPECT_TRUE(HasType(targetView, kText));
}
