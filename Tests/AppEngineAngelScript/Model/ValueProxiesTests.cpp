/*
 * Runs short AngelScript snippets against proxies that stand between scripts and capture params,
 * strings, curves, surfaces and custom properties, then checks the C++ model behind them. The
 * ValueProxies fixture registers the proxy types, builds proxies in pool-held buffers and exposes
 * them as script globals. Its Returns and ExceptionOf helpers run a snippet in one shared context
 * and turn the outcome into a test result. Recording and counting helpers show how many writes
 * reached the model and with which values. Detaching a pool makes its proxies dead, which is how
 * the tests reach the exception paths. Fixture tests run once per calling convention, so both
 * bindings must behave alike.
 */
#include "AppEngineAngelScript/Model/CASCaptureCurveProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureCustomPropertyProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureParamProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureStringProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureSurfaceProxy.h"
#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "Core/ICommand.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/GenericPropertyValueWrapper.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include "Tests/Support/CCountingCommand.h"

#include <angelscript/scriptdictionary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Corvel::AppEngineAngelScript
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureCustomProperty;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CCaptureSurface;
using DataModel::Objects::IDynamicPropertyValue;
using CurveValue = DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction>;
using Test::CCountingCommand;

// A parameter that remembers every value handed to it, before its own clamping.
class CRecordingParam : public CCaptureParam
{
public:
    // The limits go in before the value so that the value is applied against the intended range.
    // The record is emptied last, so a test starts with no entry left from the construction.
    CRecordingParam(double minimum, double maximum, double value)
    {
        GetInfo().SetMinValue(minimum);
        GetInfo().SetMaxValue(maximum);
        SetValue(value);
        handed.clear();
    }
    // The value is recorded before the base class sees it. With limits 0 and 10, a script result
    // of -20 is recorded as -20 although the parameter then reads 0.
    void ApplyValue(double value) override
    {
        handed.push_back(value);
        CCaptureParam::ApplyValue(value);
    }
    std::vector<double> handed;
};

// Counts the writes (value-set) and the real changes (value-changed) of an object.
struct SWriteCounters
{
    // Works for any object that offers both events. Counting starts at the connection, so values
    // set earlier, for example while preparing a source, do not appear in the counts.
    template <class Object> void Watch(Object& object)
    {
        object.GetValueSetEvent().Connect(writes);
        object.GetValueChangedEvent().Connect(changes);
    }
    CCountingCommand writes;
    CCountingCommand changes;
};

// The function a curve-valued property holds, or null.
const Math::IFunction* PropertyFunction(const CCaptureCustomProperty& property)
{
    // The interface ID and the cast must name the same type, because the static_cast does not
    // check what it is given.
    return static_cast<const Math::IFunction*>(
        property.GetValue().GetInterface(Runtime::TTypeInfo<Math::IFunction>::GetID()));
}

// The script function SetCurve(value): the curve of the auxiliary becomes that constant.
void SetCurve(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    // The auxiliary arrives as an untyped pointer, so whoever registers this function must pass
    // exactly a CCaptureCurve pointer.
    static_cast<CCaptureCurve*>(generic->GetAuxiliary())
        ->SetValue(Math::CConstantFunction(generic->GetArgDouble(0)));
}

// Called by the context when an exception is raised, with the string given to SetExceptionCallback
// as its last argument. The text is copied because the context owns the original and may drop it
// on the next run.
void RecordException(AS_NAMESPACE_QUALIFIER asIScriptContext* context, std::string* text)
{
    const char* exception = context->GetExceptionString();
    *text = exception != nullptr ? exception : "";
}

// A script engine with the value proxy types of namespace Cv, registered in the
// calling convention under test, and pools of proxies exposed as globals.
class ValueProxies : public ::testing::TestWithParam<bool>
{
protected:
    // Registration has to be finished before any proxy is exposed, because Expose declares globals
    // of these types. The harness is told the convention too, through the same test parameter.
    ValueProxies() : m_Harness(GetParam())
    {
        m_pEngine = m_Harness.engine.GetEngine();
        // The switch takes no engine argument, so it is on just while the types are registered and
        // is turned off again afterwards. Otherwise the setting could reach registrations of later
        // tests.
        AngelScriptEngine::ForceGenericCallingConvention(GetParam());
        // The base comes first and each read-only type precedes its writable twin. Scripts convert
        // a writable handle to both of these, and AngelScript accepts a type name in a declaration
        // only once that type is registered.
        CASProxyBase::Register(m_pEngine, nullptr, "Cv");
        CASConstCaptureParamProxy::Register(m_pEngine, nullptr, "Cv");
        CASCaptureParamProxy::Register(m_pEngine, nullptr, "Cv");
        CASConstCaptureStringProxy::Register(m_pEngine, nullptr, "Cv");
        CASCaptureStringProxy::Register(m_pEngine, nullptr, "Cv");
        CASConstCaptureCurveProxy::Register(m_pEngine, nullptr, "Cv");
        CASCaptureCurveProxy::Register(m_pEngine, nullptr, "Cv");
        CASConstCaptureSurfaceProxy::Register(m_pEngine, nullptr, "Cv");
        CASCaptureSurfaceProxy::Register(m_pEngine, nullptr, "Cv");
        CASConstCaptureCustomPropertyProxy::Register(m_pEngine, nullptr, "Cv");
        CASCaptureCustomPropertyProxy::Register(m_pEngine, nullptr, "Cv");
        AngelScriptEngine::ForceGenericCallingConvention(false);
        // The pool must exist before PoolRefs is registered, because its pointer is stored as the
        // auxiliary. PoolRefs therefore reports this pool only, not the extra ones a test makes
        // with NewPool.
        m_pPool = NewPool();
        m_pEngine->RegisterGlobalFunction("int PoolRefs()", asFUNCTION(PoolRefs),
                                          AS_NAMESPACE_QUALIFIER asCALL_GENERIC, m_pPool);
        // One context serves all runs of a test, so the exception callback needs to be installed
        // only once. It also means a run that ended in an exception must leave the context usable
        // for the next.
        m_pContext = m_pEngine->CreateContext();
        m_pContext->SetExceptionCallback(asFUNCTION(RecordException), &m_Exception,
                                         AS_NAMESPACE_QUALIFIER asCALL_CDECL);
    }

    // The destructor body runs before the members are destroyed, so the context is released while
    // the engine and the string its callback writes to still exist.
    ~ValueProxies() override { m_pContext->Release(); }

    // These are fatal checks that skip the test body when they fail; GoogleTest does not allow
    // them in a constructor. The second makes sure that registering into "Cv" put the default
    // namespace back, since the later global declarations rely on an empty one.
    void SetUp() override
    {
        ASSERT_TRUE(m_Harness.initialised);
        ASSERT_EQ(m_pEngine->GetDefaultNamespace(), std::string());
    }

    // The derived script types a model tree registers, one per kind: declared class
    // names live in no namespace, and keep every operation of their kind there.
    void RegisterNamedTypes()
    {
        // Uses the same convention as the constructor, so the named types are tested through the
        // same kind of binding as their base kinds. Call this before exposing a global of a named
        // type.
        AngelScriptEngine::ForceGenericCallingConvention(GetParam());
        CASCaptureParamProxy::Register(m_pEngine, "MyParam", "");
        CASCaptureStringProxy::Register(m_pEngine, "MyString", "");
        CASCaptureCurveProxy::Register(m_pEngine, "MyCurve", "");
        CASCaptureSurfaceProxy::Register(m_pEngine, "MySurface", "");
        CASCaptureCustomPropertyProxy::Register(m_pEngine, "MyProperty", "");
        AngelScriptEngine::ForceGenericCallingConvention(false);
        // A registration error shows up as an engine message, so an empty list is the evidence
        // that these five calls went through.
        EXPECT_TRUE(m_Harness.Messages(0).empty());
    }

    // The returned pointer is borrowed: m_Pools keeps the reference the pool was created with. A
    // test uses a second pool when it wants to detach some proxies and leave the others alive.
    CASProxyPool* NewPool()
    {
        m_Pools.emplace_back(new CASProxyPool(4));
        return m_Pools.back().get();
    }

    // A proxy built in place in a zero-filled buffer of the pool, as the model binding
    // builds them, and exposed to scripts under the declaration.
    template <class Proxy, class Object>
    Proxy* Expose(const char* declaration, Object* object, CASProxyPool* pool = nullptr)
    {
        // The object type is deduced from the argument, so callers cast to the exact interface the
        // proxy expects. The model object must stay alive as long as scripts or the test use the
        // attached proxy.
        pool = pool != nullptr ? pool : m_pPool;
        // The trailing parentheses zero the memory before the proxy is constructed in it. The
        // buffer is handed to the pool first and is not deleted here.
        char* buffer = new char[sizeof(Proxy)]();
        pool->AddBuffer(buffer);
        auto* proxy = new (buffer) Proxy(pool, object);
        // The engine keeps the address of the proxy, not a copy, so the proxy must stay where it
        // is. A negative result means the declaration was refused. The check is non-fatal because
        // a fatal one cannot be used in a function that returns a value.
        EXPECT_GE(m_pEngine->RegisterGlobalProperty(declaration, proxy), 0) << declaration;
        return proxy;
    }

    // Runs the statements as the body of a function returning bool: the execution
    // state (0 when finished), the result in result.
    int Run(const std::string& code, bool& result)
    {
        // Both outputs are reset first. A run that stops early never writes its return value, and
        // without the reset the result or exception text of the previous run would be taken for
        // its own.
        m_Exception.clear();
        result = false;
        // Passing the fixture's context matters: the exception callback is installed on that one,
        // so a run in another context would leave m_Exception empty.
        return AngelScriptEngine::CASEngine::ExecuteCode(m_pEngine, code.c_str(), &result,
                                                         AS_NAMESPACE_QUALIFIER asTYPEID_BOOL,
                                                         m_Harness.engine.GetModule(), m_pContext);
    }

    // True when the statements finish and return true.
    ::testing::AssertionResult Returns(const std::string& code)
    {
        bool result = false;
        const int state = Run(code, result);
        // Both conditions are needed, because the result alone cannot tell a snippet that returned
        // false from one that ended in an exception.
        if (state == AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED && result)
            return ::testing::AssertionSuccess();
        // The engine messages are added to the failure text so that a snippet that did not compile
        // shows the reason next to its code.
        std::string errors;
        for (const std::string& text : m_Harness.Messages(0))
            errors += text + "\n";
        return ::testing::AssertionFailure()
               << code << "\nstate " << state << ", exception \"" << m_Exception << "\"\n"
               << errors;
    }

    // The text of the exception the statements end with, "" when they finish.
    std::string ExceptionOf(const std::string& code)
    {
        bool result = false;
        // The appended return gives the bool function a value when the statements run to their
        // end. The result itself is ignored.
        const int state = Run(code + "\nreturn true;", result);
        // Any other state, such as that of a snippet that never ran, also leaves the text empty.
        // Without this check it would look like a run that finished without an exception.
        EXPECT_TRUE(state == AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED ||
                    state == AS_NAMESPACE_QUALIFIER asEXECUTION_EXCEPTION)
            << code << ": state " << state;
        return m_Exception;
    }

    // Reads the count at the moment of the call, so handles held by the script's local variables
    // at that point are included. Scripts compare two calls instead of relying on an absolute
    // number.
    static void PoolRefs(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
    {
        generic->SetReturnDWord(static_cast<CASProxyPool*>(generic->GetAuxiliary())->GetRefCount());
    }

    // The pool is reference counted, so its owner gives up one reference instead of deleting it.
    struct SPoolRelease
    {
        void operator()(CASProxyPool* pool) const { pool->Release(); }
    };

    // Declared first: the engine lets go of its handles before the pools go.
    std::vector<std::unique_ptr<CASProxyPool, SPoolRelease>> m_Pools;
    ::Corvel::Test::CASEngineHarness m_Harness;
    // Borrowed from the harness, which owns the engine.
    asIScriptEngine* m_pEngine = nullptr;
    // Owned by the fixture and released in its destructor.
    AS_NAMESPACE_QUALIFIER asIScriptContext* m_pContext = nullptr;
    // The context callback holds the address of this string, and each Run clears it.
    std::string m_Exception;
    // The default pool for Expose, borrowed from m_Pools.
    CASProxyPool* m_pPool = nullptr;
};

// Gives each fixture test a "Native" run for false and a "Generic" run for true, so a failure's
// name shows which binding broke.
INSTANTIATE_TEST_SUITE_P(CallingConventions, ValueProxies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

TEST_P(ValueProxies, ParamOperatorsWriteOnceAndReadBackTheModel)
{
    struct SCase
    {
        const char* statement;
        double stored;
    };
    // Each statement starts from 2.5, so "gain /= 2.0" must store 1.25 and "gain--" must store
    // 1.5. The booleans become 1.0 and 0.0. All these numbers are exact in binary, which allows
    // plain equality, and none comes near the limits of 100.
    const SCase cases[] = {
        {"gain = 7.25;", 7.25}, {"gain += 1.5;", 4.0},  {"gain -= 1.0;", 1.5},
        {"gain *= 2.0;", 5.0},  {"gain /= 2.0;", 1.25}, {"gain++;", 3.5},
        {"gain--;", 1.5},       {"gain = true;", 1.0},  {"gain = false;", 0.0},
    };
    CRecordingParam param(-100.0, 100.0, 2.5);
    SWriteCounters counters;
    counters.Watch(param);
    Expose<CASCaptureParamProxy>("Cv::Param gain", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    for (const SCase& test : cases)
    {
        // Resetting the value is itself a write, so the record and the counter are cleared after
        // it, not before.
        param.SetValue(2.5);
        param.handed.clear();
        counters.writes.m_Count = 0;
        EXPECT_TRUE(Returns(std::string(test.statement) + " return true;"));
        EXPECT_EQ(param.GetValue(), test.stored) << test.statement;
        // The record must hold one entry. A compound operator that first stored an intermediate
        // value would end at the right number but fail here.
        EXPECT_EQ(param.handed, std::vector<double>{test.stored}) << test.statement;
        EXPECT_EQ(counters.writes.m_Count, 1) << test.statement;
    }
}

TEST_P(ValueProxies, ParamReadsComputeWithTheCurrentValue)
{
    CRecordingParam param(-100.0, 100.0, 2.5);
    Expose<CASCaptureParamProxy>("Cv::Param gain", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    // The read-only proxy looks at the same parameter as the writable one, so both must see 2.5.
    Expose<CASConstCaptureParamProxy>("Cv::ConstParam level",
                                      static_cast<CASConstCaptureParamProxy::IConstCaptureParam*>(&param));
    // "3.0 - gain" puts the parameter on the right, which needs a reversed operator: 3.0 - 2.5 =
    // 0.5. The last snippet divides 2.5 by zero and expects positive infinity, which is larger
    // than 1.0e308, and no script exception.
    for (const char* code :
         {"double v = gain; return v == 2.5;", "return gain + 1.5 == 4.0;", "return gain - 1.0 == 1.5;",
          "return gain * 2.0 == 5.0;", "return gain / 2.0 == 1.25;", "return 3.0 - gain == 0.5;",
          "double v = level; return v == 2.5;", "return level / 0.0 > 1.0e308;"})
        EXPECT_TRUE(Returns(code));
    // Reading must not write back: the record was emptied at construction and no snippet may add
    // to it.
    EXPECT_TRUE(param.handed.empty());
}

// An assignment or a post-increment yields the parameter itself, now holding the
// new value.
TEST_P(ValueProxies, ParamAssignmentsYieldTheParameter)
{
    CRecordingParam param(-100.0, 100.0, 2.5);
    Expose<CASCaptureParamProxy>("Cv::Param gain", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    // "is" compares handle identity, so a returned copy would fail. Adding 0.0 turns the parameter
    // into a plain number for the comparison.
    EXPECT_TRUE(Returns("Cv::Param@ p = (gain = true); return p is gain && p + 0.0 == 1.0;"));
    // Unlike post-increment on a C++ number, the expression gives the updated value: 2.5 becomes
    // 3.5 and p reads 3.5. The assignment in front is needed because the previous snippet left the
    // parameter at 1.0.
    EXPECT_TRUE(Returns("gain = 2.5; Cv::Param@ p = gain++; return p is gain && p + 0.0 == 3.5;"));
    EXPECT_TRUE(Returns("gain = 2.5; return (gain = 4.0) + 1.0 == 5.0;"));
    EXPECT_TRUE(Returns("gain = 2.5; return (gain--) + 0.0 == 1.5;"));
}

TEST_P(ValueProxies, DividingByZeroHandsAnInfinityOrNaNToTheModel)
{
    CRecordingParam param(-10.0, 10.0, 0.0);
    Expose<CASCaptureParamProxy>("Cv::Param gain", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    struct SCase
    {
        double start;
        double handed;
    };
    // 2.0 / 0.0 gives positive infinity, -2.0 / 0.0 negative infinity and 0.0 / 0.0 NaN. The
    // script must pass these on without raising. What the parameter stores afterwards is not
    // checked, only what it was handed.
    for (const SCase test : {SCase{2.0, std::numeric_limits<double>::infinity()},
                             SCase{-2.0, -std::numeric_limits<double>::infinity()}, SCase{0.0, std::nan("")}})
    {
        param.SetValue(test.start);
        param.handed.clear();
        EXPECT_TRUE(Returns("gain /= 0.0; return true;"));
        ASSERT_EQ(param.handed.size(), 1u);
        // NaN compares unequal to itself, so it needs its own test.
        if (std::isnan(test.handed))
            EXPECT_TRUE(std::isnan(param.handed[0]));
        else
            EXPECT_EQ(param.handed[0], test.handed);
    }
}

TEST_P(ValueProxies, AClampingParameterReadsBackTheClampedValue)
{
    CRecordingParam param(0.0, 10.0, 5.0);
    Expose<CASCaptureParamProxy>("Cv::Param gain", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    EXPECT_TRUE(Returns("gain = 25.0; return gain + 0.0 == 10.0;"));
    // Shows that the operator starts from the stored value: the first snippet hands over 25 and
    // stores 10, so this one computes 10 - 30 = -20 and stores 0. Starting from the unclamped 25
    // would have handed over -5.
    EXPECT_TRUE(Returns("gain -= 30.0; return gain + 0.0 == 0.0;"));
    EXPECT_EQ(param.handed, (std::vector<double>{25.0, -20.0}));
}

TEST_P(ValueProxies, StringOperatorsWriteOnceAndReadTheText)
{
    CCaptureString name("ab");
    CCaptureString other("cd");
    SWriteCounters counters;
    counters.Watch(name);
    Expose<CASCaptureStringProxy>("Cv::String name",
                                  static_cast<CASCaptureStringProxy::ICaptureString*>(&name));
    Expose<CASConstCaptureStringProxy>("Cv::ConstString other",
                                       static_cast<CASConstCaptureStringProxy::IConstCaptureString*>(&other));
    struct SCase
    {
        const char* statement;
        const char* stored;
    };
    // Each statement starts from "ab". Assigning the string to itself is still expected to write
    // once, even though the text stays the same.
    const SCase cases[] = {
        {"name = \"xy\";", "xy"},  {"name = other;", "cd"}, {"name += other;", "abcd"},
        {"name += \"!\";", "ab!"}, {"name = name;", "ab"},
    };
    for (const SCase& test : cases)
    {
        name.SetValue("ab");
        counters.writes.m_Count = 0;
        EXPECT_TRUE(Returns(std::string(test.statement) + " return true;"));
        EXPECT_STREQ(name.GetValue(), test.stored) << test.statement;
        EXPECT_EQ(counters.writes.m_Count, 1) << test.statement;
    }
    name.SetValue("ab");
    // These cover a proxy on either side of the plus, a plain script string on the right and
    // conversion to a script string. The two orders give "abcd" and "cdab", so swapped operands
    // would be noticed.
    for (const char* code : {"string s = name; return s == \"ab\";", "return name + other == \"abcd\";",
                             "return other + name == \"cdab\";", "return name + \"z\" == \"abz\";",
                             "string s = other; return s == \"cd\";"})
        EXPECT_TRUE(Returns(code));
}

// The append still writes, with an equal text, so nobody is notified.
TEST_P(ValueProxies, AppendingAnEmptyConstStringWritesOnceWithoutNotifying)
{
    CCaptureString name("ab");
    // A null text must behave like an empty one here, so the append computes "ab" plus nothing.
    CCaptureString empty(nullptr);
    SWriteCounters counters;
    counters.Watch(name);
    Expose<CASCaptureStringProxy>("Cv::String name",
                                  static_cast<CASCaptureStringProxy::ICaptureString*>(&name));
    Expose<CASConstCaptureStringProxy>("Cv::ConstString empty",
                                       static_cast<CASConstCaptureStringProxy::IConstCaptureString*>(&empty));
    EXPECT_TRUE(Returns("name += empty; return true;"));
    // The value-set event counts the write, while the value-changed event stays silent because the
    // text is still "ab".
    EXPECT_EQ(counters.writes.m_Count, 1);
    EXPECT_EQ(counters.changes.m_Count, 0);
    EXPECT_STREQ(name.GetValue(), "ab");
}

// The dead argument reads as the empty text after raising; the live string is still
// written, once.
TEST_P(ValueProxies, ADeadConstStringArgumentStillLetsTheWriteHappen)
{
    CCaptureString name("ab");
    CCaptureString released("cd");
    SWriteCounters counters;
    counters.Watch(name);
    // The argument gets a pool of its own, so detaching that pool kills just this proxy and the
    // target stays live.
    CASProxyPool* releasedPool = NewPool();
    Expose<CASCaptureStringProxy>("Cv::String name",
                                  static_cast<CASCaptureStringProxy::ICaptureString*>(&name));
    Expose<CASConstCaptureStringProxy>(
        "Cv::ConstString released", static_cast<CASConstCaptureStringProxy::IConstCaptureString*>(&released),
        releasedPool);
    releasedPool->DetachAll();

    // The dead argument contributes an empty text, so the append stores "ab" again while the plain
    // assignment below stores "". The write counter is not reset between them and therefore
    // reaches 2.
    EXPECT_EQ(ExceptionOf("name += released;"), "Dead object access");
    EXPECT_STREQ(name.GetValue(), "ab");
    EXPECT_EQ(counters.writes.m_Count, 1);
    EXPECT_EQ(ExceptionOf("name = released;"), "Dead object access");
    EXPECT_STREQ(name.GetValue(), "");
    EXPECT_EQ(counters.writes.m_Count, 2);
    EXPECT_STREQ(released.GetValue(), "cd");
}

TEST_P(ValueProxies, DeadProxiesRaiseACatchableExceptionAndLeaveTheModelAlone)
{
    CRecordingParam param(-10.0, 10.0, 2.5);
    CCaptureString name("ab");
    CCaptureCurve curve;
    CCaptureSurface surface;
    CCaptureCustomProperty property;
    SWriteCounters paramCounters, nameCounters, curveCounters, surfaceCounters, propertyCounters;
    paramCounters.Watch(param);
    nameCounters.Watch(name);
    curveCounters.Watch(curve);
    surfaceCounters.Watch(surface);
    propertyCounters.Watch(property);
    // The property proxy is built on a dynamic object, not on the property itself, so the factory
    // wraps the property. The wrapper must outlive the proxy's use and is owned by the test.
    const std::unique_ptr<Runtime::IDynamicObject> propertyObject(
        DataModel::CModelSerializationFactory().CreateCustomPropertyLoader(&property, 0, 0));
    ASSERT_NE(propertyObject, nullptr);

    auto* gain = Expose<CASCaptureParamProxy>("Cv::Param gain",
                                              static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    auto* text = Expose<CASCaptureStringProxy>("Cv::String text",
                                               static_cast<CASCaptureStringProxy::ICaptureString*>(&name));
    auto* curveProxy = Expose<CASCaptureCurveProxy>("Cv::Curve curve",
                                                    static_cast<DataModel::Objects::ICaptureCurve*>(&curve));
    auto* surfaceProxy = Expose<CASCaptureSurfaceProxy>(
        "Cv::Surface surface", static_cast<DataModel::Objects::ICaptureSurface*>(&surface));
    auto* propertyProxy = Expose<CASCaptureCustomPropertyProxy>("Cv::Property prop", propertyObject.get());
    // Done after all proxies are exposed. The script globals still exist and can be named, but
    // they no longer reach their model objects.
    m_pPool->DetachAll();

    const char* operations[] = {
        "double v = gain;",
        "double v = gain + 1.0;",
        "gain = 1.0;",
        "gain = true;",
        "gain++;",
        "gain--;",
        "gain += 1.0;",
        "gain /= 2.0;",
        "string s = text;",
        "string s = text + \"x\";",
        "text = \"x\";",
        "text += text;",
        "text = text;",
        "double y = curve(1.0);",
        "curve = curve;",
        "double z = surface(1.0, 2.0);",
        "surface = surface;",
        "dictionary d; prop.SaveTo(d);",
        "dictionary d; prop.LoadFrom(d);",
        "prop = prop;",
        "prop = curve;",
    };
    for (const char* operation : operations)
    {
        EXPECT_EQ(ExceptionOf(operation), "Dead object access") << operation;
        // Runs the same operation again inside a script try block. The final "return false" is
        // reached only when nothing was raised, so the snippet passes only if the script itself
        // caught the exception.
        EXPECT_TRUE(Returns(std::string("try { ") + operation + " } catch { return true; } return false;"))
            << operation;
    }
    for (const SWriteCounters* counters :
         {&paramCounters, &nameCounters, &curveCounters, &surfaceCounters, &propertyCounters})
        EXPECT_EQ(counters->writes.m_Count, 0);

    // Outside a script nothing is raised; the neutral results stand.
    EXPECT_EQ(gain->GetValue(), 0.0);
    // The neutral value of a dead parameter is 0.0, so Div gives 0.0 / 4.0 = 0.0. By the same rule
    // Add below gives "" + "x" = "x", and the operators that return a proxy return the one they
    // were called on.
    EXPECT_EQ(gain->Div(4.0), 0.0);
    EXPECT_EQ(&gain->PostInc(), gain);
    EXPECT_EQ(text->GetText(), "");
    EXPECT_EQ(text->Add(std::string("x")), "x");
    EXPECT_EQ(curveProxy->Call(3.0), 0.0);
    EXPECT_EQ(surfaceProxy->Call(3.0, 4.0), 0.0);
    EXPECT_EQ(&propertyProxy->AssignCurve(*curveProxy), propertyProxy);
    EXPECT_EQ(paramCounters.writes.m_Count, 0);
    EXPECT_EQ(param.GetValue(), 2.5);
}

TEST_P(ValueProxies, ACurveCallFollowsTheModelCurve)
{
    CCaptureCurve curve;
    Expose<CASConstCaptureCurveProxy>("Cv::ConstCurve shape",
                                      static_cast<DataModel::Objects::IConstCaptureCurve*>(&curve));
    // Lets the script replace the model's function in the middle of a run, with the curve passed
    // as the auxiliary that SetCurve casts back.
    m_pEngine->RegisterGlobalFunction("void SetCurve(double)", asFUNCTION(SetCurve),
                                      AS_NAMESPACE_QUALIFIER asCALL_GENERIC, &curve);
    // The default curve returns its argument, hence a == 3.0 at first. The handle c is taken once
    // and kept across both SetCurve calls, so a proxy that cached the function instead of asking
    // the model on each call would fail.
    EXPECT_TRUE(
        Returns("Cv::ConstCurve@ c = shape; double a = c(3.0); SetCurve(5.0); double b = c(3.0);"
                " SetCurve(-1.0); return a == 3.0 && b == 5.0 && c(3.0) == -1.0 && shape(0.0) == -1.0;"));
}

TEST_P(ValueProxies, SurfacesEvaluateAndCopy)
{
    CCaptureSurface target;
    CCaptureSurface source(new Math::CConstantBinaryFunction(4.0), 1);
    SWriteCounters counters;
    counters.Watch(target);
    Expose<CASCaptureSurfaceProxy>("Cv::Surface target",
                                   static_cast<DataModel::Objects::ICaptureSurface*>(&target));
    Expose<CASConstCaptureSurfaceProxy>("Cv::ConstSurface source",
                                        static_cast<DataModel::Objects::IConstCaptureSurface*>(&source));
    // A default surface evaluates to 0.0 everywhere, so the 4.0 read after the assignment can only
    // come from the source.
    EXPECT_TRUE(Returns("return target(1.0, 2.0) == 0.0 && source(1.0, 2.0) == 4.0;"));
    EXPECT_TRUE(
        Returns("Cv::Surface@ s = (target = source); return s is target && target(7.0, -3.0) == 4.0;"));
    EXPECT_EQ(counters.writes.m_Count, 1);
    EXPECT_EQ(counters.changes.m_Count, 1);
    // Different addresses show that the target holds its own function object, so later changes to
    // one surface cannot reach the other through a shared function.
    EXPECT_NE(&target.GetValue(), &source.GetValue());
}

TEST_P(ValueProxies, CurveAssignmentCopiesAndADeadSideLeavesTheOtherUnchanged)
{
    CCaptureCurve live(new Math::CConstantFunction(2.0), 1);
    CCaptureCurve released(new Math::CConstantFunction(7.0), 1);
    SWriteCounters liveCounters, releasedCounters;
    liveCounters.Watch(live);
    releasedCounters.Watch(released);
    CASProxyPool* releasedPool = NewPool();
    Expose<CASCaptureCurveProxy>("Cv::Curve live", static_cast<DataModel::Objects::ICaptureCurve*>(&live));
    Expose<CASCaptureCurveProxy>("Cv::Curve released",
                                 static_cast<DataModel::Objects::ICaptureCurve*>(&released), releasedPool);
    // Only the second pool is detached, so each direction of the assignment has exactly one dead
    // side.
    releasedPool->DetachAll();

    EXPECT_EQ(ExceptionOf("live = released;"), "Dead object access");
    EXPECT_EQ(ExceptionOf("released = live;"), "Dead object access");
    // The same context must go on after a caught exception, and the live curve must still evaluate
    // to its old 2.0.
    EXPECT_TRUE(Returns("try { live = released; } catch {} return live(0.0) == 2.0;"));
    EXPECT_EQ(live.GetValue().Evaluate(0.0), 2.0);
    EXPECT_EQ(released.GetValue().Evaluate(0.0), 7.0);
    // Neither count can be negative, so a sum of zero proves that neither curve was written. This
    // differs from strings, where a dead argument still lets the write happen.
    EXPECT_EQ(liveCounters.writes.m_Count + releasedCounters.writes.m_Count, 0);

    CCaptureCurve other(new Math::CConstantFunction(-4.0), 1);
    Expose<CASConstCaptureCurveProxy>("Cv::ConstCurve other",
                                      static_cast<DataModel::Objects::IConstCaptureCurve*>(&other));
    EXPECT_TRUE(Returns("Cv::Curve@ c = (live = other); return c is live && live(1.0) == -4.0;"));
    EXPECT_EQ(liveCounters.changes.m_Count, 1);
    EXPECT_NE(&live.GetValue(), &other.GetValue());
}

TEST_P(ValueProxies, AssigningACurveToAPropertyTwiceStoresTwoHolders)
{
    CCaptureCurve curve(new Math::CConstantFunction(1.5), 1);
    CCaptureCustomProperty property;
    SWriteCounters counters;
    counters.Watch(property);
    const std::unique_ptr<Runtime::IDynamicObject> propertyObject(
        DataModel::CModelSerializationFactory().CreateCustomPropertyLoader(&property, 0, 0));
    Expose<CASConstCaptureCurveProxy>("Cv::ConstCurve curve",
                                      static_cast<DataModel::Objects::IConstCaptureCurve*>(&curve));
    Expose<CASCaptureCustomPropertyProxy>("Cv::Property prop", propertyObject.get());

    EXPECT_TRUE(Returns("Cv::Property@ p = (prop = curve); return p is prop;"));
    ASSERT_NE(PropertyFunction(property), nullptr);
    EXPECT_EQ(PropertyFunction(property)->Evaluate(0.0), 1.5);
    // The property must hold a function of its own and not point into the curve.
    EXPECT_NE(PropertyFunction(property), &curve.GetValue());
    // The first value is cloned before the second assignment replaces it, so the two can still be
    // compared afterwards.
    const std::unique_ptr<IDynamicPropertyValue> first(property.GetValue().Clone());

    EXPECT_TRUE(Returns("prop = curve; return true;"));
    // Both stored functions evaluate to 1.5, yet the second assignment counts as a change.
    // Equality of these values does not follow from equal results, and each assignment stores a
    // new holder.
    EXPECT_EQ(counters.changes.m_Count, 2);
    EXPECT_FALSE(property.GetValue().Equals(*first));
    EXPECT_EQ(PropertyFunction(property)->Evaluate(0.0), 1.5);
}

TEST_P(ValueProxies, APropertyTakesAnotherPropertysValue)
{
    CCaptureCustomProperty source;
    CCaptureCustomProperty target;
    source.SetValue(CurveValue(new Math::CConstantFunction(3.0)));
    SWriteCounters counters;
    counters.Watch(target);
    DataModel::CModelSerializationFactory factory;
    const std::unique_ptr<Runtime::IDynamicObject> sourceObject(
        factory.CreateCustomPropertyLoader(&source, 0, 0));
    const std::unique_ptr<Runtime::IDynamicObject> targetObject(
        factory.CreateCustomPropertyLoader(&target, 0, 0));
    Expose<CASConstCaptureCustomPropertyProxy>("Cv::ConstProperty source", sourceObject.get());
    Expose<CASCaptureCustomPropertyProxy>("Cv::Property target", targetObject.get());

    // Assigning twice gives two writes but one change, because the second value equals the one
    // already stored. Assigning a curve twice behaves differently and notifies both times.
    EXPECT_TRUE(Returns("target = source; target = source; return true;"));
    EXPECT_TRUE(target.GetValue().Equals(source.GetValue()));
    EXPECT_EQ(counters.changes.m_Count, 1);

    // An object that is no custom property counts as dead.
    Runtime::CDynamicObject notAProperty;
    // This object has no interfaces at all, so the proxy cannot find a property in it even though
    // its pool was never detached.
    Expose<CASConstCaptureCustomPropertyProxy>("Cv::ConstProperty stranger", &notAProperty);
    EXPECT_EQ(ExceptionOf("target = stranger;"), "Dead object access");
    // The count is still 2 from the two valid assignments, so the failed one wrote nothing.
    EXPECT_EQ(counters.writes.m_Count, 2);
}

TEST_P(ValueProxies, SaveToAndLoadFromRoundTripThroughADictionary)
{
    CCaptureCustomProperty source;
    CCaptureCustomProperty target;
    source.SetValue(CurveValue(new Math::CConstantFunction(2.5)));
    DataModel::CModelSerializationFactory factory;
    const std::unique_ptr<Runtime::IDynamicObject> sourceObject(
        factory.CreateCustomPropertyLoader(&source, 0, 0));
    const std::unique_ptr<Runtime::IDynamicObject> targetObject(
        factory.CreateCustomPropertyLoader(&target, 0, 0));
    auto* saver = Expose<CASConstCaptureCustomPropertyProxy>("Cv::ConstProperty source", sourceObject.get());
    Expose<CASCaptureCustomPropertyProxy>("Cv::Property target", targetObject.get());

    // One snippet does both halves, so the dictionary lives between saving and loading. The
    // emptiness check keeps a SaveTo that reports success without storing anything from passing.
    EXPECT_TRUE(Returns("dictionary d; return source.SaveTo(d) && !d.isEmpty() && target.LoadFrom(d);"));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(PropertyFunction(target), nullptr);
    EXPECT_EQ(PropertyFunction(target)->Evaluate(1.0), 2.5);
    EXPECT_STREQ(target.GetValue().GetTypeID(), CurveValue::kClassID);

    // Outside any script there is no engine to build the dictionary's entries with.
    AS_NAMESPACE_QUALIFIER CScriptDictionary* dictionary =
        AS_NAMESPACE_QUALIFIER CScriptDictionary::Create(m_pEngine);
    // A refused save must also leave the dictionary untouched, which the size check below
    // confirms.
    EXPECT_FALSE(saver->SaveTo(*dictionary));
    EXPECT_EQ(dictionary->GetSize(), 0u);
    // Create returns a reference that belongs to the caller, and it has to be given back while the
    // engine still exists.
    dictionary->Release();
}

TEST_P(ValueProxies, APropertyWithoutValueSerialisationSavesAndLoadsNothing)
{
    CCaptureCustomProperty property;
    property.SetValue(CurveValue(new Math::CConstantFunction(2.5)));
    SWriteCounters counters;
    counters.Watch(property);
    Runtime::CDynamicObject bare;
    // The object offers the read-only and the writable property interface but none for saving
    // values. The proxy is therefore alive, and SaveTo and LoadFrom must report false instead of
    // raising. Each pointer is cast to the interface its ID stands for.
    bare.AddInterface(static_cast<DataModel::Objects::IConstCaptureCustomProperty*>(&property), 0,
                      IDs::kConstCustomProperty);
    bare.AddInterface(static_cast<DataModel::Objects::ICaptureCustomProperty*>(&property), 0,
                      IDs::kCustomProperty);
    Expose<CASCaptureCustomPropertyProxy>("Cv::Property prop", &bare);
    // The existing entry "k" must survive, so a failed save neither clears the dictionary nor adds
    // to it.
    EXPECT_TRUE(Returns("dictionary d; d.set(\"k\", 1); bool saved = prop.SaveTo(d);"
                        " return !saved && d.getSize() == 1 && d.exists(\"k\");"));
    EXPECT_TRUE(Returns("dictionary d; return !prop.LoadFrom(d);"));
    EXPECT_EQ(counters.writes.m_Count, 0);
}

// Each handle a cast gives counts on the pool the proxy shares with its model.
TEST_P(ValueProxies, ImplicitCastsGiveTheSameProxyWithOneMoreReference)
{
    RegisterNamedTypes();
    CRecordingParam param(-10.0, 10.0, 2.5);
    // Two proxies share one parameter and one pool: this one has the plain kind, the next one a
    // named type derived from it.
    Expose<CASCaptureParamProxy>("Cv::Param gain", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    Expose<CASCaptureParamProxy>("MyParam mine",
                                 static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    for (const char* object : {"gain", "mine"})
    {
        const std::string name = object;
        // The handles c and o each add one reference, which gives before + 2. Both are released
        // when the snippet ends, so the second pass starts from the same count.
        EXPECT_TRUE(Returns("int before = PoolRefs(); Cv::ConstParam@ c = " + name + "; Cv::Object@ o = " +
                            name + "; return PoolRefs() == before + 2 && c + 0.0 == 2.5;"))
            << object;
    }
    // One reference is left, the one m_Pools holds. A higher number would mean that a cast leaked
    // a handle.
    EXPECT_EQ(m_pPool->GetRefCount(), 1);
    // The write goes through a handle of the base kind and is read back through the named global:
    // 2.5 + 1.0 = 3.5. This shows that the cast gives the same proxy and not a copy.
    EXPECT_TRUE(Returns("int before = PoolRefs(); Cv::Param@ p = mine; p += 1.0;"
                        " return PoolRefs() == before + 1 && mine + 0.0 == 3.5;"));
    EXPECT_EQ(param.GetValue(), 3.5);
}

// A named type has its kind's operations and converts to its kind, its read-only
// twin and Cv::Object.
TEST_P(ValueProxies, NamedTypesConvertToEveryTypeOfTheirChain)
{
    RegisterNamedTypes();
    CRecordingParam param(-10.0, 10.0, 2.5);
    CCaptureString text("ab");
    CCaptureCurve curve;
    CCaptureSurface surface;
    CCaptureCustomProperty property;
    const std::unique_ptr<Runtime::IDynamicObject> propertyObject(
        DataModel::CModelSerializationFactory().CreateCustomPropertyLoader(&property, 0, 0));
    Expose<CASCaptureParamProxy>("MyParam p", static_cast<CASCaptureParamProxy::ICaptureParam*>(&param));
    Expose<CASCaptureStringProxy>("MyString s",
                                  static_cast<CASCaptureStringProxy::ICaptureString*>(&text));
    Expose<CASCaptureCurveProxy>("MyCurve c", static_cast<DataModel::Objects::ICaptureCurve*>(&curve));
    Expose<CASCaptureSurfaceProxy>("MySurface f",
                                   static_cast<DataModel::Objects::ICaptureSurface*>(&surface));
    Expose<CASCaptureCustomPropertyProxy>("MyProperty y", propertyObject.get());
    struct SCase
    {
        const char* object;
        const char* kind;
        const char* operation;
    };
    // Each operation has a known outcome from the starting state: 2.5 + 1.0 = 3.5, "ab" with "c"
    // appended, a default curve that still returns its argument after self-assignment, a default
    // surface that stays 0.0, and a default property that can be saved.
    const SCase cases[] = {
        {"p", "Param", "p += 1.0; return p + 0.0 == 3.5;"},
        {"s", "String", "s += \"c\"; return s + \"\" == \"abc\";"},
        {"c", "Curve", "c = c; return c(2.0) == 2.0;"},
        {"f", "Surface", "f = f; return f(2.0, 3.0) == 0.0;"},
        {"y", "Property", "dictionary d; return y.SaveTo(d);"},
    };
    for (const SCase& test : cases)
    {
        const std::string object = test.object;
        const std::string kind = test.kind;
        // The three declarations fail to compile if a conversion is missing, so the null checks
        // only have to catch a cast that compiles but yields nothing.
        EXPECT_TRUE(Returns("Cv::" + kind + "@ a = " + object + "; Cv::Const" + kind + "@ b = " + object +
                            "; Cv::Object@ o = " + object +
                            "; return a !is null && b !is null && o !is null;"))
            << test.kind;
        EXPECT_TRUE(Returns(test.operation)) << test.kind;
    }
    // All handles from the ten snippets are gone again, leaving the reference held by m_Pools.
    EXPECT_EQ(m_pPool->GetRefCount(), 1);
}

// Needs no fixture and runs once, since without an engine there is no calling convention to vary.
TEST(ValueProxyRegistration, ANullEngineRegistersNothing)
{
    using Register = bool (*)(asIScriptEngine*, const char*, const char*);
    // The Register functions share one signature, so a single table of pointers covers the
    // read-only and the writable type of all five kinds. Each must return false for the null
    // engine instead of using it.
    for (const Register registration :
         {&CASConstCaptureParamProxy::Register, &CASCaptureParamProxy::Register,
          &CASConstCaptureStringProxy::Register, &CASCaptureStringProxy::Register,
          &CASConstCaptureCurveProxy::Register, &CASCaptureCurveProxy::Register,
          &CASConstCaptureSurfaceProxy::Register, &CASCaptureSurfaceProxy::Register,
          &CASConstCaptureCustomPropertyProxy::Register, &CASCaptureCustomPropertyProxy::Register})
        EXPECT_FALSE(registration(nullptr, nullptr, "Cv"));
}

} // namespace
} // namespace Corvel::AppEngineAngelScript
