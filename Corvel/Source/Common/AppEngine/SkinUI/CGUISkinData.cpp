/*
 * Collects what the element handlers of one skin create and takes it down in a fixed order. The
 * Add methods only register; Stop halts what runs, Disconnect unhooks the skin from its
 * surroundings, and Clear calls both before it deletes the owned objects. Captures are counted, so
 * several overlapping gestures look like one to listeners. A parent skin is joined through its
 * window-loaded event and its stop commands, which the constructor connects and the destructor
 * releases.
 */
#include "AppEngine/SkinUI/CGUISkinData.h"

#include "GUI/IInputManager.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "Graphics/NativeFont.h"
#include "Layout/IGroupLayoutCell.h"
#include "Layout/ILayoutCell.h"
#include "Layout/ITableLayoutRow.h"

#include <algorithm>

namespace Corvel::AppEngine {

namespace {

// Removes the first match only and ignores an item that is not in the list.
template <class T> void Forget(std::vector<T*>& list, T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}

// Drops null but does not look for duplicates. An object in one of the owned lists must be
// registered once, since DeleteAll deletes every entry.
template <class T> void Append(std::vector<T*>& list, T* item)
{
    if (item != nullptr)
        list.push_back(item);
}

// Deletes the items, last registered first, and empties the list.
template <class T> void DeleteAll(std::vector<T*>& list)
{
    // Swapped out first, so a destructor that reaches back to the list finds it empty.
    std::vector<T*> items;
    items.swap(list);
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        delete *item;
}

} // namespace

CGUISkinData::CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, ISkinUI* parent,
                           DataModel::Objects::ICustomPropertyInitFactory* persistency, Core::IMessageLog* log)
    : m_SkinModel(log, timers, invoker, persistency)
    , m_pParent(parent)
{
    if (m_pParent == nullptr)
        return;
    m_pParent->GetWindowLoadedEvent().Connect(m_WindowLoadedRelay);
    m_pParent->AddStopCommand(&m_StopCommand);
    m_pMainThreadInvoker = m_pParent->GetMainThreadInvoker();
}

// The parent is released before Clear, so the events that clearing raises no longer go through its
// connections. RemoveCapture asks this object for its events and its capture state, so it needs
// the members still intact.
CGUISkinData::~CGUISkinData()
{
    if (m_pParent != nullptr)
    {
        m_pParent->GetWindowLoadedEvent().DisconnectAll(&m_WindowLoadedRelay);
        m_pParent->RemoveStopCommand(&m_StopCommand);
        // A child still watched as a source would leave the parent a dangling source.
        m_pParent->RemoveCapture(this);
    }
    Clear();
}

// Only the step from 0 to 1 notifies. With two overlapping gestures the count goes 1, 2, 1, 0 and
// listeners hear one begin and one end.
void CGUISkinData::BeginCapture()
{
    if (++m_CaptureCount == 1)
        m_CaptureBegunEvent.Notify();
}

void CGUISkinData::EndCapture()
{
    if (m_CaptureCount <= 0)
        return;
    if (--m_CaptureCount == 0)
        m_CaptureEndedEvent.Notify();
}

void CGUISkinData::AddLoadedFontFile(const char* path)
{
    if (path != nullptr)
        m_LoadedFontFiles.emplace_back(path);
}

void CGUISkinData::AddDisconnectable(Core::IDisconnect* object)
{
    Append(m_Disconnectables, object);
}

void CGUISkinData::AddNativeWidget(GUI::IWidget* widget)
{
    Append(m_NativeWidgets, widget);
}

void CGUISkinData::AddLightWidget(GUI::ILightWidget* widget)
{
    Append(m_LightWidgets, widget);
}

void CGUISkinData::AddRootCell(Layout::ILayoutCell* cell)
{
    Append(m_RootCells, cell);
}

void CGUISkinData::AddTableRow(Layout::ITableLayoutRow* row)
{
    Append(m_TableRows, row);
}

void CGUISkinData::AddDisconnectCommand(Core::ICommand* command)
{
    Append(m_DisconnectCommands, command);
}

// A second connection to the same source would count each of its gestures twice, so a known source
// is ignored. One that is already capturing has raised its begin event before we listened;
// BeginCapture makes up for it, so that its later end finds a matching count.
void CGUISkinData::AddCapture(Core::IConstCapture* capture)
{
    if (capture == nullptr ||
        std::find(m_CaptureSources.begin(), m_CaptureSources.end(), capture) != m_CaptureSources.end())
        return;
    m_CaptureSources.push_back(capture);
    capture->GetCaptureBegunEvent().Connect(m_CaptureSourceBegunCommand);
    capture->GetCaptureEndedEvent().Connect(m_CaptureSourceEndedCommand);
    if (capture->IsCaptured())
        BeginCapture();
}

// Disconnects first and then settles the count: a source still capturing has added one that its
// own end event can no longer take back.
void CGUISkinData::StopWatching(Core::IConstCapture& capture)
{
    capture.GetCaptureBegunEvent().DisconnectAll(&m_CaptureSourceBegunCommand);
    capture.GetCaptureEndedEvent().DisconnectAll(&m_CaptureSourceEndedCommand);
    if (capture.IsCaptured())
        EndCapture();
}

void CGUISkinData::RemoveCapture(Core::IConstCapture* capture)
{
    const auto found = std::find(m_CaptureSources.begin(), m_CaptureSources.end(), capture);
    if (found == m_CaptureSources.end())
        return;
    // Erased before StopWatching, which may notify listeners; a nested call for the same source
    // then finds nothing and does not lower the count again.
    m_CaptureSources.erase(found);
    StopWatching(*capture);
}

// With a list, our open list is nested in it and takes over its active state, so opening is left
// to that list. With null, the skin stands alone and its widgets open at once if the list is
// active. Passing the same list again changes nothing.
void CGUISkinData::OpenWidgets(ISkinWidgetOpenList* list)
{
    // Nested in one list at most: a list left behind would keep a pointer to ours.
    if (m_pParentOpenList != nullptr && m_pParentOpenList != list)
        m_pParentOpenList->RemoveList(&m_OpenList);
    if (list != nullptr)
    {
        if (m_pParentOpenList == list)
            return;
        m_OpenList.SetActive(list->IsActive());
        m_pParentOpenList = list;
        list->AddList(&m_OpenList);
        return;
    }
    m_pParentOpenList = nullptr;
    if (m_OpenList.IsActive())
        m_OpenList.Execute();
}

void CGUISkinData::AddStopCommand(Core::ICommand* command)
{
    Append(m_StopCommands, command);
}

void CGUISkinData::RemoveStopCommand(Core::ICommand* command)
{
    Forget(m_StopCommands, command);
}

bool CGUISkinData::IsWindowLoaded() const
{
    return m_WindowLoaded && (m_pParent == nullptr || m_pParent->IsWindowLoaded());
}

// Compares the combined state, not the flag. If the flag is set while the parent is not loaded,
// IsWindowLoaded stays false and no event is raised; it follows from OnParentWindowLoadedChanged
// once the parent loads.
void CGUISkinData::SetWindowLoaded(bool loaded)
{
    if (loaded == m_WindowLoaded)
        return;
    const bool before = IsWindowLoaded();
    m_WindowLoaded = loaded;
    if (IsWindowLoaded() != before)
        m_WindowLoadedEvent.Notify();
}

void CGUISkinData::OnParentWindowLoadedChanged()
{
    // Without its own flag the skin's state did not change with the parent's.
    if (m_WindowLoaded)
        m_WindowLoadedEvent.Notify();
}

void CGUISkinData::Stop()
{
    for (Core::IDisconnect* object : m_Disconnectables)
        object->Disconnect();
    for (GUI::IWidget* widget : m_NativeWidgets)
        widget->DestroyNativeObject();
    // A copy: a child that goes while it stops unregisters its command.
    const std::vector<Core::ICommand*> commands = m_StopCommands;
    // The lookup in the live list skips a command that an earlier one in this loop has
    // unregistered, whose owner may be gone.
    for (Core::ICommand* command : commands)
        if (std::find(m_StopCommands.begin(), m_StopCommands.end(), command) != m_StopCommands.end())
            command->Execute();
}

// Takes the root cells out of their container but keeps them in m_RootCells, where Clear deletes
// them. The container is read from the first cell, so the cells are expected to share one parent.
// Its layout is switched back on only if it was on before.
void CGUISkinData::DetachRootCells()
{
    if (m_RootCells.empty())
        return;
    for (auto cell = m_RootCells.rbegin(); cell != m_RootCells.rend(); ++cell)
        (*cell)->SetLayoutEnabled(false, false);
    // One relayout of the container once all are out, not one per cell.
    Layout::ILayoutCell* container = m_RootCells.front()->GetParent();
    const bool containerActive = container != nullptr && container->IsLayoutEnabled();
    if (containerActive)
        container->SetLayoutEnabled(false, false);
    for (auto cell = m_RootCells.rbegin(); cell != m_RootCells.rend(); ++cell)
        (*cell)->RemoveFromParent();
    if (containerActive)
        container->SetLayoutEnabled(true, true);
}

void CGUISkinData::Disconnect()
{
    // Swapped out before the loop, because StopWatching can raise the capture-ended event and a
    // listener may call back into AddCapture or RemoveCapture.
    std::vector<Core::IConstCapture*> sources;
    sources.swap(m_CaptureSources);
    for (Core::IConstCapture* source : sources)
        StopWatching(*source);

    if (m_pParentOpenList != nullptr)
    {
        m_pParentOpenList->RemoveList(&m_OpenList);
        m_pParentOpenList = nullptr;
    }
    m_OpenList.Clear();
    m_SkinModel.Clear();
    SetWindowLoaded(false);
    DetachRootCells();

    // The widgets leave their input manager and parent here but are not deleted, so nothing
    // outside the skin refers to them when Clear destroys them.
    for (GUI::ILightWidget* widget : m_LightWidgets)
    {
        if (GUI::IInputManager* manager = widget->GetInputManager())
            manager->ForgetWidget(widget);
        if (widget->GetLightParent() != nullptr)
            widget->SetLightParent(nullptr, 0, nullptr);
    }

    // Taken first: a command may register another one, which then waits for the next time.
    std::vector<Core::ICommand*> commands;
    commands.swap(m_DisconnectCommands);
    for (Core::ICommand* command : commands)
    {
        command->Execute();
        delete command;
    }
}

void CGUISkinData::SetRightClickActionCommand(IRightClickActionCommand* command)
{
    m_pRightClickActionCommand.reset(command);
}

// The order matters: everything is stopped and detached while all objects still exist, then the
// model is emptied, then cells go before the widgets. Rows are told to leave their table instead
// of being deleted here. Font files are unregistered after the widgets are deleted.
void CGUISkinData::Clear()
{
    Stop();
    Disconnect();
    m_SkinModel.RemoveAll();
    DeleteAll(m_RootCells);
    std::vector<Layout::ITableLayoutRow*> rows;
    rows.swap(m_TableRows);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        (*row)->RemoveFromTable();
    DeleteAll(m_Disconnectables);
    DeleteAll(m_NativeWidgets);
    DeleteAll(m_LightWidgets);
    std::vector<std::string> fonts;
    fonts.swap(m_LoadedFontFiles);
    for (const std::string& path : fonts)
        Graphics::UnregisterFontFile(path.c_str());
    m_pRightClickActionCommand.reset();
}

} // namespace Corvel::AppEngine
