// The attribute readers that every model tag and skin UI element shares, and the
// standard sub-objects (enabled, reverse, refresh time, enumeration texts, value
// format) they create when a skin refers to them.

#include "AppEngine/CSkinModelFactory.h"

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinModelAttributes.h"
#include "AppEngine/SkinModelText.h"
#include "AppEngine/TConnectCommand.h"
#include "AppEngine/TRuntimeObjectFactory.h"
#include "Core/CCallbackHelper.h"
#include "Core/CEventProviderMux.h"
#include "Core/ICommand.h"
#include "Core/IRefreshTime.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CMultipleCaptureCurveLink.h"
#include "DataModel/CMultipleCaptureParamLink.h"
#include "DataModel/CMultipleCaptureStringLink.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamDataToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamTextEnumValueBuilderString.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/ICapture.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "DataModel/IReverse.h"
#include "DataModel/PropertyValueConversion.h"
#include "DataModel/TActionWrapper.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TConstCaptureValueWrapper.h"
#include "Runtime/CObjectsFactory.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::CMTSharedMetadata;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamTextEnumValueBuilderString;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;

using CEnabledParam = DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool>;
using CReverseParam =
    DataModel::TCaptureValueWrapper<DataModel::IReverse, IConstParamInfo, CParamInfo, bool, bool>;
using CRefreshTimeParam = DataModel::TCaptureValueWrapper<Core::IRefreshTime, IConstParamInfo, CParamInfo,
                                                          unsigned int, unsigned int>;
using CValueFormatString = DataModel::TCaptureValueWrapper<CParamValueToText, IConstStringInfo, CStringInfo,
                                                           const char*, const char*>;
using CCapturingParam =
    DataModel::TConstCaptureValueWrapper<Core::IConstCapture, IConstParamInfo, CParamInfo, bool>;
using CCaptureAction = DataModel::Objects::TActionWrapper<Core::ICapture>;

// A text file larger than this is refused: scripts are a few hundred kilobytes at
// most, and reading whatever a path names must not exhaust the memory.
constexpr off_t kMaxTextFileSize = off_t(16) * 1024 * 1024;
// Top of the range a period parameter gets in ExposeRefreshTime, 1000 seconds. It describes the
// parameter; the period read from the attribute is not compared with it.
constexpr int kMaxRefreshTimeMs = 1000000;

using SkinModelText::Text;

// The attribute name of a reader: its prefix (null meaning none) and the name.
std::string Attr(const std::string& prefix, const char* name)
{
    return prefix + name;
}

// Readers test the result for null to tell an attribute that was left out from one that was given,
// so that a missing one keeps the object's present setting.
const char* Value(const IConstNamedAttributes& attributes, const std::string& name)
{
    return attributes.GetValue(name.c_str());
}

// Items of a ";"-separated list; empty items between separators count, and an empty
// text is one empty item.
std::vector<std::string> SplitListKeepingEmpty(const char* list)
{
    // The terminator is handled like a separator, so the last item is stored before the loop ends:
    // "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". A null list gives no items at all,
    // unlike an empty text.
    std::vector<std::string> items;
    if (list == nullptr)
        return items;
    const char* start = list;
    for (const char* p = list;; ++p)
    {
        if (*p == ';' || *p == '\0')
        {
            items.emplace_back(start, static_cast<std::size_t>(p - start));
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return items;
}

// A null set admits every path, as the model's adds do.
bool Admits(const ISkinModelExposure* set, const std::string& path)
{
    return set == nullptr || set->IsRequired(path.c_str());
}

// Makes the enumeration builder rebuild the parameter's value-to-text after its
// fallback converter changed format: writing its own text again does that.
class CRebuildEnumCommand : public Core::ICommand
{
public:
    explicit CRebuildEnumCommand(CParamTextEnumValueBuilderString* builder) : m_pBuilder(builder) {}
    void Execute() override
    {
        // A copy: the stored text may be replaced while it is applied.
        const std::string text = Text(m_pBuilder->GetStoredValue());
        m_pBuilder->ApplyValue(text.c_str());
    }

private:
    // Not owned. The builder belongs to the model, and the command is adopted by the same model in
    // ReadParamDescriptor.
    CParamTextEnumValueBuilderString* m_pBuilder;
};

// Adds a looked-up source to a multi link, whose operation takes a read-only object.
template <class Link, class ISource>
class TAddSourceCommand : public TConnectCommand<TAddSourceCommand<Link, ISource>, ISource>
{
    using Base = TConnectCommand<TAddSourceCommand<Link, ISource>, ISource>;

public:
    // The command passes itself to the base as the object to call, so that Add can stand between
    // the looked-up pointer and the link. m_pLink is set after the base is constructed, so Add can
    // be called only once the command is complete.
    TAddSourceCommand(const IConstAppObjectsDictionary* dictionary, Link* link, const char* identifier)
        : Base(dictionary, this, &TAddSourceCommand::Add, identifier, true), m_pLink(link)
    {
    }

private:
    void Add(ISource* source) { m_pLink->AddSource(source); }

    // Not owned. The command stays in the factory's link list until the build, so the link has to
    // live at least that long.
    Link* m_pLink;
};

// Common body of the three ReadMultiLinkAttributes overloads. It sets the link's options at once
// but only queues the connections, because the objects named in the lists may not exist yet while
// the document is being parsed. With from="a;b" and to="c" it queues three commands, the sources
// before the target. When an endpoint is missing nothing is queued and no enabled state is
// exposed, though the options stay set.
template <class Link, class ISource, class ITarget>
bool ReadMultiLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Link& link)
{
    // The two defaults differ: reacting to modifications alone has to be asked for with "modify",
    // while captures are forwarded unless the attribute says false.
    link.SetOnModificationOnly(Containers::GetAttributeEquals(attributes, "trigger_condition", "modify"));
    link.SetForwardCaptures(!Containers::IsAttributeFalse(attributes, "capture_enabled"));

    Core::CCharString from;
    Core::CCharString to;
    if (!factory.ReadLinkEndpoints(attributes, from, to))
        return false;

    const IConstAppObjectsDictionary* dictionary = factory.GetLookupDictionary();
    CSkinModelFactory::CommandList& commands = factory.GetLinkCommands();
    // An empty item gets a command of its own with an empty identifier, so a stray separator
    // reaches the link step instead of being dropped here.
    for (const std::string& identifier : SplitListKeepingEmpty(from.GetString()))
        commands.push_back(
            std::make_unique<TAddSourceCommand<Link, ISource>>(dictionary, &link, identifier.c_str()));
    using AddTarget = TConnectCommand<Link, ITarget>;
    for (const std::string& identifier : SplitListKeepingEmpty(to.GetString()))
        commands.push_back(
            std::make_unique<AddTarget>(dictionary, &link, &Link::AddTarget, identifier.c_str(), true));

    // With a null prefix the attribute is plain "enabled" and the exposed path is the link's id
    // followed by ".enabled".
    return factory.ExposeEnabledState(link, attributes, nullptr);
}

// Boolean descriptor of a switch sub-object: range 0 to 1 with two value texts.
void MakeSwitchInfo(CParamInfo& info, const std::string& name, const char* texts, bool current)
{
    // The texts are numbered from 0, so "disabled;enabled" shows 0 as "disabled" and 1 as
    // "enabled". The default is taken from the state passed in, so callers apply the skin's
    // attribute to the object before they call this.
    info.SetValueType(DataModel::Objects::kParamBoolean);
    info.SetName(name.c_str());
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(current ? 1.0 : 0.0);
    info.SetValueToText(new CEnumToText(texts, 0), true);
}

} // namespace

// ---- Endpoints ----

bool CSkinModelFactory::ReadLinkEndpoints(const Containers::IConstNamedAttributes& attributes,
                                          Core::CCharString& source, Core::CCharString& target)
{
    // Both outputs are written even on failure, so a caller may find one of them filled after a
    // false result.
    source = Core::CCharString(attributes.GetValue("from"));
    target = Core::CCharString(attributes.GetValue("to"));
    if (!source.IsEmpty() && !target.IsEmpty())
        return true;
    const char* element = m_pParser != nullptr ? m_pParser->GetCurrentElementName() : "";
    // One attribute is named per message, and "to" goes first: when both are missing the message
    // speaks of "to", and "from" shows up once that is filled in.
    LogError(Text(element) + ": invalid link, missing " + (target.IsEmpty() ? "to" : "from") + " attribute.");
    return false;
}

// Same contract as ReadLinkEndpoints, for elements whose two ends have no direction and are
// therefore called "id1" and "id2".
bool CSkinModelFactory::ReadConnectionEndpoints(const Containers::IConstNamedAttributes& attributes,
                                                Core::CCharString& first, Core::CCharString& second)
{
    first = Core::CCharString(attributes.GetValue("id1"));
    second = Core::CCharString(attributes.GetValue("id2"));
    if (!first.IsEmpty() && !second.IsEmpty())
        return true;
    // The parser may be null, in which case the message starts with an empty element name.
    const char* element = m_pParser != nullptr ? m_pParser->GetCurrentElementName() : "";
    LogError(Text(element) + ": invalid connection, missing " + (second.IsEmpty() ? "id2" : "id1") +
             " attribute.");
    return false;
}

// ---- Multi links ----

bool CSkinModelFactory::ReadMultiLinkAttributes(const Containers::IConstNamedAttributes& attributes,
                                                DataModel::Objects::CMultipleCaptureParamLink& link)
{
    using Link = DataModel::Objects::CMultipleCaptureParamLink;
    return ReadMultiLink<Link, Link::ISourceParam, Link::ITargetParam>(*this, attributes, link);
}

bool CSkinModelFactory::ReadMultiLinkAttributes(const Containers::IConstNamedAttributes& attributes,
                                                DataModel::Objects::CMultipleCaptureCurveLink& link)
{
    return ReadMultiLink<DataModel::Objects::CMultipleCaptureCurveLink,
                         DataModel::Objects::IConstCaptureCurve, DataModel::Objects::ICaptureCurve>(
        *this, attributes, link);
}

bool CSkinModelFactory::ReadMultiLinkAttributes(const Containers::IConstNamedAttributes& attributes,
                                                DataModel::Objects::CMultipleCaptureStringLink& link)
{
    using Link = DataModel::Objects::CMultipleCaptureStringLink;
    return ReadMultiLink<Link, Link::ISourceString, Link::ITargetString>(*this, attributes, link);
}

// ---- Descriptors ----

bool CSkinModelFactory::ReadObjectMetadata(DataModel::CObjectInfo& info,
                                           const Containers::IConstNamedAttributes& attributes,
                                           const char* prefix)
{
    // The prefix is used exactly as given and must bring its own dot: "gain." reads "gain.name",
    // while "gain" would read "gainname". ReadObjectMetadataFor adds the dot.
    const std::string p = Text(prefix);
    if (const char* name = Value(attributes, Attr(p, "name")))
        info.SetName(name);
    if (const char* comment = Value(attributes, Attr(p, "comment")))
        info.SetComment(comment);

    // Lock, persistence and loader entries are collected here first and handed over in one go at
    // the end. The content flag records whether there is anything to hand over.
    CMTSharedMetadata metadata;
    bool content = false;
    bool result = true;

    // Three cases: "always" has an entry of its own, "never" adds no entry, and any other text is
    // read as a boolean and stored as the initial locked state. The two words are matched exactly,
    // including their case.
    const std::string lockedName = Attr(p, "locked");
    if (const char* locked = Value(attributes, lockedName))
    {
        if (std::strcmp(locked, "always") == 0)
        {
            metadata.AddAlwaysLockedParam();
            content = true;
        }
        else if (std::strcmp(locked, "never") == 0)
        {
            // Adds nothing by itself; a lock context or one of the later attributes can still make
            // the metadata worth setting.
            content = false;
        }
        else
        {
            metadata.AddLockedParam(Containers::IsAttributeTrue(attributes, lockedName.c_str()));
            content = true;
        }
    }

    // Being present is enough here, so an empty lock context is recorded too, whereas the
    // persistence context below must have some text.
    if (const char* lockContext = Value(attributes, Attr(p, "lock_context")))
    {
        metadata.AddLockContext(lockContext);
        content = true;
    }

    const char* persistenceContext = Value(attributes, Attr(p, "persistence_context"));
    if (!Core::IsEmptyString(persistenceContext))
    {
        metadata.AddPersistenceContext(persistenceContext);
        content = true;
    }

    const char* fileTypes = Value(attributes, Attr(p, "load_file_types"));
    if (!Core::IsEmptyString(fileTypes))
    {
        // Each file type needs a companion attribute naming the class that loads it. With prefix
        // "p.", the list "*.txt;wav" looks up "p.txt_file_loader" and "p.wav_file_loader". A bad
        // entry is logged and makes the result false, but the loop goes on, so one pass reports
        // every problem in the list.
        for (const std::string& item : SplitListKeepingEmpty(fileTypes))
        {
            // Taking "*." off "*.*" would leave "*", so that item is replaced by "ANY" and its
            // attribute is called "ANY_file_loader".
            std::string extension = item.rfind("*.", 0) == 0 ? item.substr(2) : item;
            if (item == "*.*")
                extension = "ANY";
            const std::string loaderName = p + extension + "_file_loader";
            const char* classID = Value(attributes, loaderName);
            // An empty list item ends up here as well, since its loader attribute is then just the
            // prefix and "_file_loader".
            if (Core::IsEmptyString(classID))
            {
                LogError("missing " + loaderName + " attribute");
                result = false;
            }
            else if (Runtime::IsObjectRegistered(
                         classID, DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID))
            {
                AddFileLoaderFactory(metadata, loaderName.c_str(), classID);
                content = true;
            }
            else
            {
                LogError(std::string(classID) + ": invalid file loader type");
                result = false;
            }
        }
    }

    // An object without any of these attributes keeps the metadata it already has. After a failed
    // loader the entries that were valid are still applied, although the result is false.
    if (content)
        info.SetMetadata(&metadata);
    return result;
}

// For a sub-attribute described by its own dotted attributes: the name "enabled" reads
// "enabled.name", "enabled.comment", "enabled.locked" and so on.
bool CSkinModelFactory::ReadObjectMetadataFor(DataModel::CObjectInfo& info,
                                              const Containers::IConstNamedAttributes& attributes,
                                              const char* name)
{
    const std::string prefix = Text(name) + ".";
    return ReadObjectMetadata(info, attributes, prefix.c_str());
}

// The values already in the descriptor are the fallbacks, so a caller sets its standard range and
// default first and then lets the document override them, as ExposeRefreshTime does. The name
// "refresh_time_ms" reads "refresh_time_ms.max", "refresh_time_ms.min" and
// "refresh_time_ms.default".
bool CSkinModelFactory::ReadParamInfo(DataModel::Objects::CParamInfo& info,
                                      const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const std::string n = Text(name) + ".";
    const bool result = ReadObjectMetadata(info, attributes, n.c_str());
    info.SetMaxValue(Containers::GetDoubleAttribute(attributes, Attr(n, "max").c_str(), info.GetMaxValue()));
    info.SetMinValue(Containers::GetDoubleAttribute(attributes, Attr(n, "min").c_str(), info.GetMinValue()));
    info.SetDefaultValue(
        Containers::GetDoubleAttribute(attributes, Attr(n, "default").c_str(), info.GetDefaultValue()));
    return result;
}

// The template changes only when "content" is given. The result is true in every case, because a
// wrong number format is just a warning and leaves the converter usable.
bool CSkinModelFactory::ReadStringInfo(DataModel::Objects::CParamDataToText& converter,
                                       const Containers::IConstNamedAttributes& attributes,
                                       const char* prefix)
{
    const std::string p = Text(prefix);
    if (const char* content = Value(attributes, Attr(p, "content")))
        converter.SetTemplate(content);
    ReadValueFormat(converter.GetValueToText(), attributes, prefix);
    return true;
}

// Succeeds in every case: a format that is refused leaves the converter with the one it had, which
// the warning calls the default.
bool CSkinModelFactory::ReadValueFormat(DataModel::Objects::CParamValueToText& converter,
                                        const Containers::IConstNamedAttributes& attributes,
                                        const char* prefix)
{
    const std::string p = Text(prefix);
    if (const char* format = Value(attributes, Attr(p, "value_format")))
    {
        // The converter's own rule, which also bounds width and precision, so that
        // "%" + text + "f" is always one floating conversion.
        if (DataModel::Objects::IsValidFormatSpec(format))
        {
            // The text is the part between the percent sign and the letter, so value_format=".2"
            // formats as "%.2f".
            converter.SetFormatSpec(format);
        }
        else
        {
            const char* element = m_pParser != nullptr ? m_pParser->GetCurrentElementName() : "";
            LogWarning(Text(element) + ", '" + format + "' : Invalid value format. Using default.");
        }
    }
    // Unlike the format, these four settings are written whether or not their attributes exist. A
    // converter set up earlier loses its choices here: a missing flag becomes false and missing
    // significant digits become -1.
    converter.SetUseSIPrefix(Containers::IsAttributeTrue(attributes, Attr(p, "value_suffix").c_str()));
    converter.SetRemoveTrailingZeros(
        Containers::IsAttributeTrue(attributes, Attr(p, "drop_trailing_zeros").c_str()));
    converter.SetSignificantDigits(
        Containers::GetIntAttribute(attributes, Attr(p, "significant_digits").c_str(), -1));
    converter.SetSpaceBeforePrefix(
        Containers::IsAttributeTrue(attributes, Attr(p, "add_space_after_value").c_str()));
    return true;
}

// Fills the descriptor in a fixed order: type, range, default, metadata, then the value-to-text
// converter. The converter comes in three forms: an editable builder when the model must expose
// the texts, the format or the minimum, a fixed enumeration, or a plain number. The default is
// looked at again last, because reading it as an item text needs the finished converter.
bool CSkinModelFactory::ReadParamDescriptor(DataModel::Objects::CParamInfo& info,
                                            const Containers::IConstNamedAttributes& attributes,
                                            const char* prefix)
{
    using namespace DataModel::Objects;
    const std::string p = Text(prefix);

    const std::string typeName = Attr(p, "type");
    const std::int32_t type = ReadParamValueType(attributes, typeName.c_str(), info.GetValueType());
    info.SetValueType(type);
    // Done before "min" and "max" are read, so explicit attributes still win over the 0 to 1
    // range.
    if (type == kParamBoolean || type == kParamBinary)
    {
        info.SetMinValue(0.0);
        info.SetMaxValue(1.0);
    }

    // Whether a maximum was given is remembered now, since afterwards the descriptor cannot tell a
    // given value from the one it held before. The enumeration check below warns only about a
    // given one.
    const std::string maxName = Attr(p, "max");
    const bool hasMax = Value(attributes, maxName) != nullptr;
    info.SetMaxValue(Containers::GetDoubleAttribute(attributes, maxName.c_str(), info.GetMaxValue()));
    info.SetMinValue(Containers::GetDoubleAttribute(attributes, Attr(p, "min").c_str(), info.GetMinValue()));
    const std::string defaultName = Attr(p, "default");
    info.SetDefaultValue(
        Containers::GetDoubleAttribute(attributes, defaultName.c_str(), info.GetDefaultValue()));
    // Passed on even when the attribute is missing, so the unit is null then, unlike the range,
    // which falls back to its present values.
    info.SetUnit(Value(attributes, Attr(p, "unit")));

    bool result = ReadObjectMetadata(info, attributes, prefix);

    const bool isEnumeration = Containers::GetAttributeEquals(attributes, typeName.c_str(), "enumeration");
    const char* enumValues = Value(attributes, Attr(p, "enum_values"));
    const bool caseSensitive = Containers::IsAttributeTrue(attributes, Attr(p, "case_sensitive").c_str());

    // The list decides the range: its first item stands for the minimum.
    auto applyEnumerationCount = [&]()
    {
        // Counts separators, which is one less than the number of items: "low;mid;high" gives 2,
        // so a minimum of 0 leads to a maximum of 2. With max="3" the span of 3 differs from 2, a
        // warning is logged and the maximum still becomes 2. Callers must have checked that the
        // list is not null.
        const int count = Core::CountStringOccurrences(enumValues, ";");
        if (hasMax && info.GetMaxValue() - info.GetMinValue() != static_cast<double>(count))
            LogWarning(
                "the number of values in the enumeration list is different from specified min/max range");
        info.SetMaxValue(info.GetMinValue() + count);
    };

    // The id is read without the prefix, because it names the whole element; the prefix becomes
    // part of the path after it.
    const char* id = attributes.GetValue("id");
    std::string enumPath;
    std::string formatPath;
    bool enumPathCounts = false;
    bool formatPathCounts = false;
    bool minPathCounts = false;
    // Without an id there is no path to refer to, so all three flags stay false and a fixed
    // converter is made. With id "gain" and no prefix the paths are "gain.enum_values",
    // "gain.value_format" and "gain.min".
    if (!Core::IsEmptyString(id))
    {
        const std::string base = std::string(id) + "." + p;
        enumPath = base + "enum_values";
        formatPath = base + "value_format";
        enumPathCounts = Admits(m_pRequiredObjects, enumPath);
        formatPathCounts = Admits(m_pRequiredObjects, formatPath);
        // The enumeration texts start at the minimum, which its meta object can move.
        minPathCounts = Admits(m_pRequiredObjects, base + "min");
    }

    // One path is enough to need the builder, since each of the three can change the texts while
    // the model runs. When there is no required set, every path is admitted, so any element with
    // an id comes this way, enumeration or not.
    if (enumPathCounts || formatPathCounts || minPathCounts)
    {
        auto* numeric = new CParamValueToText("%.1f", false, "{value}");
        ReadValueFormat(*numeric, attributes, prefix);
        // The builder works on the caller's descriptor through a pointer and uses the numeric
        // converter as its fallback. Both pointers are kept for later changes, which is why the
        // builder is entered in the model as disconnectable.
        auto* builder = new CParamTextEnumValueBuilderString(&info, numeric);
        builder->SetCaseSensitive(caseSensitive);
        if (const char* outOfBounds = attributes.GetValue("out_of_bounds_value"))
            builder->SetOutOfBoundsText(outOfBounds);
        // The range is adjusted before the text is applied. For a type other than enumeration the
        // list is not applied, even if the element has one.
        if (enumValues != nullptr && isEnumeration)
        {
            applyEnumerationCount();
            builder->GetInfo().SetDefaultText(enumValues);
            builder->SetValue(enumValues);
        }
        builder->GetInfo().SetName("Enum Values");

        if (enumPathCounts)
        {
            // The call stands to the left of the earlier result on purpose: with the operands
            // swapped, a previous failure would skip reading this metadata.
            result = ReadObjectMetadataFor(builder->GetInfo(), attributes, Attr(p, "enum_values").c_str()) &&
                     result;
            if (!m_pModel->AddDisconnectableString(enumPath.c_str(), builder, m_pRequiredObjects, 1))
            {
                // Refused (a taken identifier): the model owns it all the same and must
                // still detach it from the descriptor before either goes.
                m_pModel->AddDisconnectable(builder, 0);
                result = false;
            }
        }
        else
        {
            // Nobody refers to the text itself, so the builder gets no identifier, but the model
            // still has to hold it and detach it.
            m_pModel->AddDisconnectable(builder, 1);
        }

        if (formatPathCounts)
        {
            // Exposes the format of the same numeric converter the builder falls back on, so a new
            // text written to this string changes the converter directly. The builder does not
            // notice that by itself, hence the command connected to the string's event below.
            auto* format = new CValueFormatString(numeric, &CParamValueToText::GetFormatSpec,
                                                  &CParamValueToText::SetFormatSpec);
            format->GetInfo().SetName(formatPath.c_str());
            result = ReadObjectMetadataFor(format->GetInfo(), attributes, Attr(p, "value_format").c_str()) &&
                     result;
            // Taken after ReadValueFormat has run, so the default is the document's format when
            // that was valid.
            format->GetInfo().SetDefaultText(numeric->GetFormatSpec());
            result = m_pModel->AddString(formatPath.c_str(), format, m_pRequiredObjects, 1) && result;
            // Adopted after the string, so destroyed before it: the helper lets go of the
            // string's event, then the command goes.
            auto* rebuild = new CRebuildEnumCommand(builder);
            m_pModel->AdoptObject(CoreUtilities::MakeDestroyAdapter(rebuild));
            m_pModel->AdoptObject(CoreUtilities::MakeDestroyAdapter(
                new CoreUtilities::CCallbackHelper(&format->GetValueChangedEvent(), rebuild)));
        }
    }
    else if (isEnumeration)
    {
        // Nothing can change these texts later, so a fixed converter will do. Numbering starts at
        // the minimum: with min="2" the list "a;b;c" stands for 2, 3 and 4, and the maximum
        // becomes 4. A minimum outside the 32-bit range is limited to its nearest end.
        auto* enumeration = new CEnumToText(enumValues != nullptr ? enumValues : "",
                                            DataModel::SaturatingTruncate<std::int32_t>(info.GetMinValue()));
        enumeration->SetCaseSensitive(caseSensitive);
        info.SetValueToText(enumeration, true);
        if (enumValues != nullptr)
            applyEnumerationCount();
    }
    else
    {
        auto* numeric = new CParamValueToText("%.1f", false, "{value}");
        ReadValueFormat(*numeric, attributes, prefix);
        info.SetValueToText(numeric, true);
    }

    // A default given as one of the item texts.
    const char* defaultText = Value(attributes, defaultName);
    // The numeric reading further up cannot make sense of a default such as "mid"; here
    // "low;mid;high" with a minimum of 0 turns it into 1. If the converter does not recognise the
    // text, the earlier value stays.
    if (enumValues != nullptr && defaultText != nullptr && info.GetValueToText() != nullptr)
    {
        double value = 0.0;
        if (info.GetValueToText()->TextToValue(defaultText, value))
            info.SetDefaultValue(value);
    }
    return result;
}

// ---- Sub-objects of switches and timers ----

bool CSkinModelFactory::ExposeEnabledState(Core::IEnable& object,
                                           const Containers::IConstNamedAttributes& attributes,
                                           const char* prefix)
{
    // The attribute is applied to the object first and in every case; exposing the state as a
    // parameter is a second step that needs an id and a reference to the path. Having neither is
    // normal and counts as success.
    const std::string p = Text(prefix);
    // Objects are enabled unless the attribute says false; ExposeReverseState has the opposite
    // default and needs an explicit true.
    object.SetEnabled(!Containers::IsAttributeFalse(attributes, Attr(p, "enabled").c_str()));

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    const std::string path = std::string(id) + "." + p + "enabled";
    if (!Admits(m_pRequiredObjects, path))
        return true;

    // The parameter reads and writes the object through pointers and uses the object's own change
    // event, so the object has to outlive it.
    auto* param = new CEnabledParam(&object, &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled,
                                    &object.GetEnableChangedEvent());
    MakeSwitchInfo(param->GetInfo(), path, "disabled;enabled", object.IsEnabled());
    bool result = ReadObjectMetadataFor(param->GetInfo(), attributes, Attr(p, "enabled").c_str());
    // The parameter is added even when its metadata had errors, so that links to it can still be
    // resolved; the result reports either failure.
    result = m_pModel->AddParam(path.c_str(), param, m_pRequiredObjects, 1) && result;
    return result;
}

bool CSkinModelFactory::ExposeReverseState(DataModel::IReverse& object,
                                           const Containers::IConstNamedAttributes& attributes,
                                           const char* prefix)
{
    const std::string p = Text(prefix);
    object.SetReverse(Containers::IsAttributeTrue(attributes, Attr(p, "reverse").c_str()));

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    const std::string path = std::string(id) + "." + p + "reverse";
    if (!Admits(m_pRequiredObjects, path))
        return true;

    auto* param = new CReverseParam(&object, &DataModel::IReverse::IsReverse,
                                    &DataModel::IReverse::SetReverse, &object.GetReverseChangedEvent());
    // Here 0 is "normal" and 1 is "reverse", and the default is the direction that was just
    // applied.
    MakeSwitchInfo(param->GetInfo(), path, "normal;reverse", object.IsReverse());
    bool result = ReadObjectMetadataFor(param->GetInfo(), attributes, Attr(p, "reverse").c_str());
    result = m_pModel->AddParam(path.c_str(), param, m_pRequiredObjects, 1) && result;
    return result;
}

bool CSkinModelFactory::ExposeRefreshTime(Core::IRefreshTime& object,
                                          const Containers::IConstNamedAttributes& attributes,
                                          const char* attributeName)
{
    const char* name = attributeName != nullptr ? attributeName : "refresh_time_ms";
    const unsigned int previous = object.GetRefreshTime();
    // The attribute reader works with int, so a large unsigned period is limited first; a plain
    // cast could turn it negative, and the check below would then take it for an invalid value.
    const int previousAsInt =
        previous > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(previous);
    // A negative period would wrap to a timer that never fires: it is ignored.
    const int period = Containers::GetIntAttribute(attributes, name, previousAsInt);
    // Zero is accepted and passed on; only negative numbers are left out.
    if (period >= 0)
        object.SetRefreshTime(static_cast<unsigned int>(period));

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    const std::string path = std::string(id) + "." + name;
    if (!Admits(m_pRequiredObjects, path))
        return true;

    // Built without a change event, unlike the enabled and reverse parameters.
    auto* param = new CRefreshTimeParam(&object, &Core::IRefreshTime::GetRefreshTime,
                                        &Core::IRefreshTime::SetRefreshTime);
    CParamInfo& info = param->GetInfo();
    info.SetValueType(DataModel::Objects::kParamInteger);
    info.SetName(path.c_str());
    info.SetMinValue(0.0);
    info.SetUnit("ms");
    info.SetMaxValue(kMaxRefreshTimeMs);
    // The default is the period the object had before the attribute was applied. If the object
    // came with 40 and the skin sets 10, the parameter's value is 10 and its default 40, unless
    // "refresh_time_ms.default" says otherwise.
    info.SetDefaultValue(static_cast<double>(previous));
    // Has to follow the settings above, which serve as fallbacks for the attributes read here.
    bool result = ReadParamInfo(info, attributes, name);
    result = m_pModel->AddParam(path.c_str(), param, m_pRequiredObjects, 1) && result;
    return result;
}

// ---- The model's root element ----

bool CSkinModelFactory::ReadModelAttributes(const Containers::IConstNamedAttributes& attributes,
                                            bool itemBuild)
{
    // Recorded before the check for a model, so IsItemBuild answers correctly even when there is
    // no model to set up.
    m_ItemBuild = itemBuild;
    if (m_pModel == nullptr)
        return true;
    // Keeps the model off while objects are still being added and linked; nothing in this method
    // turns it on again.
    m_pModel->SetEnabled(false);

    SAppScriptEngineOptions options;
    // Both options are on unless the document says false.
    options.jitEnabled = Containers::IsAttributeFalse(attributes, "script_jit_enabled") ? 0 : 1;
    options.garbageCollectionEnabled = Containers::IsAttributeFalse(attributes, "script_gc_enabled") ? 0 : 1;
    m_pModel->SetScriptEngineOptions(options);

    // Objects entered before the MODEL element (a model thread, say) take the
    // model's period unless the skin names a period of their own.
    const int period = Containers::GetIntAttribute(attributes, "refresh_time_ms", -1);
    Runtime::IDynamicObjectsDictionary& objects = m_pModel->GetObjects();
    // The iterator may be null, and it belongs to this method, which deletes it after the loop.
    if (Containers::IConstValueIterator<const char*>* names = objects.NewNameIterator())
    {
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            Runtime::IDynamicObject* object = objects.GetObject(name);
            auto* refresh =
                object != nullptr
                    ? static_cast<Core::IRefreshTime*>(object->GetInterface(kRefreshTimeInterfaceID))
                    : nullptr;
            if (refresh == nullptr)
                continue;
            // An object's own setting goes before the model's. With refresh_time_ms="40" and
            // thread_refresh_time="10", an object called "thread" gets 10 and the others get 40.
            // If neither is given, the object keeps its period.
            const int own =
                Containers::GetIntAttribute(attributes, (Text(name) + "_refresh_time").c_str(), -1);
            // Negative periods mean "not given" rather than wrapping to a huge one.
            if (own >= 0)
                refresh->SetRefreshTime(static_cast<unsigned int>(own));
            else if (period >= 0)
                refresh->SetRefreshTime(static_cast<unsigned int>(period));
        }
        delete names;
    }

    if (const char* id = attributes.GetValue("id"))
        m_pModel->SetName(id);

    // Left out when building into a target model, as are the "gui." objects below, so these fixed
    // names are entered by the build of the main model alone.
    if (m_pTargetModel == nullptr && Admits(m_pRequiredObjects, "alive"))
    {
        Core::IEnable* model = m_pModel;
        auto* alive = new CEnabledParam(model, &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled,
                                        &model->GetEnableChangedEvent());
        // The default is a literal true, because the model was disabled at the top of this method
        // and asking it now would give "asleep".
        MakeSwitchInfo(alive->GetInfo(), "alive", "asleep;alive", true);
        m_pModel->AddParam("alive", alive, m_pRequiredObjects, 1);
    }

    Core::ICapture* context = m_pActionTriggerContext;
    if (context != nullptr && m_pTargetModel == nullptr)
    {
        // The second test leaves an object alone that already has this name, instead of trying to
        // enter a second one.
        auto wanted = [&](const char* name)
        { return Admits(m_pRequiredObjects, name) && m_pModel->GetObjects().GetObject(name) == nullptr; };
        if (wanted("gui.BeginCapture"))
            m_pModel->AddAction("gui.BeginCapture",
                                new CCaptureAction(context, &Core::ICapture::BeginCapture),
                                m_pRequiredObjects, 1);
        if (wanted("gui.EndCapture"))
            m_pModel->AddAction("gui.EndCapture", new CCaptureAction(context, &Core::ICapture::EndCapture),
                                m_pRequiredObjects, 1);
        if (wanted("gui.capturing"))
        {
            // Adopted before the parameter, so it outlives the parameter that reports it.
            auto* changed = new CoreUtilities::CEventProviderMux(&context->GetCaptureBegunEvent(),
                                                                 &context->GetCaptureEndedEvent());
            m_pModel->AdoptObject(CoreUtilities::MakeDestroyAdapter(changed));
            // The parameter is read-only and takes a single change event, while the capture
            // reports its beginning and its end separately. The combined event makes the parameter
            // follow both.
            auto* capturing = new CCapturingParam(context, &Core::IConstCapture::IsCaptured, changed);
            CParamInfo& info = capturing->GetInfo();
            info.SetValueType(DataModel::Objects::kParamBoolean);
            info.SetName("User Capture");
            info.SetComment("Reflects the state of GUI user capture");
            info.SetMinValue(0.0);
            info.SetMaxValue(1.0);
            info.SetDefaultValue(0.0);
            m_pModel->AddConstParam("gui.capturing", capturing, m_pRequiredObjects, 1);
        }
    }
    return true;
}

// ---- Requirement helpers ----

void CSkinModelFactory::RequireObjects(const char* list, ISkinModelExposure* set)
{
    // With no set given and no required objects there is nothing to record, since a null set
    // admits every path anyway.
    ISkinModelExposure* target = set != nullptr ? set : m_pRequiredObjects;
    if (target == nullptr)
        return;
    for (const std::string& item : SplitListKeepingEmpty(list))
        target->Require(item.c_str());
}

// The whole value is taken as one identifier, semicolons included; lists go through
// RequireObjects. A missing attribute asks for nothing.
void CSkinModelFactory::RequireFromAttribute(const Containers::IConstNamedAttributes& attributes,
                                             const char* name)
{
    const char* value = attributes.GetValue(name);
    if (value != nullptr && m_pRequiredObjects != nullptr)
        m_pRequiredObjects->Require(value);
}

void CSkinModelFactory::RequirePersistent(const char* identifier)
{
    // This set is a member of the factory, so no null check is needed, unlike for the required
    // objects.
    m_PersistentObjects.Require(identifier);
}

// ---- Files ----

bool CSkinModelFactory::LoadTextFile(const char* path, char*& buffer, Core::IMessageLog* log)
{
    // Cleared first, so a null buffer together with true means an empty file. When reading breaks
    // off halfway the result is false but the buffer stays allocated, so the caller releases it
    // whatever the result; delete[] accepts null.
    buffer = nullptr;
    // Each message part ends with an opening quote that is closed here: the path "a.txt" gives
    // "Failed to open file 'a.txt'". Without a log the failure shows in the result alone.
    auto fail = [&](const char* what)
    {
        if (log != nullptr)
            log->Log(0, (std::string(what) + Text(path) + "'").c_str(), 0);
        return false;
    };
    if (path == nullptr)
        return fail("Failed to open file '");

    // Without O_NONBLOCK opening a FIFO would wait for a writer; only regular files
    // are read, whatever else the path names.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail("Failed to open file '");
    struct stat status
    {
    };
    // Checks the open descriptor and not the path, so the file that is measured is the one that is
    // read, even if the path is pointed elsewhere in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(fd);
        return fail("Failed to open file '");
    }
    const off_t length = status.st_size;
    if (length < 1)
    {
        ::close(fd);
        return true;
    }
    // Checked before the allocation, which also means that the conversion to size_t and the extra
    // byte below cannot overflow.
    if (length > kMaxTextFileSize)
    {
        ::close(fd);
        return fail("Failed to load file '");
    }

    const auto size = static_cast<std::size_t>(length);
    // One byte more than the file for the terminator. The nothrow form turns lack of memory into a
    // logged failure after the descriptor is closed, where an exception would skip the close.
    buffer = new (std::nothrow) char[size + 1];
    if (buffer == nullptr)
    {
        ::close(fd);
        return fail("Failed to load file '");
    }
    std::size_t done = 0;
    bool failed = false;
    // A read may return fewer bytes than asked for, so it is repeated until the measured size is
    // reached. Bytes added to the file after it was measured are not read.
    while (done < size)
    {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        // Interrupted by a signal before any data arrived: nothing is lost, so the same read is
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            // Shrunk since it was measured, or unreadable.
            failed = true;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // Placed after the bytes really read, at most at index size, which is the extra byte. The
    // buffer is thus a proper C string even if reading stopped early.
    buffer[done] = '\0';
    ::close(fd);
    if (failed)
        return fail("Failed to load file '");
    return true;
}

bool CSkinModelFactory::AddFileLoaderFactory(DataModel::Objects::CMTSharedMetadata& metadata,
                                             const char* name, const char* classID)
{
    // The name is the full attribute name, such as "p.wav_file_loader", and the class ID says what
    // to create. ReadObjectMetadata checks that the class is registered before it calls this;
    // there is no such check here, so other callers have to do it themselves.
    const DataModel::Objects::TRuntimeObjectFactory<DataModel::Objects::IDynamicPropertyValueLoader> factory(
        name, classID);
    return metadata.AddObjectsFactory(factory);
}

} // namespace Corvel::AppEngine
