/*
 * Gives tests a skin model that lives in memory. The typed Add methods differ in the kind name and
 * interface identifier they pass to Enter, which records the call, wraps the object for lookup and
 * takes ownership if asked. One dictionary holds the objects, the other refers to those exposed,
 * and adopted objects wait in a list of their own until RemoveAll.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AppEngine/ISkinModel.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/ModelInterfaceIDs.h"

namespace Corvel::Test
{

// The least of a skin model the exposure needs: a dictionary per view, adds entered
// under their kind's identifier and recorded, owned objects destroyed newest first
// when the model is emptied.
class CFakeSkinModel : public AppEngine::ISkinModel
{
public:
    // Comparable as a whole, so that a test can hold the recorded adds against an expected vector.
    struct Add
    {
        std::string kind;
        std::string path;
        bool operator==(const Add&) const = default;
    };

    // The name is copied; the invoker is only pointed to and handed back as given, null included.
    CFakeSkinModel(const char* name, System::IThreadInvoker* invoker) : m_Name(name), m_pInvoker(invoker) {}
    // The adopted objects are held by raw pointers, which the vector's own destructor would not
    // delete.
    ~CFakeSkinModel() override { RemoveAll(); }

    void RemoveAll()
    {
        // The order matters: the exposed view refers to objects the second dictionary owns, and
        // the wrappers in that one point to adopted objects, which therefore go last.
        m_Exposed.RemoveAll();
        m_Objects.RemoveAll();
        while (!m_Adopted.empty())
        {
            Core::IDestroy* newest = m_Adopted.back();
            // Taken off the list before it is deleted, so a destructor that reaches back into the
            // model does not meet its own dying entry.
            m_Adopted.pop_back();
            delete newest;
        }
    }

    // Enters a source object, owned, and exposes it.
    void AddExposed(const char* name, Runtime::IDynamicObject* object)
    {
        // The 1 makes this dictionary the owner and the 0 leaves the exposed view a mere
        // reference. A name that is refused is not exposed either.
        if (m_Objects.AddObject(name, object, 1))
            m_Exposed.AddObject(name, object, 0);
    }

    const std::vector<Add>& GetAdds() const { return m_Adds; }
    std::size_t GetAdoptedCount() const { return m_Adopted.size(); }

    const char* GetName() const override { return m_Name.c_str(); }
    System::IThreadInvoker* GetThreadInvoker() const override { return m_pInvoker; }

    bool AddParam(const char* id, ICaptureParam* o, AppEngine::ISkinModelExposure* f,
                  std::int32_t owned) override
    {
        return Enter("Param", id, o, DataModel::ModelInterfaceIDs::kParam, f, owned);
    }
    bool AddConstParam(const char* id, IConstCaptureParam* o, AppEngine::ISkinModelExposure* f,
                       std::int32_t owned) override
    {
        return Enter("ConstParam", id, o, DataModel::ModelInterfaceIDs::kConstParam, f, owned);
    }
    bool AddCurve(const char* id, ICaptureCurve* o, AppEngine::ISkinModelExposure* f,
                  std::int32_t owned) override
    {
        return Enter("Curve", id, o, DataModel::ModelInterfaceIDs::kCurve, f, owned);
    }
    bool AddConstCurve(const char* id, IConstCaptureCurve* o, AppEngine::ISkinModelExposure* f,
                       std::int32_t owned) override
    {
        return Enter("ConstCurve", id, o, DataModel::ModelInterfaceIDs::kConstCurve, f, owned);
    }
    bool AddString(const char* id, ICaptureString* o, AppEngine::ISkinModelExposure* f,
                   std::int32_t owned) override
    {
        return Enter("String", id, o, DataModel::ModelInterfaceIDs::kString, f, owned);
    }
    bool AddConstString(const char* id, IConstCaptureString* o, AppEngine::ISkinModelExposure* f,
                        std::int32_t owned) override
    {
        return Enter("ConstString", id, o, DataModel::ModelInterfaceIDs::kConstString, f, owned);
    }
    bool AddSurface(const char* id, ICaptureSurface* o, AppEngine::ISkinModelExposure* f,
                    std::int32_t owned) override
    {
        return Enter("Surface", id, o, DataModel::ModelInterfaceIDs::kSurface, f, owned);
    }
    bool AddConstSurface(const char* id, IConstCaptureSurface* o, AppEngine::ISkinModelExposure* f,
                         std::int32_t owned) override
    {
        return Enter("ConstSurface", id, o, DataModel::ModelInterfaceIDs::kConstSurface, f, owned);
    }
    bool AddCustomProperty(const char* id, ICaptureCustomProperty* o, AppEngine::ISkinModelExposure* f,
                           std::int32_t owned) override
    {
        return Enter("CustomProperty", id, o, DataModel::ModelInterfaceIDs::kCustomProperty, f, owned);
    }
    bool AddConstCustomProperty(const char* id, IConstCaptureCustomProperty* o,
                                AppEngine::ISkinModelExposure* f, std::int32_t owned) override
    {
        return Enter("ConstCustomProperty", id, o, DataModel::ModelInterfaceIDs::kConstCustomProperty, f,
                     owned);
    }
    bool AddAction(const char* id, IConstAction* o, AppEngine::ISkinModelExposure* f,
                   std::int32_t owned) override
    {
        // Recorded as "Action" but entered under the const action identifier, since the object is
        // an IConstAction.
        return Enter("Action", id, o, DataModel::ModelInterfaceIDs::kConstAction, f, owned);
    }

    // Each entry is deleted once by RemoveAll, so an object may be adopted only once.
    void AdoptObject(Core::IDestroy* object) override { m_Adopted.push_back(object); }

    const Runtime::IConstDynamicObjectsDictionary& GetExposedObjects() const override { return m_Exposed; }
    Runtime::IDynamicObjectsDictionary& GetExposedObjects() override { return m_Exposed; }
    const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_Objects; }
    Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_Objects; }

    // Takes the entry out of both views. An adopted object behind it lives on until RemoveAll.
    void RemoveObject(const char* id) override
    {
        m_Exposed.RemoveObject(id);
        m_Objects.RemoveObject(id);
    }

private:
    // Returns false only when the dictionary refuses the entry; an object the filter leaves out
    // counts as a success.
    template <class T>
    bool Enter(const char* kind, const char* id, T* object, const char* interfaceID,
               AppEngine::ISkinModelExposure* filter, std::int32_t owned)
    {
        // Recorded ahead of the filter, so GetAdds also lists what was not entered.
        m_Adds.push_back({kind, id});
        bool entered = true;
        // A null filter lets everything in.
        if (filter == nullptr || filter->IsRequired(id))
        {
            auto* wrapper = new Runtime::CDynamicObject;
            // The 0 keeps the wrapper from owning the object; ownership is settled below.
            wrapper->AddInterface<T>(object, 0, interfaceID);
            entered = m_Objects.AddObject(id, wrapper, 1);
        }
        // Done whether or not the object was entered. With owned 1 and an identifier that is not
        // required, the lookup finds nothing, yet RemoveAll still deletes the object.
        if (owned == 1)
            AdoptObject(new CoreUtilities::TDestroyAdapter<T>(object));
        return entered;
    }

    std::string m_Name;
    System::IThreadInvoker* m_pInvoker;
    Runtime::CDynamicObjectsDictionary m_Exposed;
    Runtime::CDynamicObjectsDictionary m_Objects;
    std::vector<Add> m_Adds;
    std::vector<Core::IDestroy*> m_Adopted;
};

} // namespace Corvel::Test
