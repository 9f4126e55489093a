/*
 * Checks that a named typed pointer shares its object between copies, makes an object of another
 * class when the stream holds one, and gives its objects up without leaks. Two shape classes,
 * alike but for their class ID, count their live instances, so a test can tell which class was
 * made and whether all of them were destroyed. Store writes an element into a new tree stream,
 * which the test then reads into another element. The counters are static and shared by the tests,
 * so elements live in an inner block and the counts are compared with 0 after it closes.
 */
#include "Serialization/TSerializableNamedTypedPointer.h"

#include "Runtime/TStaticFactory.h"
#include "Serialization/ITypeSerializable.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CTestTreeStream;

namespace {

class ITestShape : public virtual ITypeSerializable
{
public:
    virtual double GetSize() const = 0;
};

// The number serves to make distinct types: TTestShape<0> and TTestShape<1> have separate IDs and
// separate s_Alive counters, so a leak in one class can't be balanced by the other.
template <int Kind>
class TTestShape : public virtual ITestShape
{
public:
    static const char* ClassID();
    static int s_Alive;

    // Both constructors count up and the destructor counts down. An implicit copy would not count
    // up, so shapes have to be made through these two for the total to return to 0.
    TTestShape() { ++s_Alive; }
    explicit TTestShape(double size) : m_Size(size) { ++s_Alive; }
    ~TTestShape() override { --s_Alive; }

    const char* GetTypeID() const override { return ClassID(); }
    double GetSize() const override { return m_Size; }
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteDouble("size", m_Size); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadDouble("size", m_Size); }

    double m_Size = 0.0;
};
template <int Kind>
int TTestShape<Kind>::s_Alive = 0;

using CSquare = TTestShape<0>;
using CCircle = TTestShape<1>;
// ClassID has no general definition, so a further Kind needs its own specialization, since
// GetTypeID calls it.
template <>
const char* CSquare::ClassID() { return "{7A1E0C33-0001-4b6d-8F21-3C4D5E6F7081}"; }
template <>
const char* CCircle::ClassID() { return "{7A1E0C33-0002-4b6d-8F21-3C4D5E6F7081}"; }

using NamedShape = TSerializableNamedTypedPointer<ITestShape>;

// Records every object made while reading.
class CSeenShapes : public Corvel::Core::TIArgCommand<ITestShape*>
{
public:
    // The vector is borrowed and has to outlive the command.
    explicit CSeenShapes(std::vector<ITestShape*>* seen) : m_pSeen(seen) {}
    void Execute(ITestShape* shape) override { m_pSeen->push_back(shape); }

private:
    std::vector<ITestShape*>* m_pSeen;
};

std::unique_ptr<CTestTreeStream> Store(const NamedShape& element)
{
    auto stream = std::make_unique<CTestTreeStream>();
    EXPECT_TRUE(element.Serialize(*stream));
    return stream;
}

} // namespace

// A specialization has to be declared in a namespace that encloses its template, so these stand
// outside the unnamed namespace.
template <>
struct Corvel::Runtime::TTypeInfo<ITestShape>
{
    static const char* GetID() { return "{7A1E0C33-FFFF-4b6d-8F21-3C4D5E6F7081}"; }
    static const char* GetName() { return "ITestShape"; }
};
template <int Kind>
struct Corvel::Runtime::TTypeInfo<TTestShape<Kind>>
{
    static const char* GetID() { return TTestShape<Kind>::ClassID(); }
    static const char* GetName() { return "TTestShape"; }
};
// Explicit instantiation emits the factory's members, static data included, although no test names
// the factory.
template struct Corvel::Runtime::TStaticFactory<CSquare, ITestShape>;
template struct Corvel::Runtime::TStaticFactory<CCircle, ITestShape>;

TEST(TSerializableNamedTypedPointer, CopiesShareTheObjectUntilOneReadsAnotherClass)
{
    {
        // Declared before the elements, so it is destroyed after them and after the command that
        // points to it.
        std::vector<ITestShape*> seen;
        NamedShape original("Body", new CSquare(1.0), new CSeenShapes(&seen));
        NamedShape copy(original);
        EXPECT_EQ(copy.GetValue(), original.GetValue());
        EXPECT_EQ(copy.GetInitializer(), original.GetInitializer());

        // Same class: the shared object takes the content, so the original sees it.
        const NamedShape sameClass("Body", new CSquare(2.5));
        // The temporary stream from Store lives until the end of the full expression, long enough
        // for the read.
        ASSERT_TRUE(copy.DeSerialize(*Store(sameClass)));
        EXPECT_EQ(copy.GetValue(), original.GetValue());
        EXPECT_EQ(original.GetValue()->GetSize(), 2.5);
        // Reading in place made no object, so the initializer was not run.
        EXPECT_TRUE(seen.empty());

        // Another class: the copy gets its own object, made through the shared initializer.
        const NamedShape otherClass("Neck", new CCircle(4.0));
        ASSERT_TRUE(copy.DeSerialize(*Store(otherClass)));
        EXPECT_STREQ(copy.GetName(), "Neck");
        EXPECT_NE(copy.GetValue(), original.GetValue());
        EXPECT_STREQ(copy.GetValue()->GetTypeID(), CCircle::ClassID());
        EXPECT_EQ(copy.GetValue()->GetSize(), 4.0);
        EXPECT_STREQ(original.GetValue()->GetTypeID(), CSquare::ClassID());
        // One change of class gives one call. The square written into sameClass and the circle in
        // otherClass were made by the test itself and are not recorded.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], copy.GetValue());
    }
    // A leaked object would leave a count above 0, and a second deletion would push it below 0.
    EXPECT_EQ(CSquare::s_Alive, 0);
    EXPECT_EQ(CCircle::s_Alive, 0);
}

TEST(TSerializableNamedTypedPointer, StoredNullReplacesTheHeldObject)
{
    {
        NamedShape element("Body", new CSquare(1.0));
        const NamedShape empty("Body", nullptr);
        auto stream = Store(empty);
        // A stored null is a value and not a failure: the read returns true and the CSquare(1.0)
        // is released, not kept.
        ASSERT_TRUE(element.DeSerialize(*stream));
        EXPECT_EQ(element.GetValue(), nullptr);
    }
    EXPECT_EQ(CSquare::s_Alive, 0);
}

TEST(TSerializableNamedTypedPointer, FailedReadNullsTheObjectOnlyInAFullStream)
{
    {
        CTestTreeStream broken;
        broken.WriteString("name", "Body");
        // The entry claims a non-null object but holds nothing else, neither a class nor content
        // to build it from.
        broken.AddChild("value").WriteBool("isNull", false);

        NamedShape full("Body", new CSquare(1.0));
        EXPECT_FALSE(full.DeSerialize(broken));
        EXPECT_EQ(full.GetValue(), nullptr);

        // This also reaches the nested "value" stream, because SetPartial passes the flag down to
        // existing children.
        broken.SetPartial(true);
        NamedShape partial("Body", new CSquare(1.0));
        EXPECT_TRUE(partial.DeSerialize(broken));
        ASSERT_NE(partial.GetValue(), nullptr);
        EXPECT_EQ(partial.GetValue()->GetSize(), 1.0);
    }
    EXPECT_EQ(CSquare::s_Alive, 0);
}

TEST(TSerializableNamedTypedPointer, ListOfElementsRoundTripsWithoutLeaks)
{
    {
        std::list<NamedShape> written;
        written.emplace_back("a", new CSquare(1.0));
        written.emplace_back("b", new CCircle(2.0));
        written.emplace_back("c", nullptr);
        CTestTreeStream stream;
        ASSERT_TRUE((TStdContainerSerializer<std::list<NamedShape>>(&written, "c").Serialize(stream)));

        std::list<NamedShape> read;
        // The first node already holds a circle and is reread as the square "a", while "b" and "c"
        // need new nodes. One list thus covers both a change of class and appending.
        read.emplace_back("stale", new CCircle(9.0));
        // The extra parentheses stop the macro from splitting its argument at the comma between
        // the template arguments.
        ASSERT_TRUE((TStdContainerDeSerializer<NamedShape, std::list<NamedShape>>(&read, "c").DeSerialize(stream)));
        ASSERT_EQ(read.size(), 3u);
        auto element = read.begin();
        EXPECT_STREQ(element->GetName(), "a");
        EXPECT_STREQ(element->GetValue()->GetTypeID(), CSquare::ClassID());
        ++element;
        EXPECT_STREQ(element->GetName(), "b");
        EXPECT_EQ(element->GetValue()->GetSize(), 2.0);
        ++element;
        EXPECT_EQ(element->GetValue(), nullptr);
    }
    EXPECT_EQ(CSquare::s_Alive, 0);
    EXPECT_EQ(CCircle::s_Alive, 0);
}
