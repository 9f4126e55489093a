/*
 * Checks a holder of one value that notifies its listeners on real changes, and a factory that
 * hands out copies of what is held. Scalars are kept by value, texts as byte copies and objects as
 * clones, and an equality functor decides whether a new value counts as a change. Tests connect a
 * CCountingCommand to the changed event, set values and compare the running count. Ownership
 * depends on the call: SetValue copies, ReferenceValue holds the caller's object without owning
 * it, and AdoptValueSilently takes over an allocated one.
 */
#include "DataModel/TValue.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CaptureEqualityFunctors.h"
#include "DataModel/TValueFactory.h"
#include "Math/CConstantFunction.h"
#include "System/CMTEventProvider.h"
#include "Tests/Support/CCountingCommand.h"
#include "Tests/Support/CountingAllocator.h"

namespace Corvel::Core {
namespace {

using DataModel::Objects::MathFunctionEquals;
using DataModel::Objects::ParamFloatEquals;
using DataModel::Objects::StringEquals;
using Math::CConstantFunction;
using Math::IFunction;

using Test ::CCountingCommand;

TEST(TValue, FirstScalarValueAlwaysNotifiesThenOnlyRealChanges)
{
    TValue<int> value;
    CCountingCommand changed;
    value.GetValueChangedEvent().Connect(changed);

    // The holder starts without a value, so even the type's zero is a change.
    value.SetValue(0);
    EXPECT_EQ(changed.m_Count, 1);
    value.SetValue(0);
    EXPECT_EQ(changed.m_Count, 1);
    value.SetValue(3);
    EXPECT_EQ(value.GetValue(), 3);
    EXPECT_EQ(changed.m_Count, 2);
    EXPECT_TRUE(value.Equals(3));
    EXPECT_FALSE(value.Equals(4));
}

TEST(TValue, ParamFloatEqualsIsExactAndNaNNeverReplacesAValue)
{
    struct Case
    {
        double stored;
        double candidate;
        bool equal;
    };
    const double nan = std::nan("");
    // The next representable number above 1.0 already differs, so there is no tolerance, while the
    // two zeros are equal. NaN on either side counts as equal; a plain == would call it different
    // and let it replace a value.
    const Case cases[] = {
        {1.0, 1.0, true},
        {1.0, std::nextafter(1.0, 2.0), false},
        {0.0, -0.0, true},
        {1.0, nan, true},
        {nan, 1.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamFloatEquals()(c.stored, c.candidate), c.equal) << c.stored << " vs " << c.candidate;

    TValue<double, CEventProvider, ParamFloatEquals> value;
    CCountingCommand changed;
    value.GetValueChangedEvent().Connect(changed);
    // The first value notifies. The NaN after it is judged equal to 0.25, so it is neither stored
    // nor announced.
    value.SetValue(0.25);
    value.SetValue(nan);
    EXPECT_EQ(value.GetValue(), 0.25);
    EXPECT_EQ(changed.m_Count, 1);
}

TEST(TValue, TextIsAPrivateCopyAndNullDiffersFromEmpty)
{
    TValue<const char*, CEventProvider, StringEquals> value;
    CCountingCommand changed;
    value.GetValueChangedEvent().Connect(changed);

    // The holder starts at null: null again is no change.
    value.SetValue(nullptr);
    EXPECT_EQ(changed.m_Count, 0);
    // Going from null to the empty text is a change, and so is the way back.
    value.SetValue("");
    EXPECT_EQ(changed.m_Count, 1);
    ASSERT_NE(value.GetValue(), nullptr);
    value.SetValue(nullptr);
    EXPECT_EQ(value.GetValue(), nullptr);
    EXPECT_EQ(changed.m_Count, 2);

    // A writable array, so that the caller's bytes can be altered after the set; the held text
    // must not follow.
    char buffer[] = "gain";
    value.SetValue(buffer);
    EXPECT_NE(value.GetValue(), buffer);
    buffer[0] = 'p';
    EXPECT_STREQ(value.GetValue(), "gain");
    EXPECT_EQ(changed.m_Count, 3);

    // Equal bytes in another buffer: no change.
    value.SetValue("gain");
    EXPECT_EQ(changed.m_Count, 3);
    // A text that points into the stored copy is copied before the old one goes.
    value.SetValue(value.GetValue() + 1);
    EXPECT_STREQ(value.GetValue(), "ain");
    EXPECT_EQ(changed.m_Count, 4);

    // The return value tells whether the text changed. The event is left out in both cases, so the
    // count stays at 4.
    EXPECT_TRUE(value.SetValueSilently("quiet"));
    EXPECT_FALSE(value.SetValueSilently("quiet"));
    EXPECT_STREQ(value.GetValue(), "quiet");
    EXPECT_EQ(changed.m_Count, 4);
}

// A clonable object that counts the live instances, standing in for functions and
// property values.
class CShape
{
public:
    // The counter belongs to the caller and is shared by an object and its copies, so clones made
    // inside the holder are counted too.
    explicit CShape(int size, int& alive) : m_Size(size), m_Alive(alive) { ++m_Alive; }
    // Written out because a generated copy would not raise the counter, while its destructor would
    // still lower it.
    CShape(const CShape& other) : m_Size(other.m_Size), m_Alive(other.m_Alive) { ++m_Alive; }
    virtual ~CShape() { --m_Alive; }
    // Returns a new object that the caller has to delete.
    virtual CShape* Clone() const { return new CShape(*this); }
    int m_Size;

private:
    // A reference, so the counter must outlive the instances; the tests declare it outside the
    // scope that holds them.
    int& m_Alive;
};

// The held side is a pointer because the holder may be empty. Null never equals the address of a
// candidate, so the first set is always a change.
struct IdentityEquals
{
    bool operator()(const CShape* stored, const CShape& candidate) const { return stored == &candidate; }
};

TEST(TValue, ObjectKindStoresOwnedClonesAndComparesByTheFunctor)
{
    int alive = 0;
    {
        TValue<const CShape&, CEventProvider, IdentityEquals> value;
        CCountingCommand changed;
        value.GetValueChangedEvent().Connect(changed);
        EXPECT_FALSE(value.HasValue());

        CShape first(1, alive);
        value.SetValue(first);
        ASSERT_TRUE(value.HasValue());
        EXPECT_NE(&value.GetValue(), &first);
        EXPECT_EQ(value.GetValue().m_Size, 1);
        EXPECT_EQ(changed.m_Count, 1);
        // Two objects live at this point, the local one and the clone in the holder.
        EXPECT_EQ(alive, 2);

        // The very object held: nothing, no copy.
        value.SetValue(value.GetValue());
        EXPECT_EQ(changed.m_Count, 1);
        EXPECT_EQ(alive, 2);

        // An equal but distinct object is a change; the previous clone is destroyed.
        value.SetValue(first);
        EXPECT_EQ(changed.m_Count, 2);
        // A new clone came and the old one went, so the number is again 2.
        EXPECT_EQ(alive, 2);
    }
    // The local object and the holder's clone are both gone once the scope ends; a leaked clone
    // would leave 1 here, a double delete a negative number.
    EXPECT_EQ(alive, 0);
}

// The has-value flag: a holder given a value at construction treats that value as
// held, one built empty takes its first value whatever it is.
template <class T>
void ExpectHasValueFlagDecidesTheFirstNotification(T initial, T other)
{
    struct Case
    {
        bool constructedWithValue;
        T set;
        int expectedNotifications;
    };
    // The second row is the telling one: an empty holder announces a first value equal to the
    // type's zero, whereas the first row, which was constructed with that value, stays quiet.
    const Case cases[] = {
        {true, initial, 0},
        {false, initial, 1},
        {true, other, 1},
        {false, other, 1},
    };
    for (const Case& c : cases)
    {
        TValue<T, System::CMTEventProvider> value = c.constructedWithValue ? TValue<T, System::CMTEventProvider>(initial)
                                                                            : TValue<T, System::CMTEventProvider>();
        CCountingCommand changed;
        // Connected after construction, so only the calls to SetValue below are counted.
        value.GetValueChangedEvent().Connect(changed);
        EXPECT_EQ(value.HasValue(), c.constructedWithValue);
        value.SetValue(c.set);
        EXPECT_EQ(changed.m_Count, c.expectedNotifications) << "with value " << c.constructedWithValue;
        EXPECT_TRUE(value.HasValue());
        EXPECT_EQ(value.GetValue(), c.set);
        // Whichever way the holder was built, it holds the value by now, so the repeat must leave
        // the count alone.
        value.SetValue(c.set);
        EXPECT_EQ(changed.m_Count, c.expectedNotifications) << "the same value again is no change";
    }
}

TEST(TValue, HasValueFlagTableForDoubleIntAndBool)
{
    // The first argument is the zero of the type, so that only the flag, and not a comparison with
    // a zeroed member, can explain a notification.
    ExpectHasValueFlagDecidesTheFirstNotification<double>(0.0, 48000.0);
    ExpectHasValueFlagDecidesTheFirstNotification<int>(0, 512);
    ExpectHasValueFlagDecidesTheFirstNotification<bool>(false, true);
}

// Null and the empty text are different values; equal bytes are the same value.
TEST(TValue, TextTableNullEmptyAndEqualBytes)
{
    struct Case
    {
        const char* held; // set first (the holder starts at null)
        const char* set;
        bool notifies;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, nullptr},
        {nullptr, "", true, ""},
        {"", nullptr, true, nullptr},
        {"", "", false, ""},
        {"gain", "gain", false, "gain"},
        {"gain", "gai", true, "gai"},
        {"gain", nullptr, true, nullptr},
    };
    for (const Case& c : cases)
    {
        TValue<const char*, System::CMTEventProvider, StringEquals> value;
        // Set before the counter is connected, so this preparatory change does not show in the
        // count.
        value.SetValue(c.held);
        CCountingCommand changed;
        value.GetValueChangedEvent().Connect(changed);
        value.SetValue(c.set);
        const std::string label = std::string(c.held ? c.held : "<null>") + " -> " + (c.set ? c.set : "<null>");
        EXPECT_EQ(changed.m_Count, c.notifies ? 1 : 0) << label;
        // Null is checked as a pointer, to keep it apart from the empty text.
        if (c.expected == nullptr)
            EXPECT_EQ(value.GetValue(), nullptr) << label;
        else
            EXPECT_STREQ(value.GetValue(), c.expected) << label;
    }
}

// Curves compare by identity: only the held object itself is equal.
TEST(TValue, CurveTableIdentityEquality)
{
    CConstantFunction original(2.0);
    // Evaluates the same as the original, so only its address tells the two apart.
    CConstantFunction twin(2.0);
    TValue<const IFunction&, System::CMTEventProvider, MathFunctionEquals> value;
    CCountingCommand changed;
    value.GetValueChangedEvent().Connect(changed);
    EXPECT_FALSE(value.Equals(original)) << "nothing held equals nothing";

    value.SetValue(original);
    ASSERT_TRUE(value.HasValue());
    const IFunction* held = &value.GetValue();
    EXPECT_NE(held, &original) << "the holder keeps its own clone";

    struct Case
    {
        const IFunction* set;
        bool notifies;
    };
    // The order matters: the held object has to come first, because the next row replaces it and
    // the pointer in the first row is dead from then on.
    const Case cases[] = {
        {held, false},      // the held object itself
        {&original, true},  // the object it was cloned from
        {&twin, true},      // an equal but distinct object
    };
    for (const Case& c : cases)
    {
        const int before = changed.m_Count;
        const IFunction* heldBefore = &value.GetValue();
        // Decided before the set, while the held object is certain to exist.
        const bool setsHeld = c.set == heldBefore;
        value.SetValue(*c.set);
        EXPECT_EQ(changed.m_Count - before, c.notifies ? 1 : 0);
        // The address stays the same exactly when the held object itself was passed in.
        EXPECT_EQ(&value.GetValue() == heldBefore, setsHeld);
        EXPECT_EQ(value.GetValue().Evaluate(0.0), 2.0);
    }
}

// What the output factories do with the filter's objects: hold them without copying
// or owning them, and tell only real changes.
TEST(TValue, ReferencedValuesAreNeitherCopiedNorOwned)
{
    TValue<const char*, System::CMTEventProvider, StringEquals> text;
    CCountingCommand textChanged;
    text.GetValueChangedEvent().Connect(textChanged);
    text.SetValue("out");
    // A local array, which must not be deleted; the holder may only point to it.
    char filterText[] = "out";
    text.ReferenceValue(filterText);
    EXPECT_EQ(text.GetValue(), filterText);
    EXPECT_EQ(textChanged.m_Count, 1) << "equal bytes: held, but no change";
    // Letting go of a referenced text is a change like any other: from "out" to null, the second
    // notification.
    text.ReferenceValue(nullptr);
    EXPECT_EQ(text.GetValue(), nullptr);
    EXPECT_EQ(textChanged.m_Count, 2);
    // The allocated string now belongs to the holder, and no event is raised.
    text.AdoptValueSilently(Core::DuplicateString("mine"));
    EXPECT_STREQ(text.GetValue(), "mine");
    // Clearing is silent too, so the count remains 2.
    text.Clear();
    EXPECT_EQ(text.GetValue(), nullptr);
    EXPECT_EQ(textChanged.m_Count, 2);

    int alive = 0;
    {
        TValue<const CShape&, CEventProvider, IdentityEquals> object;
        CCountingCommand objectChanged;
        object.GetValueChangedEvent().Connect(objectChanged);
        CShape filterObject(1, alive);
        object.SetValue(filterObject);
        EXPECT_EQ(alive, 2);
        // The held clone is not this very object, so by identity this is a change: it is the
        // second notification after SetValue, and the live count drops from 2 to 1.
        object.ReferenceValue(filterObject);
        EXPECT_EQ(&object.GetValue(), &filterObject);
        EXPECT_EQ(alive, 1) << "the owned clone is deleted";
        object.ReferenceValue(filterObject);
        EXPECT_EQ(objectChanged.m_Count, 2) << "the same object again is no change";
        // The referenced object is declared after the holder and destroyed before it, so the
        // holder lets go of it first.
        object.Clear();
        EXPECT_FALSE(object.HasValue());
        EXPECT_EQ(alive, 1) << "a referenced object is never deleted";
    }
    EXPECT_EQ(alive, 0);
}

// Reads of a value factory are the reader's own copies.
TEST(TValueFactory, CopyTableNullEmptyTextAndObjects)
{
    struct TextCase
    {
        const char* held;
        bool expectNull;
    };
    const TextCase texts[] = {{nullptr, true}, {"", false}, {"preset", false}};
    for (const TextCase& c : texts)
    {
        TValueFactory<const char*, System::CMTEventProvider, StringEquals> factory;
        factory.SetValue(c.held);
        // The reader owns the returned array, which has to be released with delete[].
        std::unique_ptr<char[]> copy(factory.CreateValue());
        if (c.expectNull)
        {
            EXPECT_EQ(copy, nullptr);
            // The checks below need a text, so the null row ends here.
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), factory.GetHolder().GetValue());
        EXPECT_STREQ(copy.get(), c.held);
    }

    TValueFactory<const IFunction&, System::CMTEventProvider, MathFunctionEquals> curve;
    EXPECT_EQ(curve.CreateValue(), nullptr) << "nothing held";
    CCountingCommand changed;
    curve.GetValueChangedEvent().Connect(changed);
    CConstantFunction source(0.75);
    curve.SetValue(source);
    // Two reads in a row give two separate objects, both different from the held one.
    std::unique_ptr<IFunction> first(curve.CreateValue());
    std::unique_ptr<IFunction> second(curve.CreateValue());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), &curve.GetHolder().GetValue());
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->Evaluate(3.0), 0.75);
    EXPECT_EQ(changed.m_Count, 1) << "the factory's event is the held value's";
}

template <class EventProvider>
void ExpectScalarSetAllocatesNothing()
{
    TValue<double, EventProvider, ParamFloatEquals> value;
    CCountingCommand listeners[8];
    // Connecting may allocate, so it is finished before the allocation counter starts.
    for (CCountingCommand& listener : listeners)
        value.GetValueChangedEvent().Connect(listener);
    // The first set also happens outside the counted stretch, so only repeated sets are measured.
    value.SetValue(0.0);

    Test::CAllocationCounter allocations;
    // The values run from 0.5 to 500 and each differs from the one before, so every set reaches
    // all eight listeners.
    for (int i = 1; i <= 1000; ++i)
        value.SetValue(i * 0.5);
    EXPECT_EQ(allocations.GetCount(), 0u);
    // One notification from the first set plus 1000 from the loop.
    EXPECT_EQ(listeners[7].m_Count, 1001);
}

TEST(TValue, SettingAScalarWithListenersAllocatesNothing)
{
    // Run with both event providers, since raising the event is part of each set.
    ExpectScalarSetAllocatesNothing<CEventProvider>();
    ExpectScalarSetAllocatesNothing<System::CMTEventProvider>();
}

} // namespace
} // namespace Corvel::Core
