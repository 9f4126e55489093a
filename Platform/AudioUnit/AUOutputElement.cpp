#include "Platform/AudioUnit/AUOutputElement.h"

AUOutputElement::AUOutputElement(AUBase& audioUnit) : AUIOElement(audioUnit)
{
}

AUOutputElement::~AUOutputElement() = default;
