/*
 * Holds a filter's descriptive texts and category and tells listeners when they change. The
 * setters and CopyFrom compare before storing, so a setter given the present value stays silent.
 * Copying reads the source through its public getters, which lets any implementation of the
 * interface serve as the source.
 */
#include "Audio/DSP/CFilterProductInfo.h"

namespace Corvel::Audio::DSP {

CFilterProductInfo::CFilterProductInfo(const char* vendor, const char* name, const char* version,
                                       const char* copyright, const char* comment, std::int32_t category,
                                       const char* shortName)
    : CObjectInfo(name, comment, nullptr)
    , m_Vendor(vendor)
    , m_ShortName(shortName)
    , m_Version(version)
    , m_Copyright(copyright)
    , m_Category(category)
{
}

// The members start out empty and are filled by CopyFrom. The event provider is not copied, so
// listeners of the source are not carried over to the copy.
CFilterProductInfo::CFilterProductInfo(const CFilterProductInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstProductInfo()
    , IConstFilterProductInfo()
    , CObjectInfo()
{
    CopyFrom(other);
}

CFilterProductInfo::CFilterProductInfo(const IConstFilterProductInfo& other)
    : CObjectInfo()
{
    CopyFrom(other);
}

CFilterProductInfo& CFilterProductInfo::operator=(const CFilterProductInfo& other)
{
    CopyFrom(other);
    return *this;
}

CFilterProductInfo::~CFilterProductInfo() = default;

// The provider is mutable, so listeners can register on a const object.
Core::IEventProvider& CFilterProductInfo::GetEventProvider() const { return m_ProductEventProvider; }

const char* CFilterProductInfo::GetVendor() const { return m_Vendor.GetString(); }

// Once the fallback name has been copied into another object it is stored there as a real short
// name, so renaming that object later no longer changes its short name.
const char* CFilterProductInfo::GetShortName() const
{
    return m_ShortName.IsEmpty() ? GetName() : m_ShortName.GetString();
}

const char* CFilterProductInfo::GetVersion() const { return m_Version.GetString(); }

const char* CFilterProductInfo::GetCopyright() const { return m_Copyright.GetString(); }

std::int32_t CFilterProductInfo::GetCategory() const { return m_Category; }

void CFilterProductInfo::CopyFrom(const CFilterProductInfo& other)
{
    // The cast selects the interface overload; without it this method would call itself endlessly.
    CopyFrom(static_cast<const IConstFilterProductInfo&>(other));
}

void CFilterProductInfo::CopyFrom(const IConstFilterProductInfo& other)
{
    // From itself nothing can differ; only the closing notification remains.
    if (&other != static_cast<const IConstFilterProductInfo*>(this))
    {
        CopyInfoFrom(other);
        if (StoreIfChanged(m_Copyright, other.GetCopyright()))
            NotifyProductChanged();
        if (StoreIfChanged(m_Vendor, other.GetVendor()))
            NotifyProductChanged();
        if (StoreIfChanged(m_ShortName, other.GetShortName()))
            NotifyProductChanged();
        if (StoreIfChanged(m_Version, other.GetVersion()))
            NotifyProductChanged();
        if (m_Category != other.GetCategory())
        {
            m_Category = other.GetCategory();
            NotifyProductChanged();
        }
    }
    NotifyProductChanged();
}

void CFilterProductInfo::SetVendor(const char* vendor)
{
    if (StoreIfChanged(m_Vendor, vendor))
        NotifyProductChanged();
}

void CFilterProductInfo::SetVersion(const char* version)
{
    if (StoreIfChanged(m_Version, version))
        NotifyProductChanged();
}

void CFilterProductInfo::SetCopyright(const char* copyright)
{
    if (StoreIfChanged(m_Copyright, copyright))
        NotifyProductChanged();
}

void CFilterProductInfo::SetCategory(std::int32_t category)
{
    if (m_Category == category)
        return;
    m_Category = category;
    NotifyProductChanged();
}

void CFilterProductInfo::NotifyProductChanged() { m_ProductEventProvider.Notify(); }

// Compares before assigning and leaves the notification to the caller, which acts on the result.
bool CFilterProductInfo::StoreIfChanged(Core::CCharString& slot, const char* text)
{
    if (slot == text)
        return false;
    slot = text;
    return true;
}

} // namespace Corvel::Audio::DSP
