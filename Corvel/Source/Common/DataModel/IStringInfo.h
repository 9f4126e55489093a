#pragma once

#include "DataModel/IConstStringInfo.h"
#include "DataModel/IObjectInfo.h"

namespace Corvel::DataModel::Objects {

class IStringInfo : public virtual IConstStringInfo, public virtual IObjectInfo
{
public:
    // Copies the text (null: none) and notifies every time.
    virtual void SetDefaultText(const char* text) = 0;
    // Name, comment, metadata clone and default text, then one notification.
    virtual void CopyFrom(const IConstStringInfo& other) = 0;
    using IObjectInfo::CopyFrom;
};

} // namespace Corvel::DataModel::Objects
