#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Core/CNamedAttributes.h"
#include "Core/CCharString.h"
#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CAction.h"
#include "DataModel/TActionWrapper.h"
#include "GUI/CFakeMenu.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

// Goal: the slot menu of a plug-in with 8000 presets and 8000 parameters (its "Presets" and
// "Params Map" submenus) costs at most 2x putting the same 16 000 named items into the
// recorded menu in the same shape: two submenus, each in chunks of 20.
//   ratio = BM_SlotMenuOf8000PresetsAnd8000Params / BM_RecordedMenuOf16000Items
// (medians of repetitions, pinned to one core, e.g. taskset -c 3).

namespace {

using namespace Corvel;
using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;

constexpr std::int32_t kPresets = 8000;
constexpr std::int32_t kParams = 8000;
constexpr int kChunk = 20;

// Counted, so that each side reports the submenus it made ("submenus" per menu, the same on
// both sides when they build the same shape).
std::int64_t g_SubMenusMade = 0;

GUI::IMenu* MakeRecordedMenu(const char*)
{
    ++g_SubMenusMade;
    return new AppEngine::CFakeMenu;
}

void ReportSubMenus(benchmark::State& state, std::int64_t before)
{
    state.counters["submenus"] =
        static_cast<double>(g_SubMenusMade - before) / static_cast<double>(state.iterations());
}

struct CSlotFixture
{
    CSlotFixture()
    {
        model.AddParam("alive", 1.0);
        model.AddOpaque("global");
        model.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
        model.AddCustomProperty("dsp.input_property0");
        model.AddString("slot.name");
        model.AddCustomProperty("slot.mapping");
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_name_string_id", "slot.name");
        attributes.SetValue("param_mapping_property_id", "slot.mapping");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        action.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        action->SetSubMenuFactory(&MakeRecordedMenu);
        action->Connect(model);
        auto* slot = static_cast<DataModel::Objects::ICaptureCustomProperty*>(
            model.GetObject("dsp.input_property0")->GetInterface(DataModel::ModelInterfaceIDs::kCustomProperty));
        slot->SetValue(*MakeSlotValue(new CSlotTestPlugin("Hosted", kParams, kPresets)));
    }
    ~CSlotFixture() { action->Disconnect(); }

    CSlotTestModel model;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

void BM_SlotMenuOf8000PresetsAnd8000Params(benchmark::State& state)
{
    CSlotFixture fixture;
    const std::int64_t before = g_SubMenusMade;
    for (auto _ : state)
    {
        AppEngine::CFakeMenu menu;
        fixture.action->BuildMenu(menu);
        benchmark::DoNotOptimize(menu.GetItemCount());
    }
    ReportSubMenus(state, before);
}
BENCHMARK(BM_SlotMenuOf8000PresetsAnd8000Params)->Unit(benchmark::kMillisecond);

// One item into a submenu cut into recorded chunks titled after their first item.
void AddChunked(GUI::IMenu& menu, GUI::IMenu*& chunk, DataModel::Objects::IConstAction* item)
{
    if (chunk == nullptr || chunk->GetItemCount() >= kChunk)
    {
        Core::CCharString title(item->GetInfo().GetName());
        title.Append(" ...");
        chunk = MakeRecordedMenu(title.GetString());
        menu.AddSubMenu(chunk, true);
    }
    chunk->AddItem(item, true, nullptr);
}

struct CIndexTarget
{
    void Pick(int) {}
};
using CIndexItem = Core::TArgCommandWrapper<Core::TArgCommand<CIndexTarget, int>>;

// The yardstick: the same plug-in's presets and parameters, made into the same kinds of
// named items and recorded in the same shape.
void BM_RecordedMenuOf16000Items(benchmark::State& state)
{
    CSlotTestPlugin plugin("Hosted", kParams, kPresets);
    Containers::IVector<Audio::Plugin::IPreset>& presets = *plugin.GetPresets();
    auto& parameters = plugin.GetAudioProcessor().GetParameters();
    CIndexTarget target;
    const std::int64_t before = g_SubMenusMade;
    for (auto _ : state)
    {
        AppEngine::CFakeMenu menu;
        GUI::IMenu* presetsMenu = MakeRecordedMenu("Presets");
        GUI::IMenu* chunk = nullptr;
        for (std::int32_t i = 0; i < presets.GetCount(); ++i)
        {
            auto* item = new DataModel::Objects::TActionWrapper<Audio::Plugin::IPreset>(&presets.GetAt(i),
                                                                                      &Audio::Plugin::IPreset::Load);
            item->GetInfo().SetName(presets.GetAt(i).GetName());
            AddChunked(*presetsMenu, chunk, item);
        }
        menu.AddSubMenu(presetsMenu, true);
        GUI::IMenu* paramsMenu = MakeRecordedMenu("Params Map");
        chunk = nullptr;
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        {
            auto* item = new DataModel::Objects::CAction(
                new CIndexItem(Core::TArgCommand<CIndexTarget, int>(&target, &CIndexTarget::Pick), i), 1);
            item->GetInfo().SetName(parameters.GetAt(i).GetInfo().GetName());
            AddChunked(*paramsMenu, chunk, item);
        }
        menu.AddSubMenu(paramsMenu, true);
        benchmark::DoNotOptimize(menu.GetItemCount());
    }
    ReportSubMenus(state, before);
}
BENCHMARK(BM_RecordedMenuOf16000Items)->Unit(benchmark::kMillisecond);

} // namespace
