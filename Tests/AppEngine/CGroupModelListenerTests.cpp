/*
 * Checks a listener that keeps a group filled with the dictionary objects whose identifiers match
 * a wildcard pattern. The alias substitution is tried alone first, on a table of cases. The other
 * tests put a dictionary, its objects and a group into a rig, connect a listener between them and
 * look members up by alias as objects come and go.
 */
#include "AppEngine/CGroupModelListener.h"

#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CObjectsGroup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Corvel::AppEngine
{
namespace
{

TEST(CGroupModelListener, AliasesCarryOverWhatEachWildcardMatched)
{
    struct SCase
    {
        const char* identifier;
        const char* pattern;
        const char* alias;
        bool matches;
        const char* expected;
    };
    // Captures fill the alias from left to right. In the second row the "*" takes "12", which
    // turns "gain*" into "gain12"; in the fourth, "eq" and "low" give "eq_low". The fifth shows
    // that a "*" also runs across dots, taking "eq.low".
    const SCase cases[] = {
        {"pads[1].gain", "pads[*].gain", "gain*", true, "gain1"},
        {"pads[12].gain", "pads[*].gain", "gain*", true, "gain12"},
        {"pads[1].gain", "pads[*].gain", "pads[*].gain", true, "pads[1].gain"},
        {"dsp.eq.low.gain", "dsp.*.*.gain", "*_*", true, "eq_low"},
        {"dsp.eq.low", "dsp.*", "ui.*.knob", true, "ui.eq.low.knob"},
        {"a1", "a?", "b*", true, "b*"},                    // "?" captures nothing
        {"x7", "x*", "y*_*", true, "y7_*"},                // a "*" beyond the pattern's stays
        {"abab", "*b", "<*>", true, "<aba>"},              // the "*" takes what the rest leaves
        {"pads[1].gain", "pads[*].Gain", "g*", false, ""}, // case-sensitive
        {"pads.gain", "pads[*].gain", "g*", false, ""},
        {"", "*", "all*", true, "all"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.identifier) + " ~ " + c.pattern);
        Core::CCharString alias;
        EXPECT_EQ(CGroupModelListener::SubstituteWildcards(c.identifier, c.pattern, c.alias, alias),
                  c.matches);
        // The alias is checked on a match only; what it holds after a mismatch is left open.
        if (c.matches)
            EXPECT_STREQ(alias.GetString(), c.expected);
    }
}

// A dictionary of plain objects, some of which a group follows.
struct SGroupRig
{
    // Enters the object without handing it over. A name still in the dictionary must not be added
    // again: the assignment would destroy the object the dictionary points to.
    Runtime::IDynamicObject* Add(const std::string& name)
    {
        auto& object = objects[name];
        object = std::make_unique<Runtime::CDynamicObject>();
        dictionary.AddObject(name.c_str(), object.get(), 0);
        return object.get();
    }
    Runtime::IDynamicObject* Member(const char* alias) { return group.GetObjects().GetObject(alias); }

    // Declared first and so destroyed last, since the dictionary and the group refer to these
    // objects without owning them.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> objects;
    Runtime::CDynamicObjectsDictionary dictionary;
    DataModel::CObjectsGroup group;
};

TEST(CGroupModelListener, FollowsMatchingObjectsThatComeAndGo)
{
    SGroupRig rig;
    Runtime::IDynamicObject* gain0 = rig.Add("pads[0].gain");
    rig.Add("pads[0].pan");
    rig.Add("master");
    CGroupModelListener listener(&rig.dictionary, &rig.group, "pads[*].gain", "gain*");
    EXPECT_EQ(rig.Member("gain0"), nullptr) << "nothing before Connect";
    ASSERT_TRUE(listener.Connect());
    // Connect takes in what was already there; later additions follow by notification.
    EXPECT_EQ(rig.Member("gain0"), gain0);
    EXPECT_EQ(rig.Member("pan0"), nullptr);

    Runtime::IDynamicObject* gain1 = rig.Add("pads[1].gain");
    EXPECT_EQ(rig.Member("gain1"), gain1);
    // Removing the object from the dictionary takes it out of the group under its alias, gain1.
    rig.dictionary.RemoveObject("pads[1].gain");
    EXPECT_EQ(rig.Member("gain1"), nullptr);
    EXPECT_EQ(rig.Member("gain0"), gain0);
}

TEST(CGroupModelListener, WithoutAliasTheIdentifiersAreTheAliases)
{
    // A null alias and an empty one mean the same.
    for (const char* alias : {static_cast<const char*>(nullptr), ""})
    {
        SGroupRig rig;
        Runtime::IDynamicObject* object = rig.Add("fx.delay.mix");
        CGroupModelListener listener(&rig.dictionary, &rig.group, "fx.*.mix", alias);
        ASSERT_TRUE(listener.Connect());
        EXPECT_EQ(rig.Member("fx.delay.mix"), object);
    }
}

TEST(CGroupModelListener, DisconnectStopsFollowingAndKeepsTheMembers)
{
    SGroupRig rig;
    Runtime::IDynamicObject* first = rig.Add("a1");
    CGroupModelListener listener(&rig.dictionary, &rig.group, "a*", nullptr);
    ASSERT_TRUE(listener.Connect());
    listener.Disconnect();
    rig.Add("a2");
    EXPECT_EQ(rig.Member("a2"), nullptr);
    EXPECT_EQ(rig.Member("a1"), first);
    // A listener cannot be connected again after Disconnect; following once more takes a new one.
    EXPECT_FALSE(listener.Connect()) << "the dictionary is forgotten";
}

TEST(CGroupModelListener, ConnectFailsWithoutDictionary)
{
    DataModel::CObjectsGroup group;
    // The constructor accepts a null dictionary and leaves it to Connect to report the failure.
    CGroupModelListener listener(nullptr, &group, "a*", nullptr);
    EXPECT_FALSE(listener.Connect());
}

TEST(CGroupModelListener, DestroyingTheListenerLeavesTheDictionaryUsable)
{
    SGroupRig rig;
    {
        CGroupModelListener listener(&rig.dictionary, &rig.group, "a*", nullptr);
        // No Disconnect follows: leaving the scope must itself take the listener off the
        // dictionary.
        ASSERT_TRUE(listener.Connect());
    }
    rig.Add("a1"); // a stale listener would be called here
    EXPECT_EQ(rig.Member("a1"), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine
