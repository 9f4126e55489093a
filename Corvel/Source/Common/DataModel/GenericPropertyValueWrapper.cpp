#include "DataModel/GenericPropertyValueWrapper.h"

#include "Runtime/TStaticFactory.h"

namespace Corvel::DataModel::Objects {
template class GenericPropertyValueWrapper<Math::IFunction>;
template class GenericPropertyValueWrapper<Math::IBinaryFunction>;
} // namespace Corvel::DataModel::Objects

// Stored values are created back from their class identifier.
namespace Corvel::Runtime {
template struct TStaticFactory<DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction>,
                               DataModel::Objects::IDynamicPropertyValue>;
template struct TStaticFactory<DataModel::Objects::GenericPropertyValueWrapper<Math::IBinaryFunction>,
                               DataModel::Objects::IDynamicPropertyValue>;
} // namespace Corvel::Runtime
