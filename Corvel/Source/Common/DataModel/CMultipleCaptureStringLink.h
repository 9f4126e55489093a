#pragma once

#include "Core/CCharString.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TMultipleCaptureObjectLink.h"

namespace Corvel::DataModel::Objects {

// Strings that follow a group of strings: the source texts joined by the separator
// (empty at start) are set into every target.
class CMultipleCaptureStringLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<const char*, IConstStringInfo>,
                                        TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using ISourceString = TIConstCaptureObject<const char*, IConstStringInfo>;
    using ITargetString = TICaptureObject<const char*, IConstStringInfo>;

    CMultipleCaptureStringLink() = default;
    ~CMultipleCaptureStringLink() override;

    // Null counts as the empty text.
    void SetSeparator(const char* separator);
    const char* GetSeparator() const;

protected:
    void Update(const ISourceString* origin) override;

private:
    Core::CCharString m_Separator;
};

} // namespace Corvel::DataModel::Objects
