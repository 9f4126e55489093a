#include "Audio/Plugin/CAudioPluginModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <tinyxml2.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "Core/CEventProvider.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamInfo.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "System/IThreadInvoker.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Audio/Plugin/PluginModelTestSupport.h"
#include "Tests/Audio/Plugin/ThreadEndMark.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Audio::Plugin
{
namespace
{

using AppEngine::CSkinModel;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;

constexpr double kDefaultLevel = 1.0;

// What the model hook saw and made: every document it was called for, and the
// persistent "level" parameter it added to each model.
struct CHookRecord
{
    std::mutex lock;
    std::map<std::string, int> calls;
    std::map<const AppEngine::ISkinModel*, CCaptureParam*> levels;
};

CHookRecord& Record()
{
    static CHookRecord s_Record;
    return s_Record;
}

// The product hook of these tests: a persistent "level" (0 to 10, default 1) in every
// model, so that each has a value to change, save and restore.
void AddLevelHook(AppEngine::CSkinModelFactory* factory, const char* path)
{
    AppEngine::ISkinModel* model = factory->GetModel();
    auto* level = new CCaptureParam();
    level->GetInfo().CopyFrom(
        CParamInfo(DataModel::Objects::kParamReal, "Level", "", nullptr, nullptr, 0.0, 10.0, kDefaultLevel));
    level->SetValue(kDefaultLevel);
    model->AddCaptureParam("level", level, nullptr, 1);
    model->AddPersistentObject("level", nullptr, true);
    std::lock_guard guard(Record().lock);
    ++Record().calls[path];
    Record().levels[model] = level;
}

int HookCalls(const std::string& path)
{
    std::lock_guard guard(Record().lock);
    return Record().calls[path];
}

// Runs the work on the model's own thread and waits for it.
void RunOn(const CSkinModel* model, const std::function<void()>& work)
{
    ASSERT_NE(model, nullptr);
    Corvel::Test::CLambdaCommand command(work);
    ASSERT_TRUE(model->GetThreadInvoker()->Invoke(&command, 0));
}

void SetLevel(const CSkinModel* model, double value)
{
    RunOn(model,
          [model, value]
          {
              std::lock_guard guard(Record().lock);
              Record().levels.at(model)->SetValue(value);
          });
}

double Level(const CSkinModel* model)
{
    double value = -1.0;
    RunOn(model,
          [model, &value]
          {
              std::lock_guard guard(Record().lock);
              value = Record().levels.at(model)->GetValue();
          });
    return value;
}

class CEventCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

// One plug-in's folders in a fresh temporary folder, its documents written by the test.
class CAudioPluginModelTest : public ::testing::Test
{
protected:
    CAudioPluginModelTest() : paths(folder.Path(), folder / "Prefs")
    {
        std::filesystem::create_directories(folder / "Model");
        connections.SetFilePaths(&paths);
    }

    void WriteModel(const std::string& body) { TestSupport::WriteTextFile(paths.GetModelFilePath(), body); }
    void WriteShared(const std::string& body)
    {
        TestSupport::WriteTextFile(paths.GetSharedModelFilePath(), body);
    }
    void WriteGlobal(const std::string& body)
    {
        TestSupport::WriteTextFile(paths.GetGlobalModelFilePath(), body);
    }

    std::unique_ptr<CAudioPluginModel> Connected()
    {
        auto model = std::make_unique<CAudioPluginModel>(&AddLevelHook);
        model->SetConnections(&connections);
        return model;
    }

    Corvel::Test::CTemporaryFolder folder;
    TestSupport::CModelFilePaths paths;
    CGUIConnections connections;
};

TEST_F(CAudioPluginModelTest, TwoInstancesShareOneSharedAndOneGlobalModel)
{
    WriteModel("<MODEL/>");
    WriteShared(R"(<MODEL id="shared"/>)");
    WriteGlobal(R"(<MODEL id="global"/>)");

    auto first = Connected();
    auto second = Connected();
    ASSERT_NE(first->GetSharedModel(), nullptr);
    ASSERT_NE(first->GetGlobalModel(), nullptr);
    EXPECT_EQ(first->GetSharedModel(), second->GetSharedModel());
    EXPECT_EQ(first->GetGlobalModel(), second->GetGlobalModel());
    EXPECT_NE(first->GetSharedModel(), first->GetGlobalModel());
    ASSERT_NE(first->GetInstanceModel(), nullptr);
    EXPECT_NE(first->GetInstanceModel(), second->GetInstanceModel()) << "one instance model each";
    EXPECT_EQ(HookCalls(paths.GetSharedModelFilePath()), 1) << "the shared document is read once";
    EXPECT_EQ(HookCalls(paths.GetGlobalModelFilePath()), 1);
    EXPECT_EQ(HookCalls(paths.GetModelFilePath()), 2);

    // A value changed through one instance is the other's value.
    SetLevel(first->GetSharedModel(), 6.0);
    EXPECT_EQ(Level(second->GetSharedModel()), 6.0);

    // Destroying one instance leaves both for the other.
    const CSkinModel* shared = second->GetSharedModel();
    first.reset();
    EXPECT_EQ(second->GetSharedModel(), shared);
    EXPECT_EQ(Level(second->GetSharedModel()), 6.0);
    EXPECT_NE(second->GetGlobalModel(), nullptr);

    // Once the last user is gone the next instance reads the documents again.
    second.reset();
    auto third = Connected();
    EXPECT_EQ(HookCalls(paths.GetSharedModelFilePath()), 2);
    EXPECT_EQ(Level(third->GetSharedModel()), kDefaultLevel);
}

TEST_F(CAudioPluginModelTest, SharedModelChangesReachTheForwardedEvents)
{
    WriteShared("<MODEL/>");
    auto plugin = Connected();
    CEventCounter changed;
    CEventCounter second;
    plugin->GetChangedEvent().Connect(changed);
    plugin->GetSecondChangedEvent().Connect(second);

    SetLevel(plugin->GetSharedModel(), 3.0);
    EXPECT_GE(changed.count.load(), 1);
    EXPECT_GE(second.count.load(), 1);

    plugin->Shutdown();
    EXPECT_EQ(plugin->GetSharedModel(), nullptr) << "shutdown lets the shared model go";
    plugin->GetChangedEvent().DisconnectAll(&changed);
    plugin->GetSecondChangedEvent().DisconnectAll(&second);
}

std::string RootAndChild(const std::string& path, const char* child)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
        return "<unreadable>";
    std::string text = document.RootElement()->Name();
    text += document.RootElement()->FirstChildElement(child) != nullptr ? "/found" : "/missing";
    return text;
}

TEST_F(CAudioPluginModelTest, UnnamedGlobalModelKeepsItsValuesInGlobalModelXml)
{
    WriteGlobal("<MODEL/>");
    const std::string valuesFile = folder / "Prefs/global.model.xml";
    auto plugin = Connected();
    ASSERT_NE(plugin->GetGlobalModel(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Prefs")) << "the preferences folder is made";
    EXPECT_FALSE(std::filesystem::exists(valuesFile)) << "written on change only";

    SetLevel(plugin->GetGlobalModel(), 7.0);
    EXPECT_EQ(RootAndChild(valuesFile, "global.model"), "Global/found");
    EXPECT_FALSE(std::filesystem::exists(valuesFile + ".tmp"));

    // The next session reads the values back.
    plugin.reset();
    auto next = Connected();
    ASSERT_NE(next->GetGlobalModel(), nullptr);
    EXPECT_EQ(Level(next->GetGlobalModel()), 7.0);
}

TEST_F(CAudioPluginModelTest, GlobalValuesFileIsNamedAfterTheModelUnlessThatNameLeavesTheFolder)
{
    {
        WriteGlobal(R"(<MODEL id="settings"/>)");
        auto plugin = Connected();
        ASSERT_NE(plugin->GetGlobalModel(), nullptr);
        SetLevel(plugin->GetGlobalModel(), 2.0);
        EXPECT_EQ(RootAndChild(folder / "Prefs/settings.xml", "settings"), "Global/found");
        EXPECT_FALSE(std::filesystem::exists(folder / "Prefs/global.model.xml"));
    }
    // The name is also the stored object's name: one with a path separator is no
    // element name, so nothing is written, in the folder or elsewhere.
    for (const char* id : {"../escape", "sub/escape"})
    {
        std::filesystem::remove_all(folder / "Prefs");
        WriteGlobal(std::string(R"(<MODEL id=")") + id + R"("/>)");
        auto plugin = Connected();
        ASSERT_NE(plugin->GetGlobalModel(), nullptr) << id;
        SetLevel(plugin->GetGlobalModel(), 2.0);
        EXPECT_TRUE(std::filesystem::is_empty(folder / "Prefs")) << id;
        EXPECT_FALSE(std::filesystem::exists(folder / "escape.xml")) << id;
        EXPECT_FALSE(std::filesystem::exists(folder / "escape.xml.tmp")) << id;
    }
}

TEST_F(CAudioPluginModelTest, DocumentWithAParseErrorIsDiscarded)
{
    WriteModel(R"(<MODEL id="broken"><PARAM_LINK from="a")");
    WriteShared("<MODEL><");
    WriteGlobal("not a document");
    auto plugin = Connected();
    EXPECT_EQ(plugin->GetInstanceModel(), nullptr);
    EXPECT_EQ(plugin->GetSharedModel(), nullptr);
    EXPECT_EQ(plugin->GetGlobalModel(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder / "Prefs")) << "no values file for a discarded global model";

    // The plug-in behaves as if it had no model.
    EXPECT_TRUE(plugin->IsEnabled());
    Serialization::CXmlDataObject document("Preset");
    EXPECT_TRUE(plugin->Serialize(document));
    EXPECT_FALSE(document.HasValue("broken"));
    EXPECT_FALSE(document.HasValue("model"));

    // A repaired document is read on the next connection.
    WriteModel("<MODEL/>");
    plugin->SetConnections(&connections);
    EXPECT_NE(plugin->GetInstanceModel(), nullptr);
}

TEST_F(CAudioPluginModelTest, MissingDocumentsLoadNothingAndNeedNoThread)
{
    auto plugin = Connected();
    EXPECT_EQ(plugin->GetInstanceModel(), nullptr);
    EXPECT_EQ(plugin->GetSharedModel(), nullptr);
    EXPECT_EQ(plugin->GetGlobalModel(), nullptr);
    EXPECT_STREQ(plugin->GetModelFilePath(), paths.GetModelFilePath());
    plugin->SetEnabled(false);
    EXPECT_TRUE(plugin->IsEnabled()) << "without an instance model the switch stays on";

    CAudioPluginModel unconnected;
    EXPECT_STREQ(unconnected.GetModelFilePath(), "");
    EXPECT_STREQ(unconnected.GetGlobalModelFilePath(), "");
}

TEST_F(CAudioPluginModelTest, InstanceStateRoundTripsUnderTheModelName)
{
    struct SCase
    {
        const char* document;
        const char* object;
    };
    for (const SCase& c : {SCase{R"(<MODEL id="inst"/>)", "inst"}, SCase{"<MODEL/>", "model"}})
    {
        WriteModel(c.document);
        auto plugin = Connected();
        const CSkinModel* model = plugin->GetInstanceModel();
        ASSERT_NE(model, nullptr);

        SetLevel(model, 4.0);
        Serialization::CXmlDataObject document("Preset");
        EXPECT_TRUE(plugin->Serialize(document));
        EXPECT_TRUE(document.HasValue(c.object)) << c.object;

        SetLevel(model, 9.0);
        EXPECT_TRUE(plugin->DeSerialize(document));
        EXPECT_EQ(Level(model), 4.0) << c.object;

        // A complete state without the object resets the model...
        Serialization::CXmlDataObject without("Preset");
        EXPECT_TRUE(plugin->DeSerialize(without));
        EXPECT_EQ(Level(model), kDefaultLevel) << c.object;

        // ...a partial one keeps its values.
        SetLevel(model, 5.0);
        const Serialization::CEmptyDataObject partial(true, nullptr);
        EXPECT_TRUE(plugin->DeSerialize(partial));
        EXPECT_EQ(Level(model), 5.0) << c.object;
    }
}

TEST_F(CAudioPluginModelTest, EnableSwitchIsTheInstanceModels)
{
    WriteModel("<MODEL/>");
    auto plugin = Connected();
    ASSERT_NE(plugin->GetInstanceModel(), nullptr);
    CEventCounter enabledChanged;
    plugin->GetEnableChangedEvent().Connect(enabledChanged);
    EXPECT_TRUE(plugin->IsEnabled());

    plugin->SetEnabled(false);
    EXPECT_FALSE(plugin->IsEnabled());
    EXPECT_FALSE(plugin->GetInstanceModel()->IsEnabled());
    EXPECT_EQ(enabledChanged.count.load(), 1);
    plugin->SetEnabled(true);
    EXPECT_TRUE(plugin->IsEnabled());
    EXPECT_EQ(enabledChanged.count.load(), 2);
    plugin->GetEnableChangedEvent().DisconnectAll(&enabledChanged);
}

TEST_F(CAudioPluginModelTest, ConnectingAgainReloadsOnlyTheInstanceModel)
{
    WriteModel("<MODEL/>");
    WriteShared("<MODEL/>");
    WriteGlobal("<MODEL/>");
    auto plugin = Connected();
    const CSkinModel* shared = plugin->GetSharedModel();
    const CSkinModel* global = plugin->GetGlobalModel();
    SetLevel(plugin->GetInstanceModel(), 8.0);

    plugin->SetConnections(&connections);
    EXPECT_EQ(HookCalls(paths.GetModelFilePath()), 2);
    EXPECT_EQ(HookCalls(paths.GetSharedModelFilePath()), 1);
    EXPECT_EQ(HookCalls(paths.GetGlobalModelFilePath()), 1);
    EXPECT_EQ(plugin->GetSharedModel(), shared);
    EXPECT_EQ(plugin->GetGlobalModel(), global);
    EXPECT_EQ(Level(plugin->GetInstanceModel()), kDefaultLevel) << "a fresh instance model";

    plugin->SetConnections(nullptr);
    EXPECT_EQ(plugin->GetInstanceModel(), nullptr);
    EXPECT_EQ(plugin->GetSharedModel(), nullptr);
    EXPECT_EQ(plugin->GetGlobalModel(), nullptr);
    EXPECT_STREQ(plugin->GetModelFilePath(), "");
}

TEST_F(CAudioPluginModelTest, InstanceModelSeesTheOtherModelsUnderTheirNames)
{
    WriteShared(R"(<MODEL id="shared"/>)");
    WriteGlobal(R"(<MODEL id="global"/>)");
    WriteModel(R"(<MODEL><PARAM_LINK from="shared.level" to="global.level"/></MODEL>)");
    auto plugin = Connected();
    const CSkinModel* instance = plugin->GetInstanceModel();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetObjects().GetObject("shared.level"),
              plugin->GetSharedModel()->GetObjects().GetObject("level"));
    EXPECT_EQ(instance->GetObjects().GetObject("global.level"),
              plugin->GetGlobalModel()->GetObjects().GetObject("level"));
}

// ---- The models thread -------------------------------------------------------------

std::atomic<int> g_ModelsThreadsEnded{0};

using TestSupport::CThreadEndMark;

std::thread::id ThreadOf(const CSkinModel* model)
{
    std::thread::id id;
    RunOn(model,
          [&id]
          {
              thread_local CThreadEndMark mark(g_ModelsThreadsEnded);
              (void)mark;
              id = std::this_thread::get_id();
          });
    return id;
}

TEST_F(CAudioPluginModelTest, ModelsThreadIsSharedAndEndsWithTheLastUser)
{
    WriteModel("<MODEL/>");
    const int endedBefore = g_ModelsThreadsEnded.load();
    auto first = Connected();
    auto second = Connected();
    ASSERT_NE(first->GetInstanceModel(), nullptr);
    ASSERT_NE(second->GetInstanceModel(), nullptr);
    const std::thread::id thread = ThreadOf(first->GetInstanceModel());
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(ThreadOf(second->GetInstanceModel()), thread);

    // Both instances used from host threads of their own at once.
    std::thread a(
        [&first]
        {
            for (int i = 0; i < 20; ++i)
            {
                first->SetEnabled(i % 2 == 0);
                Serialization::CXmlDataObject document("Preset");
                first->Serialize(document);
            }
        });
    std::thread b(
        [&second]
        {
            for (int i = 0; i < 20; ++i)
            {
                Serialization::CXmlDataObject document("Preset");
                second->Serialize(document);
                second->DeSerialize(document);
                (void)second->IsEnabled();
            }
        });
    a.join();
    b.join();

    first.reset();
    EXPECT_EQ(g_ModelsThreadsEnded.load(), endedBefore) << "still in use by the second";
    EXPECT_EQ(ThreadOf(second->GetInstanceModel()), thread);

    second.reset();
    EXPECT_EQ(g_ModelsThreadsEnded.load(), endedBefore + 1) << "the last user stops and joins it";

    auto third = Connected();
    ThreadOf(third->GetInstanceModel());
    third.reset();
    EXPECT_EQ(g_ModelsThreadsEnded.load(), endedBefore + 2) << "a later user starts a new one";
}

// ---- Made by the plug-in core ----------------------------------------------------------

TEST_F(CAudioPluginModelTest, InternalsMakeTheModelWithTheRecordsHookAndConnectIt)
{
    WriteModel(R"(<MODEL><PARAM id="x" max="1"/><PARAM_LINK from="dsp.input1" to="x"/></MODEL>)");
    TAudioPluginConfig<TestSupport::CModelFilePaths> settings(folder.Path(), folder / "Prefs");
    System::CMessageLoop idleLoop;
    CAudioPluginSetup setup;
    setup.mainFilter = new TestSupport::CInternalsTestFilter(TestSupport::CInternalsTestFilter::COptions());
    setup.modelHook = &AddLevelHook;
    CAudioPluginInternalsServices services;
    services.loop = &idleLoop;
    auto internals = std::make_unique<TestSupport::CRecordingInternals>(setup, "AU", settings, services);

    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IParam,
                               IPluginGUIConnections::InputParams>
        inputs;
    const auto& infos = internals->GetInputParamsInfo();
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
    {
        auto* adapter = new TestSupport::CHostParamAdapter();
        adapter->GetInfo().CopyFrom(infos.GetAt(i));
        inputs.Add(adapter);
    }
    internals->ConnectHostAdapters(&inputs, nullptr, nullptr, nullptr);

    IAudioPluginModel* model = internals->GetConnections().GetModel();
    ASSERT_NE(dynamic_cast<CAudioPluginModel*>(model), nullptr);
    const CSkinModel* instance = model->GetInstanceModel();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(HookCalls(paths.GetModelFilePath()), 1);
    EXPECT_NE(instance->GetObjects().GetObject("dsp.input1"), nullptr) << "the plug-in's objects are exposed";
    EXPECT_EQ(instance->GetObjects().GetObject("dsp.input2"), nullptr);

    // Shutting down lets the instance model go before the filter does.
    internals->Shutdown();
    EXPECT_EQ(model->GetInstanceModel(), nullptr);
    internals.reset();
}

} // namespace
} // namespace Corvel::Audio::Plugin
