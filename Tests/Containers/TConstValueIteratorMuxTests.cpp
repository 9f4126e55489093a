#include "Containers/TConstValueIteratorMux.h"
#include "Containers/TConstValueIteratorStdMux.h"
#include "Containers/TStdConstValueIterator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Corvel::Containers::IConstValueIterator;
using Corvel::Containers::TConstValueIteratorMux;
using Corvel::Containers::TConstValueIteratorStdMux;
using Corvel::Containers::TStdConstValueIterator;
using Corvel::Containers::TStdPairFirstConverter;
using Corvel::Containers::TStdPairSecondConverter;

using Map = std::map<std::string, int>;
using Iterator = IConstValueIterator<int>;

std::vector<int> Walk(Iterator& iterator)
{
    std::vector<int> values;
    for (iterator.First(); !iterator.IsEnd(); iterator.Next())
        values.push_back(iterator.GetCurrent());
    return values;
}

Iterator* NewValues(const Map& map)
{
    return new TStdConstValueIterator<int, Map, TStdPairSecondConverter>(map);
}

TEST(TStdConstValueIteratorTests, WalksKeysAndValuesInTheSameOrder)
{
    const Map map{{"a", 1}, {"b", 2}, {"c", 3}};
    TStdConstValueIterator<std::string, Map> names(map);
    TStdConstValueIterator<int, Map, TStdPairSecondConverter> values(map);
    EXPECT_TRUE(names.IsEnd());

    std::string joined;
    for (names.First(), values.First(); !names.IsEnd() && !values.IsEnd(); names.Next(), values.Next())
        joined += names.GetCurrent() + std::to_string(values.GetCurrent());
    EXPECT_EQ(joined, "a1b2c3");
    EXPECT_TRUE(values.IsEnd());

    values.Next(); // stays at the end
    EXPECT_TRUE(values.IsEnd());
    values.First();
    values.SetEnd();
    EXPECT_TRUE(values.IsEnd());

    const Map empty;
    TStdConstValueIterator<int, Map, TStdPairSecondConverter> none(empty);
    none.First();
    EXPECT_TRUE(none.IsEnd());
}

TEST(TConstValueIteratorMuxTests, WalksFirstThenSecond)
{
    const Map empty;
    const Map one{{"x", 7}};
    const Map two{{"a", 1}, {"b", 2}};
    struct Case
    {
        const Map* first;
        const Map* second;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {&empty, &two, {1, 2}}, {&two, &empty, {1, 2}}, {&one, &two, {7, 1, 2}}, {&empty, &empty, {}},
    };
    for (const Case& c : cases)
    {
        TConstValueIteratorMux<int> mux(NewValues(*c.first), NewValues(*c.second));
        EXPECT_EQ(Walk(mux), c.expected);
        EXPECT_EQ(Walk(mux), c.expected) << "a second walk restarts";
    }

    TConstValueIteratorMux<int> mux(NewValues(one), NewValues(two));
    mux.First();
    mux.SetEnd();
    EXPECT_TRUE(mux.IsEnd());
}

TEST(TConstValueIteratorStdMuxTests, SkipsEmptyAndMissingIterators)
{
    const Map empty;
    const Map one{{"x", 7}};
    const Map two{{"a", 1}, {"b", 2}};

    TConstValueIteratorStdMux<int> mux;
    EXPECT_TRUE(mux.IsEnd());
    mux.First();
    EXPECT_TRUE(mux.IsEnd());

    ASSERT_TRUE(mux.Add(NewValues(empty)));
    ASSERT_TRUE(mux.Add(NewValues(two)));
    ASSERT_TRUE(mux.Add(nullptr));
    ASSERT_TRUE(mux.Add(NewValues(empty)));
    ASSERT_TRUE(mux.Add(NewValues(one)));
    ASSERT_TRUE(mux.Add(nullptr));
    EXPECT_EQ(Walk(mux), (std::vector<int>{1, 2, 7}));

    mux.First();
    mux.SetEnd();
    EXPECT_TRUE(mux.IsEnd());
    mux.Next();
    EXPECT_TRUE(mux.IsEnd());

    TConstValueIteratorStdMux<int> onlyEmpty;
    onlyEmpty.Add(nullptr);
    onlyEmpty.Add(NewValues(empty));
    EXPECT_TRUE(Walk(onlyEmpty).empty());
}

} // namespace
