/*
 * Checks that a group passes on its members' value changes and merges their edit gestures into
 * one, and that groups and collections are exposed under the right interface identifiers. Members
 * are dynamic objects that answer identifiers with interface pointers, and the group uses
 * whichever of these a member offers. The group lists members without owning them, so tests
 * declare members first and let the group be destroyed before them. The later tests send a group's
 * values through XML and check the objects that CModelSerializationFactory builds, including the
 * flag that hands over ownership.
 */
#include "DataModel/CObjectsGroup.h"

#include "Core/CEventProvider.h"
#include "DataModel/CCapture.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/CObjectsGroupContentDeSerializer.h"
#include "DataModel/CObjectsGroupContentSerializer.h"
#include "DataModel/ICollection.h"
#include "DataModel/IValueSerializable.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace Corvel::DataModel {
namespace {

namespace IDs = ModelInterfaceIDs;
using Runtime::IDynamicObject;

// The group's three events, counted.
struct CGroupEvents
{
    // The counters attach to the group's events on construction, so this object is declared after
    // the group and destroyed before it. GetCount keeps adding up over the whole test.
    explicit CGroupEvents(const IConstObjectsGroup& group)
        : value(group.GetValueChangedEvent())
        , begun(group.GetCaptureBegunEvent())
        , ended(group.GetCaptureEndedEvent())
    {
    }
    Test::CNotificationCounter value;
    Test::CNotificationCounter begun;
    Test::CNotificationCounter ended;
};

// A parameter as the model exposes it: owned by its dynamic object.
struct CParamMember
{
    // The maximum is raised to 10 before the value is set, so that the numbers used by the tests
    // lie within the range.
    explicit CParamMember(double value, double defaultValue = 0.0)
    {
        param = new Objects::CCaptureParam();
        param->GetInfo().SetMaxValue(10.0);
        param->GetInfo().SetDefaultValue(defaultValue);
        param->SetValue(value);
        // The flag 1 hands the parameter to the dynamic object, which deletes it.
        object.reset(CModelSerializationFactory().CreateValueDeSerializer(param, 1, 0));
    }
    // Not owned through this pointer; it is valid only while object lives.
    Objects::CCaptureParam* param;
    std::unique_ptr<IDynamicObject> object;
};

// A member with a capture state and no value.
struct CCaptureOnlyMember
{
    CCaptureOnlyMember()
    {
        // Interfaces are stored as untyped pointers and cast back by whoever asks, so each must be
        // cast to exactly the interface that its identifier names. The 0 leaves ownership here,
        // because capture is a plain member.
        object.AddInterface(static_cast<Core::IConstCapture*>(&capture), 0, IDs::kConstCapture);
        object.AddInterface(static_cast<Core::ICapture*>(&capture), 0, IDs::kCapture);
    }
    Core::CCapture capture;
    Runtime::CDynamicObject object;
};

// A member with a value-changed event and no capture state.
struct CValueOnlyMember : public Core::IValueChangedEventProvider
{
    CValueOnlyMember()
    {
        // Registered without ownership: the dynamic object is a member of this struct and must not
        // delete it.
        object.AddInterface(static_cast<Core::IValueChangedEventProvider*>(this), 0, IDs::kValueChangedEventProvider);
    }
    Core::IEventProvider& GetValueChangedEvent() const override { return event; }
    // Mutable because the const getter hands out a reference that can be modified.
    mutable Core::CEventProvider event;
    Runtime::CDynamicObject object;
};

} // namespace

TEST(CObjectsGroup, OneGestureWhileAnyMemberIsEdited)
{
    // Members outlive the group that lists them.
    CCaptureOnlyMember a;
    CCaptureOnlyMember b;
    CObjectsGroup group;
    CGroupEvents events(group);
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    // A name can be used once only, even for a different object.
    EXPECT_FALSE(group.AddObject("a", &b.object));

    a.capture.BeginCapture();
    b.capture.BeginCapture();
    EXPECT_TRUE(group.IsCaptured());
    // The second member starts while the group is already captured, so no further begin is
    // announced.
    EXPECT_EQ(events.begun.GetCount(), 1);
    // The gesture lasts until the last captured member ends, so the end of the first one is not
    // announced.
    a.capture.EndCapture();
    EXPECT_TRUE(group.IsCaptured());
    EXPECT_EQ(events.ended.GetCount(), 0);
    b.capture.EndCapture();
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(events.begun.GetCount(), 1);
    EXPECT_EQ(events.ended.GetCount(), 1);
}

TEST(CObjectsGroup, AddingOrRemovingAnEditedMemberStartsOrEndsTheGesture)
{
    CCaptureOnlyMember member;
    CObjectsGroup group;
    CGroupEvents events(group);
    member.capture.BeginCapture();
    group.AddObject("m", &member.object);
    // Adding a member that is already being edited announces the begin, because the group goes
    // from idle to captured at that moment.
    EXPECT_EQ(events.begun.GetCount(), 1);
    EXPECT_TRUE(group.IsCaptured());
    group.RemoveObject("m");
    // The member itself is still captured. The group ends its gesture because no listed member is
    // being edited any more.
    EXPECT_EQ(events.ended.GetCount(), 1);
    EXPECT_FALSE(group.IsCaptured());

    // Once removed, the member no longer reaches the group.
    member.capture.EndCapture();
    member.capture.BeginCapture();
    EXPECT_EQ(events.begun.GetCount(), 1);
    EXPECT_EQ(events.ended.GetCount(), 1);
}

TEST(CObjectsGroup, MembersWithOnlyOneFacetStillTakePart)
{
    CCaptureOnlyMember captureOnly;
    CValueOnlyMember valueOnly;
    CObjectsGroup group;
    CGroupEvents events(group);
    group.AddObject("capture", &captureOnly.object);
    group.AddObject("value", &valueOnly.object);

    valueOnly.event.Notify();
    EXPECT_EQ(events.value.GetCount(), 1);
    // The call is forwarded to members that offer ICapture. The value-only member has none and is
    // passed over.
    group.BeginCapture();
    EXPECT_TRUE(captureOnly.capture.IsCaptured());
    EXPECT_EQ(events.begun.GetCount(), 1);
    group.EndCapture();
    EXPECT_FALSE(captureOnly.capture.IsCaptured());
    EXPECT_EQ(events.ended.GetCount(), 1);
}

TEST(CObjectsGroup, BeginCaptureLeavesReadOnlyMembersAlone)
{
    // Owned by the dynamic object created below, which gets the flag 1.
    auto* param = new Objects::CCaptureParam();
    param->GetInfo().SetMaxValue(1.0);
    std::unique_ptr<IDynamicObject> readOnly(CModelSerializationFactory().CreateValueSerializer(param, 1, 0));
    CObjectsGroup group;
    CGroupEvents events(group);
    group.AddObject("out", readOnly.get());
    // A read-only object does not answer the ICapture identifier, so the group has no way to start
    // an edit on it. With no member captured, the group stays idle and announces nothing.
    group.BeginCapture();
    EXPECT_FALSE(param->IsCaptured());
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(events.begun.GetCount(), 0);

    param->SetValue(0.5);
    // Reading is still possible, so value changes are forwarded as usual.
    EXPECT_EQ(events.value.GetCount(), 1);
}

TEST(CObjectsGroup, DestroyingTheGroupEndsTheGestureOnceAndLeavesNoListener)
{
    CParamMember member(1.0);
    // Lives outside the inner block, because the event that matters is raised while the group is
    // being destroyed and is counted afterwards.
    struct CIncrement : Core::ICommand
    {
        int count = 0;
        void Execute() override { ++count; }
    } ended;
    {
        CObjectsGroup group;
        group.GetCaptureEndedEvent().Connect(ended);
        group.AddObject("m", member.object.get());
        member.param->BeginCapture();
    }
    // The member was still captured when the group went away. Listeners that saw the begin
    // therefore also get an end.
    EXPECT_EQ(ended.count, 1);
    // The member outlives the group: its events must reach nothing of it.
    member.param->EndCapture();
    member.param->SetValue(2.0);
    EXPECT_EQ(ended.count, 1);
}

TEST(CObjectsGroup, AnObjectUnderTwoNamesKeepsForwardingUntilBothAreGone)
{
    CValueOnlyMember member;
    CObjectsGroup group;
    CGroupEvents events(group);
    group.AddObject("first", &member.object);
    group.AddObject("second", &member.object);
    group.RemoveObject("first");
    member.event.Notify();
    // At least one, because the test leaves open whether an object listed twice is forwarded once
    // or twice per change. What it fixes is that removing one name does not cut the connection.
    EXPECT_GE(events.value.GetCount(), 1);
    group.RemoveObject("second");
    // Taken after the last removal, so that only the following notification could change it.
    const int before = events.value.GetCount();
    member.event.Notify();
    EXPECT_EQ(events.value.GetCount(), before);
}

TEST(CObjectsGroupContentSerializer, EmptyGroupWritesNothingAndReadsNothing)
{
    CObjectsGroup group;
    Corvel::Test::CTestTreeStream stream;
    EXPECT_TRUE(CObjectsGroupContentSerializer(&group, nullptr).Serialize(stream));
    EXPECT_EQ(stream.GetSize(), 0u);
    CObjectsGroupContentDeSerializer reader(&group, nullptr);
    // HasRun tells that DeSerialize was called, not that it found data: it becomes true below
    // although nothing is read from the stream.
    EXPECT_FALSE(reader.HasRun());
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_TRUE(reader.HasRun());
    EXPECT_EQ(stream.GetReadCount(), 0);
}

TEST(CObjectsGroupContentValueDeSerializer, GroupValueRoundTripsThroughXml)
{
    CParamMember gain(2.0, 1.0);
    CParamMember level(3.0, 1.5);
    // Created with new because the factory call below receives the flag 1 and takes ownership.
    auto* group = new CObjectsGroup();
    group->AddObject("gain", gain.object.get());
    group->AddObject("level", level.object.get());
    std::unique_ptr<IDynamicObject> object(CModelSerializationFactory().CreateObjectsGroupDeSerializer(group, 1, 0));
    ASSERT_NE(object, nullptr);
    // The cast to const selects the const overload of GetInterface, which is enough for writing.
    auto* writer = static_cast<const Serialization::IValueSerialize*>(
        static_cast<const IDynamicObject&>(*object).GetInterface(IDs::kValueSerialize));
    auto* reader = static_cast<Serialization::IValueDeSerialize*>(object->GetInterface(IDs::kValueDeSerialize));
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);

    Serialization::CXmlDataObject document("Preset");
    Serialization::CWriteDataStreamAttribute out(&document, "Amp");
    ASSERT_TRUE(writer->Serialize(out));
    // The trip goes through text and a second document, so formatting and parsing are covered too.
    // SaveToString allocates the text, and the caller frees it with delete[].
    char* text = nullptr;
    ASSERT_TRUE(document.SaveToString(text));
    Serialization::CXmlDataObject reread("Preset");
    ASSERT_TRUE(reread.LoadFromString(text));
    delete[] text;

    // Moves both values away from the saved 2.0 and 3.0, so the later checks pass only if reading
    // really restores them.
    gain.param->SetValue(7.0);
    level.param->SetValue(8.0);
    Serialization::CReadDataStreamAttribute in(&reread, "Amp");
    EXPECT_TRUE(reader->DeSerialize(in));
    EXPECT_EQ(gain.param->GetValue(), 2.0);
    EXPECT_EQ(level.param->GetValue(), 3.0);

    // Without the entry: a partial stream keeps the members, a complete one resets them.
    Corvel::Test::CPartialStreamView partial(reread, true);
    // For a partial stream a missing entry means "unchanged": the read succeeds and gain stays at
    // 2.0.
    Serialization::CReadDataStreamAttribute missingPartial(&partial, "Other");
    EXPECT_TRUE(reader->DeSerialize(missingPartial));
    EXPECT_EQ(gain.param->GetValue(), 2.0);
    Serialization::CReadDataStreamAttribute missingFull(&reread, "Other");
    // For a complete stream the missing entry is a failure, yet the members are still set to their
    // defaults, 1.0 and 1.5.
    EXPECT_FALSE(reader->DeSerialize(missingFull));
    EXPECT_EQ(gain.param->GetValue(), 1.0);
    EXPECT_EQ(level.param->GetValue(), 1.5);

    // Destroys the group while its members still exist. The change below must then find no
    // listener left behind.
    object.reset();
    // The group went with its dynamic object and let go of the members.
    gain.param->SetValue(4.0);
}

namespace {

// Holds the collection identifiers as well as the group ones, so the exact set comparisons also
// prove which interfaces are not answered.
const char* const kGroupIDs[] = {
    IDs::kConstObjectsGroup, IDs::kObjectsGroup, IDs::kValueChangedEventProvider, IDs::kConstCapture,
    IDs::kConstObjectInfo,   IDs::kValueSerialize, IDs::kCapture,               IDs::kValueSerializable,
    IDs::kValueDeSerialize,  IDs::kConstCollection, IDs::kCollection,
};

// Asks through a const reference, so what counts is what the const GetInterface answers.
std::set<std::string> AnsweredGroupInterfaces(const IDynamicObject& object)
{
    std::set<std::string> answered;
    for (const char* id : kGroupIDs)
        if (object.GetInterface(id) != nullptr)
            answered.insert(id);
    return answered;
}

class CTestCollection : public ICollection
{
public:
    // The flag belongs to the test and is written by the destructor, so it must outlive the
    // collection. Null means that nobody is watching.
    explicit CTestCollection(bool* destroyed = nullptr) : m_pDestroyed(destroyed) {}
    ~CTestCollection() override
    {
        if (m_pDestroyed != nullptr)
            *m_pDestroyed = true;
    }
    std::int32_t GetCount() const override { return m_Count; }
    void SetCount(std::int32_t count) override { m_Count = count; }
    void Disconnect() override {}
    Core::TIArgEventProvider<int>& GetCountWillChangeEvent() const override { return *m_pWillChange; }
    Core::IEventProvider& GetCountChangedEvent() const override { return m_Changed; }
    ICollectionItem* GetItem(int) const override { return nullptr; }
    bool PreCompile() override { return true; }
    const Objects::IConstParamInfo* GetCountInfo() const override { return nullptr; }

private:
    bool* m_pDestroyed;
    std::int32_t m_Count = 0;
    Core::TIArgEventProvider<int>* m_pWillChange = nullptr;
    mutable Core::CEventProvider m_Changed;
};

} // namespace

TEST(CModelSerializationFactory, ObjectsGroupRowsAnswerTheirIdentifiers)
{
    CObjectsGroup group;
    const CModelSerializationFactory factory;
    // The flag 0 matters here: the group is on the stack and shared by both objects, so neither
    // may delete it.
    std::unique_ptr<IDynamicObject> readOnly(factory.CreateObjectsGroupSerializer(&group, 0, 0));
    std::unique_ptr<IDynamicObject> writable(factory.CreateObjectsGroupDeSerializer(&group, 0, 0));
    ASSERT_NE(readOnly, nullptr);
    ASSERT_NE(writable, nullptr);

    EXPECT_EQ(AnsweredGroupInterfaces(*readOnly),
              (std::set<std::string>{IDs::kConstObjectsGroup, IDs::kValueChangedEventProvider,
                                     IDs::kConstCapture, IDs::kConstObjectInfo, IDs::kValueSerialize}));
    EXPECT_EQ(
        AnsweredGroupInterfaces(*writable),
        (std::set<std::string>{IDs::kConstObjectsGroup, IDs::kObjectsGroup, IDs::kValueChangedEventProvider,
                               IDs::kConstCapture, IDs::kConstObjectInfo, IDs::kValueSerialize, IDs::kCapture,
                               IDs::kValueSerializable, IDs::kValueDeSerialize}));
    // With several base classes the address of each interface inside the group can differ. The
    // expected pointer is therefore cast to the same interface before it is compared.
    EXPECT_EQ(writable->GetInterface(IDs::kObjectsGroup), static_cast<IObjectsGroup*>(&group));
    EXPECT_EQ(writable->GetInterface(IDs::kConstObjectsGroup), static_cast<IConstObjectsGroup*>(&group));
    EXPECT_EQ(writable->GetInterface(IDs::kCapture), static_cast<Core::ICapture*>(&group));
    EXPECT_EQ(writable->GetInterface(IDs::kConstObjectInfo), static_cast<const IConstObjectInfo*>(&group.GetInfo()));
    // Both identifiers lead to the same object, so reading through either one has the same effect.
    EXPECT_EQ(writable->GetInterface(IDs::kValueDeSerialize),
              static_cast<Serialization::IValueDeSerialize*>(
                  static_cast<Serialization::IValueSerializable*>(writable->GetInterface(IDs::kValueSerializable))));
    // Without a group no object is made, even when ownership is offered.
    EXPECT_EQ(factory.CreateObjectsGroupDeSerializer(nullptr, 1, 0), nullptr);
}

TEST(CModelSerializationFactory, CollectionRowsAnswerTheirIdentifiersAndOwnPerTheFlag)
{
    const CModelSerializationFactory factory;
    // Declared before the dynamic object, whose end sets it through the collection's destructor.
    bool destroyed = false;
    auto* collection = new CTestCollection(&destroyed);
    std::unique_ptr<IDynamicObject> writable(factory.CreateCollectionObject(collection, 1, 0));
    ASSERT_NE(writable, nullptr);
    EXPECT_EQ(AnsweredGroupInterfaces(*writable),
              (std::set<std::string>{IDs::kConstCollection, IDs::kCollection}));
    EXPECT_EQ(writable->GetInterface(IDs::kCollection), static_cast<ICollection*>(collection));
    EXPECT_EQ(writable->GetInterface(IDs::kConstCollection), static_cast<IConstCollection*>(collection));
    writable.reset();
    EXPECT_TRUE(destroyed);

    // On the stack, so it must be passed with the flag 0.
    CTestCollection kept;
    std::unique_ptr<IDynamicObject> readOnly(factory.CreateConstCollectionObject(&kept, 0, 0));
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(AnsweredGroupInterfaces(*readOnly), (std::set<std::string>{IDs::kConstCollection}));
    EXPECT_EQ(readOnly->GetInterface(IDs::kConstCollection), static_cast<IConstCollection*>(&kept));
}

} // namespace Corvel::DataModel
