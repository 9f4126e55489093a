/*
 * Checks the editor adapter against a fake VST 2 effect that logs the opcodes it is sent and hands
 * out configurable rectangles. The first group drives the adapter directly: a test sets up the
 * fake, opens, idles or closes the editor, then compares the opcode order, the reported size and
 * the number of size notifications. The second group goes through the plug-in adapter, where size
 * requests arrive by the host call-back and destruction has to close editor and effect in order.
 * Where a test is about later steps, the log is cleared or the counter attached after the setup.
 */
#include "Audio/VSTHost/CVSTEditorAdapter.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Tests/Audio/VSTHost/CParamTestEffect.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvel::Audio::VSTHost
{
namespace
{

namespace VST2 = Platform::VST2;
using Test::CEventCounter;
using Test::CParamTestEffect;

// The idle test expects this opcode ahead of effEditIdle on an Idle call.
constexpr std::int32_t kIdle = 53;
// Any X11 window id stands for the parent; the fake never draws into it.
void* const kParent = reinterpret_cast<void*>(std::uintptr_t{0x3a00007});

// The rectangle holds edges, not extents: left 20 and right 320 give a width of 300.
std::int32_t Width(const VST2::ERect& rect)
{
    return rect.right - rect.left;
}
// The fields are initialised in the order top, left, bottom, right, so {10, 20, 210, 320} has a
// height of 210 - 10 = 200.
std::int32_t Height(const VST2::ERect& rect)
{
    return rect.bottom - rect.top;
}

// Reduces the fake's log to the idle and editor opcodes in the order they were sent, so tests can
// compare exact sequences whatever other opcodes the adapter sends.
std::vector<std::int32_t> EditorOpcodes(const CParamTestEffect& effect)
{
    std::vector<std::int32_t> opcodes = effect.Opcodes();
    const std::int32_t kept[] = {VST2::effEditGetRect, VST2::effEditOpen, VST2::effEditClose,
                                 VST2::effEditIdle, kIdle};
    opcodes.erase(std::remove_if(opcodes.begin(), opcodes.end(),
                                 [&](std::int32_t op) {
                                     return std::find(std::begin(kept), std::end(kept), op) == std::end(kept);
                                 }),
                  opcodes.end());
    return opcodes;
}

class CVSTEditorAdapterTest : public ::testing::Test
{
protected:
    // One parameter, with the editor flag set. The fixture member outlives the adapters that the
    // test bodies build on it.
    CParamTestEffect m_Effect{1, true};
};

TEST_F(CVSTEditorAdapterTest, OpenReadsTheSizeBeforeAndAfterOpening)
{
    // The two rectangles differ so that the reading before effEditOpen and the one after it each
    // cause a size change of their own.
    m_Effect.rectClosed = VST2::ERect{10, 20, 210, 320};
    m_Effect.rectOpen = VST2::ERect{0, 0, 240, 400};
    CVSTEditorAdapter editor(m_Effect.Effect());
    CEventCounter changed(editor.GetSizeChangedEvent());
    EXPECT_EQ(editor.GetSize().width, 0);
    EXPECT_EQ(editor.GetSize().height, 0);
    EXPECT_TRUE(editor.Open(kParent));
    // A plug-in may know its real size only once its window exists, so the rectangle is read a
    // second time and that reading is the one that stays.
    EXPECT_EQ(EditorOpcodes(m_Effect),
              (std::vector<std::int32_t>{VST2::effEditGetRect, VST2::effEditOpen, VST2::effEditGetRect}));
    EXPECT_EQ(m_Effect.CallsOf(VST2::effEditOpen).at(0).value, 0);
    EXPECT_EQ(editor.GetParent(), kParent);
    EXPECT_EQ(editor.GetSize().width, Width(m_Effect.rectOpen));
    EXPECT_EQ(editor.GetSize().height, Height(m_Effect.rectOpen));
    EXPECT_EQ(changed.Count(), 2); // 300 x 200, then 400 x 240
}

TEST_F(CVSTEditorAdapterTest, OpenTwiceClosesOnceInBetween)
{
    CVSTEditorAdapter editor(m_Effect.Effect());
    editor.Open(kParent);
    editor.Open(kParent);
    const std::vector<std::int32_t> opcodes = EditorOpcodes(m_Effect);
    const auto first = std::find(opcodes.begin(), opcodes.end(), VST2::effEditOpen);
    ASSERT_NE(first, opcodes.end());
    const auto second = std::find(first + 1, opcodes.end(), VST2::effEditOpen);
    ASSERT_NE(second, opcodes.end());
    // One close in the whole log and one between the two opens together prove that the close comes
    // before the second open and that none follows it.
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), VST2::effEditClose), 1);
    EXPECT_EQ(std::count(first, second, VST2::effEditClose), 1);
}

TEST_F(CVSTEditorAdapterTest, CloseForgetsParentAndSizeAndClosesOnlyWhenOpen)
{
    CVSTEditorAdapter editor(m_Effect.Effect());
    // Closing an editor that was not opened must not reach the plug-in.
    editor.Close();
    EXPECT_TRUE(m_Effect.CallsOf(VST2::effEditClose).empty());
    editor.Open(kParent);
    // Attached after Open, so the count holds just the drop to 0 x 0 that Close causes.
    CEventCounter changed(editor.GetSizeChangedEvent());
    editor.Close();
    EXPECT_EQ(m_Effect.CallsOf(VST2::effEditClose).size(), 1U);
    EXPECT_EQ(editor.GetParent(), nullptr);
    EXPECT_EQ(editor.GetSize().width, 0);
    EXPECT_EQ(editor.GetSize().height, 0);
    EXPECT_EQ(changed.Count(), 1);
    // A repeated Close finds nothing open and no size to forget, so neither the opcode count nor
    // the event count moves.
    editor.Close();
    EXPECT_EQ(m_Effect.CallsOf(VST2::effEditClose).size(), 1U);
    EXPECT_EQ(changed.Count(), 1);
}

TEST_F(CVSTEditorAdapterTest, NoRectangleKeepsThePreviousSize)
{
    m_Effect.giveRect = false;
    CVSTEditorAdapter editor(m_Effect.Effect());
    CEventCounter changed(editor.GetSizeChangedEvent());
    EXPECT_TRUE(editor.Open(kParent));
    // Idle polls the size too. Without a rectangle the size stays at its initial 0 x 0 and no
    // listener is told.
    editor.Idle();
    EXPECT_EQ(editor.GetSize().width, 0);
    EXPECT_EQ(editor.GetSize().height, 0);
    EXPECT_EQ(changed.Count(), 0);

    m_Effect.giveRect = true;
    editor.Idle();
    EXPECT_EQ(editor.GetSize().width, Width(m_Effect.rectOpen));
    // Losing the rectangle again must not reset a known size to zero. The single notification is
    // the step from 0 x 0 to the open rectangle.
    m_Effect.giveRect = false;
    editor.Idle();
    EXPECT_EQ(editor.GetSize().width, Width(m_Effect.rectOpen));
    EXPECT_EQ(changed.Count(), 1);
}

TEST_F(CVSTEditorAdapterTest, IdleGivesTimeAndPollsSizeUntilDisabled)
{
    CVSTEditorAdapter editor(m_Effect.Effect());
    editor.Open(kParent);
    // Drops the rectangle readings made by Open, so the log holds one Idle call alone.
    m_Effect.ClearCalls();
    editor.Idle();
    EXPECT_EQ(EditorOpcodes(m_Effect),
              (std::vector<std::int32_t>{kIdle, VST2::effEditIdle, VST2::effEditGetRect}));
    m_Effect.ClearCalls();
    // Switching polling off removes the rectangle query but keeps both idle opcodes, because the
    // plug-in still needs its time.
    editor.DisableSizePolling();
    editor.Idle();
    EXPECT_EQ(EditorOpcodes(m_Effect), (std::vector<std::int32_t>{kIdle, VST2::effEditIdle}));
    EXPECT_FALSE(editor.SetScaleFactor(2.0));
}

TEST_F(CVSTEditorAdapterTest, SetSizeNotifiesOnlyChanges)
{
    CVSTEditorAdapter editor(m_Effect.Effect());
    CEventCounter changed(editor.GetSizeChangedEvent());
    struct SCase
    {
        std::int32_t width, height;
        int notifications;
    };
    // The counts are cumulative. The first row equals the initial size and the third repeats the
    // second, so neither notifies; the last two change one dimension each, which is enough for a
    // notification.
    const SCase cases[] = {{0, 0, 0}, {640, 480, 1}, {640, 480, 1}, {640, 400, 2}, {500, 400, 3}};
    for (const SCase& c : cases)
    {
        editor.SetSize(c.width, c.height);
        EXPECT_EQ(editor.GetSize().width, c.width);
        EXPECT_EQ(editor.GetSize().height, c.height);
        EXPECT_EQ(changed.Count(), c.notifications);
    }
}

// ---- through the plug-in adapter ----

TEST(CVSTPluginAdapterEditorTest, EditorExistsOnlyWithTheEditorFlag)
{
    // The adapter offers an editor just when the effect carries the editor flag; otherwise
    // GetEditor gives null, which callers have to check.
    for (const bool hasEditor : {false, true})
    {
        CParamTestEffect effect(1, hasEditor);
        CVSTPluginAdapter adapter(effect.Effect(), nullptr, "fake");
        EXPECT_EQ(adapter.GetEditor() != nullptr, hasEditor);
    }
}

TEST(CVSTPluginAdapterEditorTest, PluginSizeRequestsStopPolling)
{
    struct SCase
    {
        VST2::VstInt32 opcode;
        const char* capability;
        bool resizes;
    };
    // Both rows must end polling: the plug-in either asks for a size directly or asks whether the
    // host supports such requests. Only the first changes the size.
    const SCase cases[] = {{VST2::audioMasterSizeWindow, nullptr, true},
                           {VST2::audioMasterCanDo, "sizeWindow", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.opcode);
        CParamTestEffect effect(1, true);
        CVSTPluginAdapter adapter(effect.Effect(), nullptr, "fake");
        Plugin::IPluginEditor& editor = *adapter.GetEditor();
        editor.Open(kParent);
        CEventCounter changed(editor.GetSizeChangedEvent());
        // For the size request, index carries the width and value the height. The capability
        // question gets the same two numbers, which must have no effect there.
        EXPECT_EQ(VSTHostCallback(effect.Effect(), c.opcode, 777, 555, const_cast<char*>(c.capability), 0.0F),
                  1);
        EXPECT_EQ(changed.Count(), c.resizes ? 1 : 0);
        const Core::C2DSize expected = c.resizes
                                           ? Core::C2DSize(777, 555)
                                           : Core::C2DSize(Width(effect.rectOpen), Height(effect.rectOpen));
        EXPECT_EQ(editor.GetSize().width, expected.width);
        EXPECT_EQ(editor.GetSize().height, expected.height);
        // With the log cleared, an Idle that still polled would show up as effEditGetRect, and in
        // the first row it would also overwrite 777 x 555 with the fake's own rectangle.
        effect.ClearCalls();
        editor.Idle();
        EXPECT_TRUE(effect.CallsOf(VST2::effEditGetRect).empty());
        EXPECT_EQ(editor.GetSize().width, expected.width);
    }
}

TEST(CVSTPluginAdapterEditorTest, DestructionClosesTheEditorBeforeTheEffect)
{
    CParamTestEffect effect(1, true);
    {
        CVSTPluginAdapter adapter(effect.Effect(), nullptr, "fake");
        adapter.GetEditor()->Open(kParent);
        // Leaves just the opcodes sent by the adapter's destructor, which runs at the end of this
        // inner scope while the fake is still alive.
        effect.ClearCalls();
    }
    const std::vector<std::int32_t> opcodes = effect.Opcodes();
    const auto closeEditor = std::find(opcodes.begin(), opcodes.end(), VST2::effEditClose);
    const auto closeEffect = std::find(opcodes.begin(), opcodes.end(), VST2::effClose);
    ASSERT_NE(closeEditor, opcodes.end());
    // Needed before the comparison: if effClose were missing, its iterator would be the end and
    // the order check would pass wrongly.
    ASSERT_NE(closeEffect, opcodes.end());
    EXPECT_LT(closeEditor, closeEffect);
}

} // namespace
} // namespace Corvel::Audio::VSTHost
