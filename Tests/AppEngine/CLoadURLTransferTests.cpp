#include "AppEngine/CLoadURLTransfer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Corvel::AppEngine::ModelActions::CLoadURLTransfer;

TEST(CLoadURLTransferTest, SplitsURLsIntoBaseAddressAndPath)
{
    const struct
    {
        const char* value;
        const char* base;
        const char* pathAndQuery;
    } cases[] = {
        {"example.com/docs/a.txt", "http://example.com", "/docs/a.txt"},
        {"https://example.com:8443/a/b?x=1&y=2", "https://example.com:8443", "/a/b?x=1&y=2"},
        {"http://example.com", "http://example.com", "/"},
        {"http://example.com?q", "http://example.com", "/?q"},
        {"http://[::1]:8080/v", "http://[::1]:8080", "/v"},
        {"http://example.com/page#part", "http://example.com", "/page"},
    };
    for (const auto& c : cases)
    {
        CLoadURLTransfer::SURLParts parts;
        ASSERT_TRUE(CLoadURLTransfer::SplitURL(CLoadURLTransfer::FixScheme(c.value), parts)) << c.value;
        EXPECT_EQ(parts.base, c.base) << c.value;
        EXPECT_EQ(parts.pathAndQuery, c.pathAndQuery) << c.value;
    }
}

TEST(CLoadURLTransferTest, RefusesURLsWithoutHostOrWithAnotherScheme)
{
    const std::string cases[] = {"ftp://example.com/a", "file:///etc/passwd", "http:///path", "http://[]/",
                                 "http://" + std::string(20000, 'a') + ".com/"};
    for (const std::string& value : cases)
    {
        CLoadURLTransfer::SURLParts parts;
        EXPECT_FALSE(CLoadURLTransfer::SplitURL(CLoadURLTransfer::FixScheme(value.c_str()), parts))
            << value.substr(0, 40);
    }
}

TEST(CLoadURLTransferTest, ResolvesRedirectLocationsAgainstTheAnsweringURL)
{
    const struct
    {
        const char* location;
        const char* resolved;
    } cases[] = {
        {"https://other.org/x", "https://other.org/x"},
        {"//other.org/x", "https://other.org/x"},
        {"/root?y", "https://site.net:444/root?y"},
        {"next.html", "https://site.net:444/dir/next.html"},
        {"HTTP://Other.org", "HTTP://Other.org"},
        // A URL in the query does not make the location absolute.
        {"/go?to=http://a.b/", "https://site.net:444/go?to=http://a.b/"},
        {"?r=2", "https://site.net:444/dir/page?r=2"},
        {"../up/./x", "https://site.net:444/up/x"},
        {"../../../top", "https://site.net:444/top"},
        {"/a/b/../c/.", "https://site.net:444/a/c/"},
        {"", "https://site.net:444/dir/page?q=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLoadURLTransfer::ResolveLocation("https://site.net:444/dir/page?q=1", c.location), c.resolved)
            << c.location;
}

TEST(CLoadURLTransferTest, TimeoutKeepsItsFractionAndFallsBackToDefaultWhenNotPositive)
{
    const struct
    {
        double seconds;
        long wholeSeconds;
        long microseconds;
    } cases[] = {
        {0.5, 0, 500000}, {2.25, 2, 250000}, {10, 10, 0}, {0, 300, 0}, {-3, 300, 0}, {0.9999999, 1, 0},
    };
    for (const auto& c : cases)
    {
        long wholeSeconds = -1;
        long microseconds = -1;
        CLoadURLTransfer::SplitTimeout(c.seconds, wholeSeconds, microseconds);
        EXPECT_EQ(wholeSeconds, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(microseconds, c.microseconds) << c.seconds;
    }
}

} // namespace
