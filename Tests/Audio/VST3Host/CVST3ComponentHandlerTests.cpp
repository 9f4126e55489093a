/*
 * Drives a component handler the way a plug-in would and checks what comes out on the host side.
 * The fixture's fake controller feeds a parameter collection, and the handler stands between the
 * plug-in's calls and that collection. Edits enter through beginEdit, performEdit and endEdit and
 * show up as cached values and as capture and value events, which CParamEvents counts. The cache
 * takes edits of each known parameter, while events go out just for automatable ones. After
 * Disconnect, or with no collection at all, edits are still answered with kResultOk but have no
 * effect.
 */
#include "Audio/VST3Host/CVST3ComponentHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Audio/VST3Host/CVST3HostParamsAdapter.h"
#include "Tests/Audio/VST3Host/CFakeEditController.h"
#include "Tests/Audio/VST3Host/FakeParamFlags.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

using TestSupport::CFakeEditController;
using TestSupport::FakeParam;
using TestSupport::kAutomate;
using TestSupport::MakeFakeParam;

// The order of these in Table() matters. They sit at indexes 0 to 3, and the collection exposes
// parameters up to the last automatable one, index 2, so GetCount() is 3 while GetValuesCount() is
// 4.
constexpr VST3::ParamID kAutomatableID = 11;
constexpr VST3::ParamID kPlainID = 12;  // exposed, not automatable
constexpr VST3::ParamID kLastID = 13;   // automatable, the last exposed one
constexpr VST3::ParamID kHiddenID = 14; // after the last automatable one
// Has to stay out of Table(), or the test for unknown ids would change a real cache entry.
constexpr VST3::ParamID kUnknownID = 99;

std::vector<FakeParam> Table()
{
    return {MakeFakeParam(kAutomatableID, kAutomate), MakeFakeParam(kPlainID, 0),
            MakeFakeParam(kLastID, kAutomate), MakeFakeParam(kHiddenID, 0)};
}

using Test::CEventCounter;

// The three events of one parameter.
struct CParamEvents
{
    // Build a new one for each case or round, so that counts from an earlier one do not carry
    // over.
    explicit CParamEvents(CVST3HostParamAdapter& param)
        : begun(param.GetCaptureBegunEvent()), changed(param.GetValueChangedEvent()),
          ended(param.GetCaptureEndedEvent())
    {
    }
    CEventCounter begun;
    CEventCounter changed;
    CEventCounter ended;
};

// The handler is reference counted and starts with one reference, so the owner gives that
// reference back with release() instead of deleting the object.
struct HandlerRelease
{
    void operator()(CVST3ComponentHandler* handler) const { handler->release(); }
};
using HandlerPtr = std::unique_ptr<CVST3ComponentHandler, HandlerRelease>;

// A plug-in with the table's parameters and our handler set on its controller.
struct Fixture
{
    // Members are built in the order they are declared below, so the controller is ready when the
    // collection reads it, and the collection when the handler gets its address. Keep that order.
    Fixture() : controller(Table()), params(&controller), handler(new CVST3ComponentHandler(&params))
    {
        controller.setComponentHandler(handler.get());
    }
    // Runs while the members are still alive, so the handler lets go of the collection before
    // either is destroyed.
    ~Fixture() { handler->Disconnect(); }

    // The id must be in Table(). FindIndex gives -1 for an unknown one, GetAdapter then gives
    // null, and null cannot be dereferenced here.
    CVST3HostParamAdapter& Param(VST3::ParamID id) { return *params.GetAdapter(params.FindIndex(id)); }

    CFakeEditController controller;
    CVST3HostParamsAdapter params;
    HandlerPtr handler;
};

// ---- identity ----

TEST(CVST3ComponentHandler, AnswersItsInterfacesWithOneMoreReference)
{
    Fixture f;
    CVST3ComponentHandler* handler = f.handler.get();
    struct Case
    {
        const VST3::Iid& iid;
        void* expected;
    };
    // Each interface base can have its own address inside the handler, so the expected pointers
    // come from casts. FUnknown is reachable through several bases, and the cast by way of
    // CFObject fixes which of them must be returned.
    const Case cases[] = {
        {VST3::IComponentHandler::iid, static_cast<VST3::IComponentHandler*>(handler)},
        {VST3::IUnitHandler::iid, static_cast<VST3::IUnitHandler*>(handler)},
        {VST3::IComponentHandler2::iid, static_cast<VST3::IComponentHandler2*>(handler)},
        {VST3::FUnknown::iid, static_cast<VST3::FUnknown*>(static_cast<VST3::CFObject*>(handler))},
    };
    for (const Case& c : cases)
    {
        void* obj = nullptr;
        // Read again on each pass. The release() at the end of the pass gives back what
        // queryInterface added, so the count is 1 again after the loop.
        const VST3::uint32 before = handler->GetRefCount();
        ASSERT_EQ(handler->queryInterface(c.iid.bytes, &obj), VST3::kResultOk);
        EXPECT_EQ(obj, c.expected);
        EXPECT_EQ(handler->GetRefCount(), before + 1);
        handler->release();
    }

    // Starts non-null, so that the null check below proves a refused query clears the pointer.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->queryInterface(VST3::IEditController::iid.bytes, &obj), VST3::kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(handler->queryInterface(VST3::IComponentHandler::iid.bytes, nullptr), VST3::kInvalidArgument);
    // Neither of the two refused queries may take a reference, as the caller has nothing to
    // release.
    EXPECT_EQ(handler->GetRefCount(), 1u);
}

TEST(CVST3ComponentHandler, ClassNameChecks)
{
    HandlerPtr handler(new CVST3ComponentHandler(nullptr));
    EXPECT_EQ(handler->GetRefCount(), 1u);
    EXPECT_TRUE(handler->isA("CVST3ComponentHandler"));
    // isA matches the object's own class name alone. isTypeOf goes on to the base class names when
    // its second argument is true, which is why FObject is found there and not here.
    EXPECT_FALSE(handler->isA("FObject"));
    EXPECT_TRUE(handler->isTypeOf("CVST3ComponentHandler", false));
    EXPECT_TRUE(handler->isTypeOf("FObject", true));
    EXPECT_FALSE(handler->isTypeOf("FObject", false));
    EXPECT_FALSE(handler->isTypeOf("CVST3EditorAdapter", true));
}

// ---- fixed answers ----

TEST(CVST3ComponentHandler, RequestsItDoesNotServeGetFixedAnswersAndChangeNothing)
{
    Fixture f;
    struct Case
    {
        const char* name;
        std::function<VST3::tresult(CVST3ComponentHandler&)> call;
        VST3::tresult expected;
    };
    // The third case sets every bit except kParamValuesChanged, so no other restart flag may start
    // a read-back of values.
    const Case cases[] = {
        {"requestOpenEditor", [](CVST3ComponentHandler& h) { return h.requestOpenEditor("editor"); },
         VST3::kNotImplemented},
        {"restartComponent none", [](CVST3ComponentHandler& h) { return h.restartComponent(0); },
         VST3::kResultOk},
        {"restartComponent every other flag",
         [](CVST3ComponentHandler& h) { return h.restartComponent(~VST3::kParamValuesChanged); }, VST3::kResultOk},
        {"setDirty", [](CVST3ComponentHandler& h) { return h.setDirty(1); }, VST3::kResultOk},
        {"startGroupEdit", [](CVST3ComponentHandler& h) { return h.startGroupEdit(); }, VST3::kResultOk},
        {"finishGroupEdit", [](CVST3ComponentHandler& h) { return h.finishGroupEdit(); }, VST3::kResultOk},
        {"notifyUnitSelection", [](CVST3ComponentHandler& h) { return h.notifyUnitSelection(1); },
         VST3::kResultOk},
        {"notifyProgramListChange", [](CVST3ComponentHandler& h) { return h.notifyProgramListChange(1, 2); },
         VST3::kResultOk},
    };
    const int count = f.params.GetCount();
    const int values = f.params.GetValuesCount();
    // Clears whatever building the collection has added, so that the total at the end covers the
    // requests alone.
    f.controller.GetCalls().Reset();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CParamEvents events(f.Param(kAutomatableID));
        EXPECT_EQ(c.call(*f.handler), c.expected);
        // Counts cannot be negative, so a sum of zero means that each of the three is zero.
        EXPECT_EQ(events.begun.Count() + events.changed.Count() + events.ended.Count(), 0);
    }
    EXPECT_EQ(f.params.GetCount(), count);
    EXPECT_EQ(f.params.GetValuesCount(), values);
    EXPECT_EQ(f.controller.GetCalls().Total(), 0);
}

TEST(CVST3ComponentHandler, ChangedParameterValuesAreReadBackIntoTheCacheTellingNobody)
{
    Fixture f;
    CParamEvents events(f.Param(kAutomatableID));
    const int index = f.params.FindIndex(kAutomatableID);
    const std::uint32_t restores = f.params.GetRestoreCount();
    // Puts the value straight into the controller with no edit through the handler, so the restart
    // request is what has to bring it into the cache.
    f.controller.SetNormalizedDirect(index, 0.375);
    f.controller.GetCalls().Reset();

    EXPECT_EQ(f.handler->restartComponent(VST3::kParamValuesChanged), VST3::kResultOk);
    EXPECT_DOUBLE_EQ(f.params.GetCachedValue(index), 0.375);
    // One restart request counts as one restore, however many parameters were read, and the
    // restoring state must be over again when the call returns.
    EXPECT_EQ(f.params.GetRestoreCount(), restores + 1);
    EXPECT_DOUBLE_EQ(f.params.GetRestoredValue(index), 0.375);
    EXPECT_FALSE(f.params.IsRestoring());
    // The values came from the plug-in, so sending them back would be a needless write.
    EXPECT_EQ(f.controller.GetCalls().setParamNormalized, 0);
    EXPECT_EQ(events.begun.Count() + events.changed.Count() + events.ended.Count(), 0);

    // An edit after it is no longer the plug-in's own value.
    f.handler->performEdit(kAutomatableID, 0.375);
    // NaN marks that there is no restored value any more. The edit repeats the same number, 0.375,
    // and still clears it. NaN differs even from itself, so isnan is the way to test for it.
    EXPECT_TRUE(std::isnan(f.params.GetRestoredValue(index)));
}

// ---- edits ----

TEST(CVST3ComponentHandler, GestureOfThePluginBecomesCaptureAndValueEvents)
{
    Fixture f;
    CParamEvents events(f.Param(kLastID));
    const int index = f.params.FindIndex(kLastID);

    EXPECT_EQ(f.handler->beginEdit(kLastID), VST3::kResultOk);
    EXPECT_TRUE(f.Param(kLastID).IsCaptured());
    EXPECT_EQ(f.handler->performEdit(kLastID, 0.25), VST3::kResultOk);
    EXPECT_EQ(f.handler->performEdit(kLastID, 0.75), VST3::kResultOk);
    EXPECT_EQ(f.handler->endEdit(kLastID), VST3::kResultOk);

    EXPECT_EQ(events.begun.Count(), 1);
    // Each performEdit with a new value notifies once, inside a single capture: one begin, two
    // changes, one end. The cache keeps the last value, 0.75.
    EXPECT_EQ(events.changed.Count(), 2);
    EXPECT_EQ(events.ended.Count(), 1);
    EXPECT_FALSE(f.Param(kLastID).IsCaptured());
    EXPECT_DOUBLE_EQ(f.params.GetCachedValue(index), 0.75);
}

TEST(CVST3ComponentHandler, EditsOfParametersThatCannotBeAutomatedOnlyReachTheCache)
{
    // Both have an adapter, also kHiddenID at index 3, which lies past GetCount(). That is why
    // Param() works for it.
    for (VST3::ParamID id : {kPlainID, kHiddenID})
    {
        SCOPED_TRACE(id);
        Fixture f;
        CParamEvents events(f.Param(id));
        EXPECT_EQ(f.handler->beginEdit(id), VST3::kResultOk);
        // The call is answered with kResultOk, yet no capture starts, so the endEdit below has
        // none to end.
        EXPECT_FALSE(f.Param(id).IsCaptured());
        EXPECT_EQ(f.handler->performEdit(id, 0.625), VST3::kResultOk);
        EXPECT_EQ(f.handler->endEdit(id), VST3::kResultOk);
        EXPECT_EQ(events.begun.Count() + events.changed.Count() + events.ended.Count(), 0);
        EXPECT_DOUBLE_EQ(f.params.GetCachedValue(f.params.FindIndex(id)), 0.625);
    }
}

TEST(CVST3ComponentHandler, UnknownIdsAndNoCollectionAreIgnored)
{
    Fixture f;
    // Runs to GetValuesCount() and not GetCount(), so that the parameter behind the last
    // automatable one is compared too.
    std::vector<double> before;
    for (int i = 0; i < f.params.GetValuesCount(); ++i)
        before.push_back(f.params.GetCachedValue(i));
    EXPECT_EQ(f.handler->beginEdit(kUnknownID), VST3::kResultOk);
    EXPECT_EQ(f.handler->performEdit(kUnknownID, 0.5), VST3::kResultOk);
    EXPECT_EQ(f.handler->endEdit(kUnknownID), VST3::kResultOk);
    for (int i = 0; i < f.params.GetValuesCount(); ++i)
        EXPECT_EQ(f.params.GetCachedValue(i), before[static_cast<std::size_t>(i)]);

    // A handler built on null has to answer the same way, because the plug-in cannot know whether
    // there is a collection.
    HandlerPtr lone(new CVST3ComponentHandler(nullptr));
    EXPECT_EQ(lone->beginEdit(kAutomatableID), VST3::kResultOk);
    EXPECT_EQ(lone->performEdit(kAutomatableID, 0.5), VST3::kResultOk);
    EXPECT_EQ(lone->endEdit(kAutomatableID), VST3::kResultOk);
}

TEST(CVST3ComponentHandler, AfterDisconnectEditsAreAnsweredButDoNothing)
{
    Fixture f;
    CParamEvents events(f.Param(kAutomatableID));
    const int index = f.params.FindIndex(kAutomatableID);
    const double before = f.params.GetCachedValue(index);
    // The collection itself stays attached to its controller, so an unchanged cache shows that the
    // handler has let go. The fixture's destructor calls Disconnect again, so a second call must
    // do no harm.
    f.handler->Disconnect();

    EXPECT_EQ(f.handler->beginEdit(kAutomatableID), VST3::kResultOk);
    EXPECT_EQ(f.handler->performEdit(kAutomatableID, 0.9), VST3::kResultOk);
    EXPECT_EQ(f.handler->endEdit(kAutomatableID), VST3::kResultOk);
    EXPECT_EQ(events.begun.Count() + events.changed.Count() + events.ended.Count(), 0);
    EXPECT_EQ(f.params.GetCachedValue(index), before);
}

TEST(CVST3ComponentHandler, ModelEditEchoedByThePluginNotifiesOnce)
{
    Fixture f;
    // Makes the controller answer a set value with performEdit on the handler, so the same change
    // reaches the collection from two sides.
    f.controller.EchoPerformEdit(true);
    CVST3HostParamAdapter& param = f.Param(kAutomatableID);
    CParamEvents events(param);
    param.SetValue(0.3);
    // One and not two: the change made by SetValue and its echo carry the same value and may be
    // reported just once.
    EXPECT_EQ(events.changed.Count(), 1);
    EXPECT_DOUBLE_EQ(f.params.GetCachedValue(f.params.FindIndex(kAutomatableID)), 0.3);
}

// ---- threads ----

TEST(CVST3ComponentHandler, HostAndPluginGesturesRacedGiveOneBeginAndOneEnd)
{
    Fixture f;
    CVST3HostParamAdapter& param = f.Param(kAutomatableID);
    for (int round = 0; round < 200; ++round)
    {
        CParamEvents events(param);
        std::atomic<int> ready{0};
        // Lets two threads start nearly together: each adds one and spins until it sees 2.
        auto start = [&ready]
        {
            ++ready;
            while (ready.load() < 2)
            {
            }
        };
        std::thread model(
            [&]
            {
                start();
                param.BeginCapture();
            });
        std::thread plugin(
            [&]
            {
                start();
                f.handler->beginEdit(kAutomatableID);
                // Gives a different value each round, from 0.0 up to 0.995 in steps of 0.005. The
                // model thread sets no value, so the single change event per round stems from this
                // call.
                f.handler->performEdit(kAutomatableID, round / 200.0);
            });
        model.join();
        plugin.join();
        // Safe only once both threads are joined. Left at 2, it would let the next pair through
        // without waiting for each other.
        ready = 0;
        // The ends are raced after both begins are done, so the parameter is surely captured. An
        // end that overtook the begin would be ignored and leave the capture open.
        std::thread modelEnd(
            [&]
            {
                start();
                param.EndCapture();
            });
        std::thread pluginEnd(
            [&]
            {
                start();
                f.handler->endEdit(kAutomatableID);
            });
        modelEnd.join();
        pluginEnd.join();
        // ASSERT stops at the first bad round instead of repeating the failure up to 200 times.
        ASSERT_EQ(events.begun.Count(), 1);
        ASSERT_EQ(events.ended.Count(), 1);
        ASSERT_EQ(events.changed.Count(), 1);
    }
}

} // namespace

} // namespace Corvel::Audio::VST3Host
