// Opening the product's editor on its factory skin in a window of device scale 2, from the
// pre-parse to the first drawn frame (the editor's own objects and the plug-in's proxies
// included), against loading the same skin at the same scales into a bare skin widget whose
// model holds a plain parameter for each "dsp." input the skin names and a stand-in for each
// editor object. Goal: at most 1.5x ("x_bare_widget"). A second run opens a skin that names
// 3 of the 15 inputs and counts the "dsp." objects the editor made: exactly 3 ("dsp_objects").

#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SkinFirstFrame.h"
#include "Bench/Support/StrumfoldEditorRig.h"
#include "Bench/Support/StartXvfb.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Corvel;
namespace fs = std::filesystem;
using Audio::Plugin::CAudioPluginSkinGUI;
using Bench::CEditorRig;
using Bench::CResources;

namespace {

// The yardstick: the same skin at the same scales into a bare skin widget, with a plain
// parameter per "dsp." input the skin names (the plug-in's descriptors) and stand-ins for
// the editor's objects.
bool LoadBare(AppEngine::CGUISkinWidget& widget, const std::string& skin,
              const Audio::Plugin::IPluginGUIConnections::InputParams& params, double scale)
{
    widget.UnloadSkin();
    AppEngine::ISkinModelExposure* required = widget.PreParse(skin.c_str());
    if (required == nullptr)
        return false;
    AppEngine::ISkinModel& model = widget.GetSkinData().GetSkinModel();
    for (std::int32_t n = 0; n < params.GetCount(); ++n)
    {
        const std::string id = "dsp.input" + std::to_string(n);
        if (!required->IsRequired(id.c_str()))
            continue;
        auto* param = new DataModel::Objects::CCaptureParam;
        param->GetInfo().CopyFrom(params.GetAt(n).GetInfo());
        param->SetValue(params.GetAt(n).GetValue());
        model.AddParam(id.c_str(), param, required, 1);
    }
    for (const char* action : {"OpenMenu", "PreviousPreset", "NextPreset", "OpenPresetsMenu"})
        model.AddAction(action, new DataModel::Objects::CAction(nullptr), required, 1);
    // Each control's MIDI and automation menu, as the editor offers it: without them the
    // load reports unknown objects in a dialog that waits for a click.
    for (std::int32_t n = 0; n < params.GetCount(); ++n)
    {
        const std::string id = "Show_dsp.input" + std::to_string(n) + "_ControlSetup";
        if (required->IsRequired(id.c_str()))
            model.AddAction(id.c_str(), new DataModel::Objects::CAction(nullptr), required, 1);
    }
    model.AddConstString("current_preset.name", new DataModel::Objects::CCaptureString, required, 1);
    widget.SetDeviceScale(2.0);
    const bool loaded = widget.LoadSkinFile(skin.c_str(), scale);
    Bench::DrawSkinFirstFrame(widget);
    return loaded;
}

int CountInputObjects(CAudioPluginSkinGUI& editor, std::int32_t inputs)
{
    Runtime::IDynamicObjectsDictionary& objects = editor.GetSkinWidget().GetSkinData().GetSkinModel().GetObjects();
    int count = 0;
    for (std::int32_t n = 0; n < inputs; ++n)
        count += objects.GetObject(("dsp.input" + std::to_string(n)).c_str()) != nullptr;
    return count;
}

void BM_EditorOpensTheFactorySkinAgainstABareSkinWidget(benchmark::State& state)
{
    Test::CXvfbServer server;
    if (!Bench::StartXvfb(state, server))
        return;
    GUI::EnsureActivationPolicy();
    NativeUI::NativeUISetBackingScaleOverride(2.0);
    {
        const CResources resources;
        std::ofstream(resources.Skin("three.xml")) << R"(<SKIN width="300" height="100" show_messages="false">
  <ROW><IMAGE_PARAM_KNOB param_id="dsp.input4" image="default/knob.svg" images_count="41"/>
  <IMAGE_PARAM_KNOB param_id="dsp.input8" image="default/knob.svg" images_count="41"/>
  <PARAM_TEXT param_id="dsp.input12"/></ROW>
</SKIN>)";
        CEditorRig rig(resources);
        if (!rig.IsOpen())
        {
            state.SkipWithError("the editor did not open");
            return;
        }
        const std::string skin = resources.Skin("default.xml");
        const auto& params = *rig.Connections().GetInputParams();
        AppEngine::CGUISkinWidget bare;
        bool ok = true;
        // By design the bare widget loads the same skin without the editor around it: both
        // must load it before anything is timed.
        const double scale = rig.Editor().GetZoom() * rig.Editor().GetHostScale();
        if (!Bench::CheckSameResult(state, rig.Open(skin) && LoadBare(bare, skin, params, scale),
                                    "the editor or the bare widget did not load the factory skin"))
        {
            NativeUI::NativeUISetBackingScaleOverride(0);
            return;
        }
        Bench::CPairedTimes times("bare_widget", 1);
        times.Run(
            state, [&] { ok = rig.Open(skin) && ok; },
            [&] { ok = LoadBare(bare, skin, params, rig.Editor().GetZoom() * rig.Editor().GetHostScale()) && ok; });
        if (!ok)
            state.SkipWithError("a load failed");

        if (!rig.Open(resources.Skin("three.xml")))
            state.SkipWithError("the three-input skin did not load");
        state.counters["dsp_objects"] = CountInputObjects(rig.Editor(), params.GetCount());
        state.counters["inputs"] = params.GetCount();
    }
    NativeUI::NativeUISetBackingScaleOverride(0);
}
BENCHMARK(BM_EditorOpensTheFactorySkinAgainstABareSkinWidget)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
