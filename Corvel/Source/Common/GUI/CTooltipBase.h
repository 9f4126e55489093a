#pragma once
#include <vector>

#include "Containers/TOwnership.h"
#include "Core/TCommand.h"
#include "DataModel/TIConstValue.h"
#include "GUI/IChildCreate.h"
#include "GUI/ISystemObjectDestroy.h"
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::Core {
class IEventProvider;
}

namespace Corvel::Graphics {
class CFont;
}

namespace Corvel::GUI {
class ILightWidget;
}

namespace Corvel::GUI::Widgets {

// A text shown as the system tooltip over a native widget, or over light widgets drawn in
// it: registers one tooltip rectangle per area with the native view and follows the areas
// as they move, resize, hide and show. The text is read when the system asks, so it shows
// the value of that moment. Main thread only.
class CTooltipBase : public IChildCreate, public ISystemObjectDestroy
{
public:
    using TextValue = Core::TIConstValue<const char*>;

    // One registered rectangle: over a light widget, or over the whole parent widget.
    struct TTArea
    {
        TTArea(CTooltipBase* tooltip, ILightWidget* widget, TextValue* text, bool owned);
        ~TTArea();
        TTArea(const TTArea&) = delete;
        TTArea& operator=(const TTArea&) = delete;

        void Register();
        void PlaceRectangle();
        void Unregister(bool destroyText);
        // The system's request: the area's text as a native string, or null.
        NativeUI::id TextForPoint(NativeUI::id view, const CGPoint& point);
        // The view the rectangle belongs to, or null.
        NativeUI::id FindView() const;

        Core::TOwnership<TextValue> text;
        ILightWidget* lightWidget;
        Core::TCommand<TTArea> changeCommand{this, &TTArea::PlaceRectangle};
        long tag = -1;
        NativeUI::id owner = nullptr;
        CTooltipBase* tooltip;
        bool connected = false;
        // Where the change command is connected, for taking it away again.
        std::vector<Core::IEventProvider*> connectedTo;
    };

    // The tip style is not used on this platform.
    CTooltipBase(TextValue* text, int tipStyle, bool owned);
    ~CTooltipBase() override;
    CTooltipBase(const CTooltipBase&) = delete;
    CTooltipBase& operator=(const CTooltipBase&) = delete;

    // A light widget: its rectangle in its native parent.
    bool CreateInObject(IObject* parent) override;
    bool CreateInWindow(IWindow* parent) override;
    bool CreateInWidget(IWidget* parent) override;
    // Another light widget with a text of its own, under the same tooltip.
    bool AddArea(ILightWidget* widget, TextValue* text, bool owned);
    // Takes every rectangle away and forgets the parent; the areas stay.
    void DestroyNativeObject() override;

    IWidget* GetParent() const { return m_Parent; }
    std::size_t GetAreaCount() const { return m_Areas.size(); }
    TTArea* GetArea(std::size_t index) const { return index < m_Areas.size() ? m_Areas[index] : nullptr; }

private:
    // The area bound to the light widget (null: the whole parent), else one to rebind or a new one.
    TTArea* AreaFor(ILightWidget* widget);
    // Every area moves its rectangle onto the parent.
    bool Attach(IWidget* parent);
    void UnregisterAll();
    void RegisterAll();
    void SetLastText(NativeUI::id text);

    Core::TOwnership<TextValue> m_Text;
    Graphics::CFont* m_Font = nullptr; // owned
    NativeUI::id m_LastText = nullptr; // retained
    IWidget* m_Parent = nullptr;
    std::vector<TTArea*> m_Areas; // owned
};

} // namespace Corvel::GUI::Widgets
