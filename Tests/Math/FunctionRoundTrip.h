/*
 * Takes a function object through storage and back, then compares it with the original by value.
 * SurvivesRoundTrip is the usual entry: for each carrier it calls RoundTripFunction to get a fresh
 * copy and hands both objects to the EvaluatesAlike overload that fits their interface. Comparison
 * is exact and stops at the first difference, whose position and two values end up in the
 * assertion message. Failures inside the round trip are recorded where they happen and reach the
 * caller as a null pointer.
 */
#pragma once

#include "Math/IBinaryFunction.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace Corvel::Test {

// Shared by the function-object suites: a function written to a carrier,
// re-created through the runtime object factory from its class identifier and
// read back must evaluate exactly like the original.

enum class ECarrier
{
    eMemory, // CMemDataObject
    eXmlText // CXmlDataObject saved to text and loaded into a new document
};

namespace Detail {

// No tolerance: a restored function has to give the same double. Two NaNs count as equal although
// == denies it, while 0.0 and -0.0 are not told apart.
inline bool SameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

inline ::testing::AssertionResult Differs(const char* at, double expected, double actual)
{
    // 17 significant digits distinguish any two different doubles, so the message never shows two
    // equal-looking numbers. `at` is read only during the call, which lets callers pass c_str() of
    // a temporary.
    std::ostringstream text;
    text.precision(17);
    text << at << ": expected " << expected << ", got " << actual;
    return ::testing::AssertionFailure() << text.str();
}

inline std::string Point(double x)
{
    std::ostringstream text;
    text.precision(17);
    text << "at x = " << x;
    return text.str();
}

inline std::string Point(double x, double y)
{
    std::ostringstream text;
    text.precision(17);
    text << "at (" << x << ", " << y << ")";
    return text.str();
}

} // namespace Detail

// Evaluates both at `count` points evenly spread over [low, high] (ends included).
inline ::testing::AssertionResult EvaluatesAlike(const Math::IFunction& expected, const Math::IFunction& actual,
                                                 double low = -4.0, double high = 4.0, int count = 100)
{
    for (int i = 0; i < count; ++i) {
        // The product is a double before the division, so no integer truncation occurs. With the
        // defaults the step is 8/99 and i = 99 lands on 4. A count of 1 samples only `low` instead
        // of dividing by zero.
        const double x = count > 1 ? low + (high - low) * i / (count - 1) : low;
        const double a = expected.Evaluate(x);
        const double b = actual.Evaluate(x);
        if (!Detail::SameValue(a, b))
            return Detail::Differs(Detail::Point(x).c_str(), a, b);
    }
    return ::testing::AssertionSuccess();
}

// Evaluates both on a 10 × 10 grid over [low, high]² (100 points).
inline ::testing::AssertionResult EvaluatesAlike(const Math::IBinaryFunction& expected,
                                                 const Math::IBinaryFunction& actual, double low = -4.0,
                                                 double high = 4.0, int count = 100)
{
    // Rounded down to a whole side: 100 gives 10, and 50 gives 7, so 49 points. `count` has to be
    // at least 4, because the step divides by side - 1.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(count)));
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = low + (high - low) * i / (side - 1);
            const double y = low + (high - low) * j / (side - 1);
            const double a = expected.Evaluate(x, y);
            const double b = actual.Evaluate(x, y);
            if (!Detail::SameValue(a, b))
                return Detail::Differs(Detail::Point(x, y).c_str(), a, b);
        }
    }
    return ::testing::AssertionSuccess();
}

// The unnamed parameters take the range that SurvivesRoundTrip passes to every overload; a
// constant has nothing to sample.
inline ::testing::AssertionResult EvaluatesAlike(const Math::IConstant& expected, const Math::IConstant& actual,
                                                 double = 0.0, double = 0.0, int = 0)
{
    if (!Detail::SameValue(expected.GetValue(), actual.GetValue()))
        return Detail::Differs("value", expected.GetValue(), actual.GetValue());
    return ::testing::AssertionSuccess();
}

// Serialize → CreateObject(GetTypeID(), I's interface identifier) → DeSerialize.
// Null, with a test failure recorded, when any step fails.
template <class I>
std::unique_ptr<I> RoundTripFunction(const I& function, ECarrier carrier = ECarrier::eMemory)
{
    const char* classID = function.GetTypeID();
    if (classID == nullptr) {
        ADD_FAILURE() << "no class identifier";
        return nullptr;
    }
    auto created = std::unique_ptr<I>(
        static_cast<I*>(Runtime::CreateObject(classID, Runtime::TTypeInfo<I>::GetID())));
    if (created == nullptr) {
        ADD_FAILURE() << "the factory does not create " << classID;
        return nullptr;
    }

    // Kept apart so that the message below can say which half failed. Reading is attempted even
    // when writing was refused.
    bool written = false;
    bool read = false;
    if (carrier == ECarrier::eMemory) {
        // The carrier is gone before the copy is evaluated, so the copy must own everything it
        // read.
        Serialization::CMemDataObject data;
        written = function.Serialize(data);
        read = created->DeSerialize(data);
    } else {
        Serialization::CXmlDataObject data("Function");
        written = function.Serialize(data);
        char* text = nullptr;
        if (!data.SaveToString(text)) {
            ADD_FAILURE() << "XML text not made for " << classID;
            return nullptr;
        }
        Serialization::CXmlDataObject reloaded("Function");
        const bool loaded = reloaded.LoadFromString(text);
        // The caller owns the text. Releasing it before the result is tested covers both the
        // failing and the normal path.
        delete[] text;
        if (!loaded) {
            ADD_FAILURE() << "XML text not reloaded for " << classID;
            return nullptr;
        }
        read = created->DeSerialize(reloaded);
    }
    if (!written || !read) {
        ADD_FAILURE() << classID << (written ? " was not read back" : " was not written");
        return nullptr;
    }
    // Compared by content, since the two objects may return different pointers; the null test
    // comes first because strcmp needs a string.
    if (created->GetTypeID() == nullptr || std::strcmp(created->GetTypeID(), classID) != 0) {
        ADD_FAILURE() << "re-created object names another class than " << classID;
        return nullptr;
    }
    return created;
}

// The whole check: both carriers, 100 sample points over [low, high].
template <class I>
::testing::AssertionResult SurvivesRoundTrip(const I& function, double low = -4.0, double high = 4.0)
{
    for (const ECarrier carrier : {ECarrier::eMemory, ECarrier::eXmlText}) {
        const std::unique_ptr<I> copy = RoundTripFunction(function, carrier);
        // RoundTripFunction has already recorded the precise reason, so this text stays general.
        if (copy == nullptr)
            return ::testing::AssertionFailure() << "round trip failed";
        ::testing::AssertionResult alike = EvaluatesAlike(function, *copy, low, high);
        // Names the carrier, because the evaluated point alone does not show which pass went
        // wrong.
        if (!alike)
            return alike << (carrier == ECarrier::eMemory ? " (memory carrier)" : " (XML text carrier)");
    }
    return ::testing::AssertionSuccess();
}

} // namespace Corvel::Test
