#pragma once
#include "Containers/IConstValueIterator.h"
#include "System/IClipboard.h"

namespace Corvel::GUI {

// Data offered under type names, written only when somebody asks for a type; copy and
// paste and drag and drop share it.
class IClipboardDataProvider
{
public:
    // A new iterator over the type names (owned by the caller), or null.
    virtual Containers::IConstValueIterator<const char*>* GetTypes() = 0;
    virtual void SaveDataForType(System::IClipboard* clipboard, const char* type) = 0;
    virtual ~IClipboardDataProvider() = default;
};

} // namespace Corvel::GUI
