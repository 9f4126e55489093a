#include "DataModel/ModelValueDeSerializer.h"

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"
#include "Tests/DataModel/PartialStreamView.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvel::DataModel {
namespace {

using Objects::CCaptureParam;
using Objects::CCaptureString;
using ParamDeSerializer = ModelValueDeSerializer<TICaptureObject<double, Objects::IConstParamInfo>>;
using StringDeSerializer = ModelValueDeSerializer<TICaptureObject<const char*, Objects::IConstStringInfo>>;

void SetUpParam(CCaptureParam& param, double value)
{
    param.GetInfo().SetMinValue(-10.0);
    param.GetInfo().SetMaxValue(10.0);
    param.GetInfo().SetDefaultValue(2.5);
    param.SetValue(value);
}

TEST(ModelValueDeSerializer, ParameterAndStringRoundTripThroughOneEntry)
{
    CCaptureParam param;
    SetUpParam(param, -4.25);
    CCaptureString text("Crunch");
    ParamDeSerializer paramValue(&param);
    StringDeSerializer textValue(&text);

    Serialization::CMemDataObject stream;
    Serialization::CWriteDataStreamAttribute paramOut(&stream, "Gain");
    Serialization::CWriteDataStreamAttribute textOut(&stream, "Name");
    ASSERT_TRUE(paramValue.Serialize(paramOut));
    ASSERT_TRUE(textValue.Serialize(textOut));
    double stored = 0.0;
    EXPECT_TRUE(stream.ReadDouble("Gain", stored));
    EXPECT_EQ(stored, -4.25);

    param.SetValue(1.0);
    text.SetValue("Clean");
    EXPECT_TRUE(paramValue.DeSerialize(Serialization::CReadDataStreamAttribute(&stream, "Gain")));
    EXPECT_TRUE(textValue.DeSerialize(Serialization::CReadDataStreamAttribute(&stream, "Name")));
    EXPECT_EQ(param.GetValue(), -4.25);
    EXPECT_STREQ(text.GetValue(), "Crunch");

    // A string without text is stored as the empty text.
    text.SetValue(nullptr);
    ASSERT_TRUE(textValue.Serialize(textOut));
    text.SetValue("x");
    EXPECT_TRUE(textValue.DeSerialize(Serialization::CReadDataStreamAttribute(&stream, "Name")));
    EXPECT_STREQ(text.GetValue(), "");
}

TEST(ModelValueDeSerializer, MissingEntryResetsFromACompleteStreamAndKeepsFromAPartialOne)
{
    struct Case
    {
        bool partial;
        const char* entry;  // the name read; the stream holds only "Other"
        bool result;
        double param;
        const char* text;
    };
    const Case cases[] = {
        {false, "Gain", false, 2.5, "Default"},
        {true, "Gain", true, 7.0, "Edited"},
        // An entry of the wrong type counts as missing.
        {false, "Other", false, 2.5, "Default"},
        {true, "Other", true, 7.0, "Edited"},
    };
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(stored.WriteBool("Other", true));

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + (c.partial ? " partial" : " complete"));
        CCaptureParam param;
        SetUpParam(param, 7.0);
        CCaptureString text;
        text.GetInfo().SetDefaultText("Default");
        text.SetValue("Edited");

        const Corvel::Test::CPartialStreamView view(stored, c.partial);
        const Serialization::CReadDataStreamAttribute holder(&view, c.entry);
        EXPECT_EQ(ParamDeSerializer(&param).DeSerialize(holder), c.result);
        EXPECT_EQ(StringDeSerializer(&text).DeSerialize(holder), c.result);
        EXPECT_EQ(param.GetValue(), c.param);
        EXPECT_STREQ(text.GetValue(), c.text);
    }
}

} // namespace
} // namespace Corvel::DataModel
