#pragma once

// What the fake VST3 modules let a test see of them: a journal of the calls the host made
// (module entry, initialize, connect, state transfers, parameter sets, object lifetimes),
// the state bytes their objects hold, and switches that change their answers. Every fake
// module's factory answers this interface; the journal lives in the module for the whole
// process, so it outlasts the objects it describes.

#include "Platform/VST3/VST3Base.h"

namespace FakeVST3
{

struct FakeEvent
{
    char name[64];       // "<role>.<call>", e.g. "controller.setComponentState"
    VST3::int32 id;      // a parameter id, a size or an instance number, by event
    double value;        // a parameter value, by event
    const void* pointer; // a peer or a context, by event
};

class IFakeProbe : public VST3::FUnknown
{
public:
    static constexpr VST3::Iid iid{0x6A1F3C20, 0x58D94E7B, 0x9C11A0B4, 0x27E5D913};

    using Hook = void (*)(const FakeEvent& event, void* context);

    virtual VST3::int32 getEventCount() = 0;
    virtual VST3::tresult getEvent(VST3::int32 index, FakeEvent* event) = 0;
    virtual void clearEvents() = 0;
    // Called (outside any lock) with every event as it is recorded; null stops it.
    virtual void setHook(Hook hook, void* context) = 0;

    // Byte blobs by name: "component.state", "controller.state" (what getState writes and
    // setState replaces) and "controller.componentState" (the last setComponentState).
    // getBlob answers the size (at most capacity bytes copied) or -1 for an unknown name.
    virtual VST3::int32 getBlob(VST3::FIDString which, void* buffer, VST3::int32 capacity) = 0;
    virtual VST3::tresult setBlob(VST3::FIDString which, const void* data, VST3::int32 size) = 0;

    // Switches: "failComponentGetState", "failControllerGetState", "failComponentInitialize"
    // (a separate component only), and for the programs fake "programOutsideRoot",
    // "programParameterFirst" (the program parameter at index 0) and "oneProgram";
    // "unterminatedTexts" fills the class name, vendor and version fields without a terminator.
    virtual void setFlag(VST3::FIDString name, VST3::int32 value) = 0;
    // Objects of this module alive now (plug-in objects and views).
    virtual VST3::int32 getLiveObjects() = 0;
    // References to the factory that GetPluginFactory handed out and nobody gave back.
    virtual VST3::int32 getFactoryReferences() = 0;
};

// The fakes' class identifiers; each fake module lists a subset of them.
inline constexpr VST3::Iid kSingleClass{0xF0000001, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kScanClass{0xF0000002, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kScanControllerA{0xF0000003, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kScanControllerB{0xF0000004, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kPlainClass{0xF0000005, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kEQClass{0xF0000006, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kProgramsClass{0xF0000007, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kProgramsController{0xF0000008, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kRefusingClass{0xF0000009, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kTwinAClass{0xF000000A, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kTwinBClass{0xF000000B, 0x11111111, 0x22222222, 0x33333333};
inline constexpr VST3::Iid kTwinController{0xF000000C, 0x11111111, 0x22222222, 0x33333333};

// The program-change parameter of the programs fake and its program list.
inline constexpr VST3::uint32 kProgramParamID = 7;
inline constexpr VST3::uint32 kGainParamID = 100;
inline constexpr VST3::int32 kProgramListID = 5;

} // namespace FakeVST3
