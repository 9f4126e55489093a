#pragma once

// Checks shared by the targets that build function objects: evaluation at awkward
// points, the clone, and the stored form read back through the object factory.

#include "Math/IBinaryFunction.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/TRuntimeDeSerializer.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <limits>
#include <memory>
#include <string>

namespace Corvel::Fuzz {

inline constexpr double kPoints[] = {0.0, -1.5, 2.0, 1e300, -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};

inline double Value(const Math::IConstant& f, double, double) { return f.GetValue(); }
inline double Value(const Math::IFunction& f, double x, double) { return f.Evaluate(x); }
inline double Value(const Math::IBinaryFunction& f, double x, double y) { return f.Evaluate(x, y); }

template <class T>
void ExpectSameValues(const T& a, const T& b, const char* what)
{
    for (double x : kPoints)
        Check(SameNumber(Value(a, x, 0.5), Value(b, x, 0.5)), what);
}

// Evaluates, clones, and rebuilds the function from its stored form. A function that
// cannot be written (a parametrized formula's placeholders) is not stored.
template <class T>
void ExerciseFunction(const T& function)
{
    for (double x : kPoints)
        for (double y : kPoints)
            Value(function, x, y);

    const std::unique_ptr<T> clone(function.Clone());
    Check(clone != nullptr, "a function clones");
    ExpectSameValues(function, *clone, "a clone gives the same values");

    Serialization::CXmlDataObject document("function");
    const Serialization::CTypeSerializer writer(&function);
    if (!writer.Serialize(document))
        return;
    const std::string text = SaveText(document);
    Serialization::CXmlDataObject stored("function");
    Check(stored.LoadFromString(text.c_str()), "a stored function loads");
    T* rebuilt = nullptr;
    Serialization::TRuntimeDeSerializer<T> reader(&rebuilt);
    Check(reader.DeSerialize(stored) && rebuilt != nullptr, "a stored function is rebuilt");
    const std::unique_ptr<T> owned(rebuilt);
    ExpectSameValues(function, *rebuilt, "a rebuilt function gives the same values");
}

} // namespace Corvel::Fuzz
