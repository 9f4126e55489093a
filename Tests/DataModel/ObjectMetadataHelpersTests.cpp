#include "DataModel/ObjectMetadataHelpers.h"

#include "Core/CNamedAttributes.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/PartialStreamView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace Corvel;
using namespace Corvel::DataModel;
using namespace Corvel::DataModel::Objects;

namespace {

using ICaptureParam = CMTSharedMetadata::ICaptureParam;
using ICaptureString = CMTSharedMetadata::ICaptureString;

CParamInfo UnitRange(const char* name, double defaultValue)
{
    return CParamInfo(kParamReal, name, "", "", nullptr, 0.0, 1.0, defaultValue);
}

// A parameter model object as the model serialization factory exposes it; its descriptor
// holds a clone of the given metadata.
struct CModelParam
{
    CModelParam(double value, const CMTSharedMetadata* metadata = nullptr)
    {
        param = new CCaptureParam();
        param->GetInfo().SetMaxValue(1.0);
        if (metadata != nullptr)
            param->GetInfo().SetMetadata(metadata);
        param->SetValue(value);
        object.reset(CModelSerializationFactory().CreateValueDeSerializer(param, 1, 0));
    }
    const Runtime::IClonableNamedObjectsFactory& Metadata() const { return *param->GetInfo().GetMetadata(); }

    double Item(const char* name) const
    {
        auto* item = static_cast<ICaptureParam*>(Metadata().CreateObject(name, ModelInterfaceIDs::kParam, nullptr));
        if (item == nullptr)
            return -100.0;
        const double value = item->GetValue();
        EXPECT_TRUE(Metadata().DestroyObject(item, ModelInterfaceIDs::kParam));
        return value;
    }
    void SetItem(const char* name, double value)
    {
        auto* item = static_cast<ICaptureParam*>(Metadata().CreateObject(name, ModelInterfaceIDs::kParam, nullptr));
        ASSERT_NE(item, nullptr);
        item->SetValue(value);
        EXPECT_TRUE(Metadata().DestroyObject(item, ModelInterfaceIDs::kParam));
    }
    std::string Text(const char* name) const
    {
        auto* item = static_cast<ICaptureString*>(Metadata().CreateObject(name, ModelInterfaceIDs::kString, nullptr));
        if (item == nullptr)
            return "<none>";
        std::string value = item->GetValue();
        EXPECT_TRUE(Metadata().DestroyObject(item, ModelInterfaceIDs::kString));
        return value;
    }
    void SetText(const char* name, const char* value)
    {
        auto* item = static_cast<ICaptureString*>(Metadata().CreateObject(name, ModelInterfaceIDs::kString, nullptr));
        ASSERT_NE(item, nullptr);
        item->SetValue(value);
        EXPECT_TRUE(Metadata().DestroyObject(item, ModelInterfaceIDs::kString));
    }

    CCaptureParam* param;
    std::unique_ptr<Runtime::IDynamicObject> object;
};

class CContextStream
{
public:
    explicit CContextStream(const char* context = nullptr)
    {
        if (context != nullptr)
            m_Attributes.SetValue("ApplicativeContext", context);
    }
    Serialization::CMemDataObject& Stream() { return m_Stream; }

private:
    Containers::CNamedAttributes m_Attributes;
    Serialization::CMemDataObject m_Stream{&m_Attributes};
};

const IDataModelPersistencyPolicy* DefaultPolicy() { return CDataModelPersistencyPolicy::GetDefault(); }

// Runs a check on the nested entry of a memory stream.
template <class Check>
bool InspectNested(const Serialization::IReadDataStream& stream, const char* name, Check check)
{
    struct CInspector : Serialization::IDeSerialize
    {
        explicit CInspector(Check& c) : check(c) {}
        bool DeSerialize(const Serialization::IReadDataStream& nested) override
        {
            check(nested);
            return true;
        }
        Check& check;
    } inspector(check);
    return stream.ReadObject(name, inspector);
}

bool HasEntry(const Serialization::IReadDataStream& stream, const char* name)
{
    const auto* memory = dynamic_cast<const Serialization::CMemDataObject*>(&stream);
    return memory != nullptr && memory->HasValue(name);
}

// A stream read under another applicative context.
class CContextView : public Corvel::Test::CPartialStreamView
{
public:
    CContextView(const Serialization::IReadDataStream& inner, const char* context)
        : CPartialStreamView(inner, false)
    {
        m_Attributes.SetValue("ApplicativeContext", context);
    }
    const Containers::INamedAttributes* GetContext() const override { return &m_Attributes; }

private:
    Containers::CNamedAttributes m_Attributes;
};

} // namespace

TEST(ObjectMetadataPersistence, ObjectWithoutMetadataIsItsValueAlone)
{
    CModelParam source(0.7);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(SaveObject(stream, "Gain", *source.object, DefaultPolicy()));
    EXPECT_TRUE(stream.HasValue("Gain"));
    EXPECT_FALSE(stream.HasValue("Gain.meta"));

    CModelParam target(0.1);
    ASSERT_TRUE(LoadObject(stream, "Gain", *target.object, DefaultPolicy()));
    EXPECT_DOUBLE_EQ(target.param->GetValue(), 0.7);
}

TEST(ObjectMetadataPersistence, NotPersistentWritesMetadataButNoValue)
{
    CMTSharedMetadata metadata;
    metadata.AddParamItem("persistent", UnitRange("Persistent", 0.0));
    CModelParam source(0.7, &metadata);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(SaveObject(stream, "Gain", *source.object, DefaultPolicy()));
    EXPECT_TRUE(stream.HasValue("Gain.meta"));
    EXPECT_FALSE(stream.HasValue("Gain"));

    // A document that does hold a value for it still leaves the value alone.
    CModelParam plain(0.9);
    ASSERT_TRUE(SaveObject(stream, "Gain", *plain.object, DefaultPolicy()));
    CModelParam target(0.2, &metadata);
    EXPECT_TRUE(LoadObject(stream, "Gain", *target.object, DefaultPolicy()));
    EXPECT_DOUBLE_EQ(target.param->GetValue(), 0.2);
}

TEST(ObjectMetadataPersistence, OnlyItemRefusedMeansNoMetadataEntry)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedParam(true);
    CModelParam source(0.4, &metadata);
    CContextStream preset("Preset");
    ASSERT_TRUE(SaveObject(preset.Stream(), "Gain", *source.object, DefaultPolicy()));
    EXPECT_FALSE(preset.Stream().HasValue("Gain.meta"));
    EXPECT_TRUE(preset.Stream().HasValue("Gain"));

    CContextStream undo("Undo");
    ASSERT_TRUE(SaveObject(undo.Stream(), "Gain", *source.object, DefaultPolicy()));
    EXPECT_TRUE(undo.Stream().HasValue("Gain.meta"));
}

TEST(ObjectMetadataPersistence, MissingMetadataResetsOnlyFromCompleteDocuments)
{
    CMTSharedMetadata metadata;
    metadata.AddParamItem("color", UnitRange("Color", 0.25));
    CModelParam plain(0.6);
    Serialization::CMemDataObject document;
    ASSERT_TRUE(SaveObject(document, "N", *plain.object, nullptr));
    ASSERT_FALSE(document.HasValue("N.meta"));

    for (const bool incremental : {false, true})
    {
        CModelParam target(0.1, &metadata);
        target.SetItem("color", 0.75);
        const Corvel::Test::CPartialStreamView view(document, incremental);
        EXPECT_TRUE(LoadObject(view, "N", *target.object, DefaultPolicy()));
        EXPECT_DOUBLE_EQ(target.param->GetValue(), 0.6);
        EXPECT_DOUBLE_EQ(target.Item("color"), incremental ? 0.75 : 0.25) << "incremental " << incremental;
    }
}

TEST(ObjectMetadataPersistence, MetadataRoundTripsBeforeTheValue)
{
    CMTSharedMetadata metadata;
    metadata.AddParamItem("color", UnitRange("Color", 0.25));
    metadata.AddStringItem("label", CStringInfo("Label", "", "none"));
    CModelParam source(0.3, &metadata);
    source.SetItem("color", 0.5);
    source.SetText("label", "drive");
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(SaveObject(stream, "Gain", *source.object, DefaultPolicy()));

    CModelParam target(0.9, &metadata);
    ASSERT_TRUE(LoadObject(stream, "Gain", *target.object, DefaultPolicy()));
    EXPECT_DOUBLE_EQ(target.param->GetValue(), 0.3);
    EXPECT_DOUBLE_EQ(target.Item("color"), 0.5);
    EXPECT_EQ(target.Text("label"), "drive");
}

// A preset can neither clear the lock nor move the lock out of the preset's reach.
TEST(ObjectMetadataPersistence, PresetCannotLiftAUserLock)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedParam(false);
    metadata.AddLockContext("Preset");
    CModelParam author(0.8, &metadata);
    author.SetText("lock_context", "Undo");
    Serialization::CMemDataObject presetFile;
    ASSERT_TRUE(SaveObject(presetFile, "Gain", *author.object, DefaultPolicy()));

    CModelParam user(0.2, &metadata);
    user.SetItem("locked", 1.0);
    const CContextView preset(presetFile, "Preset");
    EXPECT_TRUE(LoadObject(preset, "Gain", *user.object, DefaultPolicy()));
    EXPECT_EQ(user.Item("locked"), 1.0);
    EXPECT_EQ(user.Text("lock_context"), "Preset");
    EXPECT_DOUBLE_EQ(user.param->GetValue(), 0.2);

    // An undo step restores everything.
    const CContextView undo(presetFile, "Undo");
    EXPECT_TRUE(LoadObject(undo, "Gain", *user.object, DefaultPolicy()));
    EXPECT_EQ(user.Item("locked"), 0.0);
    EXPECT_EQ(user.Text("lock_context"), "Undo");
    EXPECT_DOUBLE_EQ(user.param->GetValue(), 0.8);
}

TEST(ObjectMetadataPersistence, ItemMetadataNestsInsideTheObjectMetadata)
{
    CMTSharedMetadata itemMetadata;
    itemMetadata.AddParamItem("depth", UnitRange("Depth", 0.5));
    CParamInfo colorInfo = UnitRange("Color", 0.25);
    colorInfo.SetMetadata(&itemMetadata);
    CMTSharedMetadata metadata;
    metadata.AddParamItem("color", colorInfo);
    CModelParam source(0.3, &metadata);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(SaveObject(stream, "Gain", *source.object, nullptr));

    bool depthFound = false;
    const bool read = InspectNested(stream, "Gain.meta", [&](const Serialization::IReadDataStream& meta) {
        EXPECT_TRUE(HasEntry(meta, "color.meta"));
        EXPECT_TRUE(HasEntry(meta, "color"));
        InspectNested(meta, "color.meta",
                      [&](const Serialization::IReadDataStream& colorMeta) { depthFound = HasEntry(colorMeta, "depth"); });
    });
    EXPECT_TRUE(read);
    EXPECT_TRUE(depthFound);
}

TEST(ObjectMetadataPersistence, PriorityObjectLoadsFirst)
{
    CMTSharedMetadata priority;
    priority.AddConstParamItem("persistence_priority", UnitRange("Priority", 1.0));
    CMTSharedMetadata none;
    none.AddConstParamItem("persistence_priority", UnitRange("Priority", 0.0));

    Runtime::CDynamicObjectsDictionary objects;
    CModelParam a(0.1), b(0.1, &none), c(0.1, &priority);
    std::string log;
    Corvel::Test::CEventLogger aChanged('a', log), bChanged('b', log), cChanged('c', log);
    a.param->GetValueChangedEvent().Connect(aChanged);
    b.param->GetValueChangedEvent().Connect(bChanged);
    c.param->GetValueChangedEvent().Connect(cChanged);
    ASSERT_TRUE(objects.AddObject("A", a.object.get(), 0));
    ASSERT_TRUE(objects.AddObject("B", b.object.get(), 0));
    ASSERT_TRUE(objects.AddObject("C", c.object.get(), 0));

    Serialization::CMemDataObject stream;
    for (const char* name : {"A", "B", "C"})
    {
        CModelParam value(0.9);
        ASSERT_TRUE(SaveObject(stream, name, *value.object, nullptr));
    }
    EXPECT_TRUE(LoadObjects(stream, objects, DefaultPolicy()));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], 'c');
    EXPECT_DOUBLE_EQ(a.param->GetValue(), 0.9);
    EXPECT_DOUBLE_EQ(b.param->GetValue(), 0.9);

    // Saving the dictionary writes all three under their names.
    Serialization::CMemDataObject saved;
    EXPECT_TRUE(SaveObjects(saved, objects, DefaultPolicy()));
    EXPECT_TRUE(saved.HasValue("A") && saved.HasValue("B") && saved.HasValue("C"));
    objects.RemoveAll();
}

TEST(ObjectMetadataPersistence, ItemReaders)
{
    struct Case
    {
        std::optional<double> value;
        bool persistent;
        bool positive;
    };
    // Only exactly 0 is not persistent, as the persistency policy rules.
    const Case cases[] = {{{}, true, false}, {0.0, false, false}, {0.5, true, true}, {-1.0, true, false}};
    for (const Case& c : cases)
    {
        CMTSharedMetadata metadata;
        if (c.value)
        {
            const CParamInfo info(kParamReal, "V", "", "", nullptr, -1.0, 1.0, *c.value);
            for (const char* name : {"persistent", "is_reference", "read_only"})
                metadata.AddConstParamItem(name, info);
        }
        CCaptureParam param;
        param.GetInfo().SetMetadata(&metadata);
        EXPECT_EQ(IsObjectPersistent(param.GetInfo()), c.persistent);
        EXPECT_EQ(IsObjectReference(param.GetInfo()), c.positive);
        EXPECT_EQ(IsObjectReadOnly(param.GetInfo()), c.positive);
    }
    CCaptureParam bare;
    EXPECT_TRUE(IsObjectPersistent(bare.GetInfo()));
    EXPECT_FALSE(IsObjectReference(bare.GetInfo()));
    EXPECT_FALSE(IsObjectReadOnly(bare.GetInfo()));
}

TEST(ObjectMetadataPersistence, LockedParamTypeInfoAndReset)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedParam(true);
    EXPECT_EQ(GetLockedMetadataParam(nullptr), nullptr);
    CMTSharedMetadata empty;
    EXPECT_EQ(GetLockedMetadataParam(&empty), nullptr);
    auto* locked = GetLockedMetadataParam(&metadata);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetValue(), 1.0);
    locked->SetValue(0.0);
    EXPECT_TRUE(metadata.DestroyObject(locked, ModelInterfaceIDs::kParam));

    CModelParam gain(0.6);
    EXPECT_STREQ(GetObjectTypeInfo(*gain.object), "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
    Runtime::CDynamicObject nothing;
    EXPECT_EQ(GetObjectTypeInfo(nothing), nullptr);

    gain.param->GetInfo().SetDefaultValue(0.125);
    EXPECT_TRUE(ResetObjectToDefault(*gain.object));
    EXPECT_DOUBLE_EQ(gain.param->GetValue(), 0.125);
    EXPECT_FALSE(ResetObjectToDefault(nothing));
}
