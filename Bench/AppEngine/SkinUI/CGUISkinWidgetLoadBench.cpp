// Loading a skin of 200 parameters, 100 film-strip knobs and 100 parameter texts into a
// skin widget (pre-parse, parse, model build, widgets, first draw at scale 2) against a
// bare Xerces-C SAX read of the same skin as preprocessed markup, with a handler that does
// nothing. Goals: the load at most 20x the read ("x_sax"), the pre-parse at most 30 % of
// the load ("preparse_share").

#include "AppEngine/CSkinParserToXmlString.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SkinFirstFrame.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Core/CMemMessageLog.h"
#include "GUI/ILightWidgetIterator.h"
#include "Tests/Support/GreyStripPicture.h"
#include "Tests/Support/ProcessTempFolder.h"

#include <benchmark/benchmark.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;

namespace {

std::string MakeSkin()
{
    std::string skin = R"(<SKIN background_color="#202020" show_messages="false">)"
                       "\n";
    for (int index = 0; index < 200; ++index)
        skin += R"(<PARAM id="p)" + std::to_string(index) + R"(" min="-24" max="24" default="0"/>)"
                "\n";
    for (int index = 0; index < 100; ++index)
        skin += R"(<IMAGE_PARAM_KNOB param_id="p)" + std::to_string(index) +
                R"(" image="strip9.png" images_count="9" pixel_range="100"/>)"
                "\n";
    for (int index = 100; index < 200; ++index)
        skin += R"(<PARAM_TEXT param_id="p)" + std::to_string(index) + R"("/>)"
                "\n";
    return skin + "</SKIN>\n";
}

// The skin and its knob picture in a folder of their own for the run.
class CSkinFolder
{
public:
    CSkinFolder()
    {
        m_Folder = Test::ProcessTempFolder("corvel-skinui-bench") / "skinload";
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "skin.xml", std::ios::binary) << MakeSkin();
        Test::WriteGreyStrip((m_Folder / "strip9.png").string(), 9, 40);
    }
    std::string SkinPath() const { return (m_Folder / "skin.xml").string(); }

private:
    std::filesystem::path m_Folder;
};

const CSkinFolder& Skin()
{
    static const CSkinFolder folder;
    return folder;
}

int CountWidgets(AppEngine::CGUISkinWidget& widget)
{
    std::unique_ptr<GUI::ILightWidgetIterator> children(widget.GetRootLightWidget()->CreateChildIterator());
    int count = 0;
    for (children->First(); !children->IsDone(); children->Next())
        ++count;
    return count;
}

// Counts what a SAX read met: the elements, and the errors a plain handler ignores.
class CCountingSkinHandler : public xercesc::DefaultHandler
{
public:
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const xercesc::Attributes&) override
    {
        ++elements;
    }
    void error(const xercesc::SAXParseException&) override { ++errors; }
    void fatalError(const xercesc::SAXParseException&) override { ++errors; }

    int elements = 0;
    int errors = 0;
};

// The preprocessed skin held in memory, for the yardstick.
std::string PreprocessedSkin()
{
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParserToXmlString writer(&log);
    writer.SetRootName("SKIN");
    return writer.ParseFile(Skin().SkinPath().c_str()) ? std::string(writer.GetXmlText()) : std::string();
}

// Each iteration times, in turn, the yardstick's read, the whole load with the first draw
// and the pre-parse alone, so that what drifts on a shared machine hits all three alike;
// the unloads between them are not timed. Reports the medians and their ratios.
void BM_SkinWidgetLoadAgainstSaxRead(benchmark::State& state)
{
    const std::string path = Skin().SkinPath();
    const std::string text = PreprocessedSkin();
    if (text.empty())
    {
        state.SkipWithError("the skin did not preprocess");
        return;
    }
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::DefaultHandler handler;
        AppEngine::CGUISkinWidget widget;
        // By design the read does a part of the load's work: it must read the whole skin
        // the load builds its widgets from, an element at least for each widget.
        {
            CCountingSkinHandler counting;
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "skin");
            std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
            reader->setContentHandler(&counting);
            reader->setErrorHandler(&counting);
            reader->parse(source);
            const bool loaded = widget.LoadSkinFile(path.c_str(), 2.0);
            const int widgets = loaded ? CountWidgets(widget) : 0;
            widget.UnloadSkin();
            // On failure the timed loop below runs no iteration.
            Bench::CheckSameResult(state, counting.errors == 0 && widgets >= 100 && counting.elements >= widgets,
                                   "the SAX read did not read the skin the load builds");
        }
        std::vector<double> sax, load, preParse;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            {
                xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "skin");
                std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
                reader->setContentHandler(&handler);
                reader->setErrorHandler(&handler);
                reader->parse(source);
                benchmark::DoNotOptimize(reader.get());
            }
            sax.push_back(Bench::MillisecondsSince(start));

            start = std::chrono::steady_clock::now();
            const bool loaded = widget.LoadSkinFile(path.c_str(), 2.0);
            Bench::DrawSkinFirstFrame(widget);
            load.push_back(Bench::MillisecondsSince(start));
            if (!loaded || CountWidgets(widget) < 100)
                state.SkipWithError("the skin did not load its knobs");
            widget.UnloadSkin();

            start = std::chrono::steady_clock::now();
            const bool preParsed = widget.PreParse(path.c_str()) != nullptr;
            preParse.push_back(Bench::MillisecondsSince(start));
            if (!preParsed)
                state.SkipWithError("the skin did not pre-parse");
            widget.UnloadSkin();
        }
        const double saxMs = Bench::Median(sax);
        const double loadMs = Bench::Median(load);
        const double preParseMs = Bench::Median(preParse);
        state.counters["load_ms"] = loadMs;
        state.counters["preparse_ms"] = preParseMs;
        state.counters["sax_ms"] = saxMs;
        state.counters["x_sax"] = saxMs > 0.0 ? loadMs / saxMs : 0.0;
        state.counters["preparse_share"] = loadMs > 0.0 ? preParseMs / loadMs : 0.0;
    }
    xercesc::XMLPlatformUtils::Terminate();
}

} // namespace

BENCHMARK(BM_SkinWidgetLoadAgainstSaxRead)->Unit(benchmark::kMillisecond)->Iterations(200);
