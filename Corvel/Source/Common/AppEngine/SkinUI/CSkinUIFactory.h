#pragma once

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Core/C2DSize.h"

namespace Corvel::Core
{
class IMessageLog;
}

namespace Corvel::GUI
{
class IResourcesManager;
}

namespace Corvel::AppEngine
{

class CModelState;
class CSkinParser;
class ICustomWidgetFactory;
class ISkinUI;
class ISkinWidget;

// Turns one skin (a file or a text) into a skin model and a widget tree inside a
// skin widget, in two passes over the same markup: the pre-parse pass marks what the
// skin refers to, the parse pass builds only that, then the widgets, and the SKIN end
// finishes the skin. Main thread only.
class CSkinUIFactory
{
public:
    // Neither the log, the parser, the widget, the resources nor the parent is owned;
    // the parent is the enclosing skin's data for a skin built inside another.
    CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget* widget,
                   GUI::IResourcesManager* resources, ISkinUI* parentSkinUI);
    ~CSkinUIFactory();
    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;

    // Both passes (the first is skipped right after a successful pre-parse); the
    // state, when given, is applied to the persistent objects the skin builds.
    bool LoadFromFile(const char* path, const CModelState* state);
    bool LoadFromString(const char* text, const CModelState* state);
    // The pre-parse pass alone: the next load skips its own when it succeeded.
    bool PreParseFile(const char* path);
    bool PreParseString(const char* text);
    bool IsPreParsed() const { return m_PreParsed; }
    // For when the marks of a pre-parse are gone with the skin model they were made in: the
    // next load runs its own pre-parse.
    void DiscardPreParse() { m_PreParsed = false; }
    // The handler's insertion state back to defaults, after every load.
    void Reset();
    // The element is known from the next load on, for all later loads; an owned
    // factory is destroyed with the loader.
    bool AddCustomWidgetFactory(const char* name, const ICustomWidgetFactory* factory, bool owned);

    CSkinUIElementsHandler& GetHandler() { return m_Handler; }

private:
    bool PreParsePass(const char* source, bool isFile);
    bool ParsePass(const char* source, bool isFile, const CModelState* state);
    bool Load(const char* source, bool isFile, const CModelState* state);
    void LogInfo(const char* text);
    void LogError(const char* text);
    double RootScale() const;

    bool PreParseStartSkin(const CSkinUIElementsHandler::Attributes& attributes);
    bool StartSkin(const CSkinUIElementsHandler::Attributes& attributes);
    bool EndSkin();
    // The size the background gives the root (skin units; (0, 0) but for a picture at its own size).
    bool ReadBackground(const CSkinUIElementsHandler::Attributes& attributes, bool& resizable,
                        Core::C2DSize& defaultSize);
    bool AttachRoot(const CSkinUIElementsHandler::Attributes& attributes, bool resizable, bool hasRightClickAction,
                    const Core::C2DSize& defaultSize);
    bool ExposeWindowObjects(const CSkinUIElementsHandler::Attributes& attributes, double opacity);

    Core::IMessageLog* m_pLog;
    CSkinParser* m_pParser;
    bool m_PreParsed = false;
    ISkinWidget* m_pWidget;
    bool m_ExtraElementState = false;
    bool m_ExtraWidgetContext = false;
    CSkinUIElementsHandler m_Handler;
};

} // namespace Corvel::AppEngine
