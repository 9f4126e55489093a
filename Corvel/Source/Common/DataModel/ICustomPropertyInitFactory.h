#pragma once

namespace Corvel::DataModel::Objects {

class ICustomPropertyInit;

// The application's source of custom property initialisers.
class ICustomPropertyInitFactory
{
public:
    // A new initialiser owned by the caller, or null.
    virtual ICustomPropertyInit* Create() = 0;
    virtual ~ICustomPropertyInitFactory() = default;
};

} // namespace Corvel::DataModel::Objects
