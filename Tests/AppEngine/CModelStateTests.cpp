#include "AppEngine/CModelState.h"

#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/CObjectsGroup.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ICollection.h"
#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/ICustomPropertyInitFactory.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TArgEventProvider.h"
#include "Math/CConstantFunction.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/DataModel/PartialStreamView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::DataModel;
using namespace Corvel::DataModel::Objects;

template struct Corvel::Runtime::TStaticFactory<Corvel::Test::CTestPropertyValue, IDynamicPropertyValue>;
using Corvel::AppEngine::CModelState;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

namespace
{

namespace IDs = ModelInterfaceIDs;
using ICaptureParam = CMTSharedMetadata::ICaptureParam;

// Writes whatever the function writes, so a test can craft a document entry by entry.
class CWriter : public Serialization::ISerialize
{
public:
    explicit CWriter(std::function<bool(IWriteDataStream&)> write) : m_Write(std::move(write)) {}
    bool Serialize(IWriteDataStream& stream) const override { return m_Write(stream); }

private:
    std::function<bool(IWriteDataStream&)> m_Write;
};

// Runs a check on a nested entry.
class CReader : public Serialization::IDeSerialize
{
public:
    explicit CReader(std::function<void(const IReadDataStream&)> read) : m_Read(std::move(read)) {}
    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_Read(stream);
        return true;
    }

private:
    std::function<void(const IReadDataStream&)> m_Read;
};

bool Inspect(const IReadDataStream& stream, const char* name,
             std::function<void(const IReadDataStream&)> read)
{
    CReader reader(std::move(read));
    return stream.ReadObject(name, reader);
}

std::string ReadText(const IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<absent>";
    std::string result = text;
    delete[] text;
    return result;
}

std::string XmlText(const Serialization::ISerialize& source)
{
    Serialization::CXmlDataObject document("state");
    EXPECT_TRUE(source.Serialize(document));
    char* text = nullptr;
    EXPECT_TRUE(document.SaveToString(text));
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

class CContext
{
public:
    explicit CContext(const char* name) { m_Attributes.SetValue("ApplicativeContext", name); }
    const Containers::CNamedAttributes* Get() const { return &m_Attributes; }

private:
    Containers::CNamedAttributes m_Attributes;
};

// A collection whose count the state drives; the count parameter's range bounds it.
class CTestCollection : public ICollection
{
public:
    CTestCollection(std::int32_t count, double maxCount)
        : m_Count(count), m_Info(kParamInteger, "Rows", "", "", nullptr, 0.0, maxCount, 0.0)
    {
    }

    std::int32_t GetCount() const override { return m_Count; }
    void SetCount(std::int32_t count) override
    {
        m_Count = count;
        if (onSetCount)
            onSetCount(count);
    }
    const IConstParamInfo* GetCountInfo() const override { return &m_Info; }
    Core::TIArgEventProvider<int>& GetCountWillChangeEvent() const override { return m_WillChange; }
    Core::IEventProvider& GetCountChangedEvent() const override { return m_Changed; }
    ICollectionItem* GetItem(int) const override { return nullptr; }
    bool PreCompile() override { return true; }
    void Disconnect() override {}

    std::function<void(std::int32_t)> onSetCount;

private:
    std::int32_t m_Count;
    CParamInfo m_Info;
    mutable Core::TArgEventProvider<int> m_WillChange;
    mutable Core::CEventProvider m_Changed;
};

// A dictionary of model objects as the model serialization factory exposes them.
class CModel
{
public:
    CCaptureParam* AddParam(const char* name, double value, double defaultValue = 0.0,
                            const CMTSharedMetadata* metadata = nullptr)
    {
        auto* param = new CCaptureParam();
        param->GetInfo().SetMaxValue(1.0);
        param->GetInfo().SetDefaultValue(defaultValue);
        if (metadata != nullptr)
            param->GetInfo().SetMetadata(metadata);
        param->SetValue(value);
        EXPECT_TRUE(m_Objects.AddObject(name, m_Factory.CreateValueDeSerializer(param, 1, 0), 1));
        return param;
    }
    CCaptureString* AddString(const char* name, const char* value, const char* defaultValue = "")
    {
        auto* text = new CCaptureString();
        text->GetInfo().SetDefaultText(defaultValue);
        text->SetValue(value);
        EXPECT_TRUE(m_Objects.AddObject(name, m_Factory.CreateValueDeSerializer2(text, 1, 0), 1));
        return text;
    }
    CCaptureCurve* AddCurve(const char* name, double constant)
    {
        auto* curve = new CCaptureCurve();
        curve->SetValue(Math::CConstantFunction(constant));
        EXPECT_TRUE(m_Objects.AddObject(name, m_Factory.CreateTypedValueDeSerializer(curve, 1, 0), 1));
        return curve;
    }
    CTestCollection* AddCollection(const char* name, std::int32_t count, double maxCount)
    {
        auto* collection = new CTestCollection(count, maxCount);
        auto* object = new Runtime::CDynamicObject();
        object->AddInterface<ICollection>(collection, 1, IDs::kCollection);
        EXPECT_TRUE(m_Objects.AddObject(name, object, 1));
        return collection;
    }
    Runtime::CDynamicObjectsDictionary& Objects() { return m_Objects; }

private:
    CModelSerializationFactory m_Factory;
    Runtime::CDynamicObjectsDictionary m_Objects;
};

// Initialisers that mark every value they run on (b = 7) and remember the descriptor.
class CTestInitProvider : public ICustomPropertyInitFactory
{
public:
    class CInit : public ICustomPropertyInit
    {
    public:
        explicit CInit(CTestInitProvider& owner) : m_Owner(owner) {}
        void Connect(const IConstCustomPropertyInfo* info) override { m_Owner.connected = info; }
        void Execute(IDynamicPropertyValue* value) override
        {
            ++m_Owner.runs;
            if (auto* test = value != nullptr
                                 ? static_cast<Corvel::Test::CTestPropertyValue*>(
                                       value->GetInterface(Corvel::Test::CTestPropertyValue::kClassID))
                                 : nullptr)
                test->m_B = 7;
        }

    private:
        CTestInitProvider& m_Owner;
    };

    ICustomPropertyInit* Create() override
    {
        ++created;
        return new CInit(*this);
    }

    int created = 0;
    int runs = 0;
    const IConstCustomPropertyInfo* connected = nullptr;
};

// A writable custom property published with its descriptor.
Test::CTestCustomProperty* AddProperty(Runtime::CDynamicObjectsDictionary& objects, const char* name, int a)
{
    auto* property = new Corvel::Test::CTestCustomProperty();
    property->SetValue(Corvel::Test::CTestPropertyValue(a, 0));
    auto* object = new Runtime::CDynamicObject();
    object->AddInterface<ICaptureCustomProperty>(property, 1, IDs::kCustomProperty);
    object->AddInterface<const IConstObjectInfo>(&property->GetObjectInfo(), 0, IDs::kConstObjectInfo);
    EXPECT_TRUE(objects.AddObject(name, object, 1));
    return property;
}

double CurveValue(const CCaptureCurve& curve)
{
    return curve.GetValue().Evaluate(0.0);
}

CParamInfo UnitRange(const char* name, double defaultValue)
{
    return CParamInfo(kParamReal, name, "", "", nullptr, 0.0, 1.0, defaultValue);
}

double MetadataParam(const CCaptureParam& param, const char* item)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = param.GetInfo().GetMetadata();
    auto* accessor = static_cast<ICaptureParam*>(metadata->CreateObject(item, IDs::kParam, nullptr));
    if (accessor == nullptr)
        return -100.0;
    const double value = accessor->GetValue();
    metadata->DestroyObject(accessor, IDs::kParam);
    return value;
}

void SetMetadataParam(const CCaptureParam& param, const char* item, double value)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = param.GetInfo().GetMetadata();
    auto* accessor = static_cast<ICaptureParam*>(metadata->CreateObject(item, IDs::kParam, nullptr));
    ASSERT_NE(accessor, nullptr);
    accessor->SetValue(value);
    metadata->DestroyObject(accessor, IDs::kParam);
}

// A state document with one list entry and the given version.
bool WriteVersionedDocument(IWriteDataStream& stream, std::int32_t version, const char* propertyName)
{
    stream.WriteInt32("version", version);
    stream.WriteObject("properties",
                       CWriter(
                           [&](IWriteDataStream& list)
                           {
                               list.WriteInt32("pCount", 1);
                               return list.WriteObject(
                                   "p0", CWriter(
                                             [&](IWriteDataStream& element)
                                             {
                                                 element.WriteString("name", propertyName);
                                                 return element.WriteObject(
                                                     "value",
                                                     CWriter([](IWriteDataStream& v)
                                                             { return v.WriteBool("isNull", true); }));
                                             }));
                           }));
    return stream.WriteObject("collectionCounts",
                              CWriter(
                                  [&](IWriteDataStream& list)
                                  {
                                      list.WriteInt32("cCount", 1);
                                      return list.WriteObject(
                                          "c0", CWriter(
                                                    [&](IWriteDataStream& element)
                                                    {
                                                        element.WriteString("name", propertyName);
                                                        return element.WriteInt32("value", version);
                                                    }));
                                  }));
}

// levels groups, each holding the next as its only nested state.
bool WriteNestedGroups(IWriteDataStream& stream, int levels)
{
    bool result = stream.WriteInt32("version", 5);
    if (levels == 0)
        return result;
    return stream.WriteObject(
               "groups", CWriter(
                             [levels](IWriteDataStream& list)
                             {
                                 list.WriteInt32("gCount", 1);
                                 return list.WriteObject(
                                     "g0",
                                     CWriter(
                                         [levels](IWriteDataStream& element)
                                         {
                                             element.WriteString("name", "g");
                                             return element.WriteObject(
                                                 "value",
                                                 CWriter([levels](IWriteDataStream& value)
                                                         { return WriteNestedGroups(value, levels - 1); }));
                                         }));
                             })) &&
           result;
}

int NestedGroupDepth(const CModelState& state)
{
    int depth = 1;
    const CModelState* current = &state;
    while (!current->GetGroups().empty())
    {
        current = &current->GetGroups().front().GetValue();
        ++depth;
    }
    return depth;
}

} // namespace

TEST(CModelState, EmptyDictionaryWritesOnlyTheVersion)
{
    CModel model;
    CModelState state;
    state.CaptureFrom(model.Objects(), nullptr, false);

    Serialization::CMemDataObject document;
    ASSERT_TRUE(state.Serialize(document));
    std::int32_t version = 0;
    EXPECT_TRUE(document.ReadInt32("version", version));
    EXPECT_EQ(version, 5);

    const std::string expected =
        XmlText(CWriter([](IWriteDataStream& stream) { return stream.WriteInt32("version", 5); }));
    EXPECT_EQ(XmlText(state), expected);
}

TEST(CModelState, DocumentListsElementsInNameOrder)
{
    CModel model;
    model.AddParam("b", 0.25);
    model.AddParam("a", 0.75);
    model.AddString("title", "Lead");
    model.AddCollection("Rows", 4, 16.0);
    CModelState state;
    state.CaptureFrom(model.Objects(), nullptr, false);

    Serialization::CMemDataObject document;
    ASSERT_TRUE(state.Serialize(document));
    EXPECT_FALSE(document.HasValue("curves"));
    EXPECT_FALSE(document.HasValue("meta"));
    EXPECT_TRUE(Inspect(document, "params",
                        [](const IReadDataStream& list)
                        {
                            std::int32_t count = 0;
                            EXPECT_TRUE(list.ReadInt32("pCount", count));
                            EXPECT_EQ(count, 2);
                            EXPECT_TRUE(Inspect(list, "p0",
                                                [](const IReadDataStream& element)
                                                {
                                                    EXPECT_EQ(ReadText(element, "name"), "a");
                                                    double value = 0.0;
                                                    EXPECT_TRUE(element.ReadDouble("value", value));
                                                    EXPECT_DOUBLE_EQ(value, 0.75);
                                                }));
                            EXPECT_TRUE(Inspect(list, "p1",
                                                [](const IReadDataStream& element)
                                                { EXPECT_EQ(ReadText(element, "name"), "b"); }));
                        }));
    EXPECT_TRUE(Inspect(document, "strings",
                        [](const IReadDataStream& list)
                        {
                            EXPECT_TRUE(Inspect(list, "s0",
                                                [](const IReadDataStream& element)
                                                {
                                                    EXPECT_EQ(ReadText(element, "name"), "title");
                                                    EXPECT_EQ(ReadText(element, "value"), "Lead");
                                                }));
                        }));
    EXPECT_TRUE(Inspect(document, "collectionCounts",
                        [](const IReadDataStream& list)
                        {
                            EXPECT_TRUE(Inspect(list, "c0",
                                                [](const IReadDataStream& element)
                                                {
                                                    EXPECT_EQ(ReadText(element, "name"), "Rows.count");
                                                    std::int32_t value = 0;
                                                    EXPECT_TRUE(element.ReadInt32("value", value));
                                                    EXPECT_EQ(value, 4);
                                                }));
                        }));
}

TEST(CModelState, XmlRoundTripReproducesTheState)
{
    CMTSharedMetadata metadata;
    metadata.AddParamItem("color", UnitRange("Color", 0.0));
    CModel source;
    CCaptureParam* gain = source.AddParam("Gain", 0.5, 0.0, &metadata);
    SetMetadataParam(*gain, "color", 0.25);
    source.AddParam("Drive", 0.125);
    source.AddString("title", "Lead");
    source.AddCurve("Shape", 0.375);
    source.AddCollection("Rows", 3, 16.0);

    CModelState captured;
    captured.CaptureFrom(source.Objects(), nullptr, false);
    ASSERT_EQ(captured.GetMeta().size(), 1u);
    EXPECT_STREQ(captured.GetMeta().front().GetName(), "Gain.meta");

    const std::string text = XmlText(captured);
    Serialization::CXmlDataObject document("state");
    ASSERT_TRUE(document.LoadFromString(text.c_str()));
    CModelState reread;
    ASSERT_TRUE(reread.DeSerialize(document));
    EXPECT_EQ(XmlText(reread), text);

    CModel target;
    CCaptureParam* targetGain = target.AddParam("Gain", 0.9, 0.0, &metadata);
    CCaptureParam* drive = target.AddParam("Drive", 0.9);
    CCaptureString* title = target.AddString("title", "Clean");
    CCaptureCurve* shape = target.AddCurve("Shape", 0.0);
    CTestCollection* rows = target.AddCollection("Rows", 1, 16.0);
    reread.ApplyTo(target.Objects());
    EXPECT_DOUBLE_EQ(targetGain->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(MetadataParam(*targetGain, "color"), 0.25);
    EXPECT_DOUBLE_EQ(drive->GetValue(), 0.125);
    EXPECT_STREQ(title->GetValue(), "Lead");
    EXPECT_DOUBLE_EQ(CurveValue(*shape), 0.375);
    EXPECT_EQ(rows->GetCount(), 3);
}

TEST(CModelState, VersionDecidesWhichListsAreRead)
{
    CModelState state;
    Serialization::CMemDataObject version3;
    ASSERT_TRUE(WriteVersionedDocument(version3, 3, "Skin"));
    ASSERT_TRUE(state.DeSerialize(version3));
    ASSERT_EQ(state.GetProperties().size(), 1u);
    EXPECT_STREQ(state.GetProperties().front().GetName(), "Skin");
    EXPECT_EQ(state.GetProperties().front().GetValue(), nullptr);
    ASSERT_EQ(state.GetCollectionCounts().size(), 1u);

    // Version 1 knows neither custom properties nor collection counts: both lists stay.
    Serialization::CMemDataObject version1;
    ASSERT_TRUE(WriteVersionedDocument(version1, 1, "Other"));
    ASSERT_TRUE(state.DeSerialize(version1));
    ASSERT_EQ(state.GetProperties().size(), 1u);
    EXPECT_STREQ(state.GetProperties().front().GetName(), "Skin");
    ASSERT_EQ(state.GetCollectionCounts().size(), 1u);
    EXPECT_EQ(state.GetCollectionCounts().front().GetValue(), 3);
}

TEST(CModelState, MissingListEmptiesFromCompleteStreamAndStaysFromPartialOne)
{
    CModel model;
    model.AddParam("Gain", 0.5);
    CModelState state;
    state.CaptureFrom(model.Objects(), nullptr, false);
    ASSERT_EQ(state.GetParams().size(), 1u);

    Serialization::CMemDataObject versionOnly;
    versionOnly.WriteInt32("version", 5);
    const Corvel::Test::CPartialStreamView partial(versionOnly, true);
    EXPECT_TRUE(state.DeSerialize(partial));
    EXPECT_TRUE(state.IsIncremental());
    EXPECT_EQ(state.GetParams().size(), 1u);

    EXPECT_TRUE(state.DeSerialize(versionOnly));
    EXPECT_FALSE(state.IsIncremental());
    EXPECT_TRUE(state.GetParams().empty());
}

TEST(CModelState, ObjectMissingFromTheStateIsResetOnlyByAFullState)
{
    struct Case
    {
        const char* what;
        bool incremental;
        bool notPersistent;
        double expected;
    };
    const Case cases[] = {
        {"full state resets", false, false, 0.25},
        {"incremental state keeps", true, false, 0.75},
        {"not persistent is neither reset nor set", false, true, 0.75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CModel source;
        source.AddParam("Drive", 0.5);
        CModelState state;
        state.CaptureFrom(source.Objects(), nullptr, c.incremental);

        CMTSharedMetadata metadata;
        if (c.notPersistent)
            metadata.AddParamItem("persistent", UnitRange("Persistent", 0.0));
        CModel target;
        CCaptureParam* gain = target.AddParam("Gain", 0.75, 0.25, c.notPersistent ? &metadata : nullptr);
        CCaptureParam* drive = target.AddParam("Drive", 0.0);
        state.ApplyTo(target.Objects());
        EXPECT_DOUBLE_EQ(gain->GetValue(), c.expected);
        EXPECT_DOUBLE_EQ(drive->GetValue(), 0.5);
    }

    // A stored value is not set on an object that is not persistent either.
    CMTSharedMetadata metadata;
    metadata.AddParamItem("persistent", UnitRange("Persistent", 0.0));
    CModel source;
    source.AddParam("Gain", 0.5);
    CModelState state;
    state.CaptureFrom(source.Objects(), nullptr, false);
    CModel target;
    CCaptureParam* gain = target.AddParam("Gain", 0.75, 0.25, &metadata);
    state.ApplyTo(target.Objects());
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.75);
}

TEST(CModelState, LockedParamKeepsItsValueUnderPresetAndTakesItUnderUndo)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedParam(true);
    struct Case
    {
        const char* context;
        bool throughDocument;
        double expected;
    };
    const Case cases[] = {
        {"Preset", false, 0.75},
        {"Preset", true, 0.75},
        {"Undo", false, 0.5},
        {"Undo", true, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.context) + (c.throughDocument ? " read" : " captured"));
        CModel source;
        source.AddParam("Gain", 0.5, 0.0, &metadata);
        const CContext context(c.context);
        CModelState state;
        if (c.throughDocument)
        {
            CModelState captured;
            captured.CaptureFrom(source.Objects(), nullptr, false);
            Serialization::CMemDataObject document(context.Get());
            ASSERT_TRUE(captured.Serialize(document));
            ASSERT_TRUE(state.DeSerialize(document));
            EXPECT_STREQ(state.GetContext().GetValue("ApplicativeContext"), c.context);
        }
        else
        {
            state.CaptureFrom(source.Objects(), context.Get(), false);
        }

        CModel target;
        CCaptureParam* gain = target.AddParam("Gain", 0.75, 0.0, &metadata);
        state.ApplyTo(target.Objects());
        EXPECT_DOUBLE_EQ(gain->GetValue(), c.expected);
        EXPECT_DOUBLE_EQ(MetadataParam(*gain, "locked"), 1.0);
    }
}

TEST(CModelState, MetadataIsStoredOnlyForItemsThePolicyLetsThrough)
{
    CMTSharedMetadata lockedOnly;
    lockedOnly.AddLockedParam(true);
    CModel model;
    model.AddParam("Plain", 0.5);
    model.AddParam("Gain", 0.5, 0.0, &lockedOnly);

    const CContext preset("Preset");
    CModelState state;
    state.CaptureFrom(model.Objects(), preset.Get(), false);
    EXPECT_TRUE(state.GetMeta().empty());
    EXPECT_EQ(state.GetParams().size(), 2u);

    const CContext undo("Undo");
    state.CaptureFrom(model.Objects(), undo.Get(), false);
    ASSERT_EQ(state.GetMeta().size(), 1u);
    const CModelState& items = state.GetMeta().front().GetValue();
    ASSERT_EQ(items.GetParams().size(), 1u);
    EXPECT_STREQ(items.GetParams().front().GetName(), "locked");
    EXPECT_DOUBLE_EQ(items.GetParams().front().GetValue(), 1.0);
}

TEST(CModelState, CollectionCountIsSetBeforeTheValuesOfNewItems)
{
    CModel source;
    source.AddCollection("Rows", 4, 16.0);
    source.AddParam("Rows.3.level", 0.5);
    CModelState state;
    state.CaptureFrom(source.Objects(), nullptr, false);

    CModel target;
    CTestCollection* rows = target.AddCollection("Rows", 2, 16.0);
    CCaptureParam* added = nullptr;
    rows->onSetCount = [&](std::int32_t count)
    {
        if (count == 4 && added == nullptr)
            added = target.AddParam("Rows.3.level", 0.0);
    };
    state.ApplyTo(target.Objects());
    EXPECT_EQ(rows->GetCount(), 4);
    ASSERT_NE(added, nullptr);
    EXPECT_DOUBLE_EQ(added->GetValue(), 0.5);
}

TEST(CModelState, StoredCollectionCountIsCappedByTheCollectionLimits)
{
    struct Case
    {
        std::int32_t stored;
        std::int32_t expected;
    };
    const Case cases[] = {{7, 7}, {1000, 16}, {2147483647, 16}, {-5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Serialization::CMemDataObject document;
        document.WriteInt32("version", 5);
        document.WriteObject("collectionCounts",
                             CWriter(
                                 [&](IWriteDataStream& list)
                                 {
                                     list.WriteInt32("cCount", 1);
                                     return list.WriteObject(
                                         "c0", CWriter(
                                                   [&](IWriteDataStream& element)
                                                   {
                                                       element.WriteString("name", "Rows.count");
                                                       return element.WriteInt32("value", c.stored);
                                                   }));
                                 }));
        CModelState state;
        ASSERT_TRUE(state.DeSerialize(document));
        CModel target;
        CTestCollection* rows = target.AddCollection("Rows", 2, 16.0);
        state.ApplyTo(target.Objects());
        EXPECT_EQ(rows->GetCount(), c.expected);
    }
}

TEST(CModelState, SuffixesAreCutOnlyFromNamesThatEndWithThem)
{
    CMTSharedMetadata metadata;
    metadata.AddParamItem("color", UnitRange("Color", 0.0));
    auto writeElement = [](IWriteDataStream& list, const char* entry, const char* name,
                           std::function<bool(IWriteDataStream&)> value)
    {
        return list.WriteObject(entry, CWriter(
                                           [&](IWriteDataStream& element)
                                           {
                                               element.WriteString("name", name);
                                               return value(element);
                                           }));
    };
    Serialization::CMemDataObject document;
    document.WriteInt32("version", 5);
    document.WriteObject("collectionCounts", CWriter(
                                                 [&](IWriteDataStream& list)
                                                 {
                                                     list.WriteInt32("cCount", 3);
                                                     auto count = [](std::int32_t n) {
                                                         return [n](IWriteDataStream& e)
                                                         { return e.WriteInt32("value", n); };
                                                     };
                                                     writeElement(list, "c0", "R", count(9));
                                                     writeElement(list, "c1", "Rows", count(9));
                                                     return writeElement(list, "c2", "RowsXcount", count(9));
                                                 }));
    document.WriteObject(
        "meta", CWriter(
                    [&](IWriteDataStream& list)
                    {
                        list.WriteInt32("mCount", 2);
                        auto colorState = [](IWriteDataStream& e)
                        {
                            return e.WriteObject(
                                "value", CWriter(
                                             [](IWriteDataStream& nested)
                                             {
                                                 nested.WriteInt32("version", 5);
                                                 return nested.WriteObject(
                                                     "params",
                                                     CWriter(
                                                         [](IWriteDataStream& params)
                                                         {
                                                             params.WriteInt32("pCount", 1);
                                                             return params.WriteObject(
                                                                 "p0", CWriter(
                                                                           [](IWriteDataStream& p)
                                                                           {
                                                                               p.WriteString("name", "color");
                                                                               return p.WriteDouble("value",
                                                                                                    0.5);
                                                                           }));
                                                         }));
                                             }));
                        };
                        writeElement(list, "m0", "GainXmeta", colorState);
                        return writeElement(list, "m1", "Gain", colorState);
                    }));
    CModelState state;
    ASSERT_TRUE(state.DeSerialize(document));

    CModel target;
    CTestCollection* rows = target.AddCollection("Rows", 2, 16.0);
    CCaptureParam* gain = target.AddParam("Gain", 0.5, 0.0, &metadata);
    SetMetadataParam(*gain, "color", 0.75);
    state.ApplyTo(target.Objects());
    EXPECT_EQ(rows->GetCount(), 2);
    EXPECT_DOUBLE_EQ(MetadataParam(*gain, "color"), 0.75);
}

TEST(CModelState, NestingDeeperThanTheLimitFailsCleanly)
{
    Serialization::CMemDataObject allowed;
    ASSERT_TRUE(WriteNestedGroups(allowed, CModelState::kMaxNestingDepth - 1));
    CModelState state;
    ASSERT_TRUE(state.DeSerialize(allowed));
    EXPECT_EQ(NestedGroupDepth(state), CModelState::kMaxNestingDepth);

    Serialization::CMemDataObject tooDeep;
    ASSERT_TRUE(WriteNestedGroups(tooDeep, 200));
    CModelState deep;
    EXPECT_FALSE(deep.DeSerialize(tooDeep));
    EXPECT_LE(NestedGroupDepth(deep), CModelState::kMaxNestingDepth);

    // The limit counts the nesting of one read: a later read starts from the top again.
    CModelState again;
    EXPECT_TRUE(again.DeSerialize(allowed));
}

TEST(CModelState, NullCurveLeavesTheTargetUnchanged)
{
    Serialization::CMemDataObject document;
    document.WriteInt32("version", 5);
    document.WriteObject(
        "curves", CWriter(
                      [](IWriteDataStream& list)
                      {
                          list.WriteInt32("cCount", 1);
                          return list.WriteObject(
                              "c0", CWriter(
                                        [](IWriteDataStream& element)
                                        {
                                            element.WriteString("name", "Shape");
                                            return element.WriteObject(
                                                "value", CWriter([](IWriteDataStream& v)
                                                                 { return v.WriteBool("isNull", true); }));
                                        }));
                      }));
    CModelState state;
    ASSERT_TRUE(state.DeSerialize(document));
    ASSERT_EQ(state.GetCurves().size(), 1u);

    CModel target;
    CCaptureCurve* shape = target.AddCurve("Shape", 0.625);
    state.ApplyTo(target.Objects());
    EXPECT_DOUBLE_EQ(CurveValue(*shape), 0.625);
}

TEST(CModelState, GroupContentIsANestedState)
{
    CModel members;
    members.AddParam("Level", 0.5);
    members.AddString("Label", "Lead");
    CObjectsGroup sourceGroup;
    sourceGroup.AddObject("Level", members.Objects().GetObject("Level"));
    sourceGroup.AddObject("Label", members.Objects().GetObject("Label"));
    CModel source;
    auto* sourceObject = new Runtime::CDynamicObject();
    sourceObject->AddInterface<IObjectsGroup>(&sourceGroup, 0, IDs::kObjectsGroup);
    ASSERT_TRUE(source.Objects().AddObject("Voices", sourceObject, 1));

    CModelState state;
    state.CaptureFrom(source.Objects(), nullptr, false);
    ASSERT_EQ(state.GetGroups().size(), 1u);
    EXPECT_STREQ(state.GetGroups().front().GetName(), "Voices");
    EXPECT_EQ(state.GetGroups().front().GetValue().GetParams().size(), 1u);
    EXPECT_EQ(state.GetGroups().front().GetValue().GetStrings().size(), 1u);

    Serialization::CMemDataObject document;
    ASSERT_TRUE(state.Serialize(document));
    CModelState reread;
    ASSERT_TRUE(reread.DeSerialize(document));

    // The target group has a member the state does not know: a full state resets it.
    CModel targetMembers;
    CCaptureParam* level = targetMembers.AddParam("Level", 0.0);
    CCaptureString* label = targetMembers.AddString("Label", "Clean");
    CCaptureParam* extra = targetMembers.AddParam("Extra", 0.75, 0.25);
    CObjectsGroup targetGroup;
    targetGroup.AddObject("Level", targetMembers.Objects().GetObject("Level"));
    targetGroup.AddObject("Label", targetMembers.Objects().GetObject("Label"));
    targetGroup.AddObject("Extra", targetMembers.Objects().GetObject("Extra"));
    CModel target;
    auto* targetObject = new Runtime::CDynamicObject();
    targetObject->AddInterface<IObjectsGroup>(&targetGroup, 0, IDs::kObjectsGroup);
    ASSERT_TRUE(target.Objects().AddObject("Voices", targetObject, 1));
    reread.ApplyTo(target.Objects());
    EXPECT_DOUBLE_EQ(level->GetValue(), 0.5);
    EXPECT_STREQ(label->GetValue(), "Lead");
    EXPECT_DOUBLE_EQ(extra->GetValue(), 0.25);
}

TEST(CModelState, CustomPropertyValuesRunTheProvidersInitialisersOnce)
{
    CTestInitProvider provider;
    Runtime::CDynamicObjectsDictionary source;
    AddProperty(source, "Skin", 3);
    CModelState captured(&provider);
    captured.CaptureFrom(source, nullptr, false);
    ASSERT_EQ(captured.GetProperties().size(), 1u);
    EXPECT_NE(captured.GetProperties().front().GetInitializer(), nullptr);
    EXPECT_TRUE(captured.ArePropertiesReady());

    Serialization::CMemDataObject document;
    ASSERT_TRUE(captured.Serialize(document));
    CModelState reread(&provider);
    ASSERT_TRUE(reread.DeSerialize(document));
    ASSERT_EQ(reread.GetProperties().size(), 1u);
    const auto* read = Corvel::Test::AsTestValue(*reread.GetProperties().front().GetValue());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_A, 3);
    EXPECT_FALSE(reread.ArePropertiesReady());

    Runtime::CDynamicObjectsDictionary target;
    Corvel::Test::CTestCustomProperty* skin = AddProperty(target, "Skin", 0);
    const int runsBefore = provider.runs;
    reread.ApplyTo(target);
    EXPECT_EQ(provider.runs, runsBefore + 1);
    EXPECT_EQ(provider.connected, &skin->GetInfo());
    EXPECT_EQ(Corvel::Test::AsTestValue(skin->GetValue())->m_A, 3);
    EXPECT_EQ(Corvel::Test::AsTestValue(skin->GetValue())->m_B, 7);
    EXPECT_TRUE(reread.ArePropertiesReady());

    // Ready values are applied as they are; a reset makes the next apply run them again.
    reread.ApplyTo(target);
    EXPECT_EQ(provider.runs, runsBefore + 1);
    reread.ResetPropertyInitializers();
    EXPECT_FALSE(reread.ArePropertiesReady());
    reread.ApplyTo(target);
    EXPECT_EQ(provider.runs, runsBefore + 2);
}

TEST(CModelState, ProviderReachesNestedStates)
{
    CModel members;
    members.AddParam("Level", 0.5);
    CObjectsGroup group;
    group.AddObject("Level", members.Objects().GetObject("Level"));
    CModel model;
    auto* object = new Runtime::CDynamicObject();
    object->AddInterface<IObjectsGroup>(&group, 0, IDs::kObjectsGroup);
    ASSERT_TRUE(model.Objects().AddObject("Voices", object, 1));
    CModelState state;
    state.CaptureFrom(model.Objects(), nullptr, false);
    ASSERT_EQ(state.GetGroups().size(), 1u);

    CTestInitProvider provider;
    EXPECT_EQ(state.SetPropertyInitProvider(&provider), nullptr);
    EXPECT_EQ(state.GetGroups().front().GetValue().GetPropertyInitProvider(), &provider);
    EXPECT_EQ(state.SetPropertyInitProvider(&provider), &provider);

    // Nested states read from a document take the reading state's provider.
    Serialization::CMemDataObject document;
    ASSERT_TRUE(state.Serialize(document));
    CModelState reread(&provider);
    ASSERT_TRUE(reread.DeSerialize(document));
    ASSERT_EQ(reread.GetGroups().size(), 1u);
    EXPECT_EQ(reread.GetGroups().front().GetValue().GetPropertyInitProvider(), &provider);
}

TEST(CModelState, HostileDocumentsFailWithoutHarm)
{
    using Write = std::function<bool(IWriteDataStream&)>;
    auto list = [](const char* entry, const char* countName, std::int32_t count, Write element) -> Write
    {
        return [=](IWriteDataStream& stream)
        {
            stream.WriteInt32("version", 5);
            return stream.WriteObject(entry, CWriter(
                                                 [=](IWriteDataStream& items)
                                                 {
                                                     items.WriteInt32(countName, count);
                                                     std::string first(countName);
                                                     first.replace(first.size() - 5, 5, "0");
                                                     return items.WriteObject(first.c_str(),
                                                                              CWriter(element));
                                                 }));
        };
    };
    auto param = [](IWriteDataStream& e)
    { return e.WriteString("name", "Gain") && e.WriteDouble("value", 0.5); };
    struct Case
    {
        const char* what;
        Write document;
        bool expected;
    };
    const Case cases[] = {
        {"forged huge count", list("params", "pCount", 2147483647, param), false},
        {"negative count", list("params", "pCount", -1, param), false},
        {"value of the wrong kind",
         list("params", "pCount", 1,
              [](IWriteDataStream& e)
              { return e.WriteString("name", "Gain") && e.WriteString("value", "loud"); }),
         false},
        {"unknown curve class",
         list("curves", "cCount", 1,
              [](IWriteDataStream& e)
              {
                  e.WriteString("name", "Shape");
                  return e.WriteObject("value", CWriter(
                                                    [](IWriteDataStream& v) {
                                                        return v.WriteBool("isNull", false) &&
                                                               v.WriteString("type", "{not-a-class}");
                                                    }));
              }),
         false},
        {"nested state that is no object",
         list("groups", "gCount", 1,
              [](IWriteDataStream& e)
              { return e.WriteString("name", "Voices") && e.WriteDouble("value", 1.0); }),
         false},
        {"version of the wrong kind", [](IWriteDataStream& s) { return s.WriteString("version", "5"); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Serialization::CMemDataObject document;
        c.document(document);
        CModelState state;
        EXPECT_EQ(state.DeSerialize(document), c.expected);
        EXPECT_LE(state.GetParams().size() + state.GetCurves().size() + state.GetGroups().size(), 1u);
    }
}

TEST(CModelState, GroupThatHoldsItselfIsCapturedToTheNestingLimit)
{
    CObjectsGroup group;
    CModel model;
    auto* object = new Runtime::CDynamicObject();
    object->AddInterface<IObjectsGroup>(&group, 0, IDs::kObjectsGroup);
    ASSERT_TRUE(model.Objects().AddObject("Loop", object, 1));
    ASSERT_TRUE(group.AddObject("Loop", object));

    CModelState state;
    state.CaptureFrom(model.Objects(), nullptr, false);
    EXPECT_EQ(NestedGroupDepth(state), CModelState::kMaxNestingDepth);

    // What was captured can be read back.
    Serialization::CMemDataObject document;
    ASSERT_TRUE(state.Serialize(document));
    CModelState reread;
    EXPECT_TRUE(reread.DeSerialize(document));
    EXPECT_EQ(NestedGroupDepth(reread), CModelState::kMaxNestingDepth);
    group.RemoveAllObjects();
}
