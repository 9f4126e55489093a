// Formula texts built into function objects: constants, functions of one and two
// variables, and the parametrized forms whose names are filled in later. A built
// function is evaluated, cloned, and stored and rebuilt from the stored document:
// the clone and the rebuilt function must give the same values.
//
// Input: one byte choosing the builder (bits 0-2), then the formula text.

#include "Math/CBinaryFunctionFormulaBuilder.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFormulaBuilder.h"
#include "Math/CConstantFunction.h"
#include "Math/CFunctionFormulaBuilder.h"
#include "Math/CParametrizedBinaryFunctionFormulaBuilder.h"
#include "Math/CParametrizedFunctionFormulaBuilder.h"
#include "Math/IBinaryFunction.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"
#include "Math/TParametrizedFunctionFormulaBuilder.h"
#include "Tests/Fuzz/FunctionChecks.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;
using namespace Corvel::Math;

namespace {

template <class T>
void ExerciseParametrized(TIParametrizedFunction<T>* built)
{
    const std::unique_ptr<TIParametrizedFunction<T>> function(built);
    if (function == nullptr)
        return;
    const CConstantFunction curve(0.25);
    const CConstantBinaryFunction surface(0.75);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(function->NewParameterNamesIterator());
    for (names->First(); !names->IsEnd(); names->Next())
        function->SetParameter(names->GetCurrent(), 0.5);
    names.reset(function->NewFunctionNamesIterator());
    for (names->First(); !names->IsEnd(); names->Next())
        function->SetFunction(names->GetCurrent(), &curve);
    names.reset(function->NewBinaryFunctionNamesIterator());
    for (names->First(); !names->IsEnd(); names->Next())
        function->SetBinaryFunction(names->GetCurrent(), &surface);
    function->SetParameter("unknown", 1.0);
    if (function->GetFunction() != nullptr)
        Fuzz::ExerciseFunction(*function->GetFunction());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::string text = Fuzz::CText(input.Rest());
    switch (choice % 6)
    {
    case 0:
        if (const std::unique_ptr<IConstant> built{ParseConstantFormula(text.c_str())})
            Fuzz::ExerciseFunction(*built);
        break;
    case 1:
        if (const std::unique_ptr<IFunction> built{ParseFunctionFormula(text.c_str(), "x")})
            Fuzz::ExerciseFunction(*built);
        break;
    case 2:
    {
        CBinaryFunctionFormulaBuilder builder("x", "y");
        if (const std::unique_ptr<IBinaryFunction> built{builder.ParseAndBuild(text.c_str())})
            Fuzz::ExerciseFunction(*built);
        break;
    }
    case 3:
        ExerciseParametrized(ParseParametrizedConstantFormula(text.c_str()));
        break;
    case 4:
        ExerciseParametrized(ParseParametrizedFunctionFormula(text.c_str(), "x"));
        break;
    case 5:
        ExerciseParametrized(ParseParametrizedBinaryFunctionFormula(text.c_str(), "x", "y"));
        break;
    }
    return 0;
}
