/*
 * Checks a property that stores clones of dynamic values and can pass each clone from SetValue to
 * a handler obtained from a factory. The recording handler writes into a log that lives in the
 * factory, so the log can be read after the property has destroyed the handler. The delay-load
 * tests follow a pending value until its completed replacement arrives, also from another thread.
 * The property asks its factory for a handler during SetValue, so the factory is declared first
 * and outlives it.
 */
#include "DataModel/CCaptureCustomProperty.h"

#include "DataModel/CCustomPropertyDelayLoadValueHandler.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CCountingCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Corvel;
using namespace Corvel::DataModel::Objects;
using Corvel::Test::AsTestValue;
using Corvel::Test::CCountingCommand;
using Corvel::Test::CDelayedLoad;
using Corvel::Test::CTestPropertyValue;
using Corvel::Test::Holds;

namespace {

// What the handler was told, in order, and whether each value was still unstored.
struct CHandlerLog
{
    std::vector<std::string> calls;
    // Kept for comparing addresses; an older entry may point to a value that has since been
    // replaced and must not be dereferenced.
    std::vector<const IDynamicPropertyValue*> values;
    const IConstCustomPropertyInfo* info = nullptr;
    bool valueStoredTooEarly = false;
    int destroyed = 0;
};

class CRecordingHandler : public ICustomPropertyValueHandler
{
public:
    CRecordingHandler(CHandlerLog& log, ICaptureCustomProperty& property) : m_Log(log), m_Property(property) {}
    ~CRecordingHandler() override { ++m_Log.destroyed; }

    void SetPropertyInfo(const IConstCustomPropertyInfo& info) override
    {
        m_Log.calls.push_back("info");
        m_Log.info = &info;
    }
    void OnNewValue(IDynamicPropertyValue* value) override
    {
        m_Log.calls.push_back("value");
        m_Log.values.push_back(value);
        // While the handler runs the property should still hold its previous value. Matching
        // addresses mean the clone was stored before the handler saw it.
        if (&m_Property.GetValue() == value)
            m_Log.valueStoredTooEarly = true;
    }

private:
    CHandlerLog& m_Log;
    ICaptureCustomProperty& m_Property;
};

// Owns the log its handlers refer to, so it has to outlive the property that holds such a handler.
class CRecordingFactory : public ICustomPropertyValueHandlerFactory
{
public:
    ICustomPropertyValueHandler* CreateValueHandler(ICaptureCustomProperty& property) override
    {
        // Raised before the refusal is decided, so requests answered with null count too.
        ++m_Requests;
        m_pProperty = &property;
        return m_Refuse ? nullptr : new CRecordingHandler(m_Log, property);
    }

    CHandlerLog m_Log;
    int m_Requests = 0;
    bool m_Refuse = false;
    ICaptureCustomProperty* m_pProperty = nullptr;
};

// Compares the number of live test values before and after each test. TearDown runs once the
// body's locals are gone, so a leaked clone shows up as a difference.
class CaptureCustomPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override { m_LiveAtStart = CTestPropertyValue::LiveCount(); }
    void TearDown() override { EXPECT_EQ(CTestPropertyValue::LiveCount(), m_LiveAtStart); }

    int m_LiveAtStart = 0;
};

} // namespace

TEST(DynamicPropertyValueEquals, NothingStoredIsNeverEqualElseTheStoredValueDecides)
{
    const CEmptyDynamicPropertyValue empty;
    const CTestPropertyValue a(1, 2);
    const CTestPropertyValue sameAsA(1, 2);
    const CTestPropertyValue b(1, 3);
    DynamicPropertyValueEquals equals;
    // The null pointer stands for a holder with nothing stored. It is unequal even to an empty
    // value, so that a first value always counts as a change.
    EXPECT_FALSE(equals(nullptr, empty));
    EXPECT_FALSE(equals(nullptr, a));
    EXPECT_TRUE(equals(&a, sameAsA));
    EXPECT_FALSE(equals(&a, b));
    // The stored empty value makes the decision here and does not match a value of another type.
    EXPECT_FALSE(equals(&empty, a));
    EXPECT_TRUE(equals(&empty, CEmptyDynamicPropertyValue()));
}

// A holder with no value takes the first one even when it equals what an empty holder
// might be taken for.
TEST(DynamicPropertyValueEquals, AnEmptyHolderAcceptsAnyFirstValue)
{
    Core::TValue<const IDynamicPropertyValue&, Core::CEventProvider, DynamicPropertyValueEquals> holder;
    CCountingCommand changed;
    holder.GetValueChangedEvent().Connect(changed);
    ASSERT_FALSE(holder.HasValue());
    const CEmptyDynamicPropertyValue empty;
    holder.SetValue(empty);
    EXPECT_EQ(changed.m_Count, 1);
    ASSERT_TRUE(holder.HasValue());
    // The holder keeps a clone, not the caller's object.
    EXPECT_NE(&holder.GetValue(), &empty);
    // Now that an empty value is stored, an equal one is no change and the count stays at 1.
    holder.SetValue(CEmptyDynamicPropertyValue());
    EXPECT_EQ(changed.m_Count, 1);
}

TEST_F(CaptureCustomPropertyTest, StartsWithACloneOfTheDescriptorsEmptyDefault)
{
    CCaptureCustomProperty property;
    // The property has its own copy, so replacing its value leaves the descriptor's default alone.
    EXPECT_NE(&property.GetValue(), &property.GetInfo().GetDefaultValue());
    EXPECT_STREQ(property.GetValue().GetTypeID(), CEmptyDynamicPropertyValue::kClassID);
    EXPECT_FALSE(property.IsCaptured());
}

TEST_F(CaptureCustomPropertyTest, WithoutHandlerAnEqualValueNotifiesOnlyTheValueSetEvent)
{
    CCaptureCustomProperty property;
    CCountingCommand changed;
    CCountingCommand set;
    property.GetValueChangedEvent().Connect(changed);
    property.GetValueSetEvent().Connect(set);

    const CTestPropertyValue first(1, 2);
    property.SetValue(first);
    EXPECT_EQ(changed.m_Count, 1);
    EXPECT_EQ(set.m_Count, 1);
    EXPECT_NE(&property.GetValue(), &first);
    // Remembered by address, because a fresh clone of an equal value could not be told apart by
    // content.
    const IDynamicPropertyValue* stored = &property.GetValue();

    // Equal but distinct: no copy, no change.
    property.SetValue(CTestPropertyValue(1, 2));
    EXPECT_EQ(changed.m_Count, 1);
    EXPECT_EQ(set.m_Count, 2);
    EXPECT_EQ(&property.GetValue(), stored);

    // The very object held is equal to itself.
    property.SetValue(property.GetValue());
    EXPECT_EQ(changed.m_Count, 1);

    property.SetValue(CTestPropertyValue(3, 4));
    EXPECT_EQ(changed.m_Count, 2);
    EXPECT_TRUE(Holds(property, 3, 4));

    // StoreValue: the holder alone, no value-set event.
    property.StoreValue(CTestPropertyValue(5, 6));
    EXPECT_EQ(changed.m_Count, 3);
    // The four SetValue calls above each raised the set event, equal values included; StoreValue
    // adds none.
    EXPECT_EQ(set.m_Count, 4);
    EXPECT_TRUE(Holds(property, 5, 6));
}

TEST_F(CaptureCustomPropertyTest, TextIsTheDescriptorsNameAndNoTextSetsTheValue)
{
    CCaptureCustomProperty property;
    // The text is an array the caller has to release, hence the array form of unique_ptr.
    std::unique_ptr<char[]> unnamed(property.GetValueAsText());
    EXPECT_STREQ(unnamed.get(), "");
    property.GetInfo().SetName("Pickup");
    std::unique_ptr<char[]> named(property.GetValueAsText());
    EXPECT_STREQ(named.get(), "Pickup");
    property.SetValue(CTestPropertyValue(1, 1));
    EXPECT_FALSE(property.SetValueFromText("2"));
    EXPECT_TRUE(Holds(property, 1, 1));
}

TEST_F(CaptureCustomPropertyTest, HandlerReceivesTheDescriptorThenEachCloneBeforeItIsStored)
{
    CRecordingFactory factory;
    CHandlerLog& log = factory.m_Log;
    {
        CCaptureCustomProperty property(&factory);
        // Construction asks for no handler; the first SetValue does.
        EXPECT_EQ(factory.m_Requests, 0);
        CCountingCommand changed;
        CCountingCommand set;
        property.GetValueChangedEvent().Connect(changed);
        property.GetValueSetEvent().Connect(set);

        const CTestPropertyValue first(1, 2);
        property.SetValue(first);
        EXPECT_EQ(factory.m_Requests, 1);
        EXPECT_EQ(factory.m_pProperty, static_cast<ICaptureCustomProperty*>(&property));
        // Going through the const interface selects the const GetInfo, whose address is compared
        // with the one the handler was given.
        EXPECT_EQ(log.info, &static_cast<const ICaptureCustomProperty&>(property).GetInfo());
        ASSERT_EQ(log.values.size(), 1u);
        EXPECT_NE(log.values[0], &first);
        // The handler saw the very clone that the property then stored, not a second copy.
        EXPECT_EQ(log.values[0], &property.GetValue());
        EXPECT_EQ(changed.m_Count, 1);

        // An equal value: the handler still gets its clone, which the property keeps,
        // but nothing changed.
        property.SetValue(CTestPropertyValue(1, 2));
        // An assertion that stops the test, since the next line indexes the second entry.
        ASSERT_EQ(log.values.size(), 2u);
        // Differs from a property without a handler, which keeps its old object for an equal
        // value: here the stored object is exchanged although no change is reported.
        EXPECT_EQ(log.values[1], &property.GetValue());
        EXPECT_EQ(changed.m_Count, 1);
        EXPECT_EQ(set.m_Count, 2);

        property.SetValue(CTestPropertyValue(3, 4));
        ASSERT_EQ(log.values.size(), 3u);
        EXPECT_EQ(log.values[2], &property.GetValue());
        EXPECT_EQ(changed.m_Count, 2);
        EXPECT_TRUE(Holds(property, 3, 4));

        // StoreValue bypasses the handler.
        property.StoreValue(CTestPropertyValue(5, 6));
        EXPECT_EQ(log.values.size(), 3u);

        EXPECT_EQ(factory.m_Requests, 1);
        // The descriptor comes once, ahead of the first value, and the stored fourth value left no
        // entry.
        EXPECT_EQ(log.calls, (std::vector<std::string>{"info", "value", "value", "value"}));
        EXPECT_FALSE(log.valueStoredTooEarly);
        EXPECT_EQ(log.destroyed, 0);
    }
    // The handler goes with the property and is destroyed exactly once.
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(CaptureCustomPropertyTest, AFactoryThatGivesNoHandlerIsAskedAgainAndTheValueStillStored)
{
    CRecordingFactory factory;
    factory.m_Refuse = true;
    CCaptureCustomProperty property(&factory);
    CCountingCommand changed;
    property.GetValueChangedEvent().Connect(changed);
    property.SetValue(CTestPropertyValue(1, 2));
    property.SetValue(CTestPropertyValue(1, 2));
    // A refusal is not remembered: two sets give two requests. The second value equals the first,
    // so there is still one change.
    EXPECT_EQ(factory.m_Requests, 2);
    EXPECT_EQ(changed.m_Count, 1);
    EXPECT_TRUE(Holds(property, 1, 2));

    factory.m_Refuse = false;
    // The factory now agrees, so the new handler gets the descriptor and this value at once, even
    // though the value equals the stored one.
    property.SetValue(CTestPropertyValue(1, 2));
    EXPECT_EQ(factory.m_Requests, 3);
    EXPECT_EQ(factory.m_Log.calls, (std::vector<std::string>{"info", "value"}));
    EXPECT_EQ(changed.m_Count, 1);
}

// A value whose content is still on its way is followed by the delay-load handler and
// replaced by the completed value.
TEST_F(CaptureCustomPropertyTest, DelayLoadHandlerServesAsValueHandler)
{
    // The test keeps its own share of the load, so it can complete it and count registrations
    // whatever happens to the values that refer to it.
    auto delayed = std::make_shared<CDelayedLoad>();
    CCustomPropertyDelayLoadValueHandlerFactory factory;
    CCaptureCustomProperty property(&factory);
    CCountingCommand changed;
    property.GetValueChangedEvent().Connect(changed);

    // Stays with the test and is set twice; the property works on clones that refer to the same
    // load.
    CTestPropertyValue pending(1, 1);
    pending.SetDelayed(delayed);
    property.SetValue(pending);
    EXPECT_EQ(delayed->GetRegistrations(), 1);
    EXPECT_EQ(changed.m_Count, 1);

    delayed->Complete(new CTestPropertyValue(7, 8));
    EXPECT_TRUE(Holds(property, 7, 8));
    // The placeholder was the first change and its replacement by 7, 8 is the second.
    EXPECT_EQ(changed.m_Count, 2);
    EXPECT_EQ(delayed->GetRegistrations(), 0);

    // A new pending value, then one that is complete: the registration goes with it.
    property.SetValue(pending);
    EXPECT_EQ(delayed->GetRegistrations(), 1);
    property.SetValue(CTestPropertyValue(2, 2));
    EXPECT_EQ(delayed->GetRegistrations(), 0);
    // Nobody is registered for this completion, so 2, 2 must stay. The live count in TearDown also
    // covers the value passed here.
    delayed->Complete(new CTestPropertyValue(9, 9));
    EXPECT_TRUE(Holds(property, 2, 2));
}

TEST_F(CaptureCustomPropertyTest, DestroyingThePropertyReleasesAPendingRegistration)
{
    auto delayed = std::make_shared<CDelayedLoad>();
    CCustomPropertyDelayLoadValueHandlerFactory factory;
    {
        // The block ends the property while the load is still pending. A registration left behind
        // would let a later completion call a handler that no longer exists.
        CCaptureCustomProperty property(&factory);
        CTestPropertyValue pending(1, 1);
        pending.SetDelayed(delayed);
        property.SetValue(pending);
        EXPECT_EQ(delayed->GetRegistrations(), 1);
    }
    EXPECT_EQ(delayed->GetRegistrations(), 0);
}

// The load completes on a worker; the value reaches the property on its own thread.
TEST_F(CaptureCustomPropertyTest, ACompletionFromAnotherThreadIsAppliedOnThePropertysThread)
{
    auto delayed = std::make_shared<CDelayedLoad>();
    // Holds the calls passed to it until Drain, which lets the test choose when the property's
    // thread runs them.
    Corvel::Test::CManualThreadInvoker owner;
    CCustomPropertyDelayLoadValueHandlerFactory factory(&owner);
    CCaptureCustomProperty property(&factory);
    CTestPropertyValue pending(1, 1);
    pending.SetDelayed(delayed);
    property.SetValue(pending);

    std::thread worker([&] { delayed->Complete(new CTestPropertyValue(4, 5)); });
    // Joined before the property is read, so the old value 1, 1 shows that the completion was
    // merely queued and not that the worker was slow.
    worker.join();
    EXPECT_TRUE(Holds(property, 1, 1));
    // Runs the one queued call on this thread, which replaces the placeholder by 4, 5 and ends the
    // registration.
    EXPECT_EQ(owner.Drain(), 1u);
    EXPECT_TRUE(Holds(property, 4, 5));
    EXPECT_EQ(delayed->GetRegistrations(), 0);
}
