#pragma once

#include "Core/TIReturnCommand.h"

namespace Corvel::AppEngine
{

// The queued openings of a skin's native widgets and windows, run once their
// container has its native object. Execute runs every entry not yet done and
// answers whether all of them are done.
class ISkinWidgetOpenList : public Core::TIReturnCommand<bool>
{
public:
    // The command becomes owned by the list.
    virtual void AddCommand(Core::TIReturnCommand<bool>* command) = 0;
    // The nested list is not owned.
    virtual void AddList(ISkinWidgetOpenList* list) = 0;
    virtual void RemoveList(ISkinWidgetOpenList* list) = 0;
    // Every entry runs again at the next Execute.
    virtual void Reset() = 0;
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
};

} // namespace Corvel::AppEngine
