/*
 * Checks how CFunctionMTRefCountProxy shares one function among its clones, when that function is
 * destroyed, and how reading from a stream affects proxies that share it. CTrackedFunction reports
 * its destruction through an outside counter, and GetItem exposes the shared holder whose
 * reference count the tests compare. Streams are filled under the name "value", either through
 * StoreValue or by hand where a partial or unreadable value is needed. The final test clones and
 * releases from several threads.
 */
#include "Math/CFunctionMTRefCountProxy.h"

#include "Math/CConstantFunction.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/TypeContentName.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Corvel::Math;
using Corvel::Serialization::CTypeSerializer;
using Corvel::Test::CTestTreeStream;

// A constant function that bumps a counter owned by the test when it dies. The counter has to be
// declared before the proxies, so that it is still alive when the last of them lets go.
class CTrackedFunction : public CConstantFunction
{
public:
    CTrackedFunction(double value, std::atomic<int>& destroyed)
        : CConstantFunction(value)
        , m_pDestroyed(&destroyed)
    {
    }
    ~CTrackedFunction() override { m_pDestroyed->fetch_add(1); }

private:
    std::atomic<int>* m_pDestroyed;
};

// Clone hands over a raw pointer that the caller must delete; wrapping it at once keeps every
// release in these tests explicit.
std::unique_ptr<IFunction> CloneOf(const IFunction& function)
{
    return std::unique_ptr<IFunction>(function.Clone());
}

void StoreValue(CTestTreeStream& stream, const IFunction* function)
{
    const CTypeSerializer writer(function);
    stream.WriteObject("value", writer);
}

TEST(CFunctionMTRefCountProxyTests, ClonesShareOneHolderAndTheLastReleaseDestroysTheFunction)
{
    std::atomic<int> destroyed{0};
    auto first = std::make_unique<CFunctionMTRefCountProxy>(new CTrackedFunction(3.0, destroyed));
    const auto* item = first->GetItem();
    ASSERT_NE(item, nullptr);
    std::unique_ptr<IFunction> second = CloneOf(*first);
    std::unique_ptr<IFunction> third = CloneOf(*first);
    // Dropping the original of three sharers leaves a count of 2. The raw item pointer may still
    // be read because the two clones keep the holder alive.
    first.reset();
    EXPECT_EQ(item->GetRefCount(), 2);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(second->Evaluate(0.0), 3.0);
    second.reset();
    EXPECT_EQ(destroyed.load(), 0);
    third.reset();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(CFunctionMTRefCountProxyTests, EmptyProxyEvaluatesZeroAndStoresNull)
{
    const CFunctionMTRefCountProxy empty;
    EXPECT_EQ(empty.Evaluate(5.0), 0.0);
    EXPECT_EQ(empty.Evaluate(-1e300), 0.0);

    CTestTreeStream stream;
    ASSERT_TRUE(empty.Serialize(stream));
    CTestTreeStream* value = stream.GetChild("value");
    ASSERT_NE(value, nullptr);
    // Starts as false so that a failed read cannot pass for a stored null.
    bool isNull = false;
    EXPECT_TRUE(value->ReadBool("isNull", isNull));
    EXPECT_TRUE(isNull);

    // A stored empty value is a value like any other: the proxy empties.
    CFunctionMTRefCountProxy reader(new CConstantFunction(2.0));
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_EQ(reader.GetItem(), nullptr);
    EXPECT_EQ(reader.Evaluate(1.0), 0.0);
}

TEST(CFunctionMTRefCountProxyTests, SurvivesRoundTrip)
{
    const CFunctionMTRefCountProxy proxy(new CConstantFunction(0.25));
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IFunction>(proxy));
}

TEST(CFunctionMTRefCountProxyTests, NewValueArrivesAsANewHolder)
{
    std::atomic<int> destroyed{0};
    CFunctionMTRefCountProxy proxy(new CTrackedFunction(1.0, destroyed));
    std::unique_ptr<IFunction> other = CloneOf(proxy);
    const auto* oldItem = proxy.GetItem();

    CTestTreeStream stream;
    const CConstantFunction five(5.0);
    StoreValue(stream, &five);
    EXPECT_TRUE(proxy.DeSerialize(stream));
    EXPECT_NE(proxy.GetItem(), oldItem);
    EXPECT_EQ(proxy.Evaluate(0.0), 5.0);
    EXPECT_EQ(other->Evaluate(0.0), 1.0);
    // The proxy has moved to a new holder, which leaves the clone as the sole user of the old one.
    // The pointer is valid up to the reset below, which destroys the function.
    EXPECT_EQ(oldItem->GetRefCount(), 1);
    other.reset();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(CFunctionMTRefCountProxyTests, PartialChangeGoesToAPrivateCopy)
{
    std::atomic<int> destroyed{0};
    CFunctionMTRefCountProxy proxy(new CTrackedFunction(1.0, destroyed));
    std::unique_ptr<IFunction> other = CloneOf(proxy);

    // The stream is partial and carries just the number under the content name of the type,
    // without saying whether the value is null or which type it has. It therefore edits the
    // function already there, and that function is shared.
    CTestTreeStream stream(true);
    stream.AddChild("value")
        .AddChild(Corvel::Serialization::MakeTypeContentName(CConstantFunction::kClassID).GetString())
        .WriteDouble("value", 3.0);
    EXPECT_TRUE(proxy.DeSerialize(stream));
    EXPECT_EQ(proxy.Evaluate(0.0), 3.0);
    EXPECT_EQ(other->Evaluate(0.0), 1.0);
    // The clone still holds the tracked original, so giving the proxy its own copy must not have
    // destroyed it.
    EXPECT_EQ(destroyed.load(), 0);
}

TEST(CFunctionMTRefCountProxyTests, FailedReadEmptiesFromAFullStreamOnly)
{
    // The same unreadable value is tried both ways: a full stream reports failure and leaves an
    // empty proxy that evaluates to 0, a partial one reports success and keeps the constant 2.
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial" : "full");
        CFunctionMTRefCountProxy proxy(new CConstantFunction(2.0));
        CTestTreeStream stream(partial);
        CTestTreeStream& value = stream.AddChild("value");
        value.WriteBool("isNull", false);
        value.WriteString("type", "{11111111-2222-3333-4444-555555555555}");
        EXPECT_EQ(proxy.DeSerialize(stream), partial);
        EXPECT_EQ(proxy.Evaluate(0.0), partial ? 2.0 : 0.0);
    }
}

TEST(CFunctionMTRefCountProxyTests, ThreadsCloneAndReleaseConcurrently)
{
    std::atomic<int> destroyed{0};
    const CFunctionMTRefCountProxy shared(new CTrackedFunction(7.0, destroyed));
    const auto* item = shared.GetItem();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;

    // Workers only raise this flag; the expectation is checked once, on the main thread after
    // joining.
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&shared, &wrong] {
            std::vector<std::unique_ptr<IFunction>> held;
            for (int i = 0; i < kRounds; ++i) {
                held.push_back(CloneOf(shared));
                if (held.back()->Evaluate(1.0) != 7.0)
                    wrong = true;
                // Once a ninth clone arrives the oldest is released, so increments and decrements
                // of the count overlap across the threads.
                if (held.size() > 8)
                    held.erase(held.begin());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(wrong.load());
    // Every worker's vector is gone by the time its thread is joined, so the count must be back to
    // the one reference of the shared proxy after 4 * 2000 clones.
    EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(destroyed.load(), 0);
}

} // namespace
