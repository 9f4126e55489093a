#include "Runtime/IDynamicObject.h"
#include "Runtime/RuntimeIdentifiers.h"
#include "Runtime/TObjectFactory.h"
#include "Runtime/TStaticFactory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Corvel::Runtime;

namespace {

constexpr const char* kFloat = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
constexpr const char* kDouble = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
constexpr const char* kChar = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";

using FloatFactory = TObjectFactory<float, float>;
using FloatRegistration = TStaticFactory<float, float>;
using DoubleRegistration = TStaticFactory<double, double>;
using CharRegistration = TStaticFactory<char, char>;

} // namespace

TEST(RuntimeIdentifiers, TextsAreTheDocumentedOnes)
{
    EXPECT_STREQ(TTypeInfo<IDynamicObject>::GetID(), "{D8677D56-C42F-4831-BB39-F0F1036244A9}");
    EXPECT_STREQ(TTypeInfo<IDynamicObject>::GetName(), "Runtime::IDynamicObject");
    EXPECT_STREQ(kNamedObjectsFactoryInterfaceID, "{DAAB4E88-C323-49DE-A272-A0BB8AD91134}");
    EXPECT_STREQ(kPluginNameClipboardTypeID, "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}");
    EXPECT_STREQ(TTypeInfo<float>::GetID(), kFloat);
    EXPECT_STREQ(TTypeInfo<double>::GetID(), kDouble);
    EXPECT_STREQ(TTypeInfo<char>::GetID(), kChar);
}

TEST(RuntimeIdentifiers, PlainTypesAreRegisteredAtLoadTime)
{
    EXPECT_TRUE(FloatRegistration::registered);
    EXPECT_TRUE(DoubleRegistration::registered);
    EXPECT_TRUE(CharRegistration::registered);
    EXPECT_EQ(GetObjectFactory(kFloat, kFloat), &FloatFactory::GetInstance());
}

TEST(RuntimeIdentifiers, PlainTypesAreCreatedValueInitialisedOnlyUnderTheirOwnPair)
{
    float* f = static_cast<float*>(CreateObject(kFloat, kFloat));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(*f, 0.0f);
    delete f;
    double* d = static_cast<double*>(CreateObject(kDouble, kDouble));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d, 0.0);
    delete d;
    char* c = static_cast<char*>(CreateObject(kChar, kChar));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c, '\0');
    delete c;

    EXPECT_EQ(CreateObject(kFloat, kDouble), nullptr);
    EXPECT_EQ(CreateObject(kDouble, kChar), nullptr);
    EXPECT_EQ(CreateObject(kChar, "{48317915-FFB3-43B3-BE98-21A9441D79C3}"), nullptr);
    // The factory itself also checks the pair, whoever calls it.
    EXPECT_EQ(FloatFactory::GetInstance().Create(kFloat, kDouble), nullptr);
    EXPECT_EQ(FloatFactory::GetInstance().Create(kDouble, kFloat), nullptr);
    EXPECT_EQ(FloatFactory::GetInstance().Create(nullptr, kFloat), nullptr);
}

TEST(RuntimeIdentifiers, DestroyAcceptsOnlyItsOwnInterface)
{
    IObjectFactory& factory = FloatFactory::GetInstance();
    float* f = static_cast<float*>(factory.Create(kFloat, kFloat));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(factory.Destroy(kDouble, f)); // left alone: ASan would flag a later double free
    EXPECT_FALSE(factory.Destroy(nullptr, f));
    EXPECT_TRUE(factory.Destroy(kFloat, nullptr));
    EXPECT_TRUE(factory.Destroy(kFloat, f));
}

namespace {

class IShape
{
public:
    virtual ~IShape() = default;
    virtual int Sides() const = 0;
};

class CAbstractBase
{
public:
    virtual ~CAbstractBase() = default;
    int m_Padding = 7;
};

// The interface sits behind another base, so handing the object over untyped
// must adjust the pointer to the interface.
class CSquare : public CAbstractBase, public virtual IShape
{
public:
    static int s_Alive;
    CSquare() { ++s_Alive; }
    ~CSquare() override { --s_Alive; }
    int Sides() const override { return 4; }
};
int CSquare::s_Alive = 0;

} // namespace

template <>
struct Corvel::Runtime::TTypeInfo<IShape>
{
    static const char* GetID() { return "{11111111-2222-3333-4444-555555555555}"; }
    static const char* GetName() { return "IShape"; }
};
template <>
struct Corvel::Runtime::TTypeInfo<CSquare>
{
    static const char* GetID() { return "{AAAAAAAA-BBBB-cccc-DDDD-EEEEEEEEEEEE}"; }
    static const char* GetName() { return "CSquare"; }
};

template struct Corvel::Runtime::TStaticFactory<CSquare, IShape>;

TEST(StaticFactory, RegistersAClassWhoseObjectsArriveAsTheInterface)
{
    EXPECT_TRUE((TStaticFactory<CSquare, IShape>::registered));
    void* object = CreateObject(TTypeInfo<CSquare>::GetID(), TTypeInfo<IShape>::GetID());
    ASSERT_NE(object, nullptr);
    IShape* shape = static_cast<IShape*>(object);
    EXPECT_EQ(shape->Sides(), 4);
    EXPECT_EQ(CSquare::s_Alive, 1);
    EXPECT_TRUE(GetObjectFactory(TTypeInfo<CSquare>::GetID(), TTypeInfo<IShape>::GetID())
                    ->Destroy(TTypeInfo<IShape>::GetID(), object));
    EXPECT_EQ(CSquare::s_Alive, 0);
}
