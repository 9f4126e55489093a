#include "Serialization/TRuntimeDeSerializer.h"

#include "Containers/CExpGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CTypeDeSerializerTester.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/ITypeSerializable.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"
#include "Serialization/TypeContentName.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CTestTreeStream;

namespace {

class ITestCurve : public virtual ITypeSerializable
{
public:
    virtual double GetParameter() const = 0;
};

// Two registered classes and one that is not, each with one stored value.
template <int Kind>
class TTestCurve : public virtual ITestCurve
{
public:
    static const char* ClassID();
    static int s_Alive;

    TTestCurve() { ++s_Alive; }
    explicit TTestCurve(double parameter) : m_Parameter(parameter) { ++s_Alive; }
    TTestCurve(const TTestCurve& other) : m_Parameter(other.m_Parameter) { ++s_Alive; }
    ~TTestCurve() override { --s_Alive; }

    const char* GetTypeID() const override { return ClassID(); }
    double GetParameter() const override { return m_Parameter; }
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteDouble("parameter", m_Parameter); }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        return stream.ReadDouble("parameter", m_Parameter) || stream.IsPartial();
    }

    double m_Parameter = 0.0;
};
template <int Kind>
int TTestCurve<Kind>::s_Alive = 0;

using CGainCurve = TTestCurve<0>;
using COffsetCurve = TTestCurve<1>;
using CUnregisteredCurve = TTestCurve<2>;
template <>
const char* CGainCurve::ClassID() { return "{5C0B8A4E-0001-4e1f-9C2D-6A7B8C9D0E1F}"; }
template <>
const char* COffsetCurve::ClassID() { return "{5C0B8A4E-0002-4e1f-9C2D-6A7B8C9D0E1F}"; }
template <>
const char* CUnregisteredCurve::ClassID() { return "{5C0B8A4E-0003-4e1f-9C2D-6A7B8C9D0E1F}"; }

// An object that names no class.
class CAnonymousCurve : public virtual ITestCurve
{
public:
    const char* GetTypeID() const override { return nullptr; }
    double GetParameter() const override { return 0; }
    bool Serialize(IWriteDataStream&) const override { return true; }
    bool DeSerialize(const IReadDataStream&) override { return true; }
};

std::unique_ptr<CTestTreeStream> Store(const ITestCurve* curve)
{
    auto stream = std::make_unique<CTestTreeStream>();
    EXPECT_EQ(CTypeSerializer(curve).Serialize(*stream), true);
    return stream;
}

} // namespace

template <>
struct Corvel::Runtime::TTypeInfo<ITestCurve>
{
    static const char* GetID() { return "{5C0B8A4E-FFFF-4e1f-9C2D-6A7B8C9D0E1F}"; }
    static const char* GetName() { return "ITestCurve"; }
};
template <int Kind>
struct Corvel::Runtime::TTypeInfo<TTestCurve<Kind>>
{
    static const char* GetID() { return TTestCurve<Kind>::ClassID(); }
    static const char* GetName() { return "TTestCurve"; }
};
template struct Corvel::Runtime::TStaticFactory<CGainCurve, ITestCurve>;
template struct Corvel::Runtime::TStaticFactory<COffsetCurve, ITestCurve>;

TEST(CTypeSerializer, WritesNullFlagTypeAndContentUnderTheEncodedTypeName)
{
    const CGainCurve gain(0.25);
    auto stream = Store(&gain);
    bool isNull = true;
    char* type = nullptr;
    EXPECT_TRUE(stream->ReadBool("isNull", isNull));
    EXPECT_FALSE(isNull);
    ASSERT_TRUE(stream->ReadString("type", type));
    EXPECT_STREQ(type, CGainCurve::ClassID());
    delete[] type;
    const Corvel::Core::CCharString contentName = MakeTypeContentName(CGainCurve::ClassID());
    for (const char* c = contentName.GetString(); *c != '\0'; ++c)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '_') << contentName.GetString();
    EXPECT_NE(stream->GetChild(contentName.GetString()), nullptr);

    auto null = Store(nullptr);
    EXPECT_EQ(null->GetNames(), (std::vector<std::string>{"isNull"}));
}

TEST(CTypeSerializer, ObjectWithoutClassIdentifierIsReportedAsNotWritten)
{
    const CAnonymousCurve anonymous;
    CTestTreeStream stream;
    EXPECT_FALSE(CTypeSerializer(&anonymous).Serialize(stream));
}

TEST(TRuntimeDeSerializer, CreatesTheStoredClassAndReadsItsContent)
{
    const COffsetCurve offset(3.5);
    auto stream = Store(&offset);
    ITestCurve* slot = nullptr;
    std::vector<ITestCurve*> seen;
    struct CRecorder : public Corvel::Core::TIArgCommand<ITestCurve*>
    {
        std::vector<ITestCurve*>* seen;
        void Execute(ITestCurve* created) override { seen->push_back(created); }
    } recorder;
    recorder.seen = &seen;
    ASSERT_TRUE(TRuntimeDeSerializer<ITestCurve>(&slot, &recorder).DeSerialize(*stream));
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->GetTypeID(), COffsetCurve::ClassID());
    EXPECT_EQ(slot->GetParameter(), 3.5);
    EXPECT_EQ(seen, std::vector<ITestCurve*>{slot});
    delete slot;
}

TEST(TRuntimeDeSerializer, SameClassInTheSlotIsReadInPlace)
{
    const CGainCurve stored(0.75);
    auto stream = Store(&stored);
    CGainCurve existing(0.1);
    ITestCurve* slot = &existing;
    EXPECT_TRUE(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(*stream));
    EXPECT_EQ(slot, &existing);
    EXPECT_EQ(existing.GetParameter(), 0.75);
}

TEST(TRuntimeDeSerializer, OtherClassInTheSlotIsReplacedButNotDestroyed)
{
    const CGainCurve stored(0.75);
    auto stream = Store(&stored);
    COffsetCurve existing(9);
    ITestCurve* slot = &existing;
    EXPECT_TRUE(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(*stream));
    ASSERT_NE(slot, &existing);
    EXPECT_EQ(slot->GetParameter(), 0.75);
    EXPECT_EQ(existing.GetParameter(), 9);
    delete slot;
}

TEST(TRuntimeDeSerializer, NullFlagEmptiesTheSlot)
{
    auto stream = Store(nullptr);
    CGainCurve existing(1);
    ITestCurve* slot = &existing;
    EXPECT_TRUE(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(*stream));
    EXPECT_EQ(slot, nullptr);
}

TEST(TRuntimeDeSerializer, UnknownClassFailsAndEmptiesTheSlot)
{
    const CUnregisteredCurve unknown(2);
    auto stream = Store(&unknown);
    CGainCurve existing(1);
    ITestCurve* slot = &existing;
    EXPECT_FALSE(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(*stream));
    EXPECT_EQ(slot, nullptr);
}

TEST(TRuntimeDeSerializer, NewObjectWhoseContentCannotBeReadIsDestroyed)
{
    CTestTreeStream stream;
    stream.WriteBool("isNull", false);
    stream.WriteString("type", CGainCurve::ClassID());
    const int alive = CGainCurve::s_Alive;
    ITestCurve* slot = nullptr;
    EXPECT_FALSE(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(stream));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(CGainCurve::s_Alive, alive);
}

TEST(TRuntimeDeSerializer, ContentUnderThePlainNameIsStillRead)
{
    CTestTreeStream stream;
    stream.WriteBool("isNull", false);
    stream.WriteString("type", CGainCurve::ClassID());
    stream.AddChild("content").WriteDouble("parameter", 4.0);
    ITestCurve* slot = nullptr;
    ASSERT_TRUE(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(stream));
    EXPECT_EQ(slot->GetParameter(), 4.0);
    delete slot;
}

TEST(TRuntimeDeSerializer, MissingEntriesFollowThePartialFlag)
{
    const CGainCurve stored(0.5);
    struct Case
    {
        const char* what;
        const char* removed;
        bool partial;
        bool slotHoldsObject;
        bool result;
    };
    const Case cases[] = {
        {"no isNull, full", "isNull", false, true, false},
        {"no isNull, partial", "isNull", true, true, true},
        {"no type, full", "type", false, true, false},
        {"no type, partial, object in slot", "type", true, true, true},
        {"no type, partial, empty slot", "type", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = Store(&stored);
        stream->Remove(c.removed);
        stream->SetPartial(c.partial);
        CGainCurve existing(0.1);
        ITestCurve* slot = c.slotHoldsObject ? &existing : nullptr;
        EXPECT_EQ(TRuntimeDeSerializer<ITestCurve>(&slot).DeSerialize(*stream), c.result);
        if (c.slotHoldsObject) {
            EXPECT_EQ(slot, &existing);
            EXPECT_EQ(existing.GetParameter(), c.result ? 0.5 : 0.1);
        }
    }
    ITestCurve* unused = nullptr;
    EXPECT_FALSE(TRuntimeDeSerializer<ITestCurve>(nullptr).DeSerialize(*Store(&stored)));
    EXPECT_EQ(unused, nullptr);
}

TEST(TRuntimeDeSerializer, VectorOfDeserializersYieldsOneObjectPerStoredElement)
{
    // The vector copies its elements by assignment when it grows: each element
    // must still read into its own slot afterwards, not into the one it was copied from.
    using Readers = Corvel::Core::TDynamicVector<TRuntimeDeSerializer<ITestCurve>, Corvel::Core::CExpGrowthStrategy,
                                                 Corvel::Core::TEqualOperatorCopier>;
    using Writers = std::vector<CTypeSerializer>;
    std::vector<std::unique_ptr<ITestCurve>> curves;
    Writers writers;
    for (int i = 0; i < 20; ++i) {
        if (i % 2 == 0)
            curves.push_back(std::make_unique<CGainCurve>(i));
        else
            curves.push_back(std::make_unique<COffsetCurve>(i));
        writers.emplace_back(curves.back().get());
    }
    writers.emplace_back(nullptr);
    CTestTreeStream stream;
    ASSERT_TRUE(TVectorSerializer<Writers>(&writers, "f").Serialize(stream));

    Readers readers;
    ASSERT_TRUE(TDynamicVectorDeSerializer<Readers>(&readers, "f").DeSerialize(stream));
    ASSERT_EQ(readers.GetCount(), 21);
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<ITestCurve> object(readers[i].Get());
        ASSERT_NE(object, nullptr) << i;
        EXPECT_STREQ(object->GetTypeID(), curves[i]->GetTypeID());
        EXPECT_EQ(object->GetParameter(), i);
    }
    EXPECT_EQ(readers[20].Get(), nullptr);
}

TEST(CTypeDeSerializerTester, LooksForTheEntriesOnlyInAPartialStream)
{
    const CGainCurve stored(0.5);
    auto stream = Store(&stored);
    CTypeDeSerializerTester full;
    EXPECT_TRUE(full.DeSerialize(*stream));
    EXPECT_TRUE(full.visited);
    EXPECT_FALSE(full.partial);
    EXPECT_FALSE(full.isNullPresent);
    EXPECT_FALSE(full.typePresent);

    stream->SetPartial(true);
    stream->Remove("type");
    CTypeDeSerializerTester partial;
    EXPECT_TRUE(partial.DeSerialize(*stream));
    EXPECT_TRUE(partial.partial);
    EXPECT_TRUE(partial.isNullPresent);
    EXPECT_FALSE(partial.isNullValue);
    EXPECT_FALSE(partial.typePresent);
}
