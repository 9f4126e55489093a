#pragma once
// Model objects that write down what the native-control widgets do to them, and a parent
// view of no window to make the widgets' controls in.
#include <cstdio>
#include <string>
#include <vector>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/IConstParamInfo.h"
#include "GUI/CTextEditBoxBase.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TextEditBoxFakes.h"

namespace Corvel::Test {

using Log = std::vector<std::string>;

inline std::string ValueText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A capture object logging its gestures.
template <class Base>
class TLoggedGestures : public Base
{
public:
    void BeginCapture() override
    {
        log.emplace_back("begin");
        Base::BeginCapture();
    }
    void EndCapture() override
    {
        log.emplace_back("end");
        Base::EndCapture();
    }
    Log log;
};

// A parameter logging its gestures and every value handed to it.
class CLoggedParam : public TLoggedGestures<DataModel::Objects::CCaptureParam>
{
public:
    // Items ("A;B;C") make an enumeration shown by its texts.
    CLoggedParam(std::int32_t type, double minimum, double maximum, double value, const char* items = nullptr)
    {
        // Numbers as a model built with the type shows them: decimals for reals only.
        GetInfo().SetValueType(type);
        GetInfo().SetMinValue(minimum);
        GetInfo().SetMaxValue(maximum);
        if (items != nullptr)
            GetInfo().SetValueToText(new DataModel::Objects::CEnumToText(items, 0), true);
        else
            GetInfo().SetValueToText(
                new DataModel::Objects::CParamValueToText(type == DataModel::Objects::kParamReal ? "%.2f" : "%.0f", false),
                true);
        CCaptureParam::ApplyValue(value);
    }
    void ApplyValue(double value) override
    {
        log.push_back("set:" + ValueText(value));
        CCaptureParam::ApplyValue(value);
    }
    // A change from elsewhere, not logged.
    void Store(double value)
    {
        SetValue(value);
        log.clear();
    }
};

// A string logging its gestures and writes.
class CLoggedString : public TLoggedGestures<DataModel::Objects::CCaptureString>
{
public:
    void SetValue(const char* text) override
    {
        log.push_back(std::string("set:") + (text != nullptr ? text : "<null>"));
        CCaptureString::SetValue(text);
    }
};

// A 200 x 100 parent view of no window.
struct SControlParent
{
    SControlParent()
    {
        widget.SetSize(Core::C2DSize(200, 100));
        widget.Create(views.Make(CGRect{{0, 0}, {200, 100}}));
    }
    CViews views;
    CParentWidget widget;
};

inline NativeUI::SEL Sel(const char* name) { return NativeUI::sel_registerName(name); }

// Focuses the made box, selects its text and presses the keys in it; "\r" is Return.
inline void TypeInto(GUI::Widgets::CTextEditBoxBase& box, const char* keys)
{
    auto field = static_cast<NativeUI::id>(box.GetNativeObject());
    NativeUI::objc_msgSend<NativeUI::BOOL>(field, Sel("becomeFirstResponder"));
    box.SelectAll();
    for (const char* p = keys; *p != '\0'; ++p) {
        NativeUI::NativeEventRecord record;
        record.type = NativeUI::NSEventTypeKeyDown;
        record.characters = std::string(1, *p);
        record.charactersIgnoringModifiers = record.characters;
        NativeUI::NativeUIDispatchEvent(field, record);
    }
}

} // namespace Corvel::Test
