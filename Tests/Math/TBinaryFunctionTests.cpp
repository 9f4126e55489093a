/*
 * Checks the two-operand library functions first as plain function pointers, then through the
 * objects that wrap them. Tables of numbers pin operand order, NaN handling and integer
 * truncation; the later tests reach the functions through shared prototypes, a clone and objects
 * the factory makes from a class identifier. A factory-made object passes when it reports the
 * identifier it was requested by, survives a serialization round trip and is refused under a
 * foreign interface.
 */
#include "Math/TBinaryFunction.h"

#include "Runtime/CObjectsFactory.h"
#include "Tests/Math/FunctionRoundTrip.h"

#include "Tests/Support/NonFiniteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using namespace Corvel::Math;
namespace FL = Corvel::Math::FunctionsLibrary;

using Corvel::Test::kInf;
using Corvel::Test::kNaN;

struct SBinaryLibraryCase
{
    // Printed when a case fails; several BitValue entries also spell out the mask that their
    // second operand leads to.
    const char* name;
    double (*function)(double, double);
    double x;
    double y;
    double expected; // NaN: the result must be NaN
};

TEST(TBinaryFunctionTests, LibraryFollowsIeeeRulesAtTheEdges)
{
    // Max and Min yield the second operand when a comparison with NaN fails, so operand order
    // matters: Max(NaN, 1) is 1 but Max(1, NaN) is NaN. BitValue tests x against twice the
    // truncated y, not against 1 shifted by y: for (6, 3) the mask is 6 and 6 & 6 is nonzero,
    // giving 1, while for (8, 3) 8 & 6 is 0.
    const SBinaryLibraryCase cases[] = {
        {"Max(NaN, 1)", FL::Max, kNaN, 1.0, 1.0},
        {"Max(1, NaN)", FL::Max, 1.0, kNaN, kNaN},
        {"Min(NaN, 1)", FL::Min, kNaN, 1.0, 1.0},
        {"Min(1, NaN)", FL::Min, 1.0, kNaN, kNaN},
        {"Max(2, 3)", FL::Max, 2.0, 3.0, 3.0},
        {"Min(2, 3)", FL::Min, 2.0, 3.0, 2.0},
        {"Average(2, 5)", FL::Average, 2.0, 5.0, 3.5},
        {"Equality(NaN, NaN)", FL::Equality, kNaN, kNaN, 0.0},
        {"NotEqual(NaN, NaN)", FL::NotEqual, kNaN, kNaN, 1.0},
        {"LowerThan(NaN, 1)", FL::LowerThan, kNaN, 1.0, 0.0},
        {"LowerThanEqual(1, 1)", FL::LowerThanEqual, 1.0, 1.0, 1.0},
        {"GreaterThan(2, 1)", FL::GreaterThan, 2.0, 1.0, 1.0},
        {"GreaterThanEqual(1, NaN)", FL::GreaterThanEqual, 1.0, kNaN, 0.0},
        {"And(NaN, 1)", FL::And, kNaN, 1.0, 0.0},
        {"And(2, -1)", FL::And, 2.0, -1.0, 1.0},
        {"Or(NaN, 0)", FL::Or, kNaN, 0.0, 0.0},
        {"Or(-0, 0)", FL::Or, -0.0, 0.0, 0.0},
        {"Or(0, 3)", FL::Or, 0.0, 3.0, 1.0},
        {"BitValue(6, 1): mask 2", FL::BitValue, 6.0, 1.0, 1.0},
        {"BitValue(6, 3): mask 6", FL::BitValue, 6.0, 3.0, 1.0},
        {"BitValue(8, 3)", FL::BitValue, 8.0, 3.0, 0.0},
        {"BitValue(5, 0): mask 0", FL::BitValue, 5.0, 0.0, 0.0},
        {"BitValue(6.9, 1.9): truncated", FL::BitValue, 6.9, 1.9, 1.0},
        {"BitValue(-1, -1): mask -2", FL::BitValue, -1.0, -1.0, 1.0},
        {"Modulo(-7, 3)", FL::Modulo, -7.0, 3.0, -1.0},
        {"Modulo(7, 0)", FL::Modulo, 7.0, 0.0, kNaN},
        {"Division(1, 0)", FL::Division, 1.0, 0.0, kInf},
        {"Division(0, 0)", FL::Division, 0.0, 0.0, kNaN},
        {"Power(2, 10)", FL::Power, 2.0, 10.0, 1024.0},
        {"Power(-8, 0.5)", FL::Power, -8.0, 0.5, kNaN},
        {"Distance(2, 5)", FL::Distance, 2.0, 5.0, 3.0},
        {"Module(3, 4)", FL::Module, 3.0, 4.0, 5.0},
        {"Module(1e200, 1e200)", FL::Module, 1e200, 1e200, kInf},
        {"Sum(1, 2)", FL::Sum, 1.0, 2.0, 3.0},
        {"Difference(1, 2)", FL::Difference, 1.0, 2.0, -1.0},
        {"Product(3, -2)", FL::Product, 3.0, -2.0, -6.0},
        {"X(1, 2)", FL::X, 1.0, 2.0, 1.0},
        {"Y(1, 2)", FL::Y, 1.0, 2.0, 2.0},
    };
    for (const SBinaryLibraryCase& c : cases) {
        const double value = c.function(c.x, c.y);
        // NaN compares unequal even to itself, so an expected NaN needs its own branch. The
        // equality in the other branch accepts -0 for 0.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value)) << c.name << " gave " << value;
        else
            EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(TBinaryFunctionTests, BitValueOutsideTheIntegerRangesIsDefined)
{
    // Out of range and NaN truncate to the lowest integer, as the processor's
    // conversion does, never to undefined behaviour.
    EXPECT_EQ(FL::BitValue(kNaN, 1.0), 0.0);        // INT64_MIN has no bit 1
    // 3e9 exceeds 2147483647 and so becomes -2147483648; doubled, that is -2^32, whose low 32 bits
    // are all 0. The first operand has all bits set, so the 0 comes from the mask alone.
    EXPECT_EQ(FL::BitValue(-1.0, 3e9), 0.0);        // mask 2 · INT32_MIN wraps to 0
    EXPECT_EQ(FL::BitValue(1e30, -1.0), 1.0);       // INT64_MIN & -2
    EXPECT_EQ(FL::BitValue(-1.0, 1073741824.0), 1.0); // 2^30 · 2 wraps to INT32_MIN, widened with its sign
}

TEST(TBinaryFunctionTests, MemberObjectsEvaluateTheirLibraryFunction)
{
    const TBinaryFunction<FL::Max> max;
    EXPECT_EQ(max.Evaluate(1.0, 2.0), 2.0);
    // Pins the operand order too: with the operands swapped, Max would give 1 instead of NaN.
    EXPECT_TRUE(std::isnan(max.Evaluate(1.0, kNaN)));
    EXPECT_EQ(GetDifferenceFunction().Evaluate(5.0, 2.0), 3.0);
    EXPECT_EQ(GetAverageFunction().Evaluate(1.0, 2.0), 1.5);

    // The clone belongs to the caller, so it goes straight into a unique_ptr.
    const std::unique_ptr<IBinaryFunction> clone(GetPowerFunction().Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetTypeID(), "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}");
    EXPECT_NE(clone.get(), &GetPowerFunction());
    // 3^2 is 9 while 2^3 is 8, so swapped operands would show here.
    EXPECT_EQ(clone->Evaluate(3.0, 2.0), 9.0);
}

TEST(TBinaryFunctionTests, PrototypesAreSharedInstances)
{
    EXPECT_EQ(&GetAverageFunction(), &GetAverageFunction());
    EXPECT_NE(static_cast<const void*>(&GetMaxFunction()), static_cast<const void*>(&GetMinFunction()));
    EXPECT_STREQ(GetBitValueFunction().GetTypeID(), "{4DBEFED1-6F7A-4A1A-9611-87AC7CB54F66}");
}

TEST(TBinaryFunctionTests, EveryMemberRegistersUnderItsClassIdentifier)
{
    const char* const classIDs[] = {
        "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}", "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}",
        "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}", "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}",
        "{B32E9916-D75D-4a9f-B240-C07B49A87E16}", "{6CD1764A-CCA1-4872-B522-E5D286388A08}",
        "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}", "{B5669294-5F80-4c67-B405-5D4B61363532}",
        "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}", "{9704DD1D-629D-45ea-AB62-D54657D47EC9}",
        "{63B8D979-D152-438a-87B6-B48231AA2B6E}", "{BA4B3571-18B4-41af-90BE-C43889CFB186}",
        "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}", "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}",
        "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}", "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}",
        "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}", "{31547569-62DE-4f2d-817B-E272ACD7E188}",
        "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}", "{665E9CCB-3130-40d1-A010-CF45501EF826}",
        "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}", "{4DBEFED1-6F7A-4A1A-9611-87AC7CB54F66}",
    };
    for (const char* classID : classIDs) {
        // static_cast makes no run-time check, so the interface identifier passed to CreateObject
        // must name the same type as the cast.
        std::unique_ptr<IBinaryFunction> created(
            static_cast<IBinaryFunction*>(Corvel::Runtime::CreateObject(classID, IBinaryFunction::kInterfaceID)));
        // A missing registration ends the whole test here, because the lines below dereference the
        // object.
        ASSERT_NE(created, nullptr) << classID;
        EXPECT_STREQ(created->GetTypeID(), classID);
        EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(*created)) << classID;
        // A two-operand class must be refused under the one-variable and constant interfaces;
        // otherwise a caller would cast the result to an unrelated type.
        EXPECT_EQ(Corvel::Runtime::CreateObject(classID, IFunction::kInterfaceID), nullptr) << classID;
        EXPECT_EQ(Corvel::Runtime::CreateObject(classID, IConstant::kInterfaceID), nullptr) << classID;
    }
}

} // namespace
