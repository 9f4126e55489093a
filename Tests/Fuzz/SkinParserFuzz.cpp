// Skins read from markup: the preprocessor's definitions, templates, variables,
// repeats and in-text includes, recorded content replayed into XML text, and the
// bounds that stop runaway skins. A parse that fails must say why in the log, and
// the same skin read again on the same parser must give the same result and the same
// messages (nothing of one parse may leak into the next).
//
// The skin lives in the skin folder of SkinFolder.h, with links and a folder beside it
// that no include may open.
//
// Input: one byte of choices (bit 0 the root name SKIN, bit 1 unknown tags reported),
// then the skin text ("@SKIN@" and "@OUT@" the absolute paths of the two folders).
// Skins with scripts are skipped: a script may loop for ever.

#include "AppEngine/CSkinParser.h"
#include "AppEngine/CSkinParserToXmlString.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Core/TArgReturnCommand.h"
#include "Core/TReturnCommand.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/SkinFolder.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;
using AppEngine::CSkinParser;

namespace {

// The inline SVG element: records its content and replays it as XML text.
class CSvgElement
{
public:
    explicit CSvgElement(CSkinParser& parser)
        : m_Parser(parser)
    {
    }

    bool Start(const Containers::IConstNamedAttributes&)
    {
        m_Parser.StartRecordingContent(this);
        return true;
    }

    bool End()
    {
        void* caller = nullptr;
        std::unique_ptr<AppEngine::IParsedTemplate> content(m_Parser.StopRecordingContent(caller));
        if (!content)
            return true;
        Fuzz::Check(caller == this, "recorded content returns to its recorder");
        CoreUtilities::CMemMessageLog log;
        AppEngine::CSkinParserToXmlString writer(&log);
        std::unique_ptr<AppEngine::IParsedTemplateInstance> instance(
            content->CreateInstance(Containers::CNamedAttributes(), &writer));
        instance->Continue();
        return true;
    }

private:
    CSkinParser& m_Parser;
};

struct SOutcome
{
    bool result;
    unsigned messages;
    unsigned problems;
};

SOutcome Parse(CSkinParser& parser, CoreUtilities::CMemMessageLog& log, const std::string& skin)
{
    const Fuzz::CSkinFolder& folder = Fuzz::CSkinFolder::Get();
    log.Clear();
    parser.SetRootPath(folder.SkinPath().c_str());
    folder.Watch();
    const bool result = parser.ParseString(skin.c_str());
    folder.CheckNothingOutsideOpened();
    return {result, log.Count(), log.CountMessages(0) + log.CountMessages(1)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choices = input.Byte();
    // The parser reads the text up to its first NUL.
    const std::string skin = Fuzz::CSkinFolder::Get().Expand(input.Rest());
    if (Fuzz::CSkinFolder::NamesAScript(skin))
        return 0;

    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CSvgElement svg(parser);
    parser.RegisterElementStart(
        "SVG", new Core::TArgReturnCommand<CSvgElement, bool, const Containers::IConstNamedAttributes&>(
                   &svg, &CSvgElement::Start));
    parser.RegisterElementEnd("SVG", new Core::TReturnCommand<CSvgElement, bool>(&svg, &CSvgElement::End));
    if (choices & 1)
        parser.SetRootName("SKIN");
    parser.SetReportUnknownTags((choices & 2) != 0);

    const SOutcome first = Parse(parser, log, skin);
    Fuzz::Check(first.result || first.problems > 0, "a failed parse logs an error or a warning");
    const SOutcome second = Parse(parser, log, skin);
    Fuzz::Check(first.result == second.result, "the same skin parses to the same result");
    Fuzz::Check(first.messages == second.messages, "the same skin logs the same messages");
    return 0;
}
