#pragma once

#include "DataModel/CObjectInfo.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IDynamicPropertyValue.h"

#include <memory>

namespace Corvel::DataModel::Objects {

// The descriptor of a custom property: an object descriptor plus the value a new
// property starts with (an empty value unless set). Single-threaded.
class CCustomPropertyInfo : public CObjectInfo, public virtual IConstCustomPropertyInfo
{
public:
    explicit CCustomPropertyInfo(const char* name = nullptr, const char* comment = nullptr,
                                 const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    CCustomPropertyInfo(const CCustomPropertyInfo& other);
    explicit CCustomPropertyInfo(const IConstCustomPropertyInfo& other);
    ~CCustomPropertyInfo() override;

    // Run Assign (one notification).
    CCustomPropertyInfo& operator=(const CCustomPropertyInfo& other);
    CCustomPropertyInfo& operator=(const IConstCustomPropertyInfo& other);

    const IDynamicPropertyValue& GetDefaultValue() const override;

    // Texts, a clone of the metadata and a clone of the other's default, then notifies once.
    void Assign(const IConstCustomPropertyInfo& other);
    // A descriptor of another kind contributes its texts and metadata only.
    void CopyFrom(const IConstObjectInfo& other) override;
    // Stores a clone of the value, then notifies.
    void SetDefaultValue(const IDynamicPropertyValue& value);

private:
    // A clone that could not be made leaves an empty value in its place.
    static std::unique_ptr<IDynamicPropertyValue> CloneOrEmpty(const IDynamicPropertyValue& value);

    std::unique_ptr<IDynamicPropertyValue> m_pDefault;
};

} // namespace Corvel::DataModel::Objects
