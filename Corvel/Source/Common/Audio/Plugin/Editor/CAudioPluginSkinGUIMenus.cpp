/*
 * Builds the editor's main menu and presets menu anew at each opening, so that enabled states and
 * check marks show the editor as it is at that moment. BuildMainMenu nests the menu that
 * BuildPresetsMenu fills, and OpenPresetsMenu shows that same menu alone. Preset folders are
 * walked by AddPresetFolderItems and AddPresetFolderSubMenu calling each other, with a bank and a
 * program number carried along for the titles. Entries made here wrap a command that calls back
 * into the editor and belong to their menu, while the editor's own actions are only lent to it.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CAction.h"
#include "DataModel/IConstProductInfo.h"
#include "DataModel/TIValue.h"
#include "GUI/CMenu.h"
#include "GUI/CPopupMenu.h"
#include "GUI/NativePlatform.h"
#include "System/FileHelpers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// The maker whose products offer "Check for Updates".
constexpr const char* kOwnMaker = "Ferrand Audio";
// A program change reaches programs 0 to 127 of a bank.
constexpr std::int32_t kLastProgram = 127;
// These numbers appear in the titles and go to SetProgramChangeChannel unchanged; the menu uses 0
// for all channels and -1 for disabled.
constexpr std::int32_t kFirstChannel = 1;
constexpr std::int32_t kLastChannel = 16;

// A menu entry that runs one editor operation; null when memory ran out.
DataModel::Objects::CAction* MakeEntry(const char* title, Core::ICommand* command, bool enabled = true)
{
    // Callers pass the result of a nothrow new straight in, so a failed allocation is caught here
    // and not at each call.
    if (command == nullptr)
        return nullptr;
    auto* action = new (std::nothrow) DataModel::Objects::CAction(command, 1);
    if (action == nullptr) {
        // The command belongs to this function once passed in. No action took it over, so it would
        // leak without this.
        delete command;
        return nullptr;
    }
    action->GetInfo().SetName(title);
    action->SetEnabled(enabled);
    return action;
}

// Binds the argument when the menu is built, not when the entry is picked. Argument is deduced
// from both the method and the value, so the two types must agree.
template <class Argument>
DataModel::Objects::CAction* MakeArgEntry(const char* title, CAudioPluginSkinGUI* editor,
                                          void (CAudioPluginSkinGUI::*operation)(Argument), Argument argument)
{
    using Command = Core::TArgCommand<CAudioPluginSkinGUI, Argument>;
    return MakeEntry(title, new (std::nothrow) Core::TArgCommandWrapper<Command>(Command(editor, operation), argument));
}

// For operations without an argument. The enabled flag is taken once, here, and does not follow
// later changes of the editor.
DataModel::Objects::CAction* MakePlainEntry(const char* title, CAudioPluginSkinGUI* editor,
                                            void (CAudioPluginSkinGUI::*operation)(), bool enabled)
{
    return MakeEntry(title, new (std::nothrow) Core::TCommand<CAudioPluginSkinGUI>(editor, operation), enabled);
}

// Adds an owned entry; nothing when it could not be made. The menu's index, or -1.
int AddOwnedEntry(GUI::IMenu& menu, DataModel::Objects::CAction* entry)
{
    // The true hands the entry to the menu. Actions that the editor keeps as members are added
    // with false instead, since the menu must not delete those.
    return entry != nullptr ? menu.AddItem(entry, true, nullptr) : -1;
}

// A sub-menu, owned by the menu it joins; null when memory ran out.
GUI::CMenu* AddSubMenu(GUI::IMenu& menu, const char* title)
{
    auto* subMenu = new (std::nothrow) GUI::CMenu(title);
    // The sub-menu joins while still empty. Callers fill it afterwards through the returned
    // pointer, which they must not delete.
    if (subMenu != nullptr)
        menu.AddSubMenu(subMenu, true);
    return subMenu;
}

// Picks one skin of the menu; keeps its own copy of the path, since the scanned
// folders go when the menu is built.
class CSelectSkinCommand : public Core::ICommand
{
public:
    CSelectSkinCommand(CAudioPluginSkinGUI* editor, const Core::CCharString& path) : m_pEditor(editor), m_Path(path) {}
    void Execute() override { m_pEditor->SelectSkinFile(m_Path.GetString()); }

private:
    // Not owned: the editor must still exist when the entry is picked.
    CAudioPluginSkinGUI* m_pEditor;
    Core::CCharString m_Path;
};

void AddDisabledNone(GUI::IMenu& menu)
{
    // The index that AddTextItem gives back is needed to grey out this very item, whatever the
    // menu already holds.
    const int index = menu.AddTextItem("(None)", nullptr);
    menu.SetItemEnabled(index, false);
}

} // namespace

void CAudioPluginSkinGUI::OpenMainMenu()
{
    // A local object: the menu and the entries it owns are gone when this method returns, so
    // nothing may keep a pointer to them.
    GUI::CPopupMenu menu;
    BuildMainMenu(menu);
    menu.ShowInView(GetNativeHandle(), GUI::GetMouseScreenPosition());
}

void CAudioPluginSkinGUI::OpenPresetsMenu()
{
    GUI::CPopupMenu menu;
    BuildPresetsMenu(menu);
    menu.ShowInView(GetNativeHandle(), GUI::GetMouseScreenPosition());
}

// Fills the given menu section by section. Each optional section depends on what m_Connections
// offers, so a plug-in without presets, skins or a manual gets a shorter menu and not a row of
// dead entries.
void CAudioPluginSkinGUI::BuildMainMenu(GUI::IMenu& menu)
{
    if (m_Connections.GetPresetsManager() != nullptr) {
        if (GUI::CMenu* presets = AddSubMenu(menu, "Presets"))
            BuildPresetsMenu(*presets);
        menu.AddSeparator();
    }
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    if (m_Connections.GetOptions().skinSelection) {
        if (GUI::CMenu* skins = AddSubMenu(menu, "Preset Skin")) {
            if (paths != nullptr) {
                SkinFolder factorySkins;
                SkinFolder userSkins;
                // Both folders are scanned before anything is added; a sum of zero skips both
                // groups along with their separators.
                const std::int32_t found = ScanSkinsFolder(paths->GetFactorySkinsFolderPath(), factorySkins, false) +
                                           ScanSkinsFolder(paths->GetUserSkinsFolderPath(), userSkins, true);
                if (found > 0) {
                    // A separator follows only a group that has skins: with three factory skins
                    // and no user skins, one line is drawn and not two.
                    if (AddSkinsToMenu(*skins, factorySkins) > 0)
                        skins->AddSeparator();
                    if (AddSkinsToMenu(*skins, userSkins) > 0)
                        skins->AddSeparator();
                }
            }
            // While the global skin is in use, "Use Global Skin" is checked and greyed, and "Save
            // As Global Skin" is greyed too, as the preset has no skin of its own to save.
            const bool choosingOwnSkin = !m_UseGlobalSkin;
            const int useGlobal = AddOwnedEntry(
                *skins, MakePlainEntry("Use Global Skin", this, &CAudioPluginSkinGUI::UseGlobalSkin, choosingOwnSkin));
            skins->SetItemChecked(useGlobal, m_UseGlobalSkin);
            AddOwnedEntry(*skins, MakePlainEntry("Load...", this, &CAudioPluginSkinGUI::ChooseSkinForPreset, true));
            skins->AddSeparator();
            AddOwnedEntry(*skins, MakePlainEntry("Save As Global Skin", this, &CAudioPluginSkinGUI::SaveAsGlobalSkin,
                                                 choosingOwnSkin));
        }
        menu.AddSeparator();
    }
    // Either action may be absent, so each is tested by itself.
    if (m_pUndoAction != nullptr)
        menu.AddItem(m_pUndoAction.get(), false, nullptr);
    if (m_pRedoAction != nullptr)
        menu.AddItem(m_pRedoAction.get(), false, nullptr);
    menu.AddSeparator();
    menu.AddItem(&m_Actions.presetSettings, false, nullptr);
    menu.AddItem(&m_Actions.globalSettings, false, nullptr);
    menu.AddSeparator();
    if (paths != nullptr && System::FileExists(paths->GetManualFilePath()))
        menu.AddItem(&m_Actions.userManual, false, nullptr);
    const DataModel::Objects::IConstProductInfo* info = m_Connections.GetProductInfo();
    // The vendor must match the constant exactly, letter case included. The null tests come first
    // because strcmp may not be given a null pointer.
    if (info != nullptr && info->GetVendor() != nullptr && std::strcmp(info->GetVendor(), kOwnMaker) == 0) {
        menu.AddItem(&m_Actions.checkForUpdates, false, nullptr);
        menu.AddSeparator();
    }
    // The path may name a single file or a folder; either one is enough to show the entry.
    if (paths != nullptr &&
        (System::FileExists(paths->GetLegalFolderPath()) || System::IsDirectory(paths->GetLegalFolderPath())))
        menu.AddItem(&m_Actions.legalInformation, false, nullptr);
    menu.AddItem(&m_Actions.about, false, nullptr);
}

// Fills a popup or a sub-menu alike. Without a presets manager the menu stays empty.
void CAudioPluginSkinGUI::BuildPresetsMenu(GUI::IMenu& menu)
{
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    Core::TIValue<int>* channel = m_Connections.GetProgramChangeChannel();
    // A null channel means that program change is not offered at all, and a negative value that it
    // is switched off. In both cases the bank passed below is -1, which keeps number prefixes out
    // of the titles.
    const bool programChangeOn = channel != nullptr && channel->GetValue() >= 0;
    // The lists are looked at after the rescan: a preset saved since the last one counts.
    presets->RefreshPresets();
    IPresetsManager::Presets& factoryPresets = presets->GetFactoryPresets();
    IPresetsManager::Presets& userPresets = presets->GetUserPresets();
    if (factoryPresets.GetCount() == 0 && userPresets.GetCount() == 0)
        AddDisabledNone(menu);
    // This index counts the factory presets first and the user presets after them, while the
    // folders hold indices into their own list.
    std::int32_t currentIndex = presets->GetCurrentPresetIndex();
    if (factoryPresets.GetCount() > 0) {
        const std::int32_t bank = programChangeOn ? 0 : -1;
        if (m_Connections.GetOptions().factoryPresetsSubfolder != 0)
            AddPresetFolderItems(menu, presets->GetFactoryPresetsFolder(), factoryPresets, bank, 0, currentIndex,
                                 false);
        else
            AddPresetFolderSubMenu(menu, presets->GetFactoryPresetsFolder(), factoryPresets, bank, 0, currentIndex);
        // Shifts the index to the user list. With 10 factory presets, a current index of 12
        // becomes 2, the third user preset; a current index of 4 becomes -6 and matches no user
        // preset.
        currentIndex -= factoryPresets.GetCount();
    }
    // The factory presets have bank 0, so the user presets start at bank 1, and each direct
    // sub-folder takes the next bank.
    AddPresetFolderItems(menu, presets->GetUserPresetsFolder(), userPresets, programChangeOn ? 1 : -1, 0,
                         currentIndex, true);
    menu.AddSeparator();
    if (channel != nullptr) {
        if (GUI::CMenu* channels = AddSubMenu(menu, "MIDI Program Change")) {
            AddOwnedEntry(*channels, MakeArgEntry("Disabled", this, &CAudioPluginSkinGUI::SetProgramChangeChannel, -1));
            AddOwnedEntry(*channels,
                          MakeArgEntry("All Channels", this, &CAudioPluginSkinGUI::SetProgramChangeChannel, 0));
            for (std::int32_t number = kFirstChannel; number <= kLastChannel; ++number) {
                char title[32];
                std::snprintf(title, sizeof title, "Channel %d", static_cast<int>(number));
                AddOwnedEntry(*channels,
                              MakeArgEntry<std::int32_t>(title, this, &CAudioPluginSkinGUI::SetProgramChangeChannel,
                                                         number));
            }
            // The position follows from the order of adding: "Disabled" (-1) is item 0, "All
            // Channels" (0) is item 1 and "Channel 5" is item 6. An entry put before these would
            // shift the check mark.
            channels->SetItemChecked(channel->GetValue() + 1, true);
        }
        menu.AddSeparator();
    }
    // Loading, saving, copying and pasting all need the plug-in's state, so the whole block
    // depends on it.
    if (m_Connections.GetStateSerializable() != nullptr) {
        menu.AddItem(&m_Actions.loadPreset, false, nullptr);
        menu.AddItem(&m_Actions.revert, false, nullptr);
        menu.AddItem(&m_Actions.save, false, nullptr);
        menu.AddItem(&m_Actions.saveAs, false, nullptr);
        menu.AddSeparator();
        menu.AddItem(&m_Actions.copy, false, nullptr);
        menu.AddItem(&m_Actions.paste, false, nullptr);
        menu.AddSeparator();
        menu.AddItem(&m_Actions.saveAsUserDefault, false, nullptr);
        menu.AddItem(&m_Actions.clearUserDefault, false, nullptr);
    }
}

// Adds the sub-folders first and the folder's own presets after them. A bank of -1 means titles
// without numbers. User presets in sub-folders A and B plus some loose ones give "001 - A", "002 -
// B" and then loose entries from "003/000 - " on.
std::int32_t CAudioPluginSkinGUI::AddPresetFolderItems(GUI::IMenu& menu, const IPresetsManager::PresetsFolder& folder,
                                                       IPresetsManager::Presets& presets, std::int32_t bank,
                                                       std::int32_t program, std::int32_t currentIndex,
                                                       bool newBankPerSubFolder)
{
    const Containers::IConstVector<IPresetsManager::PresetsFolder>& subFolders = folder.GetSubFolders();
    for (std::int32_t i = 0; i < subFolders.GetCount(); ++i) {
        const std::int32_t count =
            AddPresetFolderSubMenu(menu, subFolders.GetAt(i), presets, bank, program, currentIndex);
        if (newBankPerSubFolder && bank != -1) {
            program = 0;
            ++bank;
        } else {
            // Sub-folders that share a bank continue its numbering: after a flat folder of 10
            // presets, the next one starts at program 10.
            program += count;
        }
    }
    std::int32_t added = 0;
    const Containers::IConstVector<int>& entries = folder.GetItems();
    for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
        const int index = entries.GetAt(i);
        // An index outside the list is skipped before the counters move, so it leaves no gap in
        // the program numbers.
        if (index < 0 || index >= presets.GetCount())
            continue;
        IPreset& preset = presets.GetAt(index);
        Core::CCharString title;
        // Presets past the last program stay in the menu and can still be picked; they only lose
        // the prefix. Bank 1, program 5 reads "001/005 - ".
        if (bank != -1 && program <= kLastProgram) {
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "%.3d/%.3d - ", static_cast<int>(bank), static_cast<int>(program));
            title = prefix;
        }
        title.Append(preset.GetName());
        // The entry holds a pointer to the preset, not a copy, so the preset must live as long as
        // the menu.
        const int item =
            AddOwnedEntry(menu, MakeArgEntry(title.GetString(), this, &CAudioPluginSkinGUI::LoadPresetFromMenu, &preset));
        if (index == currentIndex)
            menu.SetItemChecked(item, true);
        ++program;
        ++added;
    }
    return added;
}

// Puts one folder into a sub-menu of its own and fills it through AddPresetFolderItems. It passes
// false for newBankPerSubFolder, so deeper folders stay in the bank of the folder above them.
std::int32_t CAudioPluginSkinGUI::AddPresetFolderSubMenu(GUI::IMenu& menu, const IPresetsManager::PresetsFolder& folder,
                                                         IPresetsManager::Presets& presets, std::int32_t bank,
                                                         std::int32_t program, std::int32_t currentIndex)
{
    Core::CCharString title;
    if (bank != -1) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%.3d - ", static_cast<int>(bank));
        title = prefix;
    }
    title.Append(folder.GetName());
    GUI::CMenu* subMenu = AddSubMenu(menu, title.GetString());
    if (subMenu == nullptr)
        return 0;
    // An empty folder still shows, with a greyed entry, and uses up no program numbers.
    if (folder.GetSubFolders().GetCount() == 0 && folder.GetItems().GetCount() == 0) {
        AddDisabledNone(*subMenu);
        return 0;
    }
    return AddPresetFolderItems(*subMenu, folder, presets, bank, program, currentIndex, false);
}

// Calls itself for each sub-folder. The count covers the nested skins too: two skins here and
// three in a sub-folder give 5, and the caller draws a separator for any count above zero.
std::int32_t CAudioPluginSkinGUI::AddSkinsToMenu(GUI::IMenu& menu, const Containers::IFolder<SkinFile>& folder)
{
    std::int32_t added = 0;
    const Containers::IConstVector<Containers::IFolder<SkinFile>>& subFolders = folder.GetSubFolders();
    for (std::int32_t i = 0; i < subFolders.GetCount(); ++i) {
        const Containers::IFolder<SkinFile>& subFolder = subFolders.GetAt(i);
        if (GUI::CMenu* subMenu = AddSubMenu(menu, subFolder.GetName()))
            added += AddSkinsToMenu(*subMenu, subFolder);
    }
    const Containers::IConstVector<SkinFile>& skins = folder.GetItems();
    for (std::int32_t i = 0; i < skins.GetCount(); ++i) {
        const SkinFile& skin = skins.GetAt(i);
        AddOwnedEntry(menu, MakeEntry(skin.name.GetString(), new (std::nothrow) CSelectSkinCommand(this, skin.path)));
        ++added;
    }
    return added;
}

} // namespace Corvel::Audio::Plugin
