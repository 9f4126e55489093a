/*
 * Checks the one-variable functions at three levels: as bare library functions at edge values, as
 * objects the factory makes from a class identifier, and as shared prototypes with their clones.
 * Two tables of identifier, argument and expected value drive the factory checks; the table of
 * library members is used again to show that these objects write nothing when serialized. Each
 * factory-made object is held by a unique_ptr and evaluated at one point, so a class registered
 * under the wrong identifier tends to show as a wrong number.
 */
#include "Math/TFunction.h"

#include "Math/CFunctionProxy.h"
#include "Math/CFunctionsCombination.h"
#include "Math/CFunctionsComposition.h"
#include "Math/CMonoQuadGain.h"
#include "Math/CMonoQuadPhaseShift.h"
#include "Math/DefaultFunctions.h"
#include "Math/TFunctionsOperation.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include "Tests/Support/NonFiniteValues.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

namespace
{

using namespace Corvel::Math;
namespace FL = Corvel::Math::FunctionsLibrary;

using Corvel::Test::kInf;
using Corvel::Test::kNaN;

struct SLibraryCase
{
    const char* name;
    double (*function)(double);
    double x;
    double expected;  // NaN: the result must be NaN
    // Also selects the comparison: a positive value allows that absolute error, while 0 demands
    // equality and the same sign bit. It is ignored when the expected value is NaN.
    double tolerance; // 0: exact, sign of zero included
};

TEST(TFunctionTests, LibraryValuesAtTheEdges)
{
    // Round takes halves away from zero (2.5 to 3, -2.5 to -3) and turns -0 into +0. The largest
    // results reached without saturating are probed from just inside the limits: 2147483646.6
    // rounds to 2147483647. FromdB is 10^(x/20), so -6 gives about 0.501187. SquareRoot maps -4 to
    // 0 but lets NaN through, whereas SignedSquareRoot keeps the sign and gives -2.
    const SLibraryCase cases[] = {
        {"Round(2.5)", FL::Round, 2.5, 3.0, 0.0},
        {"Round(-2.5)", FL::Round, -2.5, -3.0, 0.0},
        {"Round(0.49)", FL::Round, 0.49, 0.0, 0.0},
        {"Round(-0.5)", FL::Round, -0.5, -1.0, 0.0},
        {"Round(0)", FL::Round, 0.0, 0.0, 0.0},
        {"Round(-0)", FL::Round, -0.0, 0.0, 0.0},
        {"Round(2147483646.6)", FL::Round, 2147483646.6, 2147483647.0, 0.0},
        {"Round(-2147483647.6)", FL::Round, -2147483647.6, -2147483648.0, 0.0},
        // Beyond the 32-bit range the result saturates; NaN gives 0.
        {"Round(3e9)", FL::Round, 3e9, 2147483647.0, 0.0},
        {"Round(2147483647.5)", FL::Round, 2147483647.5, 2147483647.0, 0.0},
        {"Round(-3e9)", FL::Round, -3e9, -2147483648.0, 0.0},
        {"Round(+inf)", FL::Round, kInf, 2147483647.0, 0.0},
        {"Round(-inf)", FL::Round, -kInf, -2147483648.0, 0.0},
        {"Round(NaN)", FL::Round, kNaN, 0.0, 0.0},
        {"FromdB(20)", FL::FromdB, 20.0, 10.0, 1e-12},
        {"FromdB(-6)", FL::FromdB, -6.0, 0.501187, 1e-6},
        {"FromdB(0)", FL::FromdB, 0.0, 1.0, 0.0},
        {"TodB(10)", FL::TodB, 10.0, 20.0, 1e-12},
        {"TodB(0)", FL::TodB, 0.0, -kInf, 0.0},
        {"TodB(-1)", FL::TodB, -1.0, kNaN, 0.0},
        {"NormSymSquare(0)", FL::NormSymSquare, 0.0, 0.0, 0.0},
        {"NormSymSquare(0.25)", FL::NormSymSquare, 0.25, 0.375, 0.0},
        {"NormSymSquare(0.5)", FL::NormSymSquare, 0.5, 0.5, 0.0},
        {"NormSymSquare(1)", FL::NormSymSquare, 1.0, 1.0, 0.0},
        {"NormSymSquareRoot(0.375)", FL::NormSymSquareRoot, 0.375, 0.25, 0.0},
        {"NormSymSquareRoot(1)", FL::NormSymSquareRoot, 1.0, 1.0, 0.0},
        {"SquareRoot(-4)", FL::SquareRoot, -4.0, 0.0, 0.0},
        {"SquareRoot(NaN)", FL::SquareRoot, kNaN, kNaN, 0.0},
        {"SignedSquareRoot(-4)", FL::SignedSquareRoot, -4.0, -2.0, 0.0},
        {"SignedSquare(-3)", FL::SignedSquare, -3.0, -9.0, 0.0},
        {"Not(0)", FL::Not, 0.0, 1.0, 0.0},
        {"Not(-0)", FL::Not, -0.0, 1.0, 0.0},
        {"Not(1e-300)", FL::Not, 1e-300, 0.0, 0.0},
        {"Not(NaN)", FL::Not, kNaN, 0.0, 0.0},
        {"Negate(0)", FL::Negate, 0.0, -0.0, 0.0},
        {"Abs(-0)", FL::Abs, -0.0, 0.0, 0.0},
        {"Log(0)", FL::Log, 0.0, -kInf, 0.0},
        {"Exp(1000)", FL::Exp, 1000.0, kInf, 0.0},
        {"Floor(-1.5)", FL::Floor, -1.5, -2.0, 0.0},
        {"Ceil(-1.5)", FL::Ceil, -1.5, -1.0, 0.0},
        {"NormExp1(1)", FL::NormExp1, 1.0, 1.0, 1e-12},
        {"NormLog1(1)", FL::NormLog1, 1.0, 1.0, 1e-12},
    };
    for (const SLibraryCase& c : cases)
    {
        const double value = c.function(c.x);
        // The NaN test has to come first: those entries carry tolerance 0 and would otherwise
        // reach the exact comparison, which NaN fails even against itself. Expected infinities do
        // go there, since equal infinities compare equal.
        if (std::isnan(c.expected))
        {
            EXPECT_TRUE(std::isnan(value)) << c.name << " gave " << value;
        }
        else if (c.tolerance > 0.0)
        {
            EXPECT_NEAR(value, c.expected, c.tolerance) << c.name;
        }
        else
        {
            EXPECT_EQ(value, c.expected) << c.name;
            // Equality treats -0 and 0 as the same, so the sign bit is compared separately.
            // Without this line Negate(0) could return +0 and still pass.
            EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.name << ": sign of zero";
        }
    }
}

TEST(TFunctionTests, NormPairsMapTheUnitIntervalAndInvertEachOther)
{
    // A forward curve and its inverse, both expected to keep 0 at 0 and 1 at 1.
    struct SPair
    {
        const char* name;
        double (*exp)(double);
        double (*log)(double);
    };
    const SPair pairs[] = {
        {"Norm", FL::NormExp, FL::NormLog},
        {"Norm1", FL::NormExp1, FL::NormLog1},
        {"Norm2", FL::NormExp2, FL::NormLog2},
        {"Norm3", FL::NormExp3, FL::NormLog3},
        {"NormSymSquare", FL::NormSymSquare, FL::NormSymSquareRoot},
    };
    for (const SPair& pair : pairs)
    {
        SCOPED_TRACE(pair.name);
        EXPECT_NEAR(pair.exp(0.0), 0.0, 1e-12);
        EXPECT_NEAR(pair.exp(1.0), 1.0, 1e-12);
        EXPECT_NEAR(pair.log(0.0), 0.0, 1e-12);
        EXPECT_NEAR(pair.log(1.0), 1.0, 1e-12);
        // Counting in integers and dividing gives 21 points that include exactly 0 and 1; adding
        // 0.05 repeatedly would build up rounding error and could miss the end point.
        for (int i = 0; i <= 20; ++i)
        {
            const double x = i / 20.0;
            // The inverse is applied after the forward curve, so the argument of log is a value
            // that exp really produces. For NormSymSquare, 0.25 goes to 0.375 and back to 0.25.
            EXPECT_NEAR(pair.log(pair.exp(x)), x, 1e-12) << "at " << x;
        }
    }
}

TEST(TFunctionTests, NormalizeInRangeNeverDividesByAnEmptyRange)
{
    // The plain case is (5 - 0) / (10 - 0) = 0.5.
    EXPECT_EQ(NormalizeInRange(5.0, 0.0, 10.0), 0.5);
    // With an empty range the offset from the minimum is returned undivided: 5 - 2 = 3. The NaN
    // maximum below gives the same result.
    EXPECT_EQ(NormalizeInRange(5.0, 2.0, 2.0), 3.0);
    EXPECT_EQ(NormalizeInRange(5.0, 2.0, kNaN), 3.0);
    // A reversed range is still divided: (0 - 4) / (2 - 4) = 2. The undivided offset would be -4,
    // and the result is not clamped to 1.
    EXPECT_EQ(NormalizeInRange(0.0, 4.0, 2.0), 2.0);
}

// One class identifier with a sample point for the object made from it. The point matters for
// telling relatives apart: at -3 SignedSquare must give -9, where Square would give 9.
struct SRegistration
{
    const char* classID;
    double x; // where the factory-made object is checked
    double expected;
};

// The 31 members in registration order, each checked through a factory-made
// object so that a swapped identifier shows.
const SRegistration kMembers[] = {
    {"{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", 0.3, 0.3},                  // Identity
    {"{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}", 0.3, -0.3},                 // Negate
    {"{F31A0DDB-1670-420a-AA0B-4AED41271DBC}", 3.0, 9.0},                  // Square
    {"{9BA5267D-D300-4315-8C25-BDF46423F139}", 9.0, 3.0},                  // SquareRoot
    {"{9753A270-3E4D-48B8-AA98-37483A960268}", -3.0, -9.0},                // SignedSquare
    {"{44A1E876-9610-4AF3-8684-D90A779E2E7B}", -9.0, -3.0},                // SignedSquareRoot
    {"{A5C847A7-CAE4-4950-AE75-F03245ACDAD9}", 0.25, 0.375},               // NormSymSquare
    {"{4C6119FA-911C-4C11-80D8-9BA9BBE844DA}", 0.375, 0.25},               // NormSymSquareRoot
    {"{40211AEA-B310-4254-BE94-B7E5B99CE707}", 0.0, 1.0},                  // Exp
    {"{7367BBAB-A156-48b9-A512-4F1912C56839}", 1.0, 0.0},                  // Log
    {"{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}", 0.5, std::sqrt(2.0) - 1.0}, // NormExp
    {"{94E073D9-BACD-49be-B08C-A70980F5E84E}", 3.0, 2.0},                  // NormLog
    {"{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}", 2.0, 12.0},                 // NormExp1
    {"{10DF14BD-357A-4458-905B-369AD2FD8B21}", 12.0, 2.0},                 // NormLog1
    {"{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}", 2.0, 102.0},                // NormExp2
    {"{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}", 102.0, 2.0},                // NormLog2
    {"{F9CA1474-22AE-400b-AFC8-D9A077738A81}", 2.0, 1002.0},               // NormExp3
    {"{7F4CF089-3DF2-40e4-83F3-736603B40160}", 1002.0, 2.0},               // NormLog3
    {"{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}", 100.0, 40.0},               // TodB
    {"{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}", 40.0, 100.0},               // FromdB
    {"{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}", 0.0, 1.0},                  // Not
    {"{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}", 0.0, 1.0},                  // Cos
    {"{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}", 0.5, std::sin(0.5)},        // Sin
    {"{4E0F4888-B561-4e5a-9563-315B667D1E18}", 0.5, std::tan(0.5)},        // Tan
    {"{83C7C189-D7BB-4b92-899F-892D82545E44}", 0.5, std::cosh(0.5)},       // Cosh
    {"{07429AE8-D018-4df8-B2F3-C9534773818F}", 0.5, std::sinh(0.5)},       // Sinh
    {"{37350F24-0D6A-43ac-BAF2-EC78838DA237}", 0.5, std::tanh(0.5)},       // Tanh
    {"{D40F8690-718C-4618-8C0F-0557C0DE4093}", -1.5, -2.0},                // Floor
    {"{BC7532AE-67AC-4498-9173-B49FBADBBCD8}", -1.5, -1.0},                // Ceil
    {"{D5FB4F0A-614D-422e-877F-87FB9894ADCB}", -1.5, -2.0},                // Round
    {"{7D162F87-5903-4052-9DE6-1A40211A5812}", -1.5, 1.5},                 // Abs
};

// The other classes of one variable built here, factory-made.
const SRegistration kComposites[] = {
    {"{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}", 0.75, 0.75}, // CFunctionProxy: identity
    {"{FA439331-DF20-4e00-8922-1FEEE83F9B39}", 0.75, 0.75}, // CFunctionsCombination: average of identities
    {"{C6B18AB7-10C4-46c3-975E-91255060ECA9}", 0.75, 0.75}, // CFunctionsComposition: empty
    {"{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}", 0.75, 0.0},  // TFunctionsOperation<Difference>: empty
    {"{3D5E106B-C306-476c-8817-24E755168A5C}", 0.75, 0.0},  // TFunctionsOperation<Product>
    {"{41B8F3B2-540C-4c85-B874-FFA435C71129}", 0.75, 0.0},  // TFunctionsOperation<Division>
    {"{B8280134-87FF-44ae-809E-1B645160B214}", 0.75, 0.0},  // TFunctionsOperation<Sum>
    {"{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}", 0.75, 0.0},  // CMonoQuadGain: all coefficients 0
    {"{48B0C70A-D795-4688-B588-A030C7283963}", 0.75, 0.0},  // CMonoQuadPhaseShift
};

void ExpectCreatedOnlyForExactIdentifiers(const SRegistration& entry)
{
    SCOPED_TRACE(entry.classID);
    std::unique_ptr<IFunction> made(
        static_cast<IFunction*>(Corvel::Runtime::CreateObject(entry.classID, IFunction::kInterfaceID)));
    // A fatal failure returns from this helper alone, so the calling loop still goes on to the
    // remaining entries.
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeID(), entry.classID);
    // The margin is 1e-12 up to a magnitude of 1 and grows with the expected value beyond that:
    // for 1002 it is about 1e-9, because rounding error scales with the result.
    EXPECT_NEAR(made->Evaluate(entry.x), entry.expected, 1e-12 * std::fmax(1.0, std::fabs(entry.expected)));

    // The class identifier is valid here, so a null result shows that the interface identifier is
    // checked as well.
    for (const char* interfaceID : {IConstant::kInterfaceID, IBinaryFunction::kInterfaceID, "", "{}"})
        EXPECT_EQ(Corvel::Runtime::CreateObject(entry.classID, interfaceID), nullptr) << interfaceID;
    std::string lowered = entry.classID;
    // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
    // the cast to unsigned char first.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Identifiers are matched by exact case: the same digits in lower case must find nothing. Code
    // that normalizes the case of a stored identifier would therefore fail to create its object.
    EXPECT_EQ(Corvel::Runtime::CreateObject(lowered.c_str(), IFunction::kInterfaceID), nullptr);
}

TEST(TFunctionTests, EveryClassIsCreatedOnlyForItsExactIdentifiers)
{
    for (const SRegistration& entry : kMembers)
        ExpectCreatedOnlyForExactIdentifiers(entry);
    // The composites are checked as the factory leaves them, with no setup. This fixes their
    // default results, including 0 rather than 1 for a product without members.
    for (const SRegistration& entry : kComposites)
        ExpectCreatedOnlyForExactIdentifiers(entry);
}

TEST(TFunctionTests, MembersStoreNothingAndSurviveTheRoundTrip)
{
    for (const SRegistration& entry : kMembers)
    {
        SCOPED_TRACE(entry.classID);
        std::unique_ptr<IFunction> member(
            static_cast<IFunction*>(Corvel::Runtime::CreateObject(entry.classID, IFunction::kInterfaceID)));
        ASSERT_NE(member, nullptr);
        // A new stream for each member keeps the size check below independent of the members
        // before it.
        Corvel::Test::CTestTreeStream stream;
        EXPECT_TRUE(member->Serialize(stream));
        EXPECT_EQ(stream.GetSize(), 0u);
        // Reading back from the still empty stream must succeed, as a member has no state to
        // restore.
        EXPECT_TRUE(member->DeSerialize(stream));
        EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(*member, 0.01, 4.0));
    }
}

TEST(TFunctionTests, PrototypesAreSharedAndClonesAreTheirOwn)
{
    const IFunction& identity = GetIdentityFunction();
    // Compares addresses: repeated calls must return one shared object, not an equal copy.
    EXPECT_EQ(&identity, &GetIdentityFunction());
    EXPECT_STREQ(identity.GetTypeID(), "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}");
    // The identifier reported by the object must match the class constant, which code can use
    // without having an instance.
    EXPECT_STREQ(GetTodBFunction().GetTypeID(), TFunction<FL::TodB>::kClassID);
    EXPECT_EQ(GetTodBFunction().Evaluate(10.0), 20.0);

    std::unique_ptr<IFunction> clone(GetRoundFunction().Clone());
    ASSERT_NE(clone, nullptr);
    // The clone must be a separate object, since the unique_ptr deletes it while the prototype
    // stays in use.
    EXPECT_NE(clone.get(), &GetRoundFunction());
    EXPECT_STREQ(clone->GetTypeID(), GetRoundFunction().GetTypeID());
    EXPECT_EQ(clone->Evaluate(2.5), 3.0);

    // Evaluation through the narrower base interface must reach the same function: (-4)^2 = 16.
    const Corvel::Math::IBaseFunction& narrow = GetSquareFunction();
    EXPECT_EQ(narrow.Evaluate(-4.0), 16.0);
}

} // namespace
