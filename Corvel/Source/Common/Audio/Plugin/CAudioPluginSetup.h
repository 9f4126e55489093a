#pragma once

#include "Audio/Plugin/CAudioPluginOptions.h"

namespace Corvel::AppEngine {
class CSkinModelFactory;
}

namespace Corvel::Audio::DSP {
class IFilter;
}

namespace Corvel::DataModel::Objects {
class IConstProductInfo;
}

namespace Corvel::Audio::Plugin {

class ICustomPluginGUI;
class IPackageInfo;

// Called with the skin-model factory and the model file's path just before the plug-in
// model parses that file, so that a product may add definitions.
using PluginModelHook = void (*)(AppEngine::CSkinModelFactory* factory, const char* modelFilePath);

// What a format wrapper hands the plug-in core to build one instance. Filled on the
// stack and read once while the core is constructed; the core takes over the filter and
// the editor and copies everything else it keeps.
struct CAudioPluginSetup
{
    // Owned by the core from then on.
    DSP::IFilter* mainFilter = nullptr;
    // Owned by the core from then on; none: the plug-in has no editor.
    ICustomPluginGUI* customGUI = nullptr;
    // Passed on unchanged to the editor's connections.
    void* editorContext = nullptr;
    // Hz; applies while the preferences file gives no rate.
    double defaultOutputRefreshRate = 50.0;
    // None: the main filter's own product information.
    const DataModel::Objects::IConstProductInfo* productInfo = nullptr;
    // None: three empty names.
    const IPackageInfo* packageInfo = nullptr;
    CAudioPluginOptions options;
    // None: not called.
    PluginModelHook modelHook = nullptr;
};

// Gives every field of the record its default, the option block's included.
void InitPluginSettingsRecord(CAudioPluginSetup& record);

} // namespace Corvel::Audio::Plugin
