/*
 * Checks when a skin model creates, keeps, disconnects and frees its script engine. The stub
 * engine writes its disconnects and its destruction into a journal that belongs to the stub
 * factory, so their order can still be read once the engine is gone. The factory also counts
 * requests, copies the options it receives and fails on demand. Where a test uses a factory, it
 * declares it before the model, because the model's destructor still reaches the engine and
 * through it the journal.
 */
#include "AppEngine/CSkinModel.h"
#include "AppEngine/IAppScriptEngineFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Corvel;

// An engine that records what happens to it; the journal outlives it.
class CJournalEngine : public AppEngine::IAppScriptEngine
{
public:
    explicit CJournalEngine(std::vector<std::string>& journal) : m_Journal(journal) {}
    ~CJournalEngine() override { m_Journal.push_back("destroyed"); }
    void Disconnect() override { m_Journal.push_back("disconnected"); }
    bool SetObjectClass(const char*, const char*) override { return true; }
    bool DeclareModelClasses(const Runtime::IConstDynamicObjectsDictionary&, Core::IMessageLog*) override
    {
        return true;
    }
    bool SetModel(const Runtime::IConstDynamicObjectsDictionary&, Core::IMessageLog*) override { return true; }
    bool AddScriptFile(const char*, Core::IMessageLog*) override { return true; }
    bool AddScriptCode(const char*, const char*, Core::IMessageLog*, int) override { return true; }
    bool LoadLibrary(const char*) override { return false; }
    Core::ICommand* CreateCommand(const char*, const char*, const char*, int) override { return nullptr; }
    bool Build(Core::IMessageLog*) override { return true; }

private:
    std::vector<std::string>& m_Journal;
};

// A successful call returns a new engine for the caller to own; here that is the model, whose
// RemoveAll or destructor leads to the "destroyed" entry.
class CJournalEngineFactory : public AppEngine::IAppScriptEngineFactory
{
public:
    AppEngine::IAppScriptEngine* Create(const AppEngine::SAppScriptEngineOptions* options) override
    {
        ++calls;
        if (options != nullptr)
            lastOptions = *options;
        // A failing call is counted too and uses up one failure: with failures = 1 the first
        // Create returns null, the second an engine, and calls ends at 2.
        if (failures > 0)
        {
            --failures;
            return nullptr;
        }
        return new CJournalEngine(journal);
    }

    int calls = 0;
    int failures = 0;
    AppEngine::SAppScriptEngineOptions lastOptions;
    std::vector<std::string> journal;
};

TEST(SkinModelScriptEngine, NoFactoryMeansNoEngine)
{
    AppEngine::CSkinModel model(nullptr, nullptr, nullptr);
    EXPECT_EQ(model.GetScriptEngine(), nullptr);
    EXPECT_EQ(model.GetCreatedScriptEngine(), nullptr);
}

TEST(SkinModelScriptEngine, MadeOnceOnFirstUseWithTheModelsOptions)
{
    CJournalEngineFactory factory;
    AppEngine::CSkinModel model(nullptr, nullptr, nullptr);
    EXPECT_EQ(model.SetScriptEngineFactory(&factory), nullptr);
    // The two flags differ, so the checks on lastOptions below would notice them being swapped.
    model.SetScriptEngineOptions({0, 1});
    EXPECT_EQ(model.GetCreatedScriptEngine(), nullptr) << "never made by asking whether it exists";
    EXPECT_EQ(factory.calls, 0);

    AppEngine::IAppScriptEngine* engine = model.GetScriptEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(model.GetScriptEngine(), engine);
    EXPECT_EQ(model.GetCreatedScriptEngine(), engine);
    EXPECT_EQ(factory.calls, 1);
    EXPECT_EQ(factory.lastOptions.jitEnabled, 0);
    EXPECT_EQ(factory.lastOptions.garbageCollectionEnabled, 1);
}

TEST(SkinModelScriptEngine, AFailedCreationIsTriedAgain)
{
    CJournalEngineFactory factory;
    factory.failures = 1;
    AppEngine::CSkinModel model(nullptr, nullptr, nullptr);
    model.SetScriptEngineFactory(&factory);
    EXPECT_EQ(model.GetScriptEngine(), nullptr);
    EXPECT_NE(model.GetScriptEngine(), nullptr);
    EXPECT_EQ(factory.calls, 2);
}

TEST(SkinModelScriptEngine, ClearDisconnectsItAndRemoveAllDestroysIt)
{
    // Lives outside the inner block so that its journal can be read after the model's destructor
    // has run.
    CJournalEngineFactory factory;
    {
        AppEngine::CSkinModel model(nullptr, nullptr, nullptr);
        model.SetScriptEngineFactory(&factory);
        AppEngine::IAppScriptEngine* engine = model.GetScriptEngine();
        model.Clear();
        // No "destroyed" entry yet: Clear cuts the engine's connections but leaves the object
        // alive, so the pointer taken above stays usable.
        EXPECT_EQ(factory.journal, (std::vector<std::string>{"disconnected"}));
        EXPECT_EQ(model.GetCreatedScriptEngine(), engine) << "a cleared model keeps its engine";

        model.RemoveAll();
        EXPECT_EQ(factory.journal, (std::vector<std::string>{"disconnected", "destroyed"}));
        EXPECT_EQ(model.GetCreatedScriptEngine(), nullptr);

        // The result is not needed. The call makes a second engine, which supplies the second pair
        // of journal entries when the block ends.
        model.GetScriptEngine();
        EXPECT_EQ(factory.calls, 2) << "the factory stays after emptying";
    }
    EXPECT_EQ(factory.journal,
              (std::vector<std::string>{"disconnected", "destroyed", "disconnected", "destroyed"}))
        << "destroying the model disconnects and frees its engine";
}

} // namespace
