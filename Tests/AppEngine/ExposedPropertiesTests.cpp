/*
 * Checks the wrappers that show a C++ object's getter and setter to a skin as a parameter or
 * string object. ExposeProperty takes a path, a function that makes the wrapper and one that fills
 * in its description, and enters the wrapper in the model if the skin requires that name. The
 * first tests do this by hand on SHost, and the later ones parse skin tags and use the properties
 * that come with the created objects. Values travel as doubles and are converted to the type of
 * the property on a write. A change is announced by the object's own event if the wrapper was
 * given one, otherwise by the wrapper's.
 */
#include "AppEngine/ExposedPropertyWrappers.h"

#include "Core/CEventProvider.h"
#include "DataModel/IParamValueToText.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using SModel = Test::SModelTagsModel;
using DataModel::Objects::CParamInfo;

// An object with a switch, a count that raises its own event, and a text setting.
struct SHost
{
    bool IsPaused() const { return paused; }
    void SetPaused(bool value) { paused = value; }
    int GetCount() const { return count; }
    // Like a collection's count: the object notifies its own event.
    void SetCount(int value)
    {
        // The value is stored before the event is raised, so a listener that reads the count
        // already gets the new one.
        count = value;
        countChanged.Notify();
    }
    // The pointer refers to the member string and is good only until the next SetFormat.
    const char* GetFormat() const { return format.c_str(); }
    // Null is stored as an empty text, since a std::string cannot be assigned from a null pointer.
    void SetFormat(const char* value) { format = value != nullptr ? value : ""; }

    bool paused = false;
    int count = 3;
    std::string format = ".1";
    Core::CEventProvider countChanged;
};

using CSwitch = TParamPropertyWrapper<SHost, bool>;
using CCount = TParamPropertyWrapper<SHost, int>;
using CConstCount = TConstParamPropertyWrapper<SHost, int>;
using CFormat = TStringPropertyWrapper<SHost>;

// The wrapper keeps the plain host pointer, so the host must outlive its use through the model.
// The default value is read from the host once, while the description is being filled in.
bool ExposeSwitch(SModel& f, SHost* host, const char* path = "h.paused")
{
    return ExposeProperty(
        f.factory, path, [host] { return new CSwitch(host, &SHost::IsPaused, &SHost::SetPaused); },
        [host](CParamInfo& info)
        {
            MakeSwitchPropertyInfo(info, "running;paused", host != nullptr && host->IsPaused());
            return true;
        });
}

// The wrapper is given countChanged, so listeners of the parameter are attached to the host's own
// event. The range 1 to 8 goes into the description only: tests below write 9.7 and -3.9 and the
// host gets 9 and -3.
bool ExposeCount(SModel& f, SHost& host)
{
    return ExposeProperty(
        f.factory, PropertyPath("h", "count"),
        [&host] { return new CCount(&host, &SHost::GetCount, &SHost::SetCount, &host.countChanged); },
        [&host](CParamInfo& info)
        {
            MakeIntegerPropertyInfo(info, 1, 8, host.GetCount(), nullptr);
            return true;
        });
}

// GetValueAsText hands over an array that the caller must free with delete[], so the text is
// copied before the release.
std::string Text(const ISkinModel::IConstCaptureParam& param)
{
    char* text = param.GetValueAsText();
    std::string result = text != nullptr ? text : "(null)";
    delete[] text;
    return result;
}

TEST(ExposedProperties, AWrapperIsMadeOnlyForANameTheSkinRequires)
{
    SHost host;
    // The argument lists the names that the skin requires. "h.paused" is not among them, whereas
    // "h.count" is.
    SModel f("h.count");
    int made = 0;
    // A name that is not required is no failure: the call returns true, and made stays 0 because
    // the creating function was never run.
    EXPECT_TRUE(ExposeProperty(
        f.factory, PropertyPath("h", "paused"),
        [&]
        {
            ++made;
            return new CSwitch(&host, &SHost::IsPaused, &SHost::SetPaused);
        },
        [](CParamInfo&) { return true; }));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(f.model.GetObjects().GetObject("h.paused"), nullptr);

    // Without an identifier there is no name to require.
    EXPECT_EQ(PropertyPath("", "count"), "");
    EXPECT_EQ(PropertyPath(nullptr, "count"), "");
    EXPECT_TRUE(ExposeProperty(
        f.factory, PropertyPath("", "count"),
        [&]
        {
            ++made;
            return new CCount(&host, &SHost::GetCount, &SHost::SetCount, &host.countChanged);
        },
        [](CParamInfo&) { return true; }));
    EXPECT_EQ(made, 0);

    EXPECT_TRUE(ExposeCount(f, host));
    ISkinModel::ICaptureParam* count = f.Param("h.count");
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->GetInfo().GetName(), "h.count");
}

TEST(ExposedProperties, ASwitchPassesTrueForAnyNumberButZero)
{
    struct SCase
    {
        double written;
        bool paused;
    };
    // 0.2 must give true although it would truncate to 0 as an integer. NaN must give false
    // although NaN != 0 is true in C++, so a plain comparison with zero would not do.
    const SCase cases[] = {
        {0.2, true}, {1.0, true}, {-1.0, true}, {0.0, false}, {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.written);
        SHost host;
        // The host starts in the opposite state, so a write that has no effect cannot pass
        // unnoticed.
        host.paused = !c.paused;
        SModel f;
        ASSERT_TRUE(ExposeSwitch(f, &host));
        ISkinModel::ICaptureParam* paused = f.Param("h.paused");
        ASSERT_NE(paused, nullptr);
        Corvel::Test::CEventCounter changes(paused->GetValueChangedEvent());

        paused->SetValue(c.written);

        EXPECT_EQ(host.paused, c.paused);
        EXPECT_EQ(paused->GetValue(), c.paused ? 1.0 : 0.0);
        EXPECT_EQ(Text(*paused), c.paused ? "paused" : "running");
        // The host has no event of its own: the wrapper's tells of the write.
        EXPECT_EQ(changes.Count(), 1);
    }
}

TEST(ExposedProperties, ASwitchDescribesTheStateAtCreation)
{
    for (bool state : {false, true})
    {
        SHost host;
        host.paused = state;
        SModel f;
        ASSERT_TRUE(ExposeSwitch(f, &host));
        // The description has the range 0 to 1 and takes its default from the state the host had
        // when the wrapper was made.
        const auto& info = f.Param("h.paused")->GetInfo();
        EXPECT_EQ(info.GetValueType(), DataModel::Objects::kParamBoolean);
        EXPECT_EQ(info.GetMinValue(), 0.0);
        EXPECT_EQ(info.GetMaxValue(), 1.0);
        EXPECT_EQ(info.GetDefaultValue(), state ? 1.0 : 0.0);
    }
}

TEST(ExposedProperties, AWrapperWithoutObjectReadsItsDefault)
{
    SModel f;
    ASSERT_TRUE(ExposeProperty(
        f.factory, "h.paused", [] { return new CSwitch(nullptr, &SHost::IsPaused, &SHost::SetPaused); },
        [](CParamInfo& info)
        {
            MakeSwitchPropertyInfo(info, "running;paused", true);
            return true;
        }));
    ISkinModel::ICaptureParam* paused = f.Param("h.paused");
    ASSERT_NE(paused, nullptr);
    // Without an object the value comes from the description, whose default is 1. The write of 0
    // below has nowhere to go, so the value still reads 1.
    EXPECT_EQ(paused->GetValue(), 1.0);
    paused->SetValue(0.0);
    EXPECT_EQ(paused->GetValue(), 1.0);
}

TEST(ExposedProperties, AnIntegerTruncatesTowardZeroAndTheObjectNotifiesItself)
{
    struct SCase
    {
        double written;
        int count;
    };
    // -3.9 tells truncation from rounding down, which would give -4, and 9.7 tells it from
    // rounding to nearest, which would give 10. The values 9 and 0 also lie outside the described
    // range of 1 to 8 and are still stored.
    const SCase cases[] = {{9.7, 9}, {-3.9, -3}, {2.0, 2}, {0.99, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.written);
        SHost host;
        SModel f;
        ASSERT_TRUE(ExposeCount(f, host));
        ISkinModel::ICaptureParam* count = f.Param("h.count");
        ASSERT_NE(count, nullptr);
        // The wrapper's event is the object's own.
        EXPECT_EQ(&count->GetValueChangedEvent(), &host.countChanged);
        // Counting on the host's event is the same as counting on the parameter's, as the address
        // check above has shown.
        Corvel::Test::CEventCounter changes(host.countChanged);

        count->SetValue(c.written);

        EXPECT_EQ(host.count, c.count);
        EXPECT_EQ(count->GetValue(), static_cast<double>(c.count));
        // Once, by the object: the wrapper does not raise an event it does not own.
        EXPECT_EQ(changes.Count(), 1);
    }
}

TEST(ExposedProperties, AnIntegerDescribesItsRangeUnitAndText)
{
    SHost host;
    // The current count 4 differs from the default 40 given below, so the text "4 ms" proves that
    // the display uses the live value. The unit follows the number after a space.
    host.count = 4;
    SModel f;
    ASSERT_TRUE(ExposeProperty(
        f.factory, "t.refresh_time_ms",
        [&host] { return new CCount(&host, &SHost::GetCount, &SHost::SetCount); },
        [](CParamInfo& info)
        {
            MakeIntegerPropertyInfo(info, 0, 1000000, 40, "ms");
            return true;
        }));
    ISkinModel::ICaptureParam* period = f.Param("t.refresh_time_ms");
    ASSERT_NE(period, nullptr);
    const auto& info = period->GetInfo();
    EXPECT_EQ(info.GetValueType(), DataModel::Objects::kParamInteger);
    EXPECT_EQ(info.GetMinValue(), 0.0);
    EXPECT_EQ(info.GetMaxValue(), 1000000.0);
    EXPECT_EQ(info.GetDefaultValue(), 40.0);
    EXPECT_STREQ(info.GetUnit(), "ms");
    EXPECT_EQ(Text(*period), "4 ms");
}

TEST(ExposedProperties, EachWrapperIsEnteredAsItsKind)
{
    SHost host;
    SModel f;
    // A wrapper with no setter is entered as a read-only parameter: Param finds nothing under its
    // name, but ConstParam does.
    ASSERT_TRUE(ExposeProperty(
        f.factory, "f.count", [&host] { return new CConstCount(&host, &SHost::GetCount, &host.countChanged); },
        [](CParamInfo& info)
        {
            MakeIntegerPropertyInfo(info, 0, 2147483647, 3, nullptr);
            return true;
        }));
    ASSERT_TRUE(ExposeProperty(
        f.factory, "p.value_format", [&host] { return new CFormat(&host, &SHost::GetFormat, &SHost::SetFormat); },
        [](DataModel::Objects::CStringInfo&) { return true; }));

    // A read-only property cannot be written.
    EXPECT_EQ(f.Param("f.count"), nullptr);
    ISkinModel::IConstCaptureParam* count = f.ConstParam("f.count");
    ASSERT_NE(count, nullptr);
    // The host is changed directly, not through the wrapper. Reading 5 afterwards shows that the
    // wrapper asks the getter again and keeps no copy from its creation.
    host.SetCount(5);
    EXPECT_EQ(count->GetValue(), 5.0);

    ISkinModel::ICaptureString* format = f.String("p.value_format");
    ASSERT_NE(format, nullptr);
    format->SetValue(".3");
    EXPECT_EQ(host.format, ".3");
    EXPECT_STREQ(format->GetValue(), ".3");
}

TEST(ExposedProperties, AFailedConfigurationStillEntersTheWrapperButFailsTheTag)
{
    SHost host;
    SModel f;
    // The describing function returns false, which makes the whole call fail. The wrapper has been
    // entered all the same, so the name is now taken.
    EXPECT_FALSE(ExposeProperty(
        f.factory, "h.paused", [&host] { return new CSwitch(&host, &SHost::IsPaused, &SHost::SetPaused); },
        [](CParamInfo&) { return false; }));
    EXPECT_NE(f.Param("h.paused"), nullptr);
    // A taken name fails too; the model owns and frees the refused wrapper.
    EXPECT_FALSE(ExposeSwitch(f, &host));
}

// ---- Properties of the objects the model tags create ----

TEST(ExposedProperties, TagPropertiesFollowTheirObjects)
{
    struct SCase
    {
        const char* name;
        const char* skin;
        const char* property;
        double initial;
        double written;
        double read;
    };
    // These objects are the ones the tested tags refer to. They are put in front of the tag so
    // that the identifiers s, t and c already exist when it is parsed.
    const char* params = R"(<PARAM id="s" min="0" max="1"/><PARAM id="t" min="0" max="1"/>)"
                         R"(<CURVE id="c"/>)";
    // The three numbers are the value after parsing, the value written and the value read back.
    // The first follows the attribute, so paused="1" gives 1, reverse="true" gives 1 and an absent
    // attribute gives 0. For the refresh period, 30 is parsed, 12.9 is written and 12 is read
    // back.
    const SCase cases[] = {
        {"curve recorder paused", R"(<CURVE_FROM_PARAM_OVER_TIME id="o" param_id="s" paused="1"/>)", "o.paused",
         1.0, 0.0, 0.0},
        {"surface recorder paused", R"(<SURFACE_FROM_CURVE_OVER_TIME id="o" curve_id="c"/>)", "o.paused", 0.0,
         0.2, 1.0},
        {"recorder refresh period", R"(<CURVE_FROM_PARAM_OVER_TIME id="o" param_id="s" refresh_time_ms="30"/>)",
         "o.refresh_time_ms", 30.0, 12.9, 12.0},
        {"link reverse", R"(<PARAM_LINK id="o" from="s" to="t"/>)", "o.reverse", 0.0, 0.2, 1.0},
        {"multi-link reverse", R"(<PARAM_MULTI_LINK id="o" from="s" to="t" reverse="true"/>)", "o.reverse",
         1.0, 0.0, 0.0},
        {"connection reverse", R"(<PARAM_CONNECTION id="o" id1="s" id2="t"/>)", "o.reverse", 0.0, -0.5,
         1.0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SModel f;
        ASSERT_TRUE(f.Parse(std::string(params) + c.skin)) << f.Log();
        ISkinModel::ICaptureParam* property = f.Param(c.property);
        ASSERT_NE(property, nullptr) << f.Log();
        EXPECT_EQ(property->GetValue(), c.initial);
        property->SetValue(c.written);
        EXPECT_EQ(property->GetValue(), c.read);
    }
}

TEST(ExposedProperties, ASkinThatNamesNoPropertyGetsNoWrapper)
{
    // The list requires the objects themselves but none of their properties, so the tags succeed
    // and create no wrappers.
    SModel f("s;t;c;o;l;m");
    ASSERT_TRUE(f.Parse(R"(<PARAM id="s"/><PARAM id="t"/><CURVE id="c"/>)"
                        R"(<CURVE_FROM_PARAM_OVER_TIME id="o" param_id="s"/>)"
                        R"(<PARAM_LINK id="l" from="s" to="t"/>)"
                        R"(<SURFACE_FROM_CURVE_OVER_TIME id="m" curve_id="c"/>)"))
        << f.Log();
    // This makes sure that the recorder tag really produced its curve; otherwise the null results
    // below would prove nothing.
    ASSERT_NE(f.ConstCurve("o"), nullptr);
    for (const char* name :
         {"o.paused", "o.refresh_time_ms", "l.reverse", "m.paused", "m.refresh_time_ms", "s.value_format"})
        EXPECT_EQ(f.model.GetObjects().GetObject(name), nullptr) << name;
}

TEST(ExposedProperties, AnInvalidValueFormatFallsBackToTheDefaultDisplay)
{
    // The property path must be listed beside "p", or there would be no format object to write to.
    SModel f("p;p.value_format");
    ASSERT_TRUE(f.Parse(R"(<PARAM id="p" min="0" max="10" default="1.25" value_format=".2"/>)")) << f.Log();
    ISkinModel::ICaptureString* format = f.String("p.value_format");
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->GetValue(), ".2");
    EXPECT_EQ(Text(*f.Param("p")), "1.25");

    format->SetValue("abc");

    // The refused text is not kept: the format becomes empty. 1.25 is exact in binary, so printing
    // one decimal meets a tie, which goes to the even digit and gives 1.2 rather than 1.3.
    EXPECT_STREQ(format->GetValue(), "");
    // "%.1f", the default display.
    EXPECT_EQ(Text(*f.Param("p")), "1.2");
}

} // namespace
} // namespace Corvel::AppEngine
