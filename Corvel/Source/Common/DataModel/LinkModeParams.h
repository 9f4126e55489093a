#pragma once

#include "DataModel/CCaptureParamConnection.h"
#include "DataModel/CCaptureParamLink.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TCaptureValueWrapper.h"

namespace Corvel::DataModel::Objects
{

// The transfer mode of a link or connection as a boolean parameter: 0 "normal", 1
// "diff" (the target moves by the source's change). Reads and writes go to the link
// itself; only writes made through the parameter notify its listeners.
using CCaptureParamLinkModeParam =
    TCaptureValueWrapper<CCaptureParamLink, IConstParamInfo, CParamInfo, bool, bool>;
using CCaptureParamConnectionModeParam =
    TCaptureValueWrapper<CCaptureParamConnection, IConstParamInfo, CParamInfo, bool, bool>;

// The mode's descriptor: boolean, 0 to 1, texts "normal;diff", the given default.
void MakeLinkModeInfo(CParamInfo& info, const char* name, bool diff);

// New mode parameters over a link or connection (not owned, which must outlive them),
// their descriptor made by MakeLinkModeInfo with the link's current mode as default.
// Owned by the caller; null when memory runs out.
CCaptureParamLinkModeParam* NewLinkModeParam(CCaptureParamLink& link, const char* name);
CCaptureParamConnectionModeParam* NewLinkModeParam(CCaptureParamConnection& connection, const char* name);

} // namespace Corvel::DataModel::Objects
