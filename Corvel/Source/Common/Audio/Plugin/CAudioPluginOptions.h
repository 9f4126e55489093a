#pragma once

#include <cstdint>

namespace Corvel::Audio::Plugin {

// The options a format wrapper gives the plug-in core; copied by value into the
// core, the editor's connections and the plug-in model.
struct CAudioPluginOptions
{
    // False: states and preset files hold only the document's root element.
    bool saveState = true;
    // Most undo steps kept; 0 records none.
    std::int32_t undoHistorySize = 128;
    // The editor offers the choice of skin.
    bool skinSelection = true;
    // 0 off, 1 on, 2 decided when the core is built (a "Default" factory preset in a
    // sub-folder whose name begins with "Factory").
    std::int32_t factoryPresetsSubfolder = 2;
    bool cpuMeter = false;
    // Carried along unchanged; nothing reads them.
    bool optionFlagA = true;
    bool optionFlagB = false;
    bool optionFlagC = true;
    bool optionFlagD = false;
    bool optionFlagE = false;
    // Upkeep of custom-property inputs, and queued program changes, run on the main
    // thread instead of the shared message-loop thread.
    bool customPropertiesOnMainThread = false;
    bool programChangeOnMainThread = false;
    // The I/O configuration can be chosen by index, and is saved as "selectedIOConfig".
    bool ioConfigSelectable = false;
    // Handed to every "self_plugin" slot value the core creates.
    void* selfPluginContext = nullptr;

    // What the AAX description publishes of each component: a native and an AudioSuite
    // type identifier; whether the AudioSuite one goes without its extra property; raw
    // component numbers instead of decimal four-character codes; the effect property 308.
    bool aaxNativeTypeID = true;
    bool aaxAudioSuiteTypeID = true;
    bool aaxOmitAudioSuiteProperty = true;
    bool aaxRawTypeIDs = false;
    bool aaxEffectProperty308 = false;
    // Spare AAX output buffers follow the filter's own configuration object instead of the
    // chosen configuration.
    bool aaxSpareBuffersFromMainConfiguration = false;
};

} // namespace Corvel::Audio::Plugin
