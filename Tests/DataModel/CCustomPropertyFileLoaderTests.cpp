#include "DataModel/CCustomPropertyFileLoader.h"

#include "DataModel/CCustomPropertyFileSaver.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/CustomPropertyFileHelpers.h"
#include "DataModel/ICustomPropertyInit.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::DataModel::Objects {
namespace {

using Corvel::Test::AsTestValue;
using Corvel::Test::CTestCustomProperty;
using Corvel::Test::CTestMetadata;
using Corvel::Test::CTestPropertyValue;
using Names = std::vector<std::string>;

// Paths are outside input: only the file name's extension picks the saver.
TEST(CustomPropertyFiles, NameIsTheLowerCasedExtensionOfTheFileName)
{
    struct Case
    {
        const char* path;
        const char* name;  // null: no extension
    };
    const Case cases[] = {
        {"/tmp/take.WAV", "wav_file_saver"},
        {"take.tar.Gz", "gz_file_saver"},
        {".hidden", "hidden_file_saver"},
        {"/presets/My.Folder/take", nullptr},
        {"/presets/My.Folder/", nullptr},
        {"take.", nullptr},
        {"take", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path ? c.path : "null");
        Core::CCharString name;
        EXPECT_EQ(BuildFileObjectName(c.path, "_file_saver", name), c.name != nullptr);
        if (c.name != nullptr)
        {
            EXPECT_STREQ(name.GetString(), c.name);
        }
    }
}

class CustomPropertyFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { baseline = CTestPropertyValue::LiveCount(); }
    void TearDown() override
    {
        property.SetValue(CEmptyDynamicPropertyValue());
        EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline);
    }

    // The metadata the property's descriptor keeps (a clone sharing this state).
    CTestMetadata::State& Attach(Names fileObjects)
    {
        CTestMetadata metadata;
        metadata.GetState().fileObjectNames = std::move(fileObjects);
        property.Info().SetMetadata(&metadata);
        return metadata.GetState();
    }

    int baseline = 0;
    CTestCustomProperty property;
};

TEST_F(CustomPropertyFilesTest, SaverTriesTheExtensionThenAnyAndFailsWithoutEither)
{
    CCustomPropertyFileSaver saver(&property);
    EXPECT_FALSE(saver.Save("/tmp/take.wav"));  // no metadata

    CTestMetadata::State& state = Attach({"ANY_file_saver"});
    EXPECT_TRUE(saver.Save("/tmp/take.WAV"));
    EXPECT_EQ(state.requests, (Names{"wav_file_saver", "ANY_file_saver"}));
    EXPECT_EQ(state.savedPaths, Names{"/tmp/take.WAV"});

    state.requests.clear();
    EXPECT_FALSE(saver.Save("/tmp/take"));
    EXPECT_TRUE(state.requests.empty());

    state.fileObjectNames = {"wav_file_saver"};
    state.saveResult = false;
    EXPECT_FALSE(saver.Save("/tmp/take.wav"));
    EXPECT_EQ(state.requests, Names{"wav_file_saver"});
    EXPECT_EQ(state.outstanding, 0);
}

struct CInitLog : ICustomPropertyInit
{
    void Connect(const IConstCustomPropertyInfo* info) override { log += info ? "c" : "C"; }
    void Execute(IDynamicPropertyValue* value) override { log += value ? "v" : "0"; }
    std::string& log;
    explicit CInitLog(std::string& l) : log(l) {}
};

TEST_F(CustomPropertyFilesTest, LoaderSetsTheValueItsLoaderMakes)
{
    std::string initLog;
    CCustomPropertyFileLoader loader(&property, new CInitLog(initLog), nullptr);
    EXPECT_FALSE(loader.Load("/tmp/take.ir"));  // no metadata

    CTestMetadata::State& state = Attach({"ir_file_loader"});
    state.loadedValue = 0;
    EXPECT_FALSE(loader.Load("/tmp/take.IR"));  // the loader makes nothing
    EXPECT_EQ(property.GetSetCount(), 0);
    EXPECT_EQ(initLog, "c0");

    state.loadedValue = 12;
    EXPECT_TRUE(loader.Load("/tmp/take.IR"));
    ASSERT_NE(AsTestValue(property.GetValue()), nullptr);
    EXPECT_EQ(AsTestValue(property.GetValue())->m_A, 12);
    EXPECT_EQ(initLog, "c0cv");
    EXPECT_EQ(state.requests, (Names{"ir_file_loader", "ir_file_loader"}));

    state.requests.clear();
    EXPECT_FALSE(loader.Load("/tmp/take.wav"));
    EXPECT_EQ(state.requests, (Names{"wav_file_loader", "ANY_file_loader"}));
    EXPECT_EQ(state.outstanding, 0);
}

TEST_F(CustomPropertyFilesTest, LoaderAppliesADelayedValueOnceComplete)
{
    CTestMetadata::State& state = Attach({"ANY_file_loader"});
    state.loadedValue = 3;
    auto delayed = std::make_shared<Corvel::Test::CDelayedLoad>();
    struct CDelayInit : ICustomPropertyInit
    {
        void Connect(const IConstCustomPropertyInfo*) override {}
        void Execute(IDynamicPropertyValue* value) override
        {
            static_cast<CTestPropertyValue*>(value->GetInterface(CTestPropertyValue::kClassID))->SetDelayed(delayed);
        }
        std::shared_ptr<Corvel::Test::CDelayedLoad> delayed;
    };
    auto* init = new CDelayInit;
    init->delayed = delayed;
    {
        CCustomPropertyFileLoader loader(&property, init, nullptr);
        EXPECT_TRUE(loader.Load("take.bin"));
        EXPECT_EQ(AsTestValue(property.GetValue())->m_A, 3);
        EXPECT_EQ(delayed->GetRegistrations(), 1);

        // Without an invoker the value is applied on the completing thread.
        delayed->Complete(new CTestPropertyValue(30));
        EXPECT_EQ(AsTestValue(property.GetValue())->m_A, 30);
        EXPECT_EQ(delayed->GetRegistrations(), 0);

        EXPECT_TRUE(loader.Load("take.bin"));
        EXPECT_EQ(delayed->GetRegistrations(), 1);
    }
    EXPECT_EQ(delayed->GetRegistrations(), 0);
}

} // namespace
} // namespace Corvel::DataModel::Objects
