/*
 * Compiles formula texts into parameters, curves and surfaces, binds named sources to them, and
 * checks the recomputed values, the change notifications and the merged gesture events. The three
 * Make helpers parse a text and wrap the result in the matching capture object, while sources are
 * plain capture objects or CSourceParam. Control runs from a source's SetValue or BeginCapture
 * through the binding into the formula's own events, where counters and loggers pick it up.
 * Sources are declared before the formula they feed, so the formula is destroyed first and
 * detaches while they still exist.
 */
#include "DataModel/TParametrizedCaptureObject.h"

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureSurface.h"
#include "Math/CConstantFunction.h"
#include "Math/CParametrizedBinaryFunctionFormulaBuilder.h"
#include "Math/CParametrizedFunctionFormulaBuilder.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "Math/TParametrizedFunctionFormulaBuilder.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel::DataModel::Objects;
using Corvel::Math::CConstantFunction;
using Corvel::Test::CEventLogger;
using Corvel::Test::CNotificationCounter;

namespace
{

// A text that does not parse yields null. The expectation records it together with the text but
// does not stop, because an ASSERT needs a function returning void; the object is then built
// around the null formula.
std::unique_ptr<CFormulaCaptureParam> MakeFormulaParam(const char* text)
{
    auto* compiled = Corvel::Math::ParseParametrizedConstantFormula(text);
    EXPECT_NE(compiled, nullptr) << text;
    return std::make_unique<CFormulaCaptureParam>(compiled);
}

std::unique_ptr<CFormulaCaptureCurve> MakeFormulaCurve(const char* text)
{
    // "x" names the argument that Evaluate supplies. Other names in the text, such as g and k in
    // "g(x)*k", are left for binding.
    auto* compiled = Corvel::Math::ParseParametrizedFunctionFormula(text, "x");
    EXPECT_NE(compiled, nullptr) << text;
    return std::make_unique<CFormulaCaptureCurve>(compiled);
}

std::unique_ptr<CFormulaCaptureSurface> MakeFormulaSurface(const char* text)
{
    // Both argument names are reserved for Evaluate, so in "s(x,y)+c" only s and c remain to be
    // bound.
    auto* compiled = Corvel::Math::ParseParametrizedBinaryFunctionFormula(text, "x", "y");
    EXPECT_NE(compiled, nullptr) << text;
    return std::make_unique<CFormulaCaptureSurface>(compiled);
}

// A parameter wide enough for every value the tests write.
class CSourceParam : public CCaptureParam
{
public:
    explicit CSourceParam(double value)
    {
        // The range goes in before the value, so a start such as 20.0 meets the wide range and not
        // the one a fresh CCaptureParam has.
        GetInfo().SetMinValue(-1000.0);
        GetInfo().SetMaxValue(1000.0);
        SetValue(value);
    }
};

TEST(TParametrizedCaptureObject, AFormulaParamIsTheSumOfItsBoundSourcesAndNotifiesOncePerChange)
{
    CSourceParam a(2.0);
    CSourceParam b(5.0);
    auto formula = MakeFormulaParam("a+b");
    // Unbound variables act as 0.
    EXPECT_EQ(formula->GetValue(), 0.0);

    // Attached before the bindings, because binding itself notifies and is part of what is
    // counted.
    CNotificationCounter changes(formula->GetValueChangedEvent());
    formula->ConnectParam("a", a);
    formula->ConnectParam("b", b);
    EXPECT_EQ(formula->GetValue(), 7.0);
    // Take also resets the count, so each later expectation covers only what happened since the
    // previous one.
    EXPECT_EQ(changes.Take(), 2); // one per binding

    a.SetValue(10.0);
    EXPECT_EQ(formula->GetValue(), 15.0);
    EXPECT_EQ(changes.Take(), 1);

    // Every change of a source is one notification, whatever the result.
    b.SetValue(-3.0);
    // The two writes pass through 10 - 3 = 7 and end at 13 - 3 = 10.
    a.SetValue(13.0);
    EXPECT_EQ(formula->GetValue(), 10.0);
    EXPECT_EQ(changes.Take(), 2);
}

TEST(TParametrizedCaptureObject, AFormulaParamReadsItsTextThroughItsDescriptor)
{
    CSourceParam a(1.5);
    auto formula = MakeFormulaParam("a*2");
    formula->ConnectParam("a", a);
    // The unit is set on the formula's own descriptor, not on that of the source.
    formula->GetInfo().SetUnit("dB");
    char* text = formula->GetValueAsText();
    ASSERT_NE(text, nullptr);
    // The text is an array the caller must free, so it is copied first; the copy also serves the
    // failure messages below.
    const std::string value(text);
    delete[] text;
    // Looks for the digit of 1.5 * 2 = 3 and not for the whole text, which leaves the number of
    // decimals open.
    EXPECT_NE(value.find("3"), std::string::npos) << value;
    EXPECT_NE(value.find(" dB"), std::string::npos) << value;
}

TEST(TParametrizedCaptureObject, AFormulaCurveBindsCallsAsCurvesAndNamesAsNumbers)
{
    CCaptureCurve g;
    CSourceParam k(3.0);
    // A name followed by parentheses is bound with ConnectCurve, a bare name with ConnectParam.
    // Before either is bound, x = 4 gives 4 * 0 = 0.
    auto formula = MakeFormulaCurve("g(x)*k");
    // Unbound: g is the identity, k is 0.
    EXPECT_EQ(formula->GetValue().Evaluate(4.0), 0.0);

    // A fresh capture curve is the identity as well, so with k = 3 the result is x * 3, for
    // example -6 at x = -2.
    formula->ConnectCurve("g", g);
    formula->ConnectParam("k", k);
    for (const double x : {-2.0, 0.5, 4.0})
        EXPECT_DOUBLE_EQ(formula->GetValue().Evaluate(x), x * 3.0) << x;

    CNotificationCounter changes(formula->GetValueChangedEvent());
    g.SetValue(Corvel::Math::GetSquareFunction());
    EXPECT_EQ(changes.Take(), 1);
    // With the square in g, x = 4 gives 16 * 3 = 48.
    for (const double x : {-2.0, 0.5, 4.0})
        EXPECT_DOUBLE_EQ(formula->GetValue().Evaluate(x), x * x * 3.0) << x;

    // The curve's value is the compiled function itself, updated in place.
    const Corvel::Math::IFunction* held = &formula->GetValue();
    // Whoever kept the reference sees the new factor without fetching the value again: at 2.0 it
    // now yields 4 * -1 = -4.
    k.SetValue(-1.0);
    EXPECT_EQ(&formula->GetValue(), held);
    EXPECT_DOUBLE_EQ(formula->GetValue().Evaluate(2.0), -4.0);
    EXPECT_EQ(changes.Take(), 1);
}

TEST(TParametrizedCaptureObject, AFormulaSurfaceBindsTwoArgumentCalls)
{
    CCaptureSurface s;
    CSourceParam offset(1.0);
    auto formula = MakeFormulaSurface("s(x,y)+c");
    // Unbound: s is the average of its arguments.
    EXPECT_DOUBLE_EQ(formula->GetValue().Evaluate(2.0, 4.0), 3.0);

    formula->ConnectSurface("s", s);
    // The name passed here decides the binding; what the source variable is called plays no part.
    formula->ConnectParam("c", offset);
    EXPECT_DOUBLE_EQ(formula->GetValue().Evaluate(2.0, 4.0), 1.0); // empty surface is 0

    CNotificationCounter changes(formula->GetValueChangedEvent());
    s.SetValue(Corvel::Math::GetProductFunction());
    EXPECT_EQ(changes.Take(), 1);
    // The product 2 * 4 plus the offset 1 gives 9.
    EXPECT_DOUBLE_EQ(formula->GetValue().Evaluate(2.0, 4.0), 9.0);
}

TEST(TParametrizedCaptureObject, ANameTheFormulaDoesNotUseIsBoundSilently)
{
    CSourceParam unused(4.0);
    auto formula = MakeFormulaParam("1+2");
    // Connected before the binding, so that both the binding and the later change of the source
    // are shown to be silent.
    CNotificationCounter changes(formula->GetValueChangedEvent());
    formula->ConnectParam("z", unused);
    unused.SetValue(8.0);
    EXPECT_EQ(changes.GetCount(), 0);
    EXPECT_EQ(formula->GetValue(), 3.0);
}

// Gesture counting: only the first begin and the last end of the sources are passed on.
TEST(TParametrizedCaptureObject, GesturesOfSeveralSourcesAreMergedIntoOne)
{
    CSourceParam a(0.0);
    CSourceParam b(0.0);
    auto formula = MakeFormulaParam("a-b");
    formula->ConnectParam("a", a);
    formula->ConnectParam("b", b);
    // Both loggers append to one string, which checks the order across the two events as well as
    // their number.
    std::string log;
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    formula->GetCaptureBegunEvent().Connect(begun);
    formula->GetCaptureEndedEvent().Connect(ended);

    // The source count runs 0, 1, 2, 1, 0, and only the steps away from 0 and back to 0 raise an
    // event.
    a.BeginCapture();
    b.BeginCapture();
    EXPECT_EQ(log, "b");
    // The object's own captured state never follows its sources.
    EXPECT_FALSE(formula->IsCaptured());
    a.EndCapture();
    EXPECT_EQ(log, "b");
    b.EndCapture();
    EXPECT_EQ(log, "be");
    EXPECT_EQ(formula->GetSourceCaptureCount(), 0);

    // The loggers are declared after the formula and so are destroyed before it; they are
    // disconnected here while they still exist.
    formula->GetCaptureBegunEvent().DisconnectAll(&begun);
    formula->GetCaptureEndedEvent().DisconnectAll(&ended);
}

TEST(TParametrizedCaptureObject, ASourceInAGestureWhenBoundCountsAtOnce)
{
    CCaptureCurve g;
    // The gesture starts before there is a binding, so the formula receives no begin event from g.
    // Connecting has to look at the source's state, raise the count from 0 to 1 and announce the
    // begin itself.
    g.BeginCapture();
    auto formula = MakeFormulaCurve("g(x)");
    CNotificationCounter begun(formula->GetCaptureBegunEvent());
    CNotificationCounter ended(formula->GetCaptureEndedEvent());
    formula->ConnectCurve("g", g);
    EXPECT_EQ(begun.GetCount(), 1);
    EXPECT_EQ(formula->GetSourceCaptureCount(), 1);
    g.EndCapture();
    EXPECT_EQ(ended.GetCount(), 1);
}

TEST(TParametrizedCaptureObject, BindingANameAgainReplacesTheFirstSource)
{
    CSourceParam first(1.0);
    CSourceParam second(20.0);
    auto formula = MakeFormulaParam("a");
    formula->ConnectParam("a", first);
    formula->ConnectParam("a", second);
    EXPECT_EQ(formula->GetValue(), 20.0);

    CNotificationCounter changes(formula->GetValueChangedEvent());
    first.SetValue(5.0);
    EXPECT_EQ(changes.Take(), 0);
    EXPECT_EQ(formula->GetValue(), 20.0);
    second.SetValue(6.0);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(formula->GetValue(), 6.0);

    // A replaced binding keeps the gesture it counted: the count is not changed.
    first.BeginCapture();
    // The source is already in a gesture when it is bound again, so the count goes from 0 to 1.
    formula->ConnectParam("a", first);
    EXPECT_EQ(formula->GetSourceCaptureCount(), 1);
    CNotificationCounter ended(formula->GetCaptureEndedEvent());
    formula->ConnectParam("a", second);
    EXPECT_EQ(formula->GetSourceCaptureCount(), 1);
    // The count goes from 1 to 2 and back to 1. Since the end of first is not received, it does
    // not return to 0 and no end event is raised.
    second.BeginCapture();
    EXPECT_EQ(formula->GetSourceCaptureCount(), 2);
    second.EndCapture();
    first.EndCapture(); // no longer heard
    EXPECT_EQ(formula->GetSourceCaptureCount(), 1);
    EXPECT_EQ(ended.GetCount(), 0);
}

TEST(TParametrizedCaptureObject, AFormulaBoundToItselfDoesNotLoop)
{
    // Each recomputation feeds the value plus one back into f, so unlimited feedback would climb
    // without end.
    auto formula = MakeFormulaParam("f+1");
    CNotificationCounter changes(formula->GetValueChangedEvent());
    formula->ConnectParam("f", *formula);
    // The nested notification is cut by the event provider: a bounded number of steps.
    EXPECT_GE(changes.GetCount(), 1);
    EXPECT_LE(changes.GetCount(), 2);
    EXPECT_TRUE(std::isfinite(formula->GetValue()));
    // The formula is its own source here, so the binding is removed before destruction begins.
    formula->Disconnect();
}

TEST(TParametrizedCaptureObject, AfterDisconnectFormerSourcesNeitherChangeNorNotify)
{
    CSourceParam a(2.0);
    CCaptureCurve g;
    CCaptureSurface s;
    auto param = MakeFormulaParam("a*10");
    auto curve = MakeFormulaCurve("g(x)+a");
    auto surface = MakeFormulaSurface("s(x,y)");
    param->ConnectParam("a", a);
    curve->ConnectCurve("g", g);
    curve->ConnectParam("a", a);
    surface->ConnectSurface("s", s);
    a.BeginCapture();
    EXPECT_EQ(param->GetSourceCaptureCount(), 1);

    // Disconnecting drops the count to 0 although the gesture of a is still running.
    param->Disconnect();
    curve->Disconnect();
    surface->Disconnect();
    EXPECT_EQ(param->GetSourceCaptureCount(), 0);

    // The counters are attached only after Disconnect, so they see nothing but what the former
    // sources cause.
    CNotificationCounter paramChanges(param->GetValueChangedEvent());
    CNotificationCounter curveChanges(curve->GetValueChangedEvent());
    CNotificationCounter surfaceChanges(surface->GetValueChangedEvent());
    CNotificationCounter paramEnded(param->GetCaptureEndedEvent());
    a.SetValue(7.0);
    a.EndCapture();
    g.SetValue(CConstantFunction(100.0));
    s.SetValue(Corvel::Math::GetProductFunction());
    EXPECT_EQ(paramChanges.GetCount() + curveChanges.GetCount() + surfaceChanges.GetCount(), 0);
    EXPECT_EQ(paramEnded.GetCount(), 0);
    // The last values stay.
    EXPECT_EQ(param->GetValue(), 20.0);
    // The results date from a = 2: the parameter holds 2 * 10 = 20, the curve gives 3 + 2 = 5, and
    // the empty surface gives 0.
    EXPECT_DOUBLE_EQ(curve->GetValue().Evaluate(3.0), 5.0);
    EXPECT_DOUBLE_EQ(surface->GetValue().Evaluate(3.0, 5.0), 0.0);
}

std::uint64_t ListenersOf(Corvel::Core::IEventProvider& provider)
{
    // The cast to a reference throws if the provider is of another type, so a wrong assumption
    // fails the test instead of returning a false count.
    return dynamic_cast<Corvel::Core::CEventProvider&>(provider).GetListenerCount();
}

// A formula destroyed while still bound leaves no listener behind in its sources.
TEST(TParametrizedCaptureObject, DestroyingABoundFormulaDetachesItFromItsSources)
{
    CSourceParam a(1.0);
    CCaptureCurve g;
    // Covers a parameter's value and gesture events and a curve's value event; a binding adds
    // exactly one listener to each.
    Corvel::Core::IEventProvider* events[] = {&a.GetValueChangedEvent(), &a.GetCaptureBegunEvent(),
                                              &a.GetCaptureEndedEvent(), &g.GetValueChangedEvent()};
    {
        auto formula = MakeFormulaCurve("g(x)*a");
        formula->ConnectCurve("g", g);
        formula->ConnectParam("a", a);
        for (auto* event : events)
            EXPECT_EQ(ListenersOf(*event), 1u);
    }
    for (auto* event : events)
        EXPECT_EQ(ListenersOf(*event), 0u);
    // A listener left behind would be called here on a formula that no longer exists.
    a.SetValue(2.0);
    g.SetValue(CConstantFunction(1.0));
}

TEST(TParametrizedCaptureObject, WithoutAFormulaTheValueObjectKeepsItsDefault)
{
    CSourceParam a(3.0); // sources outlive the formulas bound to them
    CFormulaCaptureParam param(nullptr);
    CFormulaCaptureCurve curve(nullptr);
    // Binding is accepted without a formula but has no effect: the value stays 0 and does not
    // become 3.
    param.ConnectParam("a", a);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(curve.GetValue().Evaluate(2.5), 2.5);
    EXPECT_EQ(param.GetFormula(), nullptr);
}

} // namespace
