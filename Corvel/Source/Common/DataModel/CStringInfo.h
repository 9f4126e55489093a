#pragma once

#include "DataModel/CObjectInfo.h"
#include "DataModel/IStringInfo.h"

namespace Corvel::DataModel::Objects {

// The descriptor of a string object: an object descriptor plus a default text.
class CStringInfo : public CObjectInfo, public virtual IStringInfo
{
public:
    explicit CStringInfo(const char* name = nullptr, const char* comment = nullptr,
                         const char* defaultText = nullptr,
                         const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    CStringInfo(const CStringInfo& other);
    explicit CStringInfo(const IConstStringInfo& other);
    ~CStringInfo() override;

    // Runs CopyFrom (everything, one notification).
    CStringInfo& operator=(const CStringInfo& other);
    CStringInfo& operator=(const IConstStringInfo& other);

    const char* GetDefaultText() const override;
    void SetDefaultText(const char* text) override;
    void CopyFrom(const IConstStringInfo& other) override;
    using CObjectInfo::CopyFrom;

private:
    char* m_pDefaultText = nullptr;
};

} // namespace Corvel::DataModel::Objects
