#pragma once

#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "Core/ICommand.h"
#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/IConstObjectInfo.h"
#include "System/IThreadInvoker.h"

// Publishing the objects of one model into another. A path is the source model's
// name, "." and the object's identifier, or the identifier alone when the source has
// no name; a filter (null admits every path) decides which paths are published.
// Every operation tries every object and answers the logical and of its adds, true
// when nothing was added.

namespace Corvel::DataModel
{

// Registers the source under its name in the target (a dynamic object offering the
// source as a skin model and an owned cross-thread proxy factory over all of its
// objects), then proxies every exposed object of the source into the target.
// Runs on the target's thread and blocks while each proxy connects on the source's
// thread, so it must not run on a source thread that waits for the target's.
bool ExposeNamedObjectsToThread(AppEngine::ISkinModel& target, AppEngine::ISkinModel& source,
                                AppEngine::ISkinModelExposure* filter);

// Enters into the target, owned, a cross-thread proxy of every object of the
// dictionary whose path (prefix, "." and name) the filter admits; the proxies raise
// their events on the target's thread. Surfaces are tried before curves, custom
// properties, actions, parameters and strings, writable before read-only; an object
// of none of these kinds is skipped.
bool ExposeObjectsAsProxies(AppEngine::ISkinModel& target, const char* prefix,
                            System::IThreadInvoker* sourceInvoker,
                            const Runtime::IConstDynamicObjectsDictionary& objects,
                            AppEngine::ISkinModelExposure* filter);

// Enters the source's exposed objects themselves into the target, not owned: both
// models must run on one thread.
bool ExposeObjectsDirectly(AppEngine::ISkinModel& target, AppEngine::ISkinModel& source,
                           AppEngine::ISkinModelExposure* filter);

// Like ExposeObjectsDirectly over every object of the source, leaving out the paths
// that the exclusion admits (those the target already handles itself).
bool ExposeObjectsUnlessHandled(AppEngine::ISkinModel& target, AppEngine::ISkinModel& source,
                                AppEngine::ISkinModelExposure* filter,
                                AppEngine::ISkinModelExposure* exclusion);

// Takes out of the target the path of every object of the source.
void RemoveExposedObjects(AppEngine::ISkinModel& target, AppEngine::ISkinModel& source);

// Connects the commands (either may be null) to the value changes of every metadata
// item of the descriptor, and of the items of those items' own metadata; they run on
// the target's thread. The connections belong to the target, which must drop them
// before the metadata sets go. The commands are not owned.
void WatchMetadataValueChanges(AppEngine::ISkinModel& target, const IConstObjectInfo& descriptor,
                               Core::ICommand* first, Core::ICommand* second);

} // namespace Corvel::DataModel
