#include "DataModel/CDynamicObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvel::Runtime {
namespace {

struct CCounted
{
    explicit CCounted(int& live) : m_Live(live) { ++m_Live; }
    virtual ~CCounted() { --m_Live; }
    int& m_Live;
};

struct IFace
{
    virtual ~IFace() = default;
};

struct CBoth : CCounted, IFace
{
    using CCounted::CCounted;
};

TEST(CDynamicObject, AnswersEachIdentifierExactlyWithItsHolderPointer)
{
    int live = 0;
    CBoth object(live);
    CDynamicObject dynamicObject;
    ASSERT_TRUE(dynamicObject.AddInterface(static_cast<CCounted*>(&object), 0, "{A}"));
    ASSERT_TRUE(dynamicObject.AddInterface(static_cast<IFace*>(&object), 0, "{B}"));

    // Each entry gives the pointer of its own interface, even where they differ.
    EXPECT_EQ(dynamicObject.GetInterface("{A}"), static_cast<CCounted*>(&object));
    EXPECT_EQ(dynamicObject.GetInterface("{B}"), static_cast<IFace*>(&object));
    const CDynamicObject& constView = dynamicObject;
    EXPECT_EQ(constView.GetInterface("{B}"), static_cast<const IFace*>(&object));

    const char* const unknown[] = {nullptr, "", "{a}", "{A} ", "{C}"};
    for (const char* id : unknown)
        EXPECT_EQ(dynamicObject.GetInterface(id), nullptr) << (id ? id : "null");
}

TEST(CDynamicObject, DuplicateKeepsTheFirstAndDestroysTheOfferedHolder)
{
    int live = 0;
    auto* first = new CCounted(live);
    auto* second = new CCounted(live);
    CCounted borrowed(live);
    {
        CDynamicObject dynamicObject(40);
        EXPECT_TRUE(dynamicObject.AddObject(new Core::TOwnership<CCounted>(first, 1), "{X}"));
        EXPECT_FALSE(dynamicObject.AddObject(new Core::TOwnership<CCounted>(second, 1), "{X}"));
        EXPECT_EQ(live, 2);  // the second object died with its holder
        EXPECT_EQ(dynamicObject.GetInterface("{X}"), first);

        // Duplicates of a borrowed object leave it alive; a null identifier is refused.
        EXPECT_FALSE(dynamicObject.AddInterface(&borrowed, 0, "{X}"));
        EXPECT_FALSE(dynamicObject.AddInterface(&borrowed, 0, nullptr));
        EXPECT_TRUE(dynamicObject.AddInterface(&borrowed, 0, "{Y}"));
        EXPECT_EQ(live, 2);
    }
    // The owned object dies with the dynamic object, the borrowed one does not.
    EXPECT_EQ(live, 1);
}

} // namespace
} // namespace Corvel::Runtime
