// Plug-in state documents as hosts and preset files hand them back: the text is
// restored into one plug-in instance (14 parameters, a string, a custom property, a
// DSP state). Whatever the input, the restore reports success, every parameter stays
// inside its range, and the instance still writes a document that loads and, read
// back, writes the same again.
//
// Input: one byte of choices (bits 0-1: no context, "Preset", "Init" or a locked host
// controller; bit 2: a partial view), then the document text.

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;
using namespace Corvel::Audio::Plugin;

namespace {

// One instance for the whole run: building one per input would measure the
// construction rather than the reader.
struct CPlugin
{
    CPlugin()
    {
        TestSupport::CInternalsTestFilter::COptions shape;
        shape.params = 14;
        shape.inputStrings = 1;
        shape.setupProperty = true;
        shape.dspState = true;
        CAudioPluginSetup setup;
        setup.mainFilter = new TestSupport::CInternalsTestFilter(shape);
        CAudioPluginInternalsServices services;
        services.loop = &loop;
        internals = std::make_unique<CAudioPluginInternalsBase>(setup, "VST3", settings, services);
        const auto& infos = internals->GetInputParamsInfo();
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            auto* adapter = new TestSupport::CHostParamAdapter();
            adapter->GetInfo().CopyFrom(infos.GetAt(i));
            adapter->StoreValue(infos.GetAt(i).GetDefaultValue());
            inputs.Add(adapter);
        }
        internals->ConnectHostAdapters(&inputs, &outputs, nullptr, nullptr);
    }

    TestSupport::CTestStaticSettings settings;
    System::CMessageLoop loop;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IParam,
                               Containers::IVector<IPluginGUIConnections::IParam>>
        inputs;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IConstParam> outputs;
    std::unique_ptr<CAudioPluginInternalsBase> internals;
};

std::string WriteState(CAudioPluginInternalsBase& internals)
{
    Serialization::CXmlDataObject document("Preset");
    Fuzz::Check(internals.Serialize(document), "the state always writes");
    return Fuzz::SaveText(document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "Preset", 6);
    if (!input.loaded || input.mode != 0)
        return 0;
    static CPlugin plugin;
    CAudioPluginInternalsBase& internals = *plugin.internals;

    Containers::CNamedAttributes context;
    switch (input.choice & 3)
    {
    case 1:
        context.SetValue("ApplicativeContext", "Preset");
        break;
    case 2:
        context.SetValue("ApplicativeContext", "Init");
        break;
    case 3:
        context.SetValue("host_controller_locked", "true");
        break;
    default:
        break;
    }
    input.document.SetContext(&context);
    const Test::CPartialStreamView view(input.document, (input.choice & 4) != 0);
    Fuzz::Check(internals.DeSerialize(view), "a restore never fails");
    Fuzz::Check(!internals.IsRestoringState(), "the restoring mark is cleared");

    const auto& infos = internals.GetInputParamsInfo();
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
    {
        const double value = plugin.inputs.GetAt(i).GetValue();
        Fuzz::Check(value >= infos.GetAt(i).GetMinValue() && value <= infos.GetAt(i).GetMaxValue(),
                    "a restored parameter stays inside its range");
    }

    const std::string first = WriteState(internals);
    Serialization::CXmlDataObject stored("Preset");
    Fuzz::Check(stored.LoadFromString(first.c_str()), "a written state loads");
    Fuzz::Check(internals.DeSerialize(stored), "a written state restores");
    Fuzz::CheckSame(first, WriteState(internals), "a state read back writes the same");
    return 0;
}
