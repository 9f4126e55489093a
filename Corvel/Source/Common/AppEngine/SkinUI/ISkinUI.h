#pragma once

#include "Core/TIArgCommand.h"
#include "DataModel/ICapture.h"

#include <cstdint>

namespace Corvel::Core
{
class ICommand;
class IDisconnect;
class IEventProvider;
} // namespace Corvel::Core

namespace Corvel::System
{
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects
{
class IConstAction;
}

namespace Corvel::GUI
{
class ILightWidget;
class IWidget;
} // namespace Corvel::GUI

namespace Corvel::Layout
{
class ILayoutCell;
class ITableLayoutRow;
} // namespace Corvel::Layout

namespace Corvel::AppEngine
{

class ISkinModel;
class ISkinWidgetOpenList;

// The data of one loaded skin: its model, its scales and state, and the
// registrations of everything its element handlers create that must be stopped,
// detached or destroyed with it. Its capture is the gesture state of the whole
// skin: nested and overlapping gestures count as one.
class ISkinUI : public virtual Core::ICapture
{
public:
    ~ISkinUI() override = default;

    virtual void AddLoadedFontFile(const char* path) = 0;
    // Owned from here on.
    virtual void AddDisconnectable(Core::IDisconnect* object) = 0;
    virtual void AddNativeWidget(GUI::IWidget* widget) = 0;
    virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
    virtual void AddRootCell(Layout::ILayoutCell* cell) = 0;
    // Not owned: asked to leave its table when the skin is cleared.
    virtual void AddTableRow(Layout::ITableLayoutRow* row) = 0;
    // Owned; executed once at disconnect.
    virtual void AddDisconnectCommand(Core::ICommand* command) = 0;
    // Watched, not owned: its begun and ended events move the skin's capture.
    virtual void AddCapture(Core::IConstCapture* capture) = 0;
    virtual void RemoveCapture(Core::IConstCapture* capture) = 0;
    virtual ISkinWidgetOpenList& GetRootOpenList() = 0;
    // Nests the root open list into the given one; null runs it when it is active.
    virtual void OpenWidgets(ISkinWidgetOpenList* list) = 0;
    // Not owned; run when the skin stops.
    virtual void AddStopCommand(Core::ICommand* command) = 0;
    virtual void RemoveStopCommand(Core::ICommand* command) = 0;
    virtual std::int32_t GetRefreshPriority() const = 0;
    virtual void SetRefreshPriority(std::int32_t priority) = 0;
    virtual double GetScaleFactor() const = 0;
    virtual double GetDeviceScale() const = 0;
    virtual ISkinModel& GetSkinModel() = 0;
    virtual const ISkinModel& GetSkinModel() const = 0;
    virtual System::IThreadInvoker* GetMainThreadInvoker() const = 0;
    virtual void Disconnect() = 0;
    // False while any ancestor is not loaded either.
    virtual bool IsWindowLoaded() const = 0;
    virtual Core::IEventProvider& GetWindowLoadedEvent() = 0;
    virtual void SetMainThreadInvoker(System::IThreadInvoker* invoker) = 0;

    // Sets the skin widget's right-click action (not owned) to the action it is given;
    // registered by a skin that names a right-click action, so that later elements can
    // replace it. Owned: a new one destroys the one before; gone when the skin is cleared.
    using IRightClickActionCommand = Core::TIArgCommand<DataModel::Objects::IConstAction*>;
    virtual void SetRightClickActionCommand(IRightClickActionCommand* command) = 0;
    // Null while none is registered.
    virtual IRightClickActionCommand* GetRightClickActionCommand() const = 0;
};

} // namespace Corvel::AppEngine
