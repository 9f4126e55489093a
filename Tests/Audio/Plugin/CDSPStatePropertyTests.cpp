#include "Audio/Plugin/CDSPStateProperty.h"

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/CDSPStatePropertyFactory.h"
#include "Audio/Plugin/CDSPStatePropertyValue.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/ISerializable.h"
#include "System/CCriticalSection.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::IDynamicPropertyValue;
using Serialization::CXmlDataObject;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Whether another thread could take the lock right now (false while this one holds it).
bool IsFreeForOthers(System::CCriticalSection& lock)
{
    bool free = false;
    std::thread other([&] {
        free = lock.TryLock();
        if (free)
            lock.Unlock();
    });
    other.join();
    return free;
}

// A learnt gain that exists only once learnt, and a count of learning steps. Records
// what it read and whether the DSP-state lock was held while it was used.
class CLearntState : public Serialization::ISerializable
{
public:
    explicit CLearntState(System::CCriticalSection* lock) : m_pLock(lock) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        ++writes;
        lockedWhileUsed = lockedWhileUsed && m_pLock != nullptr && !IsFreeForOthers(*m_pLock);
        if (learnt && !stream.WriteDouble("gain", *learnt))
            return false;
        return stream.WriteInt32("steps", steps);
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        ++reads;
        lockedWhileUsed = lockedWhileUsed && m_pLock != nullptr && !IsFreeForOthers(*m_pLock);
        double gain = 0.0;
        learnt = stream.ReadDouble("gain", gain) ? std::optional<double>(gain) : std::nullopt;
        if (!stream.ReadInt32("steps", steps))
            steps = 0;
        return true;
    }

    std::optional<double> learnt;
    std::int32_t steps = 0;
    int reads = 0;
    mutable int writes = 0;
    mutable bool lockedWhileUsed = true;

private:
    System::CCriticalSection* m_pLock;
};

class CStatefulFilter : public DSP::CBaseCoreDSPFilter
{
public:
    explicit CStatefulFilter(System::CCriticalSection* lock, bool hasState = true)
        : m_State(lock), m_HasState(hasState), m_ProcessInfo(2)
    {
    }

    IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        static const DSP::CFilterProductInfo info("Ferrand Audio", "Stateful");
        return info;
    }
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }
    Serialization::ISerializable* GetDSPState() override { return m_HasState ? &m_State : nullptr; }

    CLearntState m_State;

private:
    bool m_HasState;
    DSP::CProcessInfo m_ProcessInfo;
};

const CDSPStatePropertyValue& AsState(const IDynamicPropertyValue& value)
{
    return dynamic_cast<const CDSPStatePropertyValue&>(value);
}

std::string Text(const CXmlDataObject& document)
{
    char* text = nullptr;
    std::string result = document.SaveToString(text) && text != nullptr ? text : "<unprintable>";
    delete[] text;
    return result;
}

bool IsEmptyRoot(const CXmlDataObject& document)
{
    return Text(document) == Text(CXmlDataObject("Root", 0));
}

// A stored value: a "state" document whose "data" holds the given text (none: absent).
std::unique_ptr<CXmlDataObject> Stored(const char* data)
{
    auto document = std::make_unique<CXmlDataObject>("state", 0);
    if (data != nullptr)
        document->WriteString("data", data);
    return document;
}

TEST(CDSPStatePropertyValue, AnswersItsDocumentAsStreams)
{
    CDSPStatePropertyValue value;
    EXPECT_STREQ(value.GetTypeID(), "{05F50BE1-02C8-48A6-9340-CF3D48BBF570}");
    EXPECT_TRUE(IsEmptyRoot(value.GetDocument()));

    auto* write = static_cast<IWriteDataStream*>(value.GetInterface(CDSPStatePropertyValue::kWriteStreamID));
    ASSERT_NE(write, nullptr);
    EXPECT_TRUE(write->WriteDouble("x", 0.5));
    const CDSPStatePropertyValue& constant = value;
    const auto* read = static_cast<const IReadDataStream*>(constant.GetInterface(CDSPStatePropertyValue::kReadStreamID));
    ASSERT_NE(read, nullptr);
    double x = 0.0;
    EXPECT_TRUE(read->ReadDouble("x", x));
    EXPECT_EQ(x, 0.5);

    // Reading needs no write access; writing is never offered through a const value.
    EXPECT_EQ(constant.GetInterface(CDSPStatePropertyValue::kWriteStreamID), nullptr);
    EXPECT_NE(value.GetInterface(CDSPStatePropertyValue::kReadStreamID), nullptr);
    const char* const others[] = {CDSPStatePropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID, "", nullptr};
    for (const char* other : others)
    {
        EXPECT_EQ(value.GetInterface(other), nullptr);
        EXPECT_EQ(constant.GetInterface(other), nullptr);
    }
}

TEST(CDSPStatePropertyValue, StoresTheDocumentAsDataAndReadsItBack)
{
    CDSPStatePropertyValue value;
    value.GetDocument().WriteDouble("gain", -3.5);
    value.GetDocument().WriteString("name", "a <b> & \"c\"");
    CXmlDataObject stored("state", 1);
    ASSERT_TRUE(value.Serialize(stored));

    CDSPStatePropertyValue reread;
    ASSERT_TRUE(reread.DeSerialize(stored));
    EXPECT_TRUE(reread.Equals(value));
    double gain = 0.0;
    EXPECT_TRUE(reread.GetDocument().ReadDouble("gain", gain));
    EXPECT_EQ(gain, -3.5);

    EXPECT_FALSE(reread.Equals(CDSPStatePropertyValue()));
    EXPECT_FALSE(reread.Equals(DataModel::Objects::CEmptyDynamicPropertyValue()));
}

TEST(CDSPStatePropertyValue, HostileOrMissingDataNeverLeavesAnUnusableDocument)
{
    struct Case
    {
        const char* what;
        const char* data; // null: no "data" at all
        bool keepValues;
        bool expectedResult;
        bool expectedKept; // the earlier document survives
    };
    const Case cases[] = {
        {"missing, values reset", nullptr, false, false, false},
        {"missing, values kept", nullptr, true, true, true},
        {"not XML, values reset", "not <xml", false, false, false},
        {"not XML, values kept", "not <xml", true, true, true},
        {"empty text, values reset", "", false, false, false},
        {"declaration only", "<?xml version=\"1.0\"?>", false, false, false},
        {"unclosed element", "<Root><a></Root>", false, false, false},
        {"another root name is read", "<state gain=\"2\"/>", false, true, false},
        {"another root name, values kept", "<state gain=\"2\"/>", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDSPStatePropertyValue value;
        value.GetDocument().WriteDouble("earlier", 1.0);
        const auto stored = Stored(c.data);
        const Corvel::Test::CPartialStreamView view(*stored, c.keepValues);
        EXPECT_EQ(value.DeSerialize(view), c.expectedResult);

        double earlier = 0.0;
        EXPECT_EQ(value.GetDocument().ReadDouble("earlier", earlier), c.expectedKept);
        // Whatever happened, the document still takes a DSP state.
        auto* write = static_cast<IWriteDataStream*>(value.GetInterface(CDSPStatePropertyValue::kWriteStreamID));
        ASSERT_NE(write, nullptr);
        EXPECT_TRUE(write->WriteInt32("after", 7));
        if (!c.expectedKept && !c.expectedResult)
        {
            CXmlDataObject expected("Root", 0);
            expected.WriteInt32("after", 7);
            EXPECT_EQ(Text(value.GetDocument()), Text(expected)) << "reset to an empty \"Root\"";
        }
    }
}

TEST(CDSPStatePropertyValue, CloneIsIndependent)
{
    CDSPStatePropertyValue value;
    value.GetDocument().WriteInt32("steps", 1);
    const std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Equals(value));

    auto* cloneDocument = static_cast<IWriteDataStream*>(clone->GetInterface(CDSPStatePropertyValue::kWriteStreamID));
    ASSERT_NE(cloneDocument, nullptr);
    cloneDocument->WriteInt32("steps", 2);
    std::int32_t steps = 0;
    EXPECT_TRUE(value.GetDocument().ReadInt32("steps", steps));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(clone->Equals(value));
}

TEST(CDSPStatePropertyValue, IsMadeByTheRuntimeFactoryForItsClassOnly)
{
    void* made = Runtime::CreateObject(CDSPStatePropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<IDynamicPropertyValue> value(static_cast<IDynamicPropertyValue*>(made));
    EXPECT_STREQ(value->GetTypeID(), CDSPStatePropertyValue::kClassID);
    EXPECT_TRUE(IsEmptyRoot(AsState(*value).GetDocument()));

    EXPECT_EQ(Runtime::CreateObject(CDSPStatePropertyValue::kClassID, "{00000000-0000-0000-0000-000000000000}"),
              nullptr);
    Runtime::IObjectFactory* factory =
        Runtime::GetObjectFactory(CDSPStatePropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->Create("{00000000-0000-0000-0000-000000000000}", IDynamicPropertyValue::kInterfaceID), nullptr);
}

TEST(CDSPStateProperty, WithoutDSPStateTheStoredValueIsReturnedUnchanged)
{
    System::CCriticalSection lock;
    CStatefulFilter filter(&lock, false);
    CDSPStateProperty property(&filter, &lock);
    EXPECT_TRUE(IsEmptyRoot(AsState(property.GetValue()).GetDocument()));

    CDSPStatePropertyValue value;
    value.GetDocument().WriteDouble("gain", 4.0);
    property.SetValue(value);
    EXPECT_TRUE(property.GetValue().Equals(value));
    EXPECT_NE(&property.GetValue(), &value) << "the property keeps its own copy";

    CDSPStateProperty withoutFilter(nullptr, nullptr);
    EXPECT_TRUE(IsEmptyRoot(AsState(withoutFilter.GetValue()).GetDocument()));
}

TEST(CDSPStateProperty, ReadingTheValueYieldsThePresentDSPState)
{
    System::CCriticalSection lock;
    CStatefulFilter filter(&lock);
    CDSPStateProperty property(&filter, &lock);
    // Built with an empty document, which the state read once.
    EXPECT_EQ(filter.m_State.reads, 1);
    EXPECT_FALSE(filter.m_State.learnt.has_value());

    filter.m_State.learnt = 0.25;
    filter.m_State.steps = 3;
    double gain = 0.0;
    std::int32_t steps = 0;
    EXPECT_TRUE(AsState(property.GetValue()).GetDocument().ReadDouble("gain", gain));
    EXPECT_TRUE(AsState(property.GetValue()).GetDocument().ReadInt32("steps", steps));
    EXPECT_EQ(gain, 0.25);
    EXPECT_EQ(steps, 3);

    // A state that forgot what it learnt must not show the old gain any more.
    filter.m_State.learnt.reset();
    EXPECT_FALSE(AsState(property.GetValue()).GetDocument().ReadDouble("gain", gain));
    EXPECT_TRUE(filter.m_State.lockedWhileUsed);
}

TEST(CDSPStateProperty, SettingAValueHasTheStateReadItUnderTheLockOnly)
{
    System::CCriticalSection lock;
    CStatefulFilter filter(&lock);
    CDSPStateProperty property(&filter, &lock);
    int changes = 0;
    bool lockFreeWhileNotified = true;
    Corvel::Test::CLambdaCommand listener([&] {
        ++changes;
        lockFreeWhileNotified = lockFreeWhileNotified && IsFreeForOthers(lock);
    });
    property.GetValueChangedEvent().Connect(listener);

    CDSPStatePropertyValue value;
    value.GetDocument().WriteDouble("gain", 0.75);
    value.GetDocument().WriteInt32("steps", 9);
    property.SetValue(value);
    EXPECT_EQ(filter.m_State.learnt, std::optional<double>(0.75));
    EXPECT_EQ(filter.m_State.steps, 9);
    EXPECT_EQ(changes, 1);

    // An empty document: the state reads it (and forgets), the value changes again.
    property.SetValue(CDSPStatePropertyValue());
    EXPECT_EQ(filter.m_State.reads, 3);
    EXPECT_FALSE(filter.m_State.learnt.has_value());
    EXPECT_EQ(filter.m_State.steps, 0);
    EXPECT_EQ(changes, 2);

    // A value of another class reaches no state but is stored.
    property.SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(filter.m_State.reads, 3);
    EXPECT_EQ(changes, 3);

    EXPECT_TRUE(filter.m_State.lockedWhileUsed);
    EXPECT_TRUE(lockFreeWhileNotified);
    property.GetValueChangedEvent().DisconnectAll(&listener);
}

TEST(CDSPStatePropertyFactory, MakesAPropertyOverTheFilterPerRequest)
{
    System::CCriticalSection lock;
    CStatefulFilter filter(&lock);
    filter.m_State.learnt = 1.5;
    CDSPStatePropertyFactory factory(&filter, &lock);
    ICustomPropertyFactory& asInterface = factory;
    std::unique_ptr<DataModel::Objects::ICaptureCustomProperty> first(asInterface.CreateCustomProperty());
    std::unique_ptr<DataModel::Objects::ICaptureCustomProperty> second(asInterface.CreateCustomProperty());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());

    // Each new property hands the filter its empty document once.
    EXPECT_EQ(filter.m_State.reads, 2);
    filter.m_State.learnt = 2.5;
    double gain = 0.0;
    EXPECT_TRUE(AsState(second->GetValue()).GetDocument().ReadDouble("gain", gain));
    EXPECT_EQ(gain, 2.5);
}

} // namespace
} // namespace Corvel::Audio::Plugin
