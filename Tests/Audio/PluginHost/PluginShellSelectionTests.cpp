/*
 * Checks how one factory is picked from a module's iterator and how a failed load is reported,
 * with load dialogs put in and without. A CScriptedLoadDialogs object puts itself in on
 * construction and restores the previous dialogs on destruction, so the block it lives in decides
 * which path runs. The message log is checked on both paths: it stays empty while dialogs answer
 * and takes one message when there are none. The factories share a counter owned by the test,
 * which must outlive them.
 */
#include "Audio/PluginHost/PluginShellSelection.h"

#include "Core/CMemMessageLog.h"
#include "Tests/Audio/PluginHost/ScriptedLoadDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::PluginHost {
namespace {

using Names = std::vector<std::string>;

// A factory that only has a name; counts the live copies so that a test sees every
// unchosen clone destroyed.
class CNamedFactory : public IAudioPluginPropertyValueFactory
{
public:
    CNamedFactory(std::string name, int& live) : m_Name(std::move(name)), m_Live(live) { ++m_Live; }
    // Clone and a growing vector both come through here, so a copy that did not count itself would
    // drive the counter below the true number when it is destroyed.
    CNamedFactory(const CNamedFactory& other) : m_Name(other.m_Name), m_Live(other.m_Live) { ++m_Live; }
    ~CNamedFactory() override { --m_Live; }
    const char* GetName() const override { return m_Name.c_str(); }
    CAudioPluginPropertyValue* CreatePropertyValue() override { return nullptr; }
    // The caller owns the clone; the tests hold it in a unique_ptr.
    IAudioPluginPropertyValueFactory* Clone() const override { return new CNamedFactory(*this); }

private:
    std::string m_Name;
    int& m_Live;
};

// Walks its own factories by index, with -1 as the end. It starts at the end, so First has to come
// before Get.
class CListIterator : public PluginFactoryIterator
{
public:
    CListIterator(const Names& names, int& live)
    {
        for (const std::string& name : names)
            m_Items.emplace_back(name, live);
    }
    bool IsEnd() const override { return m_Index < 0; }
    void SetEnd() override { m_Index = -1; }
    void First() override { m_Index = m_Items.empty() ? -1 : 0; }
    // With three items the index goes 0, 1, 2, -1. From -1 it goes to 0 again if there are items,
    // so a walk has to test IsEnd before each Next.
    void Next() override { m_Index = m_Index + 1 < static_cast<int>(m_Items.size()) ? m_Index + 1 : -1; }
    // Valid only while IsEnd is false, as -1 is no index into the vector.
    const IAudioPluginPropertyValueFactory& Get() const override { return m_Items[m_Index]; }

private:
    std::vector<CNamedFactory> m_Items;
    int m_Index = -1;
};

TEST(SelectShellPlugin, OffersSeveralPlugInsInADialogAndAnswersTheChosenOne)
{
    const Names three = {"Clean Amp", "Crunch Amp", "Lead Amp"};
    // The accept and index values are the dialog's scripted answer. The single plug-in row scripts
    // a refusal, so getting the factory shows that the answer was not used. The Cancel row scripts
    // a valid index, so the refusal alone must give null. Index 3 is one past the last of three.
    const struct
    {
        const char* name;
        Names plugins;
        bool accept;
        int index;
        bool asked;
        const char* chosen; // null: no factory
    } cases[] = {
        {"an empty module", {}, true, 0, false, nullptr},
        {"a single plug-in is taken without asking", {"Solo Amp"}, false, -1, false, "Solo Amp"},
        {"Ok on the third", three, true, 2, true, "Lead Amp"},
        {"Ok on the first", three, true, 0, true, "Clean Amp"},
        {"Cancel", three, false, 1, true, nullptr},
        {"Ok with nothing selected", three, true, -1, true, nullptr},
        {"Ok past the list", three, true, 3, true, nullptr},
    };
    int window = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block so that it can still be read after the iterator and the
        // answer are destroyed.
        int live = 0;
        CoreUtilities::CMemMessageLog log;
        {
            CListIterator plugins(c.plugins, live);
            TestSupport::CScriptedLoadDialogs dialogs;
            dialogs.accept = c.accept;
            dialogs.answerIndex = c.index;
            // Starts at a value that no count can have, so that the 0 of an empty module is seen
            // to be written.
            int found = -1;
            std::unique_ptr<IAudioPluginPropertyValueFactory> chosen(
                SelectShellPlugin(&window, plugins, "Amp Shell", &log, &found));
            EXPECT_EQ(found, static_cast<int>(c.plugins.size())) << "tells a cancel from an empty module";
            EXPECT_EQ(dialogs.selections, c.asked ? 1 : 0);
            if (c.asked)
            {
                EXPECT_EQ(dialogs.shownTitle, "Amp Shell Plug-In Shell - Select");
                EXPECT_EQ(dialogs.shownPrompt, "Please select the plug-in to insert:");
                EXPECT_EQ(dialogs.offered, c.plugins);
                EXPECT_EQ(dialogs.parent, &window);
            }
            // The std::string makes this compare text, not pointers, and "(none)" stands for null
            // on both sides.
            EXPECT_EQ(chosen != nullptr ? chosen->GetName() : "(none)", std::string(c.chosen != nullptr ? c.chosen : "(none)"));
            // Only the iterator's own and the answer are left.
            EXPECT_EQ(live, static_cast<int>(c.plugins.size()) + (chosen != nullptr ? 1 : 0));
            EXPECT_EQ(log.Count(), 0u) << "a dialog's answer is not logged";
        }
        EXPECT_EQ(live, 0);
    }
    EXPECT_EQ(GetPluginLoadDialogs(), nullptr);
}

TEST(SelectShellPlugin, WithoutDialogsTakesTheFirstAndLogsTheChoice)
{
    int live = 0;
    CoreUtilities::CMemMessageLog log;
    CListIterator plugins({"Clean Amp", "Lead Amp"}, live);
    // The fifth argument, the count, is left out here.
    std::unique_ptr<IAudioPluginPropertyValueFactory> chosen(SelectShellPlugin(nullptr, plugins, "VST3", &log));
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->GetName(), "Clean Amp");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.GetMessageType(0), 2);
    EXPECT_NE(std::string(log.GetMessageText(0)).find("\"Clean Amp\""), std::string::npos);
}

TEST(ShowLoadError, ShowsACriticalAlertWhenDialogsArePutInElseLogsTheError)
{
    const std::string text = "Could not load \"Big Verb\"\n\nPlease check that this is a compatible 64-bit Intel "
                             "Audio Unit plug-in.";
    int window = 0;
    CoreUtilities::CMemMessageLog log;
    {
        TestSupport::CScriptedLoadDialogs dialogs;
        ShowLoadError(&window, "Big Verb", "Audio Unit", &log);
        using Alert = std::pair<std::string, std::string>;
        // The record holds the title first, although ShowErrorAlert receives the text first.
        EXPECT_EQ(dialogs.alerts, (std::vector<Alert>{{"Error Loading the Plug-In", text}}));
        EXPECT_EQ(dialogs.parent, &window);
        EXPECT_EQ(log.Count(), 0u);
    }
    // The same call as above, but the scripted dialogs are gone with their block, so the same text
    // goes to the log even though a window is given.
    ShowLoadError(&window, "Big Verb", "Audio Unit", &log);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.GetMessageType(0), 0);
    EXPECT_EQ(std::string(log.GetMessageText(0)), text);
}

} // namespace
} // namespace Corvel::Audio::PluginHost
