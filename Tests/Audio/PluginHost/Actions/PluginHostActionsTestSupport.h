/*
 * Gives tests of plug-in host actions a plug-in with chosen parameters and a small skin model to
 * connect to. A test adds the objects that the attributes will name, puts a plug-in into a
 * property with Load and then calls Make for a connected action. Work handed to the model thread
 * waits in the manual invoker until DrainUntil or Settle runs it on the calling thread. The action
 * is given the model's log and link, so it has to be destroyed before the SActionsModel.
 */
#pragma once

#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/ICustomActionFactory.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Containers/TCollection.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport {

// One parameter of a test plug-in.
struct SParamSpec
{
    std::string name;
    std::string unit;
    double minimum = 0.0;
    double maximum = 1.0;
    bool isMacro = false;
};

// A processor whose parameters are made from their specs, in order.
class CNamedParamsProcessor : public CIdentityTestProcessor
{
public:
    explicit CNamedParamsProcessor(const std::vector<SParamSpec>& specs)
    {
        using namespace DataModel::Objects;
        for (const SParamSpec& spec : specs) {
            // Made anew for each spec, so the macro mark of one parameter does not carry over to
            // the next.
            DataModel::Objects::CMTSharedMetadata metadata;
            if (spec.isMacro)
                metadata.AddParamItem("is_macro", CParamInfo(kParamReal, "Macro", "", "", nullptr, 0.0, 1.0, 1.0));
            auto* param = new CCaptureParam;
            param->GetInfo() = CParamInfo(kParamReal, spec.name.c_str(), spec.unit.c_str(), nullptr, nullptr,
                                          spec.minimum, spec.maximum, spec.minimum, nullptr,
                                          spec.isMacro ? &metadata : nullptr);
            // The start value is the minimum, so a parameter on -24..24 starts at -24 and not at
            // 0.
            param->SetValue(spec.minimum);
            m_Parameters.Add(param);
        }
    }
    Containers::IVector<Parameter>& GetParameters() override { return m_Parameters; }
    const Containers::IConstVector<Parameter>& GetParameters() const override { return m_Parameters; }
    // Gives tests the concrete class, whose descriptor and value they can change. The index must
    // be that of an existing parameter.
    DataModel::Objects::CCaptureParam& At(std::int32_t index)
    {
        return dynamic_cast<DataModel::Objects::CCaptureParam&>(m_Parameters.GetAt(index));
    }

private:
    CoreUtilities::TCollection<DataModel::Objects::CCaptureParam, Parameter, Containers::IVector<Parameter>>
        m_Parameters;
};

// A plug-in with named parameters and, when given, a presets manager (not owned).
class CNamedParamsPlugin : public CTestAudioPlugin
{
public:
    explicit CNamedParamsPlugin(const std::vector<SParamSpec>& specs, Plugin::IPresetsManager* presets = nullptr)
        : processor(specs)
        , m_pPresets(presets)
    {
    }
    Plugin::IAudioProcessor& GetAudioProcessor() override { return processor; }
    // Null, the default, stands for a plug-in without a presets manager.
    Plugin::IPresetsManager* GetPresetsManager() override { return m_pPresets; }

    // Held by value, so references to it or its parameters are good only as long as the plug-in
    // lives.
    CNamedParamsProcessor processor;

private:
    Plugin::IPresetsManager* m_pPresets;
};

// Specs of `count` unit-range parameters named "P0", "P1", ...
inline std::vector<SParamSpec> UnitParams(int count)
{
    // A count of 2 gives "P0" and "P1"; zero or less gives an empty list.
    std::vector<SParamSpec> specs;
    for (int i = 0; i < count; ++i)
        specs.push_back({"P" + std::to_string(i), "", 0.0, 1.0, false});
    return specs;
}

// A skin model on a manual model thread, with the editor's two capture actions counting
// their runs, and the objects a test adds.
struct SActionsModel
{
    using ICaptureParam = AppEngine::ISkinModel::ICaptureParam;
    using ICaptureString = AppEngine::ISkinModel::ICaptureString;

    // Both commands keep this pointer to reach the counters, so the object must stay where it was
    // built.
    SActionsModel()
    {
        model.AddAction("gui.BeginCapture",
                        new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++begins; }), 1),
                        nullptr, 1);
        model.AddAction("gui.EndCapture",
                        new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++ends; }), 1),
                        nullptr, 1);
    }

    ICaptureParam* AddParam(const char* id, double minimum, double maximum, double value = 0.0)
    {
        auto* param = new DataModel::Objects::CCaptureParam;
        // The identifier doubles as the parameter's name. The range is set before the value, so
        // SetValue already meets the final descriptor.
        param->GetInfo() = DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, id, "", "", nullptr,
                                                          minimum, maximum, minimum);
        param->SetValue(value);
        model.AddParam(id, param, nullptr, 1);
        return param;
    }
    ICaptureString* AddString(const char* id, const char* text = "")
    {
        auto* string = new DataModel::Objects::CCaptureString(text);
        model.AddString(id, string, nullptr, 1);
        return string;
    }
    // With `selfPlugin`, the property's metadata holds "self_plugin" 1.
    DataModel::Objects::ICaptureCustomProperty* AddProperty(const char* id, bool selfPlugin = false)
    {
        auto* property = new DataModel::Objects::CCaptureCustomProperty;
        if (selfPlugin) {
            DataModel::Objects::CMTSharedMetadata metadata;
            metadata.AddParamItem("self_plugin", DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, "Self",
                                                                                 "", "", nullptr, 0.0, 1.0, 1.0));
            property->GetInfo().SetMetadata(&metadata);
        }
        model.AddCustomProperty(id, property, nullptr, 1);
        return property;
    }
    // Puts a slot holding the plug-in (taken over; null: an empty slot) into the property.
    static void Load(DataModel::Objects::ICaptureCustomProperty& property, Plugin::IAudioPlugin* plugin)
    {
        // The slot is filled before it goes into the property, so followers of the property meet
        // the finished slot in one change. An empty slot also gets an empty plug-in identifier.
        CBuiltInPluginPropertyValue slot;
        slot.LoadPlugin(plugin, plugin != nullptr ? "{test}" : "");
        property.SetValue(slot);
    }

    // A new action of the factory, connected; `connected` tells what Connect answered.
    std::unique_ptr<AppEngine::ICustomAction> Make(AppEngine::ICustomActionFactory& factory,
                                                   const std::map<std::string, std::string>& attributes)
    {
        Containers::CNamedAttributes set;
        for (const auto& [name, value] : attributes)
            set.SetValue(name.c_str(), value.c_str());
        // The factory gets the log before Create and the action gets it before Connect, so
        // complaints from either step end up in `log` and a failing test can print them.
        factory.SetMessageLog(&log);
        std::unique_ptr<AppEngine::ICustomAction> action(factory.Create(set));
        // When the factory makes nothing, `connected` keeps its earlier value, so in a model used
        // more than once the returned pointer has to be checked too.
        if (action != nullptr) {
            action->SetMessageLog(&log);
            connected = action->Connect(link);
        }
        return action;
    }

    // Runs the model thread until the condition holds (the hand-over from another thread
    // goes through a relay) or a long time has passed.
    bool DrainUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is asked first, so a test whose work is already done does not wait. The
        // ten seconds are used up only when the condition stays false.
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            // Sleeps only when nothing was queued, which gives the other thread time without
            // spinning.
            if (invoker.Drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Work that arrived after the condition came true still runs here. It may change the
        // outcome, so the condition is asked once more for the answer.
        invoker.Drain();
        return condition();
    }

    // Gives hand-overs that should not happen a while to show up, running what arrives.
    void Settle()
    {
        // This takes the full 100 ms on each call, because there is no event to wait for when
        // nothing should happen.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < end) {
            if (invoker.Drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The invoker and the log come before the model, which takes their addresses, and the link
    // comes after it. Members are destroyed in reverse, so the link goes first and the model
    // before what it points at. Keep this order.
    Corvel::Test::CManualThreadInvoker invoker;
    AppEngine::Test::CRecordingLog log;
    AppEngine::CSkinModel model{&log, nullptr, &invoker};
    AppEngine::CLinkAppModel link{model};
    bool connected = false;
    int begins = 0;
    int ends = 0;
};

} // namespace Corvel::Audio::PluginHost::TestSupport
