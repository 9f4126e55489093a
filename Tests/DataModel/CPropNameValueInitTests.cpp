/*
 * Checks the step that gives each element read from a stream its own initialiser, taken from a
 * provider. The recording factory creates initialisers that log the values they run on and keep a
 * count of live instances. The first test writes two elements, reads them back through the
 * initialiser under test and compares the log with the list; the second works on a single element
 * directly. The factory is declared outside the inner scope because its initialisers refer to its
 * members, and the live count is read after the elements are gone.
 */
#include "DataModel/CPropNameValueInit.h"

#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/ICustomPropertyInitFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace Corvel::DataModel {
namespace {

using Objects::IDynamicPropertyValue;
using Element = CPropNameValueInit::Element;
using ElementList = std::list<Element>;

// Records the values it is run on; counts how many are alive.
class CRecordingInit : public Objects::ICustomPropertyInit
{
public:
    // Both references point into the factory, so it has to outlive its initialisers; the
    // destructor still writes to the counter.
    CRecordingInit(std::vector<IDynamicPropertyValue*>& seen, int& live) : m_Seen(seen), m_Live(live) { ++m_Live; }
    ~CRecordingInit() override { --m_Live; }
    void Connect(const Objects::IConstCustomPropertyInfo*) override {}
    void Execute(IDynamicPropertyValue* value) override { m_Seen.push_back(value); }

private:
    std::vector<IDynamicPropertyValue*>& m_Seen;
    int& m_Live;
};

class CRecordingInitFactory : public Objects::ICustomPropertyInitFactory
{
public:
    // Ownership of the raw pointer passes to the caller, which the final live count of 0 confirms.
    Objects::ICustomPropertyInit* Create() override
    {
        ++created;
        return new CRecordingInit(seen, live);
    }
    std::vector<IDynamicPropertyValue*> seen;
    int live = 0;
    int created = 0;
};

} // namespace

TEST(CPropNameValueInit, EveryValueMadeWhileReadingGoesThroughAnInitialiserOfTheProvider)
{
    CRecordingInitFactory provider;
    {
        ElementList written;
        written.emplace_back("Cab", new Objects::CEmptyDynamicPropertyValue());
        written.emplace_back("Room", new Objects::CEmptyDynamicPropertyValue());
        Serialization::CMemDataObject stream;
        ASSERT_TRUE((Serialization::TStdContainerSerializer<ElementList>(&written, "p").Serialize(stream)));

        ElementList read;
        CPropNameValueInit initializer(&provider);
        ASSERT_TRUE((Serialization::TStdContainerDeSerializer<Element, ElementList>(&read, "p", &initializer)
                         .DeSerialize(stream)));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(provider.created, 2);
        ASSERT_EQ(provider.seen.size(), 2u);
        // Values are logged in reading order, and the pointers match those held by the list, so
        // the initialiser saw the final objects and not temporaries.
        EXPECT_EQ(provider.seen[0], read.front().GetValue());
        EXPECT_EQ(provider.seen[1], read.back().GetValue());
        EXPECT_NE(read.front().GetInitializer(), read.back().GetInitializer());
    }
    EXPECT_EQ(provider.live, 0);
}

TEST(CPropNameValueInit, NullProviderLeavesTheElementAsItIs)
{
    CRecordingInitFactory provider;
    {
        Element element("Cab", nullptr, provider.Create());
        auto* before = element.GetInitializer();
        CPropNameValueInit(nullptr).Execute(element);
        EXPECT_EQ(element.GetInitializer(), before);

        // A provider replaces it; the copy that shared the old one keeps it.
        Element copy(element);
        CPropNameValueInit(&provider).Execute(element);
        EXPECT_NE(element.GetInitializer(), before);
        EXPECT_EQ(copy.GetInitializer(), before);
        // One is the old initialiser, kept alive by the copy, the other the new one. As the old
        // one still exists, its address cannot be reused, which makes the pointer comparisons
        // reliable.
        EXPECT_EQ(provider.live, 2);
    }
    EXPECT_EQ(provider.live, 0);
}

} // namespace Corvel::DataModel
