#include "Containers/TConstVectorMapper.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TVectorMapper.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

using Corvel::Containers::IConstVector;
using Corvel::Containers::IVector;
using Corvel::Containers::TConstVectorMapper;
using Corvel::Containers::TVectorMapper;
using Corvel::CoreUtilities::TDynamicCollection;

class IStream
{
public:
    virtual float& Sample() = 0;
    virtual ~IStream() = default;
};

class CStream : public IStream
{
public:
    float& Sample() override { return m_Sample; }

private:
    float m_Sample = 0.0f;
};

using StreamCollection = TDynamicCollection<CStream, IStream, IVector<IStream>>;

TEST(TVectorMapperTests, ElementsAreTheMappedSourceElements)
{
    StreamCollection host;
    host.GetVector().SetSize(2);
    StreamCollection scratch;
    scratch.GetVector().SetSize(3);

    TVectorMapper<IStream> mapper;
    mapper.SetCount(3);
    mapper.SetItem(0, &host, 1);
    mapper.SetItem(1, &scratch, 0);
    mapper.SetItem(2, &host, 0);

    IVector<IStream>& view = mapper;
    ASSERT_EQ(view.GetCount(), 3);
    view.GetAt(0).Sample() = 1.5f;
    view.GetAt(1).Sample() = 2.5f;
    EXPECT_EQ(host.GetVector()[1].Sample(), 1.5f);
    EXPECT_EQ(scratch.GetVector()[0].Sample(), 2.5f);
    EXPECT_EQ(&view.GetAt(2), &host.GetAt(0));

    // Entries refer to the source collection, so it may reallocate.
    host.GetVector().SetSize(50);
    EXPECT_EQ(&view.GetAt(2), &host.GetAt(0));
    const IVector<IStream>& constView = mapper;
    EXPECT_EQ(&constView.GetAt(1), &scratch.GetAt(0));
}

TEST(TVectorMapperTests, EntriesSurviveCuttingTheCountAndNewOnesAreEmpty)
{
    StreamCollection host;
    host.GetVector().SetSize(4);
    TVectorMapper<IStream> mapper;
    mapper.SetCount(4);
    for (int i = 0; i < 4; ++i)
        mapper.SetItem(i, &host, 3 - i);

    {
        Corvel::Test::CAllocationCounter counter;
        mapper.SetCount(1);
        mapper.SetCount(4);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    EXPECT_EQ(mapper.GetItem(3).source, &host);
    EXPECT_EQ(mapper.GetItem(3).index, 0);

    mapper.SetCount(6);
    EXPECT_EQ(mapper.GetItem(0).index, 3);
    EXPECT_EQ(mapper.GetItem(4).source, nullptr);
    EXPECT_EQ(mapper.GetItem(5).source, nullptr);
    EXPECT_EQ(mapper.GetItem(5).index, 0);
}

TEST(TConstVectorMapperTests, ReadsTheSourceAtItsIndex)
{
    TDynamicCollection<int, int> first;
    first.GetVector().SetSize(2);
    first.GetVector()[0] = 10;
    first.GetVector()[1] = 11;
    TDynamicCollection<int, int> second;
    second.GetVector().SetSize(1);
    second.GetVector()[0] = 20;

    TConstVectorMapper<int> mapper;
    mapper.SetCount(2);
    EXPECT_EQ(mapper.GetItem(1).source, nullptr);
    mapper.SetItem(0, &second, 0);
    mapper.SetItem(1, &first, 1);
    mapper.SetCount(3);
    mapper.SetItem(2, &first, 0);

    const IConstVector<int>& view = mapper;
    ASSERT_EQ(view.GetCount(), 3);
    EXPECT_EQ(view.GetAt(0), 20);
    EXPECT_EQ(view.GetAt(1), 11);
    EXPECT_EQ(view.GetAt(2), 10);

    mapper.SetCount(1);
    mapper.SetCount(3);
    EXPECT_EQ(view.GetAt(2), 10);
}

} // namespace
