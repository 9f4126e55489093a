/*
 * Picks the editor to show for a plug-in, its own one first and otherwise a generic one, which is
 * made on first need and kept until DestroyGenericEditor.
 */
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/IGenericPluginEditorMaker.h"

namespace Corvel::Audio::PluginHost {

Plugin::IPluginEditor* CLoadAudioPluginAction::GetEditorOrGenericGUI(Plugin::IAudioPlugin& plugin)
{
    if (Plugin::IPluginEditor* own = plugin.GetEditor())
        return own;
    if (m_Config.genericEditorSkinPath.IsEmpty())
        return nullptr;
    // The kept editor belongs to the plug-in and zoom it was made with, so DestroyGenericEditor
    // must run before another plug-in is passed in.
    if (m_pGenericEditor == nullptr && m_pGenericEditorMaker != nullptr)
    {
        // "gui.zoom" is in percent.
        const double scale = m_pZoom != nullptr ? m_pZoom->GetValue() / 100.0 : 1.0;
        m_pGenericEditor.reset(
            m_pGenericEditorMaker->CreateGenericEditor(plugin, scale, m_Config.genericEditorSkinPath.GetString()));
    }
    return m_pGenericEditor != nullptr ? &m_pGenericEditor->GetEditor() : nullptr;
}

void CLoadAudioPluginAction::DestroyGenericEditor()
{
    m_pGenericEditor.reset();
}

} // namespace Corvel::Audio::PluginHost
