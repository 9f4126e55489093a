/*
 * Checks how an editor adapter ties a plug-in's view to a host window, using a fake view that logs
 * its calls. The editor takes a reference to the view and sets itself as its frame, Open attaches
 * the view to a parent, Close removes it, and Detach also gives the view back for good. The stored
 * size follows what the view reports and what it asks for through resizeView, and a size event
 * goes out when that size changes. CSizeRecorder notes the size at each event, so the tests can
 * compare the whole sequence and not just the final state.
 */
#include "Audio/VST3Host/CVST3EditorAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Audio/VST3Host/CFakePlugView.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

using Corvel::Test::CFakePlugView;

// Gives back the editor's first reference. When it was the last one, the editor also lets go of
// its view, as the first test shows.
struct EditorRelease
{
    void operator()(CVST3EditorAdapter* editor) const { editor->release(); }
};
using EditorPtr = std::unique_ptr<CVST3EditorAdapter, EditorRelease>;

// Records the size at each size-changed notification.
struct CSizeRecorder
{
    // The editor must outlive the recorder, whose destructor disconnects from it. Tests declare
    // the recorder after the editor, so it is destroyed first.
    explicit CSizeRecorder(CVST3EditorAdapter& editor) : m_Editor(editor)
    {
        editor.GetSizeChangedEvent().Connect(m_Command);
    }
    ~CSizeRecorder()
    {
        Core::ICommand* command = &m_Command;
        m_Editor.GetSizeChangedEvent().Disconnect(command, false);
    }
    std::vector<std::pair<int, int>> sizes;

    CVST3EditorAdapter& m_Editor;
    // The command holds this recorder's address, so the recorder must not be copied or moved. It
    // reads the size during the event, which works because the editor stores the new size before
    // it notifies.
    Corvel::Test::CLambdaCommand m_Command{[this]
                                           {
                                               const Core::C2DSize size = m_Editor.GetSize();
                                               sizes.emplace_back(size.width, size.height);
                                           }};
};

// X11 passes a window ID in the pointer argument, so this is a number and not an address to read
// from.
void* const kParent = reinterpret_cast<void*>(0x4A00007);

using Sizes = std::vector<std::pair<int, int>>;

// ---- construction and identity ----

TEST(CVST3EditorAdapter, TakesTheViewAndBecomesItsFrame)
{
    // Lives outside the inner block, so that it can be looked at after the editor is gone. Its own
    // reference is the 1, the editor's makes it 2.
    CFakePlugView view;
    {
        EditorPtr editor(new CVST3EditorAdapter(&view));
        EXPECT_EQ(view.refCount, 2);
        EXPECT_EQ(view.frame, static_cast<VST3::IPlugFrame*>(editor.get()));
        EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
        EXPECT_EQ(editor->GetParent(), nullptr);
        EXPECT_EQ(editor->GetRefCount(), 1u);
    }
    // Released like a Detach: the view is let go and keeps no frame.
    EXPECT_EQ(view.refCount, 1);
    EXPECT_EQ(view.frame, nullptr);
}

TEST(CVST3EditorAdapter, AnswersThePlugFrameAndClassNames)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    void* obj = nullptr;
    ASSERT_EQ(editor->queryInterface(VST3::IPlugFrame::iid.bytes, &obj), VST3::kResultOk);
    EXPECT_EQ(obj, static_cast<VST3::IPlugFrame*>(editor.get()));
    EXPECT_EQ(editor->GetRefCount(), 2u);
    // Gives back the reference the successful query added; otherwise the editor would outlive its
    // owner.
    editor->release();
    ASSERT_EQ(editor->queryInterface(VST3::FUnknown::iid.bytes, &obj), VST3::kResultOk);
    editor->release();
    // The editor is the frame of a view and not a view itself. obj still holds the last answer
    // here, so the null check shows that it gets cleared.
    EXPECT_EQ(editor->queryInterface(VST3::IPlugView::iid.bytes, &obj), VST3::kNoInterface);
    EXPECT_EQ(obj, nullptr);

    EXPECT_TRUE(editor->isA("CVST3EditorAdapter"));
    // With one argument the base class names are searched as well; passing false limits the check
    // to the editor's own name.
    EXPECT_TRUE(editor->isTypeOf("FObject"));
    EXPECT_FALSE(editor->isTypeOf("FObject", false));
    EXPECT_FALSE(editor->isTypeOf("CVST3ComponentHandler"));
}

TEST(CVST3EditorAdapter, WithoutAViewNothingOpens)
{
    EditorPtr editor(new CVST3EditorAdapter(nullptr));
    EXPECT_FALSE(editor->Open(kParent));
    EXPECT_EQ(editor->GetParent(), nullptr);
    editor->Close();
    VST3::ViewRect rect{0, 0, 10, 10};
    // The view passed in equals the one held, as both are null, so comparing the two is not enough
    // to refuse this call.
    EXPECT_EQ(editor->resizeView(nullptr, &rect), VST3::kInvalidArgument);
    editor->Detach();
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
}

// ---- open and close ----

TEST(CVST3EditorAdapter, OpenAttachesToTheX11WindowAndReportsTheViewsSize)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    // Connected before Open, to catch both sizes that opening reports.
    CSizeRecorder recorder(*editor);

    EXPECT_TRUE(editor->Open(kParent));

    EXPECT_EQ(view.lastType, "X11EmbedWindowID");
    EXPECT_EQ(view.attachedType, "X11EmbedWindowID");
    EXPECT_EQ(view.attachedParent, kParent);
    EXPECT_EQ(editor->GetParent(), kParent);
    // The size before attaching, then the one the view took once attached.
    EXPECT_EQ(recorder.sizes, (Sizes{{300, 200}, {400, 300}}));
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(400, 300));
}

TEST(CVST3EditorAdapter, ViewThatRefusesThePlatformTypeIsNotAttached)
{
    CFakePlugView view;
    view.supportsType = false;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    CSizeRecorder recorder(*editor);
    EXPECT_FALSE(editor->Open(kParent));
    // The platform type is settled before anything else happens, so a refusal leaves no call, no
    // parent and no size behind.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(editor->GetParent(), nullptr);
    EXPECT_TRUE(recorder.sizes.empty());
}

TEST(CVST3EditorAdapter, OpenWithoutAParentWindowIsRefused)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    EXPECT_FALSE(editor->Open(nullptr));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
}

TEST(CVST3EditorAdapter, FailedAttachStillLetsCloseRemoveTheView)
{
    CFakePlugView view;
    view.attachedResult = VST3::kResultFalse;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    EXPECT_FALSE(editor->Open(kParent));
    // The parent is kept although Open failed. Close goes by it, and so still sends removed to a
    // view that may be half attached.
    EXPECT_EQ(editor->GetParent(), kParent);
    editor->Close();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"attached", "removed"}));
    EXPECT_EQ(editor->GetParent(), nullptr);
}

TEST(CVST3EditorAdapter, SizeTheViewCannotGiveIsNotStored)
{
    CFakePlugView view;
    view.getSizeResult = VST3::kResultFalse;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    CSizeRecorder recorder(*editor);
    EXPECT_TRUE(editor->Open(kParent));
    // Open asks for the size twice, before and after attaching. A failed answer does not make Open
    // fail; the size stays 0 by 0 and no event goes out.
    EXPECT_EQ(view.getSizeCalls, 2);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
    EXPECT_TRUE(recorder.sizes.empty());
}

TEST(CVST3EditorAdapter, OpenWhenOpenRemovesFirstThenAttachesAgain)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    ASSERT_TRUE(editor->Open(kParent));
    view.calls.clear();
    CSizeRecorder recorder(*editor);
    void* const otherParent = reinterpret_cast<void*>(0x4A00099);

    EXPECT_TRUE(editor->Open(otherParent));

    EXPECT_EQ(view.calls, (std::vector<std::string>{"removed", "attached"}));
    // The first entry comes from closing the old window. The view is already at 400 by 300, so
    // both size reads of the second Open agree and just one further event follows.
    EXPECT_EQ(recorder.sizes, (Sizes{{0, 0}, {400, 300}}));
    EXPECT_EQ(editor->GetParent(), otherParent);
}

TEST(CVST3EditorAdapter, CloseRemovesAnOpenViewAndResetsTheSize)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    ASSERT_TRUE(editor->Open(kParent));
    view.calls.clear();
    CSizeRecorder recorder(*editor);

    editor->Close();
    // With the parent cleared and the size at 0 by 0, a second call has nothing to remove and no
    // change to report.
    editor->Close();

    EXPECT_EQ(view.calls, (std::vector<std::string>{"removed"}));
    EXPECT_EQ(recorder.sizes, (Sizes{{0, 0}}));
    EXPECT_EQ(editor->GetParent(), nullptr);
}

TEST(CVST3EditorAdapter, CloseWhenNotOpenOnlyResetsTheSize)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    VST3::ViewRect rect{0, 0, 640, 480};
    // A resize is accepted without an open window and leaves a size behind for Close to reset. It
    // also calls onSize on the view, hence the clear below.
    ASSERT_EQ(editor->resizeView(&view, &rect), VST3::kResultOk);
    view.calls.clear();
    CSizeRecorder recorder(*editor);

    editor->Close();
    editor->Close();

    // The view was not attached, so it must not be told that it is removed.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(recorder.sizes, (Sizes{{0, 0}}));
}

TEST(CVST3EditorAdapter, DetachClosesReleasesTheViewAndEndsTheEditor)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    ASSERT_TRUE(editor->Open(kParent));
    view.calls.clear();

    editor->Detach();

    EXPECT_EQ(view.calls, (std::vector<std::string>{"removed"}));
    EXPECT_EQ(view.refCount, 1);
    EXPECT_EQ(view.frame, nullptr);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
    EXPECT_FALSE(editor->Open(kParent));
    VST3::ViewRect rect{0, 0, 10, 10};
    // Even the editor's former view is refused now, because the editor no longer holds it.
    EXPECT_EQ(editor->resizeView(&view, &rect), VST3::kInvalidArgument);
    editor->Detach();
    // A second release would have taken the count from 1 to 0 and let go of a reference the editor
    // does not own.
    EXPECT_EQ(view.refCount, 1);
}

TEST(CVST3EditorAdapter, ScaleFactorIsNotOfferedAndIdleDoesNothing)
{
    CFakePlugView view;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    ASSERT_TRUE(editor->Open(kParent));
    view.calls.clear();
    EXPECT_FALSE(editor->SetScaleFactor(2.0));
    editor->Idle();
    EXPECT_TRUE(view.calls.empty());
    // The refused factor of 2.0 leaves the size as it was and does not make it 800 by 600.
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(400, 300));
}

// ---- resize requests ----

struct ResizeCase
{
    const char* name;
    bool otherView;
    bool nullRect;
    VST3::ViewRect rect;
    VST3::tresult result;
    bool changes;
    // The size expected after the call, also where nothing changes and it stays at 400 by 300.
    int width;
    int height;
};

class ResizeViewTest : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P(ResizeViewTest, FollowsThePluginsRequest)
{
    const ResizeCase& c = GetParam();
    CFakePlugView view;
    CFakePlugView other;
    EditorPtr editor(new CVST3EditorAdapter(&view));
    ASSERT_TRUE(editor->Open(kParent)); // 400 by 300
    view.calls.clear();
    CSizeRecorder recorder(*editor);
    VST3::ViewRect rect = c.rect;

    EXPECT_EQ(editor->resizeView(c.otherView ? &other : &view, c.nullRect ? nullptr : &rect), c.result);

    if (c.changes)
    {
        EXPECT_EQ(view.calls, (std::vector<std::string>{"onSize"}));
        ASSERT_EQ(view.onSizeRects.size(), 1u);
        // The view must get the whole rectangle it asked for, position included. For NewSize that
        // is {5, 5, 805, 605} and not {0, 0, 800, 600}.
        EXPECT_EQ(std::memcmp(&view.onSizeRects[0], &c.rect, sizeof c.rect), 0);
        EXPECT_EQ(recorder.sizes, (Sizes{{c.width, c.height}}));
    }
    else
    {
        EXPECT_TRUE(view.calls.empty());
        EXPECT_TRUE(recorder.sizes.empty());
    }
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(c.width, c.height));
    EXPECT_TRUE(other.calls.empty());
}

constexpr VST3::int32 kMin = std::numeric_limits<VST3::int32>::min();
constexpr VST3::int32 kMax = std::numeric_limits<VST3::int32>::max();

// Sizes are right minus left and bottom minus top. NewSize gives 805 - 5 = 800 and 605 - 5 = 600.
// SameSize moves the rectangle but gives 500 - 100 = 400 and 400 - 100 = 300 again, so nothing is
// sent. For HugeRect, kMax - kMin is 4294967295, which no int32 can hold, so the result stops at
// kMax.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeViewTest,
    ::testing::Values(
        ResizeCase{"NewSize", false, false, {5, 5, 805, 605}, VST3::kResultOk, true, 800, 600},
        ResizeCase{"SameSize", false, false, {100, 100, 500, 400}, VST3::kResultOk, false, 400, 300},
        ResizeCase{"OnlyHeight", false, false, {0, 0, 400, 301}, VST3::kResultOk, true, 400, 301},
        ResizeCase{"NoRect", false, true, {0, 0, 1, 1}, VST3::kInvalidArgument, false, 400, 300},
        ResizeCase{"OtherView", true, false, {0, 0, 1, 1}, VST3::kInvalidArgument, false, 400, 300},
        // Extents past 32 bits saturate instead of wrapping around.
        ResizeCase{"HugeRect", false, false, {kMin, kMin, kMax, kMax}, VST3::kResultOk, true, kMax, kMax}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

} // namespace

} // namespace Corvel::Audio::VST3Host
