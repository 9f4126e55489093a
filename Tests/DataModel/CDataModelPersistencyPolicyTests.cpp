#include "DataModel/CDataModelPersistencyPolicy.h"

#include "Core/CNamedAttributes.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvel;
using namespace Corvel::DataModel;
using namespace Corvel::DataModel::Objects;

namespace {

struct CMetadataSpec
{
    std::optional<double> persistent;
    const char* persistenceContext;
    std::optional<double> locked;
    const char* lockContext;
};

CMetadataSpec Spec(std::optional<double> persistent, const char* persistenceContext = nullptr,
                   std::optional<double> locked = {}, const char* lockContext = nullptr)
{
    return CMetadataSpec{persistent, persistenceContext, locked, lockContext};
}

// A descriptor whose metadata holds the items a CMetadataSpec lists, as the skin model adds them.
class CDescribedObject
{
public:
    explicit CDescribedObject(const CMetadataSpec& spec)
    {
        if (spec.persistent)
            m_Metadata.AddConstParamItem("persistent", CParamInfo(kParamReal, "P", "", "", nullptr, -10.0, 10.0,
                                                                  *spec.persistent));
        if (spec.persistenceContext)
            m_Metadata.AddPersistenceContext(spec.persistenceContext);
        if (spec.locked)
            m_Metadata.AddParamItem("locked", CParamInfo(kParamReal, "L", "", "", nullptr, 0.0, 1.0, *spec.locked));
        if (spec.lockContext)
            m_Metadata.AddLockContext(spec.lockContext);
        m_Info.SetMetadata(&m_Metadata);
    }
    const IConstObjectInfo* Info() const { return &m_Info; }
    const Runtime::IClonableNamedObjectsFactory* Metadata() const { return m_Info.GetMetadata(); }

private:
    CMTSharedMetadata m_Metadata;
    CObjectInfo m_Info;
};

class CContext
{
public:
    explicit CContext(const char* name)
    {
        if (name != nullptr)
            m_Attributes.SetValue("ApplicativeContext", name);
    }
    const Containers::IConstNamedAttributes* Get() const { return &m_Attributes; }

private:
    Containers::CNamedAttributes m_Attributes;
};

const IDataModelPersistencyPolicy& Policy() { return *CDataModelPersistencyPolicy::GetDefault(); }

} // namespace

TEST(CDataModelPersistencyPolicy, DefaultIsOneSharedInstance)
{
    EXPECT_NE(CDataModelPersistencyPolicy::GetDefault(), nullptr);
    EXPECT_EQ(CDataModelPersistencyPolicy::GetDefault(), CDataModelPersistencyPolicy::GetDefault());
}

TEST(CDataModelPersistencyPolicy, NoMetadataOrNoInfoTakesPartEverywhere)
{
    CObjectInfo bare;
    for (const char* name : {"Preset", "Undo", "", static_cast<const char*>(nullptr)})
    {
        CContext context(name);
        EXPECT_TRUE(Policy().CanSaveObject(context.Get(), &bare));
        EXPECT_TRUE(Policy().CanLoadObject(context.Get(), &bare));
        EXPECT_TRUE(Policy().CanSaveObject(context.Get(), nullptr));
        EXPECT_TRUE(Policy().CanLoadObject(context.Get(), nullptr));
    }
    EXPECT_TRUE(Policy().CanLoadObject(nullptr, &bare));
}

TEST(CDataModelPersistencyPolicy, PersistenceTable)
{
    struct Case
    {
        CMetadataSpec metadata;
        const char* context; // null: no applicative context
        bool save;
        bool load;
    };
    const Case cases[] = {
        // Only exactly 0 is not persistent.
        {Spec(0.0), "Preset", false, false},
        {Spec(0.0), nullptr, false, false},
        {Spec(0.5), "Preset", true, true},
        {Spec(-1.0), "Preset", true, true},
        // Context lists.
        {Spec({}, "-Undo"), "Undo", false, false},
        {Spec({}, "-Undo"), "Preset", true, true},
        {Spec({}, "-Undo"), nullptr, true, true},
        {Spec({}, "Preset;Init"), "Preset", true, true},
        {Spec({}, "Preset;Init"), "Init", true, true},
        {Spec({}, "Preset;Init"), "Undo", false, false},
        {Spec({}, "Preset;Init"), "Pre", false, false},
        {Spec({}, "Preset;Init"), "preset", false, false},
        {Spec({}, "Preset; Init"), "Init", false, false},
        {Spec({}, "+Preset"), "Preset", true, true},
        {Spec({}, "+"), "Preset", false, false},
        {Spec({}, "-"), "Preset", true, true},
        {Spec({}, ""), "Preset", false, false},
        {Spec({}, ""), nullptr, true, true},
        {Spec({}, "Preset"), "", false, false},
        {Spec({}, "-Preset"), "", true, true},
        // Lock: default lock list is "Preset"; saving is never refused by it.
        {Spec({}, nullptr, 1.0), "Preset", true, false},
        {Spec({}, nullptr, 1.0), "Init", true, true},
        {Spec({}, nullptr, 1.0), "Undo", true, true},
        {Spec({}, nullptr, 1.0), nullptr, true, true},
        {Spec({}, nullptr, 0.5), "Preset", true, true},
        {Spec({}, nullptr, 1.0, "-"), "Undo", true, false},
        {Spec({}, nullptr, 1.0, "-"), nullptr, true, true},
        {Spec({}, nullptr, 1.0, "Undo"), "Preset", true, true},
        {Spec({}, nullptr, 1.0, "Undo"), "Undo", true, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        CDescribedObject object(c.metadata);
        CContext context(c.context);
        EXPECT_EQ(Policy().CanSaveObject(context.Get(), object.Info()), c.save) << "case " << index;
        EXPECT_EQ(Policy().CanLoadObject(context.Get(), object.Info()), c.load) << "case " << index;
        ++index;
    }
}

TEST(CDataModelPersistencyPolicy, LockItemsAreKeptOutOfLockContexts)
{
    CDescribedObject object(Spec({}, nullptr, 1.0));
    CContext preset("Preset");
    CContext undo("Undo");
    for (const char* item : {"locked", "lock_context"})
    {
        EXPECT_FALSE(Policy().CanSaveMetadataItem(preset.Get(), object.Metadata(), item)) << item;
        EXPECT_FALSE(Policy().CanLoadMetadataItem(preset.Get(), object.Metadata(), item)) << item;
        EXPECT_TRUE(Policy().CanLoadMetadataItem(undo.Get(), object.Metadata(), item)) << item;
        EXPECT_TRUE(Policy().CanLoadMetadataItem(nullptr, object.Metadata(), item)) << item;
    }
    EXPECT_TRUE(Policy().CanLoadMetadataItem(preset.Get(), object.Metadata(), "persistence_context"));
    EXPECT_TRUE(Policy().CanLoadMetadataItem(preset.Get(), object.Metadata(), nullptr));
    EXPECT_TRUE(Policy().CanLoadMetadataItem(preset.Get(), nullptr, "read_only"));
    EXPECT_FALSE(Policy().CanLoadMetadataItem(preset.Get(), nullptr, "locked"));
}
