#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IDelayLoadedPropertyValue.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "DataModel/IDynamicPropertyValueSaver.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvel::Test {

using DataModel::Objects::IDynamicPropertyValue;

// A delayed load shared by a value and its clones: the handler registers with it,
// and the test completes it.
class CDelayedLoad : public DataModel::Objects::IDelayLoadedPropertyValue
{
public:
    using Listener = Core::TIArgCommand<IDynamicPropertyValue*>;

    // Holds one listener at a time: a new registration replaces the pointer while the count goes
    // on rising. Deleting the returned command is what unregisters.
    Core::ICommand* CreateDelayLoadHandler(Listener* listener) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_pListener = listener;
        ++m_Registrations;
        return new CRegistration(*this);
    }
    // Constant, so it stays true even after Complete has run.
    bool IsDelayLoadPending() const override { return true; }

    // Hands the value to the registered listener, or destroys it when none is left.
    void Complete(IDynamicPropertyValue* value)
    {
        Listener* listener = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            listener = m_pListener;
        }
        // Called with the mutex released: a listener may delete its registration in response, and
        // that destructor locks the same non-recursive mutex. Ownership of the value passes to the
        // listener.
        if (listener != nullptr)
            listener->Execute(value);
        else
            delete value;
    }

    // Registrations not yet deleted, not the total ever made: two made and one deleted gives 1.
    int GetRegistrations()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Registrations;
    }

private:
    // Refers back to its load without owning it, so the CDelayedLoad must outlive every
    // registration it made.
    class CRegistration : public Core::ICommand
    {
    public:
        explicit CRegistration(CDelayedLoad& owner) : m_Owner(owner) {}
        ~CRegistration() override
        {
            std::lock_guard<std::mutex> lock(m_Owner.m_Mutex);
            m_Owner.m_pListener = nullptr;
            --m_Owner.m_Registrations;
        }
        // Nothing to run: the handler matters for its lifetime alone.
        void Execute() override {}

    private:
        CDelayedLoad& m_Owner;
    };

    // Guards the listener and the count, which change together.
    std::mutex m_Mutex;
    Listener* m_pListener = nullptr;
    int m_Registrations = 0;
};

// A custom property value of two numbers, created through the runtime object factory
// (registered by the tests), that counts its live instances.
class CTestPropertyValue : public IDynamicPropertyValue
{
public:
    // Serves both as the type id and as the interface id that leads back to the concrete class.
    static constexpr const char* kClassID = "{5E0A3C1B-7D24-4F8A-9B61-0C2E8D4F7A13}";

    explicit CTestPropertyValue(int a = 0, int b = 0) : m_A(a), m_B(b) { ++Live(); }
    // Written by hand because an implicit copy would skip the increment while the destructor still
    // decrements, driving the live count below the truth. The delayed load is shared, not
    // duplicated.
    CTestPropertyValue(const CTestPropertyValue& other)
        : m_A(other.m_A), m_B(other.m_B), m_pDelayed(other.m_pDelayed)
    {
        ++Live();
    }
    ~CTestPropertyValue() override { --Live(); }

    const void* GetInterface(const char* id) const override
    {
        // The cast selects the non-const overload, which changes nothing, so the list of ids is
        // kept in one place.
        return const_cast<CTestPropertyValue*>(this)->GetInterface(id);
    }
    void* GetInterface(const char* id) override
    {
        if (id == nullptr)
            return nullptr;
        // The void pointer holds a CTestPropertyValue address, so callers must cast it back to
        // exactly that type, as Equals and AsTestValue do.
        if (std::strcmp(id, kClassID) == 0)
            return this;
        // Answered only after SetDelayed was given a load; otherwise the value looks like an
        // ordinary loaded one. The cast fixes which base address goes into the void pointer.
        if (m_pDelayed && std::strcmp(id, DataModel::Objects::IDelayLoadedPropertyValue::kInterfaceID) == 0)
            return static_cast<DataModel::Objects::IDelayLoadedPropertyValue*>(m_pDelayed.get());
        return nullptr;
    }
    IDynamicPropertyValue* Clone() const override { return new CTestPropertyValue(*this); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        // A value of another class gives null here and so compares unequal. The delayed load takes
        // no part in the comparison.
        const auto* value = static_cast<const CTestPropertyValue*>(other.GetInterface(kClassID));
        return value != nullptr && value->m_A == m_A && value->m_B == m_B;
    }
    const char* GetTypeID() const override { return kClassID; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // Stops at the first failure: when "a" can't be written, "b" isn't tried.
        return stream.WriteInt32("a", m_A) && stream.WriteInt32("b", m_B);
    }
    // Absent numbers keep their values, so a clone read from a partial entry shows.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Both reads run before their results are combined, so a missing "a" doesn't prevent "b"
        // from being read. A clone of (1, 2) read from a partial entry holding only b = 5 becomes
        // (1, 5) and succeeds; a complete entry needs both numbers.
        const bool a = stream.ReadInt32("a", m_A);
        const bool b = stream.ReadInt32("b", m_B);
        return (a && b) || stream.IsPartial();
    }

    void SetDelayed(std::shared_ptr<CDelayedLoad> delayed) { m_pDelayed = std::move(delayed); }

    int m_A;
    int m_B;

    // Values are made and destroyed on worker threads too.
    static std::atomic<int>& Live()
    {
        // A static local of an inline member function is one object for the whole program, so all
        // test sources that include this header count together.
        static std::atomic<int> live{0};
        return live;
    }
    static int LiveCount() { return Live().load(); }

private:
    std::shared_ptr<CDelayedLoad> m_pDelayed;
};

// Null for a value of another class. The result points into the given value and lives no longer
// than it does.
inline const CTestPropertyValue* AsTestValue(const IDynamicPropertyValue& value)
{
    return static_cast<const CTestPropertyValue*>(value.GetInterface(CTestPropertyValue::kClassID));
}

// True when the property holds a test value of these members.
inline bool Holds(const DataModel::Objects::IConstCaptureCustomProperty& property, int a, int b)
{
    const CTestPropertyValue* value = AsTestValue(property.GetValue());
    return value != nullptr && value->m_A == a && value->m_B == b;
}

// A hand-made writable custom property: a descriptor and an owned clone of the value.
class CTestCustomProperty : public DataModel::Objects::ICaptureCustomProperty
{
public:
    // Starts from a clone of the descriptor's default value. This reads m_Info, so m_Info has to
    // stay declared before m_pValue: members are initialized in declaration order.
    CTestCustomProperty() : m_pValue(m_Info.GetDefaultValue().Clone()) {}

    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }
    const IDynamicPropertyValue& GetValue() const override { return *m_pValue; }
    const DataModel::IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const DataModel::Objects::IConstCustomPropertyInfo& GetInfo() const override { return m_Info; }
    // A zeroed one-character array, that is an empty string, which the caller frees with delete[].
    char* GetValueAsText() const override { return new char[1]{}; }
    bool SetValueFromText(const char*) override { return false; }
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_Begun; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_Ended; }
    bool IsCaptured() const override { return m_Captured; }
    // Capture only flips the flag; neither the begun nor the ended event is raised here.
    void BeginCapture() override { m_Captured = true; }
    void EndCapture() override { m_Captured = false; }
    void SetValue(const IDynamicPropertyValue& value) override
    {
        // Counted before the equality test, so writes of an unchanged value show in GetSetCount
        // although they raise no event.
        ++m_SetCount;
        if (m_pValue->Equals(value))
            return;
        m_pValue.reset(value.Clone());
        // Raised after the replacement, so a listener that calls GetValue sees the new value.
        // References obtained from GetValue earlier are dangling by now.
        m_Changed.Notify();
    }

    DataModel::Objects::CCustomPropertyInfo& Info() { return m_Info; }
    int GetSetCount() const { return m_SetCount; }

private:
    DataModel::Objects::CCustomPropertyInfo m_Info;
    std::unique_ptr<IDynamicPropertyValue> m_pValue;
    // The events are mutable because the const getters give out non-const references to them.
    mutable Core::CEventProvider m_Changed;
    mutable Core::CEventProvider m_Begun;
    mutable Core::CEventProvider m_Ended;
    bool m_Captured = false;
    int m_SetCount = 0;
};

// Metadata of a test object: an "is_reference" item when asked for one, and file
// savers and loaders under the names it is given. Clones share the record of the
// names asked for.
class CTestMetadata : public Runtime::IClonableNamedObjectsFactory
{
public:
    struct State
    {
        double isReference = -1.0;  // below 0: no such item
        std::vector<std::string> fileObjectNames;  // the savers and loaders it has
        std::vector<std::string> requests;         // every saver or loader name asked for
        // Holds the path of each Save call, including those told to fail through saveResult.
        std::vector<std::string> savedPaths;
        int loadedValue = 0;       // the value a loader makes; 0 makes none
        bool saveResult = true;
        int outstanding = 0;       // made and not yet handed back
    };

    CTestMetadata() : m_pState(std::make_shared<State>()) {}

    State& GetState() const { return *m_pState; }

    // Decides by interface id first, then by name. Null means that the object doesn't exist; each
    // object made raises outstanding, and DestroyObject lowers it again.
    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        using namespace DataModel::Objects;
        if (std::strcmp(interfaceID, DataModel::ModelInterfaceIDs::kConstParam) == 0)
        {
            if (std::strcmp(name, "is_reference") != 0 || m_pState->isReference < 0.0)
                return nullptr;
            auto* param = new CCaptureParam();
            // The maximum goes in before the value, so a value up to 10 doesn't exceed it when
            // assigned.
            param->GetInfo().SetMaxValue(10.0);
            param->SetValue(m_pState->isReference);
            ++m_pState->outstanding;
            // Converted to the interface before it becomes a void pointer, because DestroyObject
            // casts back to this exact type. A plain CCaptureParam address could differ from that
            // of its base.
            return static_cast<DataModel::TIConstCaptureObject<double, IConstParamInfo>*>(param);
        }
        const bool saver = std::strcmp(interfaceID, IDynamicPropertyValueSaver::kInterfaceID) == 0;
        const bool loader = std::strcmp(interfaceID, IDynamicPropertyValueLoader::kInterfaceID) == 0;
        if (!saver && !loader)
            return nullptr;
        // Recorded before the lookup, so a test also sees names for which nothing exists. Requests
        // for other interfaces never reach this point.
        m_pState->requests.push_back(name);
        if (!Has(name))
            return nullptr;
        ++m_pState->outstanding;
        if (saver)
            return static_cast<IDynamicPropertyValueSaver*>(new CSaver(m_pState));
        return static_cast<IDynamicPropertyValueLoader*>(new CLoader(m_pState));
    }

    // Needs the same interface id the object was created with, since the id alone chooses the type
    // to delete through.
    bool DestroyObject(void* object, const char* interfaceID) const override
    {
        using namespace DataModel::Objects;
        --m_pState->outstanding;
        if (std::strcmp(interfaceID, DataModel::ModelInterfaceIDs::kConstParam) == 0)
            delete static_cast<DataModel::TIConstCaptureObject<double, IConstParamInfo>*>(object);
        else if (std::strcmp(interfaceID, IDynamicPropertyValueSaver::kInterfaceID) == 0)
            delete static_cast<IDynamicPropertyValueSaver*>(object);
        else if (std::strcmp(interfaceID, IDynamicPropertyValueLoader::kInterfaceID) == 0)
            delete static_cast<IDynamicPropertyValueLoader*>(object);
        else
        {
            // Takes back the decrement above: with an unknown id nothing was destroyed.
            ++m_pState->outstanding;
            return false;
        }
        return true;
    }

    Containers::IConstValueIterator<const char*>* NewNameIterator() const override { return nullptr; }

    // Copies the shared pointer, not the State, so settings changed later through either object
    // affect both.
    IClonableNamedObjectsFactory* Clone() const override { return new CTestMetadata(*this); }

private:
    // Shares ownership of the State, so a saver stays usable after the metadata that made it is
    // gone. The loader below does the same.
    class CSaver : public DataModel::Objects::IDynamicPropertyValueSaver
    {
    public:
        explicit CSaver(std::shared_ptr<State> state) : m_pState(std::move(state)) {}
        bool Save(const IDynamicPropertyValue&, const char* path) override
        {
            m_pState->savedPaths.push_back(path);
            return m_pState->saveResult;
        }

    private:
        std::shared_ptr<State> m_pState;
    };

    class CLoader : public DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        explicit CLoader(std::shared_ptr<State> state) : m_pState(std::move(state)) {}
        IDynamicPropertyValue* Load(const char*) override
        {
            // A loadedValue of 7 gives the value (7, 0), since the second number keeps its
            // default.
            return m_pState->loadedValue != 0 ? new CTestPropertyValue(m_pState->loadedValue) : nullptr;
        }

    private:
        std::shared_ptr<State> m_pState;
    };

    bool Has(const char* name) const
    {
        for (const std::string& known : m_pState->fileObjectNames)
        {
            if (known == name)
                return true;
        }
        return false;
    }

    std::shared_ptr<State> m_pState;
};

} // namespace Corvel::Test

namespace Corvel::Runtime {

// Must be seen before anything uses TTypeInfo for this class, because a specialization can't
// follow an implicit instantiation. Tests that register or create the value should therefore
// include this header first.
template <>
struct TTypeInfo<Test::CTestPropertyValue>
{
    static const char* GetID() { return Test::CTestPropertyValue::kClassID; }
    static const char* GetName() { return "Test::CTestPropertyValue"; }
};

} // namespace Corvel::Runtime
