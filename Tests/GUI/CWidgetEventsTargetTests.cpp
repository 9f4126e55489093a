#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/COSXPositionEvent.h"
#include "GUI/COSXSizeEvent.h"
#include "GUI/CWidgetEventsTarget.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CFakeEnableEvent;
using Corvel::Test::CFakePlainEvent;

namespace {

// Records every notification with the event it got; answers creation as told.
class CRecordingEventsTarget : public IWidgetEventsTarget
{
public:
    void OnSize(const ISizeEvent& e) override { Record("OnSize", &e); }
    void OnMove(const IPositionEvent& e) override { Record("OnMove", &e); }
    void OnEnable(const IEnableEvent& e) override { Record("OnEnable", &e); }
    void OnOtherEvent(const IEvent& e) override { Record("OnOtherEvent", &e); }
    bool OnCreate(const IEvent& e) override
    {
        Record("OnCreate", &e);
        return creates;
    }
    void OnDestroy(const IEvent& e) override { Record("OnDestroy", &e); }
    void OnNativeWindowChanged(const IEvent& e) override { Record("OnNativeWindowChanged", &e); }

    void Record(const char* name, const void* event)
    {
        calls.push_back(name);
        events.push_back(event);
    }
    std::vector<std::string> calls;
    std::vector<const void*> events;
    bool creates = true;
};

// A window class's own target that handles creation after forwarding it.
class CBuildingTarget : public CWidgetEventsTarget
{
public:
    using CWidgetEventsTarget::CWidgetEventsTarget;
    bool OnCreate(const IEvent& event) override
    {
        const bool created = CWidgetEventsTarget::OnCreate(event);
        built = created;
        return created;
    }
    bool built = false;
};

} // namespace

TEST(CWidgetEventsTarget, EveryNotificationReachesTheWrappedTargetUnchanged)
{
    CRecordingEventsTarget wrapped;
    CWidgetEventsTarget target(&wrapped);
    Private::COSXSizeEvent size(Core::C2DSize(3, 4));
    Private::COSXPositionEvent position(1, 2);
    CFakeEnableEvent enable;
    CFakePlainEvent plain;
    target.OnSize(size);
    target.OnMove(position);
    target.OnEnable(enable);
    target.OnOtherEvent(plain);
    EXPECT_TRUE(target.OnCreate(plain));
    target.OnDestroy(plain);
    target.OnNativeWindowChanged(plain);
    EXPECT_EQ(wrapped.calls, (std::vector<std::string>{"OnSize", "OnMove", "OnEnable", "OnOtherEvent", "OnCreate",
                                                       "OnDestroy", "OnNativeWindowChanged"}));
    EXPECT_EQ(wrapped.events, (std::vector<const void*>{&size, &position, &enable, &plain, &plain, &plain, &plain}));
}

TEST(CWidgetEventsTarget, ACreationRefusedByTheWrappedTargetIsRefused)
{
    CFakePlainEvent event;
    for (bool creates : {true, false}) {
        CRecordingEventsTarget wrapped;
        wrapped.creates = creates;
        CBuildingTarget target(&wrapped);
        EXPECT_EQ(target.OnCreate(event), creates);
        EXPECT_EQ(target.built, creates);
    }
    CWidgetEventsTarget alone(nullptr);
    EXPECT_TRUE(alone.OnCreate(event));
    alone.OnDestroy(event);
}
