/*
 * Supplies the settings panes with parameter descriptors, curve names, heading fonts and a page
 * that owns their controls. Controls are added to a CPage first and then wrapped in cells, and
 * LayOut needs the finished cell tree. The page records kept objects in order of creation in
 * m_Objects, and lists native controls a second time as bare pointers in m_Natives. The cell tree
 * itself belongs to the caller, who passes it in for layout and for Clear.
 */
#include "Audio/Plugin/Editor/SettingsPaneParts.h"

#include "DataModel/CParamDataToText.h"
#include "GUI/CTextLightWidget.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CSharedFont.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/CWidgetLayoutCell.h"
#include "Layout/ELayoutType.h"

#include <new>

namespace Corvel::Audio::Plugin::SettingsPane
{

namespace
{
// The position in this table is the curve index, so reordering it would change what an index
// means.
constexpr const char* kResponseCurveNames[kResponseCurveCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast", "Linear",
    "Slow", "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};
}

void MakeBooleanInfo(DataModel::Objects::CParamInfo& info)
{
    info.SetValueType(DataModel::Objects::kParamBoolean);
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(0.0);
}

void MakeIntegerInfo(DataModel::Objects::CParamInfo& info, double minimum, double maximum, double defaultValue)
{
    info.SetValueType(DataModel::Objects::kParamInteger);
    info.SetMinValue(minimum);
    info.SetMaxValue(maximum);
    info.SetDefaultValue(defaultValue);
}

const char* GetResponseCurveName(std::int32_t curve)
{
    // An index outside 0 to 12 gives an empty string, so the result is never null.
    return curve >= 0 && curve < kResponseCurveCount ? kResponseCurveNames[curve] : "";
}

std::string JoinResponseCurveNames(bool reversed)
{
    std::string names;
    for (std::int32_t i = 0; i < kResponseCurveCount; ++i)
    {
        if (i > 0)
            names += ';';
        // Reversed, i = 0 takes entry 12, "Slow 5", while i = 6 still takes "Linear", since 13 - 1
        // - 6 = 6.
        names += kResponseCurveNames[reversed ? kResponseCurveCount - 1 - i : i];
    }
    return names;
}

namespace
{
constexpr int kBoldWeight = 700;

struct SHeadingFonts
{
    SHeadingFonts()
        : bold(Graphics::GetGlobalFontManager(), Graphics::GetDefaultFontDescription()),
          boldItalic(Graphics::GetGlobalFontManager(), Graphics::GetDefaultFontDescription())
    {
        bold.GetDescription().SetWeight(kBoldWeight);
        boldItalic.GetDescription().SetWeight(kBoldWeight);
        boldItalic.GetDescription().SetItalic(true);
    }
    Graphics::CSharedFont bold;
    Graphics::CSharedFont boldItalic;
};

SHeadingFonts& HeadingFonts()
{
    // Built on the first request and kept until the program ends, so the font references handed
    // out stay valid between panes.
    static SHeadingFonts fonts;
    return fonts;
}
} // namespace

const Graphics::IFont& GetBoldFont() { return HeadingFonts().bold; }

const Graphics::IFont& GetBoldItalicFont() { return HeadingFonts().boldItalic; }

void ShowWholeNumbers(DataModel::Objects::CParamDataToText& toText)
{
    toText.SetTemplate("{value}");
    // No decimals are printed and the value is rounded, not cut: 2.6 reads "3".
    toText.GetValueToText().SetFormat("%.0f");
}

Layout::CLayoutOptions Aligned(int hAlign, int vAlign)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(hAlign);
    options.SetVAlign(vAlign);
    return options;
}

namespace
{
// Seen through, so that the page shows the window's background under its controls.
Graphics::C2DEmptyGraphics* NewEmptyGraphics()
{
    auto* graphics = new (std::nothrow) Graphics::C2DEmptyGraphics;
    if (graphics != nullptr)
        graphics->SetTransparent(true);
    return graphics;
}
} // namespace

// The adapter is constructed from m_pRoot, so the root must stay declared before it. The root is
// null when memory runs out, which is why later methods test it.
CPage::CPage()
    : m_pRoot(new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(NewEmptyGraphics(), 1)), m_Adapter(m_pRoot, 1)
{
}

CPage::~CPage()
{
    // The page holds no cell tree, so an empty pointer is passed. The owner of a tree must drop it
    // before the page goes, as its cells refer to the page's widgets.
    std::unique_ptr<Layout::ILayoutCell> none;
    Clear(none);
}

void CPage::AddLightChild(GUI::ILightWidget* widget)
{
    if (m_pRoot != nullptr)
        m_pRoot->AddChild(widget, 0, nullptr);
}

Layout::ILayoutCell* CPage::NativeCell(GUI::IWidget* widget)
{
    // AddNative, AddLight and AddText return null on failure; such a result can be passed straight
    // in and simply yields no cell.
    if (widget == nullptr)
        return nullptr;
    auto* cell = new (std::nothrow) GUI::CWidgetLayoutCell(widget, 0, 0, 0, Layout::kLayoutRow);
    if (cell != nullptr)
        cell->SetFollowAsFixedSize(true);
    return cell;
}

Layout::ILayoutCell* CPage::LightCell(GUI::ILightWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    auto* cell = new (std::nothrow) GUI::CLightWidgetLayoutCell(widget, 0, 0, 0, Layout::kLayoutRow);
    if (cell != nullptr)
        cell->SetResizeEnabled(true);
    return cell;
}

GUI::ILightWidget* CPage::AddText(const char* text, const Graphics::IFont* font)
{
    auto* widget = AddLight(new (std::nothrow) GUI::LightWidgets::CTextLightWidget(true, true));
    if (widget == nullptr)
        return nullptr;
    if (font != nullptr)
        widget->GetDrawer().SetFont(*font);
    widget->text.SetValue(text);
    return widget;
}

CEnabledWrapper* CPage::EnabledState(Core::IEnable* control)
{
    if (control == nullptr)
        return nullptr;
    // The wrapper works on the control itself, so the control must outlive it. Kept after its
    // control, it is deleted first by Clear.
    auto* state = Keep(new (std::nothrow) CEnabledWrapper(control, &Core::IEnable::IsEnabled, &Core::IEnable::SetEnabled,
                                                          &control->GetEnableChangedEvent()));
    if (state != nullptr)
        MakeBooleanInfo(state->GetInfo());
    return state;
}

Core::C2DSize CPage::LayOut(Layout::ILayoutCell& root)
{
    // The size is known only after this call; the root widget and the adapter then both take it,
    // so they cover the same area.
    root.Layout(Layout::CLayoutOrigin(0, 0));
    const Core::C2DSize size = root.GetSize();
    if (m_pRoot != nullptr)
        m_pRoot->SetSize(size);
    m_Adapter.SetSize(size);
    return size;
}

void CPage::ShowNatives()
{
    for (GUI::IWidget* control : m_Natives)
        control->SetVisible(true);
}

void CPage::Clear(std::unique_ptr<Layout::ILayoutCell>& root)
{
    root.reset();
    // Only the native side goes here. The objects themselves still belong to m_Objects, so the
    // bare pointers are dropped before the loop below deletes what they point to.
    for (GUI::IWidget* control : m_Natives)
        control->DestroyNativeObject();
    m_Natives.clear();
    // The light widgets are still alive at this point; they are deleted only after the adapter has
    // been cleared.
    m_Adapter.Clear();
    // Later objects may hold earlier ones (a control its wrapper): newest first.
    while (!m_Objects.empty())
        m_Objects.pop_back();
}

} // namespace Corvel::Audio::Plugin::SettingsPane
