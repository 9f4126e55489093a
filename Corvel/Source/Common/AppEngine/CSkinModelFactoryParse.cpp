/*
 * Loads a skin model file through one parser in up to two passes. The first pass builds no
 * objects: its handlers collect the identifiers that tags refer to into the factory's required
 * set, and the exposed ones also into the exposed set. The second pass registers the model tags
 * and parses the same path again with those sets filled. Collections and loops are recorded at
 * their start tag and replayed at their end tag with a generic item such as "rows[]", so
 * references inside them reach the same handlers. Each pass clears the handlers, registers its own
 * and pushes the variables before it parses.
 */
#include "AppEngine/CSkinModelFactory.h"

#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CPreProAppModel.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "AppEngine/IParserElementHandler.h"
#include "AppEngine/SkinModelText.h"
#include "AppEngine/SkinParserLimits.h"
#include "Core/CNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Math/CParametrizedBinaryFunctionFormulaBuilder.h"
#include "Math/CParametrizedFunctionFormulaBuilder.h"
#include "Math/TParametrizedFunctionFormulaBuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
using Containers::CNamedAttributes;

const char kRootName[] = "MODEL";

using SkinModelText::SplitList;
using SkinModelText::Text;

// A missing set or identifier is skipped here, so handlers can pass optional attributes and the
// factory's set pointers straight in without checking them first.
void RequireInto(ISkinModelExposure* set, const char* identifier)
{
    if (set != nullptr && identifier != nullptr)
        set->Require(identifier);
}

// RequireObjects reads a null set as the required objects: a model without an
// exposed set must not receive the list twice there instead.
void RequireListIntoBoth(CSkinModelFactory& factory, const char* list)
{
    factory.RequireObjects(list);
    if (ISkinModelExposure* exposed = factory.GetExposedPaths())
        factory.RequireObjects(list, exposed);
}

// Reads two attributes of one tag as identifier lists and requires the objects of both. Neither
// value is tested for null here, so RequireObjects receives whatever GetValue returned for an
// absent attribute.
void RequireLists(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, const char* first,
                  const char* second)
{
    factory.RequireObjects(attributes.GetValue(first));
    factory.RequireObjects(attributes.GetValue(second));
}

// An object marked persistent or exposed is built whether or not anything refers to it.
void RequireIfPersistentOrExposed(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* identifier = attributes.GetValue("id");
    if (identifier == nullptr)
        return;
    // Exposed implies required: an exposed object enters both sets, a persistent one only the
    // required set. With neither attribute true the object is not recorded here and depends on
    // some other tag referring to it.
    const bool exposed = Containers::IsAttributeTrue(attributes, "exposed");
    if (exposed || Containers::IsAttributeTrue(attributes, "persistent"))
        RequireInto(factory.GetRequiredObjects(), identifier);
    if (exposed)
        RequireInto(factory.GetExposedPaths(), identifier);
}

// Selects the formula compiler and the names that count as free variables: none for a constant,
// "x" for a curve, "x" and "y" for a surface.
enum class EFormulaKind
{
    Constant,
    CurveOfX,
    SurfaceOfXY,
};

// Adds the parameter, function and binary function names of a compiled formula to the required
// set. The iterators are created for this call, so the array owns them and frees them on return.
template <class T>
void RequireNames(ISkinModelExposure* required, const Math::TIParametrizedFunction<T>& formula)
{
    using Iterator = Containers::IConstValueIterator<const char*>;
    const std::unique_ptr<Iterator> lists[] = {
        std::unique_ptr<Iterator>(formula.NewParameterNamesIterator()),
        std::unique_ptr<Iterator>(formula.NewFunctionNamesIterator()),
        std::unique_ptr<Iterator>(formula.NewBinaryFunctionNamesIterator()),
    };
    for (const auto& names : lists)
    {
        // A formula may hand back no iterator for one kind of name; the other kinds must still be
        // read.
        if (!names)
            continue;
        for (names->First(); !names->IsEnd(); names->Next())
            RequireInto(required, names->GetCurrent());
    }
}

// Takes ownership of the compiled formula and frees it once its names are collected, since this
// pass needs the names and not the formula. A null pointer means that the text did not compile and
// gives false.
template <class T>
bool RequireFormulaNames(ISkinModelExposure* required, Math::TIParametrizedFunction<T>* compiled)
{
    if (compiled == nullptr)
        return false;
    const std::unique_ptr<Math::TIParametrizedFunction<T>> owner(compiled);
    RequireNames(required, *owner);
    return true;
}

// The model objects a formula names: its value, curve and surface placeholders. The
// variables of curves and surfaces are not objects.
bool RequireFormulaObjects(CSkinModelFactory& factory, const char* name, const char* formula, EFormulaKind kind)
{
    // For a curve, "x" is declared as the variable, so a formula using "x" and a parameter "gain"
    // requires "gain" and not "x". The same text compiled as a constant has no declared variable,
    // which is why the kind must match the tag.
    ISkinModelExposure* required = factory.GetRequiredObjects();
    bool compiled = false;
    switch (kind)
    {
    case EFormulaKind::Constant:
        compiled = RequireFormulaNames(required, Math::ParseParametrizedConstantFormula(formula));
        break;
    case EFormulaKind::CurveOfX:
        compiled = RequireFormulaNames(required, Math::ParseParametrizedFunctionFormula(formula, "x"));
        break;
    case EFormulaKind::SurfaceOfXY:
        compiled = RequireFormulaNames(required, Math::ParseParametrizedBinaryFunctionFormula(formula, "x", "y"));
        break;
    }
    // The name serves the message alone. Callers pass the object's id, or the tag name where the
    // formula belongs to a tag without an object of its own.
    if (!compiled)
        factory.LogError(Text(name) + ": cannot create object (invalid formula)");
    return compiled;
}

// ---- Handlers ----------------------------------------------------------------------

using PreParseFunction = bool (*)(CSkinModelFactory&, const IConstNamedAttributes&);

// Adapts a plain function to the parser's start command, so that one class serves every row of the
// pre-parse table. It keeps a reference to the factory, which therefore has to outlive the
// registered command.
class CPreParseStart : public CSkinParser::StartCommand
{
public:
    CPreParseStart(CSkinModelFactory& factory, PreParseFunction function) : m_Factory(factory), m_Function(function)
    {
    }
    bool Execute(const IConstNamedAttributes& attributes) override { return m_Function(m_Factory, attributes); }

private:
    CSkinModelFactory& m_Factory;
    PreParseFunction m_Function;
};

// The pre-parse pass only gathers what each tag refers to.
namespace PreParse
{

// Names the model from its id. Without a model there is nothing to name, and the pass carries on
// because collecting references does not depend on it here.
bool OnModel(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    if (ISkinModel* model = factory.GetModel())
        model->SetName(Core::NonNullString(attributes.GetValue("id")));
    return true;
}

// Requires both ends of a one-to-one link, each taken as a single identifier. When the endpoints
// cannot be read nothing is added, yet the handler still returns true.
bool OnLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString source;
    Core::CCharString target;
    if (factory.ReadLinkEndpoints(attributes, source, target))
    {
        RequireInto(factory.GetRequiredObjects(), source.GetString());
        RequireInto(factory.GetRequiredObjects(), target.GetString());
    }
    return true;
}

// Differs from OnLink in how the endpoints are taken: each one is a list, so it goes through
// RequireObjects instead of being inserted as one identifier.
bool OnMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString source;
    Core::CCharString target;
    if (factory.ReadLinkEndpoints(attributes, source, target))
    {
        factory.RequireObjects(source.GetString());
        factory.RequireObjects(target.GetString());
    }
    return true;
}

bool OnConnection(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString first;
    Core::CCharString second;
    if (factory.ReadConnectionEndpoints(attributes, first, second))
    {
        RequireInto(factory.GetRequiredObjects(), first.GetString());
        RequireInto(factory.GetRequiredObjects(), second.GetString());
    }
    return true;
}

bool OnPlainObject(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    RequireIfPersistentOrExposed(factory, attributes);
    return true;
}

// Only "OpenUrl" is looked at, because its argument may name a model string that has to exist.
// Other functions add nothing to the required set here.
bool OnFunctionInvokeAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    if (!Containers::GetAttributeEquals(attributes, "function", "OpenUrl"))
        return true;
    const char* url = attributes.GetValue("arg_url");
    if (url == nullptr)
        return true;
    const std::size_t length = std::strlen(url);
    // A text between single quotes is the URL itself, not the identifier of a string.
    const bool literal = length > 1 && url[0] == '\'' && url[length - 1] == '\'';
    if (!literal)
        RequireInto(factory.GetRequiredObjects(), url);
    return true;
}

// Resolves an action by its type. "Script" is tested before the registry, so a registry entry with
// that name would not be consulted; a missing type skips the lookup and ends in the error branch.
bool OnAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* type = attributes.GetValue("type");
    bool result = true;
    if (type != nullptr && std::strcmp(type, "Script") == 0)
        RequireListIntoBoth(factory, attributes.GetValue("requires"));
    else if (const CActionTypeRegistry::Entry* entry = type != nullptr ? factory.FindActionType(type) : nullptr)
        result = factory.PreParseAction(*entry, attributes);
    else
    {
        factory.LogError(Text(type) + ": unkown action type");
        result = false;
    }
    // Runs after a failure as well, so the action's own id is still recorded while the false
    // result is passed on to the parser.
    RequireIfPersistentOrExposed(factory, attributes);
    return result;
}

// Requires what a trigger connects: its action, its events from the single or the list attribute,
// and the objects its condition formula names. The condition is optional, and its absence is not
// an error.
bool OnActionTrigger(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    factory.RequireFromAttribute(attributes, "action_id");
    RequireLists(factory, attributes, "event_id", "event_ids");
    bool result = true;
    if (const char* condition = attributes.GetValue("condition_formula"))
        result = RequireFormulaObjects(factory, "ACTION_TRIGGER", condition, EFormulaKind::Constant);
    // Reached even when the condition does not compile, so the listed objects are gathered in
    // either case and the failure shows only in the return value.
    RequireListIntoBoth(factory, attributes.GetValue("requires"));
    return result;
}

// Shared by tags whose only reference is the parameter they read from; the object they declare is
// recorded separately if it is marked persistent or exposed.
bool OnParamSource(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    factory.RequireFromAttribute(attributes, "param_id");
    RequireIfPersistentOrExposed(factory, attributes);
    return true;
}

bool OnCurveValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    factory.RequireFromAttribute(attributes, "curve_id");
    factory.RequireFromAttribute(attributes, "x_param_id");
    RequireIfPersistentOrExposed(factory, attributes);
    return true;
}

bool OnSurfaceFromCurve(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    factory.RequireFromAttribute(attributes, "curve_id");
    RequireIfPersistentOrExposed(factory, attributes);
    return true;
}

bool OnSurfaceValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    factory.RequireFromAttribute(attributes, "surface_id");
    factory.RequireFromAttribute(attributes, "x_param_id");
    factory.RequireFromAttribute(attributes, "y_param_id");
    RequireIfPersistentOrExposed(factory, attributes);
    return true;
}

// The kind is a template argument so that each instance has the plain signature of
// PreParseFunction and can stand in the handler table like the other handlers.
template <EFormulaKind kind>
bool OnFormula(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* identifier = attributes.GetValue("id");
    bool result = true;
    // Without an id the formula is not compiled at all: its names are not required and an invalid
    // text is not reported.
    if (identifier != nullptr && identifier[0] != '\0')
        result = RequireFormulaObjects(factory, identifier, attributes.GetValue("formula"), kind);
    RequireIfPersistentOrExposed(factory, attributes);
    return result;
}

// Reads both "object_ids" and "param_ids" whichever tag it is called for, so selectors, persistent
// lists and required lists can share it.
bool OnObjectList(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    RequireLists(factory, attributes, "object_ids", "param_ids");
    return true;
}

bool OnStringSelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    RequireLists(factory, attributes, "string_ids", "param_ids");
    return true;
}

// Listed objects go into the required set as well as the exposed one, because an exposed object
// has to be built too.
bool OnExposedObjects(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    RequireListIntoBoth(factory, attributes.GetValue("object_ids"));
    return true;
}

// Members are required whether or not the group itself is marked; the marks decide only about the
// group's own id.
bool OnGroup(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    factory.RequireObjects(attributes.GetValue("object_ids"));
    RequireIfPersistentOrExposed(factory, attributes);
    return true;
}

bool OnScript(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    RequireListIntoBoth(factory, attributes.GetValue("requires"));
    return true;
}

} // namespace PreParse

// ---- COLLECTION and FOREACH: recorded content replayed with the generic item ------

// The attribute copies that the parser keeps for recordings in progress. Shared by
// the start and end handlers and owned through them by the parser, so that a
// document that ends inside a recording leaves no copy behind.
struct SRecordings
{
    // The parser holds the raw address of each copy while it records. Holding the copies through
    // unique_ptr keeps those addresses valid when the vector grows or an earlier entry is erased.
    std::vector<std::unique_ptr<CNamedAttributes>> open;

    // Finds the copy by its address and moves it out to the caller. The pointer is moved before
    // the erase, which would otherwise destroy the attributes. An address that is not in the list
    // gives null.
    std::unique_ptr<CNamedAttributes> Take(void* caller)
    {
        auto found = std::find_if(open.begin(), open.end(),
                                  [caller](const auto& attributes) { return attributes.get() == caller; });
        if (found == open.end())
            return nullptr;
        std::unique_ptr<CNamedAttributes> attributes = std::move(*found);
        open.erase(found);
        return attributes;
    }
};

// Opens a recording when a COLLECTION or FOREACH starts. The attributes are copied because they
// are needed again at the end tag, where the parser's end command receives none.
class CRecordStart : public CSkinParser::StartCommand
{
public:
    CRecordStart(CSkinModelFactory& factory, std::shared_ptr<SRecordings> recordings)
        : m_Factory(factory), m_pRecordings(std::move(recordings))
    {
    }

    bool Execute(const IConstNamedAttributes& attributes) override
    {
        CSkinParser* parser = m_Factory.GetParser();
        if (parser == nullptr)
            return false;
        // The copy is stored before recording starts, since its address is the key that
        // StopRecordingContent hands back and Take looks up.
        m_pRecordings->open.push_back(std::make_unique<CNamedAttributes>(attributes));
        parser->StartRecordingContent(m_pRecordings->open.back().get());

        const char* identifier = attributes.GetValue("id");
        if (identifier == nullptr || identifier[0] == '\0')
            return true;
        const bool exposed = Containers::IsAttributeTrue(attributes, "exposed");
        if (!exposed && !Containers::IsAttributeTrue(attributes, "persistent"))
            return true;
        // What persists or is shared of a collection is its item count.
        const std::string count = std::string(identifier) + ".count";
        RequireInto(m_Factory.GetRequiredObjects(), count.c_str());
        if (exposed)
            RequireInto(m_Factory.GetExposedPaths(), count.c_str());
        return true;
    }

private:
    CSkinModelFactory& m_Factory;
    std::shared_ptr<SRecordings> m_pRecordings;
};

// Closes a recording and replays its content through the parser, where the registered start
// handlers see each element with the item parameters filled in. The flag chooses between the
// collection and the loop form.
class CReplayEnd : public CSkinParser::EndCommand
{
public:
    CReplayEnd(CSkinModelFactory& factory, std::shared_ptr<SRecordings> recordings, bool forEach)
        : m_Factory(factory), m_pRecordings(std::move(recordings)), m_ForEach(forEach)
    {
    }

    bool Execute() override
    {
        CSkinParser* parser = m_Factory.GetParser();
        if (parser == nullptr)
            return false;
        void* caller = nullptr;
        // Stopping comes first because it supplies the address of the matching attributes. Take
        // then runs before the content is tested, so that the copy is released even when nothing
        // was recorded.
        const std::unique_ptr<IParsedTemplate> content(parser->StopRecordingContent(caller));
        const std::unique_ptr<CNamedAttributes> recorded = m_pRecordings->Take(caller);
        if (!content)
            return true;
        // Stands in when no copy matches the address. It is declared outside the conditional
        // because the reference below may bind to it for the whole replay.
        const CNamedAttributes noAttributes;
        const CNamedAttributes& attributes = recorded ? *recorded : noAttributes;
        return m_ForEach ? ReplayForEach(*parser, *content, attributes)
                         : ReplayCollection(*parser, *content, attributes);
    }

private:
    // Parameter names derived from "item_name". With "row" they are "row", "row_id" and
    // "row_index"; without the attribute they start from "item".
    struct SItemNames
    {
        std::string item;
        std::string id;
        std::string index;
    };

    static SItemNames ItemNames(const IConstNamedAttributes& attributes)
    {
        SItemNames names;
        const char* item = attributes.GetValue("item_name");
        names.item = item != nullptr ? item : "item";
        names.id = names.item + "_id";
        names.index = names.item + "_index";
        return names;
    }

    // Hands the replayed elements on to the parser and counts them.
    class CCountingHandler : public IParserElementHandler
    {
    public:
        explicit CCountingHandler(IParserElementHandler& target) : m_Target(target) {}
        bool OnElementStart(const char* name, const IConstNamedAttributes& attributes) override
        {
            // Counts starts at every depth, including nested elements, and does so before
            // forwarding, so an element the target rejects is counted as well.
            ++elements;
            return m_Target.OnElementStart(name, attributes);
        }
        bool OnElementEnd(const char* name) override { return m_Target.OnElementEnd(name); }

        int elements = 0;

    private:
        IParserElementHandler& m_Target;
    };

    // One replay through the parser; false when elements were left out because a
    // parameter made a value too long. elements counts what the content held.
    bool Replay(CSkinParser& parser, IParsedTemplate& content, const IConstNamedAttributes& parameters,
                int* elements = nullptr) const
    {
        // The handler is declared before the instance, which is given its address; destruction in
        // reverse order ends the instance while the handler still exists.
        CCountingHandler handler(parser);
        const std::unique_ptr<IParsedTemplateInstance> instance(content.CreateInstance(parameters, &handler));
        if (!instance)
            return false;
        instance->Continue();
        // Written before the refusals are examined, so the caller gets the count even if this
        // replay returns false. If no instance could be made the caller's value stays as it was.
        if (elements != nullptr)
            *elements = handler.elements;
        const int refused = instance->CountRefusedElements();
        if (refused <= 0)
            return true;
        m_Factory.LogError(std::string(parser.GetCurrentElementName()) + ": " + std::to_string(refused) +
                           " replayed element(s) left out: a value grows beyond " +
                           std::to_string(SkinParserLimits::kMaxSubstitutedLength) + " bytes with the parameters");
        return false;
    }

    // Replays once for the generic item and, when asked to, once more per index. With "max_count"
    // 3 and "preprocess_all" true the content runs four times, with index 0 for the generic item
    // and then 0, 1 and 2.
    bool ReplayCollection(CSkinParser& parser, IParsedTemplate& content, const IConstNamedAttributes& attributes) const
    {
        const SItemNames names = ItemNames(attributes);
        const std::string genericItem = Text(attributes.GetValue("id")) + "[]";
        // An absent "max_count" becomes -1, which stands for no finite bound. Zero is a valid
        // bound: it gives no warning and no replay beyond the generic one.
        const int maxCount = Containers::GetIntAttribute(attributes, "max_count", -1);
        const bool preprocessAll = Containers::GetAttributeEquals(attributes, "preprocess_all", "true");
        // The element whose end was just read: the message names it, not the item inside.
        const std::string element = parser.GetCurrentElementName();
        bool result = true;
        if (maxCount < 0 && preprocessAll)
            m_Factory.LogWarning(element + ": static requires valid finite max_count value. directive ignored");

        // For id "rows" and item "row" this sets "row_id" to "rows[]" and "row_index" to "0", so a
        // reference built from the id names the generic item and not one particular row.
        CNamedAttributes parameters;
        parameters.SetValue(names.id.c_str(), genericItem.c_str());
        parameters.SetValue(names.index.c_str(), "0");
        int elements = 0;
        // Replay stands on the left of && so that it runs whatever the earlier result was, and a
        // single failure still makes the total false. The loop below uses the same order.
        result = Replay(parser, content, parameters, &elements) && result;

        // Content without elements records nothing whatever the index; replaying it
        // again would only cost time, which nested collections multiply.
        if (maxCount > 0 && preprocessAll && elements > 0)
        {
            // Each replay runs the whole content again: a count far beyond any real
            // collection would hold the loading thread for ever.
            if (maxCount > SkinParserLimits::kMaxRepeatCount)
            {
                m_Factory.LogError(element + ": max_count " + std::to_string(maxCount) + " is above the limit of " +
                                   std::to_string(SkinParserLimits::kMaxRepeatCount) +
                                   "; only the generic item is preprocessed");
                return false;
            }
            // Only the index changes between runs; the id parameter keeps its generic "[]" form.
            // The loop thus reaches names that are built from the index, which the first replay
            // covers for 0 alone.
            for (int index = 0; index < maxCount; ++index)
            {
                parameters.SetValue(names.index.c_str(), std::to_string(index).c_str());
                result = Replay(parser, content, parameters) && result;
            }
        }
        return result;
    }

    // Replays the body once with generic names. For collections "rows" and "cols" and the default
    // item name it sets "rows_item_id" to "rows[]" and "cols_item_id" to "cols[]", besides
    // "item_id" built from the loop's own id.
    bool ReplayForEach(CSkinParser& parser, IParsedTemplate& content, const IConstNamedAttributes& attributes) const
    {
        const SItemNames names = ItemNames(attributes);
        CNamedAttributes parameters;
        parameters.SetValue(names.id.c_str(), (Text(attributes.GetValue("id")) + "[]").c_str());
        parameters.SetValue(names.index.c_str(), "0");
        for (const std::string& collection : SplitList(attributes.GetValue("collection_id")))
            parameters.SetValue((collection + "_" + names.id).c_str(), (collection + "[]").c_str());
        return Replay(parser, content, parameters);
    }

    CSkinModelFactory& m_Factory;
    std::shared_ptr<SRecordings> m_pRecordings;
    bool m_ForEach;
};

} // namespace

// Runs the main pass, preceded by the pre-parse when it is asked for and has not yet succeeded. If
// an earlier pre-parse succeeded, neither branch runs and the names gathered then stay in use.
bool CSkinModelFactory::Parse(const char* path, bool preParse)
{
    if (m_pParser == nullptr)
        return false;
    if (preParse && !m_PreParsed)
    {
        if (!PreParse(path))
        {
            LogError("Fatal error: model parsing failed");
            return false;
        }
    }
    else if (!preParse && !m_PreParsed)
    {
        // No pass has gathered names in this case, so the single entry "*" goes into the required
        // set in their place.
        RequireInto(m_pRequiredObjects, "*");
    }

    LogInfo("Parsing the model...");
    // The same parser may still hold the commands of the pre-parse. They are cleared before the
    // model tags are registered, so that the two sets of handlers do not mix.
    m_pParser->ClearHandlers();
    m_pParser->SetRootName(kRootName);
    RegisterModelTags();
    PushVariables();
    if (!m_pParser->ParseFile(path))
    {
        LogError("Fatal error: model parsing failed");
        return false;
    }
    return true;
}

// Gathers references without building objects and remembers the outcome in m_PreParsed. A failed
// pass leaves it false, so a later Parse that asks for the pre-parse tries again.
bool CSkinModelFactory::PreParse(const char* path)
{
    if (m_pParser == nullptr)
    {
        m_PreParsed = false;
        return false;
    }
    m_pParser->ClearHandlers();
    m_pParser->SetRootName(kRootName);
    LogInfo("Pre-Parsing the model...");
    RegisterPreParseTags();
    PushVariables();
    m_PreParsed = m_pParser->ParseFile(path);
    return m_PreParsed;
}

void CSkinModelFactory::RegisterPreParseTags()
{
    if (m_pParser == nullptr)
        return;
    // The table below covers just the tags that matter for references, so a tag without a handler
    // is normal in this pass and should not be reported.
    m_pParser->SetReportUnknownTags(false);

    struct SStart
    {
        const char* name;
        PreParseFunction function;
    };
    // Tags with the same reference attributes share a handler. A new tag that refers to other
    // objects needs a row here, or the objects it names are not gathered through it.
    static const SStart kStarts[] = {
        {"MODEL", PreParse::OnModel},
        {"PARAM_LINK", PreParse::OnLink},
        {"PARAM_TO_STRING_LINK", PreParse::OnLink},
        {"CURVE_LINK", PreParse::OnLink},
        {"SURFACE_LINK", PreParse::OnLink},
        {"STRING_LINK", PreParse::OnLink},
        {"PARAM_ANIMATED_LINK", PreParse::OnLink},
        {"PROPERTY_LINK", PreParse::OnLink},
        {"PARAM_MULTI_LINK", PreParse::OnMultiLink},
        {"CURVE_MULTI_LINK", PreParse::OnMultiLink},
        {"STRING_MULTI_LINK", PreParse::OnMultiLink},
        {"PARAM_CONNECTION", PreParse::OnConnection},
        {"PARAM", PreParse::OnPlainObject},
        {"CURVE", PreParse::OnPlainObject},
        {"SURFACE", PreParse::OnPlainObject},
        {"STRING", PreParse::OnPlainObject},
        {"PROPERTY", PreParse::OnPlainObject},
        {"FUNCTION_INVOKE_ACTION", PreParse::OnFunctionInvokeAction},
        {"ACTION", PreParse::OnAction},
        {"ACTION_TRIGGER", PreParse::OnActionTrigger},
        {"PARAM_ANIMATOR", PreParse::OnParamSource},
        {"CURVE_FROM_PARAM_OVER_TIME", PreParse::OnParamSource},
        {"CURVE_VALUE_PARAM", PreParse::OnCurveValueParam},
        {"SURFACE_FROM_CURVE_OVER_TIME", PreParse::OnSurfaceFromCurve},
        {"SURFACE_VALUE_PARAM", PreParse::OnSurfaceValueParam},
        {"FORMULA_PARAM", PreParse::OnFormula<EFormulaKind::Constant>},
        {"FORMULA_CURVE", PreParse::OnFormula<EFormulaKind::CurveOfX>},
        {"FORMULA_SURFACE", PreParse::OnFormula<EFormulaKind::SurfaceOfXY>},
        {"CONST_PARAM_SELECTOR", PreParse::OnObjectList},
        {"PARAM_SELECTOR", PreParse::OnObjectList},
        {"CONST_PROPERTY_SELECTOR", PreParse::OnObjectList},
        {"PROPERTY_SELECTOR", PreParse::OnObjectList},
        {"PERSISTENT_PARAMS", PreParse::OnObjectList},
        {"PERSISTENT_OBJECTS", PreParse::OnObjectList},
        {"REQUIRED_OBJECTS", PreParse::OnObjectList},
        {"CONST_STRING_SELECTOR", PreParse::OnStringSelector},
        {"STRING_SELECTOR", PreParse::OnStringSelector},
        {"EXPOSED_OBJECTS", PreParse::OnExposedObjects},
        {"GROUP", PreParse::OnGroup},
        {"SCRIPT", PreParse::OnScript},
    };
    // The parser runs whatever it holds: a command that could not be made is not registered.
    for (const SStart& start : kStarts)
    {
        if (auto* command = new (std::nothrow) CPreParseStart(*this, start.function))
            m_pParser->RegisterElementStart(start.name, command);
    }

    // One instance is shared by all four recording commands. The end command has to find the copy
    // that the start command stored, and the last command to be destroyed frees whatever is left.
    std::shared_ptr<SRecordings> recordings = std::make_shared<SRecordings>();
    static const std::pair<const char*, bool> kRecorders[] = {{"COLLECTION", false}, {"FOREACH", true}};
    for (const auto& [name, forEach] : kRecorders)
    {
        if (auto* start = new (std::nothrow) CRecordStart(*this, recordings))
            m_pParser->RegisterElementStart(name, start);
        if (auto* end = new (std::nothrow) CReplayEnd(*this, recordings, forEach))
            m_pParser->RegisterElementEnd(name, end);
    }
}

// Copies the factory's variables into the parser. Both passes call it before ParseFile, so they
// read the document with the same values.
void CSkinModelFactory::PushVariables()
{
    if (m_pParser == nullptr)
        return;
    Containers::ForEachPair(m_Variables,
                            [this](const char* name, const char* value) { m_pParser->SetVariable(name, value); });
}

// Collects what a registered action type refers to by running its factory against a connection
// made for this call. False means that the entry is incomplete, or that its owner lacks a model or
// a required set.
bool CSkinModelFactory::PreParseAction(const CActionTypeRegistry::Entry& entry,
                                       const Containers::IConstNamedAttributes& attributes)
{
    CSkinModelFactory* owner = entry.owner;
    if (owner == nullptr || entry.factory == nullptr)
        return false;
    // Model and required set come from the factory that owns the entry, which need not be the one
    // parsing, so the names are recorded with the owner.
    ISkinModel* model = owner->GetModel();
    ISkinModelExposure* required = owner->GetRequiredObjects();
    if (model == nullptr || required == nullptr)
        return false;
    CPreProAppModel connection(*model, *required);
    return PreParseCustomAction(*entry.factory, attributes, connection);
}

} // namespace Corvel::AppEngine
