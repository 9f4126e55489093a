// Reloading a sub-skin of 100 knobs over 100 parameters through its "<id>.src" object (the
// posted reload run by the skin's invoker) against loading the same skin into a skin widget
// of its own, each replacing the other of two such skins. Goal: the reload at most 1.2x the
// load ("x_widget_load").

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "GUI/ILightWidget.h"
#include "GUI/ILightWidgetIterator.h"
#include "System/CThreadInvokerSerializer.h"
#include "Tests/Support/ProcessTempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;

namespace {

std::string MakeContent(const char* prefix)
{
    std::string skin = R"(<SKIN show_messages="false">)"
                       "\n";
    for (int index = 0; index < 100; ++index)
        skin += std::string(R"(<PARAM id=")") + prefix + std::to_string(index) +
                R"(" min="0" max="1" default="0.5"/>)"
                "\n";
    for (int index = 0; index < 100; ++index)
        skin += std::string(R"(<INVISIBLE_PARAM_KNOB param_id=")") + prefix + std::to_string(index) +
                R"(" width="20" height="20"/>)"
                "\n";
    return skin + "</SKIN>\n";
}

class CSubSkinFolder
{
public:
    CSubSkinFolder()
    {
        m_Folder = Test::ProcessTempFolder("corvel-skinui-bench") / "subskin";
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "a.xml", std::ios::binary) << MakeContent("a");
        std::ofstream(m_Folder / "b.xml", std::ios::binary) << MakeContent("b");
        std::ofstream(m_Folder / "main.xml", std::ios::binary)
            << R"(<SKIN show_messages="false"><TSKML_WIDGET id="sub" src="a.xml"/><TEXT string_id="sub.src"/></SKIN>)";
    }
    std::string Path(const char* name) const { return (m_Folder / name).string(); }

private:
    std::filesystem::path m_Folder;
};

// The widgets under this one, at every depth.
int CountSubSkinTreeWidgets(GUI::ILightWidget& parent)
{
    std::unique_ptr<GUI::ILightWidgetIterator> children(parent.CreateChildIterator());
    int count = 0;
    if (children != nullptr)
        for (children->First(); !children->IsDone(); children->Next())
            if (GUI::ILightWidget* child = children->Current())
                count += 1 + CountSubSkinTreeWidgets(*child);
    return count;
}

// Each iteration times a reload of the sub-skin and a load of the same content into the
// plain skin widget, in turn, so that what drifts on a shared machine hits both alike.
void BM_SubSkinReloadAgainstSkinWidgetLoad(benchmark::State& state)
{
    const CSubSkinFolder folder;
    AppEngine::CGUISkinWidget enclosing;
    if (!enclosing.LoadSkinFile(folder.Path("main.xml").c_str(), 1.0))
    {
        state.SkipWithError("the enclosing skin did not load");
        return;
    }
    AppEngine::ISkinModel& model = enclosing.GetSkinData().GetSkinModel();
    const auto& dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(model.GetObjects());
    auto* src = AppEngine::FindTypedObject<AppEngine::LookupKinds::IString>(dictionary, "sub.src", false);
    auto* invoker = dynamic_cast<System::CThreadInvokerSerializer*>(model.GetThreadInvoker());
    if (src == nullptr || invoker == nullptr)
    {
        state.SkipWithError("no sub.src object");
        return;
    }
    invoker->Start();
    AppEngine::CGUISkinWidget plain;
    const std::string paths[] = {folder.Path("b.xml"), folder.Path("a.xml")};
    const char* relative[] = {"b.xml", "a.xml"};
    // The reload puts the content's widgets into the enclosing skin as the plain load
    // puts them into its own: the enclosing tree holds the plain one's widgets besides its
    // own two, with the other content as with the first.
    bool same = true;
    for (int check = 0; check < 2; ++check)
    {
        const int before = CountSubSkinTreeWidgets(*enclosing.GetRootLightWidget());
        src->SetValue(relative[check]);
        invoker->Flush();
        const int after = CountSubSkinTreeWidgets(*enclosing.GetRootLightWidget());
        plain.UnloadSkin();
        const int loaded = plain.LoadSkinFile(paths[check].c_str(), 1.0)
                               ? CountSubSkinTreeWidgets(*plain.GetRootLightWidget())
                               : 0;
        same = same && loaded >= 100 && after == before && after >= loaded;
    }
    Bench::CheckSameResult(state, same, "the reload and the plain load made different widgets");
    std::vector<double> reload, load;
    int turn = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        src->SetValue(relative[turn]);
        invoker->Flush();
        reload.push_back(Bench::MillisecondsSince(start));

        start = std::chrono::steady_clock::now();
        plain.UnloadSkin();
        const bool loaded = plain.LoadSkinFile(paths[turn].c_str(), 1.0);
        load.push_back(Bench::MillisecondsSince(start));
        if (!loaded)
            state.SkipWithError("the plain load failed");
        turn = 1 - turn;
    }
    invoker->Stop();
    const double reloadMs = Bench::Median(reload);
    const double loadMs = Bench::Median(load);
    state.counters["reload_ms"] = reloadMs;
    state.counters["widget_load_ms"] = loadMs;
    state.counters["x_widget_load"] = loadMs > 0.0 ? reloadMs / loadMs : 0.0;
}

} // namespace

BENCHMARK(BM_SubSkinReloadAgainstSkinWidgetLoad)->Unit(benchmark::kMillisecond)->Iterations(200);
