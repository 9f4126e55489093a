#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include "AppEngineAngelScript/ScriptCollectedLinks.h"

#include <string>

#include <gtest/gtest.h>

using Corvel::Test::CASEngineHarness;

namespace {

constexpr int kLinkedObjects = 50000;

// Each node is made before the one that refers to it, the order in which the collector
// frees one node per walk over its list. Arrays and dictionaries link some of them.
const char* const kLinkedScript = R"(
class Node
{
    Node@ next;
    array<Node@> others;
    dictionary named;
    ~Node() { print("freed"); }
}
Node@ head;
void link(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Node node;
        @node.next = head;
        if (i % 3 == 1)
            node.others.insertLast(head);
        if (i % 3 == 2)
            @node.named["next"] = head;
        @head = node;
    }
}
)";

class ScriptCollectedLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.initialised);
        ASSERT_TRUE(harness.engine.AddScriptSection("links", kLinkedScript, nullptr, 0));
        ASSERT_TRUE(harness.engine.Build(nullptr));
        ASSERT_TRUE(harness.Run("link(" + std::to_string(kLinkedObjects) + ");"));
    }

    int FreedNodes() const
    {
        int freed = 0;
        for (const std::string& text : harness.Messages(2))
            freed += text == "freed" ? 1 : 0;
        return freed;
    }

    CASEngineHarness harness;
};

// Once the links are gone, every node is held by the collector alone (the head also by
// the global that names it), so one walk over the collector's list frees them all.
TEST_F(ScriptCollectedLinks, LeavesEveryObjectHeldByTheCollectorAlone)
{
    AS_NAMESPACE_QUALIFIER asIScriptEngine& engine = *harness.engine.GetEngine();
    // A cycle of the collector under way holds a reference of its own to each object it
    // examines; finishing it leaves only the references the objects hold.
    harness.engine.CollectGarbageFull();
    Corvel::AngelScriptEngine::ReleaseLinksBetweenCollectedObjects(engine);
    int nodes = 0;
    int heldElsewhere = 0;
    for (AS_NAMESPACE_QUALIFIER asUINT index = 0;; ++index)
    {
        void* object = nullptr;
        AS_NAMESPACE_QUALIFIER asITypeInfo* type = nullptr;
        if (engine.GetObjectInGC(index, nullptr, &object, &type) < 0)
            break;
        if (std::string(type->GetName()) != "Node")
            continue;
        auto* node = static_cast<AS_NAMESPACE_QUALIFIER asIScriptObject*>(object);
        ++nodes;
        // The count with one reference of ours added: 2 when only the collector holds it.
        heldElsewhere += node->AddRef() > 2 ? 1 : 0;
        node->Release();
    }
    EXPECT_EQ(nodes, kLinkedObjects);
    EXPECT_EQ(heldElsewhere, 1);
    EXPECT_EQ(FreedNodes(), 0);
}

// Resetting the engine frees every linked object and runs its destructor.
TEST_F(ScriptCollectedLinks, ResetFreesEveryLinkedObject)
{
    harness.engine.Reset();
    EXPECT_EQ(FreedNodes(), kLinkedObjects);
    EXPECT_TRUE(harness.Messages(0).empty());
}

} // namespace
