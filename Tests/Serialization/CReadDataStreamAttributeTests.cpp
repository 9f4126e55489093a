/*
 * Checks the two adapters that bind a stream to one entry name, and the data object that holds
 * nothing. The adapters forward typed calls to the named entry, while an empty name makes an
 * object use the stream's own level. A small point type supplies the object content for both
 * directions. The partial flag and the context pointer must come through unchanged, since a member
 * decides by that flag whether an absent value is an error.
 */
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"

#include "Core/CNamedAttributes.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/ISerializable.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

using namespace Corvel::Serialization;
using Corvel::Test::CTestTreeStream;

namespace {

struct CPoint : public virtual ISerializable
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool Serialize(IWriteDataStream& stream) const override
    {
        // The result is kept apart from the return expression so that y is written even when x
        // fails.
        const bool wroteX = stream.WriteInt32("x", x);
        return stream.WriteInt32("y", y) && wroteX;
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const bool readX = stream.ReadInt32("x", x);
        // Both reads run before their results are combined. In a partial stream an absent
        // coordinate keeps its old value and still counts as success; in a full stream it makes
        // the read fail.
        return (stream.ReadInt32("y", y) && readX) || stream.IsPartial();
    }
};

} // namespace

TEST(CReadDataStreamAttribute, EmptyNameReadsTheObjectAtTheStreamsOwnLevel)
{
    CTestTreeStream stream;
    stream.WriteInt32("x", 1);
    stream.WriteInt32("y", 2);
    // The nested object uses the same value names with other numbers, so reading from the wrong
    // level gives 1 and 2 instead of 10 and 20.
    CTestTreeStream& nested = stream.AddChild("p");
    nested.WriteInt32("x", 10);
    nested.WriteInt32("y", 20);

    CPoint point;
    EXPECT_TRUE(CReadDataStreamAttribute(&stream, "").ReadObject(point));
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);
    EXPECT_TRUE(CReadDataStreamAttribute(&stream, "p").ReadObject(point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    // The stream is full and has no "q", so the read must fail.
    EXPECT_FALSE(CReadDataStreamAttribute(&stream, "q").ReadObject(point));
}

TEST(CWriteDataStreamAttribute, EmptyNameWritesTheObjectAtTheStreamsOwnLevel)
{
    CPoint point;
    point.x = 3;
    point.y = 4;
    CTestTreeStream flat;
    EXPECT_TRUE(CWriteDataStreamAttribute(&flat, "").WriteObject(point));
    EXPECT_EQ(flat.GetNames(), (std::vector<std::string>{"x", "y"}));
    CTestTreeStream nested;
    EXPECT_TRUE(CWriteDataStreamAttribute(&nested, "p").WriteObject(point));
    EXPECT_EQ(nested.GetNames(), (std::vector<std::string>{"p"}));
}

TEST(CReadDataStreamAttribute, TypedValuesGoToTheNamedEntryAndFlagAndContextPassThrough)
{
    Corvel::Containers::CNamedAttributes context;
    context.SetValue("ApplicativeContext", "Undo");
    CTestTreeStream stream(true, &context);
    CWriteDataStreamAttribute writer(&stream, "gain");
    EXPECT_TRUE(writer.WriteDouble(0.5));
    // A null string is refused, and the 0.5 written just before under the same name survives, as
    // the read below shows.
    EXPECT_FALSE(writer.WriteString(nullptr));

    CReadDataStreamAttribute reader(&stream, "gain");
    EXPECT_TRUE(reader.IsPartial());
    EXPECT_EQ(reader.GetContext(), &context);
    double gain = 0;
    EXPECT_TRUE(reader.ReadDouble(gain));
    EXPECT_EQ(gain, 0.5);
    std::int32_t wrongKind = 7;
    // The entry holds a double. Asking for another type fails without conversion and leaves the 7
    // in place.
    EXPECT_FALSE(reader.ReadInt32(wrongKind));
    EXPECT_EQ(wrongKind, 7);
    EXPECT_FALSE(CReadDataStreamAttribute(&stream, "other").ReadDouble(gain));
}

TEST(CEmptyDataObject, HoldsNothingButPassesOnFlagAndContext)
{
    Corvel::Containers::CNamedAttributes context;
    CEmptyDataObject empty(true, &context);
    // The context is asked for through each interface in turn, since both of them offer
    // GetContext.
    const IReadDataStream& reader = empty;
    const IWriteDataStream& writer = empty;
    EXPECT_TRUE(empty.IsPartial());
    EXPECT_EQ(reader.GetContext(), &context);
    EXPECT_EQ(writer.GetContext(), &context);

    double value = 1.5;
    char* text = nullptr;
    void* data = nullptr;
    std::uint64_t size = 4;
    CPoint point;
    EXPECT_FALSE(empty.ReadDouble("a", value));
    EXPECT_FALSE(empty.ReadString("a", text));
    EXPECT_FALSE(empty.ReadData64("a", data, size));
    // Elsewhere a null buffer asks for the needed size. Here there is no entry to measure, so the
    // call fails and the size stays 4.
    EXPECT_FALSE(empty.ReadBuffer("a", nullptr, size));
    EXPECT_FALSE(empty.ReadObject("a", point));
    EXPECT_FALSE(empty.WriteDouble("a", value));
    EXPECT_FALSE(empty.WriteObject("a", point));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 4u);
    // A member read from it keeps or resets by its own rule: here partial keeps.
    point.x = 5;
    EXPECT_TRUE(point.DeSerialize(empty));
    EXPECT_EQ(point.x, 5);
}
