#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TCaptureObject.h"

namespace Corvel::DataModel::Objects {

// A text with a CStringInfo descriptor. The value is a private copy; null is a value
// of its own, distinct from the empty text. Single-threaded.
class CCaptureString : public virtual TCaptureObject<IConstStringInfo, CStringInfo, Core::CEventProvider>
{
public:
    // Null gives the empty text.
    explicit CCaptureString(const char* text = nullptr);

    // Nothing when the texts are equal; else StoreText, then value-changed. Derived
    // objects refine it and StoreText.
    void ApplyValue(const char* text) override;

    // Replaces the copy without notifying; nothing when the texts are equal.
    virtual void StoreText(const char* text);
};

} // namespace Corvel::DataModel::Objects
