#pragma once
#include "Containers/IConstValueIterator.h"
#include "System/IClipboard.h"

namespace Corvel::GUI {

// Takes data of some type names from a clipboard.
class IClipboardDataReceiver
{
public:
    // A new iterator over the type names (owned by the caller), or null.
    virtual Containers::IConstValueIterator<const char*>* GetTypes() = 0;
    virtual bool CanLoadData(System::IClipboard* clipboard) = 0;
    virtual bool LoadData(System::IClipboard* clipboard) = 0;
    virtual ~IClipboardDataReceiver() = default;
};

} // namespace Corvel::GUI
