#include "DataModel/TValue.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CaptureEqualityFunctors.h"
#include "System/CMTEventProvider.h"
#include "Tests/Support/CountingAllocator.h"

namespace Corvel::Core {
namespace {

using DataModel::Objects::ParamFloatEquals;
using DataModel::Objects::StringEquals;

class CCounter : public ICommand
{
public:
    void Execute() override { ++m_Calls; }
    int m_Calls = 0;
};

TEST(TValue, FirstScalarValueAlwaysNotifiesThenOnlyRealChanges)
{
    TValue<int> value;
    CCounter changed;
    value.GetValueChangedEvent().Connect(changed);

    // The holder starts without a value, so even the type's zero is a change.
    value.SetValue(0);
    EXPECT_EQ(changed.m_Calls, 1);
    value.SetValue(0);
    EXPECT_EQ(changed.m_Calls, 1);
    value.SetValue(3);
    EXPECT_EQ(value.GetValue(), 3);
    EXPECT_EQ(changed.m_Calls, 2);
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
    CCounter changed;
    value.GetValueChangedEvent().Connect(changed);
    value.SetValue(0.25);
    value.SetValue(nan);
    EXPECT_EQ(value.GetValue(), 0.25);
    EXPECT_EQ(changed.m_Calls, 1);
}

TEST(TValue, TextIsAPrivateCopyAndNullDiffersFromEmpty)
{
    TValue<const char*, CEventProvider, StringEquals> value;
    CCounter changed;
    value.GetValueChangedEvent().Connect(changed);

    // The holder starts at null: null again is no change.
    value.SetValue(nullptr);
    EXPECT_EQ(changed.m_Calls, 0);
    value.SetValue("");
    EXPECT_EQ(changed.m_Calls, 1);
    ASSERT_NE(value.GetValue(), nullptr);
    value.SetValue(nullptr);
    EXPECT_EQ(value.GetValue(), nullptr);
    EXPECT_EQ(changed.m_Calls, 2);

    char buffer[] = "gain";
    value.SetValue(buffer);
    EXPECT_NE(value.GetValue(), buffer);
    buffer[0] = 'p';
    EXPECT_STREQ(value.GetValue(), "gain");
    EXPECT_EQ(changed.m_Calls, 3);

    // Equal bytes in another buffer: no change.
    value.SetValue("gain");
    EXPECT_EQ(changed.m_Calls, 3);
    // A text that points into the stored copy is copied before the old one goes.
    value.SetValue(value.GetValue() + 1);
    EXPECT_STREQ(value.GetValue(), "ain");
    EXPECT_EQ(changed.m_Calls, 4);

    EXPECT_TRUE(value.SetValueSilently("quiet"));
    EXPECT_FALSE(value.SetValueSilently("quiet"));
    EXPECT_STREQ(value.GetValue(), "quiet");
    EXPECT_EQ(changed.m_Calls, 4);
}

// A clonable object that counts the live instances, standing in for functions and
// property values.
class CShape
{
public:
    explicit CShape(int size, int& alive) : m_Size(size), m_Alive(alive) { ++m_Alive; }
    CShape(const CShape& other) : m_Size(other.m_Size), m_Alive(other.m_Alive) { ++m_Alive; }
    virtual ~CShape() { --m_Alive; }
    virtual CShape* Clone() const { return new CShape(*this); }
    int m_Size;

private:
    int& m_Alive;
};

struct IdentityEquals
{
    bool operator()(const CShape* stored, const CShape& candidate) const { return stored == &candidate; }
};

TEST(TValue, ObjectKindStoresOwnedClonesAndComparesByTheFunctor)
{
    int alive = 0;
    {
        TValue<const CShape&, CEventProvider, IdentityEquals> value;
        CCounter changed;
        value.GetValueChangedEvent().Connect(changed);
        EXPECT_FALSE(value.HasValue());

        CShape first(1, alive);
        value.SetValue(first);
        ASSERT_TRUE(value.HasValue());
        EXPECT_NE(&value.GetValue(), &first);
        EXPECT_EQ(value.GetValue().m_Size, 1);
        EXPECT_EQ(changed.m_Calls, 1);
        EXPECT_EQ(alive, 2);

        // The very object held: nothing, no copy.
        value.SetValue(value.GetValue());
        EXPECT_EQ(changed.m_Calls, 1);
        EXPECT_EQ(alive, 2);

        // An equal but distinct object is a change; the previous clone is destroyed.
        value.SetValue(first);
        EXPECT_EQ(changed.m_Calls, 2);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

template <class EventProvider>
void ExpectScalarSetAllocatesNothing()
{
    TValue<double, EventProvider, ParamFloatEquals> value;
    CCounter listeners[8];
    for (CCounter& listener : listeners)
        value.GetValueChangedEvent().Connect(listener);
    value.SetValue(0.0);

    Test::CAllocationCounter allocations;
    for (int i = 1; i <= 1000; ++i)
        value.SetValue(i * 0.5);
    EXPECT_EQ(allocations.GetCount(), 0u);
    EXPECT_EQ(listeners[7].m_Calls, 1001);
}

TEST(TValue, SettingAScalarWithListenersAllocatesNothing)
{
    ExpectScalarSetAllocatesNothing<CEventProvider>();
    ExpectScalarSetAllocatesNothing<System::CMTEventProvider>();
}

} // namespace
} // namespace Corvel::Core
