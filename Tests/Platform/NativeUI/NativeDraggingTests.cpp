/*
 * Runs dragging sessions from a root view over two destination views and checks the order in which
 * source, data provider and destinations are called. Their classes are made at run time; the
 * callbacks append to one shared log and take their answers from globals, which have to be set
 * before the step that reads them. The fixture resets most of those globals, builds the views and
 * begins a session, and a test then moves, drops or cancels and compares the log. The first test
 * needs no session and checks how a view keeps its registered types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NativeUI/NativeDragging.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativePasteboard.h"
#include "Platform/NativeUI/NativeView.h"

using namespace NativeUI;

namespace {

// What the test's source and destinations heard, in order.
std::vector<std::string> g_DragLog;
// The operations the source offers inside the application. SourceMask reads it when asked, so a
// change takes effect without making a new source.
unsigned long g_SourceMask = 0;
bool g_IgnoreModifiers = false;
// The answer to both entering and updating. A value outside the source's mask counts as a refusal,
// as does none.
unsigned long g_Operation = 0;
BOOL g_Performs = YES;
// Written by Entered alone, so a view has to be entered anew before this tells anything about a
// new session.
unsigned long g_SeenMask = 0;
// Starts at 99, which no test expects, so a session that never reports its end cannot pass for one
// that ended with none.
unsigned long g_EndedOperation = 99;

using NativeUI::Detail::AsIMP;
using NativeUI::Detail::Release;
using NativeUI::Detail::Sel;

// Reads the raw pointer out of the instance variable that DestinationClass adds. A null pointer
// gives "?", so the log line is still written.
std::string NameOf(id view)
{
    void* name = nullptr;
    object_getInstanceVariable(view, "m_testName", &name);
    return name != nullptr ? static_cast<const char*>(name) : "?";
}

unsigned long Entered(id self, SEL, id info)
{
    g_SeenMask = objc_msgSend<unsigned long>(info, Sel("draggingSourceOperationMask"));
    g_DragLog.push_back(NameOf(self) + ".entered");
    return g_Operation;
}
unsigned long Updated(id self, SEL, id)
{
    g_DragLog.push_back(NameOf(self) + ".updated");
    return g_Operation;
}
void Exited(id self, SEL, id) { g_DragLog.push_back(NameOf(self) + ".exited"); }
// Agrees to every drop, so a refusal in these tests comes either from the answer to entering or
// from g_Performs.
BOOL Prepare(id self, SEL, id)
{
    g_DragLog.push_back(NameOf(self) + ".prepare");
    return YES;
}
// Logs its own name before it touches the pasteboard, because the read calls the provider, which
// logs too. With text on offer the log gets "a.perform", then the provider's lines, then the data.
BOOL Perform(id self, SEL, id info)
{
    g_DragLog.push_back(NameOf(self) + ".perform");
    // The destination reads the data, which the item's provider makes now.
    id pasteboard = objc_msgSend<id>(info, Sel("draggingPasteboard"));
    const auto data = NativeUIPasteboardStore(pasteboard)->GetData("public.utf8-plain-text");
    // The bytes are logged after GetData returns, hence behind whatever the provider logged during
    // the call.
    g_DragLog.push_back(data != nullptr ? std::string(data->begin(), data->end()) : "no data");
    return g_Performs;
}

// The class is made on the first call and kept in a static, since a class name can be registered
// just once per process.
Class DestinationClass()
{
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUIViewClass(), "DraggingTestDestination", 0);
        // Instance variables can be added only between allocating and registering the class. The 3
        // is the alignment as a power of two, 1 << 3 = 8 bytes, and "*" is the encoding of a C
        // string.
        class_addIvar(made, "m_testName", sizeof(void*), 3, "*");
        // The encoding has to match the function's signature: Q for the unsigned result, then @
        // for self, : for the selector and @ for the argument.
        class_addMethod(made, Sel("draggingEntered:"), AsIMP(&Entered), "Q@:@");
        class_addMethod(made, Sel("draggingUpdated:"), AsIMP(&Updated), "Q@:@");
        class_addMethod(made, Sel("draggingExited:"), AsIMP(&Exited), "v@:@");
        class_addMethod(made, Sel("prepareForDragOperation:"), AsIMP(&Prepare), "c@:@");
        class_addMethod(made, Sel("performDragOperation:"), AsIMP(&Perform), "c@:@");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

// Contexts other than the one within the application are offered nothing.
unsigned long SourceMask(id, SEL, id, long context)
{
    return context == NSDraggingContextWithinApplication ? g_SourceMask : 0;
}
BOOL SourceIgnores(id, SEL, id) { return g_IgnoreModifiers ? YES : NO; }
void SourceEnded(id, SEL, id, CGPoint, unsigned long operation)
{
    g_DragLog.push_back("ended");
    g_EndedOperation = operation;
}
// Supplies the promised data when a reader asks for it. The length 4 leaves out the terminating
// zero of "text", which would otherwise end up in the string that Perform builds from the bytes.
void ProviderProvide(id, SEL, id pasteboard, id, const char* type)
{
    g_DragLog.push_back(std::string("provide ") + type);
    NativeUIPasteboardStore(pasteboard)->SetData(type, "text", 4);
}
bool g_ReadsWhenFinished = false;
// Can read the pasteboard from inside its own callback, which checks that clearing has already
// dropped the types when the provider is told.
void ProviderFinished(id, SEL, id pasteboard)
{
    g_DragLog.push_back("finished");
    if (g_ReadsWhenFinished)
        g_DragLog.push_back(NativeUIPasteboardStore(pasteboard)->GetTypes().empty() ? "empty" : "not empty");
}

// One class answers both as the session's source and as the item's data provider, so the fixture
// needs a single helper object for the two roles.
Class HelperClass()
{
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUIRootClass(), "DraggingTestSource", 0);
        class_addMethod(made, Sel("draggingSession:sourceOperationMaskForDraggingContext:"), AsIMP(&SourceMask),
                        "Q@:@q");
        class_addMethod(made, Sel("ignoreModifierKeysForDraggingSession:"), AsIMP(&SourceIgnores), "c@:@");
        class_addMethod(made, Sel("draggingSession:endedAtPoint:operation:"), AsIMP(&SourceEnded), "v@:@{CGPoint}Q");
        class_addMethod(made, Sel("pasteboard:item:provideDataForType:"), AsIMP(&ProviderProvide), "v@:@@*");
        class_addMethod(made, Sel("pasteboardFinishedWithDataProvider:"), AsIMP(&ProviderFinished), "v@:@");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

// The view stores the name's pointer and not a copy, so the name has to outlive the view; the
// callers pass literals. The caller owns the view returned, and a null type leaves it registered
// for nothing.
id Destination(const char* name, const CGRect& frame, const char* type)
{
    id view = objc_msgSend<id, CGRect>(objc_alloc(DestinationClass()), Sel("initWithFrame:"), frame);
    object_setInstanceVariable(view, "m_testName", const_cast<char*>(name));
    // The list ends with a null pointer instead of carrying a count.
    const char* const types[] = {type, nullptr};
    if (type != nullptr)
        objc_msgSend<void, const char* const*>(view, Sel("registerForDraggedTypes:"), types);
    return view;
}

// A root with a destination "a" taking text holding a plain child, and a destination "b"
// taking only files; the session drags text from the root.
struct CSessionFixture : testing::Test
{
    // In the root's 300 units of width "a" covers 0 to 100 and "b" 100 to 200, so the x of a point
    // tells which of them it belongs to. g_SeenMask is left to the test that reads it.
    CSessionFixture()
    {
        g_DragLog.clear();
        g_SourceMask = NSDragOperationCopy | NSDragOperationMove;
        g_IgnoreModifiers = false;
        g_Operation = NSDragOperationCopy;
        g_Performs = YES;
        g_EndedOperation = 99;
        g_ReadsWhenFinished = false;
        root = NativeUICreateView(CGRect{{0, 0}, {300, 100}});
        a = Destination("a", CGRect{{0, 0}, {100, 100}}, "public.utf8-plain-text");
        child = NativeUICreateView(CGRect{{10, 10}, {20, 20}});
        b = Destination("b", CGRect{{100, 0}, {100, 100}}, "public.file-url");
        objc_msgSend<void, id>(a, Sel("addSubview:"), child);
        objc_msgSend<void, id>(root, Sel("addSubview:"), a);
        objc_msgSend<void, id>(root, Sel("addSubview:"), b);
        helper = objc_msgSend<id>(objc_alloc(HelperClass()), Sel("init"));
    }
    ~CSessionFixture() override
    {
        // A failed assertion can leave a session running, so it is ended first. The pasteboard is
        // shared by the tests and its item still calls the helper, so it is emptied before the
        // helper is released.
        NativeUIDraggingSessionCancel();
        Corvel::Platform::CPasteboard::GetDragging()->ClearContents();
        for (id object : {child, a, b, root, helper})
            Release(object);
    }

    // Starts a session from the root and returns it, or null when one is already running. The item
    // carries a promise of text, not text, so the provider stays idle until a destination reads.
    id Begin(unsigned long flags = 0)
    {
        id item = NativeUICreatePasteboardItem();
        const char* const types[] = {"public.utf8-plain-text", nullptr};
        objc_msgSend<BOOL, id, const char* const*>(item, Sel("setDataProvider:forTypes:"), helper, types);
        id dragging = NativeUICreateDraggingItem(item);
        NativeEventRecord record;
        record.type = NSEventTypeLeftMouseDragged;
        record.modifierFlags = flags;
        id event = NativeUICreateEvent(record);
        const id items[] = {dragging, nullptr};
        id session = objc_msgSend<id, const id*, id, id>(root, Sel("beginDraggingSessionWithItems:event:source:"),
                                                         items, event, helper);
        // Gives up this method's own references whether or not the session began. Drops made later
        // still reach the provider, so the session does not live on these references.
        for (id object : {event, dragging, item})
            Release(object);
        return session;
    }

    id root = nullptr;
    id a = nullptr;
    id child = nullptr;
    id b = nullptr;
    id helper = nullptr;
};

} // namespace

// The first call gives x.b and x.a, its second x.b being dropped; the second call adds just x.c,
// since x.a is there already. The order is therefore that of first registration across calls.
TEST(NativeDraggingView, RegisteredTypesKeepTheirOrderOnceEachUntilUnregistered)
{
    id view = NativeUICreateView(CGRect{{0, 0}, {10, 10}});
    const char* const first[] = {"x.b", "x.a", "x.b", nullptr};
    const char* const second[] = {"x.a", "x.c", nullptr};
    objc_msgSend<void, const char* const*>(view, Sel("registerForDraggedTypes:"), first);
    objc_msgSend<void, const char* const*>(view, Sel("registerForDraggedTypes:"), second);
    EXPECT_EQ(NativeUIViewRegisteredDraggedTypes(view), (std::vector<std::string>{"x.b", "x.a", "x.c"}));
    std::vector<std::string> listed;
    for (auto* type = objc_msgSend<const char* const*>(view, Sel("registeredDraggedTypes")); *type != nullptr; ++type)
        listed.emplace_back(*type);
    EXPECT_EQ(listed, NativeUIViewRegisteredDraggedTypes(view));
    objc_msgSend(view, Sel("unregisterDraggedTypes"));
    EXPECT_TRUE(NativeUIViewRegisteredDraggedTypes(view).empty());
    // With nothing registered the list is still a valid pointer, to a single null entry, so
    // callers can walk it without a check.
    EXPECT_EQ(*objc_msgSend<const char* const*>(view, Sel("registeredDraggedTypes")), nullptr);
    Release(view);
}

TEST_F(CSessionFixture, TheViewUnderThePointerThatTakesATypeOnThePasteboardGetsTheDrop)
{
    ASSERT_NE(Begin(), nullptr);
    // The full log compared below starts with "a.entered", so the refused start must not call the
    // source or the provider.
    EXPECT_EQ(Begin(), nullptr) << "one session at a time";
    // Over the plain child: its ancestor "a" takes text; "b" takes none of the types.
    NativeUIDraggingSessionMove(child, CGPoint{15, 15}, 0);
    NativeUIDraggingSessionMove(a, CGPoint{50, 50}, 0);
    NativeUIDraggingSessionMove(b, CGPoint{150, 50}, 0);
    NativeUIDraggingSessionMove(child, CGPoint{15, 15}, 0);
    // The drop lands on "a", entered a second time by the last move. Moving from the child to "a"
    // itself was an update, as both lead to the same destination, and "b" logged nothing because
    // it takes only files. "finished" precedes "text" because the provider has then made its one
    // promised type.
    NativeUIDraggingSessionDrop();
    EXPECT_EQ(g_DragLog,
              (std::vector<std::string>{"a.entered", "a.updated", "a.exited", "a.entered", "a.prepare", "a.perform",
                                        "provide public.utf8-plain-text", "finished", "text", "ended"}));
    EXPECT_EQ(g_EndedOperation, NSDragOperationCopy);
    EXPECT_EQ(NativeUICurrentDraggingSession(), nullptr);
}

TEST_F(CSessionFixture, ARefusedOrUnacceptedDropEndsWithNone)
{
    struct Case
    {
        unsigned long answer;
        BOOL performs;
        std::vector<std::string> tail;
    };
    // The source offers copy and move. In the first case the answer is copy but performing fails;
    // in the second, link shares no bit with the offer; in the third nothing is accepted. The last
    // two leave the view by an exit and never prepare.
    const Case cases[] = {
        {NSDragOperationCopy,
         NO,
         {"a.prepare", "a.perform", "provide public.utf8-plain-text", "finished", "text", "ended"}},
        // An answer outside the source's mask is no acceptance.
        {NSDragOperationLink, YES, {"a.exited", "ended"}},
        {NSDragOperationNone, YES, {"a.exited", "ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clearing can make the previous case's provider log "finished", so it has to come before
        // the log is emptied.
        Corvel::Platform::CPasteboard::GetDragging()->ClearContents();
        g_DragLog.clear();
        g_Operation = c.answer;
        g_Performs = c.performs;
        ASSERT_NE(Begin(), nullptr);
        NativeUIDraggingSessionMove(a, CGPoint{50, 50}, 0);
        NativeUIDraggingSessionDrop();
        std::vector<std::string> expected{"a.entered"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(g_DragLog, expected);
        EXPECT_EQ(g_EndedOperation, NSDragOperationNone);
    }
}

TEST_F(CSessionFixture, ModifiersNarrowTheSourceMaskUnlessTheSourceIgnoresThem)
{
    struct Case
    {
        unsigned long flags;
        bool ignore;
        unsigned long mask;
    };
    const unsigned long all = NSDragOperationCopy | NSDragOperationLink | NSDragOperationGeneric | NSDragOperationMove;
    // Option keeps copy, Control link and Command generic, while Shift narrows nothing. In the
    // last row Option is held but the source ignores modifiers, so the full mask stays.
    const Case cases[] = {
        {0, false, all},
        {NSEventModifierFlagOption, false, NSDragOperationCopy},
        {NSEventModifierFlagControl, false, NSDragOperationLink},
        {NSEventModifierFlagCommand, false, NSDragOperationGeneric},
        {NSEventModifierFlagShift, false, all},
        {NSEventModifierFlagOption, true, all},
    };
    // The fixture's copy and move would leave Control and Command with nothing to keep, so the
    // offer is widened to the four operations.
    g_SourceMask = all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        g_IgnoreModifiers = c.ignore;
        // No case expects 0, so a destination that is not entered fails instead of passing on the
        // previous case's mask.
        g_SeenMask = 0;
        ASSERT_NE(Begin(), nullptr);
        // The modifiers come with the move; Begin is called with none. The mask is thus taken from
        // the pointer's latest event.
        NativeUIDraggingSessionMove(a, CGPoint{50, 50}, c.flags);
        EXPECT_EQ(g_SeenMask, c.mask);
        // Without this the next case's Begin would return null, as one session runs at a time.
        NativeUIDraggingSessionCancel();
    }
}

// Also once it made the data of every type (see the drop above).
TEST_F(CSessionFixture, TheProviderHearsWhenThePasteboardLetsItsItemGo)
{
    ASSERT_NE(Begin(), nullptr);
    NativeUIDraggingSessionCancel();
    // Ending the session leaves the item on the pasteboard, so the provider hears nothing yet. No
    // view was entered, so there is no exit either.
    EXPECT_EQ(g_DragLog, (std::vector<std::string>{"ended"}));
    Corvel::Platform::CPasteboard::GetDragging()->ClearContents();
    EXPECT_EQ(g_DragLog, (std::vector<std::string>{"ended", "finished"}));
}

TEST_F(CSessionFixture, AProviderLetGoOfMayReadThePasteboardThatLetItGo)
{
    // Makes ProviderFinished call back into the pasteboard while that is still being cleared;
    // "empty" shows the types are gone by then.
    g_ReadsWhenFinished = true;
    ASSERT_NE(Begin(), nullptr);
    NativeUIDraggingSessionCancel();
    Corvel::Platform::CPasteboard::GetDragging()->ClearContents();
    EXPECT_EQ(g_DragLog, (std::vector<std::string>{"ended", "finished", "empty"}));
}
