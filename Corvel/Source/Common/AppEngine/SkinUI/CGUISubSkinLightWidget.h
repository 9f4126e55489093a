#pragma once

#include "AppEngine/CActionTypeRegistry.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "AppEngine/SkinUI/CSkinWidgetMouseTarget.h"
#include "AppEngine/SkinUI/GraphicsWrapper.h"
#include "AppEngine/SkinUI/CSkinElementSettings.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/CMemMessageLog.h"
#include "Core/TCommand.h"
#include "DataModel/IDisconnect.h"
#include "GUI/CLightWidget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvel::Graphics
{
class C2DEmptyGraphics;
}

namespace Corvel::AppEngine
{

class CModelState;
class CSkinParserContext;

// A skin shown inside another: its content comes from a file or from inline skin text,
// has a model, a loader and a load report of its own, shares the enclosing skin's
// objects it names, and can be reloaded with another source while the enclosing skin
// runs (deferred through the skin's invoker, or held back while loading is disabled).
// Its skin data is a child of the enclosing skin's. Main thread only.
class CGUISubSkinLightWidget : public GUI::CLightWidget, public CSkinElementSettings, public Core::IDisconnect
{
public:
    using CHandlerState = CSkinUIElementsHandler::CHandlerState;
    static constexpr std::int32_t kFileSource = 0;
    static constexpr std::int32_t kTextSource = 1;
    // Sub-skins inside sub-skins go no deeper than this.
    static constexpr int kMaxNesting = 16;

    // Neither the parent nor the resources are owned; the context is (null: none).
    CGUISubSkinLightWidget(ISkinUI* parentSkinUI, GUI::IResourcesManager* resources, const CHandlerState& snapshot,
                           CSkinParserContext* context);
    ~CGUISubSkinLightWidget() override;
    CGUISubSkinLightWidget(const CGUISubSkinLightWidget&) = delete;
    CGUISubSkinLightWidget& operator=(const CGUISubSkinLightWidget&) = delete;

    // ISkinWidget
    GUI::IWidget* GetNativeWidget() override { return nullptr; }
    GUI::ILightWidget* GetRootLightWidget() override { return this; }
    ISkinUI& GetSkinUI() override { return m_SkinData; }
    const ISkinUI& GetSkinUI() const override { return m_SkinData; }
    void SetRefreshPriority(std::int32_t) override {}
    bool IsWindowLoaded() const override { return m_SkinData.IsWindowLoaded(); }
    Core::IEventProvider& GetWindowLoadedEvent() override { return m_SkinData.GetWindowLoadedEvent(); }
    void SetBackground(Graphics::I2DGraphics* background) override;
    void SetWindowOpacity(double) override {}
    double GetWindowOpacity() const override { return 1.0; }
    void SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned) override;
    void SetRightClickAction(DataModel::Objects::IConstAction* action) override;
    DataModel::Objects::IConstAction* GetRightClickAction() override { return m_MouseTarget.GetRightClickAction(); }

    // CLightWidget
    Graphics::I2DGraphics* GetGraphics() override { return &m_Background; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseTarget; }

    // IDisconnect: the enclosing model shuts down; later reloads do nothing.
    void Disconnect() override;

    // Owned clones of the registry's factories.
    void SetCustomActionTypes(const CActionTypeRegistry& registry);
    // Stored normalised; relative to the enclosing parser's root path.
    void SetRootPath(const char* path);
    // The element's own file: the current source and the fallback of failed loads.
    void SetDefaultSource(const char* path);
    void SetInlineSource(const char* text);
    void SetFallbackToDefault(bool fallback) { m_FallbackToDefault = fallback; }
    void SetInitialLoadEnabled(bool enabled) { m_LoadEnabled = enabled; }

    // The pre-parse pass of a content into the log; false on failure, on a source an
    // enclosing skin is loading and beyond the nesting limit.
    bool PreParseContentFile(const char* path, Core::IMessageLog& log);
    bool PreParseContentString(const char* text, Core::IMessageLog& log);
    ISkinModelExposure* GetRequiredObjects();

    // The writers of the source objects: a reload with the state (copied; null: none).
    void RequestReload(const char* text, std::int32_t type, const CModelState* state);
    void ReloadFromFile(const char* path) { RequestReload(path, kFileSource, nullptr); }
    void ReloadFromText(const char* text) { RequestReload(text, kTextSource, nullptr); }
    void SetLoadEnabled(bool enabled);
    bool IsLoadEnabled() const { return m_LoadEnabled; }
    bool IsLoaded() const { return m_Loaded; }
    // The current path or inline text, as the source type says.
    const char* GetSourceText() const;
    std::int32_t GetSourceType() const { return m_SourceType; }
    const char* GetDefaultSource() const { return m_DefaultSource.GetString(); }
    // The path when the source is a file, else null; the text when it is inline, else null.
    const char* GetSourcePath() const;
    const char* GetInlineText() const;
    void SaveStateTo(CModelState& state);
    // The post-open command of the element: the first load, at the end of the enclosing build.
    bool LoadOnOpen();

    Core::IEventProvider& GetSourceChangedEvent() { return m_SourceChanged; }
    Core::IEventProvider& GetInlineTextChangedEvent() { return m_InlineTextChanged; }
    CGUISkinData& GetSkinData() { return m_SkinData; }
    CoreUtilities::CMemMessageLog& GetMessageLog() { return m_Log; }

private:
    struct ReloadRequest;
    class CReloadCommand;

    bool LoadContent(const CModelState* state);
    bool LoadSource(const char* text, std::int32_t type, const CModelState* state, bool& report);
    void UnloadContent();
    void Report(const char* presentedName, const char* writtenName);
    // False when it would recurse, with an error in the log.
    bool EnterSource(const char* text, std::int32_t type, Core::IMessageLog& log);
    void LeaveSource();
    void ApplyParserSettings(CSkinParser& parser);
    bool PreParseContent(const char* text, std::int32_t type, Core::IMessageLog& log);
    // Posts the request; false when the invoker refused it.
    bool Post(const std::shared_ptr<ReloadRequest>& request);
    void RunReloadRequest(ReloadRequest& request);
    bool IsRunning() const;
    void OnParentEnabledChanged();

    Core::CCharString m_DefaultSource;
    Core::CCharString m_SourcePath;
    Core::CCharString m_InlineText;
    std::int32_t m_SourceType = kFileSource;
    bool m_LoadEnabled = true;
    bool m_FallbackToDefault = false;
    GraphicsWrapper m_Background;
    std::unique_ptr<Graphics::C2DEmptyGraphics> m_Empty;
    CSkinWidgetMouseTarget m_MouseTarget{CLightWidget::GetMouseTarget()};
    ISkinUI* m_pParentSkinUI;
    GUI::IResourcesManager* m_pResources;
    CHandlerState m_Snapshot;
    std::unique_ptr<CSkinParserContext> m_pContext;
    CoreUtilities::CMemMessageLog m_Log;
    CGUISkinData m_SkinData;
    Core::TCommand<CGUISubSkinLightWidget> m_ParentEnabledRelay{this, &CGUISubSkinLightWidget::OnParentEnabledChanged};
    Core::CEventProvider m_SourceChanged;
    Core::CEventProvider m_InlineTextChanged;
    bool m_Loaded = false;
    bool m_Alive = true;
    Core::CCharString m_RootPath;
    std::vector<std::shared_ptr<ReloadRequest>> m_Pending;
    std::shared_ptr<ReloadRequest> m_Parked;
    CActionTypeRegistry m_ActionTypes;
};

} // namespace Corvel::AppEngine
