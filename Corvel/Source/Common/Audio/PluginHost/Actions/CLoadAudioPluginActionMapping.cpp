/*
 * Ties parameters of the hosted plug-in to the skin's controls and keeps the ties working. The
 * mapping property holds a table whose entry k lists the ties of control k, and other slots can
 * have ties in the same table. Changes are made on a copy by AssignPluginParam and written back;
 * the property's change event then leads through OnMappingChanged to new CMappedParameter
 * listeners. Learn mode adds CParamLearner listeners for offered parameters. Both sorts point at
 * parameters of the plug-in, so ReleaseMapping has to run before those go away.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "Audio/PluginHost/Actions/CLoadAudioPluginActionMappedParameter.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionParamLearner.h"
#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Audio/PluginHost/Actions/CPluginParamsMap.h"
#include "Audio/PluginHost/Actions/ParameterListenerRelease.h"

#include "AppEngine/MessageBoxes.h"
#include "AppEngine/ParamPositions.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/HostedParameterMetadata.h"
#include "Core/CCharString.h"
#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CAction.h"
#include "DataModel/TActionWrapper.h"
#include "Audio/PluginHost/Actions/TSlotMenuArgItem.h"
#include "GUI/IMenu.h"

#include <cstring>
#include <new>
#include <vector>

namespace Corvel::Audio::PluginHost
{

namespace
{

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The "Params Map" submenu lists at most this many parameters, in chunks from 21 on.
constexpr std::int32_t kMaxParamsMapItems = 8000;
constexpr int kParamsMapChunkSize = 20;

// A parameter the plug-in does not let hosts drive keeps its index but is not offered.
bool IsOfferedHostedParameter(const Plugin::IAudioProcessor::Parameter& parameter)
{
    return IsParameterOfferedForMapping(parameter.GetInfo());
}

DataModel::Objects::IConstAction* MakeIndexMenuItem(CLoadAudioPluginAction* action,
                                                    void (CLoadAudioPluginAction::*member)(int), int index,
                                                    const char* text)
{
    return MakeArgMenuItem(action, member, index, text);
}

} // namespace

// The caller owns the result and deletes it. A property that holds no table yet gives an empty
// one, so that a first tie can be made; null means there is no property or no memory.
CParamsMappingTable* CLoadAudioPluginAction::CopyMappingTable() const
{
    if (m_pMappingProperty == nullptr)
        return nullptr;
    const DataModel::Objects::IDynamicPropertyValue& value = m_pMappingProperty->GetValue();
    if (const auto* table =
            static_cast<const CParamsMappingTable*>(value.GetInterface(CParamsMappingTable::kClassID)))
        return static_cast<CParamsMappingTable*>(table->Clone());
    return new (std::nothrow) CParamsMappingTable;
}

const CParamsMappingTable* CLoadAudioPluginAction::GetMappingTable() const
{
    if (m_pMappingProperty == nullptr)
        return nullptr;
    return static_cast<const CParamsMappingTable*>(
        m_pMappingProperty->GetValue().GetInterface(CParamsMappingTable::kClassID));
}

// The table can be non-null while the return value is null, so callers test the return value; when
// that is not null, there is a table too.
CLoadAudioPluginAction::HostedParameters*
CLoadAudioPluginAction::GetMappedParameters(const CParamsMappingTable*& table) const
{
    table = m_SlotIndex != -1 ? GetMappingTable() : nullptr;
    return table != nullptr ? GetHostedParameters() : nullptr;
}

// The list of name strings can be shorter than the table, so entries past it are passed over.
// Going back to the default text also frees the name for CreateMappedParameters, which fills in a
// parameter name just where the default still stands.
void CLoadAudioPluginAction::ResetMappingName(std::int32_t entry)
{
    if (entry < 0 || entry >= static_cast<std::int32_t>(m_MappingNameStrings.size()))
        return;
    IString* name = m_MappingNameStrings[static_cast<std::size_t>(entry)];
    if (name == nullptr)
        return;
    name->BeginCapture();
    name->SetValue(TextOrEmpty(name->GetInfo().GetDefaultText()));
    name->EndCapture();
}

void CLoadAudioPluginAction::WriteMappingMessage(const char* text)
{
    if (m_pMessageString == nullptr)
        return;
    m_pMessageString->BeginCapture();
    m_pMessageString->SetValue(text);
    m_pMessageString->EndCapture();
}

// Edits the given table, but writes name strings, the control and the message at once; storing the
// table is up to the caller. Index -1 removes the ties of this slot. Otherwise the call toggles:
// an existing tie is removed, and a new one goes to the first empty entry or to one added at the
// end. False means that no tie was made, because the index is below -1, the parameter is not
// offered or no entry could take it.
bool CLoadAudioPluginAction::AssignPluginParam(CParamsMappingTable& table, std::int32_t index)
{
    const std::int32_t slot = m_SlotIndex;
    if (index < -1)
        return false;
    if (index == -1)
    {
        for (std::int32_t k = 0; k < table.GetCount(); ++k)
        {
            PluginParamIndexes& entry = table[k];
            // Tested before RemoveProperty, which would change the count. A control with further
            // ties keeps its name.
            if (entry.GetCount() == 1 && entry[0].pluginPropIndex == slot)
                ResetMappingName(k);
            entry.RemoveProperty(slot);
        }
        return true;
    }

    bool removed = false;
    std::int32_t freeEntry = -1;
    // Runs through the whole table, so that the tie goes from every control that holds it, and
    // notes the first empty entry on the way in case there is nothing to remove.
    for (std::int32_t k = 0; k < table.GetCount(); ++k)
    {
        PluginParamIndexes& entry = table[k];
        if (entry.RemoveTie(slot, index))
        {
            removed = true;
            if (entry.IsEmpty())
                ResetMappingName(k);
        }
        else if (freeEntry < 0 && entry.IsEmpty())
        {
            freeEntry = k;
        }
    }
    if (removed)
        return true;
    // This test comes after the removal, so an old tie to a parameter that is not offered can be
    // undone but not made anew. Without a plug-in the test is skipped.
    if (Plugin::IAudioPlugin* held = GetHeldPlugin())
    {
        const auto& parameters = held->GetAudioProcessor().GetParameters();
        if (index < parameters.GetCount() && !IsOfferedHostedParameter(parameters.GetAt(index)))
            return false;
    }

    const auto controls = static_cast<std::int32_t>(m_MappingParams.size());
    std::int32_t target = freeEntry;
    if (target < 0)
    {
        // The table grows by one entry at a time and not beyond the number of controls. With 8
        // controls and 3 used entries a fourth is added and target is 3; with 8 used entries the
        // call fails.
        if (table.GetCount() >= controls || !table.EnsureCount(table.GetCount() + 1))
            return false;
        target = table.GetCount() - 1;
    }
    if (!table[target].AddTie(slot, index))
        return false;

    IParam* control = target < controls ? m_MappingParams[static_cast<std::size_t>(target)] : nullptr;
    Plugin::IAudioPlugin* plugin = control != nullptr ? GetHeldPlugin() : nullptr;
    if (plugin == nullptr)
        return true;
    const auto& parameters = plugin->GetAudioProcessor().GetParameters();
    if (index >= parameters.GetCount())
        return true;
    const Plugin::IAudioProcessor::Parameter& hosted = parameters.GetAt(index);
    // Moves the control to where the parameter stands now, so that they start together. The value
    // goes through a position because the two can have different ranges.
    const double position = AppEngine::ParamValueToPosition(hosted.GetInfo(), hosted.GetValue());
    control->BeginCapture();
    control->SetValue(AppEngine::ParamPositionToValue(control->GetInfo(), position));
    control->EndCapture();
    if (m_pMessageString != nullptr)
    {
        Core::CCharString message(TextOrEmpty(hosted.GetInfo().GetName()));
        message.Append(" mapped to ");
        message.Append(TextOrEmpty(control->GetInfo().GetName()));
        WriteMappingMessage(message.GetString());
    }
    return true;
}

bool CLoadAudioPluginAction::LearnPluginParam(std::int32_t index)
{
    if (m_pMappingProperty == nullptr)
        return false;
    CParamsMappingTable* table = CopyMappingTable();
    if (table == nullptr)
        return false;
    // The gesture opens before AssignPluginParam, so the control and name writes fall inside it.
    // On failure it closes with no value set, and the copy is dropped.
    m_pMappingProperty->BeginCapture();
    const bool result = AssignPluginParam(*table, index);
    if (result)
        m_pMappingProperty->SetValue(*table);
    m_pMappingProperty->EndCapture();
    delete table;
    return result;
}

// Adds nothing without a plug-in, a slot index and a mapping property. The submenu has three
// commands and then the parameters; choosing a parameter calls OnParamMapItem with its index,
// which ties or unties it.
void CLoadAudioPluginAction::AddParamsMapMenu(GUI::IMenu& menu)
{
    Plugin::IAudioPlugin* plugin =
        m_SlotIndex != -1 && m_pMappingProperty != nullptr ? GetHeldPlugin() : nullptr;
    if (plugin == nullptr)
        return;
    const auto& parameters = plugin->GetAudioProcessor().GetParameters();
    const std::int32_t count = parameters.GetCount();

    // The first control, in table order, that holds a tie of this slot to each parameter.
    std::vector<std::int32_t> controlOf;
    try
    {
        controlOf.assign(static_cast<std::size_t>(count), -1);
    }
    catch (...)
    {
        return;
    }
    bool anyAssigned = false;
    if (const CParamsMappingTable* table = GetMappingTable())
    {
        for (std::int32_t k = 0; k < table->GetCount(); ++k)
        {
            const PluginParamIndexes& entry = (*table)[k];
            for (std::int32_t t = 0; t < entry.GetCount(); ++t)
            {
                const std::int32_t parameter = entry[t].paramIndex;
                // The -1 test lets the first control win: if entries 2 and 5 both tie parameter 7,
                // controlOf[7] stays 2. The range test is needed because stored indexes can lie
                // beyond the parameters of the plug-in now held.
                if (entry[t].pluginPropIndex != m_SlotIndex || parameter < 0 || parameter >= count ||
                    controlOf[static_cast<std::size_t>(parameter)] != -1)
                    continue;
                controlOf[static_cast<std::size_t>(parameter)] = k;
                anyAssigned = true;
            }
        }
    }

    GUI::IMenu* subMenu = NewSubMenu("Params Map");
    if (subMenu == nullptr)
        return;
    subMenu->AddItem(MakeMenuItem(this, &CLoadAudioPluginAction::OnMapAllParams, "Map All Params"), true,
                     nullptr);
    const int learnItem = subMenu->AddItem(MakeMenuItem(this, &CLoadAudioPluginAction::OnToggleLearnMode,
                                                        m_LearnMode ? "Learn Mode (On)" : "Learn Mode (Off)"),
                                           true, nullptr);
    subMenu->SetItemChecked(learnItem, m_LearnMode);
    subMenu->AddItem(
        MakeIndexMenuItem(this, &CLoadAudioPluginAction::OnParamMapItem, -1, "Reset All Assignments"), true,
        nullptr);
    subMenu->AddSeparator();

    const std::int32_t listed = count < kMaxParamsMapItems ? count : kMaxParamsMapItems;
    // A size of 0 asks for a flat list: 20 parameters stay in the submenu itself, while 21 are put
    // in chunks of 20.
    const int chunkSize = listed > kParamsMapChunkSize ? kParamsMapChunkSize : 0;
    GUI::IMenu* chunk = nullptr;
    int chunkIndex = -1;
    Core::CCharString text;
    bool anyListed = false;
    for (std::int32_t i = 0; i < listed; ++i)
    {
        const std::int32_t control = controlOf[static_cast<std::size_t>(i)];
        // A stored tie to a parameter not offered stays, shown so that it can be undone.
        const bool offered = IsOfferedHostedParameter(parameters.GetAt(i));
        if (!offered && control == -1)
            continue;
        anyListed = true;
        text = TextOrEmpty(parameters.GetAt(i).GetInfo().GetName());
        if (control != -1)
        {
            IParam* controlParam = control < static_cast<std::int32_t>(m_MappingParams.size())
                                       ? m_MappingParams[static_cast<std::size_t>(control)]
                                       : nullptr;
            if (controlParam != nullptr)
            {
                text.Append(" (");
                text.Append(TextOrEmpty(controlParam->GetInfo().GetName()));
                text.Append(")");
            }
            else
            {
                Core::CCharString number;
                number.Format(" (Assign # %d)", static_cast<int>(control));
                text.Append(number);
            }
            if (!offered)
                text.Append(" (Unavailable)");
        }
        // AddMenuItemWithOverflow may set chunk to a new submenu, which is then the last item of
        // subMenu. Its index is kept because the returned one counts within the chunk, and both
        // are checked for a tied parameter.
        GUI::IMenu* before = chunk;
        const int index = AddMenuItemWithOverflow(
            *subMenu, MakeIndexMenuItem(this, &CLoadAudioPluginAction::OnParamMapItem, i, text.GetString()),
            chunk, chunkSize, m_CreateSubMenu);
        if (chunk != before)
            chunkIndex = subMenu->GetItemCount() - 1;
        if (control == -1)
            continue;
        if (chunk != nullptr)
        {
            chunk->SetItemChecked(index, true);
            subMenu->SetItemChecked(chunkIndex, true);
        }
        else
        {
            subMenu->SetItemChecked(index, true);
        }
    }
    if (count > kMaxParamsMapItems)
        subMenu->AddTextItem("More Params Available... Use learn!", nullptr);

    const int entry = menu.AddSubMenu(subMenu, true);
    menu.SetItemEnabled(entry, anyListed);
    menu.SetItemChecked(entry, anyAssigned);
}

void CLoadAudioPluginAction::OnParamMapItem(int index)
{
    if (m_pMappingProperty == nullptr)
        return;
    if (!LearnPluginParam(index) && m_pWidget != nullptr)
        AppEngine::ShowErrorMessageBox(GetAlertWindow(),
                                       "Could not map parameter: all controls are already assigned.",
                                       "Parameter Mapping Failed");
}

void CLoadAudioPluginAction::OnMapAllParams()
{
    if (m_pMappingProperty == nullptr)
        return;
    CParamsMappingTable* table = CopyMappingTable();
    if (table == nullptr)
        return;
    m_pMappingProperty->BeginCapture();
    // Clearing first matters: AssignPluginParam toggles, so the loop below would untie a parameter
    // that is still tied. It also frees the entries that this slot alone used.
    AssignPluginParam(*table, -1);
    bool failed = false;
    Plugin::IAudioPlugin* plugin = m_SlotIndex != -1 ? GetHeldPlugin() : nullptr;
    if (plugin != nullptr)
    {
        const auto& parameters = plugin->GetAudioProcessor().GetParameters();
        const std::int32_t count = parameters.GetCount();
        // Stops at the first parameter that finds no control, and the ties made before it are
        // kept. With 8 free controls and 10 offered parameters, 8 are tied and the ninth sets
        // failed.
        for (std::int32_t i = 0; i < count && !failed; ++i)
            if (IsOfferedHostedParameter(parameters.GetAt(i)))
                failed = !AssignPluginParam(*table, i);
    }
    if (failed)
    {
        if (m_pMessageString != nullptr)
            WriteMappingMessage("Not enough controls for all parameters.");
        else if (m_pWidget != nullptr)
            AppEngine::ShowWarningMessageBox(
                GetAlertWindow(), "All parameters could not be mapped: not enough controls available.",
                "Not Enough Controls for All Parameters");
    }
    // One write for the whole run, made after a failure too, so the change event does not come
    // once per parameter.
    m_pMappingProperty->SetValue(*table);
    m_pMappingProperty->EndCapture();
    delete table;
}

// Collects parameter indexes in table order, without their controls or sub-ranges, so
// AssignParamsMap puts them on whatever entries it finds free.
void CLoadAudioPluginAction::CollectParamsMap(CPluginParamsMap& map) const
{
    map.GetItems().clear();
    const CParamsMappingTable* table = GetMappingTable();
    if (table == nullptr)
        return;
    try
    {
        for (std::int32_t k = 0; k < table->GetCount(); ++k)
        {
            const PluginParamIndexes& entry = (*table)[k];
            for (std::int32_t t = 0; t < entry.GetCount(); ++t)
                if (entry[t].pluginPropIndex == m_SlotIndex && entry[t].paramIndex >= 0)
                    map.GetItems().push_back(entry[t].paramIndex);
        }
    }
    catch (...)
    {
        // Out of memory: nothing to copy rather than part of the ties.
        map.GetItems().clear();
    }
}

// Expects a slot without ties: AssignPluginParam toggles, so an index tied already would be
// untied. Stops at the first index that cannot be tied, keeps the earlier ones and returns false.
// An empty map writes nothing and counts as success.
bool CLoadAudioPluginAction::AssignParamsMap(const CPluginParamsMap& map)
{
    if (m_pMappingProperty == nullptr)
        return false;
    CParamsMappingTable* table = CopyMappingTable();
    if (table == nullptr)
        return false;
    bool anyTied = false;
    bool allTied = true;
    for (std::int32_t index : map.GetItems())
    {
        if (!AssignPluginParam(*table, index))
        {
            allTied = false;
            break;
        }
        anyTied = true;
    }
    if (anyTied)
    {
        m_pMappingProperty->BeginCapture();
        m_pMappingProperty->SetValue(*table);
        m_pMappingProperty->EndCapture();
    }
    delete table;
    return allTied;
}

// The mode stays on even if no learner can be made now, for instance with no plug-in;
// FollowPluginMapping makes them later.
void CLoadAudioPluginAction::OnToggleLearnMode()
{
    const bool wasOn = m_LearnMode;
    m_LearnMode = !wasOn;
    if (wasOn)
        DeleteParamLearners();
    else
        CreateParamLearners();
}

void CLoadAudioPluginAction::CreateParamLearners()
{
    const CParamsMappingTable* table = nullptr;
    // Existing learners are kept, as a second set would listen to the same parameters twice.
    HostedParameters* hosted = m_ParamLearners.empty() ? GetMappedParameters(table) : nullptr;
    if (hosted == nullptr)
        return;
    HostedParameters& parameters = *hosted;
    const std::int32_t count = parameters.GetCount();
    std::vector<bool> tied;
    try
    {
        tied.assign(static_cast<std::size_t>(count), false);
        // Room is reserved here so that push_back below does not allocate; it then cannot throw
        // and leak the learner just made.
        m_ParamLearners.reserve(static_cast<std::size_t>(count));
    }
    catch (...)
    {
        return;
    }
    for (std::int32_t k = 0; k < table->GetCount(); ++k)
    {
        const PluginParamIndexes& entry = (*table)[k];
        for (std::int32_t t = 0; t < entry.GetCount(); ++t)
            if (entry[t].pluginPropIndex == m_SlotIndex && entry[t].paramIndex >= 0 &&
                entry[t].paramIndex < count)
                tied[static_cast<std::size_t>(entry[t].paramIndex)] = true;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Learners stay indexed by parameter; one not offered gets none.
        CParamLearner* learner = nullptr;
        if (IsOfferedHostedParameter(parameters.GetAt(i)))
        {
            learner = new (std::nothrow) CParamLearner(*this, i, &parameters.GetAt(i), m_pThreadInvoker,
                                                       !tied[static_cast<std::size_t>(i)]);
            // The list may end short when memory runs out. Its positions still match the parameter
            // indexes, and CreateMappedParameters checks the size before using one.
            if (learner == nullptr)
                break;
        }
        m_ParamLearners.push_back(learner);
    }
}

void CLoadAudioPluginAction::DeleteParamLearners()
{
    for (CParamLearner* learner : m_ParamLearners)
        if (learner != nullptr)
            ReleaseParameterListener(learner);
    m_ParamLearners.clear();
}

// Rebuilds the listeners from the stored table, one per tie of this slot, so a control with three
// such ties gets three. It starts by deleting, so repeated calls do not pile up.
void CLoadAudioPluginAction::CreateMappedParameters()
{
    DeleteMappedParameters();
    const CParamsMappingTable* table = nullptr;
    HostedParameters* hosted = GetMappedParameters(table);
    if (hosted == nullptr)
        return;
    HostedParameters& parameters = *hosted;
    const std::int32_t count = parameters.GetCount();
    const bool active = IsAlive();
    const auto controls = static_cast<std::int32_t>(m_MappingParams.size());
    for (std::int32_t i = 0; i < controls && i < table->GetCount(); ++i)
    {
        IParam* control = m_MappingParams[static_cast<std::size_t>(i)];
        if (control == nullptr)
            continue;
        const PluginParamIndexes& entry = (*table)[i];
        for (std::int32_t t = 0; t < entry.GetCount(); ++t)
        {
            const PluginParamIndex& tie = entry[t];
            if (tie.pluginPropIndex != m_SlotIndex || tie.paramIndex < 0 || tie.paramIndex >= count)
                continue;
            const Plugin::IAudioProcessor::Parameter& hosted = parameters.GetAt(tie.paramIndex);
            auto* mapped =
                new (std::nothrow) CMappedParameter(&hosted, control, tie.min, tie.max, m_pThreadInvoker);
            if (mapped == nullptr)
                continue;
            // If the hosted gesture is already under way, its begin was missed, and without this
            // HandleValueChanged would ignore the rest of it.
            mapped->SetCaptured(hosted.IsCaptured());
            mapped->SetActive(active);
            try
            {
                m_MappedParameters.push_back(mapped);
            }
            catch (...)
            {
                // The listener is not in the list, so DeleteMappedParameters would not find it; it
                // has to be released here.
                ReleaseParameterListener(mapped);
                continue;
            }
            // The learner of a tied parameter is disarmed until DeleteMappedParameters arms it
            // again. The list is empty while learn mode is off, hence the size test.
            if (tie.paramIndex < static_cast<std::int32_t>(m_ParamLearners.size()) &&
                m_ParamLearners[static_cast<std::size_t>(tie.paramIndex)] != nullptr)
                m_ParamLearners[static_cast<std::size_t>(tie.paramIndex)]->SetArmed(false);

            IString* name = i < static_cast<std::int32_t>(m_MappingNameStrings.size())
                                ? m_MappingNameStrings[static_cast<std::size_t>(i)]
                                : nullptr;
            // The control takes the parameter's name if this is its sole tie and the text is still
            // the default, so a name set otherwise is kept.
            if (entry.GetCount() == 1 && name != nullptr &&
                std::strcmp(TextOrEmpty(name->GetValue()), TextOrEmpty(name->GetInfo().GetDefaultText())) == 0)
            {
                name->BeginCapture();
                name->SetValue(TextOrEmpty(hosted.GetInfo().GetName()));
                name->EndCapture();
            }
            IParam* enabled = i < static_cast<std::int32_t>(m_MappingEnabledParams.size())
                                  ? m_MappingEnabledParams[static_cast<std::size_t>(i)]
                                  : nullptr;
            if (enabled != nullptr)
            {
                enabled->BeginCapture();
                enabled->SetValue(1.0);
                enabled->EndCapture();
            }
        }
    }
}

void CLoadAudioPluginAction::DeleteMappedParameters()
{
    for (CParamLearner* learner : m_ParamLearners)
        if (learner != nullptr)
            learner->SetArmed(true);
    for (CMappedParameter* mapped : m_MappedParameters)
        ReleaseParameterListener(mapped);
    m_MappedParameters.clear();

    // The table read here is the current one. A control that this slot still ties has a non-empty
    // entry as well, so a rebuild does not switch it off and on again.
    const CParamsMappingTable* table = GetMappingTable();
    for (std::size_t i = 0; i < m_MappingEnabledParams.size(); ++i)
    {
        IParam* enabled = m_MappingEnabledParams[i];
        if (enabled == nullptr)
            continue;
        // A control that another slot still drives stays enabled.
        if (table != nullptr && static_cast<std::int32_t>(i) < table->GetCount() &&
            !(*table)[static_cast<std::int32_t>(i)].IsEmpty())
            continue;
        enabled->BeginCapture();
        enabled->SetValue(0.0);
        enabled->EndCapture();
    }
}

void CLoadAudioPluginAction::ConnectMapping()
{
    if (m_pAlive != nullptr)
        m_pAlive->GetValueChangedEvent().Connect(m_MappingAliveChangedCommand);
    if (m_pMappingProperty == nullptr)
        return;
    m_MappingChangedCommand =
        Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::OnMappingChanged);
    m_pMappingProperty->GetValueChangedEvent().Connect(m_MappingChangedCommand);
    // The event reports later changes; this call builds the listeners for the table that is there
    // already.
    OnMappingChanged();
}

void CLoadAudioPluginAction::DisconnectMapping()
{
    if (m_pAlive != nullptr)
        m_pAlive->GetValueChangedEvent().DisconnectAll(&m_MappingAliveChangedCommand);
    m_CreateMappedParametersWhenAlive = false;
}

// Learners come before the mapped parameters, which set their armed state. ReleaseMapping must
// have run for the former plug-in, since CreateParamLearners does nothing while old learners
// remain.
void CLoadAudioPluginAction::FollowPluginMapping()
{
    if (m_LearnMode)
        CreateParamLearners();
    OnMappingChanged();
}

void CLoadAudioPluginAction::ReleaseMapping()
{
    DeleteParamLearners();
    DeleteMappedParameters();
}

void CLoadAudioPluginAction::OnMappingChanged()
{
    // While the skin is not alive the old listeners go at once and new ones wait, with the flag
    // telling OnMappingAliveChanged to make them. Several table changes in that time lead to one
    // rebuild.
    if (m_pAlive != nullptr && m_pAlive->GetValue() == 0.0)
    {
        DeleteMappedParameters();
        m_CreateMappedParametersWhenAlive = true;
        return;
    }
    CreateMappedParameters();
}

void CLoadAudioPluginAction::OnMappingAliveChanged()
{
    const bool active = IsAlive();
    for (CMappedParameter* mapped : m_MappedParameters)
        mapped->SetActive(active);
    if (m_CreateMappedParametersWhenAlive && m_pAlive != nullptr && m_pAlive->GetValue() != 0.0)
    {
        m_CreateMappedParametersWhenAlive = false;
        CreateMappedParameters();
    }
}

} // namespace Corvel::Audio::PluginHost
