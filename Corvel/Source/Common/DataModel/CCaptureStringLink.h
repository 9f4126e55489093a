#pragma once

#include "DataModel/IConstStringInfo.h"
#include "DataModel/TCaptureObjectLink.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel::Objects {

// A string that mirrors another string's text and edit gestures.
class CCaptureStringLink
    : public TCaptureObjectLink<TIConstCaptureObject<const char*, IConstStringInfo>, TICaptureObject<const char*, IConstStringInfo>>
{
public:
    CCaptureStringLink(const TIConstCaptureObject<const char*, IConstStringInfo>* source,
                       TICaptureObject<const char*, IConstStringInfo>* target)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Corvel::DataModel::Objects
