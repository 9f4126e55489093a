/*
 * Checks the reference count, interface lookup and class names of CFObject, mostly through a
 * subclass that reports its destruction. Objects are created on the heap with a count of 1, and
 * the release that reaches 0 deletes them, so no test calls delete. The destruction counter lives
 * in the test because the object cannot be asked once it is gone.
 */
#include "Platform/VST3/CFObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace VST3
{

namespace
{

// Tells the test when it is destroyed.
class CProbeObject : public CFObject
{
public:
    explicit CProbeObject(int& destroyed) : m_Destroyed(destroyed) {}
    ~CProbeObject() override { ++m_Destroyed; }
    const char* GetClassName() const override { return "CProbeObject"; }
    // Deliberately not the real C++ base, so the tests can tell a match on this name from one on
    // FObject.
    const char* GetBaseClassName() const override { return "CProbeBase"; }

private:
    int& m_Destroyed;
};

TEST(CFObject, CountStartsAtOneAndTheLastReleaseDeletes)
{
    int destroyed = 0;
    CProbeObject* object = new CProbeObject(destroyed);
    EXPECT_EQ(object->GetRefCount(), 1u);
    EXPECT_EQ(object->addRef(), 2u);
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(destroyed, 0);
    // The object is gone when this returns 0; only the counter may be read from here on.
    EXPECT_EQ(object->release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(CFObject, AnswersFUnknownOnly)
{
    int destroyed = 0;
    CProbeObject* object = new CProbeObject(destroyed);
    void* obj = nullptr;
    ASSERT_EQ(object->queryInterface(FUnknown::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<FUnknown*>(object));
    EXPECT_EQ(object->GetRefCount(), 2u);
    // Gives back the reference that the successful query added.
    object->release();

    for (const Iid* other : {&IPluginBase::iid, &IBStream::iid, &IPluginFactory::iid})
    {
        // Starts as a non-null value to prove that a refused query overwrites it with null.
        obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->queryInterface(other->bytes, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->queryInterface(nullptr, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(object->queryInterface(FUnknown::iid.bytes, nullptr), kInvalidArgument);
    // None of the refused queries may have taken a reference.
    EXPECT_EQ(object->GetRefCount(), 1u);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

// isA accepts only the object's own class name. isTypeOf also accepts the base name and FObject,
// but only with askBase set. Names match whole, so CProbe fails, and a null name matches nothing.
struct NameCase
{
    const char* name;
    bool askBase;
    bool isA;
    bool isTypeOf;
};

class CFObjectNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(CFObjectNameTest, ClassNameChecks)
{
    const NameCase& c = GetParam();
    int destroyed = 0;
    CProbeObject* object = new CProbeObject(destroyed);
    EXPECT_EQ(object->isA(c.name), c.isA);
    EXPECT_EQ(object->isTypeOf(c.name, c.askBase), c.isTypeOf);
    object->release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CFObjectNameTest,
    ::testing::Values(NameCase{"CProbeObject", false, true, true}, NameCase{"CProbeObject", true, true, true},
                      NameCase{"CProbeBase", true, false, true}, NameCase{"CProbeBase", false, false, false},
                      NameCase{"FObject", true, false, true}, NameCase{"FObject", false, false, false},
                      NameCase{"CProbe", true, false, false}, NameCase{"", true, false, false},
                      NameCase{nullptr, true, false, false}));

TEST(CFObject, PlainObjectIsAnFObject)
{
    CFObject* object = new CFObject;
    EXPECT_STREQ(object->GetClassName(), "FObject");
    // Null marks the root, with no further name to ask.
    EXPECT_EQ(object->GetBaseClassName(), nullptr);
    EXPECT_TRUE(object->isA("FObject"));
    EXPECT_TRUE(object->isTypeOf("FObject", false));
    EXPECT_EQ(object->release(), 0u);
}

TEST(CFObject, ReferencesTakenOnManyThreadsDeleteOnce)
{
    int destroyed = 0;
    CProbeObject* object = new CProbeObject(destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [object]
            {
                // Each thread adds before it releases and the test keeps its own reference, so the
                // count cannot reach 0 while threads run. Updates lost between threads would leave
                // it at something other than 1 after the 4000 pairs.
                for (int i = 0; i < 1000; ++i)
                {
                    object->addRef();
                    object->release();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(object->GetRefCount(), 1u);
    EXPECT_EQ(destroyed, 0);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace

} // namespace VST3
