#pragma once
// Controls whose hooks write into a log, and a font of an exact point size, for the native
// control suites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/TCommand.h"
#include "GUI/CButton.h"
#include "GUI/CCheckBoxBase.h"
#include "GUI/CDropDownListWidgetBase.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontManager.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TextEditBoxFakes.h"

namespace Corvel::Test {

using Log = std::vector<std::string>;

// A font that reports the point size it was given (descriptions only hold whole sizes), and
// keeps it in its copies.
class CExactSizeFont : public Graphics::CFont
{
public:
    CExactSizeFont(const Graphics::IFontDescription& description, double points)
        : Graphics::CFont(description), m_Points(points)
    {
    }
    double GetNativeFontSize(CGContextRef) const override { return m_Points; }
    IFont* Clone() const override { return new CExactSizeFont(GetDescription(), m_Points); }

    // The default font's description, its size moved by the points.
    static CExactSizeFont AroundDefault(double points)
    {
        const Graphics::IFont& standard = Graphics::CFontManager::GetDefaultFont();
        return CExactSizeFont(standard.GetDescription(), standard.GetNativeFontSize(nullptr) + points);
    }

private:
    double m_Points;
};

class CRecordingButton : public GUI::Widgets::CButton
{
public:
    explicit CRecordingButton(Log& log) : m_Log(log) { GetClickedEvent().Connect(&m_Clicked); }
    ~CRecordingButton() override { GetClickedEvent().DisconnectAll(&m_Clicked); }
    void OnClicked() override { m_Log.push_back("hook"); }

private:
    void Clicked() { m_Log.push_back("clicked"); }
    Log& m_Log;
    Core::TCommand<CRecordingButton> m_Clicked{this, &CRecordingButton::Clicked};
};

// Its handler logs the state it reads, as a bound check box does.
class CRecordingCheckBox : public GUI::Widgets::CCheckBoxBase, private GUI::Widgets::IButtonEventsHandler
{
public:
    explicit CRecordingCheckBox(Log& log) : m_Log(log) { GetClickedEvent().Connect(&m_Clicked); }
    ~CRecordingCheckBox() override { GetClickedEvent().DisconnectAll(&m_Clicked); }
    GUI::Widgets::IButtonEventsHandler& GetEventsHandler() override { return *this; }

private:
    void OnClick() override { m_Log.push_back(IsChecked() ? "click on" : "click off"); }
    void Clicked() { m_Log.push_back("clicked"); }
    Log& m_Log;
    Core::TCommand<CRecordingCheckBox> m_Clicked{this, &CRecordingCheckBox::Clicked};
};

class CRecordingList : public GUI::Widgets::CDropDownListWidgetBase, private GUI::Widgets::IDropDownListEventsHandler
{
public:
    explicit CRecordingList(Log& log) : m_Log(log) {}
    GUI::Widgets::IDropDownListEventsHandler& GetEventsHandler() override { return *this; }

private:
    void OnSelectionBegin() override { m_Log.push_back("begin"); }
    // The selection the list shows while the handler runs.
    void OnSelectionChanged(int index) override
    {
        m_Log.push_back("changed " + std::to_string(index) + " shown " + std::to_string(GetSelectedIndex()));
    }
    void OnSelectionEnd() override { m_Log.push_back("end"); }
    Log& m_Log;
};

// A control of the kind made in a parent view of no window, its hooks logging into m_Log.
template <class Control>
class CControlInViewTest : public ::testing::Test
{
protected:
    CControlInViewTest()
    {
        m_Parent.SetSize(Core::C2DSize(200, 100));
        m_Parent.Create(m_Views.Make(CGRect{{0, 0}, {200, 100}}));
    }
    NativeUI::id View() { return static_cast<NativeUI::id>(m_Control.GetNativeObject()); }

    CViews m_Views;
    CParentWidget m_Parent;
    Log m_Log;
    Control m_Control{m_Log};
};

} // namespace Corvel::Test
