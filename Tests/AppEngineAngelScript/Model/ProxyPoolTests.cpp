/*
 * Checks the layer beneath the model binding: how the interfaces a model object answers to select
 * a proxy kind, when a pool disconnects and destroys the proxies it holds, and how script handles
 * count on that pool. Proxies that write to a shared journal make the order of those calls
 * visible. A pool starts with one reference for its creator; DetachAll kills the proxies but frees
 * nothing, and only the last Release destroys them. The last test repeats this with types
 * registered in a real script engine, under both calling conventions.
 */
#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Corvel::AppEngineAngelScript {
namespace {

namespace IDs = DataModel::ModelInterfaceIDs;

// Answers exactly the interface ids it was given.
class CAnsweringObject : public Runtime::IDynamicObject
{
public:
    explicit CAnsweringObject(std::vector<const char*> ids) : m_IDs(std::move(ids)) {}
    const void* GetInterface(const char* id) const override { return Find(id); }
    void* GetInterface(const char* id) override { return Find(id); }

private:
    // Compares the ids as text, so equal strings at different addresses match and a null id
    // matches nothing. The result only says yes or no: the object implements none of those
    // interfaces, so the pointer must not be used as one.
    void* Find(const char* id) const
    {
        for (const char* answered : m_IDs)
            if (id != nullptr && std::strcmp(answered, id) == 0)
                return const_cast<CAnsweringObject*>(this);
        return nullptr;
    }
    std::vector<const char*> m_IDs;
};

TEST(ProxyKinds, TheFirstAnsweredInterfaceDecidesWritableBeforeReadOnly)
{
    const char* eventID = "{BC06277B-720E-490E-A863-C52138618F0B}";
    // The order inside ids does not matter: {kConstParam, kParam} gives Param although the
    // read-only id stands first. For collections the read-only id decides, so kCollection alone
    // falls back to Object.
    const struct
    {
        std::vector<const char*> ids;
        std::int32_t kind;
        const char* name;
    } cases[] = {
        {{IDs::kConstParam, IDs::kParam}, kProxyParam, "Param"},
        {{IDs::kConstParam}, kProxyConstParam, "ConstParam"},
        {{IDs::kString, IDs::kConstString}, kProxyString, "String"},
        {{IDs::kConstCurve}, kProxyConstCurve, "ConstCurve"},
        {{IDs::kSurface, IDs::kConstSurface}, kProxySurface, "Surface"},
        {{IDs::kConstCustomProperty, IDs::kCustomProperty}, kProxyProperty, "Property"},
        {{IDs::kConstObjectsGroup}, kProxyConstGroup, "ConstGroup"},
        {{IDs::kObjectsGroup, IDs::kConstObjectsGroup}, kProxyGroup, "Group"},
        {{IDs::kConstAction}, kProxyAction, "Action"},
        {{IDs::kConstCollection, IDs::kCollection}, kProxyCollection, "Collection"},
        {{eventID}, kProxyEvent, "Event"},
        // A parameter that is also an event provider is a parameter.
        {{eventID, IDs::kParam}, kProxyParam, "Param"},
        {{IDs::kCollection}, kProxyObject, "Object"},
        {{}, kProxyObject, "Object"},
    };
    for (const auto& c : cases)
    {
        CAnsweringObject object(c.ids);
        EXPECT_EQ(CASProxyBase::GetKind(&object), c.kind) << c.name;
        EXPECT_STREQ(CASProxyBase::GetKindName(c.kind), c.name);
    }
    EXPECT_EQ(CASProxyBase::GetKind(nullptr), kProxyObject);
    // Kinds outside the range are no error: name and size both fall back to the plain object.
    for (std::int32_t outside : {-1, 16, 1000})
    {
        EXPECT_STREQ(CASProxyBase::GetKindName(outside), "Object");
        EXPECT_EQ(CASProxyBase::GetProxySize(outside), sizeof(CASProxyBase));
    }
    // Every kind's proxy holds at least the base and one pointer to its object.
    for (std::int32_t kind = kProxyParam; kind <= kProxyEvent; ++kind)
        EXPECT_GT(CASProxyBase::GetProxySize(kind), sizeof(CASProxyBase)) << kind;
}

// Writes what the pool does to it into a shared journal.
class CJournalProxy : public CASProxyBase
{
public:
    CJournalProxy(CASProxyPool* pool, std::vector<std::string>& journal, std::string name)
        : CASProxyBase(pool), m_Journal(journal), m_Name(std::move(name))
    {
    }
    ~CJournalProxy() override { m_Journal.push_back("~" + m_Name); }
    // The overrides only write to the journal and do not call the base class, so an entry marks
    // exactly one call by the pool.
    void Disconnect() override { m_Journal.push_back("disconnect " + m_Name); }
    void Destroy() override { m_Journal.push_back("destroy " + m_Name); }

private:
    // Held by reference, so the journal has to outlive the pool: the destructor still writes to
    // it.
    std::vector<std::string>& m_Journal;
    std::string m_Name;
};

CJournalProxy* NewJournalProxy(CASProxyPool& pool, std::vector<std::string>& journal, const char* name)
{
    // The zeroed buffer is handed to the pool first, and the proxy is then built at its start.
    // Nothing is deleted here; the pool runs Destroy and the destructor later.
    char* buffer = new char[sizeof(CJournalProxy) + sizeof(void*)]();
    pool.AddBuffer(buffer);
    return new (buffer) CJournalProxy(&pool, journal, name);
}

TEST(ProxyPool, DetachesOnlyOnDetachAllAndDestroysEverythingWithTheLastReference)
{
    std::vector<std::string> journal;
    // Capacity 1 with two proxies added: the capacity is not a limit.
    auto* pool = new CASProxyPool(1);
    CJournalProxy* first = NewJournalProxy(*pool, journal, "a");
    NewJournalProxy(*pool, journal, "b");
    ASSERT_EQ(pool->GetProxies().size(), 2u);

    pool->DetachAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"disconnect a", "disconnect b"}));
    journal.clear();

    // A handle on any proxy holds the whole pool.
    first->AddRef();
    pool->Release();
    EXPECT_TRUE(journal.empty());
    first->Release();
    // The last release disconnects once more, even after DetachAll, then finishes a completely,
    // Destroy before destructor, before it turns to b.
    EXPECT_EQ(journal, (std::vector<std::string>{"disconnect a", "disconnect b", "destroy a", "~a", "destroy b",
                                                 "~b"}));
}

TEST(ProxyPool, KeepsACollectionItemsScriptObject)
{
    auto* pool = new CASProxyPool(0);
    EXPECT_FALSE(pool->IsInitialised());
    EXPECT_EQ(pool->GetScriptObject(), nullptr);
    int object = 0;
    pool->SetScriptObject(&object);
    pool->MarkInitialised();
    EXPECT_TRUE(pool->IsInitialised());
    EXPECT_EQ(pool->GetScriptObject(), &object);
    pool->Release();
}

class ObjectProxyScript : public ::testing::TestWithParam<bool>
{
};

// "Cv::Object" has only the reference behaviours; a named type converts to it, and a
// script's handle counts on the proxy's pool until the script lets it go.
TEST_P(ObjectProxyScript, HandlesCountOnThePoolAndConvertToObject)
{
    ::Corvel::Test::CASEngineHarness harness(GetParam());
    ASSERT_TRUE(harness.initialised);
    asIScriptEngine* engine = harness.engine.GetEngine();
    EXPECT_FALSE(CASProxyBase::Register(nullptr, nullptr, "Cv"));
    // The switch stays in force until it is set back, so it encloses just the type registrations
    // and is cleared right after them.
    AngelScriptEngine::ForceGenericCallingConvention(GetParam());
    ASSERT_TRUE(CASProxyBase::Register(engine, nullptr, "Cv"));
    ASSERT_TRUE(CASProxyBase::Register(engine, "Thing", "Cv"));
    AngelScriptEngine::ForceGenericCallingConvention(false);
    EXPECT_STREQ(engine->GetDefaultNamespace(), "");

    std::vector<std::string> journal;
    auto* pool = new CASProxyPool(1);
    CJournalProxy* thing = NewJournalProxy(*pool, journal, "thing");
    // The global refers to the proxy without a reference of its own, which is why the count below
    // is 2: the creator's and the kept handle's.
    ASSERT_GE(engine->RegisterGlobalProperty("Cv::Thing thing", thing), 0);

    ASSERT_TRUE(harness.engine.AddScriptSection("kept", "Cv::Object@ kept;", nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    EXPECT_TRUE(harness.Run("@kept = thing;"));
    EXPECT_TRUE(harness.Check("return kept is thing;"));
    EXPECT_EQ(pool->GetRefCount(), 2);

    // The model goes; the script's handle keeps the pool, now dead, until released.
    pool->DetachAll();
    pool->Release();
    EXPECT_EQ(journal, (std::vector<std::string>{"disconnect thing"}));
    EXPECT_TRUE(harness.Run("@kept = null;"));
    EXPECT_EQ(journal.back(), "~thing");
    // No method beyond the reference behaviours and the cast.
    EXPECT_EQ(engine->GetTypeInfoByDecl("Cv::Object")->GetMethodCount(), 0u);
    EXPECT_EQ(engine->GetTypeInfoByDecl("Cv::Thing")->GetMethodCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CallingConventions, ObjectProxyScript, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Generic" : "Native"; });

} // namespace
} // namespace Corvel::AppEngineAngelScript
