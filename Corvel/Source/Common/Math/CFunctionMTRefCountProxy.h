#pragma once

#include "Core/IRefCountItem.h"
#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"

namespace Corvel::Math {

// One function shared by several threads, each through its own proxy, over a
// holder whose count changes only atomically. The shared function is never
// changed: a new value arrives as a new holder, and proxies of the old holder
// keep evaluating the old function until they let it go. One proxy object is
// not for concurrent use.
class CFunctionMTRefCountProxy : public virtual IFunction
{
public:
    static constexpr const char* kClassID = "{3E3CADA2-B8CD-4360-AF31-5DD582AC4DF4}";

    using Item = Core::IRefCountItem<const IFunction&>;

    // Takes the function over in a new holder; null makes an empty proxy.
    explicit CFunctionMTRefCountProxy(IFunction* function = nullptr);
    CFunctionMTRefCountProxy(const CFunctionMTRefCountProxy&) = delete;
    CFunctionMTRefCountProxy& operator=(const CFunctionMTRefCountProxy&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CFunctionMTRefCountProxy() override;
    const char* GetTypeID() const override;
    // Empty: 0. Takes no lock.
    double Evaluate(double x) const override; // audio thread
    // Another proxy on the same holder; the function is not copied.
    IFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The holder, null when empty.
    const Item* GetItem() const;

private:
    // Takes over one reference of the item.
    struct AdoptItem
    {
        Item* item;
    };
    explicit CFunctionMTRefCountProxy(AdoptItem adopt);

    static Item* MakeItem(IFunction* function);

    Item* m_pItem;
};

} // namespace Corvel::Math
