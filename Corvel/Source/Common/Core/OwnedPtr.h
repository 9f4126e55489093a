#pragma once

namespace Corvel::Core {

// Holder policy of the reference-counted items: owns one object and deletes it.
template <class T>
class OwnedPtr
{
public:
    explicit OwnedPtr(T* object = nullptr)
        : m_pObject(object)
    {
    }
    ~OwnedPtr() { delete m_pObject; }
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;

    T* GetPointer() const { return m_pObject; }

    // Deletes the previous object unless it is the new one.
    void Reset(T* object)
    {
        if (object != m_pObject)
        {
            T* previous = m_pObject;
            m_pObject = object;
            delete previous;
        }
    }

private:
    T* m_pObject;
};

} // namespace Corvel::Core
