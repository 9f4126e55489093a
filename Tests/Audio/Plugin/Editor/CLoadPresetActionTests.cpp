/*
 * Drives preset-loading actions built by the factory and checks what finally reaches the fake
 * presets manager. Each action is made from named attributes, connected to a fake model and
 * executed. Execute only queues work on the model's manual invoker, so a load shows up in
 * presets.calls after Drain and not before. The tests use that gap to disconnect or destroy an
 * action while its load is still pending. Failures to connect are read from a message log that the
 * factory and its actions share.
 */
#include "Audio/Plugin/Editor/CLoadPresetAction.h"
#include "Audio/Plugin/Editor/CLoadPresetActionFactory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/IAppModelConnect.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::Test {
namespace {

// A skin model as the action connects to it: named objects and a main thread that runs
// when the test drains it.
class CFakeModelConnect : public AppEngine::IAppModelConnect
{
public:
    Runtime::IDynamicObject* GetObject(const char* identifier) override
    {
        return objects.GetObjects().GetObject(identifier);
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    AppEngine::CSkinModel objects{nullptr, nullptr, nullptr};
    CManualThreadInvoker invoker;
};

// Members are destroyed in reverse order, so the model goes first, while the string and parameter
// registered in it are still alive. The editor lives in the base class and therefore outlasts the
// factory that points to it.
class CLoadPresetActionTest : public CEditorCommandsTest
{
protected:
    CLoadPresetActionTest()
    {
        Connect();
        // Drops whatever connecting the editor may have recorded, so that tests can compare the
        // whole list with the loads they caused.
        presets.calls.clear();
        factory.SetMessageLog(&log);
    }

    // Passes a null result from the factory through unchanged, so a test that wants a readable
    // failure has to assert on it before use.
    std::unique_ptr<AppEngine::ICustomAction> Make(const std::map<std::string, std::string>& attributes)
    {
        Containers::CNamedAttributes named;
        for (const auto& [name, value] : attributes)
            named.SetValue(name.c_str(), value.c_str());
        std::unique_ptr<AppEngine::ICustomAction> action(factory.Create(named));
        if (action != nullptr)
            action->SetMessageLog(&log);
        return action;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (unsigned int i = 0; i < log.Count(); ++i)
            texts.emplace_back(log.GetMessageText(i));
        return texts;
    }

    Audio::Plugin::CLoadPresetActionFactory factory{&editor};
    CoreUtilities::CMemMessageLog log;
    // Model objects outlive the model that listens to them.
    DataModel::Objects::CCaptureString path;
    DataModel::Objects::CCaptureParam number;
    CFakeModelConnect model;
};

struct SPathCase
{
    const char* name;
    // Values may contain the scratch marker. It is expanded just before the action is made,
    // because the folder's path is known only at run time.
    std::map<std::string, std::string> attributes;
    std::vector<std::string> files; // made under the scratch folder first
    std::string expected;           // "<scratch>" stands for the scratch folder
};

std::string Expand(std::string text, const std::string& root)
{
    // The 9 is the length of the marker. Each search starts again at the front, so several markers
    // in one text are all replaced, as in a root list "<scratch>/one;<scratch>/two". The loop ends
    // only because the root itself does not contain the marker.
    for (std::size_t at = text.find("<scratch>"); at != std::string::npos; at = text.find("<scratch>"))
        text.replace(at, 9, root);
    return text;
}

TEST_F(CLoadPresetActionTest, HandsThePresetsManagerThePathTheAttributesName)
{
    // In the second case only two/b.preset exists, so root one is passed over and root two
    // supplies the path. In the fourth, "../out.preset" seen from root one would reach an existing
    // file, yet the path is handed on unresolved. Without a load_context attribute the recorded
    // context is "Preset".
    const SPathCase cases[] = {
        {"a relative path without roots goes normalised", {{"file_path", "presets/./a//b.preset"}}, {},
         "load:presets/a/b.preset|Preset"},
        {"the first root that holds the file wins",
         {{"file_path", "b.preset"}, {"root_path", "<scratch>/one;<scratch>/two"}},
         {"two/b.preset"},
         "load:<scratch>/two/b.preset|Preset"},
        {"an absolute path stays although roots are set",
         {{"file_path", "<scratch>/abs/c.preset"}, {"root_path", "<scratch>/one"}},
         {"one/abs/c.preset"},
         "load:<scratch>/abs/c.preset|Preset"},
        {"a path that leaves its root is taken by none",
         {{"file_path", "../out.preset"}, {"root_path", "<scratch>/one"}},
         {"out.preset"},
         "load:../out.preset|Preset"},
        {"the load context is handed over", {{"file_path", "d.preset"}, {"load_context", "Skin"}}, {},
         "load:d.preset|Skin"},
    };
    for (const SPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls are reset for each case, but files made for earlier cases stay in the scratch
        // folder until the test ends.
        presets.calls.clear();
        for (const std::string& file : c.files)
            scratch.MakeFile(file);
        std::map<std::string, std::string> attributes;
        for (const auto& [name, value] : c.attributes)
            attributes[name] = Expand(value, scratch.Path());
        std::unique_ptr<AppEngine::ICustomAction> action = Make(attributes);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->Connect(model));
        action->Execute();
        EXPECT_TRUE(presets.calls.empty()) << "nothing loads before the main thread runs";
        model.invoker.Drain();
        EXPECT_EQ(presets.calls, std::vector<std::string>{Expand(c.expected, scratch.Path())});
    }
}

TEST_F(CLoadPresetActionTest, ConnectedStringReplacesTheFilePathEvenWhenEmpty)
{
    // Set before connecting, so the first load shows that an empty connected string still wins
    // over fallback.preset and is recorded as "load:|Preset".
    path.SetValue("");
    model.objects.AddString("browser.file", &path, nullptr, 0);
    std::unique_ptr<AppEngine::ICustomAction> action =
        Make({{"file_path", "fallback.preset"}, {"file_path_string_id", "browser.file"}});
    ASSERT_TRUE(action->Connect(model));
    action->Execute();
    model.invoker.Drain();
    // Changing the value after Connect and loading again shows that the path is not fixed at
    // connection time.
    path.SetValue("chosen.preset");
    action->Execute();
    model.invoker.Drain();
    EXPECT_EQ(presets.calls, (std::vector<std::string>{"load:|Preset", "load:chosen.preset|Preset"}));
}

TEST_F(CLoadPresetActionTest, StringIdentifierProblemsAreReportedAndTheFilePathServes)
{
    // Registers an object that exists but is no string, which separates the wrong-type message
    // from the unknown-identifier one.
    model.objects.AddParam("browser.number", &number, nullptr, 0);
    struct SCase
    {
        const char* identifier;
        const char* message;
    } cases[] = {
        {"browser.none", "browser.none: Unknown identifier (object does not exist)."},
        {"browser.number", "browser.number: Unknown object identifier (wrong object type)."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.identifier);
        log.Clear();
        presets.calls.clear();
        std::unique_ptr<AppEngine::ICustomAction> action =
            Make({{"file_path", "fallback.preset"}, {"file_path_string_id", c.identifier}});
        // Connect reports failure, yet the action stays usable: the Execute below still loads the
        // path from file_path.
        EXPECT_FALSE(action->Connect(model));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        action->Execute();
        model.invoker.Drain();
        EXPECT_EQ(presets.calls, std::vector<std::string>{"load:fallback.preset|Preset"});
    }
}

TEST_F(CLoadPresetActionTest, TwoExecutionsLoadTwiceInOrder)
{
    path.SetValue("first.preset");
    model.objects.AddString("browser.file", &path, nullptr, 0);
    std::unique_ptr<AppEngine::ICustomAction> action = Make({{"file_path_string_id", "browser.file"}});
    ASSERT_TRUE(action->Connect(model));
    action->Execute();
    action->Execute();
    // Drain returns how many queued calls it ran. Two show that the second request was not merged
    // with the first, even though both name the same path.
    EXPECT_EQ(model.invoker.Drain(), 2u);
    EXPECT_EQ(presets.calls, (std::vector<std::string>{"load:first.preset|Preset", "load:first.preset|Preset"}));
}

TEST_F(CLoadPresetActionTest, WithoutConnectionOrAfterDisconnectNothingLoads)
{
    std::unique_ptr<AppEngine::ICustomAction> never = Make({{"file_path", "a.preset"}});
    // Without Connect the action has received no model and so no invoker to queue on; executing it
    // must simply do nothing.
    never->Execute();
    std::unique_ptr<AppEngine::ICustomAction> gone = Make({{"file_path", "b.preset"}});
    ASSERT_TRUE(gone->Connect(model));
    gone->Execute();
    // Has to come between Execute and Drain: the load is already queued here, and disconnecting
    // must cancel it.
    gone->Disconnect();
    model.invoker.Drain();
    EXPECT_TRUE(presets.calls.empty());
}

TEST_F(CLoadPresetActionTest, DestroyingTheActionDropsItsQueuedLoad)
{
    std::unique_ptr<AppEngine::ICustomAction> action = Make({{"file_path", "a.preset"}});
    ASSERT_TRUE(action->Connect(model));
    action->Execute();
    // Destroys the action without an explicit Disconnect. A load left in the queue would otherwise
    // run against a destroyed object during Drain.
    action.reset();
    model.invoker.Drain();
    EXPECT_TRUE(presets.calls.empty());
}

TEST_F(CLoadPresetActionTest, ChangedFlagClearsOnlyWhenTheLoadSucceeded)
{
    struct SCase
    {
        bool loads;
        bool changedAfter;
        int notifications;
    } cases[] = {{true, false, 1}, {false, true, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.loads ? "the load succeeds" : "the load fails");
        // Set again for each case, because the successful load of the first one cleared the flag.
        // It also precedes the counter, so this change is not counted as a notification.
        editor.SetChanged(true);
        presets.loadResult = c.loads;
        CEventCounter changes(editor.GetChangedEvent());
        std::unique_ptr<AppEngine::ICustomAction> action = Make({{"file_path", "a.preset"}});
        ASSERT_TRUE(action->Connect(model));
        action->Execute();
        model.invoker.Drain();
        EXPECT_EQ(editor.IsChanged(), c.changedAfter);
        EXPECT_EQ(changes.Count(), c.notifications);
        EXPECT_FALSE(editor.GetSkinWidget().GetSkinData().IsCaptured()) << "the load's capture is closed";
    }
}

TEST_F(CLoadPresetActionTest, WithoutPresetsManagerNothingLoads)
{
    // The editor was already connected by the fixture, so Connect is called again to present the
    // changed links to it.
    links.SetPresetsManager(nullptr);
    Connect();
    std::unique_ptr<AppEngine::ICustomAction> action = Make({{"file_path", "a.preset"}});
    // Connecting depends on the model alone here, so it succeeds even though there is no presets
    // manager to load with.
    ASSERT_TRUE(action->Connect(model));
    action->Execute();
    model.invoker.Drain();
    EXPECT_TRUE(presets.calls.empty());
}

TEST_F(CLoadPresetActionTest, FactoryClonesOverTheSameEditor)
{
    std::unique_ptr<AppEngine::ICustomActionFactory> clone(factory.Clone());
    ASSERT_NE(clone, nullptr);
    Containers::CNamedAttributes named;
    named.SetValue("file_path", "e.preset");
    // Goes to the clone directly, since Make always uses the fixture's own factory. The load
    // arriving in presets.calls proves that the clone reaches the same editor.
    std::unique_ptr<AppEngine::ICustomAction> action(clone->Create(named));
    ASSERT_TRUE(action->Connect(model));
    action->Execute();
    model.invoker.Drain();
    EXPECT_EQ(presets.calls, std::vector<std::string>{"load:e.preset|Preset"});
}

} // namespace
} // namespace Corvel::Test
