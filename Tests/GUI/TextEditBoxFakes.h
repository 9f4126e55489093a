#pragma once
// A text model that writes down what a text edit box does to it, and a plain native widget
// to hold the box.
#include <string>
#include <vector>

#include "DataModel/CCaptureText.h"
#include "GUI/CWidget.h"

namespace Corvel::Test {

class CRecordingText : public DataModel::CCaptureText
{
public:
    void SetValue(const char* text) override
    {
        log.push_back(std::string("set:") + (text != nullptr ? text : "<null>"));
        CCaptureText::SetValue(text);
    }
    void BeginCapture() override
    {
        log.emplace_back("begin");
        CCaptureText::BeginCapture();
    }
    void EndCapture() override
    {
        log.emplace_back("end");
        CCaptureText::EndCapture();
    }
    std::vector<std::string> log;
};

class CParentWidget : public GUI::CWidget
{
public:
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
};

} // namespace Corvel::Test
