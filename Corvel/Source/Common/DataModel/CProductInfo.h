/*
 * Declares a product descriptor that extends the object descriptor with release texts and a short
 * name that can stand in for the name.
 */
#pragma once

#include "Core/CCharString.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/IConstProductInfo.h"

namespace Corvel::DataModel::Objects {

class CProductInfo : public CObjectInfo, public virtual IConstProductInfo
{
public:
    explicit CProductInfo(const char* vendor = nullptr, const char* name = nullptr,
                          const char* version = nullptr, const char* copyright = nullptr,
                          const char* comment = nullptr);
    explicit CProductInfo(const IConstProductInfo& other);
    CProductInfo(const CProductInfo& other);
    ~CProductInfo() override;

    // Copies every text, notifying after each step that changes one, then once more.
    CProductInfo& operator=(const CProductInfo& other);

    const char* GetVendor() const override;
    // Gives the name while no short name is stored. No setter or text parameter fills it; a short
    // name arrives only by copying another descriptor.
    const char* GetShortName() const override;
    const char* GetVersion() const override;
    const char* GetCopyright() const override;

private:
    Core::CCharString m_Vendor;
    // This array and the next are released with delete[], so what is stored in them must come from
    // new[].
    char* m_pVersion = nullptr;
    char* m_pCopyright = nullptr;
    Core::CCharString m_ShortName;
};

} // namespace Corvel::DataModel::Objects
