/*
 * Turns the facts a plug-in reports about itself into text variables, then loads a skin file in
 * two passes with those variables in place. The first pass finds out which objects the file needs,
 * the plug-in's objects and those of up to two other models are entered into the target model
 * under that filter, and the second pass builds the skin against them. The order matters:
 * variables must be set before the first pass, and objects must be entered between the passes.
 */
#include "Audio/Plugin/PluginSkinVariables.h"

#include <cstdio>
#include <new>

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/ModelExposure.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/PluginObjectsExposure.h"
#include "Core/CNamedAttributes.h"
#include "Core/INamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/IConstProductInfo.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// Variables hold text, so counts are written as plain decimal digits: 12 becomes "12".
void SetNumber(Containers::INamedAttributes& variables, const char* name, long long number)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters plus the terminator, so
    // 32 bytes never truncate.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", number);
    variables.SetValue(name, text);
}

// A template because the lists share no base type here; it needs only GetCount(). A null list
// counts as 0, the same as an empty one.
template <class Vector> long long CountOf(const Vector* vector)
{
    return vector != nullptr ? static_cast<long long>(vector->GetCount()) : 0;
}

} // namespace

// The values are a snapshot taken at the call. Numeric list counts and the "PLUGIN_HAS_" flags are
// set in every case, while the audio counts, product texts and paths are skipped when their source
// is null. With no I/O information and three input parameters, PLUGIN_INPUT_PARAMS_COUNT is "3"
// but PLUGIN_AUDIO_INPUTS_COUNT is not set at all.
void SetPluginSkinVariables(const IPluginGUIConnections& connections, Containers::INamedAttributes& variables)
{
    if (const DSP::IProcessInfo* io = connections.GetIOInfo())
    {
        // These counts describe the configuration chosen by this helper, and do not follow a later
        // change of configuration.
        const DSP::IIOConfiguration& main = GetDefaultIOConfiguration(*io);
        SetNumber(variables, "PLUGIN_AUDIO_INPUTS_COUNT", main.GetInputs().GetCount());
        SetNumber(variables, "PLUGIN_AUDIO_OUTPUTS_COUNT", main.GetOutputs().GetCount());
    }
    if (const DataModel::Objects::IConstProductInfo* product = connections.GetProductInfo())
    {
        variables.SetValue("PLUGIN_NAME", product->GetName());
        variables.SetValue("PLUGIN_VERSION", product->GetVersion());
        variables.SetValue("PLUGIN_COPYRIGHT", product->GetCopyright());
        variables.SetValue("PLUGIN_MANUFACTURER", product->GetVendor());
    }
    if (const IAudioPluginDataPath* paths = connections.GetFilePaths())
    {
        variables.SetValue("PLUGIN_USER_DOCUMENTS_PATH", paths->GetUserFolderPath());
        variables.SetValue("PLUGIN_DATA_PATH", paths->GetComponentFolderPath());
    }
    SetNumber(variables, "PLUGIN_INPUT_PARAMS_COUNT", CountOf(connections.GetInputParams()));
    SetNumber(variables, "PLUGIN_INPUT_STRINGS_COUNT", CountOf(connections.GetInputStrings()));
    SetNumber(variables, "PLUGIN_INPUT_CURVES_COUNT", CountOf(connections.GetInputCurves()));
    SetNumber(variables, "PLUGIN_INPUT_SURFACES_COUNT", CountOf(connections.GetInputSurfaces()));
    SetNumber(variables, "PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT",
              CountOf(connections.GetInputCustomProperties()));
    SetNumber(variables, "PLUGIN_OUTPUT_PARAMS_COUNT", CountOf(connections.GetOutputParams()));
    SetNumber(variables, "PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", CountOf(connections.GetPrivateOutputParams()));
    SetNumber(variables, "PLUGIN_OUTPUT_STRINGS_COUNT", CountOf(connections.GetOutputStrings()));
    SetNumber(variables, "PLUGIN_OUTPUT_CURVES_COUNT", CountOf(connections.GetOutputCurves()));
    SetNumber(variables, "PLUGIN_OUTPUT_SURFACES_COUNT", CountOf(connections.GetOutputSurfaces()));
    SetNumber(variables, "PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT",
              CountOf(connections.GetOutputCustomProperties()));
    variables.SetValue("PLUGIN_FORMAT", connections.GetFormatName());

    variables.SetValue("PLUGIN_HAS_CPU_METER", connections.GetCpuMeter() != nullptr ? "1" : "0");
    IAudioEngineControl* engine = connections.GetTransportControl();
    // The engine control can exist without a transport, so both are tested, the engine first
    // because it is dereferenced next.
    variables.SetValue("PLUGIN_HAS_TRANSPORT_CONTROL",
                       engine != nullptr && engine->GetTransportControl() != nullptr ? "1" : "0");
    variables.SetValue("PLUGIN_HAS_AUDIO_IO_CONFIG",
                       connections.GetIOConfigurationIndex() != nullptr ? "1" : "0");
}

// Returns false for a null path or model, when either pass fails, or when memory runs out. Objects
// already entered are not removed here if the second pass fails.
bool LoadPluginModelFile(const char* path, AppEngine::ISkinModel* model,
                         const IPluginGUIConnections& connections, Core::IMessageLog* log,
                         Core::ICommand* persistentChangeHook, Core::ICommand* nonBinaryChangeHook,
                         AppEngine::ISkinModel* firstOtherModel, AppEngine::ISkinModel* secondOtherModel,
                         PluginModelHook hook)
{
    if (path == nullptr || model == nullptr)
        return false;
    try
    {
        // The factory keeps using the parser, so the parser is declared first and destroyed last.
        AppEngine::CSkinParser parser(log);
        AppEngine::CSkinModelFactory factory(log, &parser, model);

        // The factory hands its variables to the parser at the start of each pass.
        Containers::CNamedAttributes variables;
        SetPluginSkinVariables(connections, variables);
        Containers::ForEachPair(variables, [&factory](const char* name, const char* value)
                                { factory.SetVariable(name, value); });

        // Runs after the standard variables are set and before the first pass, so its changes to
        // the factory count for both passes.
        if (hook != nullptr)
            hook(&factory, path);

        if (!factory.PreParse(path))
            return false;

        // Only what the first pass recorded is entered, so the build pass finds it.
        AppEngine::ISkinModelExposure* required = factory.GetRequiredObjects();
        ExposePluginObjects(connections, *model, required, persistentChangeHook, nonBinaryChangeHook, nullptr,
                            nullptr, false);
        // The other models come after the plug-in's own objects, in argument order, and are held
        // to the same filter; either may be null.
        for (AppEngine::ISkinModel* other : {firstOtherModel, secondOtherModel})
            if (other != nullptr)
                DataModel::ExposeObjectsUnlessHandled(*model, *other, required, nullptr);

        return factory.Parse(path, true);
    }
    catch (const std::bad_alloc&)
    {
        // Only memory exhaustion becomes a false result; any other exception reaches the caller.
        return false;
    }
}

} // namespace Corvel::Audio::Plugin
