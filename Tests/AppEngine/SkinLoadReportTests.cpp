/*
 * Checks the alert and the report file that are built from the messages a skin load leaves in its
 * log. A test fills a CMemMessageLog, calls ShowSkinLoadReport or WriteSkinLoadReport with the two
 * show flags and a skin path, then compares the resulting text. Alerts are caught by a recording
 * sink, which has to be installed before the report is shown. The report functions can add a
 * success message to the log they are given, so each case starts with a fresh log.
 */
#include "AppEngine/SkinLoadReport.h"

#include "AppEngine/MessageBoxes.h"
#include "Core/CMemMessageLog.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine {
namespace {

using CoreUtilities::CMemMessageLog;
using Test::kError;
using Test::kInformation;
using Test::kWarning;

// One alert as the sink received it. The texts are copied into strings, so they can be compared
// after the call that built them has returned; parent is kept only as an address to compare.
struct SAlert
{
    std::string kind;
    void* parent;
    std::string text;
    std::string title;
};

// Records the alerts instead of showing them, installed for the test's lifetime.
class CRecordingSink : public IMessageBoxSink
{
public:
    // Installing a sink returns the one it replaces, and the destructor puts that one back. Sinks
    // must therefore end in the reverse order of their creation, which scoped locals give even
    // when an ASSERT leaves the test body early.
    CRecordingSink() : m_Previous(SetMessageBoxSink(this)) {}
    ~CRecordingSink() override { SetMessageBoxSink(m_Previous); }

    void ShowErrorMessageBox(void* parent, const char* text, const char* title) override
    {
        alerts.push_back({"error", parent, text, title});
    }
    void ShowWarningMessageBox(void* parent, const char* text, const char* title) override
    {
        alerts.push_back({"warning", parent, text, title});
    }
    void ShowInformationMessageBox(void* parent, const char* text, const char* title) override
    {
        alerts.push_back({"information", parent, text, title});
    }

    std::vector<SAlert> alerts;

private:
    IMessageBoxSink* m_Previous;
};

// Logs the messages in the given order. The expected texts depend on it, because reports list
// entries in log order and do not sort them by type.
void Fill(CMemMessageLog& log, const std::vector<std::pair<int, const char*>>& messages)
{
    for (const auto& [type, text] : messages)
        log.Log(type, text, 0);
}

// Counts line feeds, not lines. An alert puts a line feed before each entry, so its heading is not
// counted; a report file ends every line with one, so there the heading counts too.
int CountLines(const std::string& text)
{
    int lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

// Errors are listed whatever the flags say, while warnings and information need their flag. The
// worst type that is left after this filter picks the alert's kind, title and heading.
TEST(SkinLoadReportTests, AlertTextFollowsTheWorstMessageType)
{
    const std::vector<std::pair<int, const char*>> errorLog = {
        {kWarning, "w1"}, {kInformation, "i1"}, {kError, "PANEL: e1"}, {kWarning, "w2"}, {kWarning, "w3"},
        {kWarning, "w4"}, {kWarning, "w5"}};
    const std::vector<std::pair<int, const char*>> warningLog = {{kInformation, "i1"}, {kWarning, "w1"}};
    struct SCase
    {
        std::vector<std::pair<int, const char*>> messages;
        bool showWarnings;
        bool showInformation;
        const char* kind;
        const char* title;
        std::string text;
    };
    // In the first row i1 is dropped because showInformation is false, and the other six messages
    // keep their order. In the last row the hidden warning leaves only information, so the entries
    // lose their type prefix and the success message, logged by the call itself, closes the list.
    const SCase cases[] = {
        {errorLog, true, false, "error", "TSKML Loading Error",
         "There were errors while loading skin.xml:\n- warning: w1\n- error: PANEL: e1\n- warning: w2"
         "\n- warning: w3\n- warning: w4\n- warning: w5"},
        {errorLog, false, false, "error", "TSKML Loading Error",
         "There were errors while loading skin.xml:\n- error: PANEL: e1"},
        {errorLog, false, true, "error", "TSKML Loading Error",
         "There were errors while loading skin.xml:\n- info: i1\n- error: PANEL: e1"},
        {warningLog, true, false, "warning", "TSKML Warning", "There were warnings while loading skin.xml:\n- warning: w1"},
        {warningLog, true, true, "warning", "TSKML Warning",
         "There were warnings while loading skin.xml:\n- info: i1\n- warning: w1"},
        {warningLog, false, true, "information", "TSKML Info",
         "Information logged while loading skin.xml:\n- i1\n- Skin loading successful"},
    };
    int parentWindow = 0;
    for (const SCase& c : cases)
    {
        CRecordingSink sink;
        CMemMessageLog log;
        Fill(log, c.messages);
        ShowSkinLoadReport(log, &parentWindow, c.showWarnings, c.showInformation, "/skins/main/skin.xml");

        // This has to be an ASSERT, because the lines below read alerts[0], which an empty vector
        // does not have.
        ASSERT_EQ(sink.alerts.size(), 1u) << c.text;
        EXPECT_EQ(sink.alerts[0].kind, c.kind);
        EXPECT_EQ(sink.alerts[0].title, c.title);
        EXPECT_EQ(sink.alerts[0].text, c.text);
        EXPECT_EQ(sink.alerts[0].parent, &parentWindow);
    }
}

TEST(SkinLoadReportTests, SuccessIsLoggedOnceAndShownOnlyWithInformation)
{
    for (const bool showInformation : {false, true})
    {
        CRecordingSink sink;
        CMemMessageLog log;
        log.Log(kWarning, "hidden warning", 0);
        ShowSkinLoadReport(log, nullptr, false, showInformation, "skin.xml");

        EXPECT_EQ(log.CountMessages(kInformation), 1u);
        // Index 0 holds the hidden warning, so the appended success message is at index 1. It is
        // logged with either value of showInformation; the flag only decides whether an alert
        // appears.
        EXPECT_STREQ(log.GetMessageText(1), "Skin loading successful");
        EXPECT_EQ(sink.alerts.size(), showInformation ? 1u : 0u);
    }
    // A log that has errors or reported warnings is not called successful.
    for (const int type : {kError, kWarning})
    {
        CRecordingSink sink;
        CMemMessageLog log;
        log.Log(type, "problem", 0);
        ShowSkinLoadReport(log, nullptr, true, true, "skin.xml");
        EXPECT_EQ(log.CountMessages(kInformation), 0u);
    }
}

TEST(SkinLoadReportTests, SubjectFallsBackToTheSkin)
{
    // A null path and an empty one both count as no path, and the heading then says "the skin" in
    // place of a file name.
    for (const char* path : {static_cast<const char*>(nullptr), ""})
    {
        CRecordingSink sink;
        CMemMessageLog log;
        log.Log(kError, "e", 0);
        ShowSkinLoadReport(log, nullptr, false, false, path);
        ASSERT_EQ(sink.alerts.size(), 1u);
        EXPECT_EQ(sink.alerts[0].text, "There were errors while loading the skin:\n- error: e");
    }
}

TEST(SkinLoadReportTests, AlertStopsAfterOneHundredLines)
{
    const std::string note = "\nToo many messages emitted, stopping now.";
    struct SCase
    {
        const char* name;
        int hiddenWarningsFirst;
        int errors;
        bool noted;
    };
    // Hidden warnings give no line, so they do not count against the cap.
    const SCase cases[] = {
        {"150 errors", 0, 150, true},
        {"100 errors", 0, 100, false},
        {"99 errors", 0, 99, false},
        {"101 errors", 0, 101, true},
        {"50 hidden warnings, then 100 errors", 50, 100, false},
    };
    for (const SCase& c : cases)
    {
        CRecordingSink sink;
        CMemMessageLog log;
        for (int i = 0; i < c.hiddenWarningsFirst; ++i)
            log.Log(kWarning, "w", 0);
        for (int i = 0; i < c.errors; ++i)
            log.Log(kError, ("e" + std::to_string(i)).c_str(), 0);
        ShowSkinLoadReport(log, nullptr, false, false, "skin.xml");

        ASSERT_EQ(sink.alerts.size(), 1u) << c.name;
        const std::string& text = sink.alerts[0].text;
        // The size is compared first because the subtraction is unsigned and would wrap for a text
        // shorter than the note.
        const bool noted = text.size() >= note.size() && text.compare(text.size() - note.size(), note.size(), note) == 0;
        EXPECT_EQ(noted, c.noted) << c.name;
        const int shown = std::min(c.errors, 100);
        // 150 errors give 100 entries and the note, so 101 line feeds; 100 errors give 100 and no
        // note. The note appears only when a message was really left out.
        EXPECT_EQ(CountLines(text), shown + (c.noted ? 1 : 0)) << c.name;
        EXPECT_NE(text.find("\n- error: e" + std::to_string(shown - 1)), std::string::npos) << c.name;
        EXPECT_EQ(text.find("\n- error: e" + std::to_string(shown) + "\n"), std::string::npos) << c.name;
    }
}

TEST(SkinLoadReportTests, InformationAlertIsCappedToo)
{
    CRecordingSink sink;
    CMemMessageLog log;
    for (int i = 0; i < 120; ++i)
        log.Log(kInformation, "i", 0);
    ShowSkinLoadReport(log, nullptr, true, true, "skin.xml");

    ASSERT_EQ(sink.alerts.size(), 1u);
    EXPECT_EQ(sink.alerts[0].kind, "information");
    EXPECT_EQ(CountLines(sink.alerts[0].text), 101);
    // The success message is logged after the 120 others, so it falls behind the cap of 100
    // entries and does not reach the alert.
    EXPECT_EQ(sink.alerts[0].text.find("Skin loading successful"), std::string::npos);
}

TEST(SkinLoadReportTests, NoSinkShowsNothing)
{
    // No CRecordingSink is used here, so the previous sink is kept and put back by hand. The count
    // of 1 shows that the report added no message to a log that holds an error.
    IMessageBoxSink* previous = SetMessageBoxSink(nullptr);
    CMemMessageLog log;
    log.Log(kError, "e", 0);
    ShowSkinLoadReport(log, nullptr, true, true, "skin.xml");
    EXPECT_EQ(log.Count(), 1u);
    SetMessageBoxSink(previous);
}

// The file filters differently from the alert: once errors or shown warnings give it a heading, it
// lists every message of any type, without prefixes. Without such a heading only information is
// written, and only if its flag is set.
TEST(SkinLoadReportTests, ReportFileListsTheMessagesWithoutCap)
{
    struct SCase
    {
        const char* name;
        std::vector<std::pair<int, const char*>> messages;
        bool showWarnings;
        bool showInformation;
        const char* skinPath;
        std::string file;
    };
    const std::vector<std::pair<int, const char*>> mixed = {
        {kInformation, "i1"}, {kError, "e1"}, {kWarning, "w1"}, {kError, "e2"}};
    const std::vector<std::pair<int, const char*>> warnings = {{kWarning, "w1"}, {kInformation, "i1"}, {kWarning, "w2"}};
    const SCase cases[] = {
        {"errors list every message", mixed, false, false, "/s/skin.xml",
         "There were errors while loading skin.xml:\ni1\ne1\nw1\ne2\n"},
        {"errors without a skin path", mixed, false, false, "",
         "There were errors while loading the TSKML file:\ni1\ne1\nw1\ne2\n"},
        {"warnings shown", warnings, true, false, "/s/skin.xml",
         "There were warnings while loading skin.xml:\nw1\ni1\nw2\n"},
        {"warnings without a skin path", warnings, true, false, nullptr,
         "There were warnings while loading the skin:\nw1\ni1\nw2\n"},
        {"warnings hidden, information shown", warnings, false, true, "/s/skin.xml", "i1\nSkin loading successful\n"},
        {"warnings hidden, information hidden", warnings, false, false, "/s/skin.xml", ""},
    };
    Corvel::Test::CTemporaryFolder folder;
    for (const SCase& c : cases)
    {
        // The file starts with old content so that the comparison also proves it is replaced, not
        // appended to. In the last case nothing is reported and the file must end up empty.
        const std::string path = folder.MakeFile("report.log", "old content that must go\n");
        CMemMessageLog log;
        Fill(log, c.messages);
        WriteSkinLoadReport(log, path.c_str(), c.showWarnings, c.showInformation, c.skinPath);
        EXPECT_EQ(Corvel::Test::ReadWholeFile(path), c.file) << c.name;
    }

    const std::string path = folder / "many.log";
    CMemMessageLog log;
    for (int i = 0; i < 150; ++i)
        log.Log(kError, "e", 0);
    WriteSkinLoadReport(log, path.c_str(), false, false, "skin.xml");
    // One heading and 150 messages, each closed by a line feed, give 151. The limit of 100 belongs
    // to the alert alone.
    EXPECT_EQ(CountLines(Corvel::Test::ReadWholeFile(path)), 151);
}

} // namespace
} // namespace Corvel::AppEngine
