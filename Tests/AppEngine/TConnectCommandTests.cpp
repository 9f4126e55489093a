/*
 * Exercises three commands that look an object up by identifier in a dictionary when executed and
 * hand it to a method of a target. Each test builds commands over a small test model, runs them
 * and compares the pointers the target received with the model's own objects. It then takes the
 * messages from the model to see which lookups were reported. The variants differ in how the
 * object is passed, in whether an absent object may be skipped, and in whether a name goes along
 * with it.
 */
#include "AppEngine/TConnectByRefCommand.h"
#include "AppEngine/TConnectByRefWithIdCommand.h"
#include "AppEngine/TConnectCommand.h"
#include "DataModel/CObjectsGroup.h"

#include "Tests/AppEngine/CLookupTestDictionary.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CLookupTestDictionary;
using IConstString = CLookupTestDictionary::IConstString;
using IParam = CLookupTestDictionary::IParam;

// Stands in for the controls and viewers: records what it was connected to.
class CTestTarget
{
public:
    // Keeps just the address, so a test can tell that the very object of the model arrived and not
    // a copy.
    void ConnectString(IConstString& string) { m_pString = &string; }
    bool ConnectParam(IParam* param)
    {
        m_pParam = param;
        // Always false, so a command that passed this answer on as its own result would fail the
        // tests.
        return false;
    }
    // A target that makes nothing of the object it is given.
    void IgnoreString(IConstString&) {}

    // Null means that nothing was connected; the tests set it back to null where they need to see
    // a second run.
    IConstString* m_pString = nullptr;
    IParam* m_pParam = nullptr;
};

using CConnectStringByRef = TConnectByRefCommand<CTestTarget, IConstString>;
using CConnectParam = TConnectCommand<CTestTarget, IParam, bool>;

TEST(TConnectByRefCommand, ConnectsTheFoundObjectAndSucceedsWhateverTheTargetDoes)
{
    CLookupTestDictionary model;
    CTestTarget target;
    // Held through the command interface, so that running and deleting it both go through the base
    // class.
    std::unique_ptr<Core::TIReturnCommand<bool>> connect(
        new CConnectStringByRef(&model.m_Dictionary, &target, &CTestTarget::ConnectString, "title"));
    std::unique_ptr<Core::TIReturnCommand<bool>> ignored(
        new CConnectStringByRef(&model.m_Dictionary, &target, &CTestTarget::IgnoreString, "knob1.missing"));
    // A target of its own, so that its null pointer cannot be confused with the connection made on
    // the first target.
    CTestTarget other;
    CConnectStringByRef ignoring(&model.m_Dictionary, &other, &CTestTarget::IgnoreString, "title");

    EXPECT_TRUE(connect->Execute());
    EXPECT_EQ(target.m_pString, &model.m_Title);
    EXPECT_TRUE(ignoring.Execute());
    EXPECT_EQ(other.m_pString, nullptr);
    // Checked before the failing command runs, so the message expected below can come from that
    // command alone.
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
    // "knob1" exists but is a parameter, not a string, which gives a different message from an
    // unknown identifier.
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
    // Overwrites the text after the command was built. A command that had kept only the pointer
    // would now look up the wrong text, or read freed memory if the string moved to a larger
    // buffer.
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
    // The last argument says that the object is required: if it is absent or of the wrong type,
    // the command fails with a message.
    CConnectParam found(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "knob1", true);
    CConnectParam missing(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "nope", true);
    CConnectParam mistyped(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "formula", true);

    // The target's own answer (false here) does not matter.
    EXPECT_TRUE(found.Execute());
    EXPECT_EQ(target.m_pParam, &model.m_Knob);
    // Cleared after the successful run, so that the null check below proves that the two failing
    // commands passed nothing on.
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
    // Without an identifier there is nothing to look up, which is fine for an optional object.
    CConnectParam unnamed(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, nullptr, false);
    CConnectParam found(&model.m_Dictionary, &target, &CTestTarget::ConnectParam, "knob1", false);

    // Skipping counts as success: the result is true although the target stays unconnected and no
    // message is written.
    EXPECT_TRUE(missing.Execute());
    EXPECT_TRUE(mistyped.Execute());
    EXPECT_TRUE(unnamed.Execute());
    EXPECT_EQ(target.m_pParam, nullptr);
    EXPECT_TRUE(model.TakeMessages().empty());
    // Being optional does not weaken the normal case: an object that is found is still connected.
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
    // The null identifier is reported as an empty one, so the message begins directly with the
    // colon.
    EXPECT_EQ(model.TakeMessages(), std::vector<std::string>{": Unknown identifier (object does not exist)."});
}

// Stands in for a formula: binds variables by name.
class CTestVariables
{
public:
    void Bind(const char* name, CLookupTestDictionary::IConstParam& param)
    {
        // The name is copied into a string, while the parameter is kept by address for comparison
        // with the model's object.
        bound.emplace_back(name, &param);
    }
    std::vector<std::pair<std::string, CLookupTestDictionary::IConstParam*>> bound;
};

using CBindVariable = TConnectByRefWithIdCommand<CTestVariables, CLookupTestDictionary::IConstParam>;
using CAddMember = TConnectByRefWithIdCommand<DataModel::CObjectsGroup, Runtime::IDynamicObject, bool,
                                              Runtime::IDynamicObject*>;

TEST(TConnectByRefWithIdCommand, PassesTheNameOrElseTheIdentifierWithTheFoundObject)
{
    CLookupTestDictionary model;
    CTestVariables formula;
    std::string identifier = "formula";
    std::string name = "x";
    // Looks up "formula" but binds it under the separate name "x".
    std::unique_ptr<Core::TIReturnCommand<bool>> named(new CBindVariable(
        &model.m_Dictionary, &formula, &CTestVariables::Bind, identifier.c_str(), name.c_str()));
    // With a null name the identifier serves as the name as well, so this binds "knob1" as
    // "knob1".
    CBindVariable unnamed(&model.m_Dictionary, &formula, &CTestVariables::Bind, "knob1", nullptr);
    // Both texts change before the run; the expected "x" and the found formula show that the
    // command holds copies of each.
    identifier.assign("changed after the command was built");
    name.assign("changed too");

    EXPECT_TRUE(named->Execute());
    // A writable parameter answers for the read-only kind.
    EXPECT_TRUE(unnamed.Execute());
    using Bound = std::pair<std::string, CLookupTestDictionary::IConstParam*>;
    // The pairs stand in the order of execution, so the named command has to run first.
    EXPECT_EQ(formula.bound, (std::vector<Bound>{{"x", &model.m_Formula}, {"knob1", &model.m_Knob}}));
    EXPECT_TRUE(model.TakeMessages().empty());
}

TEST(TConnectByRefWithIdCommand, MissingOrMistypedObjectIsAlwaysReportedAndNotPassed)
{
    CLookupTestDictionary model;
    CTestVariables formula;
    // This command takes no required flag, so unlike TConnectCommand it has no silent way to skip
    // an object.
    CBindVariable missing(&model.m_Dictionary, &formula, &CTestVariables::Bind, "nope", "n");
    CBindVariable mistyped(&model.m_Dictionary, &formula, &CTestVariables::Bind, "title", nullptr);
    // A null dictionary makes the run fail but writes no message, since there is no dictionary to
    // report through; the list below has entries for the first two commands only.
    CBindVariable noDictionary(nullptr, &formula, &CTestVariables::Bind, "formula", nullptr);

    EXPECT_FALSE(missing.Execute());
    EXPECT_FALSE(mistyped.Execute());
    EXPECT_FALSE(noDictionary.Execute());
    EXPECT_TRUE(formula.bound.empty());
    EXPECT_EQ(model.TakeMessages(), (std::vector<std::string>{
                                        "nope: Unknown identifier (object does not exist).",
                                        "title: Unknown read only parameter identifier (wrong object type).",
                                    }));
}

TEST(TConnectByRefWithIdCommand, AddsAnyObjectToAGroupUnderItsAliasOrItsIdentifier)
{
    CLookupTestDictionary model;
    DataModel::CObjectsGroup group;
    // AddObject returns a bool and takes a pointer, so this instance of the template also covers a
    // method with a result and an object not passed by reference.
    CAddMember aliased(&model.m_Dictionary, &group, &DataModel::CObjectsGroup::AddObject, "plain", "p");
    CAddMember bare(&model.m_Dictionary, &group, &DataModel::CObjectsGroup::AddObject, "title", nullptr);
    CAddMember missing(&model.m_Dictionary, &group, &DataModel::CObjectsGroup::AddObject, "gone", "g");

    EXPECT_TRUE(aliased.Execute());
    EXPECT_TRUE(bare.Execute());
    EXPECT_FALSE(missing.Execute());

    // The const view of the group gives the read-only dictionary, which is enough for the lookups
    // below.
    const Runtime::IConstDynamicObjectsDictionary& members = std::as_const(group).GetObjects();
    // The group holds the same object as the dictionary, reachable under the alias.
    EXPECT_EQ(members.GetObject("p"), model.m_Dictionary.Find("plain"));
    EXPECT_EQ(members.GetObject("title"), model.m_Dictionary.Find("title"));
    // An alias replaces the identifier: "plain" was added as "p" and cannot be found under its own
    // name.
    EXPECT_EQ(members.GetObject("plain"), nullptr);
    EXPECT_EQ(members.GetObject("g"), nullptr);
    // The group's own refusal of a taken alias does not fail the command.
    EXPECT_TRUE(aliased.Execute());
    // One message in all: the second run of the aliased command was refused by the group without
    // adding a report here.
    EXPECT_EQ(model.TakeMessages(),
              std::vector<std::string>{"gone: Unknown identifier (object does not exist)."});
    // Empties the group while the model that holds its members is still alive.
    group.RemoveAllObjects();
}

} // namespace
} // namespace Corvel::AppEngine
