#pragma once
#include "Core/TArgCommand.h"
#include "GUI/CWidget.h"
#include "GUI/IDropDownListEventsHandler.h"

namespace Corvel::Graphics {
class IFont;
}

namespace Corvel::GUI::Widgets {

// The platform's pop-up list. Choosing an item, even the selected one, selects it and tells
// the subclass's events handler: begin, changed (index), end. Items exist only in the made
// view; the font is applied when the view is made. Main thread only.
class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;
    CDropDownListWidgetBase(const CDropDownListWidgetBase&) = delete;
    CDropDownListWidgetBase& operator=(const CDropDownListWidgetBase&) = delete;

    using CWidget::CreateNative;
    virtual bool CreateNative(IWidget* parent);
    bool CreateInWidget(IWidget* parent) override { return CreateNative(parent); }
    virtual IDropDownListEventsHandler& GetEventsHandler() = 0;

    // The new item's index; -1 when none was added (no view).
    int AddItem(const char* title);
    // 0 without a view.
    int GetItemCount() const;
    void RemoveAllItems();
    void SelectItem(int index);
    // The platform's index (-1 when nothing is selected); 0 without a view.
    int GetSelectedIndex() const;
    // Holds a copy of the font.
    void SetFont(const Graphics::IFont& font);
    // Never null: a copy of the default font unless one was set.
    Graphics::IFont* GetFont();

private:
    void OnSelection(int index);

    Core::TArgCommand<CDropDownListWidgetBase, int> m_SelectionCommand{this, &CDropDownListWidgetBase::OnSelection};
    NativeUI::id m_MenuTarget = nullptr; // owned
    Graphics::IFont* m_Font = nullptr;   // owned
};

} // namespace Corvel::GUI::Widgets
