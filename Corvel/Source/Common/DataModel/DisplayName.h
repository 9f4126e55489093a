#pragma once

#include "DataModel/IConstObjectInfo.h"

#include <string>

namespace Corvel::DataModel::Objects {

// The text of the object's "display_name" metadata object, which a preset or the model
// may change while the object's own name stays; false (name untouched) when it has none.
bool ReadDisplayName(const IConstObjectInfo& info, std::string& name);

} // namespace Corvel::DataModel::Objects
