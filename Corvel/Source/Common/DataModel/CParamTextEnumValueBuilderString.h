#pragma once

#include "Core/TCommand.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/IParamInfo.h"
#include "DataModel/TICaptureObjectWrapper.h"

namespace Corvel::DataModel::Objects {

// A string object whose text is a ";"-separated item list ("Off;On") that it turns into
// the target parameter's enumeration converter, setting the target's maximum to the last
// item's value. With an empty text the target gets the fallback converter back.
class CParamTextEnumValueBuilderString : public CCaptureString,
                                         public virtual TICaptureObjectWrapper<const char*, IConstStringInfo>
{
public:
    // The fallback is taken over (owned); when given, the target shows through it at once.
    CParamTextEnumValueBuilderString(IParamInfo* target, IParamValueToText* fallback);
    CParamTextEnumValueBuilderString(const CParamTextEnumValueBuilderString&) = delete;
    CParamTextEnumValueBuilderString& operator=(const CParamTextEnumValueBuilderString&) = delete;
    ~CParamTextEnumValueBuilderString() override;

    // Stores the text as a string object does, then rebuilds.
    void ApplyValue(const char* text) override;

    void SetOutOfBoundsText(const char* text);
    void SetCaseSensitive(bool caseSensitive);

    // Stops following the target and forgets it. A target still showing through one of
    // this object's converters gets its own copy of it, so it never points at a converter
    // that goes with this object.
    void Disconnect() override;

private:
    void Rebuild();
    void OnTargetChanged();

    CEnumToText m_EnumConverter;
    IParamValueToText* m_pFallback;
    IParamInfo* m_pTarget;
    Core::TCommand<CParamTextEnumValueBuilderString> m_TargetListener;
};

} // namespace Corvel::DataModel::Objects
