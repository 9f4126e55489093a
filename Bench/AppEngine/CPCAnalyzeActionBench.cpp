// PCAnalyze over 1000 presets of 20 variables (folder walk, parsing, value extraction,
// analysis and results) against parsing the same files with tinyxml2 alone, one
// document reused, from a list made beforehand. Goal: at most 1.5x.

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CMemMessageLog.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using namespace Corvel;

// Generated preset files feed a small skin model, built from markup, whose single action analyses
// the whole folder. The action is run once untimed and its result lines are counted, then the
// yardstick's parser is shown to reach the last variable of every file. Only after both checks
// does the paired timing run. The two constants shape the files, the model's parameter lists and
// the checks alike, so a change to either carries through all of them.
constexpr int kPresets = 1000;
constexpr int kVariables = 20;

// Presets as the product writes them: one element of numbered parameter attributes.
class CPresetFolder
{
public:
    CPresetFolder()
    {
        const char* folder = std::getenv("TMPDIR");
        // The process id keeps benchmarks running side by side out of each other's folder.
        m_Path = std::filesystem::path(folder && *folder ? folder : "/tmp") /
                 ("corvel-pca-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Path);
        // A fixed seed gives the same values on each run, so timings stay comparable.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> value(-50.0, 50.0);
        for (int i = 0; i < kPresets; ++i)
        {
            const std::filesystem::path file = m_Path / ("preset" + std::to_string(i) + ".preset");
            // Closed at the end of each pass, so the text is on file before anything reads it.
            std::ofstream out(file);
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preset version=\"4\">\n    <inputParams count=\""
                << kVariables << "\"";
            for (int k = 0; k < kVariables; ++k)
                out << " p" << k << "=\"" << value(random) << "\"";
            out << "/>\n    <model level=\"3\"/>\n</Preset>\n";
            m_Files.push_back(file.string());
        }
    }
    ~CPresetFolder()
    {
        // With an error code remove_all reports failure instead of throwing, which would terminate
        // the program if it left a destructor.
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }
    std::string Path() const { return m_Path.string(); }
    const std::vector<std::string>& Files() const { return m_Files; }

private:
    std::filesystem::path m_Path;
    std::vector<std::string> m_Files;
};

std::string Model(const std::string& folder)
{
    std::string model = "<MODEL>";
    // Two parallel lists, joined with semicolons and matched by position: ids becomes v0;v1;...
    // and paths becomes inputParams/p0;inputParams/p1;... so v3 stands beside inputParams/p3. Both
    // must grow in the same pass.
    std::string ids, paths;
    for (int k = 0; k < kVariables; ++k)
    {
        const std::string id = "v" + std::to_string(k);
        // The limits equal the range the preset values are drawn from.
        model += "<PARAM id=\"" + id + "\" min=\"-50\" max=\"50\"/>";
        ids += (k != 0 ? ";" : "") + id;
        paths += (k != 0 ? ";inputParams/p" : "inputParams/p") + std::to_string(k);
    }
    model += "<PROPERTY id=\"map\"/><STRING id=\"results\"/><PARAM id=\"accuracy\" max=\"100\"/>"
             "<ACTION id=\"analyze\" type=\"PCAnalyze\" property_id=\"map\" wildcards=\"*.preset\" "
             "results_string_id=\"results\" accuracy_param_id=\"accuracy\" param_ids=\"" +
             ids + "\" param_paths=\"" + paths + "\" root_path=\"" + folder + "\"/></MODEL>";
    return model;
}

void BM_PCAnalyze(benchmark::State& state)
{
    // Declared first and so destroyed last: the files outlive the model and the action, and they
    // are removed on the early returns too.
    const CPresetFolder presets;
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser(&log);
    AppEngine::CSkinModel model(&log, nullptr, nullptr);
    AppEngine::CSkinModelFactory factory(&log, &parser, &model);
    factory.RequireObjects("*");
    if (!parser.ParseString(Model(presets.Path()).c_str()))
    {
        state.SkipWithError("the model did not build");
        return;
    }
    model.SetEnabled(true);
    Runtime::IDynamicObject* object = model.GetObjects().GetObject("analyze");
    // GetInterface hands back an untyped pointer, so the type in the cast has to be the one that
    // belongs to the requested id; the compiler cannot check it.
    auto* action = object != nullptr ? static_cast<DataModel::Objects::IConstAction*>(
                                           object->GetInterface(DataModel::ModelInterfaceIDs::kConstAction))
                                     : nullptr;
    // Catches both a missing object and one without the action interface.
    if (action == nullptr)
    {
        state.SkipWithError("no action");
        return;
    }
    // An untimed run that fills the results string for the check below.
    action->Execute();
    auto* results = static_cast<AppEngine::ISkinModel::ICaptureString*>(
        model.GetObjects().GetObject("results")->GetInterface(DataModel::ModelInterfaceIDs::kString));
    // Expects one line break per preset, so 999 or 1001 lines stop the benchmark before any
    // timing.
    if (std::count(results->GetValue(), results->GetValue() + std::strlen(results->GetValue()), '\n') != kPresets)
    {
        state.SkipWithError("not every preset was analysed");
        return;
    }

    // By design the yardstick only parses: it must read every file ours analyses, each
    // with the values ours extracts.
    tinyxml2::XMLDocument document;
    int parsed = 0;
    for (const std::string& file : presets.Files())
    {
        // A file that fails to load yields a null root, which passes through the next lines and
        // adds nothing to parsed.
        const tinyxml2::XMLElement* root =
            document.LoadFile(file.c_str()) == tinyxml2::XML_SUCCESS ? document.RootElement() : nullptr;
        const tinyxml2::XMLElement* params = root != nullptr ? root->FirstChildElement("inputParams") : nullptr;
        // The comparison adds 0 or 1. It asks for p19, the last attribute written, so a file cut
        // short does not count.
        parsed += params != nullptr && params->Attribute(("p" + std::to_string(kVariables - 1)).c_str()) != nullptr;
    }
    if (!Bench::CheckSameResult(state, parsed == kPresets, "tinyxml2 did not read every preset"))
        return;
    Bench::CPairedTimes("tinyxml2_parse", 1)
        .Run(
            state, [&] { action->Execute(); },
            [&]
            {
                // Goes through the ready list, so no folder walk enters the yardstick's time. Each
                // LoadFile discards the previous tree, which makes releasing it part of the cost.
                for (const std::string& file : presets.Files())
                {
                    document.LoadFile(file.c_str());
                    benchmark::DoNotOptimize(document.RootElement());
                }
            });
}

} // namespace

// The library picks the number of iterations itself so that the measurement lasts at least three
// seconds.
BENCHMARK(BM_PCAnalyze)->Unit(benchmark::kMillisecond)->MinTime(3.0);
