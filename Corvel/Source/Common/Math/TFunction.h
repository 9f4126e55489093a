/*
 * Turns plain double-to-double library functions into polymorphic function objects. A macro ties
 * each listed library function to a class identifier through a template specialisation, and the
 * class template picks that identifier up at compile time, so type and behaviour both follow from
 * the one template argument. The objects carry no data, which is why saving and loading succeed
 * without touching the stream and a clone is simply a new object. The accessors at the end hand
 * out const references to shared instances, and code that needs an object of its own clones one.
 */
#pragma once

#include "Math/FunctionTypeInfo.h"
#include "Math/FunctionsLibrary.h"
#include "Math/IFunction.h"

#include <new>

namespace Corvel::Math
{

using LibraryFunction = double (*)(double);

// The class identifier of each member of the library.
template <LibraryFunction F> struct TFunctionInfo;

// Each use writes one full specialisation: the Log line, for instance, defines
// TFunctionInfo<&FunctionsLibrary::Log>. The primary template is only declared, so TFunction over
// a function without a line here does not compile. A name listed twice is a compile error too, but
// an identifier used twice is not, so a new line needs a fresh one.
#define CORVEL_FUNCTION_MEMBER(Name, ID)                                                                     \
    template <> struct TFunctionInfo<&FunctionsLibrary::Name>                                                \
    {                                                                                                        \
        static constexpr const char* kClassID = ID;                                                          \
    };

CORVEL_FUNCTION_MEMBER(Identity, "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}")
CORVEL_FUNCTION_MEMBER(Negate, "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}")
CORVEL_FUNCTION_MEMBER(Square, "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}")
CORVEL_FUNCTION_MEMBER(SquareRoot, "{9BA5267D-D300-4315-8C25-BDF46423F139}")
CORVEL_FUNCTION_MEMBER(SignedSquare, "{9753A270-3E4D-48B8-AA98-37483A960268}")
CORVEL_FUNCTION_MEMBER(SignedSquareRoot, "{44A1E876-9610-4AF3-8684-D90A779E2E7B}")
CORVEL_FUNCTION_MEMBER(NormSymSquare, "{A5C847A7-CAE4-4950-AE75-F03245ACDAD9}")
CORVEL_FUNCTION_MEMBER(NormSymSquareRoot, "{4C6119FA-911C-4C11-80D8-9BA9BBE844DA}")
CORVEL_FUNCTION_MEMBER(Exp, "{40211AEA-B310-4254-BE94-B7E5B99CE707}")
CORVEL_FUNCTION_MEMBER(Log, "{7367BBAB-A156-48b9-A512-4F1912C56839}")
CORVEL_FUNCTION_MEMBER(NormExp, "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}")
CORVEL_FUNCTION_MEMBER(NormLog, "{94E073D9-BACD-49be-B08C-A70980F5E84E}")
CORVEL_FUNCTION_MEMBER(NormExp1, "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}")
CORVEL_FUNCTION_MEMBER(NormLog1, "{10DF14BD-357A-4458-905B-369AD2FD8B21}")
CORVEL_FUNCTION_MEMBER(NormExp2, "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}")
CORVEL_FUNCTION_MEMBER(NormLog2, "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}")
CORVEL_FUNCTION_MEMBER(NormExp3, "{F9CA1474-22AE-400b-AFC8-D9A077738A81}")
CORVEL_FUNCTION_MEMBER(NormLog3, "{7F4CF089-3DF2-40e4-83F3-736603B40160}")
CORVEL_FUNCTION_MEMBER(TodB, "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}")
CORVEL_FUNCTION_MEMBER(FromdB, "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}")
CORVEL_FUNCTION_MEMBER(Not, "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}")
CORVEL_FUNCTION_MEMBER(Cos, "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}")
CORVEL_FUNCTION_MEMBER(Sin, "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}")
CORVEL_FUNCTION_MEMBER(Tan, "{4E0F4888-B561-4e5a-9563-315B667D1E18}")
CORVEL_FUNCTION_MEMBER(Cosh, "{83C7C189-D7BB-4b92-899F-892D82545E44}")
CORVEL_FUNCTION_MEMBER(Sinh, "{07429AE8-D018-4df8-B2F3-C9534773818F}")
CORVEL_FUNCTION_MEMBER(Tanh, "{37350F24-0D6A-43ac-BAF2-EC78838DA237}")
CORVEL_FUNCTION_MEMBER(Floor, "{D40F8690-718C-4618-8C0F-0557C0DE4093}")
CORVEL_FUNCTION_MEMBER(Ceil, "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}")
CORVEL_FUNCTION_MEMBER(Round, "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}")
CORVEL_FUNCTION_MEMBER(Abs, "{7D162F87-5903-4052-9DE6-1A40211A5812}")

#undef CORVEL_FUNCTION_MEMBER

// One member of the library as a function object. It has no state, so it
// stores nothing: its class identifier says everything.
template <LibraryFunction F> class TFunction : public virtual IFunction
{
public:
    // Reading the identifier here is what makes a missing specialisation fail at compile time
    // rather than at run time.
    static constexpr const char* kClassID = TFunctionInfo<F>::kClassID;

    // Nothing is written, and this still counts as success; DeSerialize mirrors it and accepts a
    // stream that holds nothing for this object.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    ~TFunction() override = default;
    const char* GetTypeID() const override { return kClassID; }
    // F is a template argument, not a stored pointer, so there is no null case to check. Arguments
    // outside the domain of F get whatever F itself returns.
    double Evaluate(double x) const override { return F(x); } // audio thread
    // The caller owns the result and must test it, since a failed allocation gives null instead of
    // an exception.
    IFunction* Clone() const override { return new (std::nothrow) TFunction(); }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
};

// The shared prototypes, borrowed (owned 0) or cloned by their users.
// GetIdentityFunction (DefaultFunctions.h) is the default function of one variable.
const IFunction& GetIdentityFunction();
// A holder that borrows one of these must not delete it.
const IFunction& GetNegateFunction();
const IFunction& GetSquareFunction();
const IFunction& GetSquareRootFunction();
const IFunction& GetExpFunction();
const IFunction& GetLogFunction();
const IFunction& GetNormExpFunction();
const IFunction& GetNormLogFunction();
const IFunction& GetNormExp1Function();
const IFunction& GetNormLog1Function();
const IFunction& GetNormExp2Function();
const IFunction& GetNormLog2Function();
const IFunction& GetNormExp3Function();
const IFunction& GetNormLog3Function();
const IFunction& GetTodBFunction();
const IFunction& GetNotFunction();
const IFunction& GetCosFunction();
const IFunction& GetSinFunction();
const IFunction& GetTanFunction();
const IFunction& GetCoshFunction();
const IFunction& GetSinhFunction();
const IFunction& GetTanhFunction();
const IFunction& GetFloorFunction();
const IFunction& GetCeilFunction();
const IFunction& GetRoundFunction();
const IFunction& GetAbsFunction();

} // namespace Corvel::Math
