/*
 * Turns the MODEL tags for selectors, persistent objects and exposed objects into model objects
 * and recorded identifiers. The six selector tags share one template: it registers a selector
 * under its id, queues one link command per listed target, then adds the derived parameters that
 * something refers to. Targets are therefore named while the tag is handled but connected through
 * the factory's link commands. The persistent and exposed tags create nothing; they pass their
 * lists to the factory's RequireObjects with a different destination set.
 */
#include "AppEngine/ModelTagsSelectors.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/TConnectCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/TCaptureObjectSelector.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TConstCaptureObjectSelector.h"
#include "DataModel/TConstCaptureValueWrapper.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CCustomPropertyInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using IParam = LookupKinds::IParam;
using IConstParam = LookupKinds::IConstParam;
using IString = LookupKinds::IString;
using IConstString = LookupKinds::IConstString;
using IProperty = DataModel::Objects::ICaptureCustomProperty;
using IConstProperty = DataModel::Objects::IConstCaptureCustomProperty;

using CConstParamSelector = DataModel::TConstCaptureObjectSelector<IConstParam, CParamInfo, IConstParam>;
using CParamSelector = DataModel::TCaptureObjectSelector<IParam, IConstParam, CParamInfo>;
using CConstStringSelector = DataModel::TConstCaptureObjectSelector<IConstString, CStringInfo, IConstString>;
using CStringSelector = DataModel::TCaptureObjectSelector<IString, IConstString, CStringInfo>;
using CConstPropertySelector =
    DataModel::TConstCaptureObjectSelector<IConstProperty, CCustomPropertyInfo, IConstProperty>;
using CPropertySelector = DataModel::TCaptureObjectSelector<IProperty, IConstProperty, CCustomPropertyInfo>;

// What differs between the six tags besides the selector class.
struct SSelectorTag
{
    const char* kindWord;      // in the messages: "param", "string" or "property"
    const char* listAttribute; // the ";"-separated target identifiers
    bool weakLinks;            // "weak_link" may make the lookups optional
};

// Items of a ";"-separated list; an empty item between separators counts.
std::size_t CountListItems(const char* list)
{
    // A list has one item more than it has separators, so counting starts at one: "a;b;c" gives 3
    // and "a;;b" also gives 3. The caller rejects null and empty lists first; null would be
    // dereferenced here. The count must agree with the splitting loop in CreateSelector, because
    // it sets the range of the index.
    std::size_t count = 1;
    for (const char* p = list; *p != '\0'; ++p)
        if (*p == ';')
            ++count;
    return count;
}

// The index as an integer parameter over the selector, from -1 to the last listed entry.
template <class Selector>
IParam* CreateSelectedIndexParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                 Selector& selector, const std::string& path, std::size_t entries,
                                 bool& result)
{
    using CIndexParam = DataModel::TCaptureValueWrapper<Selector, IConstParamInfo, CParamInfo, int, int>;
    // The parameter is given the selector's own getter and setter, so the selector stays the
    // holder of the index and no second copy is set up here.
    auto* param =
        new (std::nothrow) CIndexParam(&selector, &Selector::GetSelectedIndex, &Selector::SetSelectedIndex);
    if (param == nullptr)
    {
        // A null return alone also means "no index parameter" to the caller, so the failure has to
        // travel through the flag.
        result = false;
        return nullptr;
    }
    CParamInfo& info = param->GetInfo();
    info.SetName(path.c_str());
    info.SetValueType(DataModel::Objects::kParamInteger);
    info.SetMinValue(-1.0);
    // Three listed entries give a range of -1 to 2. The count is converted to double before the
    // subtraction, so no unsigned arithmetic is involved.
    info.SetMaxValue(static_cast<double>(entries) - 1.0);
    info.SetDefaultValue(0.0);
    // The call stands left of && here and in the next statement so that it runs even after an
    // earlier failure; the parameter is still added when its metadata fails, and the false result
    // is kept.
    result = factory.ReadObjectMetadataFor(info, attributes, "selected_index") && result;
    result = factory.GetModel()->AddParam(path.c_str(), param, factory.GetRequiredObjects(), 1) && result;
    return param;
}

// Whether a target is selected, as a read-only boolean parameter that announces itself
// through the index parameter's event and capture state when there is one.
template <class Selector>
bool CreateTargetValidParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                            Selector& selector, const std::string& path, IParam* indexParam)
{
    using CValidParam = DataModel::TConstCaptureValueWrapper<Selector, IConstParamInfo, CParamInfo, bool>;
    // Both the event and the capture come from the index parameter, which is null when nothing
    // refers to the index or it could not be allocated; the wrapper then receives two null
    // pointers.
    Core::IEventProvider* changed = indexParam != nullptr ? &indexParam->GetValueChangedEvent() : nullptr;
    Core::IConstCapture* capture =
        indexParam != nullptr ? static_cast<Core::IConstCapture*>(indexParam) : nullptr;
    auto* param = new (std::nothrow) CValidParam(&selector, &Selector::IsTargetValid, changed, capture);
    if (param == nullptr)
        return false;
    CParamInfo& info = param->GetInfo();
    info.SetName(path.c_str());
    info.SetValueType(DataModel::Objects::kParamBoolean);
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(0.0);
    const bool result = factory.ReadObjectMetadataFor(info, attributes, "is_target_valid");
    // Adding comes first in the expression, so failed metadata does not prevent the registration
    // but still makes the tag fail.
    return factory.GetModel()->AddConstParam(path.c_str(), param, factory.GetRequiredObjects(), 1) && result;
}

// Selector is the class to create, Registered the interface that the model's add method takes, and
// Target the interface under which each listed object is connected. The add method is passed as a
// member pointer because it differs by kind while the remaining steps are the same.
template <class Selector, class Registered, class Target>
bool CreateSelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                    const SSelectorTag& tag,
                    bool (ISkinModel::*add)(const char*, Registered*, ISkinModelExposure*, std::int32_t))
{
    // The id is checked before the question whether it is required, so a tag without one is an
    // error rather than a tag that is quietly skipped.
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
    {
        factory.LogError(std::string("Cannot create ") + tag.kindWord + " selector, id field is empty.");
        return false;
    }
    // Nothing refers to it: like every other tag, nothing to build and nothing wrong.
    if (!IsObjectRequired(factory, id))
        return true;
    ISkinModel* model = factory.GetModel();
    auto* selector = new (std::nothrow) Selector;
    if (selector == nullptr)
        return false;
    // A selector the model refuses gets no link commands and no derived parameters, so nothing is
    // queued against it.
    if (!(model->*add)(id, selector, factory.GetRequiredObjects(), 1))
        return false;
    model->AddDisconnectable(selector, 0);

    const char* list = attributes.GetValue(tag.listAttribute);
    if (Core::IsEmptyString(list))
    {
        factory.LogError(std::string("Cannot create ") + tag.kindWord + " selector, " + tag.listAttribute +
                         " field is empty.");
        return false;
    }
    // Both conditions must hold for optional lookups: a tag whose weakLinks is false keeps them
    // required even if it carries a true "weak_link".
    const bool required = !(tag.weakLinks && Containers::IsAttributeTrue(attributes, "weak_link"));
    const IConstAppObjectsDictionary* dictionary = factory.GetLookupDictionary();
    std::size_t start = 0;
    const std::string identifiers(list);
    for (;;)
    {
        // For "a;b" the first pass takes "a" and moves start to 2; the second finds no separator,
        // and substr cuts the oversized length down to the rest, "b". A trailing separator, as in
        // "a;", yields a last empty identifier, matching the 2 that CountListItems returns.
        const std::size_t end = identifiers.find(';', start);
        const std::string identifier = identifiers.substr(start, end - start);
        // The command keeps what it needs to find and add the target later, so handling this tag
        // does not itself require the target to exist. Commands are queued in list order.
        if (auto* command = new (std::nothrow) TConnectCommand<Selector, Target>(
                dictionary, selector, &Selector::AddTarget, identifier.c_str(), required))
            factory.GetLinkCommands().emplace_back(command);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    // From here on failures are collected instead of returned at once, so a problem with one
    // derived parameter does not stop the other from being created.
    bool result = true;
    IParam* indexParam = nullptr;
    // A selector with id "sel" offers its index as "sel.selected_index". The parameter is built
    // only if that full path is required, not merely because the selector is.
    const std::string indexPath = std::string(id) + ".selected_index";
    if (IsObjectRequired(factory, indexPath.c_str()))
        indexParam =
            CreateSelectedIndexParam(factory, attributes, *selector, indexPath, CountListItems(list), result);
    // The compile-time test keeps the body from being instantiated for the other selector classes,
    // which therefore need no IsTargetValid. It must follow the index block, since the validity
    // parameter takes its event and capture from indexParam.
    if constexpr (std::is_same_v<Selector, CConstParamSelector>)
    {
        const std::string validPath = std::string(id) + ".is_target_valid";
        if (IsObjectRequired(factory, validPath.c_str()))
            result = CreateTargetValidParam(factory, attributes, *selector, validPath, indexParam) && result;
    }
    return result;
}

constexpr SSelectorTag kParamTag{"param", "param_ids", false};
// Used by CONST_PARAM_SELECTOR alone; PARAM_SELECTOR reads the same list attribute through
// kParamTag and so ignores "weak_link".
constexpr SSelectorTag kWeakParamTag{"param", "param_ids", true};
constexpr SSelectorTag kStringTag{"string", "string_ids", false};
constexpr SSelectorTag kPropertyTag{"property", "object_ids", false};

bool OnConstParamSelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    // The template arguments are spelled out because Selector and Target appear in no function
    // parameter and cannot be deduced; the second must match the parameter type of the add method.
    return CreateSelector<CConstParamSelector, ISkinModel::IConstCaptureParam, IConstParam>(
        factory, attributes, kWeakParamTag, &ISkinModel::AddConstParam);
}

bool OnParamSelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    // The writable variant connects its targets as IParam, where the read-only one asks only for
    // IConstParam. The string and property pairs differ in the same way.
    return CreateSelector<CParamSelector, ISkinModel::ICaptureParam, IParam>(factory, attributes, kParamTag,
                                                                             &ISkinModel::AddParam);
}

bool OnConstStringSelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    return CreateSelector<CConstStringSelector, ISkinModel::IConstCaptureString, IConstString>(
        factory, attributes, kStringTag, &ISkinModel::AddConstString);
}

bool OnStringSelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    return CreateSelector<CStringSelector, ISkinModel::ICaptureString, IString>(
        factory, attributes, kStringTag, &ISkinModel::AddString);
}

bool OnConstPropertySelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    return CreateSelector<CConstPropertySelector, ISkinModel::IConstCaptureCustomProperty, IConstProperty>(
        factory, attributes, kPropertyTag, &ISkinModel::AddConstCustomProperty);
}

bool OnPropertySelector(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    return CreateSelector<CPropertySelector, ISkinModel::ICaptureCustomProperty, IProperty>(
        factory, attributes, kPropertyTag, &ISkinModel::AddCustomProperty);
}

// The objects become persistent when the build stores the objects' information,
// whichever tag created them.
bool OnPersistentObjects(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    // The fallback depends on the attribute being absent, not empty: with param_ids="" present,
    // "object_ids" is not consulted. Both persistent tags use this handler, so either accepts
    // either attribute.
    const char* list = attributes.GetValue("param_ids");
    if (list == nullptr)
        list = attributes.GetValue("object_ids");
    factory.RequireObjects(list, &factory.GetPersistentObjects());
    return true;
}

bool OnExposedObjects(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    // The pre-parse pass has recorded the exposures already.
    if (factory.IsPreParsed())
        return true;
    // Without a set of exposed paths there is nowhere to record the list, and the tag still
    // succeeds.
    if (ISkinModelExposure* exposed = factory.GetExposedPaths())
        factory.RequireObjects(attributes.GetValue("object_ids"), exposed);
    return true;
}

// The number of entries is computed from the array where it is registered, so a new tag needs only
// a row here and its handler.
constexpr SModelTag kSelectorTags[] = {
    {"CONST_PARAM_SELECTOR", &OnConstParamSelector},
    {"PARAM_SELECTOR", &OnParamSelector},
    {"CONST_STRING_SELECTOR", &OnConstStringSelector},
    {"STRING_SELECTOR", &OnStringSelector},
    {"CONST_PROPERTY_SELECTOR", &OnConstPropertySelector},
    {"PROPERTY_SELECTOR", &OnPropertySelector},
    {"PERSISTENT_PARAMS", &OnPersistentObjects},
    {"PERSISTENT_OBJECTS", &OnPersistentObjects},
    {"EXPOSED_OBJECTS", &OnExposedObjects},
};

} // namespace

void RegisterSelectorTags(CSkinModelFactory& factory, CSkinParser& parser)
{
    RegisterModelTagHandlers(factory, parser, kSelectorTags, sizeof(kSelectorTags) / sizeof(kSelectorTags[0]));
}

} // namespace Corvel::AppEngine
