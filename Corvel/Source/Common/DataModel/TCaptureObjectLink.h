#pragma once

#include "DataModel/TBaseCaptureObjectLink.h"

namespace Corvel::DataModel {

// A link that copies the source's value into the target as it is: a string
// target copies the text, a curve or surface target clones the function.
template <class ISource, class ITarget>
class TCaptureObjectLink : public TBaseCaptureObjectLink<ISource, ITarget>
{
public:
    TCaptureObjectLink(const ISource* source, ITarget* target)
        : TBaseCaptureObjectLink<ISource, ITarget>(source, target)
    {
    }

protected:
    void Transfer() override
    {
        const ISource* source = this->GetSource();
        ITarget* target = this->GetTarget();
        if (source != nullptr && target != nullptr)
            target->SetValue(source->GetValue());
    }
};

} // namespace Corvel::DataModel
