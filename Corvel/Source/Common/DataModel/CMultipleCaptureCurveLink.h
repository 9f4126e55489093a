#pragma once

#include "DataModel/ICaptureCurve.h"
#include "DataModel/TMultipleCaptureObjectLink.h"
#include "Math/IFunction.h"
#include "Math/TNFunctionsAggregate.h"

namespace Corvel::DataModel::Objects {

// Curves that follow a group of curves: the functions operation (a sum at start)
// over clones of the source curves is set into every target, each keeping its own
// clone of the whole operation.
class CMultipleCaptureCurveLink : public TMultipleCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    using FunctionsOperation = Math::TNFunctionsAggregate<Math::IFunction>;

    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    // Keeps a clone of the operation, without its operands; the current one is
    // destroyed. When the clone cannot be made the current operation stays.
    void SetOperation(const FunctionsOperation& operation);
    // Between updates the operation holds no operand.
    const FunctionsOperation* GetOperation() const;

protected:
    void Update(const IConstCaptureCurve* origin) override;

private:
    FunctionsOperation* m_pOperation;
};

} // namespace Corvel::DataModel::Objects
