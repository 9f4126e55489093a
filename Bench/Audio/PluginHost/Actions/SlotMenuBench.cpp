#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/TActionWrapper.h"
#include "GUI/CFakeMenu.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// Goal: the slot menu of a plug-in with 8000 presets and 8000 parameters costs at most 2x
// putting the same 16 000 named items into the recorded menu.
//   ratio = BM_SlotMenuOf8000PresetsAnd8000Params / BM_RecordedMenuOf16000Items
// (medians of repetitions, pinned to one core, e.g. taskset -c 3).

namespace {

using namespace Corvel;
using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;

constexpr std::int32_t kPresets = 8000;
constexpr std::int32_t kParams = 8000;

GUI::IMenu* MakeRecordedMenu(const char*)
{
    return new AppEngine::CFakeMenu;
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
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_name_string_id", "slot.name");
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
    for (auto _ : state)
    {
        AppEngine::CFakeMenu menu;
        fixture.action->BuildMenu(menu);
        benchmark::DoNotOptimize(menu.GetItemCount());
    }
}
BENCHMARK(BM_SlotMenuOf8000PresetsAnd8000Params)->Unit(benchmark::kMillisecond);

// The yardstick: the same number of named action items, made and recorded flat.
void BM_RecordedMenuOf16000Items(benchmark::State& state)
{
    std::vector<std::unique_ptr<CTestPreset>> targets;
    for (std::int32_t i = 0; i < kPresets + kParams; ++i)
        targets.push_back(std::make_unique<CTestPreset>("Item " + std::to_string(i)));
    for (auto _ : state)
    {
        AppEngine::CFakeMenu menu;
        for (const auto& target : targets)
        {
            auto* item = new DataModel::Objects::TActionWrapper<Audio::Plugin::IPreset>(target.get(),
                                                                                      &Audio::Plugin::IPreset::Load);
            item->GetInfo().SetName(target->GetName());
            menu.AddItem(item, true, nullptr);
        }
        benchmark::DoNotOptimize(menu.GetItemCount());
    }
}
BENCHMARK(BM_RecordedMenuOf16000Items)->Unit(benchmark::kMillisecond);

} // namespace
