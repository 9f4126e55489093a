#pragma once

#include "Core/TIArgCommand.h"
#include "DataModel/IValueSerializable.h"
#include "DataModel/ModelTypedValueSerializer.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConnect.h"
#include "Serialization/CTypeDeSerializerTester.h"
#include "Serialization/IReadDataHolder.h"
#include "Serialization/TRuntimeDeSerializer.h"

namespace Corvel::DataModel {

// Reads a curve's, a surface's or a custom property's value back from one entry,
// re-creating the stored class through the runtime object factory. C is the writable
// capture object; never owned.
template <class C>
class ModelTypedValueDeSerializer;

template <class V, class IConstXInfo>
class ModelTypedValueDeSerializer<TICaptureObject<const V&, IConstXInfo>>
    : public ModelTypedValueSerializer<TIConstCaptureObject<const V&, IConstXInfo>>,
      public virtual Serialization::IValueSerializable
{
public:
    using Object = TICaptureObject<const V&, IConstXInfo>;
    using InitCommand = Core::TIArgCommand<V*>;
    using InfoConnector = Core::TIConnect<const IConstXInfo>;

    // The initialiser, when given, is owned: initCommand and connector are two views
    // of one object, which prepares every value made here and is told the descriptor.
    explicit ModelTypedValueDeSerializer(Object* object, InitCommand* initCommand = nullptr,
                                         InfoConnector* connector = nullptr)
        : ModelTypedValueSerializer<TIConstCaptureObject<const V&, IConstXInfo>>(object)
        , m_pObject(object)
        , m_pInitCommand(initCommand)
        , m_pConnector(connector)
    {
    }

    ~ModelTypedValueDeSerializer() override { delete m_pInitCommand; }

    ModelTypedValueDeSerializer(const ModelTypedValueDeSerializer&) = delete;
    ModelTypedValueDeSerializer& operator=(const ModelTypedValueDeSerializer&) = delete;

    // A missing or unreadable value resets the object to its descriptor's default and
    // fails in a complete stream; a partial stream keeps the value and succeeds.
    bool DeSerialize(const Serialization::IReadDataHolder& holder) override
    {
        Serialization::CTypeDeSerializerTester tester;
        holder.ReadObject(tester);

        // A partial entry without a type updates the current value in place, and so
        // does any read of a reference object whose stored class is its own.
        V* start = nullptr;
        if ((tester.visited && tester.partial && !tester.typePresent) || IsObjectReference(m_pObject->GetObjectInfo()))
            start = m_pObject->GetValue().Clone();

        if (m_pConnector != nullptr)
            m_pConnector->Connect(&m_pObject->GetInfo());

        V* result = start;
        Serialization::TRuntimeDeSerializer<V> reader(&result, m_pInitCommand);
        const bool read = holder.ReadObject(reader);
        if (read && result != nullptr)
        {
            OnValueLoaded(*result);
            m_pObject->SetValue(*result);
        }
        else if (!holder.IsPartial())
        {
            m_pObject->SetValue(TModelTypedValueKind<IConstXInfo>::GetDefault(m_pObject->GetInfo()));
        }

        if (start != result)
            delete start;
        delete result;
        return read || holder.IsPartial();
    }

    // Told of each value read, before the object takes its own clone of it.
    virtual void OnValueLoaded(V& value) { static_cast<void>(value); }

protected:
    Object* m_pObject;

private:
    InitCommand* m_pInitCommand;
    InfoConnector* m_pConnector;
};

} // namespace Corvel::DataModel
