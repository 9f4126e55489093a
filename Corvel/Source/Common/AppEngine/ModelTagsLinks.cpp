#include "AppEngine/ModelTagsLinks.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/TSetObjectCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/CCaptureCurveLink.h"
#include "DataModel/CCaptureCustomPropertyLink.h"
#include "DataModel/CCaptureParamConnection.h"
#include "DataModel/CCaptureParamLink.h"
#include "DataModel/CCaptureParamTimeLink.h"
#include "DataModel/CCaptureParamToStringLink.h"
#include "DataModel/CCaptureStringLink.h"
#include "DataModel/CCaptureSurfaceLink.h"
#include "DataModel/CMultipleCaptureCurveLink.h"
#include "DataModel/CMultipleCaptureParamLink.h"
#include "DataModel/CMultipleCaptureStringLink.h"
#include "DataModel/LinkModeParams.h"
#include "DataModel/MuxFunctions.h"
#include "DataModel/ResponseCurves.h"
#include "Math/CFunctionFormulaBuilder.h"
#include "Math/FunctionsLibrary.h"
#include "Math/TFunctionsOperation.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
namespace Objects = DataModel::Objects;
using IConstParam = LookupKinds::IConstParam;
using IParam = LookupKinds::IParam;
using IConstString = LookupKinds::IConstString;
using IString = LookupKinds::IString;

template <class Object>
void Queue(CSkinModelFactory& factory, const char* identifier, typename TSetObjectCommand<Object>::Setter set)
{
    if (auto* command = new (std::nothrow)
            TSetObjectCommand<Object>(factory.GetLookupDictionary(), identifier, std::move(set)))
        factory.GetLinkCommands().emplace_back(command);
}

// The source, then the target, of a single link.
template <class ISource, class ITarget, class Link>
void QueueEndpoints(CSkinModelFactory& factory, Link& link, const Core::CCharString& source,
                    const Core::CCharString& target)
{
    Queue<ISource>(factory, source.GetString(), [&link](ISource* object) { link.SetSource(object); });
    Queue<ITarget>(factory, target.GetString(), [&link](ITarget* object) { link.SetTarget(object); });
}

template <class Link> void ReadTriggerAndCaptures(Link& link, const IConstNamedAttributes& attributes)
{
    link.SetOnModificationOnly(Containers::GetAttributeEquals(attributes, "trigger_condition", "modify"));
    link.SetForwardCaptures(!Containers::IsAttributeFalse(attributes, "capture_enabled"));
}

// Links belong to the model from their creation on; null when memory ran out.
template <class Link, class... Arguments> Link* NewLink(CSkinModelFactory& factory, Arguments... arguments)
{
    auto* link = new (std::nothrow) Link(arguments...);
    if (link != nullptr)
        factory.GetModel()->AddLink(link, 1);
    return link;
}

// "formula" (with "variable") as the transfer function, else "response_curve" by name.
template <class Link>
bool ReadTransfer(CSkinModelFactory& factory, Link& link, const IConstNamedAttributes& attributes,
                  void (Link::*setFunction)(const Math::IFunction*, std::int32_t))
{
    if (const char* formula = attributes.GetValue("formula"))
    {
        const char* variable = attributes.GetValue("variable");
        Math::IFunction* function = Math::ParseFunctionFormula(formula, variable != nullptr ? variable : "x");
        if (function == nullptr)
        {
            factory.LogError("Cannot create curve for link, invalid formula.");
            return false;
        }
        (link.*setFunction)(function, 1);
        return true;
    }
    link.SetResponseCurve(Objects::GetResponseCurveIndex(attributes.GetValue("response_curve")));
    return true;
}

// The "mode" sub-object of a link with an id, when the skin requires it.
template <class Link>
bool ExposeMode(CSkinModelFactory& factory, Link& link, const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    const std::string path = std::string(id) + ".mode";
    if (!IsObjectRequired(factory, path.c_str()))
        return true;
    auto* mode = Objects::NewLinkModeParam(link, path.c_str());
    if (mode == nullptr)
        return false;
    const bool result = factory.ReadObjectMetadataFor(mode->GetInfo(), attributes, "mode");
    return factory.GetModel()->AddParam(path.c_str(), mode, factory.GetRequiredObjects(), 1) && result;
}

bool IsDiffMode(const IConstNamedAttributes& attributes)
{
    return Containers::GetAttributeEquals(attributes, "mode", "diff");
}

bool OnParamLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (!factory.ReadLinkEndpoints(attributes, from, to))
        return false;
    auto* link = NewLink<Objects::CCaptureParamLink>(factory, nullptr, nullptr);
    if (link == nullptr)
        return false;
    QueueEndpoints<IConstParam, IParam>(factory, *link, from, to);
    ReadTriggerAndCaptures(*link, attributes);
    link->SetRelative(IsDiffMode(attributes));
    bool result = ReadTransfer(factory, *link, attributes, &Objects::CCaptureParamLink::SetTransferFunction);
    result = factory.ExposeReverseState(*link, attributes, nullptr) && result;
    result = factory.ExposeEnabledState(*link, attributes, nullptr) && result;
    link->SetNormalised(Containers::IsAttributeTrue(attributes, "normalized"));
    if (result)
        result = ExposeMode(factory, *link, attributes);
    return result;
}

bool OnParamToStringLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (!factory.ReadLinkEndpoints(attributes, from, to))
        return false;
    auto* link = NewLink<Objects::CCaptureParamToStringLink>(factory, nullptr, nullptr);
    if (link == nullptr)
        return false;
    QueueEndpoints<IConstParam, IString>(factory, *link, from, to);
    ReadTriggerAndCaptures(*link, attributes);
    const bool result = factory.ExposeEnabledState(*link, attributes, nullptr);
    factory.ReadStringInfo(link->GetConverter(), attributes, nullptr);
    return result;
}

bool OnParamConnection(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString first;
    Core::CCharString second;
    if (!factory.ReadConnectionEndpoints(attributes, first, second))
        return false;
    auto* connection = NewLink<Objects::CCaptureParamConnection>(factory, nullptr, nullptr);
    if (connection == nullptr)
        return false;
    Queue<IParam>(factory, first.GetString(), [connection](IParam* object) { connection->SetFirst(object); });
    Queue<IParam>(factory, second.GetString(),
                  [connection](IParam* object) { connection->SetSecond(object); });
    connection->SetResponseCurve(Objects::GetResponseCurveIndex(attributes.GetValue("response_curve")));
    connection->SetRelative(IsDiffMode(attributes));
    connection->SetConstraint(!Containers::IsAttributeFalse(attributes, "constraint"));
    bool result = factory.ExposeReverseState(*connection, attributes, nullptr);
    result = factory.ExposeEnabledState(*connection, attributes, nullptr) && result;
    connection->SetNormalised(Containers::IsAttributeTrue(attributes, "normalized"));
    if (result)
        result = ExposeMode(factory, *connection, attributes);
    return result;
}

// CURVE_LINK, SURFACE_LINK, STRING_LINK and PROPERTY_LINK.
template <class Link, class ISource, class ITarget>
bool OnPlainLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (!factory.ReadLinkEndpoints(attributes, from, to))
        return false;
    auto* link = NewLink<Link>(factory, nullptr, nullptr);
    if (link == nullptr)
        return false;
    QueueEndpoints<ISource, ITarget>(factory, *link, from, to);
    ReadTriggerAndCaptures(*link, attributes);
    return factory.ExposeEnabledState(*link, attributes, nullptr);
}

bool OnParamAnimatedLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (!factory.ReadLinkEndpoints(attributes, from, to))
        return false;
    auto* link = NewLink<Objects::CCaptureParamTimeLink>(factory, factory.GetModel()->GetTimerProvider(),
                                                         nullptr, nullptr);
    if (link == nullptr)
        return false;
    QueueEndpoints<IConstParam, IParam>(factory, *link, from, to);
    ReadTriggerAndCaptures(*link, attributes);
    bool result = factory.ExposeRefreshTime(*link, attributes, nullptr);
    const int duration = Containers::GetIntAttribute(attributes, "duration_ms", -1);
    if (duration != -1)
        link->SetDuration(static_cast<double>(duration));
    return factory.ExposeEnabledState(*link, attributes, nullptr) && result;
}

Objects::MuxFunction ReadMuxFunction(const char* name)
{
    struct SMux
    {
        const char* name;
        Objects::MuxFunction function;
    };
    static constexpr SMux kMuxes[] = {
        {"max", &Objects::MuxMaximum},         {"min", &Objects::MuxMinimum},
        {"-max", &Objects::MuxNegatedMaximum}, {"-min", &Objects::MuxNegatedMinimum},
        {"-mean", &Objects::MuxNegatedMean},   {"<", &Objects::MuxIncreasing},
        {"<=", &Objects::MuxNonDecreasing},    {">", &Objects::MuxDecreasing},
        {">=", &Objects::MuxNonIncreasing},    {"=", &Objects::MuxAllEqual},
    };
    if (name != nullptr)
        for (const SMux& mux : kMuxes)
            if (std::strcmp(mux.name, name) == 0)
                return mux.function;
    return &Objects::MuxMean;
}

bool OnParamMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    auto* link = NewLink<Objects::CMultipleCaptureParamLink>(factory);
    if (link == nullptr)
        return false;
    bool result = factory.ReadMultiLinkAttributes(attributes, *link);
    result =
        ReadTransfer(factory, *link, attributes, &Objects::CMultipleCaptureParamLink::SetResponseFunction) &&
        result;
    link->SetMuxFunction(ReadMuxFunction(attributes.GetValue("mux_function")));
    link->SetNormalized(Containers::IsAttributeTrue(attributes, "normalized"));
    result = factory.ExposeReverseState(*link, attributes, nullptr) && result;
    // A bound that does not read as a number is 0.
    if (attributes.GetValue("trigger_min") != nullptr)
    {
        link->SetTriggerMin(Containers::GetDoubleAttribute(attributes, "trigger_min", 0.0));
        link->EnableTriggerMin(true);
    }
    if (attributes.GetValue("trigger_max") != nullptr)
    {
        link->SetTriggerMax(Containers::GetDoubleAttribute(attributes, "trigger_max", 0.0));
        link->EnableTriggerMax(true);
    }
    return result;
}

template <Math::BinaryLibraryFunction F> void SetCurveOperation(Objects::CMultipleCaptureCurveLink& link)
{
    const Math::TFunctionsOperation<F> operation;
    link.SetOperation(operation);
}

bool OnCurveMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    auto* link = NewLink<Objects::CMultipleCaptureCurveLink>(factory);
    if (link == nullptr)
        return false;
    const bool result = factory.ReadMultiLinkAttributes(attributes, *link);
    const char* mux = attributes.GetValue("mux_function");
    const std::string name = mux != nullptr ? mux : "";
    if (name == "+")
        SetCurveOperation<&Math::FunctionsLibrary::Sum>(*link);
    else if (name == "-")
        SetCurveOperation<&Math::FunctionsLibrary::Difference>(*link);
    else if (name == "*")
        SetCurveOperation<&Math::FunctionsLibrary::Product>(*link);
    else if (name == "/")
        SetCurveOperation<&Math::FunctionsLibrary::Division>(*link);
    return result;
}

bool OnStringMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    auto* link = NewLink<Objects::CMultipleCaptureStringLink>(factory);
    if (link == nullptr)
        return false;
    const bool result = factory.ReadMultiLinkAttributes(attributes, *link);
    const char* separator = attributes.GetValue("separator");
    link->SetSeparator(separator != nullptr ? separator : "");
    return result;
}

constexpr SModelTag kLinkTags[] = {
    {"PARAM_LINK", &OnParamLink},
    {"PARAM_TO_STRING_LINK", &OnParamToStringLink},
    {"PARAM_MULTI_LINK", &OnParamMultiLink},
    {"PARAM_CONNECTION", &OnParamConnection},
    {"CURVE_LINK",
     &OnPlainLink<Objects::CCaptureCurveLink, Objects::IConstCaptureCurve, Objects::ICaptureCurve>},
    {"SURFACE_LINK",
     &OnPlainLink<Objects::CCaptureSurfaceLink, Objects::IConstCaptureSurface, Objects::ICaptureSurface>},
    {"CURVE_MULTI_LINK", &OnCurveMultiLink},
    {"STRING_LINK", &OnPlainLink<Objects::CCaptureStringLink, IConstString, IString>},
    {"STRING_MULTI_LINK", &OnStringMultiLink},
    {"PARAM_ANIMATED_LINK", &OnParamAnimatedLink},
    {"PROPERTY_LINK", &OnPlainLink<Objects::CCaptureCustomPropertyLink, Objects::IConstCaptureCustomProperty,
                                   Objects::ICaptureCustomProperty>},
};

} // namespace

void RegisterLinkTags(CSkinModelFactory& factory, CSkinParser& parser)
{
    RegisterModelTagHandlers(factory, parser, kLinkTags, sizeof(kLinkTags) / sizeof(kLinkTags[0]));
}

} // namespace Corvel::AppEngine
