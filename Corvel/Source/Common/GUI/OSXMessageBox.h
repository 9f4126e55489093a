#pragma once
// Message boxes as the layer's own modal dialogs: an X top-level window drawn with the
// graphics layer when a display is open, run in a nested modal-panel loop of the main loop.
// A test hook sees each box once it is shown and may answer it.
#include <cstdint>
#include <vector>

#include "Core/CCharString.h"
#include "GUI/CMessageBoxRequest.h"

namespace Corvel::GUI::Private {

// The platform's alert styles.
enum ENativeAlertStyle : std::int32_t {
    kAlertStyleWarning = 0,
    kAlertStyleInformational = 1,
    kAlertStyleCritical = 2,
};

// The platform's answer of the first button; the others follow it.
constexpr std::int32_t kAlertFirstButtonReturn = 1000;

class CMessageBoxDialog
{
public:
    CMessageBoxDialog(const char* text, const char* title, ENativeAlertStyle style);
    ~CMessageBoxDialog();
    CMessageBoxDialog(const CMessageBoxDialog&) = delete;
    CMessageBoxDialog& operator=(const CMessageBoxDialog&) = delete;

    // Captions in order (null gives ""); a box without any shows "OK".
    void AddButton(const char* caption);
    const std::vector<Core::CCharString>& GetButtons() const;
    // The button that Escape chooses: the one captioned "Cancel", else -1 (none).
    int GetCancelButton() const;
    // The window or view the box belongs to (null: the editor open in a host, if any); the
    // box stays above it.
    void SetOwner(void* ownerNative);
    const Core::CCharString& GetText() const { return m_Text; }
    const Core::CCharString& GetTitle() const { return m_Title; }
    ENativeAlertStyle GetStyle() const { return m_Style; }

    // Shows the box and runs the modal loop until it is answered or ended; the modal
    // result (first button 1000, ...). A box that cannot be shown gives -1.
    std::int32_t RunModal();
    // Ends the box with the answer of a button (0 is the first).
    void Answer(int buttonIndex);
    // Ends the box with a result of its own (the auto-close timer ends it with -1).
    void End(std::int32_t result);
    bool IsDone() const { return m_Done; }

    // The box's X window (0 without a display) and where each button is in it.
    unsigned long GetWindow() const { return m_Window; }
    struct ButtonRect
    {
        int x, y, width, height;
    };
    ButtonRect GetButtonRect(int buttonIndex) const;

private:
    class CWindowHandler;
    void Layout();
    bool CreateWindow();
    void DestroyWindow();
    void Draw();
    void HandleClick(int x, int y);
    void TakeFocus();

    Core::CCharString m_Text;
    Core::CCharString m_Title;
    ENativeAlertStyle m_Style;
    std::vector<Core::CCharString> m_Buttons;
    std::vector<ButtonRect> m_ButtonRects;
    int m_Width = 0;
    int m_Height = 0;
    unsigned long m_Window = 0;
    CWindowHandler* m_Handler = nullptr;
    void* m_Owner = nullptr;
    unsigned long m_PreviousFocus = 0;
    bool m_TookFocus = false;
    std::int32_t m_Result = -1;
    bool m_Done = false;
};

// Sees every box once it is shown, before its modal loop runs.
class IMessageBoxTestHook
{
public:
    virtual void MessageBoxShown(CMessageBoxDialog& box) = 0;
    virtual ~IMessageBoxTestHook() = default;
};
void SetMessageBoxTestHook(IMessageBoxTestHook* hook);

// A box with the text under the title, in the platform's alert style, answered with its
// one button; above the owner's window (see SetOwner).
void OSXShowMessage(const char* text, const char* title, ENativeAlertStyle style, void* owner = nullptr);
// The index (0 to 3) of the button that closed the box, -1 when it closed otherwise.
std::int32_t OSXRunMessageBox(const CMessageBoxRequest& request);

} // namespace Corvel::GUI::Private
