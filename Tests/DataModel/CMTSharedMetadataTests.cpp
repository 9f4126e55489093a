#include "DataModel/CMTSharedMetadata.h"

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CNamedObjectsFactoryAggregate.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"

#include "Containers/TConstValueIteratorStdMux.h"
#include "DataModel/TICaptureObjectProxy.h"
#include "DataModel/TIConstCaptureObjectProxy.h"
#include "System/CScopedLock.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>

using namespace Corvel;
using namespace Corvel::DataModel;
using namespace Corvel::DataModel::Objects;

namespace {

using IConstCaptureParam = CMTSharedMetadata::IConstCaptureParam;
using ICaptureParam = CMTSharedMetadata::ICaptureParam;
using IConstCaptureString = CMTSharedMetadata::IConstCaptureString;

// A factory that answers one name with a new parameter of a fixed value, and counts the
// objects it has handed out and not yet taken back.
class CValueFactory : public Runtime::IClonableNamedObjectsFactory
{
public:
    CValueFactory(const char* name, double value, int& outstanding)
        : m_Name(name), m_Value(value), m_Outstanding(outstanding)
    {
    }
    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        if (std::strcmp(name, m_Name.c_str()) != 0 || std::strcmp(interfaceID, ModelInterfaceIDs::kConstParam) != 0)
            return nullptr;
        auto* object = new CCaptureParam();
        object->GetInfo().SetMinValue(-1e9);
        object->GetInfo().SetMaxValue(1e9);
        object->SetValue(m_Value);
        ++m_Outstanding;
        return static_cast<IConstCaptureParam*>(object);
    }
    bool DestroyObject(void* object, const char* interfaceID) const override
    {
        if (std::strcmp(interfaceID, ModelInterfaceIDs::kConstParam) != 0)
            return false;
        --m_Outstanding;
        delete static_cast<IConstCaptureParam*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override
    {
        return new Containers::TConstValueIteratorStdMux<const char*>();
    }
    IClonableNamedObjectsFactory* Clone() const override { return new CValueFactory(*this); }

private:
    std::string m_Name;
    double m_Value;
    int& m_Outstanding;
};

std::set<std::string> FactoryNames(const Runtime::INamedObjectsFactory& factory)
{
    std::set<std::string> names;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> it(factory.NewNameIterator());
    for (it->First(); !it->IsEnd(); it->Next())
        names.insert(it->GetCurrent());
    return names;
}

// The parameter value of a named entry read through CreateObject, or NaN when absent.
double ReadParam(const Runtime::INamedObjectsFactory& metadata, const char* name)
{
    auto* item = static_cast<IConstCaptureParam*>(metadata.CreateObject(name, ModelInterfaceIDs::kConstParam, nullptr));
    if (item == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const double value = item->GetValue();
    EXPECT_TRUE(metadata.DestroyObject(item, ModelInterfaceIDs::kConstParam));
    return value;
}

std::string InfoTextOf(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(text, value);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

} // namespace

TEST(CMTSharedMetadata, StandardEntriesHaveTheirDescriptors)
{
    CMTSharedMetadata metadata;
    ASSERT_NE(metadata.AddLockedParam(false), nullptr);
    ASSERT_NE(metadata.AddReadOnlyParam(), nullptr);
    ASSERT_NE(metadata.AddIsReferenceParam(), nullptr);
    IConstCaptureParam* slope = metadata.AddMaxSlopeParam(1250.0);
    ASSERT_NE(slope, nullptr);
    ASSERT_NE(metadata.AddLockContext("Preset;Init"), nullptr);
    IConstCaptureString* persistence = metadata.AddPersistenceContext("-Undo");
    ASSERT_NE(persistence, nullptr);

    EXPECT_EQ(slope->GetInfo().GetValueType(), kParamReal);
    EXPECT_EQ(slope->GetInfo().GetMinValue(), 0.0);
    EXPECT_EQ(slope->GetInfo().GetMaxValue(), 1250.0);
    EXPECT_EQ(slope->GetValue(), 1250.0);
    EXPECT_STREQ(slope->GetInfo().GetName(), "Max Parameter Slope");
    EXPECT_STREQ(persistence->GetValue(), "-Undo");
    EXPECT_STREQ(persistence->GetInfo().GetName(), "Persistence Context");

    EXPECT_EQ(ReadParam(metadata, "locked"), 0.0);
    EXPECT_EQ(ReadParam(metadata, "read_only"), 1.0);
    EXPECT_EQ(ReadParam(metadata, "is_reference"), 1.0);
    EXPECT_EQ(metadata.CreateObject("locked", ModelInterfaceIDs::kString, nullptr), nullptr);
    EXPECT_EQ(metadata.CreateObject("missing", ModelInterfaceIDs::kConstParam, nullptr), nullptr);
    EXPECT_EQ(FactoryNames(metadata),
              (std::set<std::string>{"locked", "read_only", "is_reference", "max_slope", "lock_context",
                                     "persistence_context"}));
}

TEST(CMTSharedMetadata, SecondEntryOfANameIsRefusedAndFirstKept)
{
    CMTSharedMetadata metadata;
    ASSERT_NE(metadata.AddLockedParam(true), nullptr);
    EXPECT_EQ(metadata.AddLockedParam(false), nullptr);
    EXPECT_EQ(metadata.AddAlwaysLockedParam(), nullptr);
    EXPECT_EQ(ReadParam(metadata, "locked"), 1.0);
    // The first entry stays writable.
    void* writable = metadata.CreateObject("locked", ModelInterfaceIDs::kParam, nullptr);
    ASSERT_NE(writable, nullptr);
    EXPECT_TRUE(metadata.DestroyObject(writable, ModelInterfaceIDs::kParam));
}

TEST(CMTSharedMetadata, CloneCopiesKindsFormsValuesAndFactories)
{
    int outstanding = 0;
    CMTSharedMetadata metadata;
    ICaptureParam* locked = metadata.AddLockedParam(false);
    ASSERT_NE(locked, nullptr);
    locked->SetValue(1.0);
    metadata.AddPersistenceContext("Preset");
    metadata.AddStringItem("lock_context", CStringInfo("Lock Context", "", ""))->SetValue("Undo");
    ASSERT_TRUE(metadata.AddObjectsFactory(CValueFactory("extra", 7.0, outstanding)));

    std::unique_ptr<Runtime::IClonableNamedObjectsFactory> clone(metadata.Clone());
    ASSERT_TRUE(clone);
    locked->SetValue(0.0);

    auto* clonedLocked = static_cast<ICaptureParam*>(clone->CreateObject("locked", ModelInterfaceIDs::kParam, nullptr));
    ASSERT_NE(clonedLocked, nullptr);
    EXPECT_EQ(clonedLocked->GetValue(), 1.0);
    EXPECT_EQ(InfoTextOf(clonedLocked->GetInfo(), 0.0), "Off");
    EXPECT_EQ(InfoTextOf(clonedLocked->GetInfo(), 1.0), "On");
    EXPECT_STREQ(clonedLocked->GetInfo().GetComment(), "If true, item is Locked when loading presets");
    EXPECT_TRUE(clone->DestroyObject(clonedLocked, ModelInterfaceIDs::kParam));

    // A read-only entry stays read-only.
    EXPECT_EQ(clone->CreateObject("persistence_context", ModelInterfaceIDs::kString, nullptr), nullptr);
    auto* context = static_cast<IConstCaptureString*>(
        clone->CreateObject("persistence_context", ModelInterfaceIDs::kConstString, nullptr));
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->GetValue(), "Preset");
    EXPECT_TRUE(clone->DestroyObject(context, ModelInterfaceIDs::kConstString));
    auto* lockContext = static_cast<IConstCaptureString*>(
        clone->CreateObject("lock_context", ModelInterfaceIDs::kString, nullptr));
    ASSERT_NE(lockContext, nullptr);
    EXPECT_STREQ(lockContext->GetValue(), "Undo");
    EXPECT_TRUE(clone->DestroyObject(lockContext, ModelInterfaceIDs::kString));

    EXPECT_EQ(ReadParam(*clone, "extra"), 7.0);
    EXPECT_EQ(outstanding, 0);
}

TEST(CMTSharedMetadata, AddedFactoryAnswersFirst)
{
    int outstanding = 0;
    CMTSharedMetadata metadata;
    metadata.AddLockedParam(false);
    CValueFactory factory("locked", 5.0, outstanding);
    ASSERT_TRUE(metadata.AddObjectsFactory(factory));
    ASSERT_TRUE(metadata.AddObjectsFactory(CValueFactory("only_factory", 3.0, outstanding)));

    EXPECT_EQ(ReadParam(metadata, "locked"), 5.0);
    EXPECT_EQ(ReadParam(metadata, "only_factory"), 3.0);
    EXPECT_EQ(outstanding, 0);
    // The set's own entry is still its own: the factory never takes it back.
    auto* own = metadata.CreateObject("locked", ModelInterfaceIDs::kParam, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(metadata.DestroyObject(own, ModelInterfaceIDs::kParam));
    EXPECT_EQ(outstanding, 0);
}

TEST(CMTSharedMetadata, AggregateSkipsNullsAndRefusesNullArguments)
{
    int outstanding = 0;
    Runtime::CNamedObjectsFactoryAggregate aggregate;
    ASSERT_TRUE(aggregate.AddFactory(nullptr));
    ASSERT_TRUE(aggregate.AddFactory(new CValueFactory("a", 1.0, outstanding)));
    EXPECT_EQ(aggregate.CreateObject(nullptr, ModelInterfaceIDs::kConstParam, nullptr), nullptr);
    EXPECT_EQ(aggregate.CreateObject("a", nullptr, nullptr), nullptr);
    EXPECT_FALSE(aggregate.DestroyObject(nullptr, nullptr));
    std::unique_ptr<Runtime::IClonableNamedObjectsFactory> clone(aggregate.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(ReadParam(*clone, "a"), 1.0);
    EXPECT_TRUE(FactoryNames(*clone).empty());
    EXPECT_EQ(outstanding, 0);
}

// Clone holds the source's lock while entries are written from another thread.
TEST(CMTSharedMetadata, CloneWhileAnotherThreadWrites)
{
    CMTSharedMetadata metadata;
    ICaptureParam* locked = metadata.AddLockedParam(false);
    auto* context = metadata.AddLockContext("Preset");
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i)
        {
            locked->SetValue(i % 2);
            context->SetValue(i % 2 ? "Undo" : "Preset;Init");
        }
    });
    for (int i = 0; i < 50; ++i)
    {
        std::unique_ptr<Runtime::IClonableNamedObjectsFactory> clone(metadata.Clone());
        ASSERT_TRUE(clone);
        const double value = ReadParam(*clone, "locked");
        EXPECT_TRUE(value == 0.0 || value == 1.0);
    }
    writer.join();
}

namespace {

using Corvel::Test::AsTestValue;
using Corvel::Test::CFunctionCommand;
using Corvel::Test::CTestPropertyValue;
using Corvel::Test::Holds;

CCustomPropertyInfo MakePickupInfo()
{
    CCustomPropertyInfo info("Pickup", "Stock pickup model");
    info.SetDefaultValue(CTestPropertyValue(3, 4));
    return info;
}

} // namespace

TEST(CMTSharedMetadata, CustomPropertyEntriesCloneWithTheirFormDescriptorAndValue)
{
    const int live = CTestPropertyValue::LiveCount();
    {
        CMTSharedMetadata metadata;
        const CCustomPropertyInfo info = MakePickupInfo();
        ICaptureCustomProperty* writable = metadata.AddCustomPropertyItem("pickup", info);
        ASSERT_NE(writable, nullptr);
        IConstCaptureCustomProperty* readOnly = metadata.AddConstCustomPropertyItem("model", info);
        ASSERT_NE(readOnly, nullptr);
        EXPECT_TRUE(Holds(*writable, 3, 4));
        EXPECT_TRUE(Holds(*readOnly, 3, 4));
        EXPECT_EQ(metadata.AddCustomPropertyItem("pickup", CCustomPropertyInfo("Other")), nullptr);
        EXPECT_EQ(metadata.AddConstCustomPropertyItem("model", CCustomPropertyInfo("Other")), nullptr);
        writable->SetValue(CTestPropertyValue(5, 6));

        std::unique_ptr<Runtime::IClonableNamedObjectsFactory> clone(metadata.Clone());
        ASSERT_TRUE(clone);
        writable->SetValue(CTestPropertyValue(7, 8));

        auto* clonedPickup = static_cast<ICaptureCustomProperty*>(
            clone->CreateObject("pickup", ModelInterfaceIDs::kCustomProperty, nullptr));
        ASSERT_NE(clonedPickup, nullptr);
        EXPECT_TRUE(Holds(*clonedPickup, 5, 6));
        EXPECT_STREQ(clonedPickup->GetInfo().GetName(), "Pickup");
        EXPECT_STREQ(clonedPickup->GetInfo().GetComment(), "Stock pickup model");
        const CTestPropertyValue* defaultValue = AsTestValue(clonedPickup->GetInfo().GetDefaultValue());
        ASSERT_NE(defaultValue, nullptr);
        EXPECT_EQ(defaultValue->m_A, 3);
        // Written through the clone's proxy, the clone's entry changes, not the source's.
        clonedPickup->SetValue(CTestPropertyValue(1, 1));
        EXPECT_TRUE(Holds(*clonedPickup, 1, 1));
        EXPECT_TRUE(Holds(*writable, 7, 8));
        EXPECT_TRUE(clone->DestroyObject(clonedPickup, ModelInterfaceIDs::kCustomProperty));

        // The read-only entry stays read-only.
        EXPECT_EQ(clone->CreateObject("model", ModelInterfaceIDs::kCustomProperty, nullptr), nullptr);
        auto* clonedModel = static_cast<IConstCaptureCustomProperty*>(
            clone->CreateObject("model", ModelInterfaceIDs::kConstCustomProperty, nullptr));
        ASSERT_NE(clonedModel, nullptr);
        EXPECT_TRUE(Holds(*clonedModel, 3, 4));
        EXPECT_TRUE(clone->DestroyObject(clonedModel, ModelInterfaceIDs::kConstCustomProperty));

        // A clone of the clone still has both kinds.
        std::unique_ptr<Runtime::IClonableNamedObjectsFactory> second(clone->Clone());
        ASSERT_TRUE(second);
        EXPECT_EQ(FactoryNames(*second), (std::set<std::string>{"pickup", "model"}));
    }
    EXPECT_EQ(CTestPropertyValue::LiveCount(), live);
}

// The proxy factory builds every custom-property form over a real entry.
TEST(CMTSharedMetadata, CustomPropertyEntriesAreServedUnderEveryProxyIdentifier)
{
    CMTSharedMetadata metadata;
    ICaptureCustomProperty* entry = metadata.AddCustomPropertyItem("pickup", MakePickupInfo());
    ASSERT_NE(entry, nullptr);
    using IProxy = TICaptureObjectProxy<ICaptureCustomProperty>;
    using IConstProxy = TIConstCaptureObjectProxy<IConstCaptureCustomProperty>;
    constexpr const char* kWritableProxyID = "{2224A92F-9E26-465A-910E-FEF1186B5FF1}";
    constexpr const char* kConstProxyID = "{EF6F657A-84DA-4B14-B207-16850C0956A4}";

    auto* writable = static_cast<IProxy*>(metadata.CreateObject("pickup", kWritableProxyID, nullptr));
    auto* readOnly = static_cast<IConstProxy*>(metadata.CreateObject("pickup", kConstProxyID, nullptr));
    auto* plain = static_cast<IConstCaptureCustomProperty*>(
        metadata.CreateObject("pickup", ModelInterfaceIDs::kConstCustomProperty, nullptr));
    ASSERT_NE(writable, nullptr);
    ASSERT_NE(readOnly, nullptr);
    ASSERT_NE(plain, nullptr);
    writable->SetValue(CTestPropertyValue(9, 9));
    EXPECT_TRUE(Holds(*entry, 9, 9));
    EXPECT_TRUE(Holds(*readOnly, 9, 9));
    EXPECT_TRUE(Holds(*plain, 9, 9));
    EXPECT_TRUE(metadata.DestroyObject(writable, kWritableProxyID));
    EXPECT_TRUE(metadata.DestroyObject(readOnly, kConstProxyID));
    EXPECT_TRUE(metadata.DestroyObject(plain, ModelInterfaceIDs::kConstCustomProperty));
}

// An entry written on another thread while its proxy is read and updated on the
// user's thread: the proxy only ever shows whole values and ends on the last one.
TEST(CMTSharedMetadata, CustomPropertyProxyFollowsWritesFromAnotherThread)
{
    CMTSharedMetadata metadata;
    ICaptureCustomProperty* entry = metadata.AddCustomPropertyItem("pickup", MakePickupInfo());
    ASSERT_NE(entry, nullptr);
    entry->SetValue(CTestPropertyValue(0, 0));
    Corvel::Test::CManualThreadInvoker user;
    auto* proxy = static_cast<ICaptureCustomProperty*>(
        metadata.CreateObject("pickup", ModelInterfaceIDs::kCustomProperty, &user));
    ASSERT_NE(proxy, nullptr);
    CFunctionCommand heard;
    proxy->GetValueChangedEvent().Connect(heard);

    constexpr int kSets = 100;
    std::thread writer([&] {
        for (int i = 1; i <= kSets; ++i)
            entry->SetValue(CTestPropertyValue(i, -i));
    });
    int whole = 0;
    for (int i = 0; i < kSets; ++i)
    {
        const CTestPropertyValue* value = AsTestValue(proxy->GetValue());
        whole += value != nullptr && value->m_A == -value->m_B ? 1 : 0;
        user.Drain();
    }
    writer.join();
    user.Drain();
    EXPECT_EQ(whole, kSets);
    EXPECT_TRUE(Holds(*proxy, kSets, -kSets));
    EXPECT_GE(heard.GetRuns(), 1);

    proxy->SetValue(CTestPropertyValue(2, -2));
    {
        System::CScopedLock scope(metadata.GetLock());
        EXPECT_TRUE(Holds(*entry, 2, -2));
    }
    EXPECT_TRUE(metadata.DestroyObject(proxy, ModelInterfaceIDs::kCustomProperty));
    user.Drain();
}
