#include "DataModel/ModelTypedValueDeSerializer.h"

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCustomPropertyDeSerializer.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/ICustomPropertyInit.h"
#include "Math/CConstantFunction.h"
#include "Math/DefaultFunctions.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/CWriteDataStreamAttribute.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/TypeContentName.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Runtime {
template struct TStaticFactory<Test::CTestPropertyValue, DataModel::Objects::IDynamicPropertyValue>;
} // namespace Corvel::Runtime

namespace Corvel::DataModel {
namespace {

using Corvel::Test::AsTestValue;
using Corvel::Test::CDelayedLoad;
using Corvel::Test::CPartialStreamView;
using Corvel::Test::CTestCustomProperty;
using Corvel::Test::CTestMetadata;
using Corvel::Test::CTestPropertyValue;
using Objects::CCaptureCurve;
using Objects::IDynamicPropertyValue;
using CurveDeSerializer = ModelTypedValueDeSerializer<Objects::ICaptureCurve>;
using PropertyDeSerializer = ModelTypedValueDeSerializer<Objects::ICaptureCustomProperty>;

class CWriter : public Serialization::ISerialize
{
public:
    explicit CWriter(std::function<bool(Serialization::IWriteDataStream&)> write) : m_Write(std::move(write)) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_Write(stream); }

private:
    std::function<bool(Serialization::IWriteDataStream&)> m_Write;
};

// Records what the reader asks of an initialiser; optionally makes every new value
// wait for a delayed load.
struct CInitRecord
{
    int connected = 0;
    int executed = 0;
    int destroyed = 0;
    std::shared_ptr<CDelayedLoad> delayed;
};

class CTestInit : public Objects::ICustomPropertyInit
{
public:
    explicit CTestInit(CInitRecord& record) : m_Record(record) {}
    ~CTestInit() override { ++m_Record.destroyed; }
    void Connect(const Objects::IConstCustomPropertyInfo* info) override
    {
        if (info != nullptr)
            ++m_Record.connected;
    }
    void Execute(IDynamicPropertyValue* value) override
    {
        ++m_Record.executed;
        auto* testValue = value ? static_cast<CTestPropertyValue*>(value->GetInterface(CTestPropertyValue::kClassID))
                                : nullptr;
        if (testValue != nullptr && m_Record.delayed)
            testValue->SetDelayed(m_Record.delayed);
    }

private:
    CInitRecord& m_Record;
};

double ValueOf(const CCaptureCurve& curve)
{
    return curve.GetValue().Evaluate(0.5);
}

class CCurveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        curve.GetInfo().SetDefaultFunction(Math::CConstantFunction(1.0));
        curve.SetValue(Math::CConstantFunction(3.0));
    }

    bool Read(const Serialization::IReadDataStream& stream, bool partial)
    {
        const CPartialStreamView view(stream, partial);
        return CurveDeSerializer(&curve).DeSerialize(Serialization::CReadDataStreamAttribute(&view, "Curve"));
    }

    CCaptureCurve curve;
    Serialization::CMemDataObject stream;
};

TEST_F(CCurveFixture, RoundTripRecreatesTheStoredClass)
{
    Serialization::CWriteDataStreamAttribute holder(&stream, "Curve");
    ASSERT_TRUE(CurveDeSerializer(&curve).Serialize(holder));
    curve.SetValue(Math::GetIdentityFunction());
    EXPECT_TRUE(Read(stream, false));
    EXPECT_STREQ(curve.GetValue().GetTypeID(), Math::CConstantFunction::kClassID);
    EXPECT_EQ(ValueOf(curve), 3.0);
}

TEST_F(CCurveFixture, NullFunctionReadsAsTheDefaultFromACompleteStreamOnly)
{
    ASSERT_TRUE(stream.WriteObject("Curve", Serialization::CTypeSerializer(nullptr)));
    bool isNull = false;
    class CIsNull : public Serialization::IDeSerialize
    {
    public:
        explicit CIsNull(bool& out) : m_Out(out) {}
        bool DeSerialize(const Serialization::IReadDataStream& s) override { return s.ReadBool("isNull", m_Out); }

    private:
        bool& m_Out;
    } isNullReader(isNull);
    ASSERT_TRUE(stream.ReadObject("Curve", isNullReader));
    EXPECT_TRUE(isNull);

    EXPECT_TRUE(Read(stream, true));
    EXPECT_EQ(ValueOf(curve), 3.0);
    EXPECT_TRUE(Read(stream, false));
    EXPECT_EQ(ValueOf(curve), 1.0);
}

TEST_F(CCurveFixture, EntryWithoutTypeUpdatesTheCurrentFunctionOnlyWhenPartial)
{
    // Content for the current class, but no "type": an update of the current value.
    const Core::CCharString content = Serialization::MakeTypeContentName(Math::CConstantFunction::kClassID);
    ASSERT_TRUE(stream.WriteObject("Curve", CWriter([&](Serialization::IWriteDataStream& nested) {
        return nested.WriteBool("isNull", false)
            && nested.WriteObject(content.GetString(), CWriter([](Serialization::IWriteDataStream& values) {
                   return values.WriteDouble("value", 9.0);
               }));
    })));
    const Math::IFunction* before = &curve.GetValue();

    EXPECT_TRUE(Read(stream, true));
    EXPECT_STREQ(curve.GetValue().GetTypeID(), Math::CConstantFunction::kClassID);
    EXPECT_EQ(ValueOf(curve), 9.0);
    EXPECT_NE(&curve.GetValue(), before);

    EXPECT_FALSE(Read(stream, false));
    EXPECT_EQ(ValueOf(curve), 1.0);
}

class CPropertyFixture : public ::testing::Test
{
protected:
    void SetUp() override { baseline = CTestPropertyValue::LiveCount(); }
    void TearDown() override
    {
        property.reset();
        EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline);
    }

    void Store(const IDynamicPropertyValue& value)
    {
        ASSERT_TRUE(stream.WriteObject("Slot", Serialization::CTypeSerializer(&value)));
    }

    Serialization::CReadDataStreamAttribute Holder() const { return {&stream, "Slot"}; }

    void MakeReference(double isReference)
    {
        CTestMetadata metadata;
        metadata.GetState().isReference = isReference;
        property->Info().SetMetadata(&metadata);
    }

    int baseline = 0;
    std::unique_ptr<CTestCustomProperty> property = std::make_unique<CTestCustomProperty>();
    Serialization::CMemDataObject stream;
    CInitRecord record;
};

TEST_F(CPropertyFixture, ReferenceObjectIsReadIntoACloneOfItsValueWhenTheClassMatches)
{
    struct Case
    {
        double isReference;
        bool storeEmptyValue;
        int created;  // values made through the factory and handed to the initialiser
    };
    const Case cases[] = {
        {1.0, false, 0},   // reference, same class: the clone is read in place
        {1.0, true, 1},    // reference, other class: a new value, the clone destroyed
        {0.0, false, 1},   // "is_reference" 0: not a reference
        {-1.0, false, 1},  // no such item
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.isReference);
        property = std::make_unique<CTestCustomProperty>();
        record = CInitRecord();
        MakeReference(c.isReference);
        property->SetValue(CTestPropertyValue(1, 2));
        stream.Clear();
        if (c.storeEmptyValue)
            Store(Objects::CEmptyDynamicPropertyValue());
        else
            Store(CTestPropertyValue(5, 6));

        auto* init = new CTestInit(record);
        {
            PropertyDeSerializer reader(property.get(), init, init);
            EXPECT_TRUE(reader.DeSerialize(Holder()));
        }
        EXPECT_EQ(record.connected, 1);
        EXPECT_EQ(record.executed, c.created);
        EXPECT_EQ(record.destroyed, 1);
        if (c.storeEmptyValue)
        {
            EXPECT_NE(property->GetValue().GetInterface(Objects::CEmptyDynamicPropertyValue::kClassID), nullptr);
        }
        else
        {
            ASSERT_NE(AsTestValue(property->GetValue()), nullptr);
            EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 5);
            EXPECT_EQ(AsTestValue(property->GetValue())->m_B, 6);
        }
        EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline + (c.storeEmptyValue ? 0 : 1));
    }
}

// Stored documents are outside input: every damaged entry fails cleanly, resets the
// property in a complete stream and leaks nothing.
TEST_F(CPropertyFixture, DamagedDocumentsResetTheValueAndLeakNothing)
{
    char* text = nullptr;
    {
        CTestPropertyValue value(5, 6);
        Serialization::CXmlDataObject document("State");
        ASSERT_TRUE(document.WriteObject("Slot", Serialization::CTypeSerializer(&value)));
        ASSERT_TRUE(document.SaveToString(text));
    }
    const std::string original(text);
    delete[] text;
    ASSERT_NE(original.find(CTestPropertyValue::kClassID), std::string::npos);

    // Every occurrence of from replaced by to.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string damaged = original;
        std::size_t at = damaged.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        for (; at != std::string::npos; at = damaged.find(from, at + to.size()))
            damaged.replace(at, from.size(), to);
        return damaged;
    };
    const std::string typeAttribute = std::string("type=\"") + CTestPropertyValue::kClassID + "\"";
    const std::string hostile[] = {
        replaced(typeAttribute, "type=\"{00000000-0000-0000-0000-000000000000}\""),
        replaced(typeAttribute, "type=\"\""),
        replaced(typeAttribute, ""),
        replaced(typeAttribute, std::string("type=\"") + Math::CConstantFunction::kClassID + "\""),
        replaced("isNull=\"0\"", "isNull=\"maybe\""),
        replaced("isNull=\"0\"", ""),
        replaced("a=\"5\"", "a=\"five\""),
        replaced("b=\"6\"", ""),
        replaced("Slot", "Other"),
        "<State><Slot isNull=\"false\" type=\"" + std::string(CTestPropertyValue::kClassID) + "\"/></State>",
        "<State Slot=\"text\"/>",
    };
    for (const std::string& document : hostile)
    {
        SCOPED_TRACE(document);
        property->SetValue(CTestPropertyValue(1, 2));
        Serialization::CXmlDataObject xml("State");
        ASSERT_TRUE(xml.LoadFromString(document.c_str()));
        auto* init = new CTestInit(record);
        PropertyDeSerializer reader(property.get(), init, init);
        EXPECT_FALSE(reader.DeSerialize(Serialization::CReadDataStreamAttribute(&xml, "Slot")));
        EXPECT_NE(property->GetValue().GetInterface(Objects::CEmptyDynamicPropertyValue::kClassID), nullptr);
    }

    // The undamaged document reads.
    Serialization::CXmlDataObject xml("State");
    ASSERT_TRUE(xml.LoadFromString(original.c_str()));
    EXPECT_TRUE(PropertyDeSerializer(property.get()).DeSerialize(Serialization::CReadDataStreamAttribute(&xml, "Slot")));
    ASSERT_NE(AsTestValue(property->GetValue()), nullptr);
    EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 5);
}

TEST_F(CPropertyFixture, DelayedValueIsAppliedOnTheInvokerThreadOnceComplete)
{
    Corvel::Test::CManualThreadInvoker invoker;
    record.delayed = std::make_shared<CDelayedLoad>();
    Store(CTestPropertyValue(5, 6));
    {
        Objects::CCustomPropertyDeSerializer reader(property.get(), new CTestInit(record), &invoker);
        ASSERT_TRUE(reader.DeSerialize(Holder()));
        EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 5);
        EXPECT_EQ(record.delayed->GetRegistrations(), 1);

        // The content completes on a worker; the property changes only on the invoker's thread.
        std::thread worker([&] { record.delayed->Complete(new CTestPropertyValue(42, 43)); });
        worker.join();
        EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 5);
        EXPECT_EQ(invoker.Drain(), 1u);
        EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 42);
        EXPECT_EQ(record.delayed->GetRegistrations(), 0);
    }
    EXPECT_EQ(record.destroyed, 1);
}

TEST_F(CPropertyFixture, CompletionOvertakenByANewerReadIsDropped)
{
    Corvel::Test::CManualThreadInvoker invoker;
    auto first = std::make_shared<CDelayedLoad>();
    record.delayed = first;
    Store(CTestPropertyValue(5, 6));
    Objects::CCustomPropertyDeSerializer reader(property.get(), new CTestInit(record), &invoker);
    ASSERT_TRUE(reader.DeSerialize(Holder()));

    // The first load completes, but before its result is applied a newer value is read.
    std::thread worker([&] { first->Complete(new CTestPropertyValue(42, 43)); });
    worker.join();
    record.delayed = std::make_shared<CDelayedLoad>();
    stream.Clear();
    Store(CTestPropertyValue(7, 8));
    ASSERT_TRUE(reader.DeSerialize(Holder()));
    EXPECT_EQ(first->GetRegistrations(), 0);
    EXPECT_EQ(record.delayed->GetRegistrations(), 1);

    invoker.Drain();
    EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 7);
    EXPECT_EQ(record.delayed->GetRegistrations(), 1);
}

TEST_F(CPropertyFixture, DestroyingTheReaderReleasesThePendingLoad)
{
    Corvel::Test::CManualThreadInvoker invoker;
    record.delayed = std::make_shared<CDelayedLoad>();
    Store(CTestPropertyValue(5, 6));
    {
        Objects::CCustomPropertyDeSerializer reader(property.get(), new CTestInit(record), &invoker);
        ASSERT_TRUE(reader.DeSerialize(Holder()));
        std::thread worker([&] { record.delayed->Complete(new CTestPropertyValue(42, 43)); });
        worker.join();
    }
    EXPECT_EQ(record.delayed->GetRegistrations(), 0);
    // The completion still queued finds its reader gone and does nothing.
    invoker.Drain();
    EXPECT_EQ(AsTestValue(property->GetValue())->m_A, 5);
}

} // namespace
} // namespace Corvel::DataModel
