#pragma once

namespace Corvel::DataModel {

class IConstObjectInfo;

// True when the descriptor's metadata holds a parameter "is_reference" above 0; false
// without metadata or without that item. A reference object's value is updated in
// place when read rather than replaced.
bool IsObjectReference(const IConstObjectInfo& info);

} // namespace Corvel::DataModel
