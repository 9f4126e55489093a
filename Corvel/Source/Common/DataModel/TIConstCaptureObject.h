#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/TIConstCaptureValue.h"

namespace Corvel::DataModel {

// A model object seen read-only: its value, its capture state and its descriptor.
// IConstXInfo is the kind's descriptor interface (IConstParamInfo, IConstStringInfo, ...).
template <class T, class IConstXInfo>
class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
{
public:
    // Both return the object's descriptor: as the general descriptor, and as the kind's.
    virtual const IConstObjectInfo& GetObjectInfo() const = 0;
    virtual const IConstXInfo& GetInfo() const = 0;
    // The value as display text, in a new buffer the caller frees with delete[].
    virtual char* GetValueAsText() const = 0;

    // The same text under the name some callers use.
    char* GetValueText() const { return GetValueAsText(); }
};

} // namespace Corvel::DataModel
