#pragma once
#include "Core/CColor.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/TICaptureValue.h"
#include "GUI/CWidget.h"

namespace Corvel::Graphics {
class IFont;
}

namespace Corvel::GUI::Widgets {

struct CTextEditBoxBaseMethods;

// The one-line native text field over a text model: shows the model's text and writes
// what the user types back, as one capture from the beginning of editing to its end
// (every keystroke with change-on-type, else once at the end). Settings made before the
// field exists are applied when it is created. Main thread only.
class CTextEditBoxBase : public CWidget
{
public:
    using TextModel = DataModel::TICaptureValue<const char*>;

    // The model is not owned and must outlive the box.
    explicit CTextEditBoxBase(TextModel* model);
    ~CTextEditBoxBase() override;
    CTextEditBoxBase(const CTextEditBoxBase&) = delete;
    CTextEditBoxBase& operator=(const CTextEditBoxBase&) = delete;

    // Also shows the model's text when it differs from the field's.
    void InvalidateAll() override;
    bool CreateInWidget(IWidget* parent) override;

    void SelectAll();
    void SetBordered(bool bordered);
    // Change-on-type.
    void SetFlag(bool changeOnType);
    void SetTextColor(const Core::CColor& colour);
    void SetBackgroundColor(const Core::CColor& colour);
    // Kept only: the field has no colour of its own while editing.
    void SetEditBackgroundColor(const Core::CColor& colour);
    void SetFont(const Graphics::IFont& font);
    // Null when neither a font was set nor the field has one.
    Graphics::IFont* GetFont();
    TextModel* GetTextModel() const { return m_Model; }
    // Return or Enter released while the field has the keys.
    Core::IEventProvider& GetReturnKeyEvent() { return m_ReturnKeyEvent; }

    bool IsChangeOnType() const { return m_ChangeOnType; }
    bool IsBordered() const { return m_Bordered; }
    const Core::CColor& GetTextColor() const { return m_TextColor; }
    const Core::CColor& GetBackgroundColor() const { return m_BackgroundColor; }
    const Core::CColor& GetEditBackgroundColor() const { return m_EditBackgroundColor; }

protected:
    friend struct CTextEditBoxBaseMethods;

    void RegisterViewMethods(NativeUI::Class cls, const char* name) override;
    void OnInputEvent(Private::COSXNativeNSEvent& event) override;

    void OnBeginEditing(Private::COSXNativeNotificationEvent& event);
    void OnTextChanged(Private::COSXNativeNotificationEvent& event);
    void OnEndEditing(Private::COSXNativeNotificationEvent& event);
    bool OnKeyEquivalent(NativeUI::id event);
    // The field's text, null when it has none.
    const char* GetFieldText() const;

private:
    void RefreshFromModel() { InvalidateAll(); }
    void ApplyColour(const char* selector, const Core::CColor& colour);

    TextModel* m_Model;
    Core::TCommand<CTextEditBoxBase> m_ModelCommand{this, &CTextEditBoxBase::RefreshFromModel};
    bool m_Updating = false;
    bool m_ChangeOnType = true;
    Core::CEventProvider m_ReturnKeyEvent;
    Core::CColor m_TextColor;
    Core::CColor m_BackgroundColor;
    Core::CColor m_EditBackgroundColor;
    Graphics::IFont* m_Font = nullptr; // owned
    bool m_Bordered = true;
    bool m_Changed = false;
};

} // namespace Corvel::GUI::Widgets
