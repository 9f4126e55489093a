/*
 * Fills a matrix with one row per accepted XML file and one column per parameter, runs the
 * principal-component analysis on it and publishes the result. Connect resolves the targets;
 * Execute then gathers files from the collection or the root folders, and ProcessFile appends each
 * accepted one to the samples, names and paths together. The k-th piece of the parameter paths
 * belongs to the k-th parameter, and row i of the projection to the i-th name, so those orders
 * must not be disturbed. The outputs are written after the whole matrix has been analysed.
 */
#include "AppEngine/CPCAnalyzeAction.h"

#include "AppEngine/ParamPositions.h"
#include "Core/CStringTokenizer.h"
#include "Core/StringHelpers.h"
#include "DataModel/ICollectionItem.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "System/CDirectoryWalker.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Corvel::AppEngine::ModelActions
{

namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;

// The field of a collection item seen as T, or null.
template <class T> T* ItemField(const DataModel::ICollection& collection, int index, const char* field, const char* id)
{
    // Any missing link gives null: no item, no such field, or a field without the requested
    // interface. The id must name the interface T stands for, because the pointer is cast without
    // a check.
    DataModel::ICollectionItem* item = collection.GetItem(index);
    Runtime::IDynamicObject* object = item != nullptr ? item->FindObject(field) : nullptr;
    return object != nullptr ? static_cast<T*>(object->GetInterface(id)) : nullptr;
}

// The leading number of an attribute; 0 for a text that starts with none. Not-a-number
// and infinities count as no number: one such value would void the whole analysis.
double LeadingNumber(const char* text)
{
    double value = 0.0;
    // The plain decimal numbers presets hold, without the C library's locale work; what
    // it does not take (signs, spaces, hexadecimal) goes the general way.
    const char* end = text + std::strlen(text);
    // A text such as "12.5 dB" gives 12.5, the parse stopping at the space. From "0x10" this call
    // would take just the 0, so a stop at x sends the text to ParseDouble instead.
    const std::from_chars_result plain = std::from_chars(text, end, value);
    if (plain.ec != std::errc() || plain.ptr == text || *plain.ptr == 'x' || *plain.ptr == 'X')
    {
        value = 0.0;
        if (Core::ParseDouble(text, value) == 0)
            return 0.0;
    }
    return std::isfinite(value) ? value : 0.0;
}

// Null becomes an empty string, so a value set without a usable name still takes its entry in
// m_Names.
Core::CCharString Adopt(char* text)
{
    return text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
}

// The variables whose attributes sit on one element, reached from the root element
// through the first child of each name in turn.
struct SElementVariables
{
    // A string_view hashes like a string with the same characters, and is_transparent lets find
    // take the parser's text directly, without building a std::string for each attribute.
    struct SHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    // Names below the root element, outermost first; empty when the attributes sit on the root
    // itself.
    std::vector<std::string> elements;
    // Attribute name → the variables that read it.
    std::unordered_map<std::string, std::vector<std::size_t>, SHash, std::equal_to<>> variables;
};

// The pieces of "param_paths" grouped by element, so that a file's element is found
// once and its attributes read in one pass however many variables it holds.
std::vector<SElementVariables> GroupVariablePaths(const Core::CCharString& paramPaths, std::size_t& count)
{
    // For "A/B/x;A/B/y;z" the result is one group for A, B with x → 0 and y → 1, and one group
    // without elements with z → 2; count ends at 3.
    std::vector<SElementVariables> groups;
    count = 0;
    if (paramPaths.IsEmpty())
        return groups;
    Core::CStringTokenizer pieces(paramPaths, ';');
    // The count advances in the loop header, so a piece skipped by continue still uses up its
    // index and the later pieces keep matching their parameters.
    for (pieces.First(); !pieces.IsEnd(); pieces.Next(), ++count)
    {
        std::vector<std::string> names;
        const Core::CCharString piece(pieces.GetToken());
        Core::CStringTokenizer parts(piece, '/');
        for (parts.First(); !parts.IsEnd(); parts.Next())
            names.emplace_back(parts.GetToken().GetString());
        if (names.empty())
            continue; // no attribute: the variable takes its default
        const std::string attribute = names.back();
        names.pop_back();
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SElementVariables& g) { return g.elements == names; });
        if (group == groups.end())
        {
            groups.emplace_back().elements = std::move(names);
            group = groups.end() - 1;
        }
        // Two pieces may name the same attribute; both indexes are kept and both variables get its
        // value.
        group->variables[attribute].push_back(count);
    }
    return groups;
}

} // namespace

// What one run reads every file with.
struct SPCAnalyzeRun
{
    std::vector<SElementVariables> groups;
    std::size_t variablePaths = 0;
    // Per file: each variable's attribute text, null when the file lacks it.
    std::vector<const char*> attributes;
    // Reused from file to file. The pointers in attributes lead into its text and are valid only
    // until the next load.
    tinyxml2::XMLDocument document;
    // The value sets one after the other; the matrix is filled once at the end, rather
    // than grown by a row per file.
    std::vector<double> samples;
};

// Does nothing without a property. Otherwise the property is set even when no file was accepted,
// so that an older result does not stay there.
void CPCAnalyzeAction::Execute()
{
    if (m_pProperty == nullptr)
        return;
    try
    {
        Math::CPCAnalysis& analysis = m_Analysis.GetAnalysis();
        analysis.Clear();
        analysis.SetVariablesCount(static_cast<std::int32_t>(m_Params.size()));
        m_Names.clear();
        m_Paths.clear();
        m_FullPaths.clear();
        if (m_pWildcardsString != nullptr)
        {
            // A connected string replaces the wildcards given as an attribute, and is read afresh
            // at each run.
            m_Wildcards = m_pWildcardsString->GetValue();
            System::NormalizePath(m_Wildcards);
        }

        SPCAnalyzeRun run;
        run.groups = GroupVariablePaths(m_ParamPaths, run.variablePaths);
        // A connected collection takes the place of the folder scan; the root folders then serve
        // to resolve its relative paths.
        if (m_pIOFilesCollection != nullptr)
        {
            const int count = m_pIOFilesCollection->GetCount();
            for (int i = 0; i < count; ++i)
            {
                auto* field = ItemField<IConstString>(*m_pIOFilesCollection, i, "path", IDs::kConstString);
                if (field == nullptr)
                    continue;
                Core::CCharString path(field->GetValue());
                System::NormalizePath(path);
                ProcessFile(run, nullptr, path);
            }
        }
        else
        {
            for (std::int32_t r = 0; r < m_RootPaths.GetCount(); ++r)
                ProcessFolder(run, m_RootPaths[r], Core::CCharString());
        }

        const auto variables = static_cast<Eigen::Index>(m_Params.size());
        if (variables > 0 && !run.samples.empty())
        {
            // The value sets lie one after the other, so the buffer is viewed as row-major: 12
            // numbers for 4 variables make 3 rows. ProcessFile adds exactly one value per
            // parameter, so the division leaves no remainder. The assignment reorders the numbers
            // into Eigen's column-major matrix.
            const auto rows = static_cast<Eigen::Index>(run.samples.size()) / variables;
            analysis.GetSamples() =
                Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
                    run.samples.data(), rows, variables);
            // The matrix was filled through a reference, so the change has to be marked for
            // Recompute to act on it.
            analysis.SetDirty(true);
        }
        m_Analysis.Recompute();
        m_pProperty->SetValue(m_Analysis);

        if (m_pAccuracyParam != nullptr)
        {
            // The share is taken as a position and converted into the parameter's own range; on a
            // linear parameter from 0 to 100, a share of 0.8 would become 80.
            const double accuracy = analysis.GetExplainedRatio(2);
            m_pAccuracyParam->BeginCapture();
            m_pAccuracyParam->SetValue(ParamPositionToValue(m_pAccuracyParam->GetInfo(), accuracy));
            m_pAccuracyParam->EndCapture();
        }
        if (m_pResultsString != nullptr || m_pResultsCollection != nullptr)
        {
            const Eigen::MatrixXd projection = analysis.GetNormalizedProjection();
            if (m_pResultsString != nullptr)
                WriteResultsString(projection);
            if (m_pResultsCollection != nullptr)
                WriteResultsCollection(projection);
        }
        if (m_pCurrentFilePathString != nullptr)
        {
            // The paths pass through the one string in row order within a single capture; the last
            // file's path is the value that stays.
            m_pCurrentFilePathString->BeginCapture();
            for (const Core::CCharString& fullPath : m_FullPaths)
                m_pCurrentFilePathString->SetValue(fullPath.GetString());
            m_pCurrentFilePathString->EndCapture();
        }
        // Each listed entry yields at most one path, so equal counts mean that none was dropped
        // and the list can stay. If 2 of 5 entries are refused, 3 paths remain and the list is
        // rewritten.
        if (m_pIOFilesCollection != nullptr &&
            m_pIOFilesCollection->GetCount() != static_cast<std::int32_t>(m_Paths.size()))
            WriteFilesCollection();
    }
    catch (const std::bad_alloc&)
    {
    }
    // Also reached after memory ran out, so nothing of a broken run stays in the lists. If that
    // happened before SetValue, the property keeps its former value.
    m_Names.clear();
    m_Paths.clear();
    m_FullPaths.clear();
}

// Walks the tree depth first and carries the path below the root rather than the full one, because
// the wildcards and the stored paths use that shorter form. With the root /p and the relative path
// a, the file b.xml is passed on as a/b.xml.
void CPCAnalyzeAction::ProcessFolder(SPCAnalyzeRun& run, const Core::CCharString& root, const Core::CCharString& relativePath)
{
    Core::CCharString folder(root);
    if (!relativePath.IsEmpty())
        System::AppendPathComponent(folder, relativePath.GetString());
    System::CDirectoryWalker walker(folder.GetString());
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const char* name = walker.GetCurrent();
        // These entries lead back to the folder itself and to its parent; following them would
        // recurse without end.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        Core::CCharString path(relativePath);
        if (!path.IsEmpty())
            path.Append("/");
        path.Append(name);
        if (walker.IsCurrentDirectory())
        {
            ProcessFolder(run, root, path);
        }
        else
        {
            System::NormalizePath(path);
            ProcessFile(run, &root, path);
        }
    }
}

bool CPCAnalyzeAction::MatchesWildcards(const Core::CCharString& path) const
{
    // No patterns at all accept every file; otherwise one matching pattern is enough.
    if (m_Wildcards.IsEmpty())
        return true;
    Core::CStringTokenizer patterns(m_Wildcards, ';');
    for (patterns.First(); !patterns.IsEnd(); patterns.Next())
    {
        if (Core::WildcardMatch(path.GetString(), patterns.GetToken().GetString(), false, '\0'))
            return true;
    }
    return false;
}

// Adds one complete value set or leaves samples, names and paths untouched: each early return
// comes before the first append. A file that does not match or does not load is therefore skipped
// without shifting the rows of the others.
void CPCAnalyzeAction::ProcessFile(SPCAnalyzeRun& run, const Core::CCharString* root, const Core::CCharString& path)
{
    if (!MatchesWildcards(path) || run.variablePaths == 0)
        return;
    // A value set needs one value per variable: a file could add nothing.
    const std::size_t pieces = run.variablePaths;
    if (pieces != m_Params.size())
        return;

    Core::CCharString fullPath;
    if (root != nullptr)
    {
        fullPath = *root;
        // A slash is added only when the root lacks one, so /p and /p/ both give /p/a.xml.
        const std::int32_t length = fullPath.GetLength();
        if (length > 0 && fullPath.GetString()[length - 1] != '/')
            fullPath.Append("/");
        fullPath.Append(path);
    }
    else
    {
        fullPath = path;
        // Only relative entries are looked up in the root folders; an absolute path is used as it
        // stands.
        if (!System::IsAbsolutePath(fullPath.GetString()))
            System::ResolvePathInList(m_RootPaths, fullPath, true, -1);
    }

    tinyxml2::XMLDocument& document = run.document;
    if (document.LoadFile(fullPath.GetString()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* rootElement = document.RootElement();
    if (rootElement == nullptr)
        return;

    // Reset for each file: a pointer left from the previous one would lead into text the document
    // has since dropped, and would hide a missing attribute.
    run.attributes.assign(pieces, nullptr);
    for (const SElementVariables& group : run.groups)
    {
        const tinyxml2::XMLElement* element = rootElement;
        // Stops at the first name that is not found; the variables of this group then stay null
        // and take their defaults.
        for (std::size_t i = 0; i < group.elements.size() && element != nullptr; ++i)
            element = element->FirstChildElement(group.elements[i].c_str());
        if (element == nullptr)
            continue;
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
        {
            const auto found = group.variables.find(std::string_view(attribute->Name()));
            if (found == group.variables.end())
                continue;
            for (const std::size_t k : found->second)
                run.attributes[k] = attribute->Value();
        }
    }

    m_Values.resize(pieces);
    for (std::size_t k = 0; k < pieces; ++k)
    {
        const IConstParam* param = m_Params[k];
        const char* attribute = run.attributes[k];
        // An attribute that is present but holds no number counts as 0; the parameter's default
        // stands in only for a missing attribute. The value then becomes a position, which puts
        // parameters of different ranges on one scale. Without a parameter the raw value is kept,
        // or 0 when the attribute is missing too.
        double value = 0.0;
        if (attribute != nullptr)
            value = LeadingNumber(attribute);
        else if (param != nullptr)
            value = param->GetInfo().GetDefaultValue();
        if (param != nullptr)
            value = ParamValueToPosition(param->GetInfo(), value);
        m_Values[k] = value;
    }
    // Samples, names and paths grow together here, which is what ties row i to the i-th name and
    // path. The full paths are gathered only when there is a string to report them to.
    run.samples.insert(run.samples.end(), m_Values.begin(), m_Values.end());
    m_Names.push_back(Adopt(System::GetFileNameWithoutExtension(path.GetString())));
    if (m_pCurrentFilePathString != nullptr)
        m_FullPaths.push_back(fullPath);
    m_Paths.push_back(path);
}

// Writes one line per value set as name;x;y, where x is the last column of the projection and y
// the one before it. With fewer than two columns or no rows the text is empty, and setting it
// still replaces the previous result.
void CPCAnalyzeAction::WriteResultsString(const Eigen::MatrixXd& projection)
{
    std::string text;
    const Eigen::Index columns = projection.cols();
    if (columns >= 2 && projection.rows() >= 1)
    {
        // Fixed notation with 20 decimals, never the process locale's decimal comma.
        char number[400];
        // The longest double takes a sign, 309 digits, the point and 20 decimals, 331 characters
        // in all, so the buffer is large enough. Should the conversion fail, nothing is appended.
        const auto append = [&](double value)
        {
            const std::to_chars_result written =
                std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 20);
            text.append(number, written.ec == std::errc() ? written.ptr : number);
        };
        for (Eigen::Index row = 0; row < projection.rows(); ++row)
        {
            if (static_cast<std::size_t>(row) < m_Names.size())
                text += m_Names[static_cast<std::size_t>(row)].GetString();
            text += ';';
            append(projection(row, columns - 1));
            text += ';';
            append(projection(row, columns - 2));
            text += '\n';
        }
    }
    m_pResultsString->BeginCapture();
    m_pResultsString->SetValue(text.c_str());
    m_pResultsString->EndCapture();
}

void CPCAnalyzeAction::WriteResultsCollection(const Eigen::MatrixXd& projection)
{
    const Eigen::Index columns = projection.cols();
    if (columns < 2)
    {
        // Without two components there are no coordinates, so the rows of an earlier run are
        // removed.
        m_pResultsCollection->SetCount(0);
        return;
    }
    m_pResultsCollection->SetCount(static_cast<std::int32_t>(projection.rows()));
    // The count is read back and both limits are checked, so the loop stays inside the collection
    // and the matrix whatever size SetCount led to.
    const int count = m_pResultsCollection->GetCount();
    for (int i = 0; i < count && i < projection.rows(); ++i)
    {
        if (auto* name = ItemField<IString>(*m_pResultsCollection, i, "name", IDs::kString))
        {
            name->BeginCapture();
            name->SetValue(static_cast<std::size_t>(i) < m_Names.size() ? m_Names[static_cast<std::size_t>(i)].GetString()
                                                                        : "");
            name->EndCapture();
        }
        // The columns are taken in the same order as in WriteResultsString, so both outputs agree
        // on x and y.
        const struct
        {
            const char* field;
            double value;
        } coordinates[] = {{"x", projection(i, columns - 1)}, {"y", projection(i, columns - 2)}};
        for (const auto& coordinate : coordinates)
        {
            if (auto* param = ItemField<IParam>(*m_pResultsCollection, i, coordinate.field, IDs::kParam))
            {
                param->BeginCapture();
                param->SetValue(coordinate.value);
                param->EndCapture();
            }
        }
    }
}

// Must run after the entries have been read, since it resizes and overwrites the very list that
// Execute walks. The accepted paths are packed to the front in row order.
void CPCAnalyzeAction::WriteFilesCollection()
{
    m_pIOFilesCollection->SetCount(static_cast<std::int32_t>(m_Paths.size()));
    const int count = m_pIOFilesCollection->GetCount();
    for (int i = 0; i < count && static_cast<std::size_t>(i) < m_Paths.size(); ++i)
    {
        // The entries were read as constant strings, but writing needs the IString interface; an
        // item without it is left as it is.
        if (auto* field = ItemField<IString>(*m_pIOFilesCollection, i, "path", IDs::kString))
        {
            field->BeginCapture();
            field->SetValue(m_Paths[static_cast<std::size_t>(i)].GetString());
            field->EndCapture();
        }
    }
}

// Optional targets are looked up only when their ID is set, and one that does not resolve merely
// drops its output or input. The property alone decides the result.
bool CPCAnalyzeAction::Connect(IAppModelConnect& model)
{
    try
    {
        m_pProperty = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_PropertyId, "property");
        if (!m_ResultsStringId.IsEmpty())
            m_pResultsString = ResolveObject<IString>(model, m_ResultsStringId, "string");
        if (!m_WildcardsStringId.IsEmpty())
            m_pWildcardsString = ResolveObject<IConstString>(model, m_WildcardsStringId, "string");
        if (!m_AccuracyParamId.IsEmpty())
            m_pAccuracyParam = ResolveObject<IParam>(model, m_AccuracyParamId, "param");
        if (!m_CurrentFilePathStringId.IsEmpty())
            m_pCurrentFilePathString = ResolveObject<IString>(model, m_CurrentFilePathStringId, "string");
        // Cleared first, so that connecting again does not append a second set. The order of the
        // IDs matters: entry k is paired with piece k of the parameter paths.
        m_Params.clear();
        m_Params.reserve(10);
        ResolveObjectList(model, m_ParamIds, "parameter", m_Params);
        if (!m_IOFilesCollectionId.IsEmpty())
        {
            m_pIOFilesCollection = ResolveObject<DataModel::ICollection>(model, m_IOFilesCollectionId, "collection");
            // Asked in the pre-parse pass so that the items get the field this action reads.
            if (m_pIOFilesCollection == nullptr)
                model.GetObject((std::string(m_IOFilesCollectionId.GetString()) + "[].path").c_str());
        }
        if (!m_ResultsCollectionId.IsEmpty())
        {
            m_pResultsCollection = ResolveObject<DataModel::ICollection>(model, m_ResultsCollectionId, "collection");
            if (m_pResultsCollection == nullptr)
            {
                for (const char* field : {"[].name", "[].x", "[].y"})
                    model.GetObject((std::string(m_ResultsCollectionId.GetString()) + field).c_str());
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // Drops whatever was resolved before memory ran out; with the property null again, the
        // call reports failure.
        Disconnect();
        m_Params.clear();
    }
    return m_pProperty != nullptr;
}

// Once the property is null, Execute returns before it touches the pointers left in m_Params.
void CPCAnalyzeAction::Disconnect()
{
    m_pWildcardsString = nullptr;
    m_pIOFilesCollection = nullptr;
    m_pProperty = nullptr;
    m_pResultsString = nullptr;
    m_pCurrentFilePathString = nullptr;
    m_pAccuracyParam = nullptr;
    m_pResultsCollection = nullptr;
}

ICustomActionFactory* CPCAnalyzeActionFactory::Clone() const
{
    // Exhausted memory gives a null result here instead of an exception.
    return new (std::nothrow) CPCAnalyzeActionFactory();
}

ICustomAction* CPCAnalyzeActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return MakeAction<CPCAnalyzeAction>(
        [&](CPCAnalyzeAction& action)
        {
            action.m_WildcardsStringId = attributes.GetValue("wildcards_string_id");
            action.m_Wildcards = attributes.GetValue("wildcards");
            // Normalised in the same way as the file paths they are matched against.
            System::NormalizePath(action.m_Wildcards);
            action.m_IOFilesCollectionId = attributes.GetValue("io_files_collection_id");
            action.m_ParamPaths = attributes.GetValue("param_paths");
            action.m_ParamIds = attributes.GetValue("param_ids");
            Core::CCharString roots(attributes.GetValue("root_path"));
            System::NormalizePath(roots);
            // Each part between semicolons becomes a root of its own: "/a;/b" gives two folders,
            // scanned in that order.
            System::SplitStringList(action.m_RootPaths, roots.GetString(), ';');
            action.m_ResultsCollectionId = attributes.GetValue("results_collection_id");
            action.m_PropertyId = attributes.GetValue("property_id");
            action.m_ResultsStringId = attributes.GetValue("results_string_id");
            action.m_AccuracyParamId = attributes.GetValue("accuracy_param_id");
            action.m_CurrentFilePathStringId = attributes.GetValue("current_file_path_string_id");
        });
}

} // namespace Corvel::AppEngine::ModelActions
