#pragma once

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/GUIActions/CObjectFileLoader.h"
#include "Containers/IDestroy.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "GUI/IClipboardDataReceiver.h"

#include <array>

namespace Corvel::AppEngine
{

// Loads a model object from a file dropped on a skin widget, when its extension is one
// of the file types, and reports the file's path (relative to the first root folder that
// holds it) and name in model strings.
class CObjectFileDataReceiver : public GUI::IClipboardDataReceiver, public virtual Core::IDestroy
{
public:
    CObjectFileDataReceiver();

    // "public.file-url" only.
    Containers::IConstValueIterator<const char*>* GetTypes() override;
    // Any file for no file types or "*.*"; else "*" and the extension must be one of the
    // ","-separated types, case included.
    bool CanLoadData(System::IClipboard* clipboard) override;
    // The object is loaded from the file's full path; the relative form only goes into
    // the path string. False when the path cannot be read or the load fails.
    bool LoadData(System::IClipboard* clipboard) override;

    GUIActions::CObjectFileLoader& GetLoader() { return m_Loader; }
    void SetFileTypes(const char* types) { m_FileTypes = types; }
    // A ","-separated list of folders.
    void SetRootFolders(const char* folders);
    // Neither is owned; either may be null.
    void SetFilePathString(LookupKinds::IString* string) { m_pFilePathString = string; }
    void SetFileNameString(LookupKinds::IString* string) { m_pFileNameString = string; }

private:
    GUIActions::CObjectFileLoader m_Loader;
    Core::CCharString m_FileTypes;
    Core::CCharStringArray m_RootFolders;
    LookupKinds::IString* m_pFilePathString = nullptr;
    LookupKinds::IString* m_pFileNameString = nullptr;
    std::array<Core::CCharString, 1> m_Types;
};

} // namespace Corvel::AppEngine
