// The product's own presets laid out on a principal-component map by a skin's model:
// analysed from their folder, synthesized back from a preset's point and projected onto it.

#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "PluginsFilters/CStrumfold.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "System/CCriticalSection.h"
#include "Tests/AppEngine/PCActionsTestSupport.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/PluginsFilters/StrumfoldTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace PluginsFilters
{
namespace
{

using namespace Corvel;
using Audio::Plugin::TestSupport::CHostParamAdapter;
using TestHelpers::Input;

// The product in its plug-in internals with a wrapper's host adapters, which the preset
// saving reads.
class CPresetHost
{
public:
    CPresetHost()
    {
        Audio::Plugin::CAudioPluginSetup setup;
        InitProductPluginSetup(setup);
        m_pInternals = std::make_unique<Audio::Plugin::CAudioPluginInternals>(setup, "TEST");
        // The adapters are built from the parameters of the internals, so the internals must exist
        // first, and connecting comes last because it hands over the finished sets.
        Audio::Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects,
                                                      &m_AdapterLock);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
    }
    // Members are destroyed in reverse order, which would leave the internals, declared first,
    // until after the adapters they are connected to. The explicit reset makes them go first.
    ~CPresetHost() { m_pInternals.reset(); }

    Audio::Plugin::CAudioPluginInternals& Internals() { return *m_pInternals; }
    void Set(std::int32_t chainParam, double value) { m_Inputs.GetAt(Input(chainParam)).SetValue(value); }
    const DataModel::Objects::IConstParamInfo& Info(std::int32_t chainParam)
    {
        return m_pInternals->GetInputParamsInfo().GetAt(Input(chainParam));
    }

private:
    std::unique_ptr<Audio::Plugin::CAudioPluginInternals> m_pInternals;
    // Declared before the adapters, which were given its address, so that it outlives them.
    System::CCriticalSection m_AdapterLock;
    Audio::Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Audio::Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<CHostParamAdapter*> m_OutputObjects;
};

class StrumfoldPresetMap : public Corvel::Test::CTemporaryHomeTest
{
};

// A model parameter over the product parameter's range.
std::string ParamLike(const char* id, const DataModel::Objects::IConstParamInfo& info)
{
    std::ostringstream text;
    // 17 significant digits let a double survive the trip through text. The stream's default of 6
    // could shift a range limit slightly.
    text.precision(17);
    text << "<PARAM id=\"" << id << "\" min=\"" << info.GetMinValue() << "\" max=\"" << info.GetMaxValue()
         << "\" default=\"" << info.GetDefaultValue() << "\"/>";
    return text.str();
}

// The preset's stored value of an input parameter, as the file holds it.
double StoredValue(const std::string& path, std::int32_t input)
{
    // The expectations here record a failure but don't stop, so each following step must cope with
    // null. A file without the value fails the test and returns 0.
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    const tinyxml2::XMLElement* params =
        document.RootElement() != nullptr ? document.RootElement()->FirstChildElement("inputParams") : nullptr;
    const char* value = params != nullptr ? params->Attribute(("p" + std::to_string(input)).c_str()) : nullptr;
    EXPECT_NE(value, nullptr) << path;
    // The text belongs to the document, so it is converted before the document goes out of scope.
    return value != nullptr ? std::strtod(value, nullptr) : 0.0;
}

TEST_F(StrumfoldPresetMap, SynthesisAtAPresetsPointGivesItsBrightnessAndVolumeAndProjectionGivesThePointBack)
{
    // Only two parameters differ between the presets, so a map with two axes can hold all of their
    // variation, and going back from a point loses nothing. The third preset, checked below, lies
    // away from the average brightness of 10 / 5 = 2, so a synthesis that just returned the
    // average would fail.
    const struct
    {
        double brightness, volume;
    } presets[] = {{-80.0, 2.0}, {-20.0, 9.0}, {35.0, 4.5}, {70.0, 7.0}, {5.0, 0.5}};

    CPresetHost host;
    AppEngine::Test::SPCActionsModel m;
    const std::string folder = m.folder.MakeFolder("presets");
    for (int i = 0; i < 5; ++i)
    {
        host.Set(CStrumfold::kBrightness, presets[i].brightness);
        host.Set(CStrumfold::kVolume, presets[i].volume);
        const std::string path = folder + "/preset" + std::to_string(i) + ".preset";
        ASSERT_TRUE(host.Internals().SavePresetFile(path.c_str()));
        // Confirms that the file holds what was set before any map is built on it. Exact equality
        // is fair because these settings are whole numbers or halves, which doubles hold exactly.
        ASSERT_EQ(StoredValue(path, Input(CStrumfold::kBrightness)), presets[i].brightness);
        ASSERT_EQ(StoredValue(path, Input(CStrumfold::kVolume)), presets[i].volume);
    }

    // Names the same element and attribute that StoredValue reads, in the path form the analysis
    // takes.
    const std::string brightness = "inputParams/p" + std::to_string(Input(CStrumfold::kBrightness));
    const std::string volume = "inputParams/p" + std::to_string(Input(CStrumfold::kVolume));
    // The three actions share the property "map", and the parameter lists name brightness and
    // volume in the same order as the paths. Projection writes to px and py, not to x and y, so it
    // can't pass merely by leaving the synthesis input in place.
    ASSERT_TRUE(m.Build(ParamLike("brightness", host.Info(CStrumfold::kBrightness)) +
                        ParamLike("volume", host.Info(CStrumfold::kVolume)) +
                        R"(<PARAM id="x" max="1"/><PARAM id="y" max="1"/><PARAM id="px" max="1"/><PARAM id="py" max="1"/>)"
                        R"(<PROPERTY id="map"/><STRING id="results"/>)"
                        R"(<ACTION id="analyze" type="PCAnalyze" property_id="map" param_ids="brightness;volume" )"
                        R"(param_paths=")" +
                        brightness + ";" + volume + R"(" wildcards="*.preset" results_string_id="results" root_path=")" +
                        folder + "\"/>" +
                        R"(<ACTION id="synthesize" type="PCSynthesize" property_id="map" x_param_id="x" y_param_id="y" )"
                        R"(param_ids="brightness;volume"/>)"
                        R"(<ACTION id="project" type="PCProject" property_id="map" x_param_id="px" y_param_id="py" )"
                        R"(param_ids="brightness;volume"/>)"))
        << m.Log();
    // Must run first: the other two actions work from the map that it leaves in the shared
    // property.
    m.Run("analyze");

    // The third preset's coordinates, which the results give over the presets' range.
    double x = -1.0, y = -1.0;
    // Each line of the results holds a preset's name and its two coordinates, separated by
    // semicolons.
    std::istringstream lines(m.String("results")->GetValue());
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        // A match at position 0 means that the line starts with this name. The prefix is 8
        // characters long, semicolon included, so the numbers begin at offset 8.
        if (line.rfind("preset2;", 0) == 0)
            std::sscanf(line.c_str() + 8, "%lf;%lf", &x, &y);
    }
    ASSERT_EQ(count, 5);
    // x starts at -1 and stays there if the line was never found, while a real coordinate is not
    // negative.
    ASSERT_GE(x, 0.0) << "the third preset is on the map";

    m.Param("x")->SetValue(x);
    m.Param("y")->SetValue(y);
    m.Run("synthesize");
    // Compares positions instead of raw values, so that one tolerance means the same share of the
    // range for both parameters, however wide each range is.
    const auto position = [&](const char* id, double value) {
        return m.Param(id)->GetInfo().GetPositionMapper()->ValueToPosition(value);
    };
    EXPECT_NEAR(position("brightness", m.Value("brightness")), position("brightness", presets[2].brightness), 1e-6);
    EXPECT_NEAR(position("volume", m.Value("volume")), position("volume", presets[2].volume), 1e-6);

    // Starts from the brightness and volume that synthesis has just written, so this closes the
    // loop from point to parameters and back to the point.
    m.Run("project");
    EXPECT_NEAR(m.Value("px"), x, 1e-6);
    EXPECT_NEAR(m.Value("py"), y, 1e-6);
}

} // namespace
} // namespace PluginsFilters
