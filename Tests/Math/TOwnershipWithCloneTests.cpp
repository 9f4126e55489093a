/*
 * Checks a holder that either owns its child (flag 1) or borrows it (flag 0), and the reader that
 * loads a stream entry into that holder. The tests write an entry named "child", read it back
 * through the holder and then compare the child's address, the ownership flag and the value.
 * Together these tell whether the child was changed in place, replaced, copied or left alone. A
 * constant that counts its destructions shows whether an owned child was freed.
 */
#include "Math/TOwnershipWithClone.h"

#include "Math/CConstant.h"
#include "Math/CConstantsCombination.h"
#include "Math/TOwnershipWithCloneTypeDeSerializer.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/TypeContentName.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Corvel::Math;
using Corvel::Core::TOwnershipWithClone;
using Corvel::Serialization::CTypeSerializer;
using Corvel::Serialization::TOwnershipWithCloneTypeDeSerializer;
using Corvel::Test::CTestTreeStream;
using Holder = TOwnershipWithClone<const IConstant>;

// A CConstant that reports its destruction; it keeps CConstant's class identifier.
class CTrackedConstant : public CConstant
{
public:
    // The counter is kept by address, so it must outlive the object. The tests declare it before
    // the holder, whose destructor still adds to it.
    CTrackedConstant(double value, int& destroyed)
        : CConstant(value)
        , m_pDestroyed(&destroyed)
    {
    }
    ~CTrackedConstant() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

bool ReadChild(const CTestTreeStream& stream, Holder& holder)
{
    // The reader works on the caller's holder, so a replaced child or a changed ownership flag is
    // visible after the call.
    TOwnershipWithCloneTypeDeSerializer<IConstant> reader(holder);
    return stream.ReadObject("child", reader);
}

void StoreChild(CTestTreeStream& stream, const IConstant* child)
{
    // A null child is allowed here and is how the tests store a null entry.
    const CTypeSerializer writer(child);
    stream.WriteObject("child", writer);
}

TEST(TOwnershipWithCloneTests, CopyOwnsACloneOfThePointee)
{
    const CConstant borrowed(2.0);
    const Holder original(&borrowed, 0);
    const Holder copy(original);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), &borrowed);
    // The copy owns its child although its source only borrowed, so the copy does not depend on
    // the lifetime of the borrowed constant.
    EXPECT_EQ(copy.GetOwned(), 1);
    EXPECT_EQ(copy.Get()->GetValue(), 2.0);

    const Holder empty(nullptr, 0);
    const Holder emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Get(), nullptr);
}

TEST(TOwnershipWithCloneTests, SameTypeIsReadIntoTheOwnedChild)
{
    int destroyed = 0;
    // The raw pointer is kept beside the holder so that the address can be compared after the
    // read.
    const IConstant* child = new CTrackedConstant(1.0, destroyed);
    Holder holder(child, 1);
    CTestTreeStream stream;
    const CConstant seven(7.0);
    StoreChild(stream, &seven);

    EXPECT_TRUE(ReadChild(stream, holder));
    // The tracked constant has the same class identifier as the stored one, so the value 7 is read
    // into the existing object and the address stays.
    EXPECT_EQ(holder.Get(), child);
    EXPECT_EQ(holder.Get()->GetValue(), 7.0);
    EXPECT_EQ(destroyed, 0);
}

TEST(TOwnershipWithCloneTests, OtherTypeReplacesAndDestroysTheOwnedChild)
{
    int destroyed = 0;
    const IConstant* child = new CTrackedConstant(1.0, destroyed);
    Holder holder(child, 1);
    CTestTreeStream stream;
    // The class differs from that of the held child, so reading in place is impossible. Its value,
    // 2 + 3 = 5, identifies the new child.
    const CConstantsCombination sum(new CConstant(2.0), new CConstant(3.0), GetSumFunction().Clone(), true);
    StoreChild(stream, &sum);

    EXPECT_TRUE(ReadChild(stream, holder));
    EXPECT_NE(holder.Get(), child);
    EXPECT_EQ(holder.GetOwned(), 1);
    EXPECT_EQ(holder.Get()->GetValue(), 5.0);
    // The count is taken while the holder still lives, so the one destruction comes from the
    // replacement and not from the end of the test.
    EXPECT_EQ(destroyed, 1);
}

TEST(TOwnershipWithCloneTests, BorrowedChildIsNeverModified)
{
    // A partial entry without "type" carries changes to the current child: they
    // go to a private copy.
    const CConstant borrowed(1.0);
    Holder holder(&borrowed, 0);
    CTestTreeStream stream(true);
    // The entry is built by hand because the serializer is not needed for a single changed value:
    // the content node is named after the class, and only "value" is set in it.
    stream.AddChild("child")
        .AddChild(Corvel::Serialization::MakeTypeContentName(CConstant::kClassID).GetString())
        .WriteDouble("value", 9.0);

    EXPECT_TRUE(ReadChild(stream, holder));
    EXPECT_EQ(borrowed.GetValue(), 1.0);
    // This must be an ASSERT_NE on the address: a holder still pointing at the borrowed constant
    // would make the checks below meaningless.
    ASSERT_NE(holder.Get(), &borrowed);
    EXPECT_EQ(holder.GetOwned(), 1);
    EXPECT_EQ(holder.Get()->GetValue(), 9.0);

    // A null entry leaves a borrowed child borrowed (the private copy goes).
    Holder stillBorrowed(&borrowed, 0);
    CTestTreeStream nullEntry(true);
    StoreChild(nullEntry, nullptr);
    EXPECT_TRUE(ReadChild(nullEntry, stillBorrowed));
    // The same address together with flag 0 shows that the holder did not end up owning an object
    // that lives on the stack.
    EXPECT_EQ(stillBorrowed.Get(), &borrowed);
    EXPECT_EQ(stillBorrowed.GetOwned(), 0);
}

TEST(TOwnershipWithCloneTests, NullOrUnknownChildIsAFailedReadThatKeepsTheChild)
{
    for (const bool partial : {false, true}) {
        for (const bool storeNull : {true, false}) {
            // Four combinations run through the same checks, so the trace names the one that
            // failed.
            SCOPED_TRACE(std::string(partial ? "partial" : "full") + (storeNull ? ", null" : ", unknown type"));
            int destroyed = 0;
            const IConstant* child = new CTrackedConstant(4.0, destroyed);
            Holder holder(child, 1);
            CTestTreeStream stream(partial);
            if (storeNull) {
                StoreChild(stream, nullptr);
            } else {
                CTestTreeStream& entry = stream.AddChild("child");
                // The entry is marked as not null, so the read gets as far as the type and stops
                // there.
                entry.WriteBool("isNull", false);
                entry.WriteString("type", "{11111111-2222-3333-4444-555555555555}");
            }

            // Only the kind of stream decides the result: false for a full one, true for a partial
            // one. The checks below hold in all four cases.
            EXPECT_EQ(ReadChild(stream, holder), partial);
            EXPECT_EQ(holder.Get(), child);
            EXPECT_EQ(holder.Get()->GetValue(), 4.0);
            EXPECT_EQ(destroyed, 0);
        }
    }
}

} // namespace
