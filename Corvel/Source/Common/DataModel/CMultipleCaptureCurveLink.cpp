/*
 * Combines the source curves of a link through one functions operation and sets the result into
 * the target curves. An update fills the operation with clones of the sources, hands it to the
 * targets and empties it again, so the member serves as a template between updates.
 */
#include "DataModel/CMultipleCaptureCurveLink.h"

#include <cstdint>
#include <new>

#include "Math/BinaryFunctionsLibrary.h"
#include "Math/TFunctionsOperation.h"

namespace Corvel::DataModel::Objects {

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
    : m_pOperation(new (std::nothrow) Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>(true))
{
}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink()
{
    // Updates must stop before the operation they use is deleted.
    SetEnabled(false);
    Disconnect();
    delete m_pOperation;
}

void CMultipleCaptureCurveLink::SetOperation(const FunctionsOperation& operation)
{
    // Cloning comes before the delete, so passing the link's own current operation works too.
    FunctionsOperation* clone = operation.CloneAggregate();
    if (clone == nullptr)
        return;
    // A copy owns its entries, so dropping them here destroys the operand clones.
    clone->SetCount(0);
    delete m_pOperation;
    m_pOperation = clone;
    UpdateAfterSettingChange();
}

const CMultipleCaptureCurveLink::FunctionsOperation* CMultipleCaptureCurveLink::GetOperation() const
{
    return m_pOperation;
}

void CMultipleCaptureCurveLink::Update(const IConstCaptureCurve* origin)
{
    // The operation is null when its allocation in the constructor failed.
    if (m_pOperation == nullptr || GetSourceCount() == 0)
        return;
    const auto count = static_cast<std::int32_t>(GetSourceCount());
    m_pOperation->SetCount(count);
    // A clone that runs out of memory leaves a null operand, which the operation skips.
    for (std::int32_t i = 0; i < count; ++i)
        m_pOperation->SetAt(i, GetSourceAt(static_cast<std::size_t>(i))->GetValue().Clone());
    for (std::size_t i = 0; i < GetTargetCount(); ++i)
    {
        ICaptureCurve* target = GetTargetAt(i);
        // The curve that caused the update is not written back to.
        if (!IsSameObject(target, origin))
            target->SetValue(*m_pOperation);
    }
    m_pOperation->SetCount(0);
}

} // namespace Corvel::DataModel::Objects
