/*
 * Checks the wrapper that lets a one- or two-argument function be held as a dynamic property
 * value. Clones share one function through a reference count, and equality means sharing that
 * function, not computing the same results. The tests follow this through cloning, interface
 * queries, full and incremental reads, release on several threads and creation by the object
 * factories. A function class that counts its live instances shows when a function is copied or
 * deleted, and small hand-written stream entries produce records that the wrapper itself would not
 * write in full.
 */
#include "DataModel/GenericPropertyValueWrapper.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Math/FunctionRoundTrip.h"

namespace Corvel::DataModel::Objects {
namespace {

using CurveValue = GenericPropertyValueWrapper<Math::IFunction>;
using SurfaceValue = GenericPropertyValueWrapper<Math::IBinaryFunction>;

// A constant function that counts its live instances.
class CCountedFunction : public Math::CConstantFunction
{
public:
    explicit CCountedFunction(double value) : CConstantFunction(value) { ++Live(); }
    // The copy has to count itself as well, since its destructor will subtract one; without this
    // the count would fall below zero.
    CCountedFunction(const CCountedFunction& other) : CConstantFunction(other) { ++Live(); }
    ~CCountedFunction() override { --Live(); }
    // Overridden so that a clone keeps the counted class; the base's version could not be told
    // apart by type or by count.
    Math::IFunction* Clone() const override { return new CCountedFunction(*this); }

    // Atomic because instances can be destroyed on any of the test's threads. Tests that use the
    // count set it to zero first, as it is shared by the whole process.
    static std::atomic<int>& Live()
    {
        static std::atomic<int> live{0};
        return live;
    }
};

// GetInterface returns an untyped pointer, so the cast must name the same interface as the
// identifier. The result is null for an empty value and stays owned by the value.
const Math::IFunction* FunctionOf(const IDynamicPropertyValue& value)
{
    return static_cast<const Math::IFunction*>(value.GetInterface(Math::IFunction::kInterfaceID));
}

// The argument 0.0 is arbitrary, as the functions here are constant. An empty value gives -999,
// which no test uses as a constant, so it cannot pass for a real result.
double ConstantOf(const IDynamicPropertyValue& value)
{
    const Math::IFunction* function = FunctionOf(value);
    return function != nullptr ? function->Evaluate(0.0) : -999.0;
}

TEST(GenericPropertyValueWrapperTest, ClonesShareTheFunctionAndOnlyThemAreEqual)
{
    CurveValue value(new Math::CConstantFunction(0.5));
    std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(value.Equals(*clone));
    EXPECT_TRUE(clone->Equals(value));
    EXPECT_EQ(FunctionOf(*clone), FunctionOf(value));

    // Same constant but another function object, so the two are unequal: identity is compared, not
    // the value 0.5.
    CurveValue twin(new Math::CConstantFunction(0.5));
    EXPECT_FALSE(value.Equals(twin));

    // Empty values have no function to tell them apart, so they are equal among themselves, but
    // not to a full value, to the empty value of another class or to an empty wrapper of the other
    // function kind.
    CurveValue empty;
    CurveValue otherEmpty;
    std::unique_ptr<IDynamicPropertyValue> emptyClone(empty.Clone());
    EXPECT_TRUE(empty.Equals(otherEmpty));
    EXPECT_TRUE(empty.Equals(*emptyClone));
    EXPECT_FALSE(empty.Equals(value));
    EXPECT_FALSE(empty.Equals(CEmptyDynamicPropertyValue()));
    EXPECT_FALSE(empty.Equals(SurfaceValue()));
}

TEST(GenericPropertyValueWrapperTest, AnswersItsClassAndItsFunctionOnly)
{
    CurveValue value(new Math::CConstantFunction(2.0));
    const IDynamicPropertyValue& asValue = value;
    EXPECT_EQ(asValue.GetInterface(nullptr), nullptr);
    // The class identifier gives the wrapper itself, while the function's interface identifier
    // gives the function inside. A null identifier, the wrapper's own base interface and the other
    // kind of function all give null.
    EXPECT_EQ(asValue.GetInterface(CurveValue::kClassID), &value);
    EXPECT_DOUBLE_EQ(ConstantOf(value), 2.0);
    EXPECT_EQ(asValue.GetInterface(IDynamicPropertyValue::kInterfaceID), nullptr);
    EXPECT_EQ(asValue.GetInterface(Math::IBinaryFunction::kInterfaceID), nullptr);
    EXPECT_EQ(CurveValue().GetInterface(Math::IFunction::kInterfaceID), nullptr);
    // The identifiers are spelled out instead of taken from kClassID, so a change to the constant
    // fails here.
    EXPECT_STREQ(value.GetTypeID(), "{60E838D9-DCCA-411A-ACB4-8467D45379C0}");

    SurfaceValue surface(new Math::CConstantBinaryFunction(3.0));
    const auto* binary =
        static_cast<const Math::IBinaryFunction*>(surface.GetInterface(Math::IBinaryFunction::kInterfaceID));
    ASSERT_NE(binary, nullptr);
    EXPECT_DOUBLE_EQ(binary->Evaluate(1.0, 2.0), 3.0);
    EXPECT_STREQ(surface.GetTypeID(), "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}");
}

// Reading creates a function of its own, so the result computes the same number but is not equal
// to the value that was written. Both carriers are run for both kinds of function.
TEST(GenericPropertyValueWrapperTest, RoundTripsThroughTheFactoryAsANewUnequalValue)
{
    for (Corvel::Test::ECarrier carrier : {Corvel::Test::ECarrier::eMemory, Corvel::Test::ECarrier::eXmlText})
    {
        CurveValue value(new Math::CConstantFunction(-1.25));
        std::unique_ptr<IDynamicPropertyValue> read = Corvel::Test::RoundTripFunction<IDynamicPropertyValue>(value, carrier);
        ASSERT_NE(read, nullptr);
        EXPECT_NE(read->GetInterface(CurveValue::kClassID), nullptr);
        EXPECT_DOUBLE_EQ(ConstantOf(*read), -1.25);
        EXPECT_FALSE(read->Equals(value));

        SurfaceValue surface(new Math::CConstantBinaryFunction(4.5));
        std::unique_ptr<IDynamicPropertyValue> readSurface =
            Corvel::Test::RoundTripFunction<IDynamicPropertyValue>(surface, carrier);
        ASSERT_NE(readSurface, nullptr);
        const auto* binary = static_cast<const Math::IBinaryFunction*>(
            readSurface->GetInterface(Math::IBinaryFunction::kInterfaceID));
        ASSERT_NE(binary, nullptr);
        EXPECT_DOUBLE_EQ(binary->Evaluate(0.0, 0.0), 4.5);
    }

    // An empty value is written as a null marker and reads back empty.
    CurveValue value(new Math::CConstantFunction(1.0));
    Serialization::CMemDataObject data;
    ASSERT_TRUE(CurveValue().Serialize(data));
    EXPECT_TRUE(value.DeSerialize(data));
    EXPECT_EQ(FunctionOf(value), nullptr);
    EXPECT_TRUE(value.Equals(CurveValue()));
}

// "object" holding only content, as an incremental record of a changed value does.
class CUntypedEntry : public Serialization::ISerialize
{
public:
    explicit CUntypedEntry(double value) : m_Value(value) {}
    // Writes neither the null flag nor a type, so a reader can use this entry only if it already
    // has a function to read the content into.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const Math::CConstantFunction content(m_Value);
        return stream.WriteObject("content", content);
    }

private:
    double m_Value;
};

// The incremental read must not write into the current function directly, because the clone holds
// the same one and would change from 1 to 8 with it. It therefore reads into a copy and drops its
// share of the original.
TEST(GenericPropertyValueWrapperTest, AnUntypedIncrementalEntryReadsIntoACopyOfTheCurrentFunction)
{
    CCountedFunction::Live() = 0;
    // The wrapper takes ownership; nothing here deletes this pointer.
    auto* original = new CCountedFunction(1.0);
    CurveValue value(original);
    std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());

    Serialization::CMemDataObject data;
    ASSERT_TRUE(data.WriteObject("object", CUntypedEntry(8.0)));
    const Corvel::Test::CPartialStreamView partial(data, true);
    EXPECT_TRUE(value.DeSerialize(partial));

    // The type is kept (a copy of the counted class), the shared function untouched.
    ASSERT_NE(FunctionOf(value), nullptr);
    EXPECT_NE(dynamic_cast<const CCountedFunction*>(FunctionOf(value)), nullptr);
    EXPECT_DOUBLE_EQ(ConstantOf(value), 8.0);
    EXPECT_DOUBLE_EQ(ConstantOf(*clone), 1.0);
    EXPECT_FALSE(value.Equals(*clone));
    // Two are alive: the original, now held by the clone alone, and the copy made for the read.
    EXPECT_EQ(CCountedFunction::Live().load(), 2);

    // The same entry in a full stream names no type: the read fails and empties.
    EXPECT_FALSE(value.DeSerialize(data));
    EXPECT_EQ(FunctionOf(value), nullptr);
    // Emptying the value deleted the copy and left the clone's original, which goes with the clone
    // below.
    EXPECT_EQ(CCountedFunction::Live().load(), 1);
    clone.reset();
    EXPECT_EQ(CCountedFunction::Live().load(), 0);
}

// "object" naming a type but holding no content.
class CTypedEntry : public Serialization::ISerialize
{
public:
    // Keeps the pointer without copying the text, so the string must outlive the entry.
    explicit CTypedEntry(const char* type) : m_pType(type) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteBool("isNull", false) && stream.WriteString("type", m_pType);
    }

private:
    const char* m_pType;
};

// The old function survives in one case: an incremental stream without the entry, which also
// counts as a successful read. Once an entry is there but its type cannot be created as a
// function, the value is emptied and the read fails, in an incremental stream as well.
TEST(GenericPropertyValueWrapperTest, FailedReadsEmptyAFullValueAndSpareAnIncrementalOne)
{
    struct Case
    {
        const char* what;
        bool partial;
        bool writeEntry;
        const char* type;
        bool expectRead;
        bool expectKept;
    };
    // The flags are, in order: incremental stream, entry written, type named in it, read succeeds,
    // function kept. The last row names a class that does exist, but it is the wrapper's own and
    // not a function's, so it is refused too.
    const Case cases[] = {
        {"missing entry, full", false, false, nullptr, false, false},
        // An incremental stream that does not mention the value leaves it as it is.
        {"missing entry, incremental", true, false, nullptr, true, true},
        {"unknown type, full", false, true, "{00000000-0000-0000-0000-000000000000}", false, false},
        {"unknown type, incremental", true, true, "{00000000-0000-0000-0000-000000000000}", false, false},
        {"not a function class, full", false, true, CurveValue::kClassID, false, false},
    };
    for (const Case& test : cases)
    {
        CurveValue value(new Math::CConstantFunction(3.0));
        Serialization::CMemDataObject data;
        // Rows without an entry leave the stream blank, so their null type is not used.
        if (test.writeEntry)
            data.WriteObject("object", CTypedEntry(test.type));
        const Corvel::Test::CPartialStreamView stream(data, test.partial);
        EXPECT_EQ(value.DeSerialize(stream), test.expectRead) << test.what;
        if (test.expectKept)
            EXPECT_DOUBLE_EQ(ConstantOf(value), 3.0) << test.what;
        else
            EXPECT_EQ(FunctionOf(value), nullptr) << test.what;
    }
}

// A clone of a clone joins the same count, so the function has three holders. It outlives the
// first two and is still usable through the third, whose release deletes it.
TEST(GenericPropertyValueWrapperTest, TheLastReleaseDeletesTheFunction)
{
    CCountedFunction::Live() = 0;
    auto value = std::make_unique<CurveValue>(new CCountedFunction(1.0));
    std::unique_ptr<IDynamicPropertyValue> first(value->Clone());
    std::unique_ptr<IDynamicPropertyValue> second(first->Clone());
    value.reset();
    first.reset();
    EXPECT_EQ(CCountedFunction::Live().load(), 1);
    EXPECT_DOUBLE_EQ(ConstantOf(*second), 1.0);
    second.reset();
    EXPECT_EQ(CCountedFunction::Live().load(), 0);
}

TEST(GenericPropertyValueWrapperTest, ClonesOnSeveralThreadsReleaseTheFunctionOnce)
{
    CCountedFunction::Live() = 0;
    auto value = std::make_unique<CurveValue>(new CCountedFunction(0.75));
    std::vector<std::unique_ptr<IDynamicPropertyValue>> seeds;
    // Each thread gets its own seed, cloned before any thread starts. Dropping the first value
    // afterwards leaves the threads as the sole holders, so the final release happens on one of
    // them.
    for (int i = 0; i < 4; ++i)
        seeds.emplace_back(value->Clone());
    value.reset();

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (auto& seed : seeds)
    {
        // The reference is to the element in the vector, which is not resized while the threads
        // run, so it stays valid after this loop moves on.
        threads.emplace_back([&seed, &wrong] {
            // Four threads make 8000 clones and releases on one count. A lost increment would
            // delete the function too early; a lost decrement would leave it alive and the final
            // count at 1.
            for (int i = 0; i < 2000; ++i)
            {
                std::unique_ptr<IDynamicPropertyValue> clone(seed->Clone());
                if (!clone->Equals(*seed) || ConstantOf(*clone) != 0.75)
                    ++wrong;
            }
            // Released inside the thread, so that the last releases can also meet one another.
            seed.reset();
        });
    }
    // All threads must have finished before the counters are read and before the vector of seeds
    // goes.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(CCountedFunction::Live().load(), 0);
}

TEST(GenericPropertyValueWrapperTest, FactoriesTakeOnlyTheirOwnIdentifierPair)
{
    for (const char* classID : {CurveValue::kClassID, SurfaceValue::kClassID})
    {
        // The untyped result may be cast only to the interface that was asked for, and the caller
        // owns the object.
        void* created = Runtime::CreateObject(classID, IDynamicPropertyValue::kInterfaceID);
        ASSERT_NE(created, nullptr) << classID;
        auto* value = static_cast<IDynamicPropertyValue*>(created);
        EXPECT_STREQ(value->GetTypeID(), classID);
        EXPECT_NE(value->GetInterface(classID), nullptr);
        // New values are empty.
        EXPECT_EQ(value->GetInterface(Math::IFunction::kInterfaceID), nullptr);
        EXPECT_EQ(value->GetInterface(Math::IBinaryFunction::kInterfaceID), nullptr);
        delete value;

        // A known class with an interface it was not registered for gives null, just as an unknown
        // class would.
        EXPECT_EQ(Runtime::CreateObject(classID, Math::IFunction::kInterfaceID), nullptr);
        EXPECT_EQ(Runtime::CreateObject(classID, Runtime::TTypeInfo<Runtime::IDynamicObject>::GetID()), nullptr);
    }

    // Asked directly, the factory of one class refuses the identifier of the other, even with the
    // right interface.
    auto& factory = Runtime::TObjectFactory<CurveValue, IDynamicPropertyValue>::GetInstance();
    EXPECT_EQ(factory.Create(SurfaceValue::kClassID, IDynamicPropertyValue::kInterfaceID), nullptr);
    // Destroying null through the right interface counts as success.
    EXPECT_TRUE(factory.Destroy(IDynamicPropertyValue::kInterfaceID, nullptr));
    auto* made = static_cast<IDynamicPropertyValue*>(
        factory.Create(CurveValue::kClassID, IDynamicPropertyValue::kInterfaceID));
    ASSERT_NE(made, nullptr);
    // A refusal must leave the object alive, since the next line destroys it; if this call deleted
    // it, that would be a second delete.
    EXPECT_FALSE(factory.Destroy(Math::IFunction::kInterfaceID, made));
    EXPECT_TRUE(factory.Destroy(IDynamicPropertyValue::kInterfaceID, made));
}

} // namespace
} // namespace Corvel::DataModel::Objects
