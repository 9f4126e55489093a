/*
 * Stores what is added to a skin in public containers that a test can inspect, and does little
 * else with it. Ownership differs by kind: root cells, widgets, disconnectable objects and the
 * commands for opening, disconnecting and right clicks are destroyed here, while table rows,
 * captures, stop commands and nested lists are only pointed to. Opening commands run when a test
 * calls Execute on the open list. On destruction the cells go first, then the native widgets, then
 * the light ones.
 */
#pragma once
// A skin UI that keeps what the element handler hands it, for handler tests that
// need no native views: a real skin model, an open list that runs its commands in
// order, and the registrations written down.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ISkinWidgetOpenList.h"
#include "Core/CEventProvider.h"
#include "Core/CMemMessageLog.h"
#include "Core/ICommand.h"
#include "DataModel/IDisconnect.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "Layout/ILayoutCell.h"
#include "Layout/ITableLayoutRow.h"

namespace Corvel::Test
{

// Runs its pending commands in the order they came; nested lists are written down.
class CTestOpenList : public AppEngine::ISkinWidgetOpenList
{
public:
    // Runs each entry that is not done yet and goes on after a failure. If three commands return
    // true, false and true, the result is false and the next call runs only the second one again.
    // An inactive list runs nothing and returns false; an empty active one returns true.
    bool Execute() override
    {
        if (!m_Active)
            return false;
        bool all = true;
        for (Entry& entry : m_Entries)
        {
            if (!entry.done)
                entry.done = entry.command->Execute();
            all = all && entry.done;
        }
        return all;
    }
    // Takes ownership of the command. A null is dropped, so Size counts real commands only and
    // Execute needs no check.
    void AddCommand(Core::TIReturnCommand<bool>* command) override
    {
        if (command != nullptr)
            m_Entries.push_back({std::unique_ptr<Core::TIReturnCommand<bool>>(command), false});
    }
    // Nested lists are not run by Execute and not owned; a test looks at them in the public
    // vector.
    void AddList(ISkinWidgetOpenList* list) override { nested.push_back(list); }
    void RemoveList(ISkinWidgetOpenList* list) override
    {
        nested.erase(std::remove(nested.begin(), nested.end(), list), nested.end());
    }
    // Makes the next Execute run every command again. The commands and the nested lists stay.
    void Reset() override
    {
        for (Entry& entry : m_Entries)
            entry.done = false;
    }
    bool IsActive() const override { return m_Active; }
    void SetActive(bool active) override { m_Active = active; }

    std::size_t Size() const { return m_Entries.size(); }
    // The index must be below Size, as it is not checked. The list keeps ownership of the command.
    Core::TIReturnCommand<bool>* Command(std::size_t index) const { return m_Entries[index].command.get(); }

    std::vector<ISkinWidgetOpenList*> nested;

private:
    struct Entry
    {
        std::unique_ptr<Core::TIReturnCommand<bool>> command;
        // True once the command has returned true; Execute then skips it until Reset.
        bool done;
    };
    std::vector<Entry> m_Entries;
    bool m_Active = true;
};

class CTestSkinUI : public AppEngine::ISkinUI
{
public:
    CTestSkinUI() = default;
    ~CTestSkinUI() override
    {
        DeleteRootCells();
        // Widgets are deleted last added first, so one that was placed in an earlier widget goes
        // before it.
        for (auto it = nativeWidgets.rbegin(); it != nativeWidgets.rend(); ++it)
            delete *it;
        for (auto it = lightWidgets.rbegin(); it != lightWidgets.rend(); ++it)
            delete *it;
    }
    // Cells first: widget cells refer to the widgets that go after them, and to the light
    // widgets those lie in, which a test may hold itself.
    void DeleteRootCells()
    {
        // Two passes: every cell leaves its parent before the first one is deleted, so no deletion
        // has to deal with a parent that is already gone.
        for (auto it = rootCells.rbegin(); it != rootCells.rend(); ++it)
            (*it)->RemoveFromParent();
        for (auto it = rootCells.rbegin(); it != rootCells.rend(); ++it)
            delete *it;
        // Emptying the list lets a test call this by hand, as the destructor calls it again and
        // must find nothing left to delete.
        rootCells.clear();
    }
    // A copy would hold the same bare pointers, and both objects would delete them.
    CTestSkinUI(const CTestSkinUI&) = delete;
    CTestSkinUI& operator=(const CTestSkinUI&) = delete;

    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegun; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEnded; }
    bool IsCaptured() const override { return m_Captures > 0; }
    // Captures nest: after two begins and one end the skin is still captured. Only the counter
    // changes; the two capture events are not raised.
    void BeginCapture() override { ++m_Captures; }
    void EndCapture() override
    {
        // An end without a begin is ignored, so the counter never falls below zero.
        if (m_Captures > 0)
            --m_Captures;
    }

    // A null path is kept as an empty entry, because a std::string must not be made from a null
    // pointer.
    void AddLoadedFontFile(const char* path) override { fontFiles.emplace_back(path != nullptr ? path : ""); }
    void AddDisconnectable(Core::IDisconnect* object) override { m_Disconnectables.emplace_back(object); }
    // This object deletes the widgets and root cells it is given, so a test must not delete them
    // too.
    void AddNativeWidget(GUI::IWidget* widget) override { nativeWidgets.push_back(widget); }
    void AddLightWidget(GUI::ILightWidget* widget) override { lightWidgets.push_back(widget); }
    void AddRootCell(Layout::ILayoutCell* cell) override { rootCells.push_back(cell); }
    void AddTableRow(Layout::ITableLayoutRow* row) override { tableRows.push_back(row); }
    // The command is kept and later destroyed but not run, since Disconnect below does nothing.
    void AddDisconnectCommand(Core::ICommand* command) override { m_DisconnectCommands.emplace_back(command); }
    void AddCapture(Core::IConstCapture* capture) override { captures.push_back(capture); }
    void RemoveCapture(Core::IConstCapture* capture) override
    {
        captures.erase(std::remove(captures.begin(), captures.end(), capture), captures.end());
    }
    AppEngine::ISkinWidgetOpenList& GetRootOpenList() override { return openList; }
    // Opens nothing: it counts the call and remembers the list, so a test can check that opening
    // was requested and for which list.
    void OpenWidgets(AppEngine::ISkinWidgetOpenList* list) override
    {
        ++openWidgetsCalls;
        openedInto = list;
    }
    void AddStopCommand(Core::ICommand* command) override { stopCommands.push_back(command); }
    void RemoveStopCommand(Core::ICommand* command) override
    {
        stopCommands.erase(std::remove(stopCommands.begin(), stopCommands.end(), command), stopCommands.end());
    }
    std::int32_t GetRefreshPriority() const override { return refreshPriority; }
    void SetRefreshPriority(std::int32_t priority) override { refreshPriority = priority; }
    double GetScaleFactor() const override { return scaleFactor; }
    double GetDeviceScale() const override { return deviceScale; }
    AppEngine::ISkinModel& GetSkinModel() override { return model; }
    const AppEngine::ISkinModel& GetSkinModel() const override { return model; }
    System::IThreadInvoker* GetMainThreadInvoker() const override { return m_pInvoker; }
    void Disconnect() override {}
    bool IsWindowLoaded() const override { return false; }
    Core::IEventProvider& GetWindowLoadedEvent() override { return m_WindowLoaded; }
    void SetMainThreadInvoker(System::IThreadInvoker* invoker) override { m_pInvoker = invoker; }
    // Takes ownership and destroys the command held before; a null leaves none.
    void SetRightClickActionCommand(IRightClickActionCommand* command) override { rightClickCommand.reset(command); }
    IRightClickActionCommand* GetRightClickActionCommand() const override { return rightClickCommand.get(); }

    // The model's dictionary, as the lookups see it.
    const AppEngine::IConstAppObjectsDictionary& Dictionary() const
    {
        // A cast to a reference throws std::bad_cast on a mismatch, so the result needs no null
        // check.
        return dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(model.GetObjects());
    }

    CoreUtilities::CMemMessageLog log;
    // Declared after the log, whose address it receives, so it is destroyed before the log.
    AppEngine::CSkinModel model{&log, nullptr, nullptr};
    CTestOpenList openList;
    std::vector<std::string> fontFiles;
    std::vector<GUI::IWidget*> nativeWidgets;
    std::vector<GUI::ILightWidget*> lightWidgets;
    std::vector<Layout::ILayoutCell*> rootCells;
    std::vector<Layout::ITableLayoutRow*> tableRows;
    std::vector<Core::IConstCapture*> captures;
    std::vector<Core::ICommand*> stopCommands;
    std::int32_t refreshPriority = 0;
    double scaleFactor = 1.0;
    double deviceScale = 1.0;
    int openWidgetsCalls = 0;
    AppEngine::ISkinWidgetOpenList* openedInto = nullptr;
    std::unique_ptr<IRightClickActionCommand> rightClickCommand;

private:
    // Mutable because the const getters hand out these events as non-const references.
    mutable Core::CEventProvider m_CaptureBegun;
    mutable Core::CEventProvider m_CaptureEnded;
    Core::CEventProvider m_WindowLoaded;
    std::vector<std::unique_ptr<Core::IDisconnect>> m_Disconnectables;
    std::vector<std::unique_ptr<Core::ICommand>> m_DisconnectCommands;
    System::IThreadInvoker* m_pInvoker = nullptr;
    int m_Captures = 0;
};

} // namespace Corvel::Test
