#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "Core/IConstNamedAttributes.h"

namespace Corvel::AppEngine::GUIActions
{

using IParam = LookupKinds::IParam;
using IConstParam = LookupKinds::IConstParam;
using IString = LookupKinds::IString;
using IConstString = LookupKinds::IConstString;

// What the dialog, file and location actions share: identifiers that are optional, the
// plain lookup of the object they work on, and the root path list.
class CBaseGUIAction : public CBaseCustomAction
{
protected:
    // An empty identifier is not looked up and leaves the object null; otherwise the
    // identifier check. False only when a given identifier did not resolve.
    template <class T> bool ConnectIfGiven(IAppModelConnect& model, const Core::CCharString& identifier,
                                           const char* kindWord, T*& object)
    {
        object = nullptr;
        if (identifier.IsEmpty())
            return true;
        object = ResolveObject<T>(model, identifier.GetString(), kindWord);
        return object != nullptr;
    }
    // Any kind of object, looked up even for an empty identifier; null after the error
    // naming the identifier.
    Runtime::IDynamicObject* ConnectAnyObject(IAppModelConnect& model, const Core::CCharString& identifier);
};

// The "root_path" attribute: normalised as a whole, split at ';', each item normalised,
// empty items dropped.
void ReadRootPathList(const Containers::IConstNamedAttributes& attributes, Core::CCharStringArray& list);
// An attribute's text, "" when absent; normalised as a path when asked.
Core::CCharString ReadText(const Containers::IConstNamedAttributes& attributes, const char* name);
Core::CCharString ReadPath(const Containers::IConstNamedAttributes& attributes, const char* name);
// The parameter's value truncated toward zero; -1 without the parameter.
int ReadIndex(const IConstParam* param);
// The extension a save dialog adds: the first ';' item with every "*." removed, none
// (empty) when that leaves "*" or nothing.
Core::CCharString DefaultExtensionOf(const char* fileTypes);
// The value set as one edit gesture.
void SetAsOneEdit(IParam& param, double value);

} // namespace Corvel::AppEngine::GUIActions
