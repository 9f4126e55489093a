#pragma once

#include "Audio/DSP/IConstFilterProductInfo.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/CObjectInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// Vendor, name, short name (the name stands in while it is empty), version, copyright,
// comment and category. Its own setters and CopyFrom announce changes on the provider
// that GetEventProvider returns; the descriptor setters (SetName...) do not.
class CFilterProductInfo : public DataModel::CObjectInfo, public virtual IConstFilterProductInfo
{
public:
    // Null texts are stored as empty ones.
    explicit CFilterProductInfo(const char* vendor = nullptr, const char* name = nullptr,
                                const char* version = nullptr, const char* copyright = nullptr,
                                const char* comment = nullptr, std::int32_t category = kCategoryUnspecified,
                                const char* shortName = nullptr);
    CFilterProductInfo(const CFilterProductInfo& other);
    explicit CFilterProductInfo(const IConstFilterProductInfo& other);
    CFilterProductInfo& operator=(const CFilterProductInfo& other);
    ~CFilterProductInfo() override;

    Core::IEventProvider& GetEventProvider() const override;

    const char* GetVendor() const override;
    const char* GetShortName() const override;
    const char* GetVersion() const override;
    const char* GetCopyright() const override;
    std::int32_t GetCategory() const override;

    using DataModel::CObjectInfo::CopyFrom;
    // Descriptor silently; then each differing text and the category, one notification
    // each; then one more notification. The source's short name is read through its
    // getter, so an empty one arrives as the source's name.
    void CopyFrom(const IConstFilterProductInfo& other);
    void CopyFrom(const CFilterProductInfo& other);

    // Each stores and notifies only on a change.
    void SetVendor(const char* vendor);
    void SetVersion(const char* version);
    void SetCopyright(const char* copyright);
    void SetCategory(std::int32_t category);

private:
    void NotifyProductChanged();
    bool StoreIfChanged(Core::CCharString& slot, const char* text);

    Core::CCharString m_Vendor;
    Core::CCharString m_ShortName;
    Core::CCharString m_Version;
    Core::CCharString m_Copyright;
    std::int32_t m_Category = kCategoryUnspecified;
    mutable Core::CEventProvider m_ProductEventProvider;
};

} // namespace Corvel::Audio::DSP
