#pragma once

#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/TArgEventProvider.h"
#include "DataModel/TIConstValue.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CMultiImageDrawer.h"

namespace Corvel::Graphics
{
class ISharedImageResource;
}

namespace Corvel::DataModel::GUIWidgets
{

// Shows the picture of a pushable widget's state: 0 disabled, 1 normal, 2 focused,
// 3 mouse over, 4 pushed. Main thread only.
class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum
    {
        kStateCount = 5
    };

    // The state value (not owned) outlives the graphics; its value is the state index.
    template <class T>
    explicit CPushableImageWidgetGraphics(const Core::TIConstValue<T>& state)
        : CPushableImageWidgetGraphics(&state, state.GetValueChangedEvent(), &ReadState<T>)
    {
    }
    ~CPushableImageWidgetGraphics() override;
    CPushableImageWidgetGraphics(const CPushableImageWidgetGraphics&) = delete;
    CPushableImageWidgetGraphics& operator=(const CPushableImageWidgetGraphics&) = delete;

    // Takes ownership of both (a null picture leaves the state empty); an index outside
    // the states destroys them.
    void SetStateImage(int state, Graphics::ISharedImageResource* image,
                       Graphics::ISharedImageResource* mask);
    // The largest width and, apart, the largest height of the pictures.
    void FitToImages();

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    void SetScaleFactor(double scale) override;
    void SetSize(const Core::C2DSize& size) override;
    Graphics::CRedrawEvent& GetRedrawEvent() override { return m_RedrawEvent; }

private:
    using StateReader = int (*)(const void* state);

    template <class T> static int ReadState(const void* state)
    {
        return static_cast<int>(static_cast<const Core::TIConstValue<T>*>(state)->GetValue());
    }

    CPushableImageWidgetGraphics(const void* state, Core::IEventProvider& stateChanged, StateReader reader);

    void OnStateChanged();
    void OnDrawerRedraw(const Core::C2DRectangle& area) { m_RedrawEvent.Notify(area); }

    const void* m_State;
    StateReader m_ReadState;
    Core::IEventProvider& m_StateChanged;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    Graphics::CMultiImageDrawer m_Drawer;
    Core::TCommand<CPushableImageWidgetGraphics> m_StateCommand{
        this, &CPushableImageWidgetGraphics::OnStateChanged};
    Core::TArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> m_RedrawCommand{
        this, &CPushableImageWidgetGraphics::OnDrawerRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
