#pragma once

// Belongs with the slot base in Audio/PluginHost; declared here until it moves there.

namespace Corvel::Audio::PluginHost {

// A slot's setting that lets the editor window scale the hosted plug-in's editor.
class IPluginEditorScaling
{
public:
    static constexpr const char* kInterfaceID = "{14377BD3-DEBC-4D60-BB7D-88B3D99E4930}";

    virtual void SetAutoScaleEditor(bool autoScale) = 0;
    virtual bool GetAutoScaleEditor() const = 0;
    virtual ~IPluginEditorScaling() = default;
};

} // namespace Corvel::Audio::PluginHost
