/*
 * Checks the lookup of an object by identifier and kind, together with the messages written when
 * it fails. FindTypedObject tells two failures apart: no object has the identifier, or the object
 * exists but does not offer the requested kind. As turns the template into an ordinary function
 * value, so that different kinds can share one table. The fixture supplies a dictionary with a few
 * known objects and a log, and TakeMessages returns the logged texts and empties the list for the
 * next check.
 */
#include "AppEngine/FindTypedObject.h"

#include "Tests/AppEngine/CLookupTestDictionary.h"

#include <functional>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CLookupTestDictionary;
using Lookup = std::function<const void*(const IConstAppObjectsDictionary&, const char*, bool)>;

// The result is returned as const void*, so only the address is compared. An object with several
// interfaces can have a different address for each, which is why the expected pointers are first
// cast to the same T.
template <class T>
Lookup As()
{
    return [](const IConstAppObjectsDictionary& dictionary, const char* identifier, bool report) -> const void* {
        return FindTypedObject<T>(dictionary, identifier, report);
    };
}

struct LookupCase
{
    const char* identifier;
    // The expected object is given as a function because the fixture is created anew for each
    // case, so its addresses are not known when the table is built.
    Lookup lookup;
    // Which of the fixture's objects must be found; null for none.
    std::function<const void*(CLookupTestDictionary&)> expected;
    // Null means that the lookup must succeed without writing anything.
    const char* message;
};

TEST(FindTypedObject, FindsByKindOrReportsTheStandardMessages)
{
    using K = CLookupTestDictionary;
    const auto none = [](K&) -> const void* { return nullptr; };
    // "knob1" is a writable parameter and "formula" a read-only one, so "formula" is found as
    // IConstParam but refused as IParam. The pair "knob1" and "Knob1" shows that upper and lower
    // case matter in identifiers.
    const LookupCase cases[] = {
        {"knob1", As<K::IConstString>(), none, "knob1: Unknown read only string identifier (wrong object type)."},
        {"nope", As<K::IConstString>(), none, "nope: Unknown identifier (object does not exist)."},
        {"knob1", As<K::IParam>(), [](K& k) -> const void* { return static_cast<K::IParam*>(&k.m_Knob); }, nullptr},
        // A writable object answers for its read-only kind too.
        {"knob1", As<K::IConstParam>(), [](K& k) -> const void* { return static_cast<K::IConstParam*>(&k.m_Knob); },
         nullptr},
        {"knob1", As<DataModel::Objects::IConstParamInfo>(),
         [](K& k) -> const void* {
             // What must come back is the info object held by the parameter, not the parameter
             // itself. "formula" is also a parameter but is refused for this kind further down.
             return static_cast<const DataModel::Objects::IConstParamInfo*>(&k.m_Knob.GetInfo());
         },
         nullptr},
        {"formula", As<K::IParam>(), none, "formula: Unknown parameter identifier (wrong object type)."},
        {"formula", As<K::IConstParam>(),
         [](K& k) -> const void* { return static_cast<K::IConstParam*>(&k.m_Formula); }, nullptr},
        {"title", As<K::IString>(), [](K& k) -> const void* { return static_cast<K::IString*>(&k.m_Title); }, nullptr},
        {"title", As<K::IConstString>(), [](K& k) -> const void* { return static_cast<K::IConstString*>(&k.m_Title); },
         nullptr},
        {"formula", As<DataModel::Objects::IConstParamInfo>(), none,
         "formula: Unknown parameter info identifier (wrong object type)."},
        {"child", As<ISkinModel>(), [](K& k) -> const void* { return static_cast<ISkinModel*>(&k.m_Child); }, nullptr},
        {"knob1", As<ISkinModel>(), none, "knob1: Unknown model identifier (wrong object type)."},
        // The empty identifier is an identifier like any other.
        {"", As<K::IParam>(), none, ": Unknown identifier (object does not exist)."},
        {"Knob1", As<K::IParam>(), none, "Knob1: Unknown identifier (object does not exist)."},
        // Any object: no kind check, only a missing identifier is reported.
        {"plain", As<Runtime::IDynamicObject>(),
         [](K& k) -> const void* { return k.m_Dictionary.Find("plain"); }, nullptr},
        {"gone", As<Runtime::IDynamicObject>(), none, "gone: Unknown identifier (object does not exist)."},
    };

    for (const LookupCase& c : cases)
    {
        CLookupTestDictionary model;
        // The expected address must be taken from the very fixture that is searched below.
        const void* expected = c.expected(model);
        EXPECT_EQ(c.lookup(model.m_Dictionary, c.identifier, true), expected) << c.identifier;
        // A case without a message expects an empty list, so a successful lookup that logs
        // something fails too.
        const std::vector<std::string> wanted = c.message != nullptr ? std::vector<std::string>{c.message}
                                                                     : std::vector<std::string>{};
        EXPECT_EQ(model.TakeMessages(), wanted) << c.identifier;
    }
}

TEST(FindTypedObject, EveryKindNamesItselfInTheWrongTypeMessage)
{
    // IDynamicObject is left out because it accepts an object of whatever kind and so has no
    // wrong-type message.
    const std::pair<Lookup, const char*> kinds[] = {
        {As<ISkinModel>(), "model"},
        {As<LookupKinds::IParam>(), "parameter"},
        {As<LookupKinds::IConstParam>(), "read only parameter"},
        {As<DataModel::Objects::IConstParamInfo>(), "parameter info"},
        {As<LookupKinds::IString>(), "string"},
        {As<LookupKinds::IConstString>(), "read only string"},
        {As<DataModel::Objects::ICaptureCurve>(), "curve"},
        {As<DataModel::Objects::IConstCaptureCurve>(), "read only curve"},
        {As<DataModel::Objects::ICaptureSurface>(), "surface"},
        {As<DataModel::Objects::IConstCaptureSurface>(), "read only surface"},
        {As<DataModel::Objects::ICaptureCustomProperty>(), "custom property"},
        {As<DataModel::Objects::IConstCaptureCustomProperty>(), "read only custom property"},
        {As<DataModel::Objects::IConstAction>(), "action"},
        {As<Core::IEventProvider>(), "event"},
        {As<DataModel::IConstCollection>(), "read only collection"},
    };
    // One fixture serves the whole loop, which works because TakeMessages leaves no earlier
    // message behind. "plain" exists in the dictionary, so the reported reason has to be the type
    // and not a missing object.
    CLookupTestDictionary model;
    for (const auto& [lookup, word] : kinds)
    {
        EXPECT_EQ(lookup(model.m_Dictionary, "plain", true), nullptr) << word;
        EXPECT_EQ(model.TakeMessages(),
                  std::vector<std::string>{std::string("plain: Unknown ") + word + " identifier (wrong object type)."});
    }
}

TEST(FindTypedObject, AsksEachKindForItsOwnInterfaceIdentifier)
{
    // The texts are compared with regard to case, and some of them mix upper and lower case
    // letters, such as 4a83. Changing the case of a single letter makes this test fail.
    const std::pair<const char*, const char*> identifiers[] = {
        {TLookupKind<ISkinModel>::GetInterfaceID(), "{B016A005-F4AF-4481-90F5-E26269045BAE}"},
        {TLookupKind<LookupKinds::IParam>::GetInterfaceID(), "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}"},
        {TLookupKind<LookupKinds::IConstParam>::GetInterfaceID(), "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"},
        {TLookupKind<DataModel::Objects::IConstParamInfo>::GetInterfaceID(), "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}"},
        {TLookupKind<LookupKinds::IString>::GetInterfaceID(), "{1D41C51D-D802-4836-BFC9-14D33EDE6974}"},
        {TLookupKind<LookupKinds::IConstString>::GetInterfaceID(), "{30196F3F-B5D5-4571-930A-83D3F0E32D16}"},
        {TLookupKind<DataModel::Objects::ICaptureCurve>::GetInterfaceID(), "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}"},
        {TLookupKind<DataModel::Objects::IConstCaptureCurve>::GetInterfaceID(),
         "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}"},
        {TLookupKind<DataModel::Objects::ICaptureSurface>::GetInterfaceID(), "{98B642F9-935C-4f63-94FD-66A23E6E11B2}"},
        {TLookupKind<DataModel::Objects::IConstCaptureSurface>::GetInterfaceID(),
         "{72BCFC64-1048-4321-BA13-3A56808BD2F3}"},
        {TLookupKind<DataModel::Objects::ICaptureCustomProperty>::GetInterfaceID(),
         "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}"},
        {TLookupKind<DataModel::Objects::IConstCaptureCustomProperty>::GetInterfaceID(),
         "{3DBC9638-F75F-40c4-866D-74377031ECC8}"},
        {TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID(), "{4C631B07-8FDD-4987-9124-736B79C0F3E0}"},
        {TLookupKind<Core::IEventProvider>::GetInterfaceID(), "{BC06277B-720E-490E-A863-C52138618F0B}"},
        {TLookupKind<DataModel::IConstCollection>::GetInterfaceID(), "{678763D0-382C-4946-A1B9-5F13ACD72127}"},
    };
    for (const auto& [actual, wanted] : identifiers)
        EXPECT_STREQ(actual, wanted);
}

TEST(FindTypedObject, WritesNothingWithoutReportFlagOrWithoutLog)
{
    CLookupTestDictionary model;
    // With the report flag off, a wrong kind, a missing identifier and a missing object of
    // unrestricted kind all give null and leave the log empty.
    EXPECT_EQ(FindTypedObject<LookupKinds::IConstString>(model.m_Dictionary, "knob1", false), nullptr);
    EXPECT_EQ(FindTypedObject<LookupKinds::IConstString>(model.m_Dictionary, "nope", false), nullptr);
    EXPECT_EQ(FindTypedObject<Runtime::IDynamicObject>(model.m_Dictionary, "nope", false), nullptr);
    EXPECT_TRUE(model.TakeMessages().empty());

    // From here on the flag is on but the dictionary has no log, so a failed lookup must cope with
    // a null log pointer. A null identifier is tried as well and gives null.
    model.m_Dictionary.SetMessageLog(nullptr);
    EXPECT_EQ(FindTypedObject<LookupKinds::IConstString>(model.m_Dictionary, "knob1", true), nullptr);
    EXPECT_EQ(FindObjectById<LookupKinds::IConstString>(model.m_Dictionary, "nope", true), nullptr);
    EXPECT_EQ(FindTypedObject<LookupKinds::IConstString>(model.m_Dictionary, nullptr, true), nullptr);
    // The fixture's log is asked directly, to show that nothing reached it after it was detached
    // from the dictionary.
    EXPECT_EQ(model.m_Log.Count(), 0u);
}

TEST(FindTypedObject, BinderNamesReachTheSameLookup)
{
    CLookupTestDictionary model;
    EXPECT_EQ(FindParamObjectById(model.m_Dictionary, "knob1", true), &model.m_Knob);
    // FindParamObjectById looks for a writable parameter, so the read-only "formula" is refused.
    // Its message is the only one expected below, which means that the two successful lookups
    // wrote none.
    EXPECT_EQ(FindParamObjectById(model.m_Dictionary, "formula", true), nullptr);
    EXPECT_EQ(FindObjectById<LookupKinds::IConstString>(model.m_Dictionary, "title", true), &model.m_Title);
    EXPECT_EQ(model.TakeMessages(),
              std::vector<std::string>{"formula: Unknown parameter identifier (wrong object type)."});
}

} // namespace
} // namespace Corvel::AppEngine
