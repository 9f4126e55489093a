/*
 * Turns plain functions of two doubles into objects that can be evaluated, cloned and stored. The
 * function itself is the template argument, so each library member gives a distinct class, and
 * TBinaryFunctionInfo supplies the identifier of that class at compile time. Storing such an
 * object comes down to its type identifier, because the body it writes is empty. The getters at
 * the end give shared instances for callers that do not need their own copy.
 */
#pragma once

#include "Math/BinaryFunctionsLibrary.h"
#include "Math/FunctionTypeInfo.h"
#include "Math/IBinaryFunction.h"

#include <new>

namespace Corvel::Math {

using BinaryLibraryFunction = double (*)(double, double);

// The class identifier of each member of the library.
template <BinaryLibraryFunction F>
struct TBinaryFunctionInfo;

// The primary template has no definition, so TBinaryFunction for a library function without a line
// below fails to compile instead of running without an identifier. The named function must take
// two doubles and return a double to fit the template parameter.
#define CORVEL_BINARY_MEMBER(Name, ID)                                                                                 \
    template <>                                                                                                        \
    struct TBinaryFunctionInfo<&FunctionsLibrary::Name>                                                                \
    {                                                                                                                  \
        static constexpr const char* kClassID = ID;                                                                    \
    };

// Each identifier has to be unique and stay with its function: it is all that tells one stored
// function from another, so exchanging two would make stored data come back as the wrong
// operation.
CORVEL_BINARY_MEMBER(Average, "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}")
CORVEL_BINARY_MEMBER(Max, "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}")
CORVEL_BINARY_MEMBER(Min, "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}")
CORVEL_BINARY_MEMBER(Sum, "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}")
CORVEL_BINARY_MEMBER(Difference, "{B32E9916-D75D-4a9f-B240-C07B49A87E16}")
CORVEL_BINARY_MEMBER(Product, "{6CD1764A-CCA1-4872-B522-E5D286388A08}")
CORVEL_BINARY_MEMBER(Power, "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}")
CORVEL_BINARY_MEMBER(Division, "{B5669294-5F80-4c67-B405-5D4B61363532}")
CORVEL_BINARY_MEMBER(Module, "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}")
CORVEL_BINARY_MEMBER(Distance, "{9704DD1D-629D-45ea-AB62-D54657D47EC9}")
CORVEL_BINARY_MEMBER(Equality, "{63B8D979-D152-438a-87B6-B48231AA2B6E}")
CORVEL_BINARY_MEMBER(NotEqual, "{BA4B3571-18B4-41af-90BE-C43889CFB186}")
CORVEL_BINARY_MEMBER(LowerThan, "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}")
CORVEL_BINARY_MEMBER(LowerThanEqual, "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}")
CORVEL_BINARY_MEMBER(GreaterThan, "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}")
CORVEL_BINARY_MEMBER(GreaterThanEqual, "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}")
CORVEL_BINARY_MEMBER(And, "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}")
CORVEL_BINARY_MEMBER(Or, "{31547569-62DE-4f2d-817B-E272ACD7E188}")
CORVEL_BINARY_MEMBER(Modulo, "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}")
CORVEL_BINARY_MEMBER(X, "{665E9CCB-3130-40d1-A010-CF45501EF826}")
CORVEL_BINARY_MEMBER(Y, "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}")
CORVEL_BINARY_MEMBER(BitValue, "{4DBEFED1-6F7A-4A1A-9611-87AC7CB54F66}")

#undef CORVEL_BINARY_MEMBER

// One member of the library as a function object. It has no state, so it
// stores nothing: its class identifier says everything.
template <BinaryLibraryFunction F>
class TBinaryFunction : public virtual IBinaryFunction
{
public:
    // A compile-time constant, so the identifier can be read from the class without an object, and
    // GetTypeID returns the same pointer for each instance.
    static constexpr const char* kClassID = TBinaryFunctionInfo<F>::kClassID;

    // Success with nothing written; the type identifier has to be stored by whoever writes the
    // object.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    ~TBinaryFunction() override = default;
    const char* GetTypeID() const override { return kClassID; }
    // F is fixed at compile time, so no function pointer is stored or loaded, and the result for
    // special arguments is whatever the library function gives.
    double Evaluate(double x, double y) const override { return F(x, y); } // audio thread
    // The nothrow form returns null when memory runs out, so callers test the pointer and need no
    // exception handling. A default-constructed object is already a full copy, as there is no
    // state to carry over.
    IBinaryFunction* Clone() const override { return new (std::nothrow) TBinaryFunction(); }
    // Reads nothing and so accepts any stream. If a member with state is ever added, this method,
    // Serialize and Clone must all change together.
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
};

// The shared prototypes, borrowed (owned 0) or cloned by their users. Average is
// the default function of two variables.
const IBinaryFunction& GetAverageFunction();
// Module and Distance have classes and identifiers above but no getter in this list.
const IBinaryFunction& GetMaxFunction();
const IBinaryFunction& GetMinFunction();
const IBinaryFunction& GetSumFunction();
const IBinaryFunction& GetDifferenceFunction();
const IBinaryFunction& GetProductFunction();
const IBinaryFunction& GetPowerFunction();
const IBinaryFunction& GetDivisionFunction();
const IBinaryFunction& GetEqualityFunction();
const IBinaryFunction& GetNotEqualFunction();
const IBinaryFunction& GetLowerThanFunction();
const IBinaryFunction& GetLowerThanEqualFunction();
const IBinaryFunction& GetGreaterThanFunction();
const IBinaryFunction& GetGreaterThanEqualFunction();
const IBinaryFunction& GetAndFunction();
const IBinaryFunction& GetOrFunction();
const IBinaryFunction& GetModuloFunction();
const IBinaryFunction& GetXFunction();
const IBinaryFunction& GetYFunction();
const IBinaryFunction& GetBitValueFunction();

} // namespace Corvel::Math
