/*
 * Replaces the services behind an editor's links with objects that answer from public fields and
 * leave a trace of what was asked. The presets manager and the presets it owns write into one
 * shared list of strings, so a test can check the order of calls across them. Settings and history
 * keep counters instead. Most change events exist only to satisfy the interfaces; CPlainValue is
 * the one type here that notifies its own.
 */
#pragma once
// Recording stand-ins for the plug-in links an editor's commands and menus use: presets,
// file paths in a temporary folder, default settings, an undo history and plain values.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/Folder.h"
#include "Core/StringHelpers.h"
#include "DataModel/TIValue.h"
#include "Serialization/IHistoryManager.h"

namespace Corvel::Test {

// Does not own the list it records into, which has to be alive whenever Load is called. A preset
// named "Factory 2" records "preset:Factory 2".
class CFakePreset : public Audio::Plugin::IPreset
{
public:
    CFakePreset(std::string name, std::vector<std::string>* loads) : m_Name(std::move(name)), m_pLoads(loads) {}
    const char* GetName() const override { return m_Name.c_str(); }
    void Load() override { m_pLoads->push_back("preset:" + m_Name); }

private:
    std::string m_Name;
    std::vector<std::string>* m_pLoads;
};

class CFakePresetList : public Containers::IVector<Audio::Plugin::IPreset>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Items.size()); }
    // There is no range check: the index has to be from 0 to GetCount() - 1.
    const Audio::Plugin::IPreset& GetAt(std::int32_t index) const override { return *m_Items[index]; }
    Audio::Plugin::IPreset& GetAt(std::int32_t index) override { return *m_Items[index]; }
    void Add(const std::string& name, std::vector<std::string>* loads)
    {
        m_Items.push_back(std::make_unique<CFakePreset>(name, loads));
    }
    // Destroys the presets, so references obtained from GetAt are dead afterwards.
    void Clear() { m_Items.clear(); }

private:
    // Holding pointers keeps each preset at a fixed address while the vector grows, so references
    // from GetAt survive a later Add.
    std::vector<std::unique_ptr<CFakePreset>> m_Items;
};

using CPresetTree = Containers::Folder<int, int>;

// Every load and save is recorded as "load:<path>|<context>" or "save:<path>"; the
// answers are set by the test.
class CFakePresetsManager : public Audio::Plugin::IPresetsManager
{
public:
    Presets& GetFactoryPresets() override { return factory; }
    const PresetsFolder& GetFactoryPresetsFolder() const override { return factoryTree; }
    Presets& GetUserPresets() override { return user; }
    const PresetsFolder& GetUserPresetsFolder() const override { return userTree; }
    void RefreshPresets() override
    {
        // Counted before the hook runs, so the hook already sees the new number. The hook is
        // tested first because calling an empty std::function throws.
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    char* GetCurrentPresetName() const override { return Core::DuplicateString(currentName.c_str()); }
    char* GetCurrentPresetFilePath() const override { return Core::DuplicateString(currentFile.c_str()); }
    std::int32_t GetCurrentPresetIndex() const override { return currentIndex; }
    // Records the request and gives the scripted answer; currentIndex, currentName and currentFile
    // do not move.
    bool SelectPreviousPreset() override
    {
        calls.push_back("previous");
        return selectResult;
    }
    bool SelectNextPreset() override
    {
        calls.push_back("next");
        return selectResult;
    }
    Core::IEventProvider& GetPresetChangedEvent() override { return changed; }
    // A null path is stored as an empty string. The change is neither recorded in calls nor
    // announced through the changed event.
    void SetCurrentPresetFilePath(const char* path) override { currentFile = path != nullptr ? path : ""; }
    // The path must not be null, since it is appended to a string directly. The second argument is
    // not recorded.
    bool SavePresetFile(const char* path, const char*) override
    {
        calls.push_back(std::string("save:") + path);
        return saveResult;
    }
    bool LoadPresetFile(const char* path, const char* context) override
    {
        // Null becomes an empty string, so a null path and an empty one both read "load:|Preset"
        // when the context is "Preset". The outcome does not touch currentFile, even when the load
        // succeeds.
        calls.push_back(std::string("load:") + (path != nullptr ? path : "") + "|" + (context != nullptr ? context : ""));
        return loadResult;
    }
    bool SaveDefaultPreset() override
    {
        // Shares saveResult with SavePresetFile, so a test cannot make just one of the two fail.
        calls.push_back("save default");
        return saveResult;
    }
    bool LoadInitialState() override { return true; }
    void ResetDefaultPreset() override { calls.push_back("reset default"); }

    // Puts `count` presets named "<prefix> <i>" into one folder level of the tree.
    void FillFactory(int count, const std::string& prefix = "Factory")
    {
        // Sized before the loop, because GetItem(i) needs the slot to exist.
        factoryTree.SetItemCount(count);
        for (int i = 0; i < count; ++i) {
            // Hands over the manager's own call list, so loading a preset directly is recorded in
            // sequence with the manager's calls.
            factory.Add(prefix + " " + std::to_string(i), &calls);
            // The tree stores indices into the flat list. With a count of 3 it holds 0, 1 and 2,
            // pointing at "Factory 0" to "Factory 2". This holds only if the list was empty
            // before, since Add appends while the tree starts again at 0.
            factoryTree.GetItem(i) = i;
        }
    }

    CFakePresetList factory;
    CFakePresetList user;
    CPresetTree factoryTree{"Factory"};
    CPresetTree userTree{"User"};
    // No method of this class notifies it; a test that needs the event raises it itself.
    Core::CEventProvider changed;
    std::vector<std::string> calls;
    std::function<void()> onRefresh;
    int refreshes = 0;
    std::string currentName;
    std::string currentFile;
    std::int32_t currentIndex = -1;
    bool loadResult = true;
    bool saveResult = true;
    bool selectResult = true;
};

// The plug-in's folders inside a scratch folder; folders end with "/".
class CScratchPaths : public Audio::Plugin::IAudioPluginDataPath
{
public:
    // A root of "/tmp/x" gives "/tmp/x/factory/Presets/" and so on. The strings never change
    // afterwards, so the pointers returned by the getters stay valid as long as this object lives.
    explicit CScratchPaths(const std::string& root, std::string uniqueName = "Ferrand Audio_Ferrand's Strumfold_")
        : m_FactoryPresets(root + "/factory/Presets/"),
          m_UserPresets(root + "/user/Presets/"),
          m_FactorySkins(root + "/factory/Skins/"),
          m_UserSkins(root + "/user/Skins/"),
          m_Manual(root + "/factory/Manual.pdf"),
          m_Legal(root + "/factory/Legal"),
          m_About(root + "/factory/About/about.xml"),
          m_UniqueName(std::move(uniqueName))
    {
        // Only the preset and skin folders are created. The manual, legal and about paths are
        // names without anything behind them until a test makes the file.
        for (const std::string* folder : {&m_FactoryPresets, &m_UserPresets, &m_FactorySkins, &m_UserSkins})
            std::filesystem::create_directories(*folder);
    }
    // The paths answered with an empty string are those this fake has no location for.
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    const char* GetManualFilePath() const override { return m_Manual.c_str(); }
    const char* GetAboutFilePath() const override { return m_About.c_str(); }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    const char* GetComponentFolderPath() const override { return ""; }
    const char* GetFactoryPresetsFolderPath() const override { return m_FactoryPresets.c_str(); }
    const char* GetFactorySkinsFolderPath() const override { return m_FactorySkins.c_str(); }
    const char* GetLegalFolderPath() const override { return m_Legal.c_str(); }
    const char* GetPreferencesFilePath() const override { return ""; }
    const char* GetPreferencesFolderPath() const override { return ""; }
    const char* GetUserFolderPath() const override { return ""; }
    const char* GetUserPresetsFolderPath() const override { return m_UserPresets.c_str(); }
    const char* GetUserSkinsFolderPath() const override { return m_UserSkins.c_str(); }
    const char* GetUniqueName() const override { return m_UniqueName.c_str(); }

private:
    std::string m_FactoryPresets;
    std::string m_UserPresets;
    std::string m_FactorySkins;
    std::string m_UserSkins;
    std::string m_Manual;
    std::string m_Legal;
    std::string m_About;
    std::string m_UniqueName;
};

// Default settings that keep their values in memory and count the preference writes.
class CFakeDefaultSettings : public Audio::Plugin::IAudioPluginDefaultSettings
{
public:
    using CMIDICCSettings = Audio::Plugin::CMIDICCSettings;
    void Load() override {}
    bool Save() override
    {
        ++saves;
        return true;
    }
    void SetSkinFile(const char* path) override { skinFile = path != nullptr ? path : ""; }
    // Only the write is counted; the settings passed in are dropped and cannot be read back.
    void SetInputCCSettings(const CMIDICCSettings&) override { ++inputWrites; }
    void SetOutputCCSettings(const CMIDICCSettings&) override { ++outputWrites; }
    void SetOutputRefreshRate(double) override {}
    void SetProgramChangeChannel(std::int32_t channel) override { programChangeChannel = channel; }
    void SetMidiOutForInputParamsEnabled(bool enabled) override { midiOut = enabled; }
    // Returns a duplicate instead of the field's own buffer, because the caller frees the text, as
    // CEditorFolders::GlobalSkin does with delete[].
    char* GetSkinFile() const override { return Core::DuplicateString(skinFile.c_str()); }
    // Leaves the caller's settings as they were and counts the read. The counter is mutable
    // because the getter is const.
    void GetInputCCSettings(CMIDICCSettings&) const override { ++inputReads; }
    void GetOutputCCSettings(CMIDICCSettings&) const override { ++outputReads; }
    double GetOutputRefreshRate() const override { return 50.0; }
    std::int32_t GetProgramChangeChannel() const override { return programChangeChannel; }
    bool IsMidiOutForInputParamsEnabled() const override { return midiOut; }
    char* GetDefaultSkinFile() const override { return Core::DuplicateString(defaultSkinFile.c_str()); }
    void ResetInputCCSettings(CMIDICCSettings&) const override {}
    void ResetOutputCCSettings(CMIDICCSettings&) const override {}
    double GetDefaultOutputRefreshRate() const override { return 50.0; }
    // All five event getters return the same provider, so a listener on one would hear a
    // notification meant for another. Nothing in this class raises it.
    Core::IEventProvider& GetInputCCSettingsEvent() override { return m_Event; }
    Core::IEventProvider& GetOutputCCSettingsEvent() override { return m_Event; }
    Core::IEventProvider& GetReservedEvent() override { return m_Event; }
    Core::IEventProvider& GetOutputRefreshRateEvent() override { return m_Event; }
    Core::IEventProvider& GetMidiOutForInputParamsEvent() override { return m_Event; }

    int saves = 0;
    int inputWrites = 0;
    int outputWrites = 0;
    mutable int inputReads = 0;
    mutable int outputReads = 0;
    std::int32_t programChangeChannel = -1;
    bool midiOut = false;
    std::string skinFile;
    std::string defaultSkinFile;

private:
    Core::CEventProvider m_Event;
};

template <class T>
class CPlainValue : public Core::TIValue<T>
{
public:
    explicit CPlainValue(T value) : value(value) {}
    T GetValue() const override { return value; }
    void SetValue(T newValue) override
    {
        // Stored before notifying, so a listener that calls GetValue sees the new value. Setting
        // an equal value notifies as well.
        value = newValue;
        m_Changed.Notify();
    }
    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }
    // Public so that a test can read or change it directly; a direct write skips the notification
    // that SetValue sends.
    T value;

private:
    // Mutable because the const getter has to hand out a non-const provider.
    mutable Core::CEventProvider m_Changed;
};

// Counts the steps recorded; never restoring.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override {}
    // Counts without keeping any state, so CanUndo and CanRedo stay false however many steps are
    // saved.
    void SaveState() override { ++steps; }
    void UpdateState() override {}
    void Clear() override {}
    bool IsRestoring() const override { return false; }
    Core::IEventProvider& GetCanRedoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetCanUndoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetStateSavedEvent() override { return m_Event; }

    int steps = 0;

private:
    Core::CEventProvider m_Event;
};

} // namespace Corvel::Test
