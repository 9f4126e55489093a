#pragma once

#include <memory>

namespace Corvel::DataModel::Objects {

// The default function of a descriptor: an explicit clone when one was given, else a
// constant at the value axis's default. The constant is embedded rather than made on
// demand, so asking for the default never allocates or fails; it is refreshed on the
// first request after Invalidate.
template <class TFunction, class TConstantFunction>
class TDescriptorDefaultFunction
{
public:
    // Null leaves no explicit default.
    explicit TDescriptorDefaultFunction(const TFunction* function = nullptr)
        : m_Explicit(function != nullptr ? function->Clone() : nullptr)
    {
    }
    TDescriptorDefaultFunction(const TDescriptorDefaultFunction&) = delete;
    TDescriptorDefaultFunction& operator=(const TDescriptorDefaultFunction&) = delete;

    const TFunction* GetExplicit() const { return m_Explicit.get(); }

    const TFunction& Get(double valueAxisDefault) const
    {
        if (m_Explicit != nullptr)
            return *m_Explicit;
        if (!m_CachedValid)
        {
            m_Cached.SetValue(valueAxisDefault);
            m_CachedValid = true;
        }
        return m_Cached;
    }

    // False, with nothing changed, when the function cannot be cloned. Cloned before
    // the current default goes: the function may be that default.
    bool SetExplicit(const TFunction& function)
    {
        TFunction* clone = function.Clone();
        if (clone == nullptr)
            return false;
        m_CachedValid = false;
        m_Explicit.reset(clone);
        return true;
    }

    void Invalidate() { m_CachedValid = false; }

private:
    std::unique_ptr<TFunction> m_Explicit;
    mutable TConstantFunction m_Cached;
    mutable bool m_CachedValid = false;
};

} // namespace Corvel::DataModel::Objects
