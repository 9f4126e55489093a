#include "Runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace Corvel::Runtime;

namespace {

// A creator that answers any pair with an int holding its own tag, so a test can
// tell which creator made an object.
class CTaggedFactory : public virtual IObjectFactory
{
public:
    explicit CTaggedFactory(int tag) : m_Tag(tag) {}
    void* Create(const char*, const char*) override { return new int(m_Tag); }
    bool Destroy(const char*, void* object) override
    {
        delete static_cast<int*>(object);
        return true;
    }

private:
    int m_Tag;
};

int CreateTag(const char* classID, const char* interfaceID)
{
    int* object = static_cast<int*>(CreateObject(classID, interfaceID));
    if (object == nullptr)
        return -1;
    const int tag = *object;
    delete object;
    return tag;
}

// Each test uses its own identifiers and removes them again, so the process-wide
// registry is left as it was found.
class ObjectsFactoryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto& [classID, interfaceID] : m_Registered)
            UnregisterObjectFactory(classID, interfaceID);
    }
    bool Register(const char* classID, const char* interfaceID, IObjectFactory* factory)
    {
        m_Registered.emplace_back(classID, interfaceID);
        return RegisterObjectFactory(classID, interfaceID, factory);
    }

    CTaggedFactory m_First{1};
    CTaggedFactory m_Second{2};
    std::vector<std::pair<const char*, const char*>> m_Registered;
};

constexpr const char* kClass = "{6B1E0F4A-2C11-4d7e-9A55-0C3D1B2E7F10}";
constexpr const char* kInterface = "{0A9C44D2-7E3B-41a8-8F06-5D2C9B1E4A77}";
constexpr const char* kOtherInterface = "{F3D2A1B0-1111-4c4c-A0A0-123456789ABC}";

} // namespace

TEST_F(ObjectsFactoryTest, SecondRegistrationOfAPairIsRefusedAndTheFirstCreatorStays)
{
    EXPECT_TRUE(Register(kClass, kInterface, &m_First));
    EXPECT_FALSE(Register(kClass, kInterface, &m_Second));
    EXPECT_EQ(CreateTag(kClass, kInterface), 1);
    EXPECT_EQ(GetObjectFactory(kClass, kInterface), &m_First);
}

TEST_F(ObjectsFactoryTest, OneClassUnderTwoInterfacesGivesTwoEntries)
{
    EXPECT_TRUE(Register(kClass, kInterface, &m_First));
    EXPECT_TRUE(Register(kClass, kOtherInterface, &m_Second));
    EXPECT_EQ(CreateTag(kClass, kInterface), 1);
    EXPECT_EQ(CreateTag(kClass, kOtherInterface), 2);
    UnregisterObjectFactory(kClass, kInterface);
    EXPECT_EQ(CreateTag(kClass, kOtherInterface), 2);
}

TEST_F(ObjectsFactoryTest, IdentifiersAreMatchedAsExactTexts)
{
    ASSERT_TRUE(Register(kClass, kInterface, &m_First));
    struct Case
    {
        const char* classID;
        const char* interfaceID;
    };
    const Case misses[] = {
        {"{6B1E0F4A-2C11-4D7E-9A55-0C3D1B2E7F10}", kInterface}, // letter case differs
        {kClass, "{0A9C44D2-7E3B-41A8-8F06-5D2C9B1E4A77}"},
        {"6B1E0F4A-2C11-4d7e-9A55-0C3D1B2E7F10", kInterface}, // no braces
        {"{6B1E0F4A-2C11-4d7e-9A55-0C3D1B2E7F10} ", kInterface}, // trailing blank
        {kInterface, kClass}, // swapped
        // Same joined key text, other split: the key must not be ambiguous here
        // because both halves are whole GUIDs; an unknown half simply misses.
        {"{6B1E0F4A-2C11-4d7e-9A55-0C3D1B2E7F10}-", kInterface},
        {nullptr, kInterface},
        {kClass, nullptr},
        {"", ""},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(std::string(c.classID ? c.classID : "(null)") + " / " + (c.interfaceID ? c.interfaceID : "(null)"));
        EXPECT_FALSE(IsObjectRegistered(c.classID, c.interfaceID));
        EXPECT_EQ(CreateObject(c.classID, c.interfaceID), nullptr);
        EXPECT_EQ(GetObjectFactory(c.classID, c.interfaceID), nullptr);
    }
    EXPECT_TRUE(IsObjectRegistered(kClass, kInterface));
}

TEST_F(ObjectsFactoryTest, UnregisteredPairIsGoneAndCanBeRegisteredAgain)
{
    ASSERT_TRUE(Register(kClass, kInterface, &m_First));
    UnregisterObjectFactory(kClass, kInterface);
    EXPECT_FALSE(IsObjectRegistered(kClass, kInterface));
    EXPECT_EQ(CreateObject(kClass, kInterface), nullptr);
    UnregisterObjectFactory(kClass, kInterface); // absent: nothing happens
    EXPECT_TRUE(Register(kClass, kInterface, &m_Second));
    EXPECT_EQ(CreateTag(kClass, kInterface), 2);
}

TEST_F(ObjectsFactoryTest, EmptyOrNullIdentifiersAndNullCreatorsAreRefused)
{
    EXPECT_FALSE(RegisterObjectFactory("", kInterface, &m_First));
    EXPECT_FALSE(RegisterObjectFactory(kClass, "", &m_First));
    EXPECT_FALSE(RegisterObjectFactory(nullptr, kInterface, &m_First));
    EXPECT_FALSE(RegisterObjectFactory(kClass, kInterface, nullptr));
    EXPECT_FALSE(IsObjectRegistered(kClass, kInterface));
}

TEST_F(ObjectsFactoryTest, CreatorThatDeclinesGivesNull)
{
    class CDeclining : public virtual IObjectFactory
    {
    public:
        void* Create(const char*, const char*) override { return nullptr; }
        bool Destroy(const char*, void*) override { return false; }
    } declining;
    ASSERT_TRUE(Register(kClass, kInterface, &declining));
    EXPECT_TRUE(IsObjectRegistered(kClass, kInterface));
    EXPECT_EQ(CreateObject(kClass, kInterface), nullptr);
}

TEST_F(ObjectsFactoryTest, ConcurrentLookupsOfARegisteredPairAllSucceed)
{
    ASSERT_TRUE(Register(kClass, kInterface, &m_First));
    std::vector<std::thread> threads;
    std::vector<int> hits(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &hits] {
            for (int i = 0; i < 200; ++i)
                hits[t] += CreateTag(kClass, kInterface) == 1 ? 1 : 0;
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : hits)
        EXPECT_EQ(count, 200);
}
