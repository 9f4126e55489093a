#include "AppEngine/TConnectByRefCommand.h"
#include "AppEngine/TConnectCommand.h"

#include "Tests/AppEngine/CLookupTestDictionary.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Test::CLookupTestDictionary;
using IConstString = CLookupTestDictionary::IConstString;
using IParam = CLookupTestDictionary::IParam;

// Stands in for the controls and viewers: records what it was connected to.
class CTestTarget
{
public:
    void ConnectString(IConstString& string) { m_pString = &string; }
    bool ConnectParam(IParam* param)
    {
        m_pParam = param;
        return false;
    }
    // A target that makes nothing of the object it is given.
    void IgnoreString(IConstString&) {}

    IConstString* m_pString = nullptr;
    IParam* m_pParam = nullptr;
};

using CConnectStringByRef = TConnectByRefCommand<CTestTarget, IConstString>;
using CConnectParam = TConnectCommand<CTestTarget, IParam, bool>;

TEST(TConnectByRefCommand, ConnectsTheFoundObjectAndSucceedsWhateverTheTargetDoes)
{
    CLookupTestDictionary model;
    CTestTarget target;
    std::unique_ptr<Core::TIReturnCommand<bool>> connect(
        new CConnectStringByRef(&model.m_Dictionary, &target, &CTestTarget::ConnectString, "title"));
    std::unique_ptr<Core::TIReturnCommand<bool>> ignored(
        new CConnectStringByRef(&model.m_Dictionary, &target, &CTestTarget::IgnoreString, "knob1.missing"));
    CTestTarget other;
    CConnectStringByRef ignoring(&model.m_Dictionary, &other, &CTestTarget::IgnoreString, "title");

    EXPECT_TRUE(connect->Execute());
    EXPECT_EQ(target.m_pString, &model.m_Title);
    EXPECT_TRUE(ignoring.Execute());
    EXPECT_EQ(other.m_pString, nullptr);
    EXPECT_TRUE(model.TakeMessages().empty());
    EXPECT_FALSE(ignored->Execute());
    EXPECT_EQ(model.TakeMessages(),
              std::vector<std::string>{"knob1.missing: Unknown identifier (object does not exist)."});
}

TEST(TConnectByRefCommand, MissingOrMistypedObjectIsReportedAndLeavesTargetUnconnected)
{
    CLookupTestDictionary model;
    CTestTarget target;
    CConnectStringByRef missing(&model.m_Dictionary, &target, &CTestTarget::ConnectString, "nope");
    CConnectStringByRef mistyped(&model.m_Dictionary, &target, &CTestTarget::ConnectString, "knob1");

    EXPECT_FALSE(missing.Execute());
    EXPECT_FALSE(mistyped.Execute());

    EXPECT_EQ(target.m_pString, nullptr);
    EXPECT_EQ(model.TakeMessages(), (std::vector<std::string>{
                                        "nope: Unknown identifier (object does not exist).",
                                        "knob1: Unknown read only string identifier (wrong object type).",
                                    }));
}

TEST(TConnectByRefCommand, KeepsItsOwnCopyOfTheIdentifier)
{
    CLookupTestDictionary model;
    CTestTarget target;
    std::string identifier = "title";
    CConnectStringByRef connect(&model.m_Dictionary, &target, &CTestTarget::ConnectString, identifier.c_str());
    identifier.assign("something much longer than before");

    EXPECT_TRUE(connect.Execute());
    EXPECT_EQ(target.m_pString, &model.m_Title);
    // A command may run again; each run looks the identifier up afresh.
    target.m_pString = nullptr;
    EXPECT_TRUE(connect.Execute());
    EXPECT_EQ(target.m_pString, &model.m_Title);
}

TEST(TConnectCommand, RequiredObjectConnectsOrFailsWithMessage)
{
    CLookupTestDictionary model;
    CTestTarget target;
    CConnectParam found(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "knob1", true);
    CConnectParam missing(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "nope", true);
    CConnectParam mistyped(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "formula", true);

    // The target's own answer (false here) does not matter.
    EXPECT_TRUE(found.Execute());
    EXPECT_EQ(target.m_pParam, &model.m_Knob);
    target.m_pParam = nullptr;
    EXPECT_FALSE(missing.Execute());
    EXPECT_FALSE(mistyped.Execute());
    EXPECT_EQ(target.m_pParam, nullptr);
    EXPECT_EQ(model.TakeMessages(), (std::vector<std::string>{
                                        "nope: Unknown identifier (object does not exist).",
                                        "formula: Unknown parameter identifier (wrong object type).",
                                    }));
}

TEST(TConnectCommand, OptionalObjectThatIsAbsentOrMistypedIsSkippedSilently)
{
    CLookupTestDictionary model;
    CTestTarget target;
    CConnectParam missing(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "nope", false);
    CConnectParam mistyped(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "title", false);
    CConnectParam unnamed(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, nullptr, false);
    CConnectParam found(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "knob1", false);

    EXPECT_TRUE(missing.Execute());
    EXPECT_TRUE(mistyped.Execute());
    EXPECT_TRUE(unnamed.Execute());
    EXPECT_EQ(target.m_pParam, nullptr);
    EXPECT_TRUE(model.TakeMessages().empty());
    EXPECT_TRUE(found.Execute());
    EXPECT_EQ(target.m_pParam, &model.m_Knob);
}

TEST(TConnectCommand, RequiredElementWithoutIdentifierIsReportedAsMissing)
{
    CLookupTestDictionary model;
    CTestTarget target;
    std::unique_ptr<Core::TIReturnCommand<bool>> unnamed(
        new CConnectParam(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, nullptr, true));

    EXPECT_FALSE(unnamed->Execute());
    EXPECT_EQ(target.m_pParam, nullptr);
    EXPECT_EQ(model.TakeMessages(), std::vector<std::string>{": Unknown identifier (object does not exist)."});
}

} // namespace
} // namespace Corvel::AppEngine
