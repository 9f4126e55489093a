/*
 * Checks the numbers held in the stock pickup models, the mapping between parameter values and 0
 * to 1 positions, and the XML reader that fills a value vector. Tests of stored values go through
 * ReadAllModels, which gives each test its own copy of the models, so no state passes between
 * tests. The mapping tests call the conversion functions directly and need no model. The reader
 * tests go through ReadText with small hand-written texts, to show what happens to values whose
 * attribute is missing or whose text can't be read.
 */
#include "PluginsFilters/StockPickupModels.h"

#include "DataModel/CParamsValues.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/TValueVectorDeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Corvel::Audio::DSP::CParamsValues;
using namespace PluginsFilters;

std::vector<std::unique_ptr<CParamsValues>> ReadAllModels()
{
    // The models own the objects, and the raw pointers exist only because the bulk read takes an
    // array of them. Growth of the vector moves the unique_ptrs but not the objects they hold, so
    // pointers taken earlier stay valid.
    std::vector<std::unique_ptr<CParamsValues>> models;
    std::vector<CParamsValues*> pointers;
    for (std::int32_t i = 0; i < kStockPickupModelCount; ++i)
    {
        models.push_back(std::make_unique<CParamsValues>(kPickupParamCount));
        pointers.push_back(models.back().get());
    }
    ReadStockPickupModels(pointers.data(), kStockPickupModelCount);
    return models;
}

TEST(StockPickupModels, EveryModelTextCarriesAll22Values)
{
    for (std::int32_t i = 0; i < kStockPickupModelCount; ++i)
    {
        CParamsValues values(kPickupParamCount);
        EXPECT_TRUE(ReadStockPickupModel(i, values)) << "model " << i;
    }
    // Valid indices run from 0 to the count minus one, so these two are the nearest on either
    // side. Both must give null, not a neighbouring model's text.
    EXPECT_EQ(GetStockPickupModelText(-1), nullptr);
    EXPECT_EQ(GetStockPickupModelText(kStockPickupModelCount), nullptr);
}

TEST(StockPickupModels, FixedColumnsHoldInEveryModel)
{
    const auto models = ReadAllModels();
    for (std::int32_t i = 0; i < kStockPickupModelCount; ++i)
    {
        // Exact comparison works because 0, 1 and 100 have exact double forms.
        EXPECT_EQ(models[i]->GetValue(kPickupBypass), 0.0) << i;
        EXPECT_EQ(models[i]->GetValue(kPickupIRMix), 100.0) << i;
        EXPECT_EQ(models[i]->GetValue(kPickupIRShift), 0.0) << i;
        const bool analysis = i == 14 || i == 15; // Brightbucker, Widebucker
        EXPECT_EQ(models[i]->GetValue(kPickupAnalysis), analysis ? 1.0 : 0.0) << i;
    }
}

TEST(StockPickupModels, SpotChecksCoverEveryColumn)
{
    struct SCase
    {
        // The index pair picks a cell of the table: {8, 2, 3} says that parameter 2 of model 8 is
        // 3.
        std::int32_t model;
        std::int32_t param;
        double expected;
    };
    const SCase cases[] = {
        {0, 1, 43.0897},    {8, 1, 94.8906},     {12, 1, 162.037},    {14, 1, 20},
        {8, 2, 3},          {17, 2, 2},          {21, 2, 0},          {5, 3, 126.007},
        {19, 3, 528.948},   {11, 4, 0.5},        {23, 4, 18.9},       {1, 5, 8744.58},
        {18, 5, 26.4537},   {1, 6, 2.31013},     {11, 6, 0.351119},   {4, 7, -3.2},
        {23, 7, 22.2},      {1, 8, 450},         {3, 8, 3745.67},     {11, 9, 0.0932603},
        {20, 9, 0.376494},  {5, 10, -17.7},      {26, 10, 16.2},      {7, 11, 8016.89},
        {25, 11, 380.501},  {14, 12, 0.200923},  {22, 12, 0.464159},  {12, 13, 5.8},
        {26, 13, 21.4},     {1, 14, 15139.6},    {11, 14, 872.567},   {19, 15, 36.2},
        {26, 15, 40},       {1, 16, 22000},      {26, 16, 13600.3},   {1, 17, 0},
        {11, 17, 4},        {14, 17, 3},         {0, 18, -8.2},       {26, 18, -31},
        {10, 18, 0},        {15, 19, 1},         {16, 19, 0},         {24, 20, 100},
        {9, 21, 0},         {24, 16, 9454.13},   {6, 5, 596.315},     {13, 8, 2117.39},
    };
    const auto models = ReadAllModels();
    for (const SCase& c : cases)
    {
        // The expected numbers have at most six significant digits, and rounding to six digits
        // moves a value by at most 5e-6 of itself. For 162.037 the tolerance is about 0.0008, a
        // little more than half of its last digit. The added 1e-12 keeps a small margin where the
        // expected value is 0.
        const double tolerance = std::fabs(c.expected) * 5e-6 + 1e-12;
        EXPECT_NEAR(models[c.model]->GetValue(c.param), c.expected, tolerance)
            << "model " << c.model << " p" << c.param;
    }
}

TEST(StockPickupModels, LongValueTextsReadAsTheNearestDouble)
{
    const auto models = ReadAllModels();
    // The compiler rounds this long literal to the nearest double, so equality holds only if the
    // reader rounds the model's text to that same double. A result one step away would fail here,
    // though the spot checks would accept it.
    EXPECT_EQ(models[0]->GetValue(kPickupLCFrequency), 43.089724147514516517);
    EXPECT_EQ(models[0]->GetValue(kPickupGain), -8.2);
}

TEST(StockPickupModels, ZeroSlopesStayZeroAtAnyMix)
{
    const auto models = ReadAllModels();
    // The slopes must be exactly 0, not merely small, hence no tolerance.
    for (std::int32_t i : {14, 18, 21, 22, 23, 24, 25, 26})
        EXPECT_EQ(models[i]->GetValue(kPickupLCSlope), 0.0) << i;
    for (std::int32_t i : {1, 18})
        EXPECT_EQ(models[i]->GetValue(kPickupHCSlope), 0.0) << i;
    // Slopes and gain count as gain-like, a band's frequency and the IR mix don't.
    EXPECT_TRUE(IsGainLikePickupParam(kPickupLCSlope));
    EXPECT_TRUE(IsGainLikePickupParam(kPickupGain));
    EXPECT_FALSE(IsGainLikePickupParam(kPickupP1Frequency));
    EXPECT_FALSE(IsGainLikePickupParam(kPickupIRMix));
}

TEST(StockPickupModels, NormalizationFollowsEachParametersMapping)
{
    EXPECT_NEAR(NormalizePickupValue(kPickupLCFrequency, 20.0), 0.0, 1e-12);
    EXPECT_NEAR(NormalizePickupValue(kPickupHCFrequency, 22000.0), 1.0, 1e-12);
    EXPECT_NEAR(NormalizePickupValue(kPickupP1Bandwidth, 0.1), 1.0 / 3.0, 1e-12);
    // Gain runs from -40 to 40, so 0 sits at (0 + 40) / 80 = 0.5.
    EXPECT_NEAR(NormalizePickupValue(kPickupGain, 0.0), 0.5, 1e-12);
    EXPECT_NEAR(NormalizePickupValue(kPickupHCSlope, 5.0), 0.25, 1e-12);
    EXPECT_NEAR(NormalizePickupValue(kPickupIRShift, 1.0), 0.75, 1e-12);
    for (std::int32_t p = 0; p < kPickupParamCount; ++p)
    {
        // 0.37 falls between whole steps. A slope over 0 to 20 gives 7.4 and comes back as 7, so
        // its position can't return to 0.37 and only wholeness is checked. The other parameters
        // must make the full round trip.
        const double value = PickupValueFromPosition(p, 0.37);
        // Whole steps and switches come back snapped.
        if (p == kPickupBypass || p == kPickupLCSlope || p == kPickupHCSlope || p == kPickupAnalysis)
            EXPECT_EQ(value, std::round(value)) << p;
        else
            EXPECT_NEAR(NormalizePickupValue(p, value), 0.37, 1e-12) << p;
    }
}

TEST(StockPickupModels, PositionsOfStepsAndSwitchesGiveWholeValues)
{
    struct Case
    {
        std::int32_t param;
        double positions[4];
        double expected[4];
    };
    // Positions outside 0 to 1 are carried on, not clamped: with 20 steps, -0.05 gives -1 and 1.05
    // gives 21. Around the first rounding edge, 0.024 gives 0.48 and so 0, while 0.026 gives 0.52
    // and so 1. A switch turns on only above 0.5, since 0.5 itself still gives 0. Gain isn't
    // snapped: -40 + 80 x 0.37 = -10.4.
    const Case cases[] = {
        {kPickupHCSlope, {0.0, 0.25, 0.37, 1.0}, {0.0, 5.0, 7.0, 20.0}},
        {kPickupLCSlope, {-0.05, 0.024, 0.026, 1.05}, {-1.0, 0.0, 1.0, 21.0}},
        {kPickupAnalysis, {0.0, 0.25, 0.5, 0.75}, {0.0, 0.0, 0.0, 1.0}},
        {kPickupGain, {0.0, 0.25, 0.37, 1.0}, {-40.0, -20.0, -10.4, 40.0}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(PickupValueFromPosition(c.param, c.positions[i]), c.expected[i], 1e-9)
                << c.param << " at " << c.positions[i];
}

// Reads text into a model prefilled with 0 .. 21, as the hosted-value reader does.
bool ReadText(const char* text, CParamsValues& values)
{
    // Text that fails to parse returns before the reader exists, so the values keep whatever the
    // caller put there.
    Corvel::Serialization::CXmlDataObject document("Root");
    if (!document.LoadFromString(text))
        return false;
    Corvel::Serialization::TValueVectorDeSerializer<double, CParamsValues> reader(values, "p");
    return reader.DeSerialize(document);
}

TEST(ValueVectorDeSerializer, MissingAttributeKeepsOnlyThatValue)
{
    CParamsValues values(4);
    // Prefills -1, -2, -3 and -4, which the text doesn't contain, so a value that was left alone
    // can be told from one that was read.
    for (std::int32_t i = 0; i < 4; ++i)
        values.SetValue(i, -1.0 - i);
    // p2 is missing, so the call reports false, yet p3 after it is still read. Index 2 keeps its
    // prefilled -3, and p9 lies past the four values and has no place to go.
    EXPECT_FALSE(ReadText("<inputParams count=\"4\" p0=\"1.5\" p1=\"2\" p3=\"-8.1999999999999992895\" p9=\"7\"/>", values));
    EXPECT_EQ(values.GetValue(0), 1.5);
    EXPECT_EQ(values.GetValue(1), 2.0);
    EXPECT_EQ(values.GetValue(2), -3.0);
    EXPECT_EQ(values.GetValue(3), -8.2);

    // With no values to fill, no attribute can be missing, so even an element without attributes
    // succeeds.
    CParamsValues none(0);
    EXPECT_TRUE(ReadText("<x/>", none));
}

TEST(ValueVectorDeSerializer, HostileTextsLeaveTheModelUntouched)
{
    const char* const texts[] = {
        "",
        "not xml at all",
        "<inputParams p0=\"1\"",
        "<?xml version=\"1.0\"?>",
        "<inputParams p0=\"abc\" p1=\"\" p2=\"1e999999\"/>",
    };
    for (const char* text : texts)
    {
        // A fresh model for each text keeps one case from hiding the effect of another.
        CParamsValues values(3);
        ReadText(text, values);
        EXPECT_EQ(values.GetValue(0), 0.0) << text;
        EXPECT_EQ(values.GetValue(1), 0.0) << text;
    }
}

} // namespace
