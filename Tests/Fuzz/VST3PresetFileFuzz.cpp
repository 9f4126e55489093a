// VST3 preset files: LoadPreset into a component (and, when the choice byte says so, a
// controller) that keep what they are given. A refused file must reach neither; what they
// receive must be bytes of the file; a file they took must save and load again to the
// same states.
//
// Input: one byte of choices (bit 0 a controller, bit 1 the component refuses its state,
// bit 2 the controller refuses its own), then the file's bytes. The plug-in's class is
// 5A5A0001111122223333444455556666.

#include "Platform/VST3/CMemoryStream.h"
#include "Platform/VST3/CPresetFile.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Platform/VST3/CFakeStatePlugin.h"

#include <cstdint>
#include <string>
#include <vector>

using VST3::TestSupport::CFakeStateComponent;
using VST3::TestSupport::CFakeStateController;

namespace {

constexpr VST3::Iid kClass{0x5A5A0001, 0x11112222, 0x33334444, 0x55556666};

bool InFile(const std::string& file, const std::string& received)
{
    return received.empty() || file.find(received) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Corvel;
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const bool withController = (choice & 1) != 0;
    const std::string bytes = input.Rest();

    VST3::CMemoryStream file(std::vector<char>(bytes.begin(), bytes.end()));
    CFakeStateComponent component;
    component.refuseState = (choice & 2) != 0;
    CFakeStateController controller;
    controller.refuseState = (choice & 4) != 0;
    VST3::IEditController* usedController = withController ? &controller : nullptr;

    const bool loaded = VST3::CPresetFile::LoadPreset(&file, kClass, &component, usedController);
    Fuzz::Check(controller.otherCalls == 0, "only state calls reach the controller");
    Fuzz::Check(component.setStateCalls <= 1 && controller.setStateCalls <= 1 &&
                    controller.setComponentStateCalls <= 1,
                "each state is handed over once");
    Fuzz::Check(InFile(bytes, component.received) && InFile(bytes, controller.received),
                "a plug-in receives bytes of the file only");
    Fuzz::Check(controller.componentState.empty() || controller.componentState == component.received,
                "the controller sees the component's own state");

    VST3::Iid fileClass;
    std::vector<VST3::CPresetFile::Entry> entries;
    file.Rewind();
    const bool wellFormed = VST3::CPresetFile::ReadChunkList(&file, fileClass, entries) && fileClass == kClass;
    if (!wellFormed)
        Fuzz::Check(component.setStateCalls == 0 && controller.setComponentStateCalls == 0 &&
                        controller.setStateCalls == 0,
                    "a malformed or foreign file reaches the plug-in with nothing");
    if (!loaded)
        return 0;
    Fuzz::Check(wellFormed, "only a well-formed file of the plug-in's class loads");

    // Save what was taken and load it into fresh objects: the same states come back.
    component.state = component.received;
    controller.state = controller.received;
    controller.failGetState = controller.setStateCalls == 0;
    VST3::CMemoryStream again;
    Fuzz::Check(VST3::CPresetFile::SavePreset(&again, kClass, &component, usedController), "a loaded state saves");
    again.Rewind();
    CFakeStateComponent reloaded;
    CFakeStateController reloadedController;
    Fuzz::Check(VST3::CPresetFile::LoadPreset(&again, kClass, &reloaded, withController ? &reloadedController : nullptr),
                "a saved file loads");
    Fuzz::Check(reloaded.received == component.received, "the component state comes back");
    Fuzz::Check(reloadedController.received == controller.received, "the controller state comes back");
    return 0;
}
