/*
 * Holds the stock pickup models as XML texts and turns them into parameter values, and converts
 * single values to and from a 0 to 1 position. Reading goes from the text table through an XML
 * document into a CParamsValues, for one model or for a batch. The position functions use a second
 * table of ranges instead, so they need neither a parsed model nor a live plug-in. Both tables are
 * constant and nothing else is kept between calls. One parameter order ties everything together:
 * attribute pN in a text, row N in the range table and index N in the functions mean the same
 * parameter.
 */
#include "PluginsFilters/StockPickupModels.h"

#include "DataModel/CParamsValues.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/ParamValueFunctions.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/TValueVectorDeSerializer.h"

#include <cmath>
#include <new>

namespace PluginsFilters {

using Corvel::Audio::DSP::CParamsValues;

namespace {

// Each text lists 22 plain values, p0 to p21, in the row order of kRanges. In Single Vintage, for
// example, p1 is an LC frequency of 47.0677, p2 an LC slope of 1 and p7 a P1 gain of 12. Position
// in the array is the model number, so inserting or reordering entries changes which model an
// index selects. One text more than kStockPickupModelCount fails to compile, while one fewer
// leaves a null pointer that ReadModelFrom would pass on. Across all models p0 stays 0, p20 stays
// 100 and p21 stays 0.
const char* const kModelTexts[kStockPickupModelCount] = {
    // 0 Single Hot
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"4379.7\" p9=\"1.32194\" p10=\"10\" p11=\"950\" p12=\"1\" p13=\"0\" p14=\"2000\" p15=\"0\" p16=\"10492.5\" p17=\"1\" p18=\"-8.1999999999999992895\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 1 Single Vintage
    "<inputParams count=\"22\" p0=\"0\" p1=\"47.0677\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"8744.58\" p6=\"2.31013\" p7=\"12\" p8=\"450\" p9=\"1\" p10=\"0\" p11=\"950\" p12=\"1\" p13=\"0\" p14=\"15139.6\" p15=\"3.4\" p16=\"22000\" p17=\"0\" p18=\"-10.4\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 2 Single Modern
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"2190.53\" p9=\"1.32194\" p10=\"9.7\" p11=\"950\" p12=\"1\" p13=\"0\" p14=\"2000\" p15=\"0\" p16=\"10492.5\" p17=\"1\" p18=\"-8.1999999999999992895\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 3 Single Active
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"2155.54\" p6=\"1\" p7=\"0.6\" p8=\"3745.67\" p9=\"0.811131\" p10=\"9.1\" p11=\"1263.98\" p12=\"1\" p13=\"1.2\" p14=\"2000\" p15=\"0\" p16=\"10492.5\" p17=\"1\" p18=\"-8.1999999999999992895\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 4 Single Tele
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"138.763\" p6=\"3.27455\" p7=\"-3.2\" p8=\"4379.7\" p9=\"1.32194\" p10=\"10\" p11=\"950\" p12=\"1\" p13=\"0\" p14=\"1946.39\" p15=\"1.4\" p16=\"10492.5\" p17=\"1\" p18=\"-8.1999999999999992895\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 5 Single Neck+Mid
    "<inputParams count=\"22\" p0=\"0\" p1=\"51.2854\" p2=\"1\" p3=\"126.007\" p4=\"-0.4\" p5=\"371.754\" p6=\"1.14976\" p7=\"-4.2\" p8=\"1770.94\" p9=\"1.41747\" p10=\"-17.7\" p11=\"4808.04\" p12=\"0.53367\" p13=\"4.9\" p14=\"1894.12\" p15=\"-0.1\" p16=\"5963.26\" p17=\"2\" p18=\"-1\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 6 Single Bridge+Mid
    "<inputParams count=\"22\" p0=\"0\" p1=\"51.2854\" p2=\"1\" p3=\"126.007\" p4=\"-0.4\" p5=\"596.315\" p6=\"1.14976\" p7=\"-3.5\" p8=\"2239.11\" p9=\"1\" p10=\"-13.8\" p11=\"4957.42\" p12=\"0.53367\" p13=\"7\" p14=\"2055.14\" p15=\"0.5\" p16=\"5963.26\" p17=\"2\" p18=\"-5\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 7 P90
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"2685.64\" p9=\"1.23285\" p10=\"7.1\" p11=\"8016.89\" p12=\"1\" p13=\"-1.6\" p14=\"2000\" p15=\"0\" p16=\"4739.53\" p17=\"1\" p18=\"-4.9\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 8 P90J
    "<inputParams count=\"22\" p0=\"0\" p1=\"94.8906\" p2=\"3\" p3=\"150.885\" p4=\"1.2\" p5=\"145.963\" p6=\"1.07227\" p7=\"-7.8\" p8=\"557.476\" p9=\"1.07227\" p10=\"-4.3\" p11=\"298.037\" p12=\"0.464159\" p13=\"2.7\" p14=\"1894.12\" p15=\"-0.1\" p16=\"3786.63\" p17=\"2\" p18=\"-1\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 9 Vintagebucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"4719.47\" p9=\"0.756463\" p10=\"5.4\" p11=\"2281.74\" p12=\"1.87382\" p13=\"-1.8\" p14=\"2000\" p15=\"0\" p16=\"4837.1\" p17=\"2\" p18=\"-3.5\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 10 Classicbucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"47.0677\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"3055.6\" p9=\"0.811131\" p10=\"6.3\" p11=\"1437.71\" p12=\"1.51991\" p13=\"-2.6\" p14=\"2000\" p15=\"0\" p16=\"2199.84\" p17=\"2\" p18=\"0\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 11 Rickybucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"21.7741\" p2=\"1\" p3=\"98.6494\" p4=\"0.5\" p5=\"3577.18\" p6=\"0.351119\" p7=\"5\" p8=\"4795.01\" p9=\"0.0932603\" p10=\"2.8\" p11=\"1800.06\" p12=\"0.657933\" p13=\"-1.9\" p14=\"872.567\" p15=\"1.4\" p16=\"5222.8\" p17=\"4\" p18=\"-6\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 12 Modernbucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"162.037\" p2=\"1\" p3=\"97.3196\" p4=\"-2.4\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"406.409\" p9=\"1.51991\" p10=\"1.1\" p11=\"1774.67\" p12=\"1.74753\" p13=\"5.8\" p14=\"7623.76\" p15=\"13.2\" p16=\"2946.04\" p17=\"2\" p18=\"0\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 13 Railsbucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"43.089724147514516517\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"2117.39\" p9=\"0.756463\" p10=\"4.7\" p11=\"2281.74\" p12=\"1.87382\" p13=\"-1.8\" p14=\"2000\" p15=\"0\" p16=\"4837.1\" p17=\"2\" p18=\"0\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 14 Brightbucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"100.537\" p4=\"-15\" p5=\"256.007\" p6=\"2.15443\" p7=\"-3.4\" p8=\"450\" p9=\"1\" p10=\"0\" p11=\"3681.33\" p12=\"0.200923\" p13=\"3.1\" p14=\"2063.53\" p15=\"5.9\" p16=\"4607.66\" p17=\"3\" p18=\"0\" p19=\"1\" p20=\"100\" p21=\"0\"/>",
    // 15 Widebucker
    "<inputParams count=\"22\" p0=\"0\" p1=\"37.8209\" p2=\"1\" p3=\"196.326\" p4=\"-8.3\" p5=\"343.669\" p6=\"1\" p7=\"-1.4\" p8=\"450\" p9=\"1\" p10=\"0\" p11=\"2042.82\" p12=\"1\" p13=\"1\" p14=\"3305.45\" p15=\"5.1\" p16=\"3432.18\" p17=\"3\" p18=\"0\" p19=\"1\" p20=\"100\" p21=\"0\"/>",
    // 16 Wide (Jazz)
    "<inputParams count=\"22\" p0=\"0\" p1=\"42.798\" p2=\"1\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"450\" p9=\"1\" p10=\"0\" p11=\"4009.7\" p12=\"1.51991\" p13=\"3.7\" p14=\"2000\" p15=\"0\" p16=\"11078.4\" p17=\"1\" p18=\"-5\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 17 Jazz Box
    "<inputParams count=\"22\" p0=\"0\" p1=\"104.013\" p2=\"2\" p3=\"100\" p4=\"0\" p5=\"210\" p6=\"1\" p7=\"0\" p8=\"621.543\" p9=\"0.756463\" p10=\"5.9\" p11=\"2444.35\" p12=\"0.811131\" p13=\"-3.6\" p14=\"905.791\" p15=\"-1.3\" p16=\"3168.64\" p17=\"2\" p18=\"-5\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 18 Piezo
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"100\" p4=\"0\" p5=\"26.4537\" p6=\"3.05386\" p7=\"15.5\" p8=\"329.242\" p9=\"2.47708\" p10=\"-0.7\" p11=\"10377.8\" p12=\"2.31013\" p13=\"14.9\" p14=\"15985\" p15=\"5.6\" p16=\"22000\" p17=\"0\" p18=\"-8\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 19 AC Sim 1
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"1\" p3=\"528.948\" p4=\"0.9\" p5=\"115.452\" p6=\"0.53367\" p7=\"13.6\" p8=\"301.996\" p9=\"0.403702\" p10=\"9\" p11=\"725.356\" p12=\"0.613591\" p13=\"-9\" p14=\"4493.12\" p15=\"36.2\" p16=\"6495.29\" p17=\"1\" p18=\"-14\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 20 AC Sim 2
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"1\" p3=\"399.159\" p4=\"1.9\" p5=\"142.594\" p6=\"0.613591\" p7=\"15.3\" p8=\"301.996\" p9=\"0.376494\" p10=\"7.7\" p11=\"725.356\" p12=\"0.613591\" p13=\"-9\" p14=\"5484.71\" p15=\"38.2\" p16=\"6495.29\" p17=\"1\" p18=\"-16\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 21 AC Vintage Dread
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"46.6509\" p4=\"3.9\" p5=\"101.476\" p6=\"0.231013\" p7=\"16.6\" p8=\"186.693\" p9=\"0.132194\" p10=\"13.3\" p11=\"652.681\" p12=\"1\" p13=\"-8.5\" p14=\"2000\" p15=\"21.5\" p16=\"7477.09\" p17=\"1\" p18=\"-12\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 22 AC Modern Dread
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"68.422\" p4=\"4.1\" p5=\"101.476\" p6=\"0.265609\" p7=\"19.2\" p8=\"189.474\" p9=\"0.162975\" p10=\"11.5\" p11=\"662.949\" p12=\"0.464159\" p13=\"-7.2\" p14=\"2121.85\" p15=\"20\" p16=\"12237.7\" p17=\"1\" p18=\"-17\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 23 AC Jumbo
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"81.9208\" p4=\"18.9\" p5=\"90.244\" p6=\"0.327455\" p7=\"22.2\" p8=\"169.97\" p9=\"0.174753\" p10=\"18.5\" p11=\"304.482\" p12=\"0.432876\" p13=\"15.7\" p14=\"1820.85\" p15=\"35.2\" p16=\"4844.37\" p17=\"1\" p18=\"-26\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 24 AC Mini Jumbo
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"106.572\" p4=\"13.5\" p5=\"101.286\" p6=\"0.265609\" p7=\"18.8\" p8=\"191.35\" p9=\"0.432876\" p10=\"19.6\" p11=\"369.414\" p12=\"0.376494\" p13=\"9.5\" p14=\"1632.29\" p15=\"32.8\" p16=\"9454.13\" p17=\"1\" p18=\"-27\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 25 AC 000
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"82.8874\" p4=\"20.4\" p5=\"100.292\" p6=\"0.265609\" p7=\"21.2\" p8=\"186.693\" p9=\"0.151991\" p10=\"20\" p11=\"380.501\" p12=\"0.305386\" p13=\"15.7\" p14=\"1600.42\" p15=\"33.3\" p16=\"9454.13\" p17=\"1\" p18=\"-25\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
    // 26 AC Small
    "<inputParams count=\"22\" p0=\"0\" p1=\"20\" p2=\"0\" p3=\"100\" p4=\"25.3\" p5=\"111.46\" p6=\"0.284804\" p7=\"18.3\" p8=\"176.058\" p9=\"0.231013\" p10=\"16.2\" p11=\"376.064\" p12=\"0.53367\" p13=\"21.4\" p14=\"1358.04\" p15=\"40\" p16=\"13600.3\" p17=\"1\" p18=\"-31\" p19=\"0\" p20=\"100\" p21=\"0\"/>",
};

using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;

// Range, mapping and value type of each hosted parameter, as its descriptor gives them.
struct SParamRange
{
    // Plain value at position 0. Rows marked logarithmic need it above zero, because both
    // conversions divide by it and take a logarithm.
    double min;
    // Plain value at position 1; it must differ from min, or NormalizePickupValue divides by zero.
    double max;
    // True when equal steps of position multiply the value by equal factors, as for the
    // frequencies and bandwidths; false when they add equal amounts.
    bool logarithmic;
    // One of the kParam constants. PickupValueFromPosition hands it to QuantizeParamValue;
    // NormalizePickupValue does not look at it.
    std::int32_t valueType;
};

// Row N describes attribute pN, so a row may only move together with the attributes of every model
// text. A forgotten row would be filled with zeros at the end of the array, leaving a range of
// zero width. The values have to agree with the hosted plug-in's own descriptors, since nothing
// here compares the two.
constexpr SParamRange kRanges[kPickupParamCount] = {
    {0.0, 1.0, false, kParamBoolean},    // Bypass
    {20.0, 22000.0, true, kParamReal},   // LC Frequency
    {0.0, 20.0, false, kParamInteger},   // LC Slope
    {20.0, 22000.0, true, kParamReal},   // LS Frequency
    {-40.0, 40.0, false, kParamReal},    // LS Gain
    {20.0, 22000.0, true, kParamReal},   // P1 Frequency
    {0.01, 10.0, true, kParamReal},      // P1 Bandwidth
    {-40.0, 40.0, false, kParamReal},    // P1 Gain
    {20.0, 22000.0, true, kParamReal},   // P2 Frequency
    {0.01, 10.0, true, kParamReal},      // P2 Bandwidth
    {-40.0, 40.0, false, kParamReal},    // P2 Gain
    {20.0, 22000.0, true, kParamReal},   // P3 Frequency
    {0.01, 10.0, true, kParamReal},      // P3 Bandwidth
    {-40.0, 40.0, false, kParamReal},    // P3 Gain
    {20.0, 22000.0, true, kParamReal},   // HS Frequency
    {-40.0, 40.0, false, kParamReal},    // HS Gain
    {20.0, 22000.0, true, kParamReal},   // HC Frequency
    {0.0, 20.0, false, kParamInteger},   // HC Slope
    {-40.0, 40.0, false, kParamReal},    // Gain
    {0.0, 1.0, false, kParamBoolean},    // Analysis
    {0.0, 100.0, false, kParamReal},     // IR Mix
    {-2.0, 2.0, false, kParamReal},      // IR Shift
};

// Parses one model text into values, using the document the caller supplies so that a batch can
// share one. The index is not checked here, so both callers limit it first. An exception raised
// for lack of memory passes through to them as well.
bool ReadModelFrom(Corvel::Serialization::CXmlDataObject& document, std::int32_t index, CParamsValues& values)
{
    // If the text cannot be loaded, the function returns before a reader exists, and values is
    // left as it was.
    if (!document.LoadFromString(kModelTexts[index]))
        return false;
    // The prefix has to match the attribute names p0 to p21 in the texts.
    Corvel::Serialization::TValueVectorDeSerializer<double, CParamsValues> reader(values, "p");
    return reader.DeSerialize(document);
}

} // namespace

// The returned text is a string literal: it lives as long as the program and must not be freed. An
// index outside the table gives null.
const char* GetStockPickupModelText(std::int32_t index)
{
    return index >= 0 && index < kStockPickupModelCount ? kModelTexts[index] : nullptr;
}

// Reads a single model and reports success. A bad index, a text that does not load, a failed read
// and lack of memory all come back as false, so the caller cannot tell them apart.
bool ReadStockPickupModel(std::int32_t index, CParamsValues& values)
{
    if (index < 0 || index >= kStockPickupModelCount)
        return false;
    // The document is created inside the try block, so running out of memory while constructing it
    // also ends in false.
    try
    {
        Corvel::Serialization::CXmlDataObject document("Root");
        return ReadModelFrom(document, index, values);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// Fills several models in one call: models[i] receives stock model i. A null entry is skipped,
// which lets a caller ask for selected models only, and the array remains the caller's. No result
// is returned, so code that must know whether a model was read should use ReadStockPickupModel.
void ReadStockPickupModels(CParamsValues* const* models, std::int32_t count)
{
    if (models == nullptr)
        return;
    // A larger count is cut to the table size, so entries of the array beyond that are not
    // touched. A count of zero or below reads nothing.
    if (count > kStockPickupModelCount)
        count = kStockPickupModelCount;
    // When memory runs out the loop ends: models already read keep their values and those after
    // the current one stay as they were.
    try
    {
        // One document serves the whole loop, each load replacing the previous model's content.
        Corvel::Serialization::CXmlDataObject document("Root");
        for (std::int32_t i = 0; i < count; ++i)
            if (models[i] != nullptr)
                ReadModelFrom(document, i, *models[i]);
    }
    catch (const std::bad_alloc&)
    {
    }
}

// Tells the level-type parameters from the rest. Frequencies, bandwidths, the two switches, IR Mix
// and IR Shift give false, and so does an index outside the parameter list.
bool IsGainLikePickupParam(std::int32_t index)
{
    switch (index)
    {
    // The two slopes are integers rather than gains, yet they belong to this group.
    case kPickupLCSlope:
    case kPickupLSGain:
    case kPickupP1Gain:
    case kPickupP2Gain:
    case kPickupP3Gain:
    case kPickupHSGain:
    case kPickupHCSlope:
    case kPickupGain:
        return true;
    default:
        return false;
    }
}

// Maps a plain value to its position, the inverse of PickupValueFromPosition apart from that
// function's snapping. Nothing is clamped: a gain of 48 gives 1.1. For a logarithmic parameter the
// value must be above zero, as the logarithm has no finite result otherwise.
double NormalizePickupValue(std::int32_t index, double value) // audio thread
{
    // An unknown index gives 0, which is also the valid position of a parameter at its minimum.
    if (index < 0 || index >= kPickupParamCount)
        return 0.0;
    const SParamRange& range = kRanges[index];
    // A bandwidth of 1 in the range 0.01 to 10 gives log(100) / log(1000), about 0.667; a
    // frequency of 20 gives 0 and 22000 gives 1.
    if (range.logarithmic)
        return std::log(value / range.min) / std::log(range.max / range.min);
    // A gain of 12 in the range -40 to 40 gives 52 / 80 = 0.65.
    return (value - range.min) / (range.max - range.min);
}

// Turns a position into a plain value the parameter can hold. It allocates nothing and only reads
// the constant table.
double PickupValueFromPosition(std::int32_t index, double position) // audio thread
{
    if (index < 0 || index >= kPickupParamCount)
        return 0.0;
    const SParamRange& range = kRanges[index];
    // Position 0.5 of a frequency gives 20 × √1100, about 663, the geometric middle of 20 and
    // 22000. For a gain, position 0.75 gives -40 + 0.75 × 80 = 20.
    const double value = range.logarithmic ? range.min * std::exp(position * std::log(range.max / range.min))
                                           : range.min + position * (range.max - range.min);
    // The raw result may not suit the type: position 0.13 of a slope gives 2.6 although slopes are
    // integers. The limits go along because a position beyond 0 to 1 produces a raw value outside
    // them.
    return Corvel::DataModel::Objects::QuantizeParamValue(range.valueType, value, range.min, range.max);
}

} // namespace PluginsFilters
