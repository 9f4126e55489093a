// Loading a skin of 200 parameters, 100 film-strip knobs and 100 parameter texts into a
// skin widget (pre-parse, parse, model build, widgets, first draw at scale 2) against a
// bare Xerces-C SAX read of the same skin as preprocessed markup, with a handler that does
// nothing. Goals: the load at most 20x the read, the pre-parse at most 30 % of the load.
// The pre-parse alone is measured on its own entry.

#include "AppEngine/CSkinParserToXmlString.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Core/CMemMessageLog.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/CairoDrawSurface.h"
#include "Tests/Support/GreyStripPicture.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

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
        const char* folder = std::getenv("TMPDIR");
        m_Folder = std::filesystem::path(folder && *folder ? folder : "/tmp") /
                   ("corvel-skinload-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "skin.xml", std::ios::binary) << MakeSkin();
        Test::WriteGreyStrip((m_Folder / "strip9.png").string(), 9, 40);
    }
    ~CSkinFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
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

// The root's whole picture, as the first frame of an opened view draws it.
void DrawOnce(AppEngine::CGUISkinWidget& widget)
{
    const Core::C2DSize size = widget.GetRootLightWidget()->GetSize();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_t* cairo = cairo_create(image);
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        widget.GetRootLightWidget()->GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_surface_flush(image);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
}

int CountWidgets(AppEngine::CGUISkinWidget& widget)
{
    std::unique_ptr<GUI::ILightWidgetIterator> children(widget.GetRootLightWidget()->CreateChildIterator());
    int count = 0;
    for (children->First(); !children->IsDone(); children->Next())
        ++count;
    return count;
}

void BM_SkinWidgetLoad(benchmark::State& state)
{
    const std::string path = Skin().SkinPath();
    AppEngine::CGUISkinWidget widget;
    for (auto _ : state)
    {
        if (!widget.LoadSkinFile(path.c_str(), 2.0))
            state.SkipWithError("the skin did not load");
        DrawOnce(widget);
        state.PauseTiming();
        if (CountWidgets(widget) < 100)
            state.SkipWithError("the knobs were not built");
        widget.UnloadSkin();
        state.ResumeTiming();
    }
}

void BM_SkinWidgetPreParse(benchmark::State& state)
{
    const std::string path = Skin().SkinPath();
    AppEngine::CGUISkinWidget widget;
    for (auto _ : state)
    {
        if (widget.PreParse(path.c_str()) == nullptr)
            state.SkipWithError("the skin did not pre-parse");
        state.PauseTiming();
        widget.UnloadSkin();
        state.ResumeTiming();
    }
}

// The yardstick: the preprocessed skin held in memory, read by Xerces-C's SAX reader.
void BM_XercesSaxOfPreprocessedSkin(benchmark::State& state)
{
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParserToXmlString writer(&log);
    writer.SetRootName("SKIN");
    if (!writer.ParseFile(Skin().SkinPath().c_str()))
    {
        state.SkipWithError("the skin did not preprocess");
        return;
    }
    const std::string text = writer.GetXmlText();
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::DefaultHandler handler;
        for (auto _ : state)
        {
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "skin");
            std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
            reader->setContentHandler(&handler);
            reader->setErrorHandler(&handler);
            reader->parse(source);
            benchmark::DoNotOptimize(reader.get());
        }
    }
    xercesc::XMLPlatformUtils::Terminate();
}

} // namespace

BENCHMARK(BM_SkinWidgetLoad)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_SkinWidgetPreParse)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_XercesSaxOfPreprocessedSkin)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
