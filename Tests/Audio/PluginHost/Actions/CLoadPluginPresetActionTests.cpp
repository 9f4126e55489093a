/*
 * Runs the action that loads a preset file into the plug-in held by a slot, against a fake presets
 * manager that records its calls. SPresetModel builds the slot and the path string, and MakePreset
 * makes the action over the two by their ids. On Execute the path goes from the string to the
 * plug-in; with sync_path on, a change notice from the manager queues an update in the invoker,
 * and that update writes the string. A test must therefore drain the invoker before it looks for a
 * synced path.
 */
#include "Audio/PluginHost/Actions/CLoadPluginPresetAction.h"

#include "Tests/Audio/Plugin/Editor/EditorLinksFakes.h"
#include "Tests/Audio/PluginHost/Actions/PluginHostActionsTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Corvel;
using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;
using Corvel::Test::CFakePresetsManager;

namespace {

// A slot holding a plug-in with a presets manager, and the path string.
struct SPresetModel : SActionsModel
{
    SPresetModel()
    {
        slot = AddProperty("slot");
        path = AddString("path", "");
        // The plug-in gets the address of the presets member, so this struct must not move while
        // the plug-in is in the slot.
        Load(*slot, new CNamedParamsPlugin(UnitParams(1), &presets));
    }
    std::unique_ptr<AppEngine::ICustomAction> MakePreset(bool sync)
    {
        return Make(factory, {{"plugin_property_id", "slot"},
                              {"preset_path_string_id", "path"},
                              {"sync_path", sync ? "true" : "false"}});
    }
    // The plug-in notifies a preset change from a thread of its own.
    static void ChangePreset(CFakePresetsManager& manager, const std::string& file)
    {
        manager.currentFile = file;
        // Joining waits for Notify to return, not for the string: with sync on, the update is
        // still left to the invoker.
        std::thread([&manager] { manager.changed.Notify(); }).join();
    }
    std::string Path() const { return path->GetValue(); }

    CFakePresetsManager presets;
    CLoadPluginPresetActionFactory factory;
    DataModel::Objects::ICaptureCustomProperty* slot;
    ICaptureString* path;
};

} // namespace

TEST(CLoadPluginPresetAction, LoadsTheFileTheStringNamesWithTheDefaultContext)
{
    SPresetModel m;
    auto action = m.MakePreset(false);
    ASSERT_TRUE(m.connected) << ::testing::PrintToString(m.log.messages);
    // The path is still empty here, so this run must add no call; the one recorded load comes from
    // the second run.
    action->Execute();
    m.path->SetValue("/presets/Warm.preset");
    action->Execute();
    EXPECT_EQ(m.presets.calls, (std::vector<std::string>{"load:/presets/Warm.preset|"}))
        << "an empty path loads nothing";
}

TEST(CLoadPluginPresetAction, APluginWithoutPresetsOrAnEmptySlotLoadsNothing)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        SPresetModel m;
        // Replaces the plug-in the constructor loaded, so what the slot holds no longer refers to
        // presets.
        SActionsModel::Load(*m.slot, empty ? nullptr : new CNamedParamsPlugin(UnitParams(1)));
        auto action = m.MakePreset(true);
        m.path->SetValue("/presets/Warm.preset");
        action->Execute();
        EXPECT_TRUE(m.presets.calls.empty());
        // Sync is on, yet there is no current file to copy, so the string keeps what was set.
        EXPECT_EQ(m.Path(), "/presets/Warm.preset");
    }
}

TEST(CLoadPluginPresetAction, WithSyncPathTheStringFollowsThePluginItHolds)
{
    SPresetModel m;
    // Set before the action is made, since connecting copies the current file without waiting for
    // a notice.
    m.presets.currentFile = "/presets/First.preset";
    auto action = m.MakePreset(true);
    EXPECT_EQ(m.Path(), "/presets/First.preset") << "written at connection";

    SPresetModel::ChangePreset(m.presets, "/presets/Second.preset");
    EXPECT_TRUE(m.DrainUntil([&] { return m.Path() == "/presets/Second.preset"; }));

    CFakePresetsManager replacement;
    replacement.currentFile = "/presets/Other.preset";
    SActionsModel::Load(*m.slot, new CNamedParamsPlugin(UnitParams(1), &replacement));
    m.invoker.Drain();
    EXPECT_EQ(m.Path(), "/presets/Second.preset") << "not rewritten at the replacement";
    // The old manager belongs to the test, so it can still notify after its plug-in has left the
    // slot.
    SPresetModel::ChangePreset(m.presets, "/presets/Old.preset");
    m.invoker.Drain();
    EXPECT_EQ(m.Path(), "/presets/Second.preset") << "the replaced plug-in is no longer followed";
    SPresetModel::ChangePreset(replacement, "/presets/Third.preset");
    EXPECT_TRUE(m.DrainUntil([&] { return m.Path() == "/presets/Third.preset"; }));
    // At the end of the scope replacement is destroyed before action, so the action has to let go
    // of it first.
    action->Disconnect();
}

TEST(CLoadPluginPresetAction, WithoutSyncPathTheStringIsNeverWritten)
{
    SPresetModel m;
    m.presets.currentFile = "/presets/First.preset";
    auto action = m.MakePreset(false);
    SPresetModel::ChangePreset(m.presets, "/presets/Second.preset");
    m.invoker.Drain();
    EXPECT_EQ(m.Path(), "");
}

// An update posted before the action let go must find nothing to write to.
TEST(CLoadPluginPresetAction, AnUpdateQueuedForAGoneActionDoesNothing)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        SPresetModel m;
        auto action = m.MakePreset(true);
        m.presets.currentFile = "/presets/Late.preset";
        m.presets.changed.Notify();
        // Without this check the test would also pass if nothing had been queued.
        ASSERT_EQ(m.invoker.GetPendingCount(), 1u);
        if (destroy)
            action.reset();
        else
            action->Disconnect();
        m.invoker.Drain();
        EXPECT_EQ(m.Path(), "");
    }
}

// The plug-in may notify from a thread where allocating is not allowed; the skin reconnects
// the action in between, on the model's thread.
TEST(CLoadPluginPresetAction, APresetChangeBurstFromThePluginsThreadAllocatesNothing)
{
    SPresetModel m;
    auto action = m.MakePreset(true);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string file = "/presets/Round" + std::to_string(round) + ".preset";
        // Assigned before the counted thread starts, as copying the text may allocate.
        m.presets.currentFile = file;
        std::size_t allocations = 0;
        std::thread([&] {
            Corvel::Test::CAllocationCounter counter;
            for (int i = 0; i < 8; ++i)
                m.presets.changed.Notify();
            allocations = counter.GetCount();
        }).join();
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(m.invoker.GetPendingCount(), 1u) << "a burst posts one update";
        EXPECT_EQ(m.invoker.Drain(), 1u);
        EXPECT_EQ(m.Path(), file);
        // Reconnecting between rounds shows that a fresh connection again posts once and without
        // allocating.
        action->Disconnect();
        ASSERT_TRUE(action->Connect(m.link));
    }
}
