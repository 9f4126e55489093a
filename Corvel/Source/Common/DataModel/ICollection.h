#pragma once

#include "Containers/ICount.h"
#include "DataModel/IConstCollection.h"

namespace Corvel::DataModel {

namespace Objects {
class IConstParamInfo;
}

// A collection whose item count can be set.
class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
public:
    // The descriptor of the collection's ".count" parameter (its limits bound the
    // count), or null.
    virtual const Objects::IConstParamInfo* GetCountInfo() const = 0;
};

} // namespace Corvel::DataModel
