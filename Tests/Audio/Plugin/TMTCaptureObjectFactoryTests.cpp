/*
 * Checks the factories that publish a filter's output values, and the collections that build input
 * and output factories from lists of descriptors. An output factory can refer to an object owned
 * by the filter and hands readers their own copies, while a changed flag stays up until it is
 * cleared. The event tests connect loggers that write letters into a shared string, which shows
 * who was told and in which order. The collection tests compare names, metadata, starting values
 * and lock use with the descriptors they were built from.
 */
#include "Audio/Plugin/TMTCaptureObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Audio/Plugin/TConstMTCaptureObjectFactories.h"
#include "Audio/Plugin/TMTRefCountCaptureObjectFactories.h"
#include "Containers/IConstValueVector.h"
#include "Containers/TCollection.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CStringInfo.h"
#include "Math/CConstantFunction.h"
#include "System/CCriticalSection.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/DataModel/FakeMetadata.h"

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CCustomPropertyInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstCustomPropertyInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IDynamicPropertyValue;
using Math::CConstantFunction;
using Math::IFunction;
using Test::CEventLogger;
using Test::CTestPropertyValue;

using CStringOutput = TMTCaptureObjectFactory<IConstStringInfo, CStringInfo>;
using CCurveOutput = TMTCaptureObjectFactory<IConstCurveInfo, CCurveInfo>;

// Two logs: the inner value's listeners ('i') and the factory's ('f').
class OutputFactoryTest : public ::testing::Test
{
protected:
    // Only events raised after this call are logged, so a test does its silent preparation first.
    template <class Factory>
    void Listen(Factory& factory)
    {
        factory.GetInnerValueChangedEvent().Connect(m_Inner);
        factory.GetValueChangedEvent().Connect(m_Factory);
    }

    // Shared by both loggers, which take it in their initialisers, so it is declared before them.
    // Fixture members also outlive the factories, which are locals of the test bodies.
    std::string m_Log;
    CEventLogger m_Inner{'i', m_Log};
    CEventLogger m_Factory{'f', m_Log};
};

// The first SetValue logs "if", inner listeners before the factory's. The second brings an equal
// text and adds just one 'f', which gives "iff".
TEST_F(OutputFactoryTest, SetValueMarksAndNotifiesEvenWhenNothingChanged)
{
    CStringOutput factory;
    Listen(factory);
    EXPECT_TRUE(factory.IsValueChanged()) << "a new factory has its change still to announce";
    factory.SetValue("level");
    EXPECT_EQ(m_Log, "if");
    // Lowered here so that the later IsValueChanged check proves that the second SetValue raised
    // the flag again.
    factory.ClearValueChanged();
    factory.SetValue("level");
    EXPECT_EQ(m_Log, "iff") << "an equal value is stored and told to nobody inside";
    EXPECT_TRUE(factory.IsValueChanged());
    // The caller owns the returned array, which has to be freed with delete[].
    std::unique_ptr<char[]> copy(factory.CreateValue());
    EXPECT_STREQ(copy.get(), "level");
    EXPECT_TRUE(factory.SetValueFromText("typed"));
    std::unique_ptr<char[]> text(factory.GetValueAsText());
    EXPECT_STREQ(text.get(), "typed");
}

// The output refresh: under the output lock the factory refers to the filter's own
// object; after the lock is released the change is announced once.
TEST_F(OutputFactoryTest, RefreshReferencesTheFiltersObjectWithoutCopying)
{
    System::CCriticalSection outputLock;
    CCurveOutput factory;
    factory.SetLock(&outputLock);
    CConstantFunction filterCurve(0.5);
    // Reference, clear and notify run before Listen, so the log starts empty with filterCurve
    // already the current object.
    factory.ReferenceValue(filterCurve);
    factory.ClearValueChanged();
    factory.NotifyValueChanged();
    Listen(factory);

    for (int refresh = 0; refresh < 3; ++refresh)
    {
        outputLock.Lock();
        factory.ReferenceValue(filterCurve);
        outputLock.Unlock();
        // ReferenceValue raises the flag even for the same object, so each of the three rounds
        // announces once and the log reads "fff".
        if (factory.IsValueChanged())
        {
            // Cleared before the announcement, so that a change arriving while listeners run
            // raises the flag again instead of being wiped out.
            factory.ClearValueChanged();
            factory.NotifyValueChanged();
        }
    }
    EXPECT_EQ(m_Log, "fff") << "the same object is no inner change";

    // Equal in value to filterCurve but another object, and that alone counts as an inner change.
    // No 'f' follows, because ReferenceValue leaves the announcement to the caller, unlike
    // SetValue.
    CConstantFunction otherCurve(0.5);
    factory.ReferenceValue(otherCurve);
    EXPECT_EQ(m_Log, "fffi");
    std::unique_ptr<IFunction> copy(factory.CreateValue());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &otherCurve) << "readers get clones";
    EXPECT_EQ(copy->Evaluate(1.0), 0.5);
    EXPECT_FALSE(factory.SetValueFromText("1"));
}

// A factory that was given nothing and one that was given null both yield null, so readers have to
// test the result before using it as text.
TEST_F(OutputFactoryTest, NullOutputTextCopiesAsNull)
{
    CStringOutput factory;
    EXPECT_EQ(factory.CreateValue(), nullptr);
    factory.ReferenceValue(nullptr);
    EXPECT_EQ(factory.CreateValue(), nullptr);
    EXPECT_EQ(factory.GetValueAsText(), nullptr);
    char filterText[] = "";
    factory.ReferenceValue(filterText);
    std::unique_ptr<char[]> copy(factory.CreateValue());
    ASSERT_NE(copy, nullptr) << "the empty text is not null";
    EXPECT_STREQ(copy.get(), "");

    CCurveOutput curves;
    EXPECT_EQ(curves.CreateValue(), nullptr);
    EXPECT_EQ(curves.GetValueAsText(), nullptr);
}

// The first EndCapture has no gesture to end and the second BeginCapture finds one already
// running, so neither is announced. A single EndCapture then closes the gesture despite two
// begins, which leaves "be".
TEST_F(OutputFactoryTest, GesturesDoNotNest)
{
    CStringOutput factory;
    std::string log;
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    factory.GetCaptureBegunEvent().Connect(begun);
    factory.GetCaptureEndedEvent().Connect(ended);
    factory.EndCapture();
    factory.BeginCapture();
    factory.BeginCapture();
    EXPECT_TRUE(factory.IsCaptured());
    factory.EndCapture();
    EXPECT_EQ(log, "be");
}

// A filter's output objects as the filter offers them.
template <class T>
class TOutputValues : public Containers::IConstValueVector<T>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Values.size()); }
    // The index has to be below GetCount(). For texts the stored pointer itself is returned, so a
    // factory built from it sees the filter's own buffer.
    T GetValue(std::int32_t index) const override { return m_Values[index]; }
    std::vector<T> m_Values;
};

// Output collections are read-only views; input collections are writable.
static_assert(std::is_convertible_v<TConstMTCaptureObjectFactories<IConstStringInfo, CStringInfo>*,
                                    Containers::IVector<DataModel::TIConstCaptureObjectFactory<const char*, IConstStringInfo>>*>);
// Stops the build if the read-only interface ever becomes convertible to the writable one, which
// would let readers of an output set it.
static_assert(!std::is_convertible_v<
              DataModel::TIConstCaptureObjectFactory<const char*, IConstStringInfo>*,
              DataModel::TICaptureObjectFactory<const char*, IConstStringInfo>*>);
static_assert(std::is_convertible_v<
              TMTRefCountCaptureObjectFactories<const char*, IConstStringInfo, CStringInfo>*,
              Containers::IVector<DataModel::TICaptureObjectFactory<const char*, IConstStringInfo>>*>);

TEST(CaptureObjectFactoryCollections, BuiltFromTheFiltersDescriptorsAndObjects)
{
    Corvel::Test::CFakeMetadata metadata("Level");
    CoreUtilities::TCollection<CStringInfo, IConstStringInfo> infos;
    // The two descriptors differ on purpose: the first has metadata and a default text, the second
    // has neither, which covers the null cases of both.
    infos.Add(new CStringInfo("first", "one", "default one", &metadata));
    infos.Add(new CStringInfo("second", "two", nullptr));

    // Counts Lock calls without excluding anybody, which is enough because this test runs on one
    // thread.
    class CCountingLock : public Core::ILock
    {
    public:
        void Lock() override { ++m_Locks; }
        void Unlock() override {}
        int m_Locks = 0;
    };
    CCountingLock lock;

    TMTRefCountCaptureObjectFactories<const char*, IConstStringInfo, CStringInfo> inputs(infos, &lock);
    ASSERT_EQ(inputs.GetCount(), 2);
    // The second descriptor's null default has to arrive as an empty text, not as null, so input
    // readers get a string in both cases.
    const struct
    {
        const char* name;
        const char* value;
    } expectedInputs[] = {{"first", "default one"}, {"second", ""}};
    for (std::int32_t i = 0; i < 2; ++i)
    {
        DataModel::TICaptureObjectFactory<const char*, IConstStringInfo>& factory = inputs.GetAt(i);
        EXPECT_STREQ(factory.GetInfo().GetName(), expectedInputs[i].name);
        EXPECT_EQ(factory.GetInfo().GetMetadata(), infos.GetAt(i).GetMetadata()) << "one shared metadata";
        std::unique_ptr<char[]> value(factory.CreateValue());
        EXPECT_STREQ(value.get(), expectedInputs[i].value);
        EXPECT_TRUE(inputs.GetVector()[i].IsValueChanged()) << "the first block takes every value over";
    }
    EXPECT_STREQ(inputs.GetAt(0).GetInfo().GetComment(), "one");
    // Building the factories and reading their values may already have taken the lock, so only the
    // increase caused by SetValue is tested.
    const int locks = lock.m_Locks;
    inputs.GetAt(1).SetValue("set");
    EXPECT_GT(lock.m_Locks, locks) << "the shared lock is set";

    char first[] = "out one";
    TOutputValues<const char*> outputs;
    // Unlike an input without a default, a null output stays null, as the check on factory 1 below
    // shows; its flag is raised all the same.
    outputs.m_Values = {first, nullptr};
    TConstMTCaptureObjectFactories<IConstStringInfo, CStringInfo> outputFactories(infos, outputs, &lock);
    ASSERT_EQ(outputFactories.GetCount(), 2);
    std::unique_ptr<char[]> out(outputFactories.GetAt(0).CreateValue());
    EXPECT_STREQ(out.get(), "out one");
    // Changes the filter's buffer behind the factory's back. The copy in out was made earlier and
    // keeps its old text, while the next CreateValue reads the new one.
    first[0] = 'O';
    std::unique_ptr<char[]> again(outputFactories.GetAt(0).CreateValue());
    EXPECT_STREQ(again.get(), "Out one") << "the factory refers to the filter's text, it does not copy it";
    EXPECT_EQ(outputFactories.GetAt(1).CreateValue(), nullptr);
    EXPECT_TRUE(outputFactories.GetVector()[1].IsValueChanged());
    EXPECT_EQ(outputFactories.GetAt(0).GetInfo().GetMetadata(), infos.GetAt(0).GetMetadata());
}

TEST(CaptureObjectFactoryCollections, CurveAndPropertyInputsStartFromTheirDefaults)
{
    CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> curveInfos;
    auto* curveInfo = new CCurveInfo("response");
    // The function passed in is a temporary, so the -6.0 read at the end has to come from a copy
    // that the descriptor made.
    curveInfo->SetDefaultFunction(CConstantFunction(-6.0));
    curveInfos.Add(curveInfo);
    // A null lock is accepted, and the factories then work without locking.
    TMTRefCountCaptureObjectFactories<const IFunction&, IConstCurveInfo, CCurveInfo> curves(curveInfos, nullptr);
    std::unique_ptr<IFunction> curve(curves.GetAt(0).CreateValue());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Evaluate(0.0), -6.0);

    CoreUtilities::TCollection<CCustomPropertyInfo, IConstCustomPropertyInfo> propertyInfos;
    auto* propertyInfo = new CCustomPropertyInfo("state");
    propertyInfo->SetDefaultValue(CTestPropertyValue(7, 8));
    propertyInfos.Add(propertyInfo);
    TMTRefCountCaptureObjectFactories<const IDynamicPropertyValue&, IConstCustomPropertyInfo, CCustomPropertyInfo>
        properties(propertyInfos, nullptr);
    std::unique_ptr<IDynamicPropertyValue> value(properties.GetAt(0).CreateValue());
    ASSERT_NE(value, nullptr);
    // Compared by content, since CreateValue returns a separate object whose address says nothing
    // about the default.
    EXPECT_TRUE(value->Equals(CTestPropertyValue(7, 8)));
    EXPECT_STREQ(properties.GetAt(0).GetInfo().GetName(), "state");
}

} // namespace
} // namespace Corvel::Audio::Plugin
