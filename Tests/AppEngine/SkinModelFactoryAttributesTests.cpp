/*
 * Checks how CSkinModelFactory turns the attributes of skin elements into settings, descriptors,
 * metadata and model objects. Most tests build an SFixture, mark the paths the skin refers to as
 * required, call one read or expose method with a made-up attribute set, and then look at the
 * object, the model and the recorded log. Requirements must be set before the read, since optional
 * sub-objects such as "L.enabled" are made only for required paths. Links work in two steps:
 * reading queues commands, and executing them makes the connections. Later tests cover the
 * requirement helpers and the loading of text files.
 */
#include "AppEngine/CSkinModelFactory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/TRuntimeObjectFactory.h"
#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "Core/IRefreshTime.h"
#include "Core/StringHelpers.h"
#include "DataModel/CCapture.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CMultipleCaptureParamLink.h"
#include "DataModel/CMultipleCaptureStringLink.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamDataToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/IAction.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "DataModel/IReverse.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
// Inside a test body "Test" names the test's base class.
using CRecordingLog = Test::CRecordingLog;
using CLambdaStart = Test::CLambdaStart;
using Corvel::Test::CTemporaryFolder;
using Pairs = std::vector<std::pair<const char*, const char*>>;

// Builds an attribute set from name and value pairs. The tests with a nullable text do not pass it
// through here but call SetValue only when it is not null, so that null means an absent attribute,
// which often behaves differently from an empty one.
Containers::CNamedAttributes Attrs(const Pairs& pairs)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : pairs)
        attributes.SetValue(name, value);
    return attributes;
}

// Shows a value as the descriptor's converter would display it. The converter hands over a new[]
// buffer that the caller must free, so the text is copied before delete[]. "(none)" means there is
// no converter, "(null)" that it gave no text.
std::string TextOf(const DataModel::Objects::IConstParamInfo& info, double value)
{
    if (info.GetValueToText() == nullptr)
        return "(none)";
    char* text = nullptr;
    info.GetValueToText()->ValueToText(text, value);
    std::string result = text != nullptr ? text : "(null)";
    delete[] text;
    return result;
}

// A bare refresh period without a timer behind it, so that a test can read exactly what the
// factory stored.
class CRefreshProbe : public Core::IRefreshTime
{
public:
    explicit CRefreshProbe(unsigned int ms) : period(ms) {}
    void SetRefreshTime(unsigned int ms) override { period = ms; }
    unsigned int GetRefreshTime() override { return period; }
    unsigned int period;
};

class CReverseProbe : public DataModel::IReverse
{
public:
    void SetReverse(bool value) override
    {
        // Setting the same value again raises no event. On a real change the value is stored
        // first, so a listener that calls IsReverse from the event sees the new state.
        if (value == reversed)
            return;
        reversed = value;
        changed.Notify();
    }
    bool IsReverse() const override { return reversed; }
    Core::IEventProvider& GetReverseChangedEvent() const override { return changed; }
    bool reversed = false;
    // Mutable because the const getter has to hand out a non-const event provider.
    mutable Core::CEventProvider changed;
};

// A model that remembers the script options it was handed.
class CRecordingModel : public CSkinModel
{
public:
    // The options are recorded and then passed on to CSkinModel, so the model under test still
    // behaves as a normal one. optionCalls tells a single hand-over from a repeated one, which the
    // stored options alone could not show.
    explicit CRecordingModel(Core::IMessageLog* log) : CSkinModel(log, nullptr, nullptr) {}
    void SetScriptEngineOptions(const SAppScriptEngineOptions& given) override
    {
        options = given;
        ++optionCalls;
        CSkinModel::SetScriptEngineOptions(given);
    }
    SAppScriptEngineOptions options;
    int optionCalls = 0;
};

// Everything the model's objects point at is declared before the model, so that it
// outlives the model; the factory goes first with the commands it holds.
struct SFixture
{
    CRecordingLog log;
    CParamInfo info;
    DataModel::Objects::CMultipleCaptureParamLink paramLink;
    DataModel::Objects::CMultipleCaptureStringLink stringLink;
    CReverseProbe reverse;
    CRefreshProbe refresh{40};
    CRefreshProbe otherRefresh{40};
    Core::CCapture capture;
    CRecordingModel model{&log};
    // Without a parser the factory has no current element, so its messages have an empty element
    // name. That is why the tests below expect texts such as "0:: invalid link".
    CSkinModelFactory factory{&log, nullptr, &model};

    // As the link tags do: the model disconnects its links before their sources go.
    SFixture()
    {
        model.AddLink(&paramLink, 0);
        model.AddLink(&stringLink, 0);
    }

    void Require(const char* path) { model.GetRequiredObjects()->Require(path); }
    Runtime::IDynamicObject* Object(const char* name) { return model.GetObjects().GetObject(name); }
    // T must be the type that interfaceID stands for, since the cast from the returned pointer is
    // not checked. An unknown name and an object without the interface both give null.
    template <class T> T* Find(const char* name, const char* interfaceID)
    {
        Runtime::IDynamicObject* object = Object(name);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetInterface(interfaceID));
    }
    ISkinModel::ICaptureParam* Param(const char* name)
    {
        return Find<ISkinModel::ICaptureParam>(name, IDs::kParam);
    }
    // Read-only parameters are found only through this lookup; for them Param gives null. The
    // tests use the difference to prove that a parameter cannot be written.
    ISkinModel::IConstCaptureParam* ConstParam(const char* name)
    {
        return Find<ISkinModel::IConstCaptureParam>(name, IDs::kConstParam);
    }
    ISkinModel::ICaptureString* String(const char* name)
    {
        return Find<ISkinModel::ICaptureString>(name, IDs::kString);
    }
    // Returns the parameter's own text for its current value. The buffer belongs to the caller and
    // is freed after copying.
    std::string ValueText(const ISkinModel::IConstCaptureParam& param)
    {
        char* text = param.GetValueAsText();
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }
};

// ---- Endpoints ----

TEST(SkinModelFactoryAttributes, LinkAndConnectionEndpointsNameTheMissingAttribute)
{
    // Each row reads either link ends (from, to) or connection ends (id1, id2). An empty attribute
    // counts as missing. When both ends are missing, only the second one is reported, so a failed
    // read leaves exactly one message.
    struct SCase
    {
        Pairs attributes;
        bool connection;
        bool ok;
        const char* message;
    };
    const std::vector<SCase> cases = {
        {{{"from", "a"}, {"to", "b"}}, false, true, nullptr},
        {{{"to", "b"}}, false, false, "0:: invalid link, missing from attribute."},
        {{{"from", ""}, {"to", "b"}}, false, false, "0:: invalid link, missing from attribute."},
        {{{"from", "a"}}, false, false, "0:: invalid link, missing to attribute."},
        {{}, false, false, "0:: invalid link, missing to attribute."},
        {{{"id1", "a"}, {"id2", "b"}}, true, true, nullptr},
        {{{"id2", "b"}}, true, false, "0:: invalid connection, missing id1 attribute."},
        {{{"id1", "a"}}, true, false, "0:: invalid connection, missing id2 attribute."},
        {{}, true, false, "0:: invalid connection, missing id2 attribute."},
    };
    for (const SCase& c : cases)
    {
        SFixture f;
        Core::CCharString first;
        Core::CCharString second;
        const Containers::CNamedAttributes attributes = Attrs(c.attributes);
        const bool ok = c.connection ? f.factory.ReadConnectionEndpoints(attributes, first, second)
                                     : f.factory.ReadLinkEndpoints(attributes, first, second);
        // The two ends are compared only after a successful read; a failed one promises nothing
        // about first and second.
        EXPECT_EQ(ok, c.ok);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(f.log.messages.empty());
            EXPECT_STREQ(first.GetString(), "a");
            EXPECT_STREQ(second.GetString(), "b");
        }
        else
        {
            EXPECT_EQ(f.log.messages, std::vector<std::string>{c.message});
        }
    }
}

// Runs the factory inside a real parse, so that the parser can supply the element name:
// "0:PARAM_LINK:" here, against "0::" without a parser.
TEST(SkinModelFactoryAttributes, MessagesStartWithTheElementBeingRead)
{
    CRecordingLog log;
    CSkinParser parser(&log);
    CSkinModel model(&log, nullptr, nullptr);
    CSkinModelFactory factory(&log, &parser, &model);
    parser.SetReportUnknownTags(false);
    parser.RegisterElementStart("PARAM_LINK", new CLambdaStart(
                                                  [&](const Containers::IConstNamedAttributes& attributes)
                                                  {
                                                      Core::CCharString from;
                                                      Core::CCharString to;
                                                      CParamValueToText converter("%.1f", false);
                                                      // A bad value format only warns and its result is
                                                      // not used, so the read goes on to the endpoints.
                                                      // Their failure is what the callback returns, and it
                                                      // makes ParseString return false. The log must hold
                                                      // both messages in that order.
                                                      factory.ReadValueFormat(converter, attributes, nullptr);
                                                      return factory.ReadLinkEndpoints(attributes, from, to);
                                                  }));
    EXPECT_FALSE(parser.ParseString("<PARAM_LINK to=\"b\" value_format=\"abc\"/>"));
    const std::vector<std::string> expected = {"1:PARAM_LINK, 'abc' : Invalid value format. Using default.",
                                               "0:PARAM_LINK: invalid link, missing from attribute."};
    EXPECT_EQ(log.messages, expected);
}

// ---- Multi links ----

TEST(SkinModelFactoryAttributes, MultiLinkQueuesOneRequiredCommandPerIdentifier)
{
    // The link's sources and targets are given as lists split at ";". Reading them only queues one
    // command per identifier, sources before targets, so "a;b" and "c;s" give four commands.
    SFixture f;
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(f.model.AddParam(name, new DataModel::Objects::CCaptureParam, nullptr, 1));
    ASSERT_TRUE(f.model.AddString("s", new DataModel::Objects::CCaptureString("x"), nullptr, 1));

    const auto attributes = Attrs(
        {{"from", "a;b"}, {"to", "c;s"}, {"trigger_condition", "modify"}, {"capture_enabled", "false"}});
    EXPECT_TRUE(f.factory.ReadMultiLinkAttributes(attributes, f.paramLink));
    EXPECT_TRUE(f.paramLink.IsOnModificationOnly());
    EXPECT_FALSE(f.paramLink.IsForwardingCaptures());
    // No "enabled" attribute was given, and a link that was read successfully is then switched on.
    EXPECT_TRUE(f.paramLink.IsEnabled());
    ASSERT_EQ(f.factory.GetLinkCommands().size(), 4u);

    // Nothing is connected before the build links; then the string is refused as a target.
    EXPECT_EQ(f.paramLink.GetSourceCount(), 0u);
    std::vector<bool> results;
    for (auto& command : f.factory.GetLinkCommands())
        results.push_back(command->Execute());
    // The commands run as a, b, c, s. The last one fails because s is a string and this link takes
    // parameters, which leaves two sources and one target.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(f.paramLink.GetSourceCount(), 2u);
    EXPECT_EQ(f.paramLink.GetTargetCount(), 1u);
    EXPECT_EQ(f.log.messages,
              std::vector<std::string>{"0:s: Unknown parameter identifier (wrong object type)."});
}

TEST(SkinModelFactoryAttributes, MultiLinkDefaultsAndFailures)
{
    SFixture f;
    ASSERT_TRUE(f.model.AddString("s", new DataModel::Objects::CCaptureString("x"), nullptr, 1));
    // Both switches are first set against their defaults. The read must put them back although the
    // attributes are absent, so no earlier state of the link survives.
    f.stringLink.SetOnModificationOnly(true);
    f.stringLink.SetForwardCaptures(false);
    EXPECT_TRUE(f.factory.ReadMultiLinkAttributes(Attrs({{"from", "s;missing"}, {"to", "s"}}), f.stringLink));
    EXPECT_FALSE(f.stringLink.IsOnModificationOnly());
    EXPECT_TRUE(f.stringLink.IsForwardingCaptures());
    ASSERT_EQ(f.factory.GetLinkCommands().size(), 3u);
    EXPECT_TRUE(f.factory.GetLinkCommands()[0]->Execute());
    // The identifier "missing" is in no model, so its command fails. The commands are independent
    // of each other: the target after it is still connected.
    EXPECT_FALSE(f.factory.GetLinkCommands()[1]->Execute());
    EXPECT_TRUE(f.factory.GetLinkCommands()[2]->Execute());
    EXPECT_EQ(f.stringLink.GetSourceCount(), 1u);
    EXPECT_EQ(f.stringLink.GetTargetCount(), 1u);

    // Without a target the link keeps what the tag made: no commands, not enabled.
    SFixture g;
    // The missing "to" ends the read before anything is applied, so even the given enabled="1" has
    // no effect.
    EXPECT_FALSE(g.factory.ReadMultiLinkAttributes(Attrs({{"from", "a"}, {"enabled", "1"}}), g.paramLink));
    EXPECT_TRUE(g.factory.GetLinkCommands().empty());
    EXPECT_FALSE(g.paramLink.IsEnabled());
}

// ---- Value formats and string infos ----

TEST(SkinModelFactoryAttributes, ValueFormatAcceptsPrintfFlagsWidthAndPrecisionOnly)
{
    // before is the format in force ahead of the read, and format is the one expected after it. A
    // valid text is put between "%" and "f", so ".2" becomes "%.2f".
    struct SCase
    {
        const char* before;
        const char* valueFormat;
        const char* format;
        bool warning;
    };
    // Three outcomes must be kept apart. An empty value returns to the converter's "%.1f" without
    // a warning, an invalid one warns and keeps the format in force (".3" stays "%.3f"), and an
    // absent one changes nothing. "2x" and "1.2.3" show that a valid beginning is not enough.
    const std::vector<SCase> cases = {
        {"", "0.2", "%0.2f", false},    {"", ".2", "%.2f", false}, {"", "+#- 3", "%+#- 3f", false},
        {"", "abc", "%.1f", true},      {"", "2x", "%.1f", true},  {".3", "abc", "%.3f", true},
        {".3", "", "%.1f", false},      {"", "", "%.1f", false},   {"", "1.2.3", "%.1f", true},
        {".3", nullptr, "%.3f", false},
    };
    for (const SCase& c : cases)
    {
        SFixture f;
        CParamValueToText converter("%.1f", false);
        converter.SetFormatSpec(c.before);
        Containers::CNamedAttributes attributes;
        if (c.valueFormat != nullptr)
            attributes.SetValue("value_format", c.valueFormat);
        EXPECT_TRUE(f.factory.ReadValueFormat(converter, attributes, nullptr));
        EXPECT_STREQ(converter.GetFormat(), c.format) << c.valueFormat;
        if (c.warning)
            EXPECT_EQ(f.log.messages, std::vector<std::string>{std::string("1:, '") + c.valueFormat +
                                                               "' : Invalid value format. Using default."});
        else
            EXPECT_TRUE(f.log.messages.empty()) << c.valueFormat;
    }
}

TEST(SkinModelFactoryAttributes, ValueFormatSwitchesAreSetOnEveryRead)
{
    SFixture f;
    CParamValueToText converter("%.1f", false);
    // With the prefix "x_" only prefixed names are read. The plain value_suffix="false" is there
    // to be ignored; if it were read, the first check below would fail.
    const auto on = Attrs({{"x_value_suffix", "true"},
                           {"x_drop_trailing_zeros", "1"},
                           {"x_significant_digits", "3"},
                           {"x_add_space_after_value", "true"},
                           {"value_suffix", "false"}});
    f.factory.ReadValueFormat(converter, on, "x_");
    EXPECT_TRUE(converter.GetUseSIPrefix());
    EXPECT_TRUE(converter.GetRemoveTrailingZeros());
    EXPECT_EQ(converter.GetSignificantDigits(), 3);
    EXPECT_TRUE(converter.GetSpaceBeforePrefix());

    // The second read names one switch, and its text "yes" does not count as true. The absent ones
    // fall back to off, and the significant digits to -1, rather than keeping the values of the
    // first read.
    f.factory.ReadValueFormat(converter, Attrs({{"x_value_suffix", "yes"}}), "x_");
    EXPECT_FALSE(converter.GetUseSIPrefix());
    EXPECT_FALSE(converter.GetRemoveTrailingZeros());
    EXPECT_EQ(converter.GetSignificantDigits(), -1);
    EXPECT_FALSE(converter.GetSpaceBeforePrefix());
}

TEST(SkinModelFactoryAttributes, StringInfoReadsTemplateAndNumberFormat)
{
    SFixture f;
    DataModel::Objects::CParamDataToText converter("%.1f", false, "{as_string}");
    EXPECT_TRUE(f.factory.ReadStringInfo(
        converter, Attrs({{"content", "{value} Hz"}, {"value_format", ".3"}}), nullptr));
    EXPECT_STREQ(converter.GetTemplate(), "{value} Hz");
    EXPECT_STREQ(converter.GetValueToText().GetFormat(), "%.3f");

    // An absent content attribute keeps the template, so a second read does not bring back the
    // "{as_string}" the converter was made with.
    EXPECT_TRUE(f.factory.ReadStringInfo(converter, Attrs({}), nullptr));
    EXPECT_STREQ(converter.GetTemplate(), "{value} Hz");
}

// ---- Parameter descriptors ----

TEST(SkinModelFactoryAttributes, EnumerationListSetsRangeAndDefault)
{
    struct SCase
    {
        Pairs attributes;
        double minimum;
        double maximum;
        double defaultValue;
        bool warning;
        const char* textOfMinimum;
    };
    // The maximum is the minimum plus the number of texts minus one: three texts from 1 give 1..3.
    // A given maximum that disagrees, such as 5 for three texts from 0, is replaced by 2 with a
    // warning. Empty texts count, so "A;;C" has three values. A default may be a text ("On" gives
    // 1) or a number, and it is not moved into the range: with a minimum of 1 it stays 0.
    const std::vector<SCase> cases = {
        {{{"type", "enumeration"}, {"enum_values", "Off;Low;High"}, {"min", "0"}}, 0, 2, 0, false, "Off"},
        {{{"type", "enumeration"}, {"enum_values", "Off;Low;High"}, {"min", "0"}, {"max", "5"}},
         0,
         2,
         0,
         true,
         "Off"},
        {{{"type", "enumeration"}, {"enum_values", "Off;Low;High"}, {"min", "0"}, {"max", "2"}},
         0,
         2,
         0,
         false,
         "Off"},
        {{{"type", "enumeration"}, {"enum_values", "Off;On"}, {"default", "On"}}, 0, 1, 1, false, "Off"},
        {{{"type", "enumeration"}, {"enum_values", "A;B;C"}, {"min", "1"}}, 1, 3, 0, false, "A"},
        {{{"type", "enumeration"}, {"enum_values", "A;;C"}, {"default", "2"}}, 0, 2, 2, false, "A"},
    };
    // The static converter and the run-time builder (chosen when the skin refers to
    // the minimum) must agree.
    for (const bool dynamic : {false, true})
    {
        for (const SCase& c : cases)
        {
            SFixture f;
            // The requirement has to be in place before the read, because the choice between the
            // two ways is made while the descriptor is being read.
            if (dynamic)
                f.Require("g.min");
            Containers::CNamedAttributes attributes = Attrs(c.attributes);
            attributes.SetValue("id", "g");
            EXPECT_TRUE(f.factory.ReadParamDescriptor(f.info, attributes, nullptr));
            SCOPED_TRACE(std::string(dynamic ? "dynamic " : "static ") + attributes.GetValue("enum_values"));
            EXPECT_EQ(f.info.GetValueType(), DataModel::Objects::kParamInteger);
            EXPECT_DOUBLE_EQ(f.info.GetMinValue(), c.minimum);
            EXPECT_DOUBLE_EQ(f.info.GetMaxValue(), c.maximum);
            EXPECT_DOUBLE_EQ(f.info.GetDefaultValue(), c.defaultValue);
            EXPECT_EQ(TextOf(f.info, c.minimum), c.textOfMinimum);
            if (c.warning)
                EXPECT_EQ(f.log.messages,
                          std::vector<std::string>{
                              "1:the number of values in the enumeration list is different from specified "
                              "min/max range"});
            else
                EXPECT_TRUE(f.log.messages.empty());
        }
    }
}

TEST(SkinModelFactoryAttributes, ParamDescriptorReadsTypeRangeUnitAndFormat)
{
    SFixture f;
    // The descriptor starts with the range -5..5 to show that the boolean type sets its own range
    // of 0..1 when no limits are given.
    f.info.SetMinValue(-5);
    f.info.SetMaxValue(5);
    EXPECT_TRUE(f.factory.ReadParamDescriptor(
        f.info, Attrs({{"x_type", "boolean"}, {"x_unit", "dB"}, {"x_name", "Bypass"}, {"x_default", "1"}}),
        "x_"));
    EXPECT_EQ(f.info.GetValueType(), DataModel::Objects::kParamBoolean);
    EXPECT_DOUBLE_EQ(f.info.GetMinValue(), 0.0);
    EXPECT_DOUBLE_EQ(f.info.GetMaxValue(), 1.0);
    EXPECT_DOUBLE_EQ(f.info.GetDefaultValue(), 1.0);
    EXPECT_STREQ(f.info.GetUnit(), "dB");
    EXPECT_STREQ(f.info.GetName(), "Bypass");

    // A second read on the same descriptor treats absent attributes differently: the type stays
    // boolean, but the unit "dB" is cleared. Given limits win over the boolean range, so it
    // becomes -10..10.
    EXPECT_TRUE(f.factory.ReadParamDescriptor(
        f.info, Attrs({{"min", "-10"}, {"max", "10"}, {"default", "2.5"}, {"value_format", ".3"}}), nullptr));
    EXPECT_EQ(f.info.GetValueType(), DataModel::Objects::kParamBoolean); // an absent type keeps the type
    EXPECT_DOUBLE_EQ(f.info.GetMinValue(), -10.0);
    EXPECT_DOUBLE_EQ(f.info.GetMaxValue(), 10.0);
    EXPECT_DOUBLE_EQ(f.info.GetDefaultValue(), 2.5);
    EXPECT_STREQ(Core::NonNullString(f.info.GetUnit()), "");
    EXPECT_EQ(TextOf(f.info, 1.25), "1.250");
    // No sub-object was asked for: the model holds none.
    EXPECT_EQ(f.Object("g.enum_values"), nullptr);
    EXPECT_TRUE(f.log.messages.empty());
}

TEST(SkinModelFactoryAttributes, EnumValuesSubObjectRewritesTheEnumeration)
{
    SFixture f;
    // Requiring the path makes the read add a string object that holds the list. Attributes
    // starting with "enum_values." describe that string and not the parameter.
    f.Require("g.enum_values");
    EXPECT_TRUE(f.factory.ReadParamDescriptor(f.info,
                                              Attrs({{"id", "g"},
                                                     {"type", "enumeration"},
                                                     {"enum_values", "Off;On"},
                                                     {"enum_values.comment", "Texts"}}),
                                              nullptr));
    ISkinModel::ICaptureString* texts = f.String("g.enum_values");
    ASSERT_NE(texts, nullptr);
    EXPECT_STREQ(texts->GetInfo().GetName(), "Enum Values");
    EXPECT_STREQ(texts->GetInfo().GetComment(), "Texts");
    EXPECT_STREQ(texts->GetInfo().GetDefaultText(), "Off;On");
    EXPECT_STREQ(texts->GetValue(), "Off;On");
    EXPECT_EQ(TextOf(f.info, 1), "On");

    // Writing the string rebuilds the texts and the range of the parameter at once. Two texts from
    // the minimum 0 give the maximum 1, and the values 0 and 1 show as "x" and "y".
    texts->SetValue("x;y");
    EXPECT_DOUBLE_EQ(f.info.GetMaxValue(), f.info.GetMinValue() + 1);
    EXPECT_EQ(TextOf(f.info, 0), "x");
    EXPECT_EQ(TextOf(f.info, 1), "y");

    // An empty list leaves no texts to show, so the value falls back to the number format and 1
    // reads "1.0".
    texts->SetValue("");
    EXPECT_EQ(TextOf(f.info, 1), "1.0");
    EXPECT_TRUE(f.log.messages.empty());
}

TEST(SkinModelFactoryAttributes, RefusedEnumValuesObjectIsStillDetachedFromItsParameter)
{
    SFixture f;
    f.Require("g.enum_values");
    // The name is taken before the read, so the factory cannot add its own string. The read
    // returns false and logs one message, yet the parameter still gets its texts a and b, and the
    // older string keeps its value.
    ASSERT_TRUE(
        f.model.AddString("g.enum_values", new DataModel::Objects::CCaptureString("taken"), nullptr, 1));
    // The parameter joins the model after its description was read, as the tag does, so
    // it goes before the builder that follows its descriptor.
    auto* param = new DataModel::Objects::CCaptureParam;
    EXPECT_FALSE(f.factory.ReadParamDescriptor(
        param->GetInfo(), Attrs({{"id", "g"}, {"type", "enumeration"}, {"enum_values", "a;b"}}), nullptr));
    ASSERT_TRUE(f.model.AddParam("g", param, nullptr, 1));
    EXPECT_EQ(TextOf(param->GetInfo(), 1), "b");
    EXPECT_STREQ(f.String("g.enum_values")->GetValue(), "taken");
    EXPECT_EQ(f.log.messages.size(), 1u);
    // Emptying the model must not reach the destroyed descriptor (the sanitizer watches).
    f.model.RemoveAll();
}

TEST(SkinModelFactoryAttributes, ValueFormatSubObjectReadsAndWritesTheDisplayFormat)
{
    SFixture f;
    // This string holds only the part between "%" and "f". The text read from the attribute
    // becomes both its value and its default.
    f.Require("g.value_format");
    EXPECT_TRUE(f.factory.ReadParamDescriptor(f.info, Attrs({{"id", "g"}, {"value_format", ".2"}}), nullptr));
    ISkinModel::ICaptureString* format = f.String("g.value_format");
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->GetInfo().GetName(), "g.value_format");
    EXPECT_STREQ(format->GetInfo().GetDefaultText(), ".2");
    EXPECT_STREQ(format->GetValue(), ".2");
    EXPECT_EQ(TextOf(f.info, 1.5), "1.50");

    format->SetValue(".3");
    EXPECT_EQ(TextOf(f.info, 1.5), "1.500");
    // Unlike the attribute, an invalid text written at run time does not keep the format in force:
    // the string becomes empty and the display returns to one decimal, so 1.5 reads "1.5".
    format->SetValue("abc");
    EXPECT_STREQ(format->GetValue(), "");
    EXPECT_EQ(TextOf(f.info, 1.5), "1.5");
    // The enumeration builder is not entered: nobody asked for its texts.
    EXPECT_EQ(f.Object("g.enum_values"), nullptr);
}

TEST(SkinModelFactoryAttributes, OutOfBoundsTextAppliesToTheRunTimeEnumeration)
{
    SFixture f;
    f.Require("g.enum_values");
    f.factory.ReadParamDescriptor(
        f.info,
        Attrs({{"id", "g"}, {"type", "enumeration"}, {"enum_values", "a;b"}, {"out_of_bounds_value", "?"}}),
        nullptr);
    // Two texts cover the values 0 and 1, so 7 lies outside and shows the replacement text.
    EXPECT_EQ(TextOf(f.info, 7), "?");
}

// ---- Metadata ----

// The value of a metadata parameter entry, -1 when the entry has that kind not.
double MetadataParam(const DataModel::CObjectInfo& info, const char* name, const char* interfaceID)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return -1;
    // CreateObject makes an object that must go back through DestroyObject of the same factory
    // with the same interface. The value is therefore read before it is returned. The -1 for a
    // missing entry cannot be mistaken for a lock state, which is 0 or 1 in these tests.
    void* object = metadata->CreateObject(name, interfaceID, nullptr);
    if (object == nullptr)
        return -1;
    const double value = static_cast<ISkinModel::IConstCaptureParam*>(object)->GetValue();
    metadata->DestroyObject(object, interfaceID);
    return value;
}

TEST(SkinModelFactoryAttributes, LockedMetadataFollowsTheAttribute)
{
    struct SCase
    {
        const char* locked;
        bool hasMetadata;
        double value;
        bool writable;
    };
    // "always" gives a read-only entry of 1, and "never" gives no metadata at all. Any other text
    // gives a writable entry, which starts at 1 for "true" and "1" and at 0 for the rest, even for
    // an unknown word such as "maybe".
    const std::vector<SCase> cases = {
        {"always", true, 1, false}, {"never", false, -1, false}, {"maybe", true, 0, true},
        {"true", true, 1, true},    {"1", true, 1, true},        {"false", true, 0, true},
    };
    for (const SCase& c : cases)
    {
        SFixture f;
        DataModel::CObjectInfo info;
        EXPECT_TRUE(f.factory.ReadObjectMetadata(info, Attrs({{"locked", c.locked}}), nullptr));
        EXPECT_EQ(info.GetMetadata() != nullptr, c.hasMetadata) << c.locked;
        EXPECT_EQ(MetadataParam(info, "locked", IDs::kConstParam), c.value) << c.locked;
        EXPECT_EQ(MetadataParam(info, "locked", IDs::kParam) != -1, c.writable) << c.locked;
    }
}

TEST(SkinModelFactoryAttributes, MetadataReadsNamesContextsAndPrefixes)
{
    SFixture f;
    DataModel::CObjectInfo info("old");
    // With the context "enabled" only names that start with "enabled." are read, so the plain name
    // is ignored and the descriptor's "old" becomes "On".
    EXPECT_TRUE(f.factory.ReadObjectMetadataFor(info,
                                                Attrs({{"name", "plain"},
                                                       {"enabled.name", "On"},
                                                       {"enabled.comment", "Switch"},
                                                       {"enabled.lock_context", ""},
                                                       {"enabled.persistence_context", ""}}),
                                                "enabled"));
    EXPECT_STREQ(info.GetName(), "On");
    EXPECT_STREQ(info.GetComment(), "Switch");
    ASSERT_NE(info.GetMetadata(), nullptr);
    // The two contexts treat an empty text differently: lock_context makes an entry with an empty
    // value, while persistence_context makes none.
    void* lock = info.GetMetadata()->CreateObject("lock_context", IDs::kConstString, nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_STREQ(static_cast<ISkinModel::IConstCaptureString*>(lock)->GetValue(), "");
    info.GetMetadata()->DestroyObject(lock, IDs::kConstString);
    EXPECT_EQ(info.GetMetadata()->CreateObject("persistence_context", IDs::kConstString, nullptr), nullptr);

    // Nothing for the metadata: the descriptor's own set stays.
    const Runtime::IClonableNamedObjectsFactory* before = info.GetMetadata();
    // The pointer comparison shows that a read with nothing to store does not replace or clear the
    // metadata set, so the lock context of the first read is kept.
    EXPECT_TRUE(f.factory.ReadObjectMetadata(info, Attrs({{"persistence_context", ""}}), nullptr));
    EXPECT_EQ(info.GetMetadata(), before);
    EXPECT_TRUE(f.log.messages.empty());
}

constexpr char kProbeLoaderClass[] = "{6F1C0B44-2D7A-4E55-9B0E-3C1D2A4F5E61}";

// A loader that loads nothing. The tests only ask whether a loader object can be made and
// destroyed, so Load has no part in them.
class CProbeLoader : public DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    DataModel::Objects::IDynamicPropertyValue* Load(const char*) override { return nullptr; }
};

class CProbeLoaderCreator : public Runtime::IObjectFactory
{
public:
    void* Create(const char* classID, const char* interfaceID) override
    {
        if (std::strcmp(classID, kProbeLoaderClass) != 0 ||
            std::strcmp(interfaceID, DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID) != 0)
            return nullptr;
        // The object is converted to the interface type before it becomes a void pointer. The
        // receiver casts the void pointer back to that interface, which is valid only if the same
        // type went in.
        DataModel::Objects::IDynamicPropertyValueLoader* loader = new CProbeLoader;
        return loader;
    }
    // The creator does not destroy anything itself. The tests below still expect DestroyObject to
    // succeed for loaders that were made through it.
    bool Destroy(const char*, void*) override { return false; }
};

// Registers the probe loader class for the time of a test.
struct SProbeLoaderRegistration
{
    // The registration holds a pointer to the creator member. The member is built before the
    // constructor body and destroyed after the destructor body, so it exists for as long as it is
    // registered. A test declares this first, ahead of whatever makes loaders.
    SProbeLoaderRegistration()
    {
        Runtime::RegisterObjectFactory(
            kProbeLoaderClass, DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID, &creator);
    }
    ~SProbeLoaderRegistration()
    {
        Runtime::UnregisterObjectFactory(kProbeLoaderClass,
                                         DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID);
    }
    CProbeLoaderCreator creator;
};

// Tells whether the metadata can really make a loader under the name, and destroys the one it
// made. An entry that exists but cannot create its class would give false as well.
bool MakesLoader(const DataModel::CObjectInfo& info, const char* name)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return false;
    const char* id = DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID;
    void* loader = metadata->CreateObject(name, id, nullptr);
    if (loader == nullptr)
        return false;
    EXPECT_TRUE(metadata->DestroyObject(loader, id));
    return true;
}

TEST(SkinModelFactoryAttributes, FileTypesNeedARegisteredLoaderEach)
{
    SProbeLoaderRegistration registration;
    struct SCase
    {
        Pairs attributes;
        bool ok;
        std::vector<std::string> messages;
        bool wavLoader;
        bool anyLoader;
    };
    // Each file type names the attribute that must hold its loader class: "*.wav" and "wav" both
    // need wav_file_loader, and "*.*" needs ANY_file_loader. An empty class counts as missing. In
    // the first row the second type fails, but the loader already added for the first stays. An
    // empty type list asks for nothing and succeeds.
    const std::vector<SCase> cases = {
        {{{"load_file_types", "*.wav;*.*"}, {"wav_file_loader", kProbeLoaderClass}},
         false,
         {"0:missing ANY_file_loader attribute"},
         true,
         false},
        {{{"load_file_types", "*.wav;*.*"},
          {"wav_file_loader", kProbeLoaderClass},
          {"ANY_file_loader", kProbeLoaderClass}},
         true,
         {},
         true,
         true},
        {{{"load_file_types", "*.wav"}, {"wav_file_loader", "{00000000-0000-0000-0000-000000000000}"}},
         false,
         {"0:{00000000-0000-0000-0000-000000000000}: invalid file loader type"},
         false,
         false},
        {{{"load_file_types", "wav"}, {"wav_file_loader", ""}},
         false,
         {"0:missing wav_file_loader attribute"},
         false,
         false},
        {{{"load_file_types", ""}}, true, {}, false, false},
    };
    for (const SCase& c : cases)
    {
        SFixture f;
        DataModel::CObjectInfo info;
        EXPECT_EQ(f.factory.ReadObjectMetadata(info, Attrs(c.attributes), nullptr), c.ok);
        EXPECT_EQ(f.log.messages, c.messages);
        EXPECT_EQ(MakesLoader(info, "wav_file_loader"), c.wavLoader);
        EXPECT_EQ(MakesLoader(info, "ANY_file_loader"), c.anyLoader);
    }
}

TEST(SkinModelFactoryAttributes, RuntimeObjectFactoryMakesOnlyItsNameAndInterface)
{
    SProbeLoaderRegistration registration;
    using CLoaderFactory =
        DataModel::Objects::TRuntimeObjectFactory<DataModel::Objects::IDynamicPropertyValueLoader>;
    const char* loaderID = DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID;
    const CLoaderFactory factory("wav_file_loader", kProbeLoaderClass);
    // Name and interface must both match exactly, including the case of the letters; a null name
    // matches nothing. A mismatch gives null and no error.
    EXPECT_EQ(factory.CreateObject("WAV_file_loader", loaderID, nullptr), nullptr);
    EXPECT_EQ(factory.CreateObject("wav_file_loader", IDs::kParam, nullptr), nullptr);
    EXPECT_EQ(factory.CreateObject(nullptr, loaderID, nullptr), nullptr);
    EXPECT_EQ(factory.NewNameIterator(), nullptr);
    EXPECT_FALSE(factory.DestroyObject(nullptr, IDs::kParam));

    // The clone must carry the name and the class with it, as it is asked without the original. It
    // belongs to the caller, and the loader it made is handed back before it is deleted.
    Runtime::IClonableNamedObjectsFactory* clone = factory.Clone();
    ASSERT_NE(clone, nullptr);
    void* loader = clone->CreateObject("wav_file_loader", loaderID, nullptr);
    EXPECT_NE(loader, nullptr);
    EXPECT_TRUE(clone->DestroyObject(loader, loaderID));
    delete clone;

    // The class is not looked up when the factory is built. An unregistered one shows only when an
    // object is asked for, as a null result.
    const CLoaderFactory unknown("wav_file_loader", "{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(unknown.CreateObject("wav_file_loader", loaderID, nullptr), nullptr);
}

// ---- Switches and refresh times ----

TEST(SkinModelFactoryAttributes, EnabledAttributeSwitchesTheObject)
{
    // Only "0" and "false" switch the object off. An absent attribute and any other text, even
    // "no", leave it on.
    const std::vector<std::pair<const char*, bool>> cases = {
        {nullptr, true}, {"0", false}, {"false", false}, {"1", true}, {"no", true}};
    for (const auto& [text, enabled] : cases)
    {
        SFixture f;
        // The switch starts in the opposite state, so the check passes only if the read really
        // sets it.
        f.paramLink.SetEnabled(!enabled);
        Containers::CNamedAttributes attributes;
        if (text != nullptr)
            attributes.SetValue("enabled", text);
        EXPECT_TRUE(f.factory.ExposeEnabledState(f.paramLink, attributes, nullptr));
        EXPECT_EQ(f.paramLink.IsEnabled(), enabled) << (text != nullptr ? text : "(absent)");
    }
}

TEST(SkinModelFactoryAttributes, EnabledSubObjectReadsAndDrivesTheSwitch)
{
    SFixture f;
    f.Require("L.enabled");
    f.Require("M.x_enabled");
    EXPECT_TRUE(f.factory.ExposeEnabledState(
        f.paramLink, Attrs({{"id", "L"}, {"enabled", "0"}, {"enabled.name", "Link On"}}), nullptr));
    // The sub-object's path is the id, a dot and the attribute's name. Its default comes from the
    // attribute, here 0, and "enabled.name" gives it its display name.
    ISkinModel::ICaptureParam* enabled = f.Param("L.enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->GetValue(), 0.0);
    EXPECT_EQ(f.ValueText(*enabled), "disabled");
    EXPECT_STREQ(enabled->GetInfo().GetName(), "Link On");
    EXPECT_EQ(enabled->GetInfo().GetValueType(), DataModel::Objects::kParamBoolean);
    EXPECT_DOUBLE_EQ(enabled->GetInfo().GetDefaultValue(), 0.0);

    // The parameter and the link share one state in both directions: writing the parameter
    // switches the link, and switching the link shows in the parameter without another read.
    enabled->SetValue(1.0);
    EXPECT_TRUE(f.paramLink.IsEnabled());
    EXPECT_EQ(f.ValueText(*enabled), "enabled");
    f.paramLink.SetEnabled(false);
    EXPECT_EQ(enabled->GetValue(), 0.0);

    // A prefix names both the attribute and the sub-object; an unrequired one makes nothing.
    EXPECT_TRUE(f.factory.ExposeEnabledState(f.stringLink, Attrs({{"id", "M"}, {"x_enabled", "1"}}), "x_"));
    EXPECT_NE(f.Param("M.x_enabled"), nullptr);
    EXPECT_TRUE(f.factory.ExposeEnabledState(f.stringLink, Attrs({{"id", "N"}}), nullptr));
    EXPECT_EQ(f.Object("N.enabled"), nullptr);
    EXPECT_TRUE(f.log.messages.empty());
}

TEST(SkinModelFactoryAttributes, ReverseSubObjectTreatsAnyNonZeroAsReverse)
{
    SFixture f;
    // The attribute must say yes in a form the reader knows: "yes" leaves the direction normal,
    // "1" reverses it. This is the opposite of the enabled attribute, where unknown words mean on.
    EXPECT_TRUE(f.factory.ExposeReverseState(f.reverse, Attrs({{"reverse", "yes"}}), nullptr));
    EXPECT_FALSE(f.reverse.reversed);
    EXPECT_TRUE(f.factory.ExposeReverseState(f.reverse, Attrs({{"reverse", "1"}}), nullptr));
    EXPECT_TRUE(f.reverse.reversed);

    f.Require("L.reverse");
    // The attribute is absent here, so the reversed state left by the read before is set back to
    // normal.
    EXPECT_TRUE(f.factory.ExposeReverseState(f.reverse, Attrs({{"id", "L"}}), nullptr));
    EXPECT_FALSE(f.reverse.reversed);
    ISkinModel::ICaptureParam* reverse = f.Param("L.reverse");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(f.ValueText(*reverse), "normal");
    // The parameter is not rounded. 0.2 is not zero, so it reverses, although it is nearer to 0
    // than to 1.
    reverse->SetValue(0.2);
    EXPECT_TRUE(f.reverse.reversed);
    EXPECT_EQ(f.ValueText(*reverse), "reverse");
}

TEST(SkinModelFactoryAttributes, RefreshTimeSubObjectHasMillisecondsAndThePreviousDefault)
{
    SFixture f;
    // Without the attribute and without a requirement, the read neither changes the period nor
    // makes an object.
    EXPECT_TRUE(f.factory.ExposeRefreshTime(f.refresh, Attrs({{"id", "T"}}), nullptr));
    EXPECT_EQ(f.refresh.period, 40u);
    EXPECT_EQ(f.Object("T.refresh_time_ms"), nullptr);
    EXPECT_TRUE(f.factory.ExposeRefreshTime(f.refresh, Attrs({{"id", "T"}, {"refresh_time_ms", "-5"}}), nullptr));
    EXPECT_EQ(f.refresh.period, 40u) << "a negative period is ignored, not wrapped";

    f.Require("T.refresh_time_ms");
    f.Require("U.period");
    EXPECT_TRUE(
        f.factory.ExposeRefreshTime(f.refresh, Attrs({{"id", "T"}, {"refresh_time_ms", "10"}}), nullptr));
    EXPECT_EQ(f.refresh.period, 10u);
    ISkinModel::ICaptureParam* period = f.Param("T.refresh_time_ms");
    ASSERT_NE(period, nullptr);
    EXPECT_STREQ(period->GetInfo().GetUnit(), "ms");
    EXPECT_EQ(period->GetInfo().GetValueType(), DataModel::Objects::kParamInteger);
    EXPECT_DOUBLE_EQ(period->GetInfo().GetMinValue(), 0.0);
    EXPECT_DOUBLE_EQ(period->GetInfo().GetMaxValue(), 1000000.0);
    // The default is the period the object had before the attribute was applied: 40, while the
    // value is already 10.
    EXPECT_DOUBLE_EQ(period->GetInfo().GetDefaultValue(), 40.0);
    EXPECT_EQ(period->GetValue(), 10.0);
    // The period is a whole number of milliseconds, and the fraction is cut off, not rounded, so
    // 25.9 becomes 25.
    period->SetValue(25.9);
    EXPECT_EQ(f.refresh.period, 25u);

    // Here the last argument is not a prefix, as it is for the enabled switch, but replaces the
    // whole attribute name. "period" is read and names the sub-object, the given refresh_time_ms
    // is ignored, and "period.max" replaces the usual maximum of 1000000.
    EXPECT_TRUE(f.factory.ExposeRefreshTime(
        f.otherRefresh,
        Attrs({{"id", "U"}, {"period", "7"}, {"period.max", "500"}, {"refresh_time_ms", "3"}}), "period"));
    EXPECT_EQ(f.otherRefresh.period, 7u);
    ISkinModel::ICaptureParam* other = f.Param("U.period");
    ASSERT_NE(other, nullptr);
    EXPECT_DOUBLE_EQ(other->GetInfo().GetMaxValue(), 500.0);
    EXPECT_TRUE(f.log.messages.empty());
}

// ---- The root element ----

Runtime::IDynamicObject* RefreshEntry(Core::IRefreshTime& object)
{
    auto* entry = new Runtime::CDynamicObject;
    entry->AddInterface(&object, 0, kRefreshTimeInterfaceID);
    return entry;
}

TEST(SkinModelFactoryAttributes, ModelRefreshTimeReachesObjectsAlreadyInTheModel)
{
    struct SCase
    {
        Pairs attributes;
        unsigned int timer;
        unsigned int clock;
    };
    // Both probes start at 40. The object named "clock" takes clock_refresh_time, and falls back
    // to the model's refresh time if that is absent or negative: 30 with -7 gives 30 for both.
    // Negative values are ignored throughout, so -5 with -7 leaves 40 in both.
    const std::vector<SCase> cases = {
        {{{"refresh_time_ms", "20"}}, 20, 20},
        {{{"refresh_time_ms", "20"}, {"clock_refresh_time", "5"}}, 20, 5},
        {{{"clock_refresh_time", "5"}}, 40, 5},
        {{{"clock_refresh_time", "-1"}}, 40, 40},
        {{{"refresh_time_ms", "-5"}, {"clock_refresh_time", "-7"}}, 40, 40},
        {{{"refresh_time_ms", "30"}, {"clock_refresh_time", "-7"}}, 30, 30},
        {{}, 40, 40},
    };
    for (const SCase& c : cases)
    {
        SFixture f;
        // The objects are added before the read, because the period is passed on to the objects
        // the model holds at that moment.
        ASSERT_TRUE(f.model.GetObjects().AddObject("timer", RefreshEntry(f.refresh), 1));
        ASSERT_TRUE(f.model.GetObjects().AddObject("clock", RefreshEntry(f.otherRefresh), 1));
        EXPECT_TRUE(f.factory.ReadModelAttributes(Attrs(c.attributes), false));
        EXPECT_EQ(f.refresh.period, c.timer);
        EXPECT_EQ(f.otherRefresh.period, c.clock);
    }
}

TEST(SkinModelFactoryAttributes, ModelAttributesNameDisableAndConfigureTheModel)
{
    SFixture f;
    f.model.SetEnabled(true);
    // Reading the root element switches the model off, although it was on just before. The second
    // argument says whether this is an item build, which the factory remembers until the next
    // read. The script options arrive in one call, and the absent garbage collection switch counts
    // as on.
    EXPECT_TRUE(f.factory.ReadModelAttributes(Attrs({{"id", "main"}, {"script_jit_enabled", "0"}}), true));
    EXPECT_STREQ(f.model.GetName(), "main");
    EXPECT_FALSE(f.model.IsEnabled());
    EXPECT_TRUE(f.factory.IsItemBuild());
    EXPECT_EQ(f.model.optionCalls, 1);
    EXPECT_EQ(f.model.options.jitEnabled, 0);
    EXPECT_EQ(f.model.options.garbageCollectionEnabled, 1);

    // For the script switches, too, only "0" and "false" mean off, so "no" leaves the compiler
    // switch on. The second read sets both options anew and does not keep the 0 from the first.
    EXPECT_TRUE(f.factory.ReadModelAttributes(
        Attrs({{"script_gc_enabled", "false"}, {"script_jit_enabled", "no"}}), false));
    EXPECT_FALSE(f.factory.IsItemBuild());
    EXPECT_EQ(f.model.options.jitEnabled, 1);
    EXPECT_EQ(f.model.options.garbageCollectionEnabled, 0);
    EXPECT_EQ(f.Object("alive"), nullptr);
}

TEST(SkinModelFactoryAttributes, AliveParameterIsTheModelsEnabledState)
{
    SFixture f;
    f.Require("alive");
    EXPECT_TRUE(f.factory.ReadModelAttributes(Attrs({}), false));
    ISkinModel::ICaptureParam* alive = f.Param("alive");
    ASSERT_NE(alive, nullptr);
    EXPECT_STREQ(alive->GetInfo().GetName(), "alive");
    EXPECT_DOUBLE_EQ(alive->GetInfo().GetDefaultValue(), 1.0);
    // The default is 1 but the value is 0: the parameter shows the model's real state, and the
    // model is not enabled yet. Afterwards each side follows the other.
    EXPECT_EQ(alive->GetValue(), 0.0);
    EXPECT_EQ(f.ValueText(*alive), "asleep");
    f.model.SetEnabled(true);
    EXPECT_EQ(alive->GetValue(), 1.0);
    EXPECT_EQ(f.ValueText(*alive), "alive");
    alive->SetValue(0.0);
    EXPECT_FALSE(f.model.IsEnabled());
}

TEST(SkinModelFactoryAttributes, GuiCaptureObjectsDriveAndReflectTheTriggerContext)
{
    SFixture f;
    for (const char* name : {"gui.BeginCapture", "gui.EndCapture", "gui.capturing"})
        f.Require(name);
    // The context is set before the root element is read, since that read makes the objects which
    // begin, end and watch its capture.
    f.factory.SetActionTriggerContext(&f.capture);
    EXPECT_TRUE(f.factory.ReadModelAttributes(Attrs({}), false));

    auto* begin = f.Find<DataModel::Objects::IConstAction>("gui.BeginCapture", IDs::kConstAction);
    auto* end = f.Find<DataModel::Objects::IConstAction>("gui.EndCapture", IDs::kConstAction);
    ISkinModel::IConstCaptureParam* capturing = f.ConstParam("gui.capturing");
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_NE(capturing, nullptr);
    EXPECT_STREQ(capturing->GetInfo().GetName(), "User Capture");
    EXPECT_STREQ(capturing->GetInfo().GetComment(), "Reflects the state of GUI user capture");
    // The capture state can be read but not written through its parameter; only the two actions
    // change it.
    EXPECT_EQ(f.Param("gui.capturing"), nullptr);

    int changes = 0;
    struct SCounter : Core::ICommand
    {
        int* count;
        void Execute() override { ++*count; }
    } listener;
    listener.count = &changes;
    capturing->GetValueChangedEvent().Connect(listener);
    begin->Execute();
    EXPECT_TRUE(f.capture.IsCaptured());
    EXPECT_EQ(capturing->GetValue(), 1.0);
    end->Execute();
    EXPECT_FALSE(f.capture.IsCaptured());
    EXPECT_EQ(capturing->GetValue(), 0.0);
    // One change for the begin and one for the end. A further event without a change of state
    // would make the count wrong.
    EXPECT_EQ(changes, 2);
    // The listener is declared after the fixture and so is destroyed first. It must be
    // disconnected here, or the model's event would keep a pointer to a dead object.
    capturing->GetValueChangedEvent().DisconnectAll(&listener);
    EXPECT_TRUE(f.log.messages.empty());
}

TEST(SkinModelFactoryAttributes, GuiCaptureObjectsLeaveTakenNamesAndTargetBuildsAlone)
{
    SFixture f;
    for (const char* name : {"gui.BeginCapture", "gui.EndCapture", "gui.capturing"})
        f.Require(name);
    // A skin may define an object of its own under one of these names. It is kept, the other
    // objects are still made, and nothing is logged, unlike the refused enumeration texts above,
    // which give a message.
    ASSERT_TRUE(
        f.model.AddString("gui.EndCapture", new DataModel::Objects::CCaptureString("mine"), nullptr, 1));
    f.factory.SetActionTriggerContext(&f.capture);
    EXPECT_TRUE(f.factory.ReadModelAttributes(Attrs({}), false));
    EXPECT_NE(f.String("gui.EndCapture"), nullptr);
    EXPECT_NE(f.Object("gui.BeginCapture"), nullptr);
    EXPECT_TRUE(f.log.messages.empty());

    // An item build into a target model makes none of them, nor "alive".
    CRecordingLog log;
    CSkinModel target(&log, nullptr, nullptr);
    CSkinModel item(&log, nullptr, nullptr);
    // The names are required in both models, so their absence below comes from building an item
    // into a target and not from a lack of demand.
    for (const char* name : {"gui.BeginCapture", "alive"})
    {
        target.GetRequiredObjects()->Require(name);
        item.GetRequiredObjects()->Require(name);
    }
    CSkinModelFactory factory(&log, nullptr, &item, &target);
    factory.SetActionTriggerContext(&f.capture);
    EXPECT_TRUE(factory.ReadModelAttributes(Attrs({}), true));
    EXPECT_EQ(item.GetObjects().GetObject("gui.BeginCapture"), nullptr);
    EXPECT_EQ(item.GetObjects().GetObject("alive"), nullptr);
}

// ---- Requirement helpers ----

// Every path it is asked to hold, in order.
class CRecordingExposure : public ISkinModelExposure
{
public:
    void Require(const char* path) override { paths.emplace_back(path); }
    bool IsRequired(const char*) const override { return false; }
    void ForEachRequired(Core::TIArgCommand<const char*>&, const char*, const char*) const override {}
    std::vector<std::string> paths;
};

TEST(SkinModelFactoryAttributes, RequireHelpersFillTheirSets)
{
    SFixture f;
    // A null set means the model's own set of required objects.
    f.factory.RequireObjects("a;;b", nullptr);
    ISkinModelExposure* required = f.model.GetRequiredObjects();
    EXPECT_TRUE(required->IsRequired("a"));
    EXPECT_TRUE(required->IsRequired("b"));

    CRecordingExposure other;
    f.factory.RequireObjects("c;;d;", &other);
    f.factory.RequireObjects(nullptr, &other);
    // The list is split at each ";" and empty pieces are passed on as well, including the one
    // after the last separator: "c;;d;" gives four paths. A null list gives none.
    EXPECT_EQ(other.paths, (std::vector<std::string>{"c", "", "d", ""}));
    EXPECT_FALSE(required->IsRequired("c"));

    // This helper does not split the attribute: "x;y" is required as one path, and "x" alone is
    // not. An absent attribute is simply skipped, as the call below shows.
    f.factory.RequireFromAttribute(Attrs({{"param_id", "x;y"}}), "param_id");
    EXPECT_TRUE(required->IsRequired("x;y"));
    EXPECT_FALSE(required->IsRequired("x"));
    f.factory.RequireFromAttribute(Attrs({}), "param_id");

    // Persistent paths go into a set of the factory's own and do not make the object required in
    // the model.
    f.factory.RequirePersistent("skin.persistent_data");
    EXPECT_TRUE(f.factory.GetPersistentObjects().IsRequired("skin.persistent_data"));
    EXPECT_FALSE(required->IsRequired("skin.persistent_data"));
}

// ---- Text files ----

TEST(SkinModelFactoryAttributes, LoadTextFileReadsRegularFilesWhole)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    CRecordingLog log;
    // The pointer starts with a value that is neither null nor usable, so the checks prove that
    // the call writes it on every path, also where it ends up null.
    char* buffer = reinterpret_cast<char*>(1);

    // The length 21 includes the terminator of the literal: 15 bytes up to the line feed, the zero
    // byte, "tail" and the final zero. The whole content must come back, and not stop at the first
    // zero byte.
    const std::string script = dir.MakeFile("a.as", std::string("void main() {}\n\0tail", 21));
    EXPECT_TRUE(CSkinModelFactory::LoadTextFile(script.c_str(), buffer, &log));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(buffer, 21), std::string("void main() {}\n\0tail", 21));
    // One more zero follows the 21 bytes of the file, so the buffer can be used as a C string. It
    // is an array that the caller frees.
    EXPECT_EQ(buffer[21], '\0');
    delete[] buffer;

    const std::string empty = dir.MakeFile("empty.as", "");
    buffer = reinterpret_cast<char*>(1);
    EXPECT_TRUE(CSkinModelFactory::LoadTextFile(empty.c_str(), buffer, &log));
    // An empty file is a success without a buffer, so a caller must look at the result and the
    // pointer separately.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_TRUE(log.messages.empty());
}

TEST(SkinModelFactoryAttributes, LoadTextFileRefusesWhatIsNotAReadableRegularFile)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string fifo = dir.Path() + "/pipe";
    // A pipe that nobody writes to. A plain blocking open for reading would wait for a writer, so
    // the loader has to refuse it without hanging the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Far above any script, sparse so that it costs no disk.
    const std::string huge = dir.MakeFile("huge.as", "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t(64) * 1024 * 1024), 0);

    struct SCase
    {
        std::string path;
        const char* message;
    };
    // What is missing or not a regular file, including a directory and a device, fails as not
    // opened. The 64 MiB file is a regular one and can be opened, so it fails with the other
    // message, for its size.
    const std::vector<SCase> cases = {
        {dir.Path() + "/missing.as", "Failed to open file '"},
        {dir.Path(), "Failed to open file '"},
        {fifo, "Failed to open file '"},
        {"/dev/null", "Failed to open file '"},
        {huge, "Failed to load file '"},
    };
    for (const SCase& c : cases)
    {
        CRecordingLog log;
        char* buffer = reinterpret_cast<char*>(1);
        EXPECT_FALSE(CSkinModelFactory::LoadTextFile(c.path.c_str(), buffer, &log)) << c.path;
        EXPECT_EQ(buffer, nullptr) << c.path;
        EXPECT_EQ(log.messages, std::vector<std::string>{"0:" + std::string(c.message) + c.path + "'"});
    }
    char* buffer = nullptr;
    // A null path must fail like a missing file, and the log may be null too, in which case the
    // failure shows only in the result.
    EXPECT_FALSE(CSkinModelFactory::LoadTextFile(nullptr, buffer, nullptr));
}

} // namespace
} // namespace Corvel::AppEngine
