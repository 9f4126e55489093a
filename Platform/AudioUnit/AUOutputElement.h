#pragma once

// An output element: the unit renders into the host's buffers or its own.

#include "Platform/AudioUnit/AUIOElement.h"

class AUOutputElement : public AUIOElement
{
public:
    explicit AUOutputElement(AUBase& audioUnit);
    ~AUOutputElement() override;
};
