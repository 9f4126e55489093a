#pragma once

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CInternalSkinLightWidget.h"
#include "AppEngine/SkinUI/CSkinUIFactory.h"
#include "AppEngine/SkinUI/CSkinElementSettings.h"
#include "Containers/THolder.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/CMemMessageLog.h"
#include "Core/TCommand.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CResourcesManagerProxy.h"
#include "Serialization/ISerializable.h"
#include "System/CThreadInvokerSerializer.h"
#include "System/CThreadedTimer.h"
#include "System/CTimerSerializer.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Serialization
{
class IHistoryManager;
}

namespace Corvel::AppEngine
{

class ISkinModelExposure;

// The widget that hosts one whole skin in a native view: it loads the skin through its
// own loader, reports the load, runs the skin's model while its view is open, counts
// the changes of the model, records an undo step at the end of each user gesture that
// changed something, and keeps the skin's persistent values across loads and in the
// plug-in state. Main thread only, but for the change counter.
class CGUISkinWidget : private Core::THolder<CInternalSkinLightWidget, 0>,
                       public GUI::CLightWidgetAdapter,
                       public CSkinElementSettings,
                       public virtual Serialization::ISerializable
{
public:
    // The provider (not owned, may be null) makes the persistent custom property values.
    explicit CGUISkinWidget(DataModel::Objects::ICustomPropertyInitFactory* persistency = nullptr);
    ~CGUISkinWidget() override;
    CGUISkinWidget(const CGUISkinWidget&) = delete;
    CGUISkinWidget& operator=(const CGUISkinWidget&) = delete;

    bool LoadSkinFile(const char* path, double scale) { return LoadSkin(path, true, scale); }
    bool LoadSkin(const char* text, bool isFile, double scale);
    // The skin's required identifiers, or null when the pre-parse failed.
    ISkinModelExposure* PreParse(const char* path);
    void UnloadSkin();
    bool IsLoaded(const char* path, double scale) const;
    bool Attach(void* parentView);
    bool Attach(GUI::IWidget* parent);
    void SetPersistency(DataModel::Objects::ICustomPropertyInitFactory* provider);
    void SetHistoryManager(Serialization::IHistoryManager* manager) { m_pHistoryManager = manager; }
    void SetDeviceScale(double scale) { m_SkinData.SetDeviceScale(scale); }
    std::int32_t GetChangeCounter() const { return m_ChangeCounter.load(); }
    // Where a skin may also write its load report, besides its own folder.
    void SetUserDataFolder(const char* folder) { m_UserDataFolder = folder; }

    Core::ICommand& GetNotifyCommand() { return m_NotifyCommand; }
    Core::ICommand& GetChangeCountCommand() { return m_ChangeCountCommand; }
    Core::ICommand& GetChangeResetCommand() { return m_ChangeResetCommand; }
    Core::ICommand& GetEditCommitCommand() { return m_EditCommitCommand; }
    Core::IEventProvider& GetChangeEvent() { return m_ChangeEvent; }
    Core::IEventProvider& GetEditCommittedEvent() { return m_EditCommittedEvent; }
    Core::IEventProvider& GetWindowOpacityEvent() { return m_WindowOpacityEvent; }

    bool ReadStateInto(const Serialization::IReadDataStream& stream, CModelState& state);
    void ApplyState(const CModelState& state);
    CSkinUIFactory& GetLoader() { return m_Loader; }
    // The element is known to every later load of this widget.
    bool AddCustomWidgetFactory(const char* name, const ICustomWidgetFactory* factory, bool owned)
    {
        return m_Loader.AddCustomWidgetFactory(name, factory, owned);
    }
    CGUISkinData& GetSkinData() { return m_SkinData; }
    const CModelState& GetStoredState() const { return m_StoredState; }
    const char* GetLogFilePath() const { return m_LogFilePath.GetString(); }
    // The loaded skin's descriptive texts, as its root element gave them.
    bool HasSkin() const { return !m_LoadedPath.IsEmpty(); }
    const char* GetName() const { return m_Name.GetString(); }
    const char* GetAuthor() const { return m_Author.GetString(); }
    const char* GetComment() const { return m_Comment.GetString(); }
    const char* GetEngineVersion() const { return m_EngineVersion.GetString(); }

    // ISerializable
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // ISkinWidget
    GUI::IWidget* GetNativeWidget() override { return this; }
    GUI::ILightWidget* GetRootLightWidget() override { return &GetHeld(); }
    ISkinUI& GetSkinUI() override { return m_SkinData; }
    const ISkinUI& GetSkinUI() const override { return m_SkinData; }
    void SetRefreshPriority(std::int32_t priority) override;
    bool IsWindowLoaded() const override { return m_SkinData.IsWindowLoaded(); }
    Core::IEventProvider& GetWindowLoadedEvent() override { return m_SkinData.GetWindowLoadedEvent(); }
    void SetBackground(Graphics::I2DGraphics* background) override { GetHeld().SetBackground(background); }
    void SetWindowOpacity(double opacity) override;
    double GetWindowOpacity() const override { return m_WindowOpacity; }
    void SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned) override;
    void SetRightClickAction(DataModel::Objects::IConstAction* action) override { SetRightClickAction(action, 0); }
    DataModel::Objects::IConstAction* GetRightClickAction() override { return GetHeld().GetRightClickAction(); }

    // IWidgetEventsTarget
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnNativeWindowChanged(const GUI::IEvent& event) override;

private:
    void Start();
    void Stop();
    // What a failed load and an unload share: the skin goes, the stored state stays.
    void ClearSkin();
    void DeclareWidgetObjects();
    void ReportLoad(const char* skinPath);
    void* GetRootWindow();
    bool IsViewOpen();
    void OnNotify();
    void RaiseChangeEvent();
    void OnChangeCount();
    void OnChangeReset();
    void OnEditCommit();
    void ConnectChangeCommands(bool connect);

    GUI::CResourcesManagerProxy m_Resources;
    CoreUtilities::CMemMessageLog m_Log;
    Core::TCommand<CGUISkinWidget> m_NotifyCommand{this, &CGUISkinWidget::OnNotify};
    Core::TCommand<CGUISkinWidget> m_ChangeCountCommand{this, &CGUISkinWidget::OnChangeCount};
    Core::TCommand<CGUISkinWidget> m_ChangeResetCommand{this, &CGUISkinWidget::OnChangeReset};
    Core::TCommand<CGUISkinWidget> m_EditCommitCommand{this, &CGUISkinWidget::OnEditCommit};
    std::atomic<std::int32_t> m_ChangeCounter{0};
    Core::CCharString m_UserDataFolder;
    Core::CEventProvider m_ChangeEvent;
    Core::CEventProvider m_WindowOpacityEvent;
    System::CThreadedTimer m_ThreadedTimer;
    System::CTimerSerializer m_TimerSerializer;
    System::CThreadInvokerSerializer m_InvokerSerializer;
    CGUISkinData m_SkinData;
    CSkinParser m_Parser;
    CSkinUIFactory m_Loader;
    Core::CCharString m_PreParsedPath;
    Core::CCharString m_LoadedPath;
    double m_LoadedScale = 0.0;
    bool m_Loading = false;
    // The owner's action, set while no skin is in place; a skin without its own keeps it.
    DataModel::Objects::IConstAction* m_pOwnerRightClickAction = nullptr;
    double m_WindowOpacity = 1.0;
    bool m_WindowWasOpaque = false;
    bool m_ChangeCommandsConnected = false;
    Serialization::IHistoryManager* m_pHistoryManager = nullptr;
    Core::CEventProvider m_EditCommittedEvent;
    CModelState m_StoredState;
};

} // namespace Corvel::AppEngine
