/*
 * Checks an in-memory message log that counts messages by type, keeps its own copy of each text
 * and can drop one type or everything. Entries turns a log into pairs of type and text, so order
 * and content are compared in one step.
 */
#include "Core/CMemMessageLog.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using Corvel::CoreUtilities::CMemMessageLog;

namespace {

std::vector<std::pair<int, std::string>> Entries(const CMemMessageLog& log)
{
    std::vector<std::pair<int, std::string>> entries;
    // Building a std::string needs a text that is not null. This holds for indices below Count,
    // because a null text is logged as an empty one.
    for (unsigned int i = 0; i < log.Count(); ++i)
        entries.emplace_back(log.GetMessageType(i), log.GetMessageText(i));
    return entries;
}

} // namespace

TEST(CMemMessageLog, CountsEveryMessageAndEachType)
{
    CMemMessageLog log;
    EXPECT_EQ(log.Count(), 0u);
    log.Log(1, "warning", 0);
    log.Log(2, "information", 0);
    log.Log(1, "another warning", 0xFFFFFFFFu);
    EXPECT_EQ(log.CountMessages(0), 0u);
    EXPECT_EQ(log.CountMessages(1), 2u);
    EXPECT_EQ(log.CountMessages(2), 1u);
    EXPECT_EQ(log.Count(), 3u) << "no level exceeds the limit";
    log.Log(0, "error", 0);
    EXPECT_EQ(log.CountMessages(0), 1u);
    EXPECT_EQ(log.Count(), 4u);
}

TEST(CMemMessageLog, KeepsCopiesInTheOrderLogged)
{
    CMemMessageLog log;
    char text[] = "mutable";
    log.Log(0, text, 0);
    // Both words have seven letters, so the array is large enough, and a log that kept the pointer
    // would now show the new word.
    std::strcpy(text, "changed");
    log.Log(2, nullptr, 0);
    EXPECT_EQ(Entries(log), (std::vector<std::pair<int, std::string>>{{0, "mutable"}, {2, ""}}));
    // With two entries, index 2 is the first one past the end. It reads as type -1 and a null
    // text.
    EXPECT_EQ(log.GetMessageType(2), -1);
    EXPECT_EQ(log.GetMessageText(2), nullptr);
}

TEST(CMemMessageLog, RemoveTypeKeepsTheOthersInOrder)
{
    CMemMessageLog log;
    log.Log(0, "e1", 0);
    log.Log(1, "w1", 0);
    log.Log(2, "i1", 0);
    log.Log(1, "w2", 0);
    log.Log(0, "e2", 0);
    // The two removed entries lie on either side of i1, so the rest has to close two separate
    // gaps.
    log.RemoveType(1);
    EXPECT_EQ(Entries(log), (std::vector<std::pair<int, std::string>>{{0, "e1"}, {2, "i1"}, {0, "e2"}}));
    EXPECT_EQ(log.CountMessages(1), 0u);

    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.CountMessages(0), 0u);
    log.Log(2, "after clear", 0);
    EXPECT_EQ(Entries(log), (std::vector<std::pair<int, std::string>>{{2, "after clear"}}));
}
