#include "GUI/CTextLightWidget.h"

#include "Core/CColor.h"
#include "GUI/NativePlatform.h"

namespace Corvel::GUI::LightWidgets {

namespace {

constexpr int kSystemColorText = 0;
constexpr int kSystemColorControlBackground = 3;

} // namespace

CTextLightWidget::CTextLightWidget(bool transparentBackground, bool fitToText)
    : text(""), m_Drawer(text, fitToText)
{
    m_Drawer.SetTransparentBackground(transparentBackground);
    m_Drawer.SetBackgroundColor(Core::CColor::FromRGB(GetSystemColor(kSystemColorControlBackground)));
    m_Drawer.SetTextColor(Core::CColor::FromRGB(GetSystemColor(kSystemColorText)));
    ConnectGraphics();
}

CTextLightWidget::~CTextLightWidget() { DisconnectGraphics(); }

} // namespace Corvel::GUI::LightWidgets
