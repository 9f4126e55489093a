#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/TIConstCaptureValueFactory.h"

namespace Corvel::DataModel {

// A model object whose value is read as a copy that the reader owns (see
// TIConstValueFactory), with its descriptor. IConstXInfo is the kind's descriptor
// interface (IConstStringInfo, IConstCurveInfo, ...).
template <class T, class IConstXInfo>
class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T>
{
public:
    // Both return the factory's descriptor.
    virtual const IConstObjectInfo& GetObjectInfo() const = 0;
    virtual const IConstXInfo& GetInfo() const = 0;
    // The value as display text, in a new buffer the caller frees with delete[].
    virtual char* GetValueAsText() const = 0;
};

} // namespace Corvel::DataModel
