#pragma once

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/ModelTagsCollections.h"
#include "Core/C2DSize.h"
#include "Core/CCharString.h"
#include "Core/CColor.h"
#include "Core/CNamedAttributes.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/TIReturnCommand.h"
#include "Graphics/CSharedFont.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace Corvel::Core
{
class ICommand;
class IDisconnect;
class IMessageLog;
template <class T> class TIConstValue;
} // namespace Corvel::Core

namespace Corvel::Graphics
{
class CTextDrawer;
class I2DGraphics;
class I2DSize;
class ISharedImageResource;
} // namespace Corvel::Graphics

namespace Corvel::System
{
class ITimerProvider;
}

namespace Corvel::GUI
{
class CMenuBase;
class IChildCreate;
class ICreatableWidget;
class ICursor;
class ILightWidget;
class IResourcesManager;
class IWidget;
class IWidgetBase;
class IWindow;
class CGenericWindow;
class CWindow;
} // namespace Corvel::GUI

namespace Corvel::GUI::Widgets
{
class CTextEditBoxBase;
class CTooltipBase;
} // namespace Corvel::GUI::Widgets

namespace Corvel::GUI::OpenGL
{
class C3DObjectBase;
class I3DObject;
} // namespace Corvel::GUI::OpenGL

namespace Corvel::Layout
{
class CTableLayoutCell;
class IGroupLayoutCell;
class ILayoutCell;
class ILayoutOptions;
class ITableLayoutRow;
} // namespace Corvel::Layout

namespace Corvel::DataModel::Controls
{
class CCurveViewer;
class CParamControl;
class CParamViewer;
class CActionControl;
class CParamTextControl;
class CParamTextViewer;
class CParamViewerConfig;
class CStringControl;
class CStringViewer;
class CSurfaceViewer;
class IParamViewerConfig;
} // namespace Corvel::DataModel::Controls

namespace Corvel::DataModel::GUIWidgets
{
class CPushableImageWidgetGraphics;
class CPushableWidgetState;
} // namespace Corvel::DataModel::GUIWidgets

namespace Corvel::AppEngine
{

class CCustomWidgetParser;
class CPopupMenuWidget;
class ICustomWidgetFactory;
class CGUISubSkinLightWidget;
class CSkinModelFactory;
class CSkinParser;
class IAppScriptEngine;
class ISkinUI;
class ISkinWidget;
class ISkinWidgetOpenList;

// The object behind every user-interface element of a skin: it registers the
// element handlers on the parser, keeps the insertion context of the element being
// parsed in stacks (an empty stack falls back on the base state), owns the model
// factory of the skin model and offers what every element needs: layout cells,
// widget attachment, queued openings, lookups and the end of the build.
class CSkinUIElementsHandler
{
public:
    using Attributes = Containers::IConstNamedAttributes;

    // ---------------------------------------------------------------- state records

    // Where widgets of one element level go: the window, native widget and light
    // widget that are open (explicit context) or were last created (effective
    // context) at that level.
    struct CWidgetContext
    {
        GUI::IWindow* window = nullptr;
        GUI::IWidget* widget = nullptr;
        GUI::ILightWidget* lightWidget = nullptr;
        GUI::Widgets::CTooltipBase* tooltip = nullptr;
        bool openGL = false;
    };

    // One entry of the font stack: the font and its size mode (1 character
    // height, 0 cell height).
    struct CFontState
    {
        // The global font manager's default font in character mode.
        CFontState();
        explicit CFontState(const Graphics::CSharedFont& sharedFont, std::int32_t mode = 1);
        CFontState(const CFontState& other);
        // Copies the font's description: shared fonts are not assignable.
        CFontState& operator=(const CFontState& other);

        Graphics::CSharedFont font;
        std::int32_t sizeMode = 1;
    };

    // A snapshot of the insertion context; a collection item starts from the one
    // saved after the item before it.
    struct CHandlerState
    {
        CHandlerState();

        Layout::ILayoutCell* cell = nullptr;
        Layout::ILayoutCell* insertAfter = nullptr;
        Layout::CTableLayoutCell* table = nullptr;
        Layout::ITableLayoutRow* row = nullptr;
        CWidgetContext explicitContext;
        CWidgetContext effectiveContext;
        // The 3D object content built here goes into, and the sibling it goes before.
        GUI::OpenGL::I3DObject* object3D = nullptr;
        GUI::OpenGL::I3DObject* lastSibling3D = nullptr;
        ISkinWidgetOpenList* openList = nullptr;
        CFontState font;
        double fontEscapement = 0.0;
        // 24-bit RGB, r in the low byte.
        std::uint32_t textColor = 0;
        bool flag = true;
    };

    // An image and the mask that decides where it takes the mouse; either may be null.
    struct CImageWithMask
    {
        Graphics::ISharedImageResource* image = nullptr;
        Graphics::ISharedImageResource* mouseMask = nullptr;
    };

    // Which of a text's size attributes the skin gave.
    struct CTextSizeGiven
    {
        bool width = false;
        bool height = false;
    };

    using StartMember = bool (CSkinUIElementsHandler::*)(const Attributes&);
    using EndMember = bool (CSkinUIElementsHandler::*)();

    // One element of the vocabulary: its name and its start and end members (no
    // end member: nothing to do at its end).
    struct CElementEntry
    {
        const char* name;
        StartMember start;
        EndMember end;
    };

    CSkinUIElementsHandler();
    ~CSkinUIElementsHandler();
    CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
    CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;

    // ---------------------------------------------------------------- life cycle

    // Neither the log, the parser, the skin UI, the resources nor the parent is
    // owned. False when the model factory could not be made.
    bool Init(Core::IMessageLog* log, CSkinParser* parser, ISkinUI* skinUI, GUI::IResourcesManager* resources,
              ISkinUI* parentSkinUI);
    // False when a handler could not be registered.
    bool RegisterElements();
    bool RegisterPreParseElements();
    void ClearStacks();
    void Destroy();
    void RestoreState(const CHandlerState& state);
    CHandlerState SaveState() const;
    void SetUpdateParentOnFinish(bool update) { m_UpdateParentOnFinish = update; }
    bool ReadSkinRootAttributes(const Attributes& attributes);
    bool FinishSkin();
    // Owned from here on; registered at the next RegisterElements.
    void AddCustomWidgetParser(CCustomWidgetParser* parser);
    // Owned; run by FinishSkin.
    void AddPostOpenCommand(Core::TIReturnCommand<bool>* command);

    // The vocabulary of the parse pass, in registration order.
    static const std::vector<CElementEntry>& GetElementTable();

    // The readers of a new cell's layout attributes that the framework calls; a
    // null reader leaves those attributes unread.
    struct CCellReaders
    {
        bool (CSkinUIElementsHandler::*readItem)(Layout::ILayoutOptions*, const Attributes&);
        bool (CSkinUIElementsHandler::*readGroup)(Layout::IGroupLayoutCell&, const Attributes&);
    };
    static const CCellReaders& GetCellReaders();

    // ---------------------------------------------------------------- framework

    bool AddLayoutCell(Layout::ILayoutCell* cell, const Attributes& attributes);
    void PopElementState();
    void PushWidgetContext(const CWidgetContext& explicitContext, const CWidgetContext& effectiveContext);
    void PopWidgetContext();
    bool EndWidget();
    bool EndWindow();
    // Cells stay in the layout also when null is returned.
    Layout::ILayoutCell* CreateWidgetLayoutCell(GUI::IWidget* widget, const Attributes& attributes, bool autoSize,
                                                bool fitWidth, bool fitHeight);
    Layout::ILayoutCell* CreateLightWidgetLayoutCell(GUI::ILightWidget* widget, const Attributes& attributes,
                                                     bool autoSize, bool fitWidth, bool fitHeight);
    // A widget cell's light widget parent becomes the explicit context's light widget.
    void SetCellLightWidgetParent(Layout::ILayoutCell* cell, bool positionConversion);
    bool AttachWidgetAdapter(GUI::ICreatableWidget* widget, GUI::ILightWidget* hosted, const Attributes& attributes,
                             bool autoSize, bool fitWidth, bool fitHeight, bool queueOpen, bool positionConversion);
    bool AttachNativeWidget(GUI::ICreatableWidget* widget, const Attributes& attributes, bool autoSize,
                            bool fitWidth, bool fitHeight, bool queueOpen, bool positionConversion);
    // The list the openings of a window's content go into, until its EndWindow.
    void PushOpenList(ISkinWidgetOpenList* list) { m_OpenLists.push_back(list); }
    void QueueOpenWidget(GUI::ICreatableWidget* widget);
    void QueueOpenWindow(GUI::IChildCreate* window);

    // The current value of each stack, the base state's when it is empty.
    Layout::ILayoutCell* GetCurrentContainer() const;
    Layout::CTableLayoutCell* GetCurrentTable() const;
    const CWidgetContext& GetExplicitContext() const;
    const CWidgetContext& GetEffectiveContext() const;
    GUI::OpenGL::I3DObject* GetCurrent3DObject() const;
    const CFontState& GetCurrentFont() const;
    double GetCurrentFontEscapement() const;
    std::uint32_t GetCurrentTextColor() const;
    ISkinWidgetOpenList* GetCurrentOpenList() const;
    // The effective scale of the current container, the skin UI's scale without one.
    double GetScaleInForce() const;

    // Stack depths, for checks that every start is matched by its end.
    struct CStackDepths
    {
        std::size_t containers, tables, objects3D, explicitContexts, effectiveContexts, fonts, escapements,
            textColors, menus, openLists;
        bool AllEmpty() const;
    };
    CStackDepths GetStackDepths() const;

    CSkinModelFactory& GetModelFactory() { return *m_pModelFactory; }
    CSkinParser* GetParser() const { return m_pParser; }
    Core::IMessageLog* GetMessageLog() const { return m_pLog; }
    GUI::IResourcesManager* GetResources() const { return m_pResources; }
    ISkinUI* GetSkinUI() const { return m_pSkinUI; }
    ISkinUI* GetParentSkinUI() const { return m_pParentSkinUI; }
    const CHandlerState& GetBaseState() const { return m_BaseState; }
    ISkinWidget* GetCurrentSkinWidget() const { return m_pCurrentSkinWidget; }
    void SetCurrentSkinWidget(ISkinWidget* widget) { m_pCurrentSkinWidget = widget; }
    bool IsTopLevel() const { return m_TopLevel; }
    void SetTopLevel(bool topLevel) { m_TopLevel = topLevel; }
    double GetScaling() const { return m_Scaling; }
    void SetScaling(double scaling) { m_Scaling = scaling; }
    // True while building into an existing skin (a collection item); given to the
    // model factory by ReadSkinRootAttributes.
    bool IsNestedBuild() const { return m_NestedBuild; }
    void SetNestedBuild(bool nested) { m_NestedBuild = nested; }

    // ---------------------------------------------------------------- lookups

    static DataModel::Objects::IConstAction* FindConstAction(const IConstAppObjectsDictionary& model,
                                                             const char* identifier, bool report)
    {
        return FindTypedObject<DataModel::Objects::IConstAction>(model, identifier, report);
    }
    static LookupKinds::IConstParam* FindReadOnlyParam(const IConstAppObjectsDictionary& model,
                                                       const char* identifier, bool report)
    {
        return FindTypedObject<LookupKinds::IConstParam>(model, identifier, report);
    }
    static LookupKinds::IString* FindString(const IConstAppObjectsDictionary& model, const char* identifier,
                                            bool report)
    {
        return FindTypedObject<LookupKinds::IString>(model, identifier, report);
    }

    // ---------------------------------------------------------------- layout elements

    bool StartGroupCell(const Attributes& attributes, std::int32_t layoutType);
    bool StartColumn(const Attributes& attributes);
    bool StartRow(const Attributes& attributes);
    bool StartLayerStack(const Attributes& attributes);
    bool StartCell(const Attributes& attributes);
    bool EndGroupCell();
    bool StartTable(const Attributes& attributes);
    bool EndTable();
    bool StartTableRow(const Attributes& attributes);
    bool EndTableRow();
    bool StartImageGroupBox(const Attributes& attributes);
    bool StartWidget(const Attributes& attributes);
    bool ReadLayoutCellAttributes(Layout::ILayoutCell& cell, const Attributes& attributes);
    bool ReadGroupCellAttributes(Layout::IGroupLayoutCell& cell, const Attributes& attributes);
    // Nothing to read without an item.
    bool ReadLayoutItemAttributes(Layout::ILayoutOptions* item, const Attributes& attributes);
    void ApplySizeAttributes(Graphics::I2DSize& widget, const Attributes& attributes);

    // ---------------------------------------------------------------- text and image elements

    bool StartText(const Attributes& attributes);
    bool StartTextField(const Attributes& attributes);
    bool StartTextEditBox(const Attributes& attributes);
    bool StartImage(const Attributes& attributes);
    bool StartSvg(const Attributes& attributes);
    bool EndSvg();
    void LogEmptySvg() const;
    CTextSizeGiven ApplyTextSize(Graphics::CTextDrawer& drawer, const Attributes& attributes);
    bool ReadTextEditBoxAttributes(GUI::Widgets::CTextEditBoxBase& box, const Attributes& attributes);
    void ConnectStringViewer(const char* attributeName, DataModel::Controls::CStringViewer& viewer,
                             const Attributes& attributes, const char* prefix);
    void ConnectStringControl(const char* attributeName, DataModel::Controls::CStringControl& control,
                              const Attributes& attributes, const char* prefix);

    // ---------------------------------------------------------------- common widget attributes

    void PushInheritedStyle(const Attributes& attributes, bool startFromDefaults);
    bool AttachWidget(GUI::ILightWidget* widget, const Attributes& attributes, bool mouseSensitiveByDefault,
                      bool autoSize, bool fitWidth, bool fitHeight, bool registerWithSkinUI);
    bool NativeWidgetAttributes(GUI::IWidget& widget, const Attributes& attributes, bool mouseSensitiveByDefault);
    // A cairo operator number; unknown names give 2 (over).
    static std::int32_t ParseBlendMode(const char* text);
    // The components joined make the image attribute's name.
    CImageWithMask LoadImageWithMasks(const Attributes& attributes, const char* const* components,
                                      std::int32_t count);
    // An element's art: load loads and fits it and returns the size it gives the widget in
    // pixels. A scaled element loads it first at one pixel a skin unit, for that size in skin
    // units, which the element's cell then keeps: its pixels at the scale, taken back to
    // units, would round away from it.
    template <class Load> void LoadArt(Load load)
    {
        m_Art = CArtSize();
        const double scale = m_Scaling * GetScaleInForce();
        if (scale != 1.0 && scale > 0.0)
        {
            m_ArtAtUnitScale = true;
            m_Art.units = load();
            m_ArtAtUnitScale = false;
            m_Art.scale = scale;
        }
        m_Art.pixels = load();
    }
    // Owned by the caller, or null.
    GUI::ICursor* ReadCursor(const Attributes& attributes);
    bool SetUpTextDrawer(Graphics::CTextDrawer& drawer, const Attributes& attributes);
    double CurrentDeviceScale() const;
    template <class Drawer>
    bool ExposeColorProperty(const char* prefix, const Attributes& attributes, Drawer& drawer,
                             Core::CColor (Drawer::*getter)() const, void (Drawer::*setter)(const Core::CColor&));
    static void FormatNumber(double value, Core::CCharString& text, bool fixed);

    // ---------------------------------------------------------------- interaction properties

    bool ApplyWidgetInteraction(GUI::IWidgetBase& widget, const Attributes& attributes,
                                bool mouseSensitiveByDefault, Graphics::I2DGraphics* dragImage);

    // ---------------------------------------------------------------- fonts

    bool StartLoadFont(const Attributes& attributes);
    void ReadFontAttributes(CFontState& state, const Attributes& attributes);
    // True when the id is empty or the skin refers to none of the font objects.
    template <class Host>
    static bool ExposeFont(CSkinModelFactory& factory, const char* id, const Attributes& attributes, Host& host,
                           double scale);

    // ---------------------------------------------------------------- parameter widgets

    bool StartImageParamButton(const Attributes& attributes);
    bool StartInvisibleParamButton(const Attributes& attributes);
    bool StartImageParamToggleSwitch(const Attributes& attributes);
    bool StartInvisibleParamToggleSwitch(const Attributes& attributes);
    bool StartImageParamSlider(const Attributes& attributes);
    bool StartInvisibleParamSlider(const Attributes& attributes);
    bool StartImageParamKnob(const Attributes& attributes);
    bool StartInvisibleParamKnob(const Attributes& attributes);
    bool StartImageParamMenuButton(const Attributes& attributes);
    bool StartInvisibleParamMenuButton(const Attributes& attributes);
    bool StartImageParamMeter(const Attributes& attributes);
    bool StartImageParamLinearMeter(const Attributes& attributes);
    // An absent or empty binding attribute binds nothing and reports nothing.
    void ConnectParamControl(const char* attributeName, DataModel::Controls::CParamControl& control,
                             const Attributes& attributes, const char* prefix);
    void ConnectParamViewer(const char* attributeName, DataModel::Controls::CParamViewer& viewer,
                            const Attributes& attributes, const char* prefix);
    bool ReadParamViewerConfig(DataModel::Controls::IParamViewerConfig& config, const Attributes& attributes,
                               const char* prefix);
    bool ReadParamControlOptions(DataModel::Controls::CParamControl& control, const Attributes& attributes,
                                 const char* prefix);
    bool ReadParamViewerOptions(DataModel::Controls::CParamViewer& viewer, const Attributes& attributes);
    bool ExposePushedState(DataModel::GUIWidgets::CPushableWidgetState& state, const Attributes& attributes);
    bool ReadButtonImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                          const Attributes& attributes);
    // A length in skin units at the element scale, halves away from zero; -1 stays -1.
    std::int32_t ReadScaledLength(const Attributes& attributes, const char* name, std::int32_t defaultValue) const;

    // ---------------------------------------------------------------- pads and joystick

    bool StartXYZParamScratchPad(const Attributes& attributes);
    bool StartXYZImageParamJoystick(const Attributes& attributes);
    bool StartXYZParamClickPad(const Attributes& attributes);
    bool StartXYParamPad(const Attributes& attributes);
    bool StartXYZoomSelectPad(const Attributes& attributes);
    // ---------------------------------------------------------------- parameter texts and tooltips

    bool StartParamText(const Attributes& attributes);
    bool StartParamTextEditBox(const Attributes& attributes);
    bool StartParamTextControl(const Attributes& attributes);
    bool StartParamTooltip(const Attributes& attributes);
    bool StartTooltip(const Attributes& attributes);
    // An absent or empty identifier binds nothing and reports nothing.
    void ConnectParamTextViewer(const char* attributeName, DataModel::Controls::CParamTextViewer& viewer,
                                const Attributes& attributes, const char* prefix);
    void ConnectParamTextControl(const char* attributeName, DataModel::Controls::CParamTextControl& control,
                                 const Attributes& attributes, const char* prefix);

    // ---------------------------------------------------------------- action buttons and system controls

    bool StartImageActionButton(const Attributes& attributes);
    bool StartInvisibleActionButton(const Attributes& attributes);
    bool StartSystemParamCheckbox(const Attributes& attributes);
    bool StartSystemParamDropdownList(const Attributes& attributes);
    bool StartSystemActionButton(const Attributes& attributes);
    // The binding "action_id" reads "<prefix>action" when present, else "<prefix>action_id";
    // any other binding reads the attribute of its name. An absent or empty identifier binds
    // nothing and reports nothing.
    void ConnectActionControl(const char* bindingName, DataModel::Controls::CActionControl& control,
                              const Attributes& attributes, const char* prefix);

    // ---------------------------------------------------------------- display elements

    bool StartRuler(const Attributes& attributes);
    bool StartColorScale(const Attributes& attributes);
    bool StartGrid(const Attributes& attributes);
    bool StartCurveGraph(const Attributes& attributes);
    bool StartXYCurvesGraph(const Attributes& attributes);
    bool StartCurveGrid(const Attributes& attributes);
    bool StartCurveXScale(const Attributes& attributes);
    bool StartCurveYScale(const Attributes& attributes);
    bool StartCurveOverTimeColorMap(const Attributes& attributes);
    bool StartSurfaceColormap2DPlot(const Attributes& attributes);
    // Bound when the model links; an absent or empty attribute binds nothing.
    void ConnectParamInfo(const char* attributeName, DataModel::Controls::CParamViewerConfig& config,
                          const Attributes& attributes, const char* prefix);
    void ConnectCurveViewer(const char* attributeName, DataModel::Controls::CCurveViewer& viewer,
                            const Attributes& attributes, const char* prefix);
    void ConnectSurfaceViewer(const char* attributeName, DataModel::Controls::CSurfaceViewer& viewer,
                              const Attributes& attributes, const char* prefix);
    // Both axes under the prefix, then the unprefixed orientation and its object.
    bool ReadCurveViewerAxes(DataModel::Controls::CCurveViewer& viewer, const Attributes& attributes,
                             const char* prefix);
    bool ReadSurfaceViewerAxes(DataModel::Controls::CSurfaceViewer& viewer, const Attributes& attributes,
                               const char* prefix);

    // ---------------------------------------------------------------- collections

    bool StartCollection(const Attributes& attributes);
    bool EndCollection();
    bool StartForEach(const Attributes& attributes);
    bool EndForEach();
    // The insertion context in force now: the state an element's content would start from.
    CHandlerState SnapshotElementState() const;

    // ---------------------------------------------------------------- custom widgets

    // The pre-parse starts of the custom widget elements, after the built-in names and in
    // the order the parsers were added; a taken name keeps its handler.
    bool RegisterCustomWidgetPreParseElements();
    using CustomWidgets = std::vector<std::pair<Core::CCharString, const ICustomWidgetFactory*>>;
    // What every widget element requires in the pre-parse pass (its drag and drop objects).
    void PreParseWidget(const Attributes& attributes);
    // The elements of the source's custom widgets, with their factories (not owned), for a
    // build of content the source's skin holds; registered for the parse pass at once.
    bool AdoptCustomWidgets(const CustomWidgets& widgets);
    // The names and factories of the custom widget elements, in the order they were added.
    CustomWidgets GetCustomWidgets() const;

    // ---------------------------------------------------------------- script canvas

    bool StartCanvas(const Attributes& attributes);

    // ---------------------------------------------------------------- 3D views

    bool StartView3D(const Attributes& attributes);
    bool EndView3D();
    bool StartXYCurves3D(const Attributes& attributes);
    bool StartColorSurface3D(const Attributes& attributes);
    bool StartGrid3D(const Attributes& attributes);
    bool StartGLObject3D(const Attributes& attributes);
    bool End3DObject();
    bool Read3DObjectAttributes(GUI::OpenGL::C3DObjectBase& object, const Attributes& attributes);
    // "points" 0, "wireframe" 1, anything else 2 (solid).
    static std::int32_t ReadDrawStyle(const Attributes& attributes);

    // ---------------------------------------------------------------- menus

    // One entry of a menu, added when the model links (then its action and parameter exist).
    class CMenuItemConnect;
    bool StartPopupMenu(const Attributes& attributes);
    bool EndPopupMenu();
    bool StartMenuItem(const Attributes& attributes);
    bool EndMenuItem();
    bool StartMenuSeparator(const Attributes& attributes);
    bool StartFileSelectMenu(const Attributes& attributes);
    // ---------------------------------------------------------------- windows and sub-skins

    bool StartWindow(const Attributes& attributes);
    // The window's creation flags from the skin's style attributes.
    static void ReadWindowStyle(GUI::CGenericWindow& window, const Attributes& attributes);
    bool AttachWindow(GUI::CWindow& window, const Attributes& attributes);
    bool ReadWindowAttributes(GUI::CWindow& window, const Attributes& attributes);
    // The window's attributes for its content: "id" becomes "<id>.content", the window's
    // own settings go, and the content takes the mouse.
    static void MakeWindowContentAttributes(Containers::CNamedAttributes& result, const Attributes& attributes,
                                            bool antiFlickerDefaults);
    bool StartSubSkinWidget(const Attributes& attributes);
    bool StartSubSkinWindow(const Attributes& attributes);
    // Pre-parse rules: the content's required identifiers become the enclosing skin's.
    bool PreParseSubSkinWidget(const Attributes& attributes);
    bool PreParseSubSkinWindow(const Attributes& attributes);
    // The drag-and-drop marks every widget element makes in the pre-parse pass.
    static void PreParseWidgetRule(CSkinModelFactory& factory, const Attributes& attributes);
    // The insertion context at the current element, for a sub-skin built into it later.
    CHandlerState SnapshotSubSkinState() const;

private:
    template <class T> using TStack = std::deque<T>;

    // ---------------------------------------------------------------- windows and sub-skins (private)

    // A sub-skin widget over the current element, with the parser context, action types
    // and root path the attributes give; null when memory runs out.
    CGUISubSkinLightWidget* MakeSubSkinWidget(const Attributes& attributes);
    // The window goes with the skin's registrations; false, with the window destroyed,
    // when it cannot be registered.
    bool HoldWindow(GUI::CGenericWindow* window);
    // The start of a window element up to its content: a window of the skin with its style,
    // attributes and queued opening. False when none could be made, with the stacks pushed
    // as a window and its content push them.
    bool OpenSkinWindow(const Attributes& attributes);

    // ---------------------------------------------------------------- framework (private)

    template <class Cell, class Widget>
    Layout::ILayoutCell* CreateLayoutCellFor(Widget* widget, const Attributes& attributes, bool autoSize,
                                             bool fitWidth, bool fitHeight);
    bool ExposeCellVisibility(Layout::ILayoutCell& cell, const Attributes& attributes);
    void PushNativeWidgetContext(GUI::IWidget* widget, GUI::ILightWidget* hosted, bool openGL);
    ISkinWidgetOpenList* GetQueueOpenList() const;
    template <class Make> void QueueOpenCommand(Make make);
    bool RegisterGUIActionTypes();
    bool RegisterCustomWidgets();

    bool m_TopLevel = false;
    bool m_NestedBuild = false;
    double m_Scaling = 1.0;
    // The art of the widget being built (LoadArt); a scale of 0 when its units are not known.
    struct CArtSize
    {
        Core::C2DSize units;
        Core::C2DSize pixels;
        double scale = 0.0;
    };
    CArtSize m_Art;
    bool m_ArtAtUnitScale = false;
    CSkinParser* m_pParser = nullptr;

    TStack<Layout::ILayoutCell*> m_Containers;
    TStack<Layout::CTableLayoutCell*> m_Tables;
    TStack<GUI::OpenGL::I3DObject*> m_Objects3D;
    TStack<CWidgetContext> m_ExplicitContexts;
    TStack<CWidgetContext> m_EffectiveContexts;
    TStack<CFontState> m_Fonts;
    TStack<double> m_FontEscapements;
    TStack<std::uint32_t> m_TextColors;
    TStack<GUI::CMenuBase*> m_Menus;
    TStack<ISkinWidgetOpenList*> m_OpenLists;
    // The object whose end was handled last at the current 3D level.
    GUI::OpenGL::I3DObject* m_LastSibling3D = nullptr;

    Core::IMessageLog* m_pLog = nullptr;
    GUI::IResourcesManager* m_pResources = nullptr;
    std::unique_ptr<CSkinModelFactory> m_pModelFactory;
    ISkinUI* m_pSkinUI = nullptr;
    ISkinUI* m_pParentSkinUI = nullptr;
    bool m_UpdateParentOnFinish = true;
    CHandlerState m_BaseState;
    ISkinWidget* m_pCurrentSkinWidget = nullptr;
    std::vector<std::unique_ptr<CCustomWidgetParser>> m_CustomWidgetParsers;
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> m_PostOpenCommands;
    std::vector<Layout::ILayoutCell*> m_RootCells;
    Containers::CNamedAttributes m_ScratchAttributes;

    // ---------------------------------------------------------------- layout elements (private)

    // ---------------------------------------------------------------- text and image elements (private)

    // ---------------------------------------------------------------- common widget attributes (private)

    // ---------------------------------------------------------------- interaction properties (private)

    // ---------------------------------------------------------------- fonts (private)

    // ---------------------------------------------------------------- parameter widgets (private)

    template <class Control, class Object>
    void QueueConnect(const char* attributeName, Control& control, const Attributes& attributes, const char* prefix);
    template <class Knob>
    bool StartParamKnob(const Attributes& attributes, bool image);
    template <class Button>
    bool StartParamButton(const Attributes& attributes, bool image);
    template <class Switch>
    bool StartParamToggleSwitch(const Attributes& attributes, bool image);
    template <class Menu>
    bool StartParamMenuButton(const Attributes& attributes, bool image);
    // Keeps the stacks matched for EndWidget when a widget could not be made.
    bool AbandonWidget(const Attributes& attributes);
    System::ITimerProvider* GetModelTimers() const;

    // ---------------------------------------------------------------- pads and joystick (private)

    // Binds each axis whose binding attribute exists; false when none does.
    bool BindPadAxes(DataModel::Controls::CParamControl* const* axes, const char* const* prefixes,
                     std::int32_t count, const Attributes& attributes);
    // Unbound axes are disabled, bound ones expose their enable state.
    bool ExposeAxesEnabledStates(DataModel::Controls::CParamControl* const* axes, const char* const* prefixes,
                                 std::int32_t count, const Attributes& attributes);
    bool ReadAxesControlOptions(DataModel::Controls::CParamControl* const* axes, const char* const* prefixes,
                                std::int32_t count, const Attributes& attributes);
    void WarnUnboundPad(const char* axes);
    template <class Pad>
    bool StartXYZPad(const Attributes& attributes, std::int32_t kind);

    // ---------------------------------------------------------------- parameter texts and tooltips (private)

    // Shows the text (owned) in the tooltip of the widget context, or in a new one.
    bool AttachTooltip(Core::TIConstValue<const char*>* text, const Attributes& attributes);

    // ---------------------------------------------------------------- action buttons and system controls (private)

    template <class Button>
    bool StartActionButton(const Attributes& attributes, bool image);

    // ---------------------------------------------------------------- display elements (private)

    // Runs the command (owned, may be null) when the model links and the target's
    // Disconnect when the skin unloads: what every deferred binding queues.
    void QueueLinkCommand(Core::TIReturnCommand<bool>* command, Core::IDisconnect& target);

    // ---------------------------------------------------------------- custom widgets (private)

    // The starts of one pass (and, for the parse pass, the ends) of the custom widget elements.
    bool RegisterCustomWidgetElements(bool preParse);

    // ---------------------------------------------------------------- collections (private)

    bool EndCollectionElement(bool forEach);

    // The collection between a COLLECTION or FOREACH start and its end.
    CPendingCollections m_PendingCollections;

    // ---------------------------------------------------------------- script canvas (private)

    // The render script's command, owned by the skin model, with the "requires" objects
    // reachable from scripts and the library loaded; null while no widgets are built.
    Core::ICommand* CreateRenderCommand(IAppScriptEngine& engine, const Attributes& attributes,
                                        const char* library);
    // "<id>.Invalidate" running the command (owned), when the skin names it.
    bool ExposeInvalidateAction(const char* id, Core::ICommand* command);

    // ---------------------------------------------------------------- 3D views (private)

    // Inserts the object (owned) into the current 3D object and opens it; null, with the
    // element skipped, when there is no parent or no object.
    GUI::OpenGL::I3DObject* Open3DObject(GUI::OpenGL::C3DObjectBase* object);
    bool Has3DParent();
    // The common start of the object elements: a new object opened in the current one,
    // with its 3D object attributes read; null, with the element skipped, when not made.
    template <class Object> Object* Start3DObject(const Attributes& attributes, bool& attributesRead);

    // ---------------------------------------------------------------- menus (private)

    // Gives the menu widget its parent and capture and hands it to the model; exposes
    // "<id>.Popup" and, when asked, "<id>.item_selected".
    bool SetUpPopupMenuWidget(CPopupMenuWidget& menu, const Attributes& attributes, bool exposeItemSelected);
    // Records an entry under the current menu or enclosing entry; null (after the error)
    // outside of any menu.
    CMenuItemConnect* QueueMenuItem(const Attributes& attributes, bool separator);
    // Owned by the model factory from here on, run when the model links; false for null.
    bool QueueLinkCommand(Core::TIReturnCommand<bool>* command);

    CPopupMenuWidget* m_pCurrentPopupMenu = nullptr;
    std::vector<CMenuItemConnect*> m_MenuItems;

    // ---------------------------------------------------------------- drag and drop (private)

    // Steps of ApplyWidgetInteraction: each makes nothing without its ids attribute.
    bool SetUpDragSource(GUI::IWidgetBase& widget, const Attributes& attributes, Graphics::I2DGraphics* dragImage);
    bool SetUpDropTarget(GUI::IWidgetBase& widget, const Attributes& attributes);
};

} // namespace Corvel::AppEngine
