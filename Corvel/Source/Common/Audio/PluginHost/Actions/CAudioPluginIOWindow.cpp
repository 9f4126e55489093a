#include "Audio/PluginHost/Actions/CAudioPluginIOWindow.h"

#include "Audio/DSP/IProcessInfo.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTextLightWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Layout/Align.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/CWidgetLayoutCell.h"
#include "Layout/ELayoutType.h"

#include <cstdio>
#include <new>

namespace Corvel::Audio::PluginHost
{

namespace
{

constexpr int kMaxChannelRowsHeight = 420;

void MakeCountInfo(DataModel::Objects::CParamInfo& info, std::int32_t maximum)
{
    info.SetValueType(DataModel::Objects::kParamInteger);
    info.SetMinValue(-1.0);
    info.SetMaxValue(static_cast<double>(maximum));
    info.SetDefaultValue(-1.0);
}

Layout::CGroupLayoutCell* NewGroup(int spacing, int layoutType, int hMargin = 0, int vMargin = 0)
{
    return new (std::nothrow) Layout::CGroupLayoutCell(0, 0, hMargin, vMargin, spacing, layoutType);
}

// An empty cell that only takes room.
Layout::CGroupLayoutCell* NewGap(int height)
{
    return new (std::nothrow) Layout::CGroupLayoutCell(0, height, 0, 0, 0, Layout::kLayoutRow);
}

void Insert(Layout::ILayoutCell* group, Layout::ILayoutCell* cell, const Layout::CLayoutOptions& options = {})
{
    auto* parent = dynamic_cast<Layout::CGroupLayoutCell*>(group);
    if (parent == nullptr || cell == nullptr)
    {
        delete cell;
        return;
    }
    parent->InsertCell(cell, options, 1);
}

Layout::ILayoutCell* NativeCell(GUI::IWidget& widget, int preferredWidth)
{
    auto* cell = new (std::nothrow) GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutRow);
    if (cell == nullptr)
        return nullptr;
    cell->SetFollowAsFixedSize(preferredWidth <= 0);
    if (preferredWidth > 0)
        cell->SetPreferredWidth(preferredWidth);
    return cell;
}

std::int32_t CountOf(const Containers::IConstVector<DSP::IInputInfo>& channels)
{
    return static_cast<std::int32_t>(channels.GetCount());
}

std::int32_t CountOf(const Containers::IConstVector<DSP::IOutputInfo>& channels)
{
    return static_cast<std::int32_t>(channels.GetCount());
}

} // namespace

CAudioPluginIOWindow::CAudioPluginIOWindow(DSP::CProcessorIOMap& ioMap, Plugin::IAudioProcessor& processor,
                                           std::int32_t hostInputChannels, std::int32_t hostOutputChannels)
    : GUI::CWidgetEventsTarget(GUI::CWindow::GetEventsTarget()), m_IOMap(ioMap), m_Processor(processor),
      m_HostInputs(hostInputChannels), m_HostOutputs(hostOutputChannels),
      m_InputsCount(&ioMap, &DSP::CProcessorIOMap::GetInputsCount, &DSP::CProcessorIOMap::SetInputsCount),
      m_OutputsCount(&ioMap, &DSP::CProcessorIOMap::GetOutputsCount, &DSP::CProcessorIOMap::SetOutputsCount),
      m_Mute(&ioMap, &DSP::CProcessorIOMap::GetMuteUnusedChannels,
             &DSP::CProcessorIOMap::SetMuteUnusedChannels),
      m_OkCommand(this, &CAudioPluginIOWindow::OnOk, &GetThreadInvoker()),
      m_CancelCommand(this, &CAudioPluginIOWindow::OnCancel, &GetThreadInvoker())
{
    const DSP::IIOConfiguration& layout = m_Processor.GetIOConfigurations();
    m_PluginInputs = CountOf(layout.GetInputs());
    m_PluginOutputs = CountOf(layout.GetOutputs());
    MakeCountInfo(m_InputsCount.GetInfo(), m_PluginInputs);
    MakeCountInfo(m_OutputsCount.GetInfo(), m_PluginOutputs);
    DataModel::Objects::CParamInfo& mute = m_Mute.GetInfo();
    mute.SetValueType(DataModel::Objects::kParamBoolean);
    mute.SetMinValue(0.0);
    mute.SetMaxValue(1.0);
    mute.SetDefaultValue(0.0);
    m_InputsCount.GetValueChangedEvent().Connect(m_InputsCountChanged);
    m_OutputsCount.GetValueChangedEvent().Connect(m_OutputsCountChanged);

    const auto makeLists =
        [this](std::int32_t count, auto& lists, auto& selections, ListCommand::Member member)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::unique_ptr<GUI::Widgets::CDropDownList> list(new (std::nothrow) GUI::Widgets::CDropDownList);
            std::unique_ptr<ListSelection> selection(new (std::nothrow)
                                                         ListSelection(ListCommand(this, member), i));
            if (list == nullptr || selection == nullptr)
                return;
            list->GetSelectionChangedEvent().Connect(*selection);
            lists.push_back(std::move(list));
            selections.push_back(std::move(selection));
        }
    };
    makeLists(m_PluginInputs, m_InputLists, m_InputSelections, &CAudioPluginIOWindow::OnInputChannelSelected);
    makeLists(m_PluginOutputs, m_OutputLists, m_OutputSelections,
              &CAudioPluginIOWindow::OnOutputChannelSelected);
    // Lists that could not all be made leave the counts to what was made.
    m_PluginInputs = static_cast<std::int32_t>(m_InputLists.size());
    m_PluginOutputs = static_cast<std::int32_t>(m_OutputLists.size());

    m_OkButton.SetText("Ok");
    m_CancelButton.SetText("Cancel");
    GetDefaultButtonManager().AddButton(&m_OkButton);
    m_OkButton.GetClickedEvent().Connect(m_OkCommand);
    m_CancelButton.GetClickedEvent().Connect(m_CancelCommand);
    SetCloseOnCancel(true);
}

CAudioPluginIOWindow::~CAudioPluginIOWindow()
{
    DestroyNativeObject();
    DestroyContent();
    m_OkButton.GetClickedEvent().DisconnectAll(&m_OkCommand);
    m_CancelButton.GetClickedEvent().DisconnectAll(&m_CancelCommand);
    for (std::size_t i = 0; i < m_InputLists.size(); ++i)
        m_InputLists[i]->GetSelectionChangedEvent().DisconnectAll(m_InputSelections[i].get());
    for (std::size_t i = 0; i < m_OutputLists.size(); ++i)
        m_OutputLists[i]->GetSelectionChangedEvent().DisconnectAll(m_OutputSelections[i].get());
    m_InputsCount.GetValueChangedEvent().DisconnectAll(&m_InputsCountChanged);
    m_OutputsCount.GetValueChangedEvent().DisconnectAll(&m_OutputsCountChanged);
    GetDefaultButtonManager().RemoveAllButtons();
}

bool CAudioPluginIOWindow::OnCreate(const GUI::IEvent& event)
{
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    // Without a content widget the window shows nothing and can only be closed.
    if (GUI::IWidget* content = GetContentWidget())
        CreateContent(*content);
    return true;
}

void CAudioPluginIOWindow::OnDestroy(const GUI::IEvent& event)
{
    DestroyContent();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

bool CAudioPluginIOWindow::ShowModal(void* parentWindow)
{
    if (!CreateWithNativeParent(parentWindow))
        return false;
    Center();
    ShowOnTop();
    if (GetNativeObject() != nullptr)
        RunModal();
    return m_Result;
}

GUI::ILightWidget* CAudioPluginIOWindow::AddText(const char* text)
{
    auto* widget = new (std::nothrow) GUI::LightWidgets::CTextLightWidget(true, true);
    if (widget == nullptr)
        return nullptr;
    widget->text.SetValue(text);
    m_Texts.emplace_back(widget);
    m_pBackground->GetHostedWidget()->AddChild(widget, 0, nullptr);
    return widget;
}

Layout::ILayoutCell* CAudioPluginIOWindow::AddCountRow(const char* label, CountParam& param, bool inputs)
{
    Layout::ILayoutCell* row = NewGroup(4, Layout::kLayoutRow);
    if (row == nullptr)
        return nullptr;
    Layout::CLayoutOptions centred;
    centred.SetVAlign(Core::Align::kVAlignCenter);
    if (GUI::ILightWidget* text = AddText(label))
    {
        auto* cell = new (std::nothrow) GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutRow);
        if (cell != nullptr)
        {
            cell->SetResizeEnabled(true);
            cell->SetPreferredWidth(120);
        }
        Insert(row, cell, centred);
    }
    auto* list = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamDropDownList(&param, false);
    if (list == nullptr)
        return row;
    m_Widgets.emplace_back(list);
    if (!list->CreateInWidget(m_pBackground.get()))
        return row;
    FillCountList(*list, inputs);
    (inputs ? m_pInputsCountList : m_pOutputsCountList) = list;
    Insert(row, NativeCell(*list, 140), centred);
    return row;
}

void CAudioPluginIOWindow::FillCountList(DataModel::GUIWidgets::CGUISysParamDropDownList& list, bool inputs)
{
    const std::int32_t mapCount = inputs ? m_IOMap.GetInputsCount() : m_IOMap.GetOutputsCount();
    const std::int32_t pluginCount = inputs ? m_PluginInputs : m_PluginOutputs;
    char text[64];
    if (mapCount == -1)
    {
        const DSP::IIOConfiguration& current = m_Processor.GetCurrentIOConfiguration();
        const std::int32_t now = inputs ? CountOf(current.GetInputs()) : CountOf(current.GetOutputs());
        std::snprintf(text, sizeof text, "Automatic (%d)", static_cast<int>(now));
        list.AddItem(text);
    }
    else
    {
        list.AddItem("Automatic");
    }
    for (std::int32_t i = 0; i <= pluginCount; ++i)
    {
        std::snprintf(text, sizeof text, inputs ? "%d Inputs" : "%d Outputs", static_cast<int>(i));
        // The item for one channel reads in the singular.
        if (i == 1)
            text[std::char_traits<char>::length(text) - 1] = '\0';
        list.AddItem(text);
    }
    list.InvalidateAll();
}

Layout::ILayoutCell* CAudioPluginIOWindow::AddChannelColumn(const char* title, bool inputs)
{
    SDirection& direction = inputs ? m_Inputs : m_Outputs;
    auto& lists = inputs ? m_InputLists : m_OutputLists;
    Layout::ILayoutCell* column = NewGroup(4, Layout::kLayoutColumn);
    if (column == nullptr)
        return nullptr;
    if (GUI::ILightWidget* text = AddText(title))
    {
        auto* cell = new (std::nothrow) GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutRow);
        direction.title = cell;
        Insert(column, cell);
    }
    Layout::CGroupLayoutCell* rows = NewGroup(4, Layout::kLayoutColumn, 4, 4);
    if (rows != nullptr)
    {
        // Rows past the height wrap into a further column beside: a plug-in with many
        // channels keeps every row in reach without a window taller than the screen.
        rows->SetMaxSize(Core::C2DSize(-1, kMaxChannelRowsHeight));
        rows->SetFitToContent(true);
        rows->SetReflow(true);
    }
    Insert(column, rows);
    if (rows == nullptr)
        return column;
    Layout::CLayoutOptions centred;
    centred.SetVAlign(Core::Align::kVAlignCenter);
    Layout::CLayoutOptions stretched = centred;
    stretched.SetFlex(1.0F);
    for (std::size_t r = 0; r < lists.size(); ++r)
    {
        auto* row = new (std::nothrow) Layout::CGroupLayoutCell(140, 0, 0, 0, 1, Layout::kLayoutRow);
        direction.rows.push_back(row);
        if (row == nullptr)
        {
            direction.numbers.push_back(nullptr);
            continue;
        }
        char number[16];
        std::snprintf(number, sizeof number, "%02d.", static_cast<int>(r + 1));
        GUI::ILightWidget* text = AddText(number);
        direction.numbers.push_back(text);
        if (text != nullptr)
            Insert(row, new (std::nothrow) GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutRow),
                   centred);
        if (lists[r]->CreateInWidget(m_pBackground.get()))
            Insert(row, NativeCell(*lists[r], 0), stretched);
        Insert(rows, row);
    }
    return column;
}

void CAudioPluginIOWindow::CreateContent(GUI::IWidget& content)
{
    auto* root = new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(
        []
        {
            auto* graphics = new (std::nothrow) Graphics::C2DEmptyGraphics;
            if (graphics != nullptr)
                graphics->SetTransparent(true);
            return graphics;
        }(),
        1);
    m_pBackground.reset(new (std::nothrow) GUI::CLightWidgetAdapter(root, 1));
    if (m_pBackground == nullptr || !m_pBackground->IsConstructed() ||
        !m_pBackground->CreateInWidget(&content))
    {
        m_pBackground.reset();
        return;
    }
    auto* contentCell = new (std::nothrow) GUI::CWidgetLayoutCell(&content, 0, 0, 0, Layout::kLayoutRow);
    m_pRoot.reset(contentCell);
    auto* column =
        new (std::nothrow) GUI::CWidgetLayoutCell(m_pBackground.get(), 15, 10, 4, Layout::kLayoutColumn);
    if (contentCell == nullptr || column == nullptr)
    {
        delete column;
        return;
    }
    contentCell->SetFitToContent(true);
    column->SetFitToContent(true);
    contentCell->InsertCell(column, Layout::CLayoutOptions(), 1);

    Insert(column, AddCountRow("Audio Inputs:", m_InputsCount, true));
    Insert(column, AddCountRow("Audio Outputs:", m_OutputsCount, false));
    Insert(column, NewGap(8));
    if (Layout::ILayoutCell* channels = NewGroup(4, Layout::kLayoutRow))
    {
        Layout::CLayoutOptions top;
        top.SetVAlign(Core::Align::kVAlignTop);
        Insert(channels, AddChannelColumn("Input Channels", true), top);
        Insert(channels, AddChannelColumn("Output Channels", false), top);
        Insert(column, channels);
    }
    UpdateChannelRows();
    FillChannelLists();

    if (Layout::ILayoutCell* muteRow = NewGroup(5, Layout::kLayoutRow))
    {
        Layout::CLayoutOptions centred;
        centred.SetVAlign(Core::Align::kVAlignCenter);
        auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamCheckBox(&m_Mute);
        if (box != nullptr)
        {
            m_Widgets.emplace_back(box);
            if (box->CreateInWidget(m_pBackground.get()))
            {
                m_pMuteBox = box;
                Insert(muteRow, NativeCell(*box, 0), centred);
            }
        }
        if (GUI::ILightWidget* text = AddText("Mute unused channels"))
            Insert(muteRow, new (std::nothrow) GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutRow),
                   centred);
        Insert(column, muteRow);
    }
    Insert(column, NewGap(4));
    if (Layout::ILayoutCell* buttons = NewGroup(4, Layout::kLayoutRow))
    {
        for (GUI::Widgets::CButton* button : {&m_OkButton, &m_CancelButton})
            if (button->CreateInWidget(m_pBackground.get()))
                Insert(buttons, NativeCell(*button, 0));
        Layout::CLayoutOptions right;
        right.SetHAlign(Core::Align::kHAlignRight);
        Insert(column, buttons, right);
    }
    GetDefaultButtonManager().SetDefaultButton(&m_OkButton);
    RelayOut();
    m_EscapeWatcher.Watch(content);
}

void CAudioPluginIOWindow::RelayOut()
{
    if (m_pRoot == nullptr)
        return;
    m_pRoot->Layout(Layout::CLayoutOrigin(0, 0));
    if (GUI::IWidget* content = GetContentWidget())
        GUI::Private::SetWindowContentSize(static_cast<NativeUI::id>(GetNativeObject()), content->GetSize());
}

void CAudioPluginIOWindow::DestroyContent()
{
    m_EscapeWatcher.Stop();
    // The cells go before the widgets they place.
    m_pRoot.reset();
    m_Inputs = SDirection();
    m_Outputs = SDirection();
    m_pInputsCountList = nullptr;
    m_pOutputsCountList = nullptr;
    m_pMuteBox = nullptr;
    for (auto& widget : m_Widgets)
        widget->DestroyNativeObject();
    m_Widgets.clear();
    for (auto& list : m_InputLists)
        list->DestroyNativeObject();
    for (auto& list : m_OutputLists)
        list->DestroyNativeObject();
    m_OkButton.DestroyNativeObject();
    m_CancelButton.DestroyNativeObject();
    if (m_pBackground != nullptr && m_pBackground->GetHostedWidget() != nullptr)
        m_pBackground->GetHostedWidget()->RemoveAllChildren();
    m_Texts.clear();
    if (m_pBackground != nullptr)
        m_pBackground->DestroyNativeObject();
    m_pBackground.reset();
}

void CAudioPluginIOWindow::UpdateChannelRows()
{
    const auto update = [](SDirection& direction, std::int32_t count)
    {
        if (direction.title != nullptr)
            direction.title->SetDisplay(count > 0);
        for (std::size_t r = 0; r < direction.rows.size(); ++r)
            if (direction.rows[r] != nullptr)
                direction.rows[r]->SetDisplay(static_cast<std::int32_t>(r) < count);
    };
    update(m_Inputs, m_IOMap.GetInputsCount());
    update(m_Outputs, m_IOMap.GetOutputsCount());
}

void CAudioPluginIOWindow::FillChannelLists()
{
    m_Filling = true;
    const auto fill = [](GUI::Widgets::CDropDownList& list, std::int32_t hostChannels, std::int32_t stored)
    {
        list.RemoveAllItems();
        list.AddItem("None");
        char text[32];
        for (std::int32_t c = 1; c <= hostChannels; ++c)
        {
            std::snprintf(text, sizeof text, "Channel %d", static_cast<int>(c));
            list.AddItem(text);
        }
        // A stored channel beyond the ones offered shows as none until the user picks one.
        list.SelectItem(stored + 1 < list.GetItemCount() ? stored + 1 : 0);
    };
    for (std::size_t r = 0; r < m_InputLists.size(); ++r)
        if (m_InputLists[r]->GetNativeObject() != nullptr)
            fill(*m_InputLists[r], m_HostInputs, m_IOMap.GetInputChannel(static_cast<std::int32_t>(r)));
    for (std::size_t r = 0; r < m_OutputLists.size(); ++r)
        if (m_OutputLists[r]->GetNativeObject() != nullptr)
            fill(*m_OutputLists[r], m_HostOutputs, m_IOMap.GetOutputChannel(static_cast<std::int32_t>(r)));
    m_Filling = false;
}

void CAudioPluginIOWindow::OnIOCountChanged()
{
    UpdateChannelRows();
    FillChannelLists();
    RelayOut();
}

void CAudioPluginIOWindow::OnInputChannelSelected(std::int32_t index)
{
    if (!m_Filling)
        m_IOMap.SetInputChannel(index, m_InputLists[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1);
}

void CAudioPluginIOWindow::OnOutputChannelSelected(std::int32_t index)
{
    if (!m_Filling)
        m_IOMap.SetOutputChannel(index,
                                 m_OutputLists[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1);
}

void CAudioPluginIOWindow::OnOk()
{
    m_Result = true;
    DestroyNativeObject();
}

void CAudioPluginIOWindow::OnCancel()
{
    m_Result = false;
    DestroyNativeObject();
}

bool CAudioPluginIOWindow::IsInputRowShown(std::int32_t index) const
{
    const auto r = static_cast<std::size_t>(index);
    return index >= 0 && r < m_Inputs.rows.size() && m_Inputs.rows[r] != nullptr &&
           m_Inputs.rows[r]->GetDisplay();
}

bool CAudioPluginIOWindow::IsOutputRowShown(std::int32_t index) const
{
    const auto r = static_cast<std::size_t>(index);
    return index >= 0 && r < m_Outputs.rows.size() && m_Outputs.rows[r] != nullptr &&
           m_Outputs.rows[r]->GetDisplay();
}

bool CAudioPluginIOWindow::IsInputTitleShown() const
{
    return m_Inputs.title != nullptr && m_Inputs.title->GetDisplay();
}

bool CAudioPluginIOWindow::IsOutputTitleShown() const
{
    return m_Outputs.title != nullptr && m_Outputs.title->GetDisplay();
}

const char* CAudioPluginIOWindow::GetInputRowNumber(std::int32_t index) const
{
    const auto r = static_cast<std::size_t>(index);
    if (index < 0 || r >= m_Inputs.numbers.size() || m_Inputs.numbers[r] == nullptr)
        return "";
    const auto* text = dynamic_cast<const GUI::LightWidgets::CTextLightWidget*>(m_Inputs.numbers[r]);
    return text != nullptr ? text->text.GetValue() : "";
}

} // namespace Corvel::Audio::PluginHost
