/*
 * Reads skin documents with the Xerces SAX2 reader and turns their elements into calls of
 * registered start and end commands. ParseFile and ParseString go through RunTopLevel, which
 * resets the shared state, reads the document with its nested ones and cleans up. Reader events
 * pass OnElementStart or OnElementEnd, where limits apply, then StartElement or EndElement, which
 * choose between recording, defining, resolving a base type, replaying a template and running a
 * command. Both sides share counters and stacks, so a change to how a start is handled needs its
 * match at the end. RunReader notes these counters before a document, and RollBack restores them
 * if it stops early.
 */
#include "AppEngine/CSkinParser.h"

#include "AppEngine/CXMLNamedAttributes.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "AppEngine/SkinParserLimits.h"
#include "Core/CClassicLocaleScope.h"
#include "Core/IMessageLog.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TArgReturnCommand.h"
#include "Core/TReturnCommand.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"
#include "System/StandardFolders.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace Corvel::AppEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;
namespace Limits = SkinParserLimits;

namespace {

using Core::MessageType::kError;
using Core::MessageType::kWarning;
using Core::MessageType::kInformation;

// Exceptions stay inside the lambda, so call_once counts the first run as done even when
// Initialize fails, and later parsers do not try again.
void InitializeXercesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        try
        {
            xercesc::XMLPlatformUtils::Initialize("en_US");
            std::atexit([] { xercesc::XMLPlatformUtils::Terminate(); });
        }
        catch (...)
        {
        }
    });
}

const char* TextOrEmpty(const CXMLUtf8Text& text)
{
    return text.GetString() ? text.GetString() : "";
}

} // namespace

// What a document may leave unbalanced when the reader stops in its middle.
struct CSkinParser::SDocumentState
{
    // Counts open elements that were not skipped. RunReader compares this and skipDepth with the
    // live values to notice a document that ended with elements still open.
    int elementDepth;
    int skipDepth;
    int nestingLevel;
    // For the three stacks a size is enough, as RollBack cuts them back to these lengths and so
    // drops what the document put on top.
    std::size_t refusedEnds;
    std::size_t pendingInstances;
    std::size_t activeInstances;
    bool insideDefine;
    bool insideUndefine;
    bool insideTemplate;
    int refusedTemplateDepth;
    bool repeatRecording;
    // Tells whether content was already being recorded when the document began. If not, RollBack
    // drops the recorder; otherwise it closes the recorder's elements down to contentOpenDepth.
    bool contentRecorder;
    int contentNesting;
    int contentOpenDepth;
};

CSkinParser::CSkinParser(Core::IMessageLog* log)
    : m_Context(log)
    , m_pMessageLog(log)
    , m_RepeatRecorder("REPEAT", "", log)
{
    // The library has to be initialised before RunReader asks it for a reader.
    InitializeXercesOnce();
    m_SecurityManager.setEntityExpansionLimit(Limits::kMaxEntityExpansions);
    RegisterDirectives();
}

CSkinParser::~CSkinParser()
{
    // Pending instances are raw pointers owned by this stack, and destroying them also edits
    // m_ActiveInstances, so it is done here while the members still exist.
    DestroyPendingInstances(0);
}

// Formats in two passes: the first measures the text, the second writes it into a buffer of that
// length plus one for the terminator. A message of 20 characters reserves 21 bytes. Without a log,
// or when formatting or the buffer fails, the message is dropped.
void CSkinParser::Log(int type, const char* format, ...) const
{
    if (!m_pMessageLog)
        return;
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves the original
    // for the second pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length >= 0)
    {
        CCharString text;
        text.Reserve(length + 1);
        if (text.GetBuffer())
        {
            std::vsnprintf(text.GetBuffer(), static_cast<std::size_t>(length) + 1, format, arguments);
            m_pMessageLog->Log(type, text.GetBuffer(), 0);
        }
    }
    va_end(arguments);
}

// ---- Handlers ------------------------------------------------------------------------

bool CSkinParser::RegisterElementStart(const char* name, StartCommand* command)
{
    // Ownership is taken before the arguments are tested, so a refused command is deleted here and
    // the caller must not delete it in either case.
    std::unique_ptr<StartCommand> owned(command);
    // A null handler (a failed allocation) is refused rather than run later.
    if (!name || !command)
        return false;
    // The old command goes first, as its owner expects.
    m_StartHandlers.Remove(name);
    return m_StartHandlers.Set(name, std::move(owned));
}

// Takes ownership on the same terms as RegisterElementStart. An element may have a start command
// and no end command, because DispatchEnd accepts a missing one.
bool CSkinParser::RegisterElementEnd(const char* name, EndCommand* command)
{
    std::unique_ptr<EndCommand> owned(command);
    if (!name || !command)
        return false;
    m_EndHandlers.Remove(name);
    return m_EndHandlers.Set(name, std::move(owned));
}

bool CSkinParser::HasElementStart(const char* name) const
{
    return name != nullptr && m_StartHandlers.Find(name) != nullptr;
}

void CSkinParser::RemoveElementStart(const char* name)
{
    m_StartHandlers.Remove(name);
}

void CSkinParser::RemoveElementEnd(const char* name)
{
    m_EndHandlers.Remove(name);
}

// The parser's own directives live in the same maps as the caller's commands, so they are put back
// at once; otherwise INCLUDE, DEFINE and the rest would become unknown tags.
void CSkinParser::ClearHandlers()
{
    m_StartHandlers.Clear();
    m_EndHandlers.Clear();
    RegisterDirectives();
}

// Registers the directives as ordinary commands. This also reserves their names: StartElement
// refuses to define an element that has a start handler. A later registration under the same name
// replaces the directive.
void CSkinParser::RegisterDirectives()
{
    using Start = Core::TArgReturnCommand<CSkinParser, bool, const IConstNamedAttributes&>;
    using End = Core::TReturnCommand<CSkinParser, bool>;
    RegisterElementStart("INCLUDE", new Start(this, &CSkinParser::OnInclude));
    RegisterElementEnd("INCLUDE", new End(this, &CSkinParser::ReturnTrue));
    RegisterElementStart("INCLUDE_ONCE", new Start(this, &CSkinParser::OnIncludeOnce));
    RegisterElementEnd("INCLUDE_ONCE", new End(this, &CSkinParser::ReturnTrue));
    RegisterElementStart("DEFINE", new Start(this, &CSkinParser::OnDefineStart));
    RegisterElementEnd("DEFINE", new End(this, &CSkinParser::OnDefineEnd));
    RegisterElementStart("UNDEFINE", new Start(this, &CSkinParser::OnUndefineStart));
    RegisterElementEnd("UNDEFINE", new End(this, &CSkinParser::OnUndefineEnd));
    RegisterElementStart("TEMPLATE", new Start(this, &CSkinParser::OnTemplateStart));
    RegisterElementEnd("TEMPLATE", new End(this, &CSkinParser::OnTemplateEnd));
    RegisterElementStart("TEMPLATE_UNLOAD", new Start(this, &CSkinParser::OnTemplateUnload));
    RegisterElementStart("VARIABLE", new Start(this, &CSkinParser::OnVariable));
    RegisterElementEnd("VARIABLE", new End(this, &CSkinParser::ReturnTrue));
    RegisterElementStart("LOCAL_VARIABLE", new Start(this, &CSkinParser::OnLocalVariable));
    RegisterElementEnd("LOCAL_VARIABLE", new End(this, &CSkinParser::ReturnTrue));
    RegisterElementStart("REPEAT", new Start(this, &CSkinParser::OnRepeatStart));
    RegisterElementEnd("REPEAT", new End(this, &CSkinParser::OnRepeatEnd));
}

bool CSkinParser::ReturnTrue()
{
    // Serves as the end command of directives whose work is finished at the start tag.
    return true;
}

// ---- Settings ------------------------------------------------------------------------

void CSkinParser::SetRootName(const char* name)
{
    m_RootName = name;
}

// Variables last until CleanUpAfterParse clears them, so a caller has to set them again before the
// next parse.
void CSkinParser::SetVariable(const char* name, const char* value)
{
    if (name)
        m_Context.GetVariables().SetValue(name, value);
}

void CSkinParser::SetReportUnknownTags(bool report)
{
    m_ReportUnknownTags = report;
}

// A relative path given to ParseFile is resolved against this folder. The setting holds for one
// parse, as CleanUpAfterParse clears it.
void CSkinParser::SetRootPath(const char* path)
{
    m_Context.GetRootPath() = path;
}

const char* CSkinParser::GetRootPath() const
{
    return m_Context.GetRootPath().GetString();
}

const char* CSkinParser::GetCurrentElementName() const
{
    return m_CurrentElementName.GetString();
}

const char* CSkinParser::GetCurrentDocumentPath() const
{
    return m_Context.GetCurrentFilePath().GetString();
}

int CSkinParser::GetCurrentLineNumber() const
{
    // The locator is null outside a document, and also between the start of a nested document and
    // the reader's first call of setDocumentLocator; the line number is then 0.
    return m_pLocator ? static_cast<int>(m_pLocator->getLineNumber()) : 0;
}

// ---- Parsing -------------------------------------------------------------------------

bool CSkinParser::ParseFile(const char* path)
{
    // A null path becomes an empty string here, so RunTopLevel still takes its file branch and the
    // parse fails as a missing file rather than being treated as text.
    return RunTopLevel(Core::NonNullString(path), nullptr);
}

bool CSkinParser::ParseString(const char* text)
{
    return RunTopLevel(nullptr, text);
}

// Runs one whole parse: a non-null path selects the file, otherwise the text is read. No exception
// from the parse reaches the caller; it is logged and turned into false.
bool CSkinParser::RunTopLevel(const char* path, const char* text)
{
    // Handlers may read markup of their own, but on another parser: this one's state
    // belongs to the parse that is running.
    if (m_TopLevelRunning)
    {
        Log(kError, "Internal error");
        return false;
    }
    m_TopLevelRunning = true;
    const Core::CClassicLocaleScope locale;
    bool result = false;
    try
    {
        ResetForParse();
        if (path)
        {
            // The order matters: the path is made absolute with the caller's root path, and only
            // then does the file's own folder become the root. With root /skins, "blue/main.xml"
            // becomes /skins/blue/main.xml and the root path becomes the folder /skins/blue.
            CCharString fullPath(path);
            System::NormalizePath(fullPath);
            System::MakeAbsolutePath(fullPath, m_Context.GetRootPath().GetString());
            char* folder = System::GetDirectoryPath(fullPath.GetString());
            m_Context.GetRootPath() = folder;
            delete[] folder;
            result = ParseDocumentFile(fullPath.GetString());
        }
        else
            result = ParseDocumentText(text);
    }
    catch (const std::bad_alloc&)
    {
        Log(kError, "Out of memory");
        result = false;
    }
    catch (...)
    {
        Log(kError, "Internal error");
        result = false;
    }
    // Reached after success and after a caught exception alike, so the next parse finds no
    // instances, definitions or variables of this one.
    CleanUpAfterParse();
    m_TopLevelRunning = false;
    return result;
}

// Brings the parse state to its start values and sets the built-in variables. It leaves the root
// path and the existing variables in place, since the caller may have set them for this very
// parse.
void CSkinParser::ResetForParse()
{
    ResetRepeatState();
    m_IncludedOnce.clear();
    m_RootSeen = false;
    m_InsideDefine = false;
    m_InsideUndefine = false;
    m_InsideTemplate = false;
    m_NestingLevel = 0;
    m_ParseOk = true;
    m_ElementDepth = 0;
    m_SkipDepth = 0;
    m_ExpandedElements = SBudget();
    m_AttributeBytes = SBudget();
    m_RefusedTemplateDepth = 0;
    m_RefusedEnds.clear();
    m_RecursionReported.clear();
    m_OpenFiles.clear();
    m_DocumentDepth = 0;
    // The build-time engine starts when the skin first needs it: most skins never do.
    m_ScriptEngine.Reset();
    m_ScriptEngineReady = false;

    // Both folder strings are arrays that this method has to free once the variables are set.
    char* applications = System::GetProgramFilesFolder();
    char* documents = System::GetUserDocumentsFolder();
    SetVariable("_SYSTEM_TYPE_", "Mac");
    SetVariable("_PROGRAM_FILES_PATH_", applications);
    SetVariable("_PROGRAM_FILES_PATH_X86_", applications);
    SetVariable("_PROGRAM_FILES_PATH_X64_", applications);
    SetVariable("_USER_DOCUMENTS_PATH_", documents);
    SetVariable("_PROCESSOR_ARCHITECTURE_", "x64");
    delete[] applications;
    delete[] documents;
}

// Drops what the parse built up. m_ParseOk is left alone, as the result has been taken from it
// already.
void CSkinParser::CleanUpAfterParse()
{
    // Instances are created by the template root nodes, so they are destroyed before the templates
    // are cleared.
    DestroyPendingInstances(0);
    m_ActiveInstances.clear();
    m_Context.GetDefinitions().Clear();
    m_Context.GetTemplates().Clear();
    ResetRepeatState();
    m_Context.GetVariables().Clear();
    m_LocalVariables.clear();
    m_IncludedOnce.clear();
    m_RootSeen = false;
    m_InsideDefine = false;
    m_InsideUndefine = false;
    m_InsideTemplate = false;
    m_Context.GetRootPath().Clear();
    m_NestingLevel = 0;
    // Content that a handler started to record and never stopped belongs to no one now.
    m_pContentRecorder.reset();
    m_pContentCaller = nullptr;
    m_ContentNesting = 0;
    m_ScriptEngine.Reset();
    m_ScriptEngineReady = false;
    m_RefusedEnds.clear();
    m_ElementDepth = 0;
    m_SkipDepth = 0;
}

// Reads a file as the main or a nested document. The current path and the locator are swapped for
// the duration and put back, so that later messages of the including document name the right file
// and line.
bool CSkinParser::ParseDocumentFile(const char* path)
{
    const CCharString keptPath(m_Context.GetCurrentFilePath());
    const xercesc::Locator* keptLocator = m_pLocator;
    m_pLocator = nullptr;
    SetCurrentFile(path);
    // A copy is needed because nested documents change the context's current path while this one
    // is still being read.
    const CCharString current(m_Context.GetCurrentFilePath());
    bool result = false;
    if (!IsExistingFile(path))
        Log(kError, "%s: file does not exist", Core::NonNullString(path));
    else if (std::find(m_OpenFiles.begin(), m_OpenFiles.end(), current) != m_OpenFiles.end())
        Log(kError, "%s: the file includes itself and is not read again", current.GetString());
    else if (m_DocumentDepth >= Limits::kMaxDocumentDepth)
        Log(kError, "%s: documents included more than %d deep are not read", current.GetString(),
            Limits::kMaxDocumentDepth);
    else
    {
        m_OpenFiles.push_back(current);
        ++m_DocumentDepth;
        result = RunReader(current.GetString(), nullptr);
        --m_DocumentDepth;
        m_OpenFiles.pop_back();
    }
    SetCurrentFile(keptPath.GetString());
    m_pLocator = keptLocator;
    return result;
}

// Reads markup from memory. The current path stays that of the surrounding document, so messages
// name that file. Text has no path for m_OpenFiles to compare, and the depth limit, shared with
// files, is what ends an endless nesting.
bool CSkinParser::ParseDocumentText(const char* text)
{
    if (!text)
        return false;
    if (m_DocumentDepth >= Limits::kMaxDocumentDepth)
    {
        Log(kError, "INCLUDE: documents included more than %d deep are not read", Limits::kMaxDocumentDepth);
        return false;
    }
    const xercesc::Locator* keptLocator = m_pLocator;
    m_pLocator = nullptr;
    ++m_DocumentDepth;
    const bool result = RunReader(nullptr, text);
    --m_DocumentDepth;
    m_pLocator = keptLocator;
    return result;
}

bool CSkinParser::RunReader(const char* path, const char* text)
{
    using namespace xercesc;
    // Taken before the reader starts, so for an include the values already count the open INCLUDE
    // element itself.
    const SDocumentState state{m_ElementDepth,
                               m_SkipDepth,
                               m_NestingLevel,
                               m_RefusedEnds.size(),
                               m_PendingInstances.size(),
                               m_ActiveInstances.size(),
                               m_InsideDefine,
                               m_InsideUndefine,
                               m_InsideTemplate,
                               m_RefusedTemplateDepth,
                               m_RepeatRecording,
                               m_pContentRecorder != nullptr,
                               m_ContentNesting,
                               m_pContentRecorder ? m_pContentRecorder->GetOpenDepth() : 0};
    // A nested document gets a reader of its own while the outer one is in the middle of its
    // parse; m_pReader follows the innermost and is set back afterwards.
    SAX2XMLReader* previousReader = m_pReader;
    bool result = false;
    bool completed = false;
    try
    {
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
        reader->setContentHandler(this);
        reader->setErrorHandler(this);
        // A skin reads no file that it does not name through INCLUDE, where the path is
        // checked, and its entities cannot blow up into more text than memory holds.
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &m_SecurityManager);
        m_pReader = reader.get();
        if (path)
        {
            // The path is UTF-8 and Xerces wants UTF-16. The transcoded text must live until parse
            // returns, hence the named variable.
            const TranscodeFromStr widePath(reinterpret_cast<const XMLByte*>(path), std::strlen(path), "UTF-8");
            const LocalFileInputSource source(widePath.str());
            reader->parse(source);
        }
        else
        {
            // The false tells Xerces not to adopt the buffer, so the text stays the caller's and
            // must outlive the parse. Its length comes from strlen, so it ends at the first null
            // byte.
            const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), std::strlen(text), "", false);
            reader->parse(source);
        }
        // m_ParseOk covers the whole top-level parse, so the answer for a nested document also
        // reflects errors logged before it.
        result = m_ParseOk;
        completed = true;
    }
    catch (const OutOfMemoryException&)
    {
        Log(kError, "Out of memory");
    }
    catch (const std::bad_alloc&)
    {
        Log(kError, "Out of memory");
    }
    catch (...)
    {
        Log(kError, "Internal error");
    }
    m_pReader = previousReader;
    // A fatal markup error does not throw, because fatalError returns and parse then simply ends.
    // Comparing the depths finds that case: if the document began at depth 3 and the reader
    // stopped two elements further in, 5 differs from 3 and the state is rolled back.
    if (!completed || m_ElementDepth != state.elementDepth || m_SkipDepth != state.skipDepth)
        RollBack(state);
    return result;
}

// A document that stopped early left elements open: what they started is undone so
// that the including document goes on as if the include had been empty there.
void CSkinParser::RollBack(const SDocumentState& state)
{
    m_ElementDepth = state.elementDepth;
    m_SkipDepth = state.skipDepth;
    // The size tests here and below keep resize from growing a stack that is already shorter than
    // at the start, which would add made-up entries.
    if (m_RefusedEnds.size() > state.refusedEnds)
        m_RefusedEnds.resize(state.refusedEnds);
    // Goes before the cut of m_ActiveInstances, because destroying an instance removes its own
    // entries there by searching for it.
    DestroyPendingInstances(state.pendingInstances);
    if (m_ActiveInstances.size() > state.activeInstances)
        m_ActiveInstances.resize(state.activeInstances);
    if (m_RepeatRecording && !state.repeatRecording)
        ResetRepeatState();
    // The template block was opened by the stopped document, so its recording is closed
    // completely; one that was open before is left to its own end tag.
    if (m_InsideTemplate && !state.insideTemplate)
        m_Context.GetTemplates().CloseOpenElements(0);
    m_InsideTemplate = state.insideTemplate;
    m_RefusedTemplateDepth = state.refusedTemplateDepth;
    m_InsideDefine = state.insideDefine;
    m_InsideUndefine = state.insideUndefine;
    if (!state.contentRecorder)
    {
        m_pContentRecorder.reset();
        m_pContentCaller = nullptr;
        m_ContentNesting = 0;
    }
    else if (m_pContentRecorder)
    {
        m_pContentRecorder->CloseOpenElements(state.contentOpenDepth);
        m_ContentNesting = state.contentNesting;
    }
    // The level is lowered before PopLocalVariables runs, the same order as in EndElement and
    // InstantiateTemplate.
    m_NestingLevel = state.nestingLevel;
    PopLocalVariables();
}

// Directories and empty paths count as missing. Both answers are cached by path, and the cache is
// not cleared between parses, so the disk is asked once for a path.
bool CSkinParser::IsExistingFile(const char* path)
{
    if (Core::IsEmptyString(path))
        return false;
    if (const bool* cached = m_FileExistsCache.Find(path))
        return *cached;
    const bool exists = System::FileExists(path) && !System::IsDirectory(path);
    m_FileExistsCache.Set(path, exists);
    return exists;
}

// ---- Reader callbacks ----------------------------------------------------------------

xercesc::InputSource* CSkinParser::resolveEntity(const XMLCh* const, const XMLCh* const)
{
    return nullptr;
}

// Text between tags is dropped; element names and attributes are what the handlers get.
void CSkinParser::characters(const XMLCh* const, const XMLSize_t)
{
}

void CSkinParser::resetDocument()
{
}

// Nothing is cleared here, because m_ParseOk belongs to the whole top-level parse and is set to
// true in ResetForParse, not at the start of a document.
void CSkinParser::resetErrors()
{
}

void CSkinParser::setDocumentLocator(const xercesc::Locator* const locator)
{
    // The locator belongs to the reader and is valid during its parse only, which is why the
    // ParseDocument methods put the outer one back.
    m_pLocator = locator;
}

void CSkinParser::startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qualifiedName,
                               const xercesc::Attributes& attributes)
{
    // The name is kept here, not only in the member: an include inside the element
    // reads further elements before this one has been handled.
    const CXMLUtf8Text name(qualifiedName);
    m_CurrentElementName = TextOrEmpty(name);
    CXMLNamedAttributes values;
    const XMLSize_t count = attributes.getLength();
    for (XMLSize_t i = 0; i < count; ++i)
        values.SetXMLValue(attributes.getQName(i), attributes.getValue(i));
    OnElementStart(TextOrEmpty(name), values);
}

void CSkinParser::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qualifiedName)
{
    const CXMLUtf8Text name(qualifiedName);
    m_CurrentElementName = TextOrEmpty(name);
    OnElementEnd(TextOrEmpty(name));
}

void CSkinParser::LogReaderProblem(int type, const char* prefix, const xercesc::SAXParseException& exception)
{
    const CXMLUtf8Text message(exception.getMessage());
    CCharString file(m_Context.GetCurrentFilePath());
    System::MakeRelativePath(file, m_Context.GetRootPath().GetString());
    Log(type, "%s%llu: %s (%s)", prefix, static_cast<unsigned long long>(exception.getLineNumber()),
        TextOrEmpty(message), file.GetString());
}

// Returns instead of throwing, so the reader goes on and can report further errors, while the
// parse as a whole will end in false.
void CSkinParser::error(const xercesc::SAXParseException& exception)
{
    m_ParseOk = false;
    LogReaderProblem(kError, "line ", exception);
}

void CSkinParser::fatalError(const xercesc::SAXParseException& exception)
{
    m_ParseOk = false;
    LogReaderProblem(kError, "Fatal error line ", exception);
}

// A warning is logged but leaves the result as it is.
void CSkinParser::warning(const xercesc::SAXParseException& exception)
{
    LogReaderProblem(kWarning, "", exception);
}

// ---- Element events ------------------------------------------------------------------

bool CSkinParser::Charge(SBudget& budget, unsigned long long amount, unsigned long long limit, const char* name,
                         const char* what, const char* unit)
{
    // Once over the limit, a budget stays exceeded and refuses silently, so the log gets one
    // message. With a limit of 100 and 90 spent, 10 more is accepted and 15 more is refused, as is
    // a later charge of 1.
    if (budget.exceeded)
        return false;
    budget.spent += amount;
    if (budget.spent <= limit)
        return true;
    budget.exceeded = true;
    m_ParseOk = false;
    Log(kError, "%s: %s %llu %s; the rest is left out", Core::NonNullString(name), what, limit, unit);
    return false;
}

bool CSkinParser::ChargeExpansion(const char* name)
{
    return Charge(m_ExpandedElements, 1, Limits::kMaxExpandedElements, name, "the skin expands to more than",
                  "elements and repeats");
}

bool CSkinParser::ChargeAttributeBytes(const char* name, std::size_t bytes)
{
    return Charge(m_AttributeBytes, bytes, Limits::kMaxAttributeBytes, name,
                  "the skin's attribute values add up to more than", "bytes");
}

void CSkinParser::RefuseEnd()
{
    // Must run after OnElementStart has counted the element, because OnElementEnd compares this
    // number with the depth before it counts down.
    m_RefusedEnds.push_back(m_ElementDepth);
}

bool CSkinParser::OnElementStart(const char* name, const IConstNamedAttributes& attributes)
{
    // Inside an element that was left out, everything is left out with it.
    if (m_SkipDepth > 0)
    {
        // Elements inside a skipped one are counted so that the right end tag stops the skipping.
        // A skipped element with one child goes 1, 2, 1, 0, and the element after it is handled
        // normally.
        ++m_SkipDepth;
        return true;
    }
    if (m_ElementDepth >= Limits::kMaxElementDepth)
    {
        // The element is not added to m_ElementDepth; its end is taken by the skip branch of
        // OnElementEnd, so the depth stays balanced.
        Log(kError, "%s: elements nested more than %d deep are left out", Core::NonNullString(name),
            Limits::kMaxElementDepth);
        m_SkipDepth = 1;
        m_ParseOk = false;
        return false;
    }
    // Names and values both count, without terminators: id="main" adds 6 bytes. The charge also
    // applies to elements that will merely be recorded.
    std::size_t bytes = 0;
    Containers::ForEachPair(attributes, [&](const char* key, const char* value) {
        bytes += std::strlen(Core::NonNullString(key)) + std::strlen(Core::NonNullString(value));
    });
    if (!ChargeExpansion(name) || !ChargeAttributeBytes(name, bytes))
    {
        m_SkipDepth = 1;
        m_ParseOk = false;
        return false;
    }
    ++m_ElementDepth;
    const bool result = StartElement(Core::NonNullString(name), attributes, 0);
    m_ParseOk = m_ParseOk && result;
    return result;
}

bool CSkinParser::OnElementEnd(const char* name)
{
    if (m_SkipDepth > 0)
    {
        --m_SkipDepth;
        return true;
    }
    // The end of an element whose start was refused is not handed on either.
    if (!m_RefusedEnds.empty() && m_RefusedEnds.back() == m_ElementDepth)
    {
        m_RefusedEnds.pop_back();
        --m_ElementDepth;
        return true;
    }
    --m_ElementDepth;
    const bool result = EndElement(Core::NonNullString(name), 0);
    m_ParseOk = m_ParseOk && result;
    return result;
}

// Sends a start tag to the first mode that claims it; the order of the tests is the precedence.
// Recording and the DEFINE and UNDEFINE blocks come first, so their content is not taken for real
// elements. The chain argument counts how many base types have been followed for this one tag.
bool CSkinParser::StartElement(const char* name, const IConstNamedAttributes& attributes, int chain)
{
    if (m_RepeatRecording)
    {
        // Attributes are recorded as written: their variables are not expanded at this point.
        m_RepeatRecorder.RecordElementStart(name, attributes);
        return true;
    }
    if (m_InsideDefine)
    {
        // The level is raised before the tests that can fail, since the end tag of block content
        // lowers it in EndElement in either case. That is also why these failures do not call
        // RefuseEnd.
        ++m_NestingLevel;
        if (m_StartHandlers.Find(name))
        {
            Log(kError, "%s: you cannot redefine reserved elements. Please choose another name for your definition",
                name);
            return false;
        }
        CNamedAttributes storage;
        const IConstNamedAttributes* values = nullptr;
        if (!SubstituteVariables(name, attributes, storage, values))
            return false;
        m_Context.GetDefinitions().AddDefinition(name, *values);
        return true;
    }
    if (m_InsideTemplate)
    {
        CTemplateParser& templates = m_Context.GetTemplates();
        // A refused definition records nothing; its depth is counted here so that its
        // own end tag is recognised.
        if (templates.GetOpenDepth() == 0)
            ++m_RefusedTemplateDepth;
        else
            templates.RecordElementStart(name, attributes);
        return true;
    }
    if (m_InsideUndefine)
    {
        // In this block the tag name alone matters: it names the definition to remove, and the
        // attributes are ignored.
        ++m_NestingLevel;
        m_Context.GetDefinitions().Undefine(name);
        return true;
    }
    if (!CheckRoot(name, attributes))
    {
        RefuseEnd();
        return false;
    }
    // A defined element is replaced by its base type with the merged attributes and sent through
    // this method again, so a base type may itself be defined or be a template. Variables are
    // expanded once the last base type is reached, so those in values merged from definitions are
    // covered too.
    if (m_Context.GetDefinitions().GetBaseType(name))
    {
        if (chain >= Limits::kMaxDefinitionChain)
        {
            Log(kError, "%s: definitions based on each other more than %d deep (a circle of base_type?); "
                        "element left out",
                name, Limits::kMaxDefinitionChain);
            // Called once at the deepest step. The outer steps return true and keep the failure in
            // m_ParseOk, so the tag gets exactly one refused end.
            RefuseEnd();
            return false;
        }
        CNamedAttributes merged(attributes);
        const CCharString baseType(m_Context.GetDefinitions().Resolve(name, merged));
        const bool result = StartElement(baseType.GetString(), merged, chain + 1);
        m_ParseOk = m_ParseOk && result;
        return true;
    }
    CNamedAttributes storage;
    const IConstNamedAttributes* values = nullptr;
    if (!SubstituteVariables(name, attributes, storage, values))
    {
        RefuseEnd();
        return false;
    }
    // Comes before the content recorder, so a template used inside recorded content is
    // instantiated right away instead of being recorded as a tag. EndElement tests in the same
    // order.
    if (CTemplateRootNode* root = m_Context.GetTemplates().FindTemplate(name))
        return InstantiateTemplate(name, *root, *values);
    if (m_pContentRecorder && m_ContentNesting >= 0)
    {
        // Counts the tags open inside the recorded content. The element whose handler began the
        // recording is not counted, so its own end arrives at 0 and reaches its end command, which
        // can then stop the recording.
        ++m_ContentNesting;
        m_pContentRecorder->RecordElementStart(name, *values);
        return true;
    }
    ++m_NestingLevel;
    bool handled = false;
    return DispatchStart(name, *values, handled);
}

// With a root name set, the first element must have that name and no later one may. Base types
// pass through here too, so a definition based on the root name is refused when it is used.
// Without a root name everything is accepted, and no build-time script is loaded.
bool CSkinParser::CheckRoot(const char* name, const IConstNamedAttributes& attributes)
{
    if (m_RootName.IsEmpty())
        return true;
    if (m_RootSeen)
    {
        if (m_RootName != name)
            return true;
        Log(kError, "Invalid file: '%s' is reserved for root element", m_RootName.GetString());
        return false;
    }
    // Set before the comparison, so a wrong root is reported once and the elements after it are
    // not judged as roots.
    m_RootSeen = true;
    if (m_RootName != name)
    {
        Log(kError, "Invalid file: root element must be '%s'", m_RootName.GetString());
        return false;
    }
    CCharString script;
    if (!ResolveDocumentPath(attributes, "build_time_script_include", script))
    {
        // A script that cannot be found or built makes the parse fail in the end, but the root is
        // still accepted so that the rest of the skin is read and its errors are logged.
        m_ParseOk = false;
        return true;
    }
    if (!script.IsEmpty())
    {
        AngelScriptEngine::CASEngine* engine = GetScriptEngine();
        const bool built = engine && engine->AddScriptFile(script.GetString(), m_pMessageLog) &&
                           engine->Build(m_pMessageLog);
        m_ParseOk = m_ParseOk && built;
    }
    return true;
}

// Points result at the original attributes when nothing changed, and at storage otherwise. The
// caller must therefore keep both alive as long as it uses result. On false the element is to be
// left out.
bool CSkinParser::SubstituteVariables(const char* name, const IConstNamedAttributes& attributes,
                                      CNamedAttributes& storage, const IConstNamedAttributes*& result)
{
    result = &attributes;
    const CNamedAttributes& variables = m_Context.GetVariables();
    std::vector<std::pair<CCharString, CCharString>> changes;
    CCharString tooLong;
    Containers::ForEachPair(attributes, [&](const char* key, const char* value) {
        // The walk over the pairs cannot be broken off, so after the first value that is too long
        // the remaining ones are passed over here.
        if (!tooLong.IsEmpty() || !value || !std::strchr(value, '$'))
            return;
        CCharString text(value);
        bool over = false;
        if (Containers::ExpandVariablesWithin(variables, text, '$', Limits::kMaxSubstitutedLength, over))
            changes.emplace_back(CCharString(key), text);
        else if (over)
            tooLong = Core::NonNullString(key);
    });
    if (!tooLong.IsEmpty())
    {
        Log(kError, "%s: the value of '%s' grows beyond %zu bytes with its variables; element left out", name,
            tooLong.GetString(), Limits::kMaxSubstitutedLength);
        return false;
    }
    if (changes.empty())
        return true;
    // OnElementStart has charged the text as written; this adds the full length of the changed
    // values. A value of 5 bytes that expands to 200 costs 205 in all, besides its name.
    std::size_t bytes = 0;
    for (const auto& change : changes)
        bytes += static_cast<std::size_t>(change.second.GetLength());
    if (!ChargeAttributeBytes(name, bytes))
        return false;
    storage.Assign(attributes);
    for (const auto& [key, text] : changes)
        storage.SetValue(key.GetString(), text.GetString());
    result = &storage;
    return true;
}

// Replays a template at its start tag. It leaves exactly one entry on m_PendingInstances, null if
// there is nothing to resume, because ResumeTemplate takes one at the end tag.
bool CSkinParser::InstantiateTemplate(const char* name, CTemplateRootNode& root, const IConstNamedAttributes& attributes)
{
    if (root.GetInstanceCount() >= Limits::kMaxTemplateInstances)
    {
        // The set remembers templates already reported, so a recursion that hits the limit many
        // times gives one warning for each template.
        if (m_RecursionReported.insert(&root).second)
            Log(kWarning, "Recursion detected: '%s has been recursively instantiated more than %d times.", name,
                Limits::kMaxTemplateInstances);
        m_PendingInstances.push_back(nullptr);
        return false;
    }
    ++m_NestingLevel;
    IParsedTemplateInstance* instance = root.CreateInstance(attributes, this);
    // The null marker and the instance go on together, and DestroyInstance takes them off
    // together.
    m_ActiveInstances.push_back(nullptr);
    m_ActiveInstances.push_back(instance);
    // False means that part of the template is still to be replayed. The instance is then kept
    // while the element's own content is read, and ResumeTemplate goes on with it at the end tag.
    const bool complete = instance->Continue();
    ReportRefusedElements(name, instance->CountRefusedElements());
    if (complete)
    {
        DestroyInstance(instance);
        instance = nullptr;
    }
    --m_NestingLevel;
    PopLocalVariables();
    // Pushed after the replay on purpose. If template T opens template U around its content, U is
    // pushed first and T on top; T's end tag pops T, and its continued replay then ends U, which
    // finds its own entry.
    m_PendingInstances.push_back(instance);
    return true;
}

void CSkinParser::ResumeTemplate(const char* name)
{
    if (m_PendingInstances.empty())
        return;
    IParsedTemplateInstance* instance = m_PendingInstances.back();
    // Popped before Continue, because the end tags replayed there take their own entries from the
    // same stack.
    m_PendingInstances.pop_back();
    if (!instance)
        return;
    // The instance keeps a running total and the first part was reported at the start tag. With 2
    // before and 5 after, 3 are reported now.
    const int refusedBefore = instance->CountRefusedElements();
    instance->Continue();
    ReportRefusedElements(name, instance->CountRefusedElements() - refusedBefore);
    DestroyInstance(instance);
}

// Takes the instance's own entries off the active stack (its marker with it), not
// merely the top two: a document that stopped early may have left others above.
void CSkinParser::DestroyInstance(IParsedTemplateInstance* instance)
{
    for (std::size_t i = m_ActiveInstances.size(); i > 0; --i)
    {
        if (m_ActiveInstances[i - 1] != instance)
            continue;
        // With the stack null, A, null, B, removing A finds it at i = 2 and erases the first two
        // entries, leaving null, B.
        const std::size_t first = (i >= 2 && m_ActiveInstances[i - 2] == nullptr) ? i - 2 : i - 1;
        m_ActiveInstances.erase(m_ActiveInstances.begin() + static_cast<std::ptrdiff_t>(first),
                                m_ActiveInstances.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    delete instance;
}

// Destroys the newest first until keep entries are left. Passing 0 empties the stack; RollBack
// passes the size at the document's start and so spares the instances of outer documents.
void CSkinParser::DestroyPendingInstances(std::size_t keep)
{
    while (m_PendingInstances.size() > keep)
    {
        IParsedTemplateInstance* instance = m_PendingInstances.back();
        m_PendingInstances.pop_back();
        if (instance)
            DestroyInstance(instance);
    }
}

void CSkinParser::ReportRefusedElements(const char* name, int refused)
{
    if (refused <= 0)
        return;
    m_ParseOk = false;
    Log(kError, "%s: %d replayed element(s) left out: a value grows beyond %zu bytes with the parameters", name,
        refused, Limits::kMaxSubstitutedLength);
}

// Mirrors StartElement: an end tag has to take the same route as its start, or the counters and
// stacks drift apart.
bool CSkinParser::EndElement(const char* name, int chain)
{
    // Just the end of the outermost REPEAT passes on to its end command. An inner element, or an
    // inner REPEAT, ends at an open depth of 2 or more and is recorded instead.
    if (m_RepeatRecording &&
        !(m_RepeatRecorder.GetOpenDepth() == 1 && std::strcmp(name, "REPEAT") == 0 &&
          m_RepeatRecorder.GetNestedDirectiveCount() == 0))
    {
        m_RepeatRecorder.RecordElementEnd(name);
        return true;
    }
    if (m_InsideTemplate)
    {
        CTemplateParser& templates = m_Context.GetTemplates();
        if (templates.GetOpenDepth() == 0)
        {
            // Inside a refused template a child raises the count to 1 and its end lowers it to 0.
            // An end that arrives at 0 is that of the TEMPLATE block itself and goes on to its
            // command.
            if (m_RefusedTemplateDepth > 0)
            {
                --m_RefusedTemplateDepth;
                return true;
            }
        }
        else if (!(templates.GetOpenDepth() == 1 && std::strcmp(name, "TEMPLATE") == 0 &&
                   templates.GetNestedDirectiveCount() == 0))
        {
            templates.RecordElementEnd(name);
            return true;
        }
    }
    // Inside DEFINE and UNDEFINE blocks elements are neither defined elements nor
    // template instances at their start, so their ends are not either.
    if (!m_InsideDefine && !m_InsideUndefine)
    {
        if (const char* baseType = m_Context.GetDefinitions().GetBaseType(name))
        {
            if (chain >= Limits::kMaxDefinitionChain)
                return true;
            // The name is copied because the end command may change the definitions that the
            // pointer came from.
            const CCharString base(baseType);
            const bool result = EndElement(base.GetString(), chain + 1);
            m_ParseOk = m_ParseOk && result;
            return true;
        }
        if (m_Context.GetTemplates().FindTemplate(name))
        {
            ResumeTemplate(name);
            return true;
        }
    }
    if (m_pContentRecorder && m_ContentNesting > 0)
    {
        --m_ContentNesting;
        m_pContentRecorder->RecordElementEnd(name);
        return true;
    }
    bool result = true;
    // Tags inside these blocks are mere names, so their end commands must not run, although a
    // BUTTON listed in UNDEFINE may well have one. The level is still lowered below, matching the
    // start.
    const bool blockContent = (m_InsideDefine && std::strcmp(name, "DEFINE") != 0) ||
                              (m_InsideUndefine && std::strcmp(name, "UNDEFINE") != 0);
    if (!blockContent)
    {
        bool handled = false;
        result = DispatchEnd(name, handled);
    }
    // Lowered after the end command, so that an element's start and end commands run at the same
    // nesting level.
    --m_NestingLevel;
    PopLocalVariables();
    return result;
}

bool CSkinParser::DispatchStart(const char* name, const IConstNamedAttributes& attributes, bool& handled)
{
    handled = false;
    if (std::unique_ptr<StartCommand>* command = m_StartHandlers.Find(name))
    {
        handled = true;
        return (*command)->Execute(attributes);
    }
    // An unknown tag is not an error: it is mentioned in the log if that is switched on, and its
    // children are handled as usual.
    if (m_ReportUnknownTags)
        Log(kInformation, "Skipping '%s': unknown tag", name);
    return true;
}

bool CSkinParser::DispatchEnd(const char* name, bool& handled)
{
    handled = false;
    if (std::unique_ptr<EndCommand>* command = m_EndHandlers.Find(name))
    {
        handled = true;
        return (*command)->Execute();
    }
    return true;
}

// ---- Recorded content ----------------------------------------------------------------

void CSkinParser::StartRecordingContent(void* caller)
{
    // Recordings do not nest. A second request is ignored, and the first caller keeps both the
    // recording and the end of it.
    if (m_pContentRecorder)
        return;
    m_pContentRecorder = std::make_unique<CTemplateParser>("", "", nullptr);
    CNamedAttributes definition;
    // The content is recorded as a template with this id; StopRecordingContent has to detach it
    // under the same one.
    definition.SetValue("id", "RecordedContent");
    m_pContentRecorder->StartDefinition(definition);
    m_pContentCaller = caller;
    m_ContentNesting = 0;
}

IParsedTemplate* CSkinParser::StopRecordingContent(void*& caller)
{
    // Hands over the recorded content, which then belongs to whoever called, together with the
    // pointer given at the start. If no recording is running, both are null.
    if (!m_pContentRecorder)
    {
        caller = nullptr;
        return nullptr;
    }
    m_pContentRecorder->EndDefinition();
    // Detached before the recorder is destroyed, as the template would otherwise go with it.
    IParsedTemplate* content = m_pContentRecorder->GetTemplatesMap().DetachTemplate("RecordedContent");
    m_pContentRecorder.reset();
    caller = m_pContentCaller;
    m_pContentCaller = nullptr;
    m_ContentNesting = 0;
    return content;
}

// ---- Script engine -------------------------------------------------------------------

AngelScriptEngine::CASEngine* CSkinParser::GetScriptEngine()
{
    // The engine is started on first use. If Init fails the flag stays false, so the caller gets
    // null and the next call tries again.
    if (!m_ScriptEngineReady)
        m_ScriptEngineReady = m_ScriptEngine.Init(m_pMessageLog, true, true);
    return m_ScriptEngineReady ? &m_ScriptEngine : nullptr;
}

} // namespace Corvel::AppEngine
