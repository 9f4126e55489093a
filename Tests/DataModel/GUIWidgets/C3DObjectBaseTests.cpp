/*
 * Builds small trees of 3D objects and checks when they raise their changed event, how they draw,
 * and how they are destroyed. Tagged test objects write into a shared GL call log, so drawing and
 * deletion appear there in sequence with the matrix calls. Helpers filter that log by call name,
 * while event counters attached to an object or a root count notifications. Tests that read the
 * log declare it before the objects, so it outlives them and still receives their destruction
 * entries.
 */
#include "DataModel/GUIWidgets/C3DObjectBase.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CGLCallLog.h"

namespace Corvel::GUI::OpenGL
{
namespace CT = Corvel::Test;

namespace
{

using CT::CEventCounter;
using CT::CGLCallLog;

// Writes its tag into the call log when it draws and when it dies.
class CTaggedObject : public C3DObjectBase
{
public:
    explicit CTaggedObject(double tag) : m_Tag(tag) {}
    // Runs before the base destructor, so a parent's tag is logged ahead of the tags of children
    // deleted by that base destructor.
    ~CTaggedObject() override { CGLCallLog::Add("destroyed", {m_Tag}); }

protected:
    void DrawContent() override { CGLCallLog::Add("content", {m_Tag}); }

private:
    double m_Tag;
};

// Collects the first argument of each logged call with this name, in call order. The at(0) makes a
// call without arguments throw instead of reading past the end.
std::vector<double> TagsOf(const std::string& name)
{
    std::vector<double> tags;
    for (const CT::GLCall& call : CGLCallLog::Named(name))
        tags.push_back(call.args.at(0));
    return tags;
}

TEST(C3DObjectBase, SettersNotifyAsVisibilityAllows)
{
    const float somewhere[3] = {1.0f, 2.0f, 3.0f};
    struct Case
    {
        const char* what;
        bool startVisible;
        void (*change)(C3DObjectBase&);
        int expected;
    } cases[] = {
        {"hiding", true, [](C3DObjectBase& o) { o.SetVisible(false); }, 1},
        {"hiding twice", true, [](C3DObjectBase& o) { o.SetVisible(false); o.SetVisible(false); }, 1},
        {"showing again", false, [](C3DObjectBase& o) { o.SetVisible(true); }, 1},
        {"visible stays visible", true, [](C3DObjectBase& o) { o.SetVisible(true); }, 0},
        {"opacity while visible", true, [](C3DObjectBase& o) { o.SetOpacity(0.5f); }, 1},
        {"opacity while hidden", false, [](C3DObjectBase& o) { o.SetOpacity(0.5f); }, 0},
        {"same opacity", true, [](C3DObjectBase& o) { o.SetOpacity(1.0f); }, 0},
        {"opacity above 1 clamps to the same", true, [](C3DObjectBase& o) { o.SetOpacity(4.0f); }, 0},
        {"moving while hidden", false,
         [](C3DObjectBase& o) {
             // A lambda without captures is needed for the conversion to a plain function pointer,
             // so it carries its own array instead of using the one outside.
             const float p[3] = {1.0f, 2.0f, 3.0f};
             o.SetPosition(p);
         },
         1},
    };
    for (const Case& c : cases)
    {
        CTaggedObject object(0);
        object.SetVisible(c.startVisible);
        // Connected after the starting visibility is set, so that only the tested change is
        // counted. Declared after the object, the counter is also destroyed first.
        CEventCounter counter(object.GetChangedEvent());
        c.change(object);
        EXPECT_EQ(counter.Count(), c.expected) << c.what;
    }
    CTaggedObject moved(0);
    moved.SetPosition(somewhere);
    EXPECT_EQ(std::vector<float>(moved.GetPosition(), moved.GetPosition() + 3), std::vector<float>({1, 2, 3}));
}

TEST(C3DObjectBase, OpacityIsClampedToTheUnitRange)
{
    struct Case
    {
        float given;
        float stored;
    } cases[] = {{-1.0f, 0.0f}, {0.25f, 0.25f}, {7.0f, 1.0f}};
    // Both ends and the inside of the range are covered: -1 is stored as 0, 0.25 is kept and 7 is
    // stored as 1.
    for (const Case& c : cases)
    {
        CTaggedObject object(0);
        object.SetOpacity(c.given);
        EXPECT_EQ(object.GetOpacity(), c.stored) << c.given;
    }
}

TEST(C3DObjectBase, AddChildInsertsBeforeAChildAndAppendsOtherwise)
{
    CGLCallLog log;
    C3DCompositeObject root;
    auto* first = new CTaggedObject(1);
    auto* second = new CTaggedObject(2);
    root.AddChild(first, nullptr);
    root.AddChild(second, nullptr);
    // Never added to the root, so naming it as the child to insert before finds no match and the
    // new child goes to the end.
    CTaggedObject stranger(9);
    root.AddChild(new CTaggedObject(3), &stranger);
    root.AddChild(new CTaggedObject(4), second);
    root.Draw();
    // The list grows from 1, 2 to 1, 2, 3 and then, with 4 placed before 2, to 1, 4, 2, 3.
    // Children are drawn in list order.
    EXPECT_EQ(TagsOf("content"), std::vector<double>({1, 4, 2, 3}));
}

TEST(C3DObjectBase, AddChildNotifiesTheParent)
{
    C3DCompositeObject root;
    CEventCounter counter(root.GetChangedEvent());
    root.AddChild(new CTaggedObject(1), nullptr);
    EXPECT_EQ(counter.Count(), 1);
}

TEST(C3DObjectBase, DrawTranslatesAroundContentAndVisibleChildren)
{
    CGLCallLog log;
    CTaggedObject parent(1);
    const float at[3] = {0.5f, -1.0f, 2.0f};
    parent.SetPosition(at);
    auto* shown = new CTaggedObject(2);
    auto* hidden = new CTaggedObject(3);
    hidden->SetVisible(false);
    // The hidden child goes in first, so a drawing loop that stopped at it would lose the shown
    // one as well.
    parent.AddChild(hidden, nullptr);
    parent.AddChild(shown, nullptr);
    parent.Draw();
    // The child's push lies inside the parent's push and pop, so its translation adds to the
    // parent's. The hidden child leaves no matrix calls at all.
    EXPECT_EQ(CGLCallLog::Names(), std::vector<std::string>({"glPushMatrix", "glTranslatef", "content", "glPushMatrix",
                                                             "glTranslatef", "content", "glPopMatrix", "glPopMatrix"}));
    EXPECT_EQ(CGLCallLog::Calls()[1].args, std::vector<double>({0.5, -1.0, 2.0}));
    EXPECT_EQ(TagsOf("content"), std::vector<double>({1, 2}));
}

TEST(C3DObjectBase, ChildChangesTravelUpOnlyThroughVisibleParents)
{
    C3DCompositeObject root;
    auto* middle = new C3DCompositeObject;
    auto* leaf = new CTaggedObject(1);
    root.AddChild(middle, nullptr);
    middle->AddChild(leaf, nullptr);
    // Attached once the tree is complete, because adding children raises the event too.
    CEventCounter counter(root.GetChangedEvent());
    leaf->SetOpacity(0.5f);
    EXPECT_EQ(counter.Count(), 1);
    middle->SetVisible(false);
    EXPECT_EQ(counter.Count(), 2) << "hiding the middle is itself a change";
    // The leaf is visible and its opacity really changes, so the hidden middle object is what
    // keeps the root's count at 2.
    leaf->SetOpacity(0.25f);
    EXPECT_EQ(counter.Count(), 2);
}

TEST(C3DObjectBase, DestroyingAParentDeletesItsChildrenInOrder)
{
    CGLCallLog log;
    {
        C3DCompositeObject root;
        auto* middle = new CTaggedObject(1);
        root.AddChild(middle, nullptr);
        middle->AddChild(new CTaggedObject(2), nullptr);
        root.AddChild(new CTaggedObject(3), nullptr);
    }
    // Deletion goes depth first: object 1 logs itself, its base destructor then deletes child 2,
    // and the root moves on to its next child, 3.
    EXPECT_EQ(TagsOf("destroyed"), std::vector<double>({1, 2, 3}));
}

} // namespace
} // namespace Corvel::GUI::OpenGL
