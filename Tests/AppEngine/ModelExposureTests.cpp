/*
 * Checks how the objects of one skin model are made available in another, either through proxies
 * that cross threads or by sharing the objects themselves, and how metadata changes are passed on
 * to commands. In the proxy tests the source lives on a message-loop thread, while the target's
 * updates wait in a manual invoker until the test drains it, which makes the moment of delivery
 * visible. What the target adopts refers to its source, so each test or fixture empties the target
 * while the source, its thread and the listeners still exist.
 */
#include "AppEngine/ModelExposure.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModelExposure.h"
#include "DataModel/CAction.h"
#include "DataModel/CMTCaptureParam.h"
#include "DataModel/CMTCaptureString.h"
#include "DataModel/CMTCaptureSurface.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/INamedObjectsFactory.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/RuntimeIdentifiers.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::DataModel
{
namespace
{

namespace IDs = ModelInterfaceIDs;
using AppEngine::CSkinModelExposure;
using AppEngine::ISkinModel;
using Add = Corvel::Test::CFakeSkinModel::Add;

using Corvel::Test::CLambdaCommand;

// The count is atomic so that a test may read it whichever thread ran the command.
class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

// Offers one param under both the writable and the constant interface ID. The dynamic object is
// handed over to the model it is added to, while the param stays a member or local of the test and
// has to outlive that model's use of it.
Runtime::CDynamicObject* ParamObject(Objects::CMTCaptureParam& param)
{
    auto* object = new Runtime::CDynamicObject;
    object->AddInterface<ISkinModel::ICaptureParam>(&param, 0, IDs::kParam);
    object->AddInterface<ISkinModel::IConstCaptureParam>(&param, 0, IDs::kConstParam);
    return object;
}

// Works on a copy and orders it by path, so that the comparisons do not depend on the order in
// which the source's objects are walked.
std::vector<Add> Sorted(std::vector<Add> adds)
{
    std::sort(adds.begin(), adds.end(), [](const Add& a, const Add& b) { return a.path < b.path; });
    return adds;
}

// The source model runs on its own message-loop thread, the target on the test's
// thread, whose posted commands run when the test drains them.
class ModelExposureTest : public ::testing::Test
{
protected:
    ModelExposureTest()
    {
        // Makes room for the values 4.0 and 7.0 that the thread test writes to this param.
        m_Gain.GetInfo().SetMaxValue(10.0);
        m_Source.AddExposed("Gain", ParamObject(m_Gain));
        m_Source.AddExposed("Level", ParamObject(m_Level));
        // Added to the object table without AddExposed, so the source has this object but does not
        // list it as exposed.
        m_Source.GetObjects().AddObject("Hidden", ParamObject(m_Hidden), 1);
    }
    // The order matters: the proxies are destroyed while the source's loop can still serve their
    // disconnects, then whatever they left queued for the test's thread is run, and only then does
    // the loop stop.
    ~ModelExposureTest() override
    {
        m_Target.RemoveAll();
        m_User.Drain();
        m_Loop.Stop();
    }

    // Gives null both when the path is unknown and when its object has no writable param. The cast
    // holds because ParamObject and the proxies register the pointer as an ICaptureParam under
    // this same ID.
    ISkinModel::ICaptureParam* FindParam(const char* path)
    {
        Runtime::IDynamicObject* object = m_Target.GetObjects().GetObject(path);
        return object ? static_cast<ISkinModel::ICaptureParam*>(object->GetInterface(IDs::kParam)) : nullptr;
    }

    // Members are destroyed in reverse order, so the two models at the end go before the params
    // and the invokers they point to.
    System::CMessageLoopThread m_Loop;
    Corvel::Test::CManualThreadInvoker m_User;
    Objects::CMTCaptureParam m_Gain;
    Objects::CMTCaptureParam m_Level;
    Objects::CMTCaptureParam m_Hidden;
    Corvel::Test::CFakeSkinModel m_Source{"M", &m_Loop};
    Corvel::Test::CFakeSkinModel m_Target{"skin", &m_User};
};

TEST_F(ModelExposureTest, AnObjectPathWithoutTheModelNameAddsOneProxyAndNoPublishedModel)
{
    // With false the filter asks for the object alone; the next test requires the same path with
    // true and also gets the model published as "M". Level is exposed by the source too, but is
    // not required and so gets no proxy.
    CSkinModelExposure filter(false);
    filter.Require("M.Gain");
    EXPECT_TRUE(ExposeNamedObjectsToThread(m_Target, m_Source, &filter));
    EXPECT_EQ(m_Target.GetAdds(), (std::vector<Add>{{"Param", "M.Gain"}}));
    EXPECT_EQ(m_Target.GetObjects().GetObject("M"), nullptr);
    ASSERT_NE(FindParam("M.Gain"), nullptr);
    EXPECT_EQ(m_Target.GetAdoptedCount(), 1u);
}

TEST_F(ModelExposureTest, TheNamedModelIsPublishedWithAProxyFactoryOverAllItsObjects)
{
    CSkinModelExposure required(true);
    required.Require("M.Gain");
    EXPECT_TRUE(ExposeNamedObjectsToThread(m_Target, m_Source, &required));
    EXPECT_EQ(m_Target.GetAdds(), (std::vector<Add>{{"Param", "M.Gain"}}));

    Runtime::IDynamicObject* published = m_Target.GetObjects().GetObject("M");
    ASSERT_NE(published, nullptr);
    // The published interface is the source model itself, not a proxy for it.
    EXPECT_EQ(published->GetInterface("{B016A005-F4AF-4481-90F5-E26269045BAE}"),
              static_cast<ISkinModel*>(&m_Source));
    auto* factory = static_cast<Runtime::INamedObjectsFactory*>(
        published->GetInterface(Runtime::kNamedObjectsFactoryInterfaceID));
    ASSERT_NE(factory, nullptr);
    // Objects that are not exposed are still reachable on demand.
    void* hidden = factory->CreateObject("Hidden", IDs::kConstParam, &m_User);
    ASSERT_NE(hidden, nullptr);
    // An object made on demand goes back to the factory that made it, under the ID it was
    // requested with, while the published model still holds that factory.
    EXPECT_TRUE(factory->DestroyObject(hidden, IDs::kConstParam));
    EXPECT_EQ(m_Target.GetObjects().GetObject("M.Hidden"), nullptr);
}

TEST_F(ModelExposureTest, AnUnnamedSourceGivesBarePathsAndPublishesNothing)
{
    Corvel::Test::CFakeSkinModel unnamed("", &m_Loop);
    unnamed.AddExposed("Gain", ParamObject(m_Gain));
    // A null filter sets no limit: whatever the source exposes is taken.
    EXPECT_TRUE(ExposeNamedObjectsToThread(m_Target, unnamed, nullptr));
    EXPECT_EQ(m_Target.GetAdds(), (std::vector<Add>{{"Param", "Gain"}}));
    EXPECT_EQ(m_Target.GetObjects().GetObject(""), nullptr);
    ASSERT_NE(FindParam("Gain"), nullptr);
    m_Target.RemoveAll(); // the proxy goes before its source
}

// The kind is chosen by a fixed precedence, not by the order of the AddInterface calls. "Both"
// registers its param first and still becomes a Surface, "Act" becomes an Action although it
// offers a param, and "Text" becomes a String although its constant interface comes first. "Other"
// is passed over without failing the result.
TEST_F(ModelExposureTest, EachObjectGetsOneProxyOfTheFirstKindItOffers)
{
    Objects::CMTCaptureSurface surface;
    Objects::CMTCaptureParam param;
    Objects::CMTCaptureString text;
    CCountingCommand executed;
    Objects::CAction action(&executed, 0);
    Corvel::Test::CFakeSkinModel source("S", &m_Loop);

    auto* both = new Runtime::CDynamicObject;
    both->AddInterface<ISkinModel::ICaptureParam>(&param, 0, IDs::kParam);
    both->AddInterface<ISkinModel::ICaptureSurface>(&surface, 0, IDs::kSurface);
    source.AddExposed("Both", both);
    source.AddExposed("Param", ParamObject(param));
    auto* readOnly = new Runtime::CDynamicObject;
    readOnly->AddInterface<ISkinModel::IConstCaptureParam>(&param, 0, IDs::kConstParam);
    source.AddExposed("ReadOnly", readOnly);
    auto* strings = new Runtime::CDynamicObject;
    strings->AddInterface<ISkinModel::IConstCaptureString>(&text, 0, IDs::kConstString);
    strings->AddInterface<ISkinModel::ICaptureString>(&text, 0, IDs::kString);
    source.AddExposed("Text", strings);
    auto* act = new Runtime::CDynamicObject;
    act->AddInterface<ISkinModel::IConstAction>(&action, 0, IDs::kConstAction);
    act->AddInterface<ISkinModel::ICaptureParam>(&param, 0, IDs::kParam);
    source.AddExposed("Act", act);
    auto* other = new Runtime::CDynamicObject; // a kind that has no proxy
    other->AddInterface<ISkinModel::IConstCaptureParam>(&param, 0, IDs::kConstCollection);
    source.AddExposed("Other", other);

    EXPECT_TRUE(ExposeObjectsAsProxies(m_Target, "S", &m_Loop, source.GetExposedObjects(), nullptr));
    EXPECT_EQ(Sorted(m_Target.GetAdds()), (std::vector<Add>{{"Action", "S.Act"},
                                                            {"Surface", "S.Both"},
                                                            {"Param", "S.Param"},
                                                            {"ConstParam", "S.ReadOnly"},
                                                            {"String", "S.Text"}}));
    // The source and the captured objects are locals and die before the fixture's destructor runs,
    // so the proxies have to go here.
    m_Target.RemoveAll();
}

TEST_F(ModelExposureTest, ATakenNameFailsTheResultButTheWalkGoesOnAndTheProxyIsStillOwned)
{
    // These placeholders offer no interfaces, which is how FindParam can tell them from a proxy:
    // null for "M.Gain" further down means that the placeholder was not replaced.
    m_Target.GetObjects().AddObject("M", new Runtime::CDynamicObject, 1);
    m_Target.GetObjects().AddObject("M.Gain", new Runtime::CDynamicObject, 1);
    EXPECT_FALSE(ExposeNamedObjectsToThread(m_Target, m_Source, nullptr));
    EXPECT_EQ(Sorted(m_Target.GetAdds()), (std::vector<Add>{{"Param", "M.Gain"}, {"Param", "M.Level"}}));
    EXPECT_NE(FindParam("M.Level"), nullptr);
    EXPECT_EQ(FindParam("M.Gain"), nullptr); // the first object stays
    // Both proxies belong to the target, the refused one included; emptying the
    // target destroys them (a leak or a late disconnect shows under the sanitizers).
    EXPECT_EQ(m_Target.GetAdoptedCount(), 2u);
    m_Target.RemoveAll();
    EXPECT_EQ(m_Target.GetAdoptedCount(), 0u);
}

// The two directions differ in timing. A write through the proxy has reached the source when
// SetValue returns, whereas the proxy's own change event waits until the target's invoker is
// drained.
TEST_F(ModelExposureTest, AWriteThroughAProxyReachesTheSourceOnItsThreadAndChangesComeBack)
{
    ASSERT_TRUE(ExposeNamedObjectsToThread(m_Target, m_Source, nullptr));
    ISkinModel::ICaptureParam* proxy = FindParam("M.Gain");
    ASSERT_NE(proxy, nullptr);

    std::atomic<int> sourceChanges{0};
    std::atomic<bool> onSourceThread{true};
    CLambdaCommand sourceListener(
        [&]
        {
            ++sourceChanges;
            // Once false it stays false, so a single call on the wrong thread is remembered. It
            // starts as true, so it proves something only together with the count of 1 checked
            // below.
            onSourceThread = onSourceThread && m_Loop.IsCurrentThread();
        });
    m_Gain.GetValueChangedEvent().Connect(sourceListener);
    int proxyChanges = 0;
    CLambdaCommand proxyListener([&] { ++proxyChanges; });
    proxy->GetValueChangedEvent().Connect(proxyListener);

    proxy->SetValue(4.0);
    EXPECT_DOUBLE_EQ(m_Gain.GetValue(), 4.0);
    EXPECT_EQ(sourceChanges.load(), 1);
    EXPECT_TRUE(onSourceThread.load());
    m_User.Drain();
    EXPECT_EQ(proxyChanges, 1); // the write's own event, no echo

    CLambdaCommand sourceWrite([&] { m_Gain.SetValue(7.0); });
    // The write has to be finished when Invoke returns, since the drain below expects to find the
    // update already queued.
    m_Loop.Invoke(&sourceWrite, 0);
    EXPECT_EQ(proxyChanges, 1); // not before the target's thread runs the update
    m_User.Drain();
    EXPECT_EQ(proxyChanges, 2);
    EXPECT_DOUBLE_EQ(proxy->GetValue(), 7.0);

    // Both listeners are locals. This one is disconnected while its proxy still exists; the other
    // has to leave m_Gain, a fixture member that lives longer than the listener.
    proxy->GetValueChangedEvent().DisconnectAll(&proxyListener);
    m_Target.RemoveAll();
    m_Gain.GetValueChangedEvent().DisconnectAll(&sourceListener);
}

// Source and target share the test's thread here, so no proxies are needed: the target's entries
// are the very pointers the source holds, and nothing is adopted.
TEST_F(ModelExposureTest, DirectExposureSharesTheObjectsThemselves)
{
    Corvel::Test::CFakeSkinModel local("L", &m_User);
    local.AddExposed("A", ParamObject(m_Gain));
    local.GetObjects().AddObject("B", ParamObject(m_Level), 1);

    CSkinModelExposure filter(false);
    filter.Require("L.A");
    // Requiring a path does not expose it: B is only in the object table, so it is left out, and
    // the call still succeeds.
    filter.Require("L.B");
    EXPECT_TRUE(ExposeObjectsDirectly(m_Target, local, &filter));
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.A"), local.GetObjects().GetObject("A"));
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.B"), nullptr);    // not exposed
    EXPECT_FALSE(ExposeObjectsDirectly(m_Target, local, nullptr)); // taken now
    EXPECT_EQ(m_Target.GetAdoptedCount(), 0u);
    EXPECT_TRUE(m_Target.GetAdds().empty());
    // The target's table still refers to objects of the local model, which is destroyed before the
    // fixture.
    m_Target.RemoveAll();
}

TEST_F(ModelExposureTest, HandledPathsAreLeftOutAndRemovalTakesBackOnlyTheExposedPaths)
{
    Corvel::Test::CFakeSkinModel local("L", &m_User);
    local.AddExposed("A", ParamObject(m_Gain));
    local.GetObjects().AddObject("B", ParamObject(m_Level), 1);
    local.GetObjects().AddObject("C", ParamObject(m_Hidden), 1);
    // The target has an object of its own under a bare name of the source.
    m_Target.GetObjects().AddObject("A", new Runtime::CDynamicObject, 1);

    CSkinModelExposure handled(false);
    handled.Require("L.C");
    // Unlike direct exposure, this walk also takes objects that are not exposed, which is why B
    // arrives. C is left out because the handled set names it by its full path, "L.C".
    EXPECT_TRUE(ExposeObjectsUnlessHandled(m_Target, local, nullptr, &handled));
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.A"), local.GetObjects().GetObject("A"));
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.B"), local.GetObjects().GetObject("B"));
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.C"), nullptr);

    // Removal goes by the path with the model's name in front, so "L.A" is removed while the
    // target's own "A" stays.
    RemoveExposedObjects(m_Target, local);
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.A"), nullptr);
    EXPECT_EQ(m_Target.GetObjects().GetObject("L.B"), nullptr);
    EXPECT_NE(m_Target.GetObjects().GetObject("A"), nullptr);
    EXPECT_NE(local.GetObjects().GetObject("A"), nullptr); // the source keeps its objects
}

// Gives the info two metadata items, a locked param and a lock context, so that one watch covers a
// number and a string.
class MetadataWatchTest : public ::testing::Test
{
protected:
    MetadataWatchTest()
    {
        m_pLocked = m_Metadata.AddLockedParam(false);
        m_pContext = m_Metadata.AddLockContext("ctx");
        m_Info.AttachMetadata(&m_Metadata, false);
    }
    ~MetadataWatchTest() override
    {
        m_Target.RemoveAll(); // the connections go before the metadata
        m_User.Drain();
    }

    Corvel::Test::CManualThreadInvoker m_User;
    Objects::CMTSharedMetadata m_Metadata;
    Objects::CParamInfo m_Info;
    Objects::CMTSharedMetadata::ICaptureParam* m_pLocked = nullptr;
    Objects::CMTSharedMetadata::ICaptureString* m_pContext = nullptr;
    Corvel::Test::CFakeSkinModel m_Target{"skin", &m_User};
    // Declared after the target and therefore destroyed before it; the destructor empties the
    // target and drains the queue while both commands still exist.
    CCountingCommand m_First;
    CCountingCommand m_Second;
};

TEST_F(MetadataWatchTest, AMetadataChangeOnAnotherThreadRunsBothCommandsOnTheTargetThread)
{
    WatchMetadataValueChanges(m_Target, m_Info, &m_First, &m_Second);

    std::thread writer(
        [&]
        {
            m_pLocked->SetValue(1.0);
            m_pContext->SetValue("other");
        });
    writer.join();
    // The writer has been joined, so both changes are already made; a count of 0 shows that they
    // were queued and not run on the writer's thread. Two changes then give each command two runs.
    EXPECT_EQ(m_First.count.load(), 0);
    m_User.Drain();
    EXPECT_EQ(m_First.count.load(), 2);
    EXPECT_EQ(m_Second.count.load(), 2);

    m_pLocked->SetValue(1.0); // no change, no command
    m_User.Drain();
    EXPECT_EQ(m_First.count.load(), 2);
}

TEST_F(MetadataWatchTest, NothingIsWatchedWithoutMetadataOrCommands)
{
    WatchMetadataValueChanges(m_Target, m_Info, nullptr, nullptr);
    Objects::CParamInfo bare;
    WatchMetadataValueChanges(m_Target, bare, &m_First, &m_Second);
    EXPECT_EQ(m_Target.GetAdoptedCount(), 0u);

    // One command only: each item keeps its event source and one connection.
    WatchMetadataValueChanges(m_Target, m_Info, nullptr, &m_Second);
    // Two items, each with an event source and one connection: 2 * 2 = 4. The two calls above
    // added nothing.
    EXPECT_EQ(m_Target.GetAdoptedCount(), 4u);
    m_pLocked->SetValue(1.0);
    m_User.Drain();
    EXPECT_EQ(m_Second.count.load(), 1);
    EXPECT_EQ(m_First.count.load(), 0);
}

// An item whose info carries metadata is followed one level further. The count below is 2 for the
// item, 1 for the kept copy and 2 for the nested item, 5 in all.
TEST_F(MetadataWatchTest, ItemsWithMetadataOfTheirOwnAreWatchedDownToTheirItems)
{
    Objects::CMTSharedMetadata nested;
    nested.AddLockedParam(true);
    Objects::CParamInfo scaledInfo(Objects::kParamReal, "Scaled", "", "", nullptr, 0.0, 1.0, 0.0);
    scaledInfo.AttachMetadata(&nested, false);
    Objects::CMTSharedMetadata metadata;
    Objects::CMTSharedMetadata::ICaptureParam* scaled = metadata.AddParamItem("scaled", scaledInfo);
    ASSERT_NE(scaled, nullptr);
    Objects::CParamInfo info;
    info.AttachMetadata(&metadata, false);

    WatchMetadataValueChanges(m_Target, info, &m_First, nullptr);
    // The item: its event source and connection; its metadata: the copy the target
    // keeps, then the nested item's event source and connection.
    EXPECT_EQ(m_Target.GetAdoptedCount(), 5u);
    scaled->SetValue(0.5);
    m_User.Drain();
    EXPECT_EQ(m_First.count.load(), 1);
    // Both metadata objects are locals of this test, so waiting for the fixture's destructor would
    // leave the connections behind longer than their sources.
    m_Target.RemoveAll();
}

} // namespace
} // namespace Corvel::DataModel
