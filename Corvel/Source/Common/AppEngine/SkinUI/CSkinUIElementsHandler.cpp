/*
 * Turns the elements a skin parser reports into layout cells, widget contexts and queued open
 * commands. Init binds the handler to a parser and a skin and registers the element callbacks; it
 * has to run before anything else. Element starts push the current container, font, colour and
 * context, element ends pop them, and lookups fall back to the base state once a stack is empty.
 * RestoreState and SaveState carry the insertion position from one build to the next. FinishSkin
 * then builds the model, runs the post-open commands, switches layout on and opens the widgets, in
 * that order.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/GUIActions/CCopyObjectAction.h"
#include "AppEngine/GUIActions/CLaunchFileOpenDialogAction.h"
#include "AppEngine/GUIActions/CLaunchFileSaveDialogAction.h"
#include "AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"
#include "AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"
#include "AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"
#include "AppEngine/GUIActions/CLoadObjectAction.h"
#include "AppEngine/GUIActions/COpenDirectoryAction.h"
#include "AppEngine/GUIActions/COpenURLAction.h"
#include "AppEngine/GUIActions/CPasteObjectAction.h"
#include "AppEngine/GUIActions/CSaveObjectAction.h"
#include "AppEngine/GUIActions/CShowMessageBoxAction.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/SkinUI/CCustomWidgetParser.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ISkinWidgetOpenList.h"
#include "AppEngine/SkinUI/PixelRounding.h"
#include "AppEngine/SkinUI/TOpenWidgetCommand.h"
#include "AppEngine/SkinUI/TOpenWindowCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/TArgReturnCommand.h"
#include "Core/TReturnCommand.h"
#include "DataModel/CParamInfo.h"
#include "Graphics/CFontManager.h"
#include "GUI/NativePlatform.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/CWidgetLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Layout/IGroupLayoutCell.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Corvel::AppEngine
{

namespace
{

// The result refers to the top entry or to the base itself, so it is valid only until that entry
// is popped or the base goes away.
template <class T>
const T& TopOr(const std::deque<T>& stack, const T& base)
{
    return stack.empty() ? base : stack.back();
}

// Popping an empty stack does nothing, so a surplus element end cannot run into undefined
// behaviour.
template <class T>
void PopIfAny(std::deque<T>& stack)
{
    if (!stack.empty())
        stack.pop_back();
}

// A missing or unknown layout_type gives a column.
std::int32_t ReadCellLayoutType(const Containers::IConstNamedAttributes& attributes)
{
    if (Containers::GetAttributeEquals(attributes, "layout_type", "row"))
        return Layout::kLayoutRow;
    if (Containers::GetAttributeEquals(attributes, "layout_type", "layer_stack"))
        return Layout::kLayoutStack;
    return Layout::kLayoutColumn;
}

// The setting that makes a size the widget takes by itself the cell's own.
void EnableResize(GUI::CLightWidgetLayoutCell& cell)
{
    cell.SetResizeEnabled(true);
}
// The overload on the cell type lets CreateLayoutCellFor use one name for both kinds of cell.
void EnableResize(GUI::CWidgetLayoutCell& cell)
{
    cell.SetFollowAsFixedSize(true);
}

// When the allocation fails, the factory is not called and the result is false.
template <class Factory>
bool RegisterGUIAction(CSkinModelFactory& factory, const char* name)
{
    auto* created = new (std::nothrow) Factory;
    return created != nullptr && factory.RegisterGUIActionType(name, created, true);
}

} // namespace

// ---------------------------------------------------------------- state records

CSkinUIElementsHandler::CFontState::CFontState() : font(Graphics::GetGlobalFontManager())
{
}

CSkinUIElementsHandler::CFontState::CFontState(const Graphics::CSharedFont& sharedFont, std::int32_t mode)
    : font(sharedFont), sizeMode(mode)
{
}

CSkinUIElementsHandler::CFontState::CFontState(const CFontState& other) : font(other.font), sizeMode(other.sizeMode)
{
}

// Assignment copies the font's description into the existing font object instead of assigning the
// object, unlike the copy constructor, which builds the font from the other one.
CSkinUIElementsHandler::CFontState& CSkinUIElementsHandler::CFontState::operator=(const CFontState& other)
{
    if (this != &other)
    {
        font.CopyDescription(other.font);
        sizeMode = other.sizeMode;
    }
    return *this;
}

CSkinUIElementsHandler::CHandlerState::CHandlerState() : textColor(GUI::GetSystemColor(0))
{
}

// Tells whether element starts and ends have balanced. RestoreState pushes one effective context,
// so after it the answer is false even before the first element.
bool CSkinUIElementsHandler::CStackDepths::AllEmpty() const
{
    return containers == 0 && tables == 0 && objects3D == 0 && explicitContexts == 0 && effectiveContexts == 0 &&
           fonts == 0 && escapements == 0 && textColors == 0 && menus == 0 && openLists == 0;
}

// ---------------------------------------------------------------- life cycle

CSkinUIElementsHandler::CSkinUIElementsHandler() = default;

CSkinUIElementsHandler::~CSkinUIElementsHandler()
{
    Destroy();
}

bool CSkinUIElementsHandler::Init(Core::IMessageLog* log, CSkinParser* parser, ISkinUI* skinUI,
                                  GUI::IResourcesManager* resources, ISkinUI* parentSkinUI)
{
    // Settings made on the handler return to their defaults here. Nested build, the parent update
    // on finish and the restored state must therefore be set after Init, or they are lost.
    m_TopLevel = false;
    m_NestedBuild = false;
    m_Scaling = 1.0;
    m_pParser = parser;
    m_Objects3D.clear();
    m_OpenLists.clear();
    m_CustomWidgetParsers.clear();
    m_RootCells.clear();
    m_pLog = log;
    m_pResources = resources;

    // The old factory is destroyed before the new one is constructed, so the two do not exist side
    // by side.
    m_pModelFactory.reset();
    m_pModelFactory.reset(new (std::nothrow)
                              CSkinModelFactory(log, parser, skinUI != nullptr ? &skinUI->GetSkinModel() : nullptr));

    m_pSkinUI = skinUI;
    m_pParentSkinUI = parentSkinUI;
    m_UpdateParentOnFinish = true;
    m_BaseState = CHandlerState();
    m_LastSibling3D = nullptr;
    m_pCurrentSkinWidget = nullptr;
    m_ScratchAttributes.Clear();
    if (m_pModelFactory == nullptr)
        return false;

    // A sub-skin's identifiers live in the enclosing skin's model.
    if (parentSkinUI != nullptr)
        m_pModelFactory->SetTargetModel(&parentSkinUI->GetSkinModel());
    // This also cleans the factory just created, so it has to come before the action types and
    // elements are registered.
    ClearStacks();
    // Kept in a variable so that a failed action registration does not stop the elements from
    // being registered.
    const bool actions = RegisterGUIActionTypes();
    return RegisterElements() && actions;
}

bool CSkinUIElementsHandler::RegisterGUIActionTypes()
{
    using namespace GUIActions;
    CSkinModelFactory& factory = *m_pModelFactory;
    bool ok = RegisterGUIAction<CLaunchFileOpenDialogActionFactory>(factory, "DisplayFileOpenDialog");
    // The call stands to the left of the && so that it runs even after an earlier failure: if one
    // name fails, the later ones are still registered and the method returns false.
    ok = RegisterGUIAction<CLaunchFileSaveDialogActionFactory>(factory, "DisplayFileSaveDialog") && ok;
    ok = RegisterGUIAction<CLaunchFolderSelectDialogActionFactory>(factory, "DisplayFolderSelectDialog") && ok;
    ok = RegisterGUIAction<CShowMessageBoxActionFactory>(factory, "DisplayMessageBox") && ok;
    ok = RegisterGUIAction<COpenURLActionFactory>(factory, "OpenUrl") && ok;
    ok = RegisterGUIAction<COpenDirectoryActionFactory>(factory, "OpenDirectory") && ok;
    ok = RegisterGUIAction<CLaunchObjectLoadDialogActionFactory>(factory, "DisplayObjectLoadDialog") && ok;
    ok = RegisterGUIAction<CLaunchObjectSaveDialogActionFactory>(factory, "DisplayObjectSaveDialog") && ok;
    ok = RegisterGUIAction<CCopyObjectActionFactory>(factory, "CopyObject") && ok;
    ok = RegisterGUIAction<CPasteObjectActionFactory>(factory, "PasteObject") && ok;
    ok = RegisterGUIAction<CLoadObjectActionFactory>(factory, "LoadObject") && ok;
    ok = RegisterGUIAction<CSaveObjectActionFactory>(factory, "SaveObject") && ok;
    return ok;
}

bool CSkinUIElementsHandler::RegisterElements()
{
    if (m_pParser == nullptr || m_pModelFactory == nullptr)
        return false;
    using Start = Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const Attributes&>;
    using End = Core::TReturnCommand<CSkinUIElementsHandler, bool>;
    m_pModelFactory->RegisterModelTags();
    bool ok = true;
    // The registered commands point to this handler, so the parser may run them only while the
    // handler is alive. An entry without an end function gets a start command alone.
    for (const CElementEntry& entry : GetElementTable())
    {
        ok = m_pParser->RegisterElementStart(entry.name, new (std::nothrow) Start(this, entry.start)) && ok;
        if (entry.end != nullptr)
            ok = m_pParser->RegisterElementEnd(entry.name, new (std::nothrow) End(this, entry.end)) && ok;
    }
    return RegisterCustomWidgets() && ok;
}

bool CSkinUIElementsHandler::RegisterCustomWidgets()
{
    return RegisterCustomWidgetElements(false);
}

void CSkinUIElementsHandler::AddCustomWidgetParser(CCustomWidgetParser* parser)
{
    if (parser != nullptr)
        m_CustomWidgetParsers.emplace_back(parser);
}

// Takes ownership of the command; null is ignored. FinishSkin executes the commands in the order
// they were added, and ClearStacks drops them without executing them.
void CSkinUIElementsHandler::AddPostOpenCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        m_PostOpenCommands.emplace_back(command);
}

// Resets what belongs to open elements. The base state, the root cells and the open lists are left
// alone; Init and Destroy clear those themselves.
void CSkinUIElementsHandler::ClearStacks()
{
    m_Containers.clear();
    m_Tables.clear();
    m_ExplicitContexts.clear();
    m_EffectiveContexts.clear();
    m_Fonts.clear();
    m_FontEscapements.clear();
    m_TextColors.clear();
    m_Menus.clear();
    m_Objects3D.clear();
    m_LastSibling3D = nullptr;
    m_MenuItems.clear();
    m_pCurrentPopupMenu = nullptr;
    m_PostOpenCommands.clear();
    if (m_pModelFactory != nullptr)
        m_pModelFactory->Clean();
}

void CSkinUIElementsHandler::Destroy()
{
    // Must come before the factory is released, because it still calls Clean on it.
    ClearStacks();
    m_CustomWidgetParsers.clear();
    m_RootCells.clear();
    m_ScratchAttributes.Clear();
    m_BaseState = CHandlerState();
    m_pModelFactory.reset();
    m_Objects3D.clear();
    m_OpenLists.clear();
}

// Makes the state the base for all lookups and moves the group's insertion point and the table's
// row back to where the state was saved, since other insertions may have moved them in between.
void CSkinUIElementsHandler::RestoreState(const CHandlerState& state)
{
    m_BaseState = state;
    if (auto* group = dynamic_cast<Layout::IGroupLayoutCell*>(state.cell))
        group->SetInsertAfter(state.insertAfter);
    if (state.table != nullptr)
        state.table->SetCurrentRow(state.row);
    // PopWidgetContext records a closed element's widgets in the effective context below it and
    // gives up when there is none. This entry gives the outermost elements such a place, which
    // SaveState later reads through GetEffectiveContext.
    m_EffectiveContexts.push_back(state.effectiveContext);
    m_LastSibling3D = state.lastSibling3D;
}

// Starts from the base state, so font, colours and explicit context are those the build began
// with. Only the positions, the effective context and the 3D objects are taken from the present
// moment.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::SaveState() const
{
    CHandlerState state = m_BaseState;
    // Positions are read now: the build moved them on.
    if (auto* group = dynamic_cast<Layout::IGroupLayoutCell*>(state.cell))
        state.insertAfter = group->GetInsertAfter();
    if (state.table != nullptr)
        state.row = state.table->GetCurrentRow();
    state.effectiveContext = GetEffectiveContext();
    state.object3D = GetCurrent3DObject();
    state.lastSibling3D = m_LastSibling3D;
    return state;
}

bool CSkinUIElementsHandler::ReadSkinRootAttributes(const Attributes& attributes)
{
    if (m_pModelFactory == nullptr || m_pSkinUI == nullptr)
        return false;
    const bool result = m_pModelFactory->ReadModelAttributes(attributes, m_NestedBuild);
    ISkinWidgetOpenList& root = m_pSkinUI->GetRootOpenList();
    // Switched off before the first element can queue a command in it.
    root.SetActive(false);
    // Until a window brings its own list, open commands go to the root list. FinishSkin takes the
    // entry off again under the same condition; a nested build queues nothing and needs no list.
    if (!m_NestedBuild)
        m_OpenLists.push_back(&root);
    if (m_pParentSkinUI != nullptr)
        m_pSkinUI->SetRefreshPriority(m_pParentSkinUI->GetRefreshPriority());
    return result;
}

// A failing step does not stop the later ones; it only turns the result false. A nested build does
// no more than build the model and run its post-open commands, leaving layout and opening to the
// build around it.
bool CSkinUIElementsHandler::FinishSkin()
{
    m_pCurrentSkinWidget = nullptr;
    if (m_pModelFactory == nullptr || m_pSkinUI == nullptr)
        return false;
    // The model comes first, so the commands below run against a model that has been built.
    bool ok = m_pModelFactory->Build();

    if (!m_NestedBuild)
    {
        if (m_BaseState.cell != nullptr)
            m_BaseState.cell->NotifyBuilt();
        // The base cell was notified just above, so it is skipped here in case it is a root cell
        // as well.
        for (Layout::ILayoutCell* cell : m_RootCells)
            if (cell != m_BaseState.cell)
                cell->NotifyBuilt();
    }

    m_pModelFactory->LogInfo("Executing Post Open Commands");
    // Execute stands before the && so that each command runs, even after one has failed.
    for (const std::unique_ptr<Core::TIReturnCommand<bool>>& command : m_PostOpenCommands)
        ok = command->Execute() && ok;
    m_PostOpenCommands.clear();

    if (!m_NestedBuild)
    {
        // Layout comes back only after the commands have run. The base cell refreshes its parent
        // only if asked to: a collection turns that off and refreshes in its own EndUpdate, while
        // the root cells below refresh unconditionally.
        if (m_BaseState.cell != nullptr)
            m_BaseState.cell->SetLayoutEnabled(true, m_UpdateParentOnFinish);
        for (Layout::ILayoutCell* cell : m_RootCells)
            if (cell != m_BaseState.cell)
                cell->SetLayoutEnabled(true, true);
        m_RootCells.clear();
        PopIfAny(m_OpenLists);
    }

    m_pModelFactory->LogInfo("Building widgets...");
    // Opening is the last step, when the cells have their layout switched on again.
    if (!m_NestedBuild)
        m_pSkinUI->OpenWidgets(m_BaseState.openList);
    return ok;
}

// ---------------------------------------------------------------- current values

Layout::ILayoutCell* CSkinUIElementsHandler::GetCurrentContainer() const
{
    // A null entry on the stack counts as the current container; the base cell is used only when
    // the stack is empty.
    return TopOr(m_Containers, m_BaseState.cell);
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::GetCurrentTable() const
{
    return TopOr(m_Tables, m_BaseState.table);
}

const CSkinUIElementsHandler::CWidgetContext& CSkinUIElementsHandler::GetExplicitContext() const
{
    return TopOr(m_ExplicitContexts, m_BaseState.explicitContext);
}

const CSkinUIElementsHandler::CWidgetContext& CSkinUIElementsHandler::GetEffectiveContext() const
{
    return TopOr(m_EffectiveContexts, m_BaseState.effectiveContext);
}

const CSkinUIElementsHandler::CFontState& CSkinUIElementsHandler::GetCurrentFont() const
{
    return TopOr(m_Fonts, m_BaseState.font);
}

double CSkinUIElementsHandler::GetCurrentFontEscapement() const
{
    return TopOr(m_FontEscapements, m_BaseState.fontEscapement);
}

std::uint32_t CSkinUIElementsHandler::GetCurrentTextColor() const
{
    return TopOr(m_TextColors, m_BaseState.textColor);
}

ISkinWidgetOpenList* CSkinUIElementsHandler::GetCurrentOpenList() const
{
    return TopOr(m_OpenLists, m_BaseState.openList);
}

// Without a container the skin's own factor applies. That agrees with AddLayoutCell, which
// multiplies the same factor into a cell that has no parent.
double CSkinUIElementsHandler::GetScaleInForce() const
{
    if (const Layout::ILayoutCell* container = GetCurrentContainer())
        return container->GetEffectiveScaling();
    return m_pSkinUI != nullptr ? m_pSkinUI->GetScaleFactor() : 1.0;
}

CSkinUIElementsHandler::CStackDepths CSkinUIElementsHandler::GetStackDepths() const
{
    // The values are matched by position, so their order must follow the declaration order of the
    // members of CStackDepths.
    return {m_Containers.size(),        m_Tables.size(),          m_Objects3D.size(), m_ExplicitContexts.size(),
            m_EffectiveContexts.size(), m_Fonts.size(),           m_FontEscapements.size(),
            m_TextColors.size(),        m_Menus.size(),           m_OpenLists.size()};
}

// ---------------------------------------------------------------- framework

bool CSkinUIElementsHandler::AddLayoutCell(Layout::ILayoutCell* cell, const Attributes& attributes)
{
    // Places the cell in the current container and makes it the current one. A cell inside an
    // inner group belongs to that group. A cell in the base cell, without a container, or in a
    // container that is not a group goes to the skin UI instead.
    Layout::ILayoutCell* current = GetCurrentContainer();
    bool result = true;
    bool owned = false;
    if (current != nullptr && cell != nullptr)
    {
        const bool root = current == m_BaseState.cell;
        if (auto* group = dynamic_cast<Layout::IGroupLayoutCell*>(current))
        {
            // A cell the skin UI takes as a root cell has one owner only: the skin UI.
            Layout::ILayoutOptions* item = group->InsertCell(cell, Layout::CLayoutOptions(), root ? 0 : 1);
            // Decides who destroys the cell: exactly one of the group and the skin UI may do so,
            // or it would be deleted twice.
            owned = !root && item != nullptr;
            const CCellReaders& readers = GetCellReaders();
            if (readers.readItem != nullptr)
                result = (this->*readers.readItem)(item, attributes);
        }
        else
        {
            // The container cannot hold children. The cell still reaches the skin UI and the stack
            // below, but the element is reported as failed.
            result = false;
        }
    }
    // Cells at the root, and any that no group took, are the skin UI's to destroy.
    if (cell != nullptr && m_pSkinUI != nullptr && !owned)
        m_pSkinUI->AddRootCell(cell);
    if (cell != nullptr && current == nullptr)
    {
        // Only a cell without a parent takes in the skin's factor: scaling 2 with a factor of 1.5
        // gives 3. A cell inside a container gets the factor through its ancestors and would
        // otherwise be scaled twice.
        if (m_pSkinUI != nullptr)
            cell->SetScaling(cell->GetScaling() * m_pSkinUI->GetScaleFactor());
        m_RootCells.push_back(cell);
    }
    // Pushed even when the insertion failed, because the element's end pops one container either
    // way.
    m_Containers.push_back(cell);
    return result;
}

// Takes one entry off each of the four stacks, so an element closed this way must have pushed one
// on each; otherwise it would remove a value of its parent.
void CSkinUIElementsHandler::PopElementState()
{
    PopIfAny(m_Fonts);
    PopIfAny(m_FontEscapements);
    PopIfAny(m_TextColors);
    PopIfAny(m_Containers);
}

// The two stacks move together. The explicit context says which window or widget children are
// created in; the effective one tracks what was last created at that level.
void CSkinUIElementsHandler::PushWidgetContext(const CWidgetContext& explicitContext,
                                               const CWidgetContext& effectiveContext)
{
    m_ExplicitContexts.push_back(explicitContext);
    m_EffectiveContexts.push_back(effectiveContext);
}

void CSkinUIElementsHandler::PopWidgetContext()
{
    if (m_ExplicitContexts.empty())
        return;
    // Copied because the entry is destroyed by the pop that follows.
    const CWidgetContext closed = m_ExplicitContexts.back();
    m_ExplicitContexts.pop_back();
    if (m_EffectiveContexts.empty())
        return;
    const CWidgetContext closedEffective = m_EffectiveContexts.back();
    m_EffectiveContexts.pop_back();
    if (m_EffectiveContexts.empty())
        return;

    // What the closed element created becomes the last creation of its parent's level.
    CWidgetContext& parent = m_ExplicitContexts.empty() ? m_BaseState.explicitContext : m_ExplicitContexts.back();
    CWidgetContext& parentEffective = m_EffectiveContexts.back();
    // A widget other than the parent's was made by the closed element. If it is the parent's own,
    // the element made none, and the last one created inside it is passed up. Closing B inside A
    // records B at A's level, so a next child C is opened with B as its reference; closing A then
    // records A one level up.
    if (closed.widget != nullptr)
    {
        if (closed.widget != parent.widget)
            parentEffective.widget = closed.widget;
        else if (closedEffective.widget != nullptr)
            parentEffective.widget = closedEffective.widget;
    }
    if (closed.widget != nullptr && closed.lightWidget != nullptr)
    {
        if (closed.lightWidget != parent.lightWidget)
            parentEffective.lightWidget = closed.lightWidget;
        // An element that shares its parent's native widget hands its tooltip up to the parent.
        // The base state is left out, so a tooltip does not leak into the state saved for the next
        // build.
        if (closed.widget == parent.widget && closed.tooltip != nullptr && !m_ExplicitContexts.empty())
            parent.tooltip = closed.tooltip;
    }
    if (closed.window != nullptr)
    {
        if (closed.window != parent.window)
            parentEffective.window = closed.window;
        else if (closedEffective.window != nullptr)
            parentEffective.window = closedEffective.window;
    }
}

bool CSkinUIElementsHandler::EndWidget()
{
    PopWidgetContext();
    PopElementState();
    return true;
}

// Undoes two levels of context and element state, so the start of a window has to have pushed
// both. The window's open list is removed only outside a nested build, as nested builds push none.
bool CSkinUIElementsHandler::EndWindow()
{
    if (!m_NestedBuild)
        PopIfAny(m_OpenLists);
    PopWidgetContext();
    PopElementState();
    PopWidgetContext();
    PopElementState();
    return true;
}

// Creates the cell, reads its attributes, inserts it and exposes its visibility. A null result
// does not mean that no cell exists: if a later step fails, the cell has already been handed to
// AddLayoutCell and is owned from there.
template <class Cell, class Widget>
Layout::ILayoutCell* CSkinUIElementsHandler::CreateLayoutCellFor(Widget* widget, const Attributes& attributes,
                                                                 bool autoSize, bool fitWidth, bool fitHeight)
{
    // The general margin is the fallback for each axis: margin 4 with v_margin 2 gives 4
    // horizontally and 2 vertically.
    const std::int32_t margin = Containers::GetIntAttribute(attributes, "margin", 0);
    const std::int32_t hMargin = Containers::GetIntAttribute(attributes, "h_margin", margin);
    const std::int32_t vMargin = Containers::GetIntAttribute(attributes, "v_margin", margin);
    const std::int32_t spacing = Containers::GetIntAttribute(attributes, "spacing", 0);
    auto* cell = new (std::nothrow) Cell(widget, hMargin, vMargin, spacing, ReadCellLayoutType(attributes));
    if (cell == nullptr)
        return nullptr;
    // Until the cell stands in its parent its effective scaling is its own alone: a pass
    // run before would take the widget's pixels at the zoom for skin units and hand them
    // back to the widget, which the zoom then scales a second time.
    cell->SetLayoutEnabled(false, false);

    if (autoSize)
    {
        // -1 stands for a missing size, so a width written as -1 also makes the cell fit its
        // widget.
        if (Containers::GetDoubleAttribute(attributes, "width", -1.0) == -1.0)
            cell->SetHorizontalFit(true);
        if (Containers::GetDoubleAttribute(attributes, "height", -1.0) == -1.0)
            cell->SetVerticalFit(true);
    }
    // An axis on which the widget is still in its art's pixels keeps the art's skin units.
    const double scale = GetScaleInForce() * m_Scaling;
    // Taking the art size also clears it, so it serves one cell and cannot reach the next element.
    // It counts only when it was measured at exactly the scale in force.
    const CArtSize art = std::exchange(m_Art, CArtSize());
    const bool artKnown = widget != nullptr && art.scale > 0.0 && art.scale == scale;
    if (artKnown)
        cell->KeepArtSize(art.units, art.pixels, scale);
    if ((fitWidth || fitHeight) && widget != nullptr)
    {
        // Back from the widget's pixels to skin units at the element's scale.
        const Core::C2DSize size = widget->GetSize();
        // At scale 1.5, 30 pixels give 20 units. Rounding can miss the original: art of 25 units
        // shown as 13 pixels at scale 0.5 would come back as 26. Hence an axis that still has the
        // art's pixels takes the art's units directly.
        const auto units = [&](std::int32_t pixels, std::int32_t artPixels, std::int32_t artUnits)
        {
            if (artKnown && pixels == artPixels)
                return artUnits;
            return scale > 0.0 ? RoundHalfAway(pixels / scale) : 0;
        };
        if (fitWidth)
            cell->SetPreferredWidth(units(size.width, art.pixels.width, art.units.width));
        if (fitHeight)
            cell->SetPreferredHeight(units(size.height, art.pixels.height, art.units.height));
    }
    if (Containers::IsAttributeTrue(attributes, "enable_resize"))
        EnableResize(*cell);

    bool ok = true;
    const CCellReaders& readers = GetCellReaders();
    if (readers.readGroup != nullptr)
        ok = (this->*readers.readGroup)(*cell, attributes);
    // Runs even if reading the group attributes failed, so that the cell gets an owner and its
    // place on the stack.
    ok = AddLayoutCell(cell, attributes) && ok;
    // The cell now stands in its parent, so its effective scaling includes the ancestors and a
    // layout pass converts sizes correctly.
    cell->SetLayoutEnabled(true, true);

    const char* id = attributes.GetValue("id");
    if (ok && id != nullptr && *id != '\0')
    {
        using CVisibleParam = TParamPropertyWrapper<Cell, bool>;
        // The switch starts with the visibility the cell has now, after its attributes have been
        // read. An element without an id exposes nothing.
        ok = ExposeProperty(
            *m_pModelFactory, PropertyPath(id, "visible"),
            [cell] { return new (std::nothrow) CVisibleParam(cell, &Cell::GetWidgetVisible, &Cell::SetWidgetVisible); },
            [&](DataModel::Objects::CParamInfo& info)
            {
                MakeSwitchPropertyInfo(info, "Hide;Show", cell->GetWidgetVisible());
                return m_pModelFactory->ReadObjectMetadataFor(info, attributes, "visible");
            });
    }
    return ok ? cell : nullptr;
}

Layout::ILayoutCell* CSkinUIElementsHandler::CreateWidgetLayoutCell(GUI::IWidget* widget, const Attributes& attributes,
                                                                    bool autoSize, bool fitWidth, bool fitHeight)
{
    return CreateLayoutCellFor<GUI::CWidgetLayoutCell>(widget, attributes, autoSize, fitWidth, fitHeight);
}

Layout::ILayoutCell* CSkinUIElementsHandler::CreateLightWidgetLayoutCell(GUI::ILightWidget* widget,
                                                                         const Attributes& attributes, bool autoSize,
                                                                         bool fitWidth, bool fitHeight)
{
    return CreateLayoutCellFor<GUI::CLightWidgetLayoutCell>(widget, attributes, autoSize, fitWidth, fitHeight);
}

// Makes the widget the container for its children while keeping the enclosing window. With hosted
// null the children go into the native widget itself, because QueueOpenCommand prefers a light
// widget. The effective widgets are cleared, so the first child has no sibling as reference.
void CSkinUIElementsHandler::PushNativeWidgetContext(GUI::IWidget* widget, GUI::ILightWidget* hosted, bool openGL)
{
    CWidgetContext explicitContext;
    explicitContext.window = GetExplicitContext().window;
    explicitContext.widget = widget;
    explicitContext.lightWidget = hosted;
    explicitContext.openGL = openGL;
    CWidgetContext effective = GetEffectiveContext();
    effective.widget = nullptr;
    effective.lightWidget = nullptr;
    PushWidgetContext(explicitContext, effective);
}

void CSkinUIElementsHandler::SetCellLightWidgetParent(Layout::ILayoutCell* cell, bool positionConversion)
{
    // A native widget inside a light widget has its view in the native view hosting that
    // light widget, while its cell is placed in the light widget's coordinates.
    if (auto* widgetCell = dynamic_cast<GUI::CWidgetLayoutCell*>(cell))
    {
        // The explicit context must still be the parent's here, so this has to run before the
        // widget's own context is pushed.
        widgetCell->SetLightWidgetParent(GetExplicitContext().lightWidget);
        widgetCell->SetPositionConversion(positionConversion);
    }
}

bool CSkinUIElementsHandler::AttachWidgetAdapter(GUI::ICreatableWidget* widget, GUI::ILightWidget* hosted,
                                                 const Attributes& attributes, bool autoSize, bool fitWidth,
                                                 bool fitHeight, bool queueOpen, bool positionConversion)
{
    Layout::ILayoutCell* cell = CreateWidgetLayoutCell(widget, attributes, autoSize, fitWidth, fitHeight);
    SetCellLightWidgetParent(cell, positionConversion);
    // The command takes its container and reference from the contexts of the parent, so queueing
    // comes before the push. A widget that already has a native object is not queued again.
    if (queueOpen && widget != nullptr && widget->GetNativeObject() == nullptr)
        QueueOpenWidget(widget);
    // OpenGL comes from the element's attribute or the base state, not from the enclosing element.
    // The context is pushed even without a cell, since the element's end pops it.
    PushNativeWidgetContext(widget, hosted,
                            Containers::IsAttributeTrue(attributes, "opengl") || m_BaseState.explicitContext.openGL);
    return cell != nullptr;
}

bool CSkinUIElementsHandler::AttachNativeWidget(GUI::ICreatableWidget* widget, const Attributes& attributes,
                                                bool autoSize, bool fitWidth, bool fitHeight, bool queueOpen,
                                                bool positionConversion)
{
    Layout::ILayoutCell* cell = CreateWidgetLayoutCell(widget, attributes, autoSize, fitWidth, fitHeight);
    SetCellLightWidgetParent(cell, positionConversion);
    if (queueOpen && widget != nullptr && widget->GetNativeObject() == nullptr)
    {
        QueueOpenWidget(widget);
        // Unlike AttachWidgetAdapter, this also makes the widget known to the skin UI, though only
        // when it is queued for opening.
        if (m_pSkinUI != nullptr)
            m_pSkinUI->AddNativeWidget(widget);
    }
    PushNativeWidgetContext(widget, nullptr, false);
    return cell != nullptr;
}

ISkinWidgetOpenList* CSkinUIElementsHandler::GetQueueOpenList() const
{
    if (ISkinWidgetOpenList* list = GetCurrentOpenList())
        return list;
    return m_pSkinUI != nullptr ? &m_pSkinUI->GetRootOpenList() : nullptr;
}

void CSkinUIElementsHandler::QueueOpenWidget(GUI::ICreatableWidget* widget)
{
    if (widget == nullptr)
        return;
    // The widget last created at this level, or null for the first child.
    GUI::IWidget* reference = GetEffectiveContext().widget;
    // The generic lambda is instantiated once per container type, so the command keeps the
    // container's static type.
    QueueOpenCommand([&](auto* container) -> Core::TIReturnCommand<bool>* {
        using Container = std::remove_pointer_t<decltype(container)>;
        return new (std::nothrow) TOpenWidgetCommand<Container>(widget, container, reference);
    });
}

void CSkinUIElementsHandler::QueueOpenWindow(GUI::IChildCreate* window)
{
    if (window == nullptr)
        return;
    QueueOpenCommand([&](auto* container) -> Core::TIReturnCommand<bool>* {
        using Container = std::remove_pointer_t<decltype(container)>;
        return new (std::nothrow) TOpenWindowCommand<Container>(window, container);
    });
}

template <class Make>
void CSkinUIElementsHandler::QueueOpenCommand(Make make)
{
    // Does nothing in a nested build or without a list. If no container is set, or make returns
    // null, no command is added and the caller is not told.
    ISkinWidgetOpenList* list = GetQueueOpenList();
    if (m_NestedBuild || list == nullptr)
        return;
    // The innermost container that is there: the light widget, the native widget, the window.
    const CWidgetContext& container = GetExplicitContext();
    Core::TIReturnCommand<bool>* command = nullptr;
    if (container.lightWidget != nullptr)
        command = make(container.lightWidget);
    else if (container.widget != nullptr)
        command = make(container.widget);
    else if (container.window != nullptr)
        command = make(container.window);
    if (command != nullptr)
        list->AddCommand(command);
}

} // namespace Corvel::AppEngine
