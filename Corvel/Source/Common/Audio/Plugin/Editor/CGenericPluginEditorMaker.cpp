/*
 * Builds a skinned editor for a hosted plug-in and returns it inside a wrapper whose deletion
 * destroys the editor; a missing skin file or a failed creation gives null.
 */
#include "Audio/Plugin/Editor/CGenericPluginEditorMaker.h"

#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/PluginHost/Actions/IGenericPluginEditor.h"
#include "System/FileHelpers.h"

#include <new>

namespace Corvel::Audio::Plugin
{

namespace
{

class CGenericPluginEditor : public PluginHost::IGenericPluginEditor
{
public:
    explicit CGenericPluginEditor(CAudioPluginSkinGUI& editor) : m_Editor(editor) {}
    // The reference stands for ownership: nothing else destroys the editor once it is wrapped, and
    // copying is deleted so that it is destroyed once.
    ~CGenericPluginEditor() override { CAudioPluginSkinGUI::DestroyForPlugin(&m_Editor); }
    CGenericPluginEditor(const CGenericPluginEditor&) = delete;
    CGenericPluginEditor& operator=(const CGenericPluginEditor&) = delete;

    IPluginEditor& GetEditor() override { return *m_Editor.GetPluginEditor(); }

private:
    CAudioPluginSkinGUI& m_Editor;
};

} // namespace

PluginHost::IGenericPluginEditor*
CGenericPluginEditorMaker::CreateGenericEditor(IAudioPlugin& plugin, double scale, const char* skinPath)
{
    // A missing skin would send the editor to its fallbacks: alerts and a file dialog.
    if (skinPath == nullptr || !System::FileExists(skinPath))
        return nullptr;
    CAudioPluginSkinGUI* editor = CAudioPluginSkinGUI::CreateForPlugin(&plugin, scale);
    if (editor == nullptr)
        return nullptr;
    editor->SetPluginSkinFile(skinPath);
    auto* generic = new (std::nothrow) CGenericPluginEditor(*editor);
    // Without a wrapper no destructor would reach the editor, so it is destroyed here before null
    // is returned.
    if (generic == nullptr)
        CAudioPluginSkinGUI::DestroyForPlugin(editor);
    return generic;
}

CGenericPluginEditorMaker& CGenericPluginEditorMaker::Get()
{
    // Built on the first call and shared from then on.
    static CGenericPluginEditorMaker maker;
    return maker;
}

} // namespace Corvel::Audio::Plugin
