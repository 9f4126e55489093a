// Reading a generated 1 MB skin with the skin parser (templates, repeats, variables,
// definitions, every element handed to a handler) against reading the same file with
// Xerces-C's DOM parser alone. Goal: at most 3x. The SAX reader under the parser,
// with a handler that does nothing, is shown as well.
//
// The skin is what a large editor skin looks like: many rows of literal widgets with
// variable references, each row made from a template holding a short repeat and a
// defined element. The yardstick reuses one DOM parser and releases each document, so
// it pays for reading and building the tree and nothing else.

#include "AppEngine/CSkinParser.h"

#include "Core/CMemMessageLog.h"
#include "Core/IConstNamedAttributes.h"

#include <benchmark/benchmark.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

using namespace Corvel;

namespace {

const char* const kWidgets[] = {"SKIN", "PANEL", "KNOB", "TEXT", "IMAGE", "BUTTON", "SLIDER"};

std::string MakeSkin(std::size_t targetBytes)
{
    std::string skin = "<SKIN scale=\"$scale$\">\n"
                       "<VARIABLE id=\"scale\" value=\"1.5\"/>\n"
                       "<VARIABLE id=\"accent\" value=\"#FF8000\"/>\n"
                       "<VARIABLE id=\"font\" value=\"Arial\"/>\n"
                       "<DEFINE><MY_KNOB base_type=\"KNOB\" image=\"knob.png\" size=\"20\" color=\"$accent$\"/>"
                       "</DEFINE>\n"
                       "<TEMPLATE id=\"ROW\" y=\"0\" label=\"row\">\n"
                       "  <PANEL y=\"$y$\" height=\"40\" color=\"$accent$\">\n"
                       "    <TEXT value=\"$label$\" font=\"$font$\" size=\"12\"/>\n"
                       "    <REPEAT count=\"2\"><MY_KNOB x=\"$index$\" param_id=\"$label$_$index$\"/></REPEAT>\n"
                       "    <TEMPLATE_INNER_CONTENT/>\n"
                       "  </PANEL>\n"
                       "</TEMPLATE>\n";
    for (int row = 0; skin.size() < targetBytes; ++row)
    {
        const std::string n = std::to_string(row);
        skin += "<ROW y=\"" + n + "\" label=\"row" + n + "\">\n";
        for (int i = 0; i < 8; ++i)
        {
            const std::string k = std::to_string(i);
            skin += "  <IMAGE x=\"" + k + "\" y=\"" + n + "\" image=\"background_" + k +
                    ".png\" opacity=\"0.8\" visible=\"true\"/>\n";
            skin += "  <BUTTON x=\"" + k + "\" text=\"Button " + k + "\" color=\"$accent$\" font=\"$font$\" " +
                    "action=\"toggle\" param_id=\"button" + n + "_" + k + "\"/>\n";
            skin += "  <SLIDER x=\"" + k + "\" width=\"100\" height=\"20\" scale=\"$scale$\" " +
                    "param_id=\"slider" + n + "_" + k + "\" reverse=\"false\"/>\n";
        }
        skin += "</ROW>\n";
    }
    skin += "</SKIN>\n";
    return skin;
}

class CSkinFile
{
public:
    CSkinFile()
    {
        const char* folder = std::getenv("TMPDIR");
        m_Path = std::filesystem::path(folder && *folder ? folder : "/tmp") /
                 ("corvel-skin-bench-" + std::to_string(::getpid()) + ".xml");
        std::ofstream(m_Path, std::ios::binary) << MakeSkin(1 << 20);
    }
    ~CSkinFile()
    {
        std::error_code error;
        std::filesystem::remove(m_Path, error);
    }
    std::string Path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

const CSkinFile& SkinFile()
{
    static const CSkinFile file;
    return file;
}

class CCountingHandler : public AppEngine::CSkinParser::StartCommand
{
public:
    explicit CCountingHandler(long& count)
        : m_Count(count)
    {
    }
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        m_Count += attributes.GetValue("x") != nullptr;
        return true;
    }

private:
    long& m_Count;
};

void BM_SkinParser(benchmark::State& state)
{
    const std::string path = SkinFile().Path();
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser(&log);
    long handled = 0;
    for (const char* name : kWidgets)
        parser.RegisterElementStart(name, new CCountingHandler(handled));
    parser.SetRootName("SKIN");
    for (auto _ : state)
    {
        if (!parser.ParseFile(path.c_str()))
            state.SkipWithError("the skin did not parse");
    }
    if (log.CountMessages(0) + log.CountMessages(1) > 0)
        state.SkipWithError(log.GetMessageText(0));
    benchmark::DoNotOptimize(handled);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_XercesDomParser(benchmark::State& state)
{
    const std::string path = SkinFile().Path();
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::XercesDOMParser parser;
        for (auto _ : state)
        {
            parser.parse(path.c_str());
            xercesc::DOMDocument* document = parser.getDocument();
            if (!document || !document->getDocumentElement())
                state.SkipWithError("the skin did not parse");
            benchmark::DoNotOptimize(document);
            parser.resetDocumentPool();
        }
    }
    xercesc::XMLPlatformUtils::Terminate();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

// Not the goal's yardstick, but the floor under it: the same SAX reader the skin
// parser runs, with a handler that does nothing. Xerces-C's DOM parser spends most of
// its time building the tree, so this shows what the preprocessor itself costs.
void BM_XercesSaxReader(benchmark::State& state)
{
    const std::string path = SkinFile().Path();
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::DefaultHandler handler;
        for (auto _ : state)
        {
            std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
            reader->setContentHandler(&handler);
            reader->setErrorHandler(&handler);
            reader->parse(path.c_str());
            benchmark::DoNotOptimize(reader.get());
        }
    }
    xercesc::XMLPlatformUtils::Terminate();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK(BM_SkinParser)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_XercesDomParser)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_XercesSaxReader)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
