#pragma once

#include "AppEngine/SkinUI/ISkinWidgetOpenList.h"

#include <memory>
#include <vector>

namespace Corvel::AppEngine {

// The queued openings of a skin's native widgets and windows, and the open lists of the
// skins inside it. Each entry runs until it succeeds once; Reset makes them all run again
// (a window shown once more). While inactive nothing runs. Entries may be added and nested
// lists removed while the list runs: a removed list is not visited again. Main thread only.
class CWidgetOpenList : public ISkinWidgetOpenList
{
public:
    CWidgetOpenList() = default;
    ~CWidgetOpenList() override;
    CWidgetOpenList(const CWidgetOpenList&) = delete;
    CWidgetOpenList& operator=(const CWidgetOpenList&) = delete;

    // Runs every entry not yet done; true when all are done (an empty list is). False at
    // once while inactive.
    bool Execute() override;
    // Runs the first entry not yet done and answers its result; true when all are done.
    bool ExecuteFirstPending();

    void AddCommand(Core::TIReturnCommand<bool>* command) override;
    // Runs the nested list at once when this one is active.
    void AddList(ISkinWidgetOpenList* list) override;
    void RemoveList(ISkinWidgetOpenList* list) override;
    void Reset() override;
    bool IsActive() const override { return m_Active; }
    // Passed on to the nested lists.
    void SetActive(bool active) override;

    // Destroys the commands and forgets every entry.
    void Clear();
    int GetEntryCount() const;

private:
    struct Entry
    {
        std::unique_ptr<Core::TIReturnCommand<bool>> command;
        ISkinWidgetOpenList* list = nullptr;
        bool done = false;
        bool removed = false;
    };

    static bool Run(Entry& entry);
    // Drops removed entries once no run is under way.
    void Compact();

    // Pointers stay put while entries are added during a run.
    std::vector<std::unique_ptr<Entry>> m_Entries;
    bool m_Active = true;
    int m_Running = 0;
};

} // namespace Corvel::AppEngine
