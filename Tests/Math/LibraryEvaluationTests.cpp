/*
 * Builds one instance of many function objects and proves that evaluating them never allocates,
 * for ordinary and extreme arguments alike. MakeLibrary collects 49 curves: 31 plain members,
 * composites put together in code, two frequency responses, and objects as the factory delivers
 * them. The test prepares curves and arguments first and starts the allocation counter last, so
 * that only the calls to Evaluate are measured. Results are not checked, since many arguments lie
 * outside the domain of some curve.
 */
#include "Math/CConstantFunction.h"
#include "Math/CFunctionMTRefCountProxy.h"
#include "Math/CFunctionProxy.h"
#include "Math/CFunctionsCombination.h"
#include "Math/CFunctionsComposition.h"
#include "Math/CFunctionsIf.h"
#include "Math/CMonoQuadGain.h"
#include "Math/CMonoQuadPhaseShift.h"
#include "Math/DefaultFunctions.h"
#include "Math/TFunction.h"
#include "Math/TFunctionsOperation.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{

using namespace Corvel::Math;
namespace FL = Corvel::Math::FunctionsLibrary;
namespace Responses = Corvel::Audio::DSP::Functions;

// The fold over the comma operator adds one TFunction per template argument, in the order given.
template <LibraryFunction... F> void AddMembers(std::vector<std::unique_ptr<IFunction>>& functions)
{
    (functions.push_back(std::make_unique<TFunction<F>>()), ...);
}

template <class Operation> std::unique_ptr<IFunction> MakeOperation()
{
    // Built with true and given heap-made members to which no pointer is kept here. Of the three
    // slots, index 1 is never filled, so evaluation also meets a gap.
    auto operation = std::make_unique<Operation>(true);
    operation->SetCount(3);
    operation->SetAt(0, new CConstantFunction(2.0));
    operation->SetAt(2, GetCosFunction().Clone());
    return operation;
}

// Every curve the library offers, as built by code and by the factory.
std::vector<std::unique_ptr<IFunction>> MakeLibrary()
{
    std::vector<std::unique_ptr<IFunction>> functions;
    AddMembers<FL::Identity, FL::Negate, FL::Square, FL::SquareRoot, FL::SignedSquare, FL::SignedSquareRoot,
               FL::NormSymSquare, FL::NormSymSquareRoot, FL::Exp, FL::Log, FL::NormExp, FL::NormLog,
               FL::NormExp1, FL::NormLog1, FL::NormExp2, FL::NormLog2, FL::NormExp3, FL::NormLog3, FL::TodB,
               FL::FromdB, FL::Not, FL::Cos, FL::Sin, FL::Tan, FL::Cosh, FL::Sinh, FL::Tanh, FL::Floor,
               FL::Ceil, FL::Round, FL::Abs>(functions);
    // Notices a member dropped from or added to the list above. EXPECT is used because ASSERT
    // cannot return from a function with a result.
    EXPECT_EQ(functions.size(), 31u);

    functions.push_back(std::make_unique<CFunctionProxy>(GetSquareFunction().Clone()));
    functions.push_back(std::make_unique<CFunctionsCombination>(
        GetSinFunction().Clone(), GetCosFunction().Clone(), GetSumFunction().Clone(), true));
    // The opposite arrangement to MakeOperation: false goes with addresses of shared library
    // functions, which this object must not delete. Index 1 is left unset again.
    auto composition = std::make_unique<CFunctionsComposition>(3, false);
    composition->SetAt(0, &GetSquareFunction());
    composition->SetAt(2, &GetTodBFunction());
    functions.push_back(std::move(composition));
    functions.push_back(MakeOperation<TFunctionsOperation<FL::Sum>>());
    functions.push_back(MakeOperation<TFunctionsOperation<FL::Difference>>());
    functions.push_back(MakeOperation<TFunctionsOperation<FL::Product>>());
    functions.push_back(MakeOperation<TFunctionsOperation<FL::Division>>());

    auto gain = std::make_unique<Responses::CMonoQuadGain>();
    auto phase = std::make_unique<Responses::CMonoQuadPhaseShift>();
    // Both responses inherit these coefficients, so one loop sets them through the base class. The
    // casts give the list a single element type.
    for (Responses::CMonoQuadFrequencyResponse* response :
         {static_cast<Responses::CMonoQuadFrequencyResponse*>(gain.get()),
          static_cast<Responses::CMonoQuadFrequencyResponse*>(phase.get())})
    {
        response->inputCoeff0 = 0.8;
        response->inputCoeff1 = -0.3;
        response->outputCoeff1 = 0.5;
        response->invSampleRate = 1.0 / 48000.0;
    }
    // Has to follow the loop, because the moved-from pointers are empty afterwards.
    functions.push_back(std::move(gain));
    functions.push_back(std::move(phase));

    functions.push_back(std::make_unique<CConstantFunction>(2.5));
    functions.push_back(std::make_unique<CFunctionMTRefCountProxy>(GetSinFunction().Clone()));
    // The factory may return null, which is stored as it is; the test checks every pointer before
    // evaluating.
    functions.emplace_back(static_cast<IFunction*>(
        Corvel::Runtime::CreateObject(CFunctionsIf::kClassID, IFunction::kInterfaceID)));

    // The factory-made state of each composite evaluates too.
    for (const char* classID : {CFunctionProxy::kClassID, CFunctionsCombination::kClassID,
                                CFunctionsComposition::kClassID, TFunctionsOperation<FL::Product>::kClassID,
                                Responses::CMonoQuadGain::kClassID, Responses::CMonoQuadPhaseShift::kClassID})
        functions.emplace_back(
            static_cast<IFunction*>(Corvel::Runtime::CreateObject(classID, IFunction::kInterfaceID)));
    return functions;
}

TEST(LibraryEvaluationTests, EvaluatingAnyCurveAllocatesNothing)
{
    const std::vector<std::unique_ptr<IFunction>> functions = MakeLibrary();
    std::vector<double> points;
    // 201 points from -50 to 50 in steps of 0.5, all exact in binary. Filling the vector
    // allocates, so it is done before the counter exists.
    for (int i = 0; i <= 200; ++i)
        points.push_back(-50.0 + 0.5 * i);
    // Both zeros, infinities and NaN are included, and 3e9 lies beyond a signed 32-bit integer,
    // which matters to code that converts its argument.
    for (const double special :
         {0.0, -0.0, 1e-300, 3e9, -3e9, 30000.0, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        points.push_back(special);
    for (const auto& function : functions)
        ASSERT_NE(function, nullptr);

    // Volatile forces each result to be stored, so no evaluation can be optimised away. The value
    // itself becomes NaN and means nothing.
    volatile double sink = 0.0;
    Corvel::Test::CAllocationCounter counter;
    for (const auto& function : functions)
    {
        // The same object seen through its base interface, so that both ways of calling Evaluate
        // are covered.
        const IBaseFunction& narrow = *function;
        for (const double x : points)
            sink = sink + function->Evaluate(x) + narrow.Evaluate(x);
    }
    // One total for all curves: a failure tells that something allocated, not which curve did.
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
