// The skin parser's directives: variables, includes, definitions, templates and
// repeats, and the readers of attributes that may hold formulas.

#include "AppEngine/CSkinParser.h"

#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "AppEngine/SkinParserLimits.h"
#include "Core/CNamedAttributes.h"
#include "Core/CStringTokenizer.h"
#include "Core/FormatNumber.h"
#include "Core/IMessageLog.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Math/CConstantFormulaBuilder.h"
#include "System/PathAttribute.h"
#include "System/PathHelpers.h"
#include "System/StandardFolders.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

namespace Corvel::AppEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;
namespace Limits = SkinParserLimits;

namespace {

using Core::MessageType::kError;
using Core::MessageType::kWarning;

// True when the normalised path lies inside the folder. With an empty folder a path
// counts as inside when it is relative and does not climb above its starting point.
bool IsPathInsideFolder(const CCharString& path, const char* folder)
{
    if (folder == nullptr)
        return false;
    // The path is already normalised, so a relative one that climbs starts with "..". The slash is
    // part of the test so that a name such as "..a/b.xml" is not taken for a climb.
    const bool climbs = path == ".." || std::strncmp(path.GetString(), "../", 3) == 0 ||
                        std::strstr(path.GetString(), "/../") != nullptr;
    if (climbs)
        return false;
    // The folder is normalised like the path, since the comparison below works on plain text.
    CCharString base(folder);
    System::NormalizePath(base);
    if (base.IsEmpty())
    {
        // "/" normalises to nothing and contains every absolute path.
        if (System::IsAbsolutePath(folder))
            return System::IsAbsolutePath(path.GetString());
        // Reached when the folder is empty, or is a relative text that normalises to nothing; the
        // latter contains no path.
        return *folder == '\0' && !path.IsEmpty() && !System::IsAbsolutePath(path.GetString());
    }
    const std::size_t length = static_cast<std::size_t>(base.GetLength());
    // The '/' after the prefix keeps out siblings: with the folder "/skins/a", "/skins/ab/x.xml"
    // has 'b' at that place and fails. The folder itself, with or without a trailing '/', is not
    // inside either. The order of the tests keeps each read at or before the terminator.
    return std::strncmp(path.GetString(), base.GetString(), length) == 0 && path.GetString()[length] == '/' &&
           path.GetString()[length + 1] != '\0';
}

// The path as the system opens it: the links of its existing part followed, "." and
// ".." resolved, no trailing '/'. Empty when it cannot be examined. An empty text is
// the current folder, against which a relative path is opened.
std::string PhysicalPath(const char* path)
{
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet. With the error argument, a
    // failure to examine the path comes back as a code and ends in an empty result instead of an
    // exception.
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(*path != '\0' ? std::filesystem::path(path) : std::filesystem::path("."), error);
    if (error)
        return std::string();
    std::string text = resolved.string();
    // The size test keeps "/" itself, while "/skins/a/" becomes "/skins/a", the form that
    // IsPhysicallyInside expects of a folder.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool IsPhysicallyInside(const std::string& path, const std::string& folder)
{
    // An empty text means that PhysicalPath could not examine the path or folder, and this refuses
    // it.
    if (path.empty() || folder.empty())
        return false;
    // The root needs its own case: the general test would look for a '/' at index 1, where "/a"
    // has its 'a'.
    if (folder == "/")
        return path.size() > 1;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

// ---- Paths ---------------------------------------------------------------------------

void CSkinParser::SetCurrentFile(const char* path)
{
    CCharString& current = m_Context.GetCurrentFilePath();
    current = path;
    System::NormalizePath(current);
    // Both variables are set from the normalised path, so markup sees the same spelling as
    // GetCurrentFilePath. A path without a folder part gives an empty _DIR_ and not a variable
    // without value.
    SetVariable("_FILE_", current.GetString());
    char* folder = System::GetDirectoryPath(current.GetString());
    SetVariable("_DIR_", folder ? folder : "");
    delete[] folder;
}

char* CSkinParser::GetPath(const IConstNamedAttributes& attributes, const char* name) const
{
    // The result is a new[] text, or null when the attribute gives no path; each caller frees it
    // or hands it to a CCharString.
    return Containers::GetPathAttribute(attributes, name, m_Context.GetRootPath().GetString());
}

// Inside by its text and inside once links are followed: a link in the skin's folder
// may point anywhere.
bool CSkinParser::IsAllowedDocumentPath(const CCharString& path) const
{
    // The file opened is named by the text up to its first NUL; a path that holds
    // more is not the one checked.
    if (path.IsEmpty() || std::strlen(path.GetString()) != static_cast<std::size_t>(path.GetLength()))
        return false;
    // Resolved once here, because the same path is compared with up to three folders.
    const std::string physical = PhysicalPath(path.GetString());
    const auto isInside = [&](const char* folder) {
        // Neither test replaces the other: the first works on the text as written, the second on
        // the place it leads to. The cheaper text test comes first and spares the file system when
        // it fails.
        return IsPathInsideFolder(path, folder) && IsPhysicallyInside(physical, PhysicalPath(folder));
    };
    if (isInside(m_Context.GetRootPath().GetString()))
        return true;
    // The folders of the built-in variables, as the system gives them: a skin may
    // change the variables themselves.
    for (char* (*folder)() : {&System::GetProgramFilesFolder, &System::GetUserDocumentsFolder})
    {
        char* text = folder();
        // The test for an empty text matters: both checks read an empty folder as the current one,
        // so a system folder that cannot be named would otherwise admit relative paths.
        const bool inside = text && *text && isInside(text);
        delete[] text;
        if (inside)
            return true;
    }
    return false;
}

bool CSkinParser::ResolveDocumentPath(const IConstNamedAttributes& attributes, const char* attribute,
                                      CCharString& path)
{
    char* resolved = GetPath(attributes, attribute);
    path = resolved;
    delete[] resolved;
    // An attribute that yields no path is a success with an empty path; false is kept for a path
    // that was refused, which is also cleared so that the caller cannot go on to use it.
    if (path.IsEmpty() || IsAllowedDocumentPath(path))
        return true;
    Log(kError, "%s: '%s' lies outside the skin's folder and is not read", GetCurrentElementName(), path.GetString());
    path.Clear();
    return false;
}

// ---- Variables -----------------------------------------------------------------------

void CSkinParser::PopLocalVariables()
{
    // Entries are taken from the back while they are deeper than the current level. One recorded
    // with level 2 stays while the nesting level is 2 and goes once it is 1. The caller must
    // therefore lower m_NestingLevel before calling this.
    while (!m_LocalVariables.empty() && m_LocalVariables.back().level > m_NestingLevel)
    {
        m_Context.GetVariables().RemoveValue(m_LocalVariables.back().name.GetString());
        m_LocalVariables.pop_back();
    }
}

char* CSkinParser::ExpandText(const char* text) const
{
    if (!text)
        return nullptr;
    // The innermost template and the repeats running inside it: the entries above the
    // topmost marker, oldest first.
    std::size_t first = 0;
    // Null entries are the markers. With the entries A, null, B, C the scan stops at the null and
    // first becomes 2, so B and then C are applied and A is not. Without a marker all entries are
    // applied.
    for (std::size_t i = m_ActiveInstances.size(); i > 0; --i)
    {
        if (!m_ActiveInstances[i - 1])
        {
            first = i;
            break;
        }
    }
    CCharString result(text);
    for (std::size_t i = first; i < m_ActiveInstances.size(); ++i)
    {
        // A null result leaves the text as it was; otherwise the CCharString takes over the
        // returned buffer.
        if (char* expanded = m_ActiveInstances[i]->ExpandText(result.GetString()))
            result = CCharString(expanded, true);
    }
    bool tooLong = false;
    // Variables come after the parameters, so a variable reference that a parameter's value
    // brought in is expanded as well.
    Containers::ExpandVariablesWithin(m_Context.GetVariables(), result, '$', Limits::kMaxSubstitutedLength, tooLong);
    return result.Duplicate();
}

bool CSkinParser::ReadFormula(const char* text, double& value)
{
    // The caller's value is written on success alone, which lets the attribute readers and
    // OnVariable keep their own defaults on a bad formula.
    std::unique_ptr<Math::IConstant> constant(Math::ParseConstantFormula(text));
    if (!constant)
        return false;
    value = constant->GetValue();
    return true;
}

bool CSkinParser::ReadIntegerAttribute(const IConstNamedAttributes& attributes, const char* name, int& value)
{
    // An absent attribute is read as an empty text, unlike in ReadNumberAttribute, which leaves
    // the value alone in that case.
    const char* text = Core::NonNullString(attributes.GetValue(name));
    int parsed = 0;
    // The number of characters parsed must equal the whole length: "12" is taken here, while
    // "12*2" stops after two characters and goes on to the formula reader.
    if (static_cast<std::size_t>(Core::ParseInt(text, parsed, 10)) == std::strlen(text))
    {
        value = parsed;
        return true;
    }
    double number = 0;
    // Not a number is not a count; infinities saturate like integers that are too long.
    if (ReadFormula(text, number) && !std::isnan(number))
    {
        // The fraction is cut towards zero, so 3.5 gives 3 and -3.5 gives -3. The limits are
        // compared as doubles before the cast, because converting a double outside the range of
        // int is undefined; 1e12 gives the largest int.
        const double truncated = std::trunc(number);
        if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
            value = std::numeric_limits<int>::max();
        else if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
            value = std::numeric_limits<int>::min();
        else
            value = static_cast<int>(truncated);
        return true;
    }
    Log(kError, "Line %d:'%s' is an invalid formula.", GetCurrentLineNumber(), text);
    return false;
}

bool CSkinParser::ReadNumberAttribute(const IConstNamedAttributes& attributes, const char* name, double& value)
{
    const char* text = attributes.GetValue(name);
    // An absent or empty attribute is a success that leaves value untouched, so the caller should
    // set its default first.
    if (Core::IsEmptyString(text))
        return true;
    double parsed = 0;
    if (static_cast<std::size_t>(Core::ParseDouble(text, parsed)) == std::strlen(text))
    {
        value = parsed;
        return true;
    }
    if (ReadFormula(text, parsed))
    {
        value = parsed;
        return true;
    }
    Log(kError, "Line %d:'%s' is an invalid formula.", GetCurrentLineNumber(), text);
    return false;
}

bool CSkinParser::OnVariable(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
    {
        Log(kError, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    // The sources are tried in a fixed order: script, then formula, then value. A script or
    // formula that fails returns false before SetValue, so an earlier value of the variable stays.
    CNamedAttributes& variables = m_Context.GetVariables();
    // The override attribute silences the warning and nothing else; the new definition replaces
    // the old value either way.
    if (variables.GetValue(id) && !Containers::IsAttributeTrue(attributes, "override"))
        Log(kWarning, "%s variable already in use. New definition will overwrite previous one.", id);
    if (const char* script = attributes.GetValue("script"))
    {
        AngelScriptEngine::CASEngine* engine = GetScriptEngine();
        char* output = nullptr;
        const bool evaluated = engine && engine->EvaluateToString(script, output, m_pMessageLog);
        if (evaluated)
            variables.SetValue(id, output);
        // Freed on both outcomes, since a failed evaluation may have left a text too; deleting
        // null does nothing.
        delete[] output;
        return evaluated;
    }
    const char* formula = attributes.GetValue("formula");
    if (!formula)
    {
        // Without a value attribute this stores null, that is, a variable without value.
        variables.SetValue(id, attributes.GetValue("value"));
        return true;
    }
    double value = 0;
    if (!ReadFormula(formula, value))
    {
        Log(kError, "%s:'%s' is an invalid formula.", id, formula);
        return false;
    }
    CCharString text;
    // The range is tested before the cast to int below. A result of 4.0 is stored as "4", while
    // 2.5, 1e10 and NaN, which fails every comparison, go to FormatNumber.
    const bool isInteger = value >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
                           value <= static_cast<double>(std::numeric_limits<std::int32_t>::max()) &&
                           value == std::trunc(value);
    if (isInteger)
        text.Format("%d", static_cast<int>(value));
    else
        Core::FormatNumber(value, text);
    variables.SetValue(id, text.GetString());
    return true;
}

bool CSkinParser::OnLocalVariable(const IConstNamedAttributes& attributes)
{
    const CCharString name(attributes.GetValue("id"));
    // Must be read before OnVariable, which creates the variable. A name that already had a value
    // is not recorded: it takes the new value and PopLocalVariables does not remove it.
    const bool existed = m_Context.GetVariables().GetValue(name.GetString()) != nullptr;
    const bool result = OnVariable(attributes);
    if (!name.IsEmpty() && !existed)
        m_LocalVariables.push_back({m_NestingLevel - 1, name});
    return result;
}

// ---- Includes ------------------------------------------------------------------------

bool CSkinParser::OnInclude(const IConstNamedAttributes& attributes)
{
    // Inline content takes precedence over the file attribute and needs no path check, as no file
    // is named.
    if (const char* content = attributes.GetValue("content"))
        return ParseDocumentText(content);
    return IncludeFile(attributes, false);
}

bool CSkinParser::OnIncludeOnce(const IConstNamedAttributes& attributes)
{
    return IncludeFile(attributes, true);
}

bool CSkinParser::IncludeFile(const IConstNamedAttributes& attributes, bool once)
{
    CCharString path;
    // The folder check comes before ignore_missing, so a refused path is an error even when the
    // file does not exist.
    if (!ResolveDocumentPath(attributes, "file", path))
        return false;
    if (once)
    {
        if (m_IncludedOnce.count(path))
            return true;
        // Recorded before the file is read, so that a file which includes itself this way finds
        // its own entry and is skipped. The key is the resolved path, and a plain include neither
        // consults nor adds to this set.
        m_IncludedOnce.insert(path);
    }
    // IsExistingFile keeps its answers for the parser's lifetime, so a file found missing once is
    // skipped here even if it is created later.
    if (Containers::GetAttributeEquals(attributes, "ignore_missing", "true") && !IsExistingFile(path.GetString()))
        return true;
    return ParseDocumentFile(path.GetString());
}

// ---- Definitions and templates -------------------------------------------------------

bool CSkinParser::OnDefineStart(const IConstNamedAttributes&)
{
    // A flag and not a counter: the first end tag clears it, however many starts came before. The
    // undefine pair works the same way.
    m_InsideDefine = true;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    m_InsideDefine = false;
    return true;
}

bool CSkinParser::OnUndefineStart(const IConstNamedAttributes&)
{
    m_InsideUndefine = true;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    m_InsideUndefine = false;
    return true;
}

bool CSkinParser::OnTemplateStart(const IConstNamedAttributes& attributes)
{
    // Set even when StartDefinition fails and returns false; OnTemplateEnd clears it again.
    m_InsideTemplate = true;
    m_RefusedTemplateDepth = 0;
    return m_Context.GetTemplates().StartDefinition(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    m_Context.GetTemplates().EndDefinition();
    m_InsideTemplate = false;
    return true;
}

bool CSkinParser::OnTemplateUnload(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("template_id");
    if (Core::IsEmptyString(id))
        return true;
    // A missing id or an unknown template is no error, so markup may unload a template without
    // knowing whether it was loaded.
    CTemplateRootNode* root = m_Context.GetTemplates().FindTemplate(id);
    if (!root)
        return true;
    // Any live instance, replaying or waiting at its placeholder, still walks the
    // template's nodes.
    if (root->GetInstanceCount() > 0)
    {
        Log(kWarning,
            "Line %d:'%s: TEMPLATE_UNLOAD directive ignored. Cannot undefine a template from within itself.",
            GetCurrentLineNumber(), id);
        return true;
    }
    // DetachTemplate takes the template out of the map and hands it over, so it has to be deleted
    // here.
    delete m_Context.GetTemplates().GetTemplatesMap().DetachTemplate(id);
    return true;
}

// ---- Repeats -------------------------------------------------------------------------

void CSkinParser::ResetRepeatState()
{
    m_RepeatRecorder.Clear();
    m_RepeatCount = 0;
    m_RepeatStart = 0;
    m_RepeatIndexList.Clear();
    m_RepeatIndexName.Clear();
    m_RepeatRecording = false;
}

bool CSkinParser::OnRepeatStart(const IConstNamedAttributes& attributes)
{
    bool result = true;
    int count = 0;
    int start = 0;
    if (!ReadIntegerAttribute(attributes, "count", count))
    {
        // A bad count does not stop the recording below: the definition is still started, which
        // gives OnRepeatEnd something to close, and a count of 0 repeats nothing.
        count = 0;
        result = false;
    }
    if (!ReadIntegerAttribute(attributes, "start", start))
    {
        start = 0;
        result = false;
    }
    const char* indexList = attributes.GetValue("index_list");
    if (indexList && attributes.GetValue("count"))
        Log(kWarning, "REPEAT: index_list attribute overrides count attribute");
    // A negative count needs no test, because the loop in OnRepeatEnd then makes no pass.
    if (count > Limits::kMaxRepeatCount)
    {
        Log(kError, "REPEAT: count %d is above the limit of %d; nothing is repeated", count, Limits::kMaxRepeatCount);
        count = 0;
        result = false;
    }
    // Separators are counted, and n of them part n + 1 items, hence >=. If the limit were 3,
    // "a;b;c" with two separators would pass and "a;b;c;d" with three would be refused.
    if (!Core::IsEmptyString(indexList) &&
        Core::CountStringOccurrences(indexList, ";") >= Limits::kMaxRepeatCount)
    {
        Log(kError, "REPEAT: index_list holds more than %d items; nothing is repeated", Limits::kMaxRepeatCount);
        indexList = nullptr;
        count = 0;
        result = false;
    }
    m_RepeatRecording = true;
    CNamedAttributes definition;
    // The fixed id is the one under which OnRepeatEnd detaches the recorded body, so the two must
    // stay the same.
    definition.SetValue("id", "RepeatTemplate");
    m_RepeatRecorder.StartDefinition(definition);
    m_RepeatIndexName = attributes.GetValue("index_name") ? attributes.GetValue("index_name") : "index";
    m_RepeatIndexList = indexList;
    m_RepeatCount = count;
    m_RepeatStart = start;
    return result;
}

bool CSkinParser::OnRepeatEnd()
{
    m_RepeatRecorder.EndDefinition();
    m_RepeatRecording = false;
    // The body is taken out of the recorder before ResetRepeatState clears it, and lives here
    // until every pass is done.
    const std::unique_ptr<IParsedTemplate> body(m_RepeatRecorder.GetTemplatesMap().DetachTemplate("RepeatTemplate"));
    const int count = m_RepeatCount;
    const int start = m_RepeatStart;
    // Copies, because ResetRepeatState clears the members and a nested REPEAT may overwrite them
    // during the replay.
    const CCharString indexList(m_RepeatIndexList);
    const CCharString indexName(m_RepeatIndexName);
    // Reset before the replay, so that a REPEAT in the body can record.
    ResetRepeatState();
    if (!body)
        return true;
    // An index named "row" comes with a second parameter, "row_seq_number".
    CCharString sequenceName(indexName);
    sequenceName.Append("_seq_number");

    CNamedAttributes parameters;
    auto iterate = [&](const char* index, int position) {
        // Charged before anything is changed, so a refused pass leaves the nesting level and the
        // active instances as they were; the false ends the loop.
        if (!ChargeExpansion("REPEAT"))
            return false;
        // The extra level makes each pass a scope of its own. If the level outside is 5, a local
        // variable recorded with level 6 survives the pass and is removed by PopLocalVariables
        // once the level is back at 5.
        ++m_NestingLevel;
        // The same parameter set serves all passes; both names are overwritten before the next
        // instance is created.
        parameters.SetValue(indexName.GetString(), index);
        char sequence[16];
        std::snprintf(sequence, sizeof sequence, "%d", position);
        parameters.SetValue(sequenceName.GetString(), sequence);
        IParsedTemplateInstance* instance = body->CreateInstance(parameters, this);
        // Must precede Continue, because ExpandText looks for the index and sequence number among
        // the active instances.
        m_ActiveInstances.push_back(instance);
        instance->Continue();
        // The count is read from the instance and so has to come before DestroyInstance.
        ReportRefusedElements("REPEAT", instance->CountRefusedElements());
        DestroyInstance(instance);
        --m_NestingLevel;
        PopLocalVariables();
        return true;
    };

    // A list that is not empty decides the passes, and count and start are then unused. "a;b"
    // gives the index a with sequence number 0, then b with 1.
    if (!indexList.IsEmpty())
    {
        Core::CStringTokenizer items(indexList, ';');
        int position = 0;
        for (items.First(); !items.IsEnd(); items.Next())
            if (!iterate(items.GetToken().GetString(), position++))
                break;
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            char index[24];
            // The sum is made in 64 bits, so a start near the largest int does not overflow. Start
            // 5 and count 3 give the indexes 5, 6 and 7, while the sequence numbers still run 0,
            // 1, 2.
            std::snprintf(index, sizeof index, "%lld", static_cast<long long>(start) + i);
            if (!iterate(index, i))
                break;
        }
    }
    return true;
}

// ---- Context copies ------------------------------------------------------------------

CSkinParserContext* CSkinParser::CreateContext(int parts) const
{
    // The copy gets no log, so its definitions and templates stay silent. The parts are bits that
    // can be combined: 3 copies the paths and the variables, and what is not selected stays empty.
    auto* context = new CSkinParserContext(nullptr);
    if (parts & kContextPaths)
    {
        context->GetRootPath() = m_Context.GetRootPath();
        context->GetCurrentFilePath() = m_Context.GetCurrentFilePath();
    }
    if (parts & kContextVariables)
        context->GetVariables().Assign(m_Context.GetVariables());
    if (parts & kContextTemplates)
        context->GetTemplates().CopyFrom(m_Context.GetTemplates());
    if (parts & kContextDefinitions)
        context->GetDefinitions().CopyFrom(m_Context.GetDefinitions());
    return context;
}

void CSkinParser::ApplyContext(const CSkinParserContext& context)
{
    // No selection is made here: a context created without kContextPaths brings empty paths that
    // replace the current ones. _FILE_ and _DIR_ are not derived anew but come with the variables.
    m_Context.GetCurrentFilePath() = context.GetCurrentFilePath();
    m_Context.GetRootPath() = context.GetRootPath();
    m_Context.GetVariables().Assign(context.GetVariables());
    m_Context.GetDefinitions().CopyFrom(context.GetDefinitions());
    m_Context.GetTemplates().CopyFrom(context.GetTemplates());
}

// ---- Path attributes -----------------------------------------------------------------

namespace {

CCharString JoinTexts(const char* const* texts, int first, int end)
{
    CCharString joined;
    // The range excludes end, so first equal to end gives an empty text; null texts count as
    // empty.
    for (int i = first; i < end; ++i)
        joined.Append(Core::NonNullString(texts[i]));
    return joined;
}

} // namespace

char* CSkinParser::GetDerivedPathAttribute(const IConstNamedAttributes& attributes, const char* name,
                                           const char* suffix, const char* insertion) const
{
    CCharString derivedName(name);
    if (suffix)
        derivedName.Append(suffix);
    // An attribute of its own wins over a derived name. With the name "image", the suffix "_on"
    // and the insertion "-on", image_on is returned if present; otherwise an image of "a.png"
    // becomes "a-on.png". With a null suffix this finds the attribute itself, returned without the
    // insertion. No file is looked up.
    if (char* path = GetPath(attributes, derivedName.GetString()))
        return path;
    if (!insertion)
        return nullptr;
    char* path = GetPath(attributes, name);
    if (!path)
        return nullptr;
    CCharString text(path, true);
    System::InsertBeforeExtension(text, insertion);
    return text.Duplicate();
}

char* CSkinParser::GetJoinedPathAttribute(const IConstNamedAttributes& attributes, const char* const* components,
                                          int count) const
{
    return GetPath(attributes, JoinTexts(components, 0, count).GetString());
}

char* CSkinParser::FindExistingVariantPath(const IConstNamedAttributes& attributes, const char* const* components,
                                           int count)
{
    // The longest attribute name is tried first, and the components left over go into the file
    // name. For "image", "_on", "_big" these are image_on_big as it stands, image_on with "_big"
    // inserted, and image with "_on_big" inserted. The first one whose file exists is returned.
    for (int k = count; k >= 1; --k)
    {
        char* found = GetPath(attributes, JoinTexts(components, 0, k).GetString());
        if (!found)
            continue;
        CCharString path(found, true);
        const CCharString rest = JoinTexts(components, k, count);
        if (!rest.IsEmpty())
            System::InsertBeforeExtension(path, rest.GetString());
        if (IsExistingFile(path.GetString()))
            return path.Duplicate();
    }
    return nullptr;
}

char* CSkinParser::FindVariantPathAttribute(const IConstNamedAttributes& attributes, const char* const* components,
                                            int count)
{
    // An attribute with the full name is taken as it stands, without asking whether its file
    // exists; the fallbacks below must exist.
    if (char* path = GetJoinedPathAttribute(attributes, components, count))
        return path;
    // Each round drops the last component, so the most specific variant wins: for "image", "_on"
    // first both forms that include "_on", then plain image.
    for (int n = count; n >= 1; --n)
        if (char* path = FindExistingVariantPath(attributes, components, n))
            return path;
    return nullptr;
}

char* CSkinParser::FindCompanionPathAttribute(const IConstNamedAttributes& attributes, const char* const* components,
                                              int count, const char* const* suffixes, int suffixCount)
{
    CCharString fullName = JoinTexts(components, 0, count);
    fullName.Append(JoinTexts(suffixes, 0, suffixCount));
    // As in FindVariantPathAttribute, an explicit attribute is returned without a look at the
    // file.
    if (char* path = GetPath(attributes, fullName.GetString()))
        return path;
    std::vector<const char*> list;
    // Leading suffixes are dropped first, then trailing components. For "image", "_on" with the
    // suffixes "_mask", "_big" the lists end in "_on_mask_big", "_on_big", "_mask_big" and "_big".
    // The last suffix is in each list, so a companion is not mistaken for the main file; without
    // suffixes the result is null.
    for (int i = count; i >= 1; --i)
    {
        for (int j = 0; j < suffixCount; ++j)
        {
            list.assign(components, components + i);
            list.insert(list.end(), suffixes + j, suffixes + suffixCount);
            if (char* path = FindExistingVariantPath(attributes, list.data(), static_cast<int>(list.size())))
                return path;
        }
    }
    return nullptr;
}

} // namespace Corvel::AppEngine
