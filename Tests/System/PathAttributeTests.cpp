/*
 * Stores a path as a named attribute, reads it back through GetPathAttribute and checks that it
 * was joined to the base folder and normalised.
 */
#include "System/PathAttribute.h"

#include "Core/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvel::Containers {
namespace {

// The returned text is an array the caller has to free, so the smart pointer needs delete[].
struct CDeleteArray
{
    void operator()(char* text) const { delete[] text; }
};
using Text = std::unique_ptr<char, CDeleteArray>;

TEST(PathAttributeTests, RelativeValuesJoinTheBaseFolder)
{
    // Backslashes are converted before the path is judged absolute: "\c\d" on "/a" gives "/c/d",
    // not "/a/c/d".
    const struct
    {
        const char* value;
        const char* base;
        const char* expected;
    } cases[] = {
        {"c/d", "/a/b", "/a/b/c/d"},
        {"/x", "/a/b", "/x"},
        {"c/d", "/a/b/", "/a/b/c/d"},
        {"./c//d/", "/a/b", "/a/b/c/d"},
        {"../c", "/a/b", "/a/c"},
        {"\\c\\d", "/a", "/c/d"},
        {"/x/../y", "/a", "/y"},
        {"c", "", "c"},
        {"c", nullptr, "c"},
    };
    for (const auto& c : cases)
    {
        CNamedAttributes attributes;
        attributes.SetValue("path", c.value);
        const Text path(GetPathAttribute(attributes, "path", c.base));
        ASSERT_NE(path, nullptr) << c.value;
        EXPECT_STREQ(path.get(), c.expected) << c.value << " on " << (c.base ? c.base : "null");
    }
    CNamedAttributes none;
    // A missing attribute gives null, even though there is a base folder.
    EXPECT_EQ(GetPathAttribute(none, "path", "/a/b"), nullptr);
}

} // namespace
} // namespace Corvel::Containers
