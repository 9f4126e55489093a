#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppEngine/IAppModelConnect.h"
#include "AppEngine/IMessageBoxSink.h"
#include "AppEngine/MessageBoxes.h"
#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Containers/TCollection.h"
#include "Core/CEventProvider.h"
#include "Core/IMessageLog.h"
#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "DataModel/INamedObjectsFactory.h"
#include "GUI/IMenu.h"
#include "Runtime/RuntimeIdentifiers.h"
#include "Tests/GUI/RecordingMenu.h"
#include "Tests/Support/CNullSkinWidget.h"
#include "System/ITimerProvider.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::Audio::PluginHost::TestSupport {

using Corvel::Test::CRecordingMenu;
using MenuItem = CRecordingMenu::SItem;

// The menu's titles in order, separators as "-", sub-menus as "[title]".
inline std::vector<std::string> MenuTitles(const CRecordingMenu& menu)
{
    std::vector<std::string> titles;
    // An entry "Load", a separator and a sub-menu "Presets" give "Load", "-" and "[Presets]", so a
    // whole menu can be compared with one list.
    for (const MenuItem& item : menu.Items())
        titles.push_back(item.kind == MenuItem::kSeparator ? "-"
                         : item.kind == MenuItem::kSubMenu ? "[" + item.title + "]"
                                                           : item.title);
    return titles;
}

// The first entry of that title, null when there is none.
inline const MenuItem* FindMenuItem(const CRecordingMenu& menu, const std::string& title)
{
    // Titles must match in full, and a sub-menu is found by its bare title, without the brackets
    // MenuTitles adds.
    for (const MenuItem& item : menu.Items())
        if (item.title == title)
            return &item;
    return nullptr;
}

// The ties of every control in the mapping table a custom property holds.
inline std::int32_t CountTies(const DataModel::Objects::IConstCaptureCustomProperty& mapping)
{
    // The class identifier asks for exactly this table type, which is what the static_cast relies
    // on. A property holding something else, or nothing, is expected to answer null.
    const auto* table = static_cast<const CParamsMappingTable*>(
        mapping.GetValue().GetInterface(CParamsMappingTable::kClassID));
    std::int32_t ties = 0;
    // The null test sits in the loop condition, so a property without a table counts as 0.
    // Controls with 2, 0 and 1 ties give 3.
    for (std::int32_t k = 0; table != nullptr && k < table->GetCount(); ++k)
        ties += (*table)[k].GetCount();
    return ties;
}

// Null both for a null menu and for a menu of another class, so tests should check the result
// before using it.
inline CRecordingMenu* AsRecording(GUI::IMenu* menu)
{
    return dynamic_cast<CRecordingMenu*>(menu);
}

// The skin's widget object, without a native widget unless the test gives one: alerts and
// polling need one bound.
class CFakeSkinWidget : public Corvel::Test::CNullSkinWidget
{
public:
    GUI::IWidget* GetNativeWidget() override { return nativeWidget; }
    // The action never asks for the skin data through the widget.
    AppEngine::ISkinUI& GetSkinUI() override { std::abort(); }
    // A reference cannot say "none", so a call that should not come ends the test program at once
    // instead of going on with a made-up object.
    const AppEngine::ISkinUI& GetSkinUI() const override { std::abort(); }

    // Not owned.
    GUI::IWidget* nativeWidget = nullptr;
};

// The model as the slot action connects to it: objects by identifier, a main thread the
// test drains and timers the test fires.
class CSlotTestModel : public AppEngine::IAppModelConnect, public System::ITimerProvider
{
public:
    Runtime::IDynamicObject* GetObject(const char* identifier) override
    {
        // A null identifier is looked up as an empty one, and an unknown identifier answers null.
        // The model keeps ownership of the object it returns.
        auto found = m_Objects.find(identifier != nullptr ? identifier : "");
        return found != m_Objects.end() ? found->second.get() : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return &invoker; }
    System::ITimerProvider* GetTimerProvider() override { return this; }

    // Timers are kept by command, so adding the same command again changes its period and does not
    // make a second timer. The period is stored for tests to check and is not waited for.
    void AddTimer(int periodMs, Core::ICommand* command) override { timers[command] = periodMs; }
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        // The entry goes before the command is deleted, so the map does not keep a pointer to a
        // deleted command. With `destroy` clear the command stays with the caller.
        timers.erase(command);
        if (destroy)
            delete command;
    }
    void FireTimers()
    {
        // A command may add or remove timers while it runs, which would disturb a loop over the
        // map itself. A timer added during the loop waits for the next call.
        const auto copy = timers;
        // Each command runs once whatever its period, in the order of the map's pointer keys, so
        // tests should not count on a sequence.
        for (const auto& [command, period] : copy)
            command->Execute();
    }

    DataModel::Objects::CCaptureParam& AddParam(const std::string& id, double value = 0.0, double max = 1.0)
    {
        auto* param = new DataModel::Objects::CCaptureParam;
        // The maximum is set before the value. Values above the default 1 need a larger one, as
        // the sample rate in AddSlotBasics shows.
        param->GetInfo().SetMaxValue(max);
        param->GetInfo().SetName(id.c_str());
        param->SetValue(value);
        auto object = std::make_unique<Runtime::CDynamicObject>();
        // The same parameter is offered under the writable and the read-only identifier, so a
        // write through one view can be read through the other.
        object->AddInterface<Param>(param, 1, DataModel::ModelInterfaceIDs::kParam);
        object->AddInterface<ConstParam>(param, 0, DataModel::ModelInterfaceIDs::kConstParam);
        // Adding an identifier again replaces its object, and pointers GetObject gave out for the
        // old one are no longer good.
        m_Objects[id] = std::move(object);
        return *param;
    }
    DataModel::Objects::CCaptureString& AddString(const std::string& id, const char* text = "")
    {
        auto* string = new DataModel::Objects::CCaptureString(text);
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddInterface<String>(string, 1, DataModel::ModelInterfaceIDs::kString);
        object->AddInterface<ConstString>(string, 0, DataModel::ModelInterfaceIDs::kConstString);
        m_Objects[id] = std::move(object);
        return *string;
    }
    // With writable clear, only the read-only view is offered.
    DataModel::Objects::CCaptureCustomProperty& AddCustomProperty(const std::string& id, bool writable = true)
    {
        auto* property = new DataModel::Objects::CCaptureCustomProperty;
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddInterface<DataModel::Objects::IConstCaptureCustomProperty>(
            property, 1, DataModel::ModelInterfaceIDs::kConstCustomProperty);
        // Without this view the action can read the property but not write it, while the test can
        // still change it through the returned reference.
        if (writable)
            object->AddInterface<DataModel::Objects::ICaptureCustomProperty>(
                property, 0, DataModel::ModelInterfaceIDs::kCustomProperty);
        m_Objects[id] = std::move(object);
        return *property;
    }
    void AddWidget()
    {
        // The widget is a member of the model and the object only points at it, so a test can set
        // its nativeWidget before or after this call.
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddInterface<AppEngine::ISkinWidget>(&widget, 0, AppEngine::kSkinWidgetInterfaceID);
        m_Objects["corvelUI.widget"] = std::move(object);
    }
    // An object that answers none of the kinds the action asks for.
    void AddOpaque(const std::string& id) { m_Objects[id] = std::make_unique<Runtime::CDynamicObject>(); }
    // An object that offers preferences (not owned), as the plug-in core's "global" does.
    void AddPreferences(const std::string& id, Runtime::INamedObjectsFactory& preferences)
    {
        // Only the address is kept, so the preferences must outlive the model's use of them.
        auto object = std::make_unique<Runtime::CDynamicObject>();
        object->AddInterface<Runtime::INamedObjectsFactory>(&preferences, 0, Runtime::kNamedObjectsFactoryInterfaceID);
        m_Objects[id] = std::move(object);
    }
    // A parameter (0 to 1) that also saves and loads its value, as files and the clipboard do.
    DataModel::Objects::CCaptureParam& AddSavedParam(const std::string& id)
    {
        auto* param = new DataModel::Objects::CCaptureParam;
        param->GetInfo().SetMaxValue(1.0);
        // Here the factory builds the whole dynamic object, unlike in AddParam, because saving and
        // loading come with it. If the cast failed, null would be stored and GetObject would
        // answer as for an unknown identifier.
        m_Objects[id].reset(dynamic_cast<Runtime::CDynamicObject*>(
            DataModel::CModelSerializationFactory().CreateValueDeSerializer(param, 1, 0)));
        return *param;
    }

    Corvel::Test::CManualThreadInvoker invoker;
    std::map<Core::ICommand*, int> timers;
    CFakeSkinWidget widget;

private:
    using Param = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
    using ConstParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
    using String = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    using ConstString = DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;

    // Declared last, so the objects are destroyed first, while the widget and the invoker still
    // exist.
    std::map<std::string, std::unique_ptr<Runtime::CDynamicObject>> m_Objects;
};

// A preset that loads nothing and counts the calls, so a test can tell which preset was chosen and
// how often.
class CTestPreset : public Plugin::IPreset
{
public:
    explicit CTestPreset(std::string name) : m_Name(std::move(name)) {}
    const char* GetName() const override { return m_Name.c_str(); }
    void Load() override { ++loads; }
    int loads = 0;

private:
    std::string m_Name;
};

// A processor with named parameters (0 to 1) and, when asked, a bypass event.
class CSlotTestProcessor : public CIdentityTestProcessor
{
public:
    // Parameters are named by index from "Param 0" on, so a title or message can be traced back to
    // its parameter. Zero parameters leave the list empty.
    CSlotTestProcessor(std::int32_t parameters, bool bypassEvent) : m_HasBypassEvent(bypassEvent)
    {
        for (std::int32_t i = 0; i < parameters; ++i)
        {
            auto* param = new DataModel::Objects::CCaptureParam;
            param->GetInfo().SetMaxValue(1.0);
            param->GetInfo().SetName(("Param " + std::to_string(i)).c_str());
            m_Parameters.Add(param);
        }
    }
    void SetBypass(bool value) override
    {
        // The new state is stored before the event goes out, so a listener that asks back gets the
        // new value. Setting the same state twice notifies once.
        const bool changed = value != bypassed;
        bypassed = value;
        if (changed && m_HasBypassEvent)
            m_BypassEvent.Notify();
    }
    // Null tells the caller that no event will come. SetBypass still changes the state then, so
    // the caller can learn of it only by asking.
    Core::IEventProvider* GetBypassChangedEvent() override { return m_HasBypassEvent ? &m_BypassEvent : nullptr; }
    Containers::IVector<Parameter>& GetParameters() override { return m_Parameters; }
    const Containers::IConstVector<Parameter>& GetParameters() const override { return m_Parameters; }
    DataModel::Objects::CCaptureParam& GetParam(std::int32_t index)
    {
        return dynamic_cast<DataModel::Objects::CCaptureParam&>(m_Parameters.GetAt(index));
    }

private:
    bool m_HasBypassEvent;
    Core::CEventProvider m_BypassEvent;
    CoreUtilities::TCollection<DataModel::Objects::CCaptureParam, Parameter, Containers::IVector<Parameter>>
        m_Parameters;
};

// A plug-in without state to save: both serialize calls answer true and leave the stream alone.
// The editor and the preset file objects are null here, and derived classes supply them where a
// test needs them.
class CSlotTestPlugin : public virtual Plugin::IAudioPlugin
{
public:
    CSlotTestPlugin(const char* name, std::int32_t parameters, std::int32_t presets, bool bypassEvent = true)
        : processor(parameters, bypassEvent)
        , m_Info("Ferrand Audio", name)
    {
        // Presets are named from "Preset 0" on. With a count of 0 GetPresets still returns a list,
        // an empty one, and not null.
        for (std::int32_t i = 0; i < presets; ++i)
            m_Presets.Add(new CTestPreset("Preset " + std::to_string(i)));
    }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_Info; }
    Plugin::IAudioProcessor& GetAudioProcessor() override { return processor; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return &m_Presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    // The cast holds because the constructor fills the list with CTestPreset objects only. The
    // index must be that of an existing preset.
    CTestPreset& GetPreset(std::int32_t index) { return static_cast<CTestPreset&>(m_Presets.GetAt(index)); }

    CSlotTestProcessor processor;

private:
    DSP::CFilterProductInfo m_Info;
    CoreUtilities::TCollection<CTestPreset, Plugin::IPreset, Containers::IVector<Plugin::IPreset>> m_Presets;
};

// An editor of 300 x 200 that counts its opens and closes.
class CSizedEditor : public Plugin::IPluginEditor
{
public:
    Core::C2DSize GetSize() const override { return Core::C2DSize(300, 200); }
    // The size is fixed and this class does not notify the event; it is there to be subscribed to.
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
    // The parent handle is ignored and opening succeeds each time, so `opens` is one more than
    // `closes` while the editor is open.
    bool Open(void*) override
    {
        ++opens;
        return true;
    }
    void Close() override { ++closes; }
    // The factor is kept although the answer is false, so a test can check both which scales were
    // asked for and how the caller deals with the refusal.
    bool SetScaleFactor(double scale) override
    {
        scales.push_back(scale);
        return false;
    }
    void Idle() override {}

    int opens = 0;
    int closes = 0;
    std::vector<double> scales;

private:
    Core::CEventProvider m_SizeChanged;
};

// A plug-in with an editor of its own.
class CEditorPlugin : public CSlotTestPlugin
{
public:
    CEditorPlugin() : CSlotTestPlugin("Hosted", 0, 0) {}
    // The editor is part of the plug-in, so the caller must not delete it or use it after the
    // plug-in is gone.
    Plugin::IPluginEditor* GetEditor() override { return &editor; }
    CSizedEditor editor;
};

// A slot value holding the plug-in (taken over).
inline std::unique_ptr<CBuiltInPluginPropertyValue> MakeSlotValue(Plugin::IAudioPlugin* plugin)
{
    // The value comes back on its own, so a test can choose when to put it into the slot's
    // property and so when the action sees the change.
    auto value = std::make_unique<CBuiltInPluginPropertyValue>();
    value->LoadPlugin(plugin, "test");
    return value;
}

// Adds what every slot action looks up ("alive", "global", a 48000 Hz rate, blocks of
// 512) and the slot's custom property.
inline DataModel::Objects::CCaptureCustomProperty& AddSlotBasics(CSlotTestModel& model, const std::string& slotID)
{
    model.AddParam("alive", 1.0);
    // This "global" offers no preferences. A test that needs them calls AddPreferences with the
    // same identifier afterwards, which replaces it.
    model.AddOpaque("global");
    // The wide maximum is needed because 48000 and 512 lie far above AddParam's default of 1.
    model.AddParam("dsp.sample_rate", 48000.0, 1.0e6);
    model.AddParam("dsp.max_block_size", 512.0, 1.0e6);
    return model.AddCustomProperty(slotID);
}

// Keeps every alert as style, title and text.
class CRecordingMessageBoxes : public AppEngine::IMessageBoxSink
{
public:
    struct CBox
    {
        std::string style;
        std::string title;
        std::string text;
    };
    // The recorder takes over as the sink for its lifetime and puts the former one back at the
    // end. Recorders may be nested, as long as the last one made is the first to go.
    CRecordingMessageBoxes() : m_pPrevious(AppEngine::SetMessageBoxSink(this)) {}
    ~CRecordingMessageBoxes() override { AppEngine::SetMessageBoxSink(m_pPrevious); }
    // The call brings the text before the title, while a box keeps the title first. Both become
    // std::string, so neither may be null.
    void ShowErrorMessageBox(void*, const char* text, const char* title) override { boxes.push_back({"error", title, text}); }
    void ShowWarningMessageBox(void*, const char* text, const char* title) override
    {
        boxes.push_back({"warning", title, text});
    }
    void ShowInformationMessageBox(void*, const char* text, const char* title) override
    {
        boxes.push_back({"information", title, text});
    }
    std::vector<CBox> boxes;

private:
    AppEngine::IMessageBoxSink* m_pPrevious;
};

// Keeps every message text.
class CRecordingLog : public Core::IMessageLog
{
public:
    // A std::string cannot be made from null, so a null text is kept as an empty one and the list
    // still has one entry for each call.
    void Log(int, const char* text, unsigned int) override { messages.push_back(text != nullptr ? text : ""); }
    std::vector<std::string> messages;
};

// A plug-in whose presets travel through files: it records the paths it is given, and its
// files declare the given types and default folder (either may be null).
class CPresetFilePlugin : public CSlotTestPlugin, public DataModel::IFileLoader, public DataModel::IFileSaver
{
public:
    // Only the pointers are kept, so the strings must live as long as the plug-in; literals do.
    explicit CPresetFilePlugin(const char* types = nullptr, const char* folder = nullptr)
        : CSlotTestPlugin("Hosted", 0, 0)
        , m_pTypes(types)
        , m_pFolder(folder)
    {
    }
    // The plug-in is its own loader and saver, so both pointers are good as long as it lives and
    // the caller must not delete them.
    DataModel::IFileLoader* GetPresetFileLoader() override { return this; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return this; }
    const char* GetFileTypes() const override { return m_pTypes; }
    const char* GetDefaultFolder() const override { return m_pFolder; }
    // No file is read: the path is copied for the test and the answer is success. Save does the
    // same with its own list, so a mix-up of the two shows.
    bool Load(const char* path) override
    {
        loaded.emplace_back(path);
        return true;
    }
    bool Save(const char* path) override
    {
        saved.emplace_back(path);
        return true;
    }
    std::vector<std::string> loaded;
    std::vector<std::string> saved;

private:
    const char* m_pTypes;
    const char* m_pFolder;
};

} // namespace Corvel::Audio::PluginHost::TestSupport
