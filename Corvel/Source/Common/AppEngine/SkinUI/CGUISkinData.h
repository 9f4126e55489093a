#pragma once

#include "AppEngine/CSkinModel.h"
#include "AppEngine/SkinUI/CWidgetOpenList.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/IDisconnect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::DataModel::Objects {
class ICustomPropertyInitFactory;
}

namespace Corvel::System {
class ITimerProvider;
}

namespace Corvel::AppEngine {

// The skin data of one loaded skin: its model, and everything its element handlers made
// that must be stopped, detached or destroyed with it. A skin inside another (sub-skin,
// collection item) has a parent: it is window-loaded only while the parent is, the parent's
// stop reaches it, and its whole capture counts as one source of the parent's. Main thread
// only.
class CGUISkinData : public ISkinUI, public virtual Core::IDisconnect
{
public:
    CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, ISkinUI* parent,
                 DataModel::Objects::ICustomPropertyInitFactory* persistency, Core::IMessageLog* log);
    ~CGUISkinData() override;
    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;

    // The capture of the whole skin: begun at the first of its gestures, ended at the last.
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegunEvent; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEndedEvent; }
    bool IsCaptured() const override { return m_CaptureCount > 0; }
    void BeginCapture() override;
    // Nothing at 0.
    void EndCapture() override;

    void AddLoadedFontFile(const char* path) override;
    void AddDisconnectable(Core::IDisconnect* object) override;
    void AddNativeWidget(GUI::IWidget* widget) override;
    void AddLightWidget(GUI::ILightWidget* widget) override;
    void AddRootCell(Layout::ILayoutCell* cell) override;
    void AddTableRow(Layout::ITableLayoutRow* row) override;
    void AddDisconnectCommand(Core::ICommand* command) override;
    // A source already capturing counts at once; one removed while capturing counts as
    // ended, so the skin never stays captured by a source it no longer watches.
    void AddCapture(Core::IConstCapture* capture) override;
    void RemoveCapture(Core::IConstCapture* capture) override;
    ISkinWidgetOpenList& GetRootOpenList() override { return m_OpenList; }
    CWidgetOpenList& GetOpenList() { return m_OpenList; }
    void OpenWidgets(ISkinWidgetOpenList* list) override;
    void AddStopCommand(Core::ICommand* command) override;
    void RemoveStopCommand(Core::ICommand* command) override;
    std::int32_t GetRefreshPriority() const override { return m_RefreshPriority; }
    void SetRefreshPriority(std::int32_t priority) override { m_RefreshPriority = priority; }
    double GetScaleFactor() const override { return m_ScaleFactor; }
    void SetScaleFactor(double scale) { m_ScaleFactor = scale; }
    double GetDeviceScale() const override { return m_DeviceScale; }
    void SetDeviceScale(double scale) { m_DeviceScale = scale; }
    ISkinModel& GetSkinModel() override { return m_SkinModel; }
    const ISkinModel& GetSkinModel() const override { return m_SkinModel; }
    CSkinModel& GetModel() { return m_SkinModel; }
    const CSkinModel& GetModel() const { return m_SkinModel; }
    System::IThreadInvoker* GetMainThreadInvoker() const override { return m_pMainThreadInvoker; }
    void SetMainThreadInvoker(System::IThreadInvoker* invoker) override { m_pMainThreadInvoker = invoker; }
    void SetRightClickActionCommand(IRightClickActionCommand* command) override;
    IRightClickActionCommand* GetRightClickActionCommand() const override
    {
        return m_pRightClickActionCommand.get();
    }

    // Detaches the skin from everything it watches and shows; what it owns stays until
    // Clear.
    void Disconnect() override;

    bool IsWindowLoaded() const override;
    Core::IEventProvider& GetWindowLoadedEvent() override { return m_WindowLoadedEvent; }
    // Notifies when IsWindowLoaded changes.
    void SetWindowLoaded(bool loaded);

    // When the skin stops: disconnects the disconnectables, destroys the native views and
    // runs the stop commands (the children's stops). Running it twice does nothing more.
    void Stop();
    // Destroys the skin: stops it, disconnects it, and deletes all it owns.
    void Clear();

private:
    void OnCaptureSourceBegun() { BeginCapture(); }
    void OnCaptureSourceEnded() { EndCapture(); }
    void OnParentWindowLoadedChanged();
    void StopWatching(Core::IConstCapture& capture);
    void DetachRootCells();

    CSkinModel m_SkinModel;
    std::int32_t m_RefreshPriority = 0;
    double m_ScaleFactor = 1.0;
    double m_DeviceScale = 1.0;
    Core::TCommand<CGUISkinData> m_WindowLoadedRelay{this, &CGUISkinData::OnParentWindowLoadedChanged};
    std::vector<Core::IDisconnect*> m_Disconnectables;
    std::vector<GUI::IWidget*> m_NativeWidgets;
    std::vector<GUI::ILightWidget*> m_LightWidgets;
    std::vector<Layout::ILayoutCell*> m_RootCells;
    std::vector<Layout::ITableLayoutRow*> m_TableRows;
    std::vector<std::string> m_LoadedFontFiles;
    std::vector<Core::IConstCapture*> m_CaptureSources;
    std::vector<Core::ICommand*> m_StopCommands;
    std::vector<Core::ICommand*> m_DisconnectCommands;
    System::IThreadInvoker* m_pMainThreadInvoker = nullptr;
    CWidgetOpenList m_OpenList;
    ISkinWidgetOpenList* m_pParentOpenList = nullptr;
    std::int32_t m_CaptureCount = 0;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    Core::TCommand<CGUISkinData> m_CaptureSourceBegunCommand{this, &CGUISkinData::OnCaptureSourceBegun};
    Core::TCommand<CGUISkinData> m_CaptureSourceEndedCommand{this, &CGUISkinData::OnCaptureSourceEnded};
    Core::TCommand<CGUISkinData> m_StopCommand{this, &CGUISkinData::Stop};
    ISkinUI* m_pParent = nullptr;
    bool m_WindowLoaded = false;
    Core::CEventProvider m_WindowLoadedEvent;
    std::unique_ptr<IRightClickActionCommand> m_pRightClickActionCommand;
};

} // namespace Corvel::AppEngine
