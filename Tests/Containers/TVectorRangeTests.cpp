#include "Containers/TDynamicCollection.h"
#include "Containers/TVectorRange.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Corvel::Containers::IVector;
using Corvel::Containers::TConstVectorRange;
using Corvel::Containers::TVectorRange;

class IValue
{
public:
    virtual int& Get() = 0;
    virtual ~IValue() = default;
};

class CValue : public IValue
{
public:
    int& Get() override { return m_Value; }

private:
    int m_Value = 0;
};

using Values = Corvel::CoreUtilities::TDynamicCollection<CValue, IValue, IVector<IValue>>;

TEST(TVectorRange, ShowsTheElementsFromStartClampedToTheSource)
{
    Values source;
    source.GetVector().SetSize(5);
    for (std::int32_t i = 0; i < 5; ++i)
        source.GetAt(i).Get() = 10 * i;

    struct Case
    {
        std::int32_t start;
        std::int32_t count;
        std::int32_t expected;
    };
    const Case cases[] = {{0, -1, 5}, {1, -1, 4}, {0, 2, 2}, {3, 5, 2}, {7, -1, 0}, {-2, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.count);
        TVectorRange<IValue> range(&source, c.start, c.count);
        TConstVectorRange<IValue> constRange(&source, c.start, c.count);
        ASSERT_EQ(range.GetCount(), c.expected);
        ASSERT_EQ(constRange.GetCount(), c.expected);
        const std::int32_t first = c.start < 0 ? 0 : c.start;
        for (std::int32_t i = 0; i < c.expected; ++i)
        {
            EXPECT_EQ(&range.GetAt(i), &source.GetAt(first + i));
            EXPECT_EQ(&constRange.GetAt(i), &source.GetAt(first + i));
        }
    }

    TVectorRange<IValue> writable(&source, 2, 1);
    writable.GetAt(0).Get() = 7;
    EXPECT_EQ(source.GetAt(2).Get(), 7);
    EXPECT_EQ(TVectorRange<IValue>().GetCount(), 0);
    EXPECT_EQ(TConstVectorRange<IValue>().GetCount(), 0);
}

} // namespace
