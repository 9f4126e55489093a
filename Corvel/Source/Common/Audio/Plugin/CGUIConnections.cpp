/*
 * Fills the connection record from any other implementation of the interface and hands its links
 * out again. CopyFrom pulls each link through the source's getters, and the getters here return
 * the stored pointers as they are, null included, so a caller has to test a link that may not have
 * been set. The linked objects are neither called nor checked. The format name is the one text the
 * record stores itself, which is why it goes through SetFormatName instead of a pointer
 * assignment.
 */
#include "Audio/Plugin/CGUIConnections.h"

#include <cstring>

namespace Corvel::Audio::Plugin
{

CGUIConnections::CGUIConnections() = default;

void CGUIConnections::SetFormatName(const char* name)
{
    // Through a copy: the name may be our own (a record copied onto itself), which
    // clearing the buffer first would lose.
    char copy[kFormatNameSize] = {};
    // With a null name the zero-filled copy stays as it is, and the stored name ends up empty.
    if (name != nullptr)
        std::strncpy(copy, name, kFormatNameSize);
    // strncpy writes no terminator when the name has 256 or more characters. A name of 300 fills
    // all 256 bytes of the copy, and this line turns the last one into NUL, leaving 255
    // characters.
    copy[kFormatNameSize - 1] = '\0';
    // Copies the whole buffer, not just the text, so no tail of a longer earlier name stays behind
    // the new terminator.
    std::memcpy(m_FormatName, copy, kFormatNameSize);
}

// The copy is shallow: afterwards both records point at the same objects, which must outlive both.
// Since this list is written out by hand, a link added to the interface needs its own line here,
// whereas the defaulted copy operations pick up a new field by themselves.
void CGUIConnections::CopyFrom(const IPluginGUIConnections* source)
{
    if (source == nullptr)
    {
        *this = CGUIConnections();
        return;
    }
    m_pProductInfo = source->GetProductInfo();
    m_pPackageInfo = source->GetPackageInfo();
    m_pIOInfo = source->GetIOInfo();
    // If the source is this very record, the pointer passed here is our own buffer, the case
    // SetFormatName's local copy is there for.
    SetFormatName(source->GetFormatName());
    m_pIOConfigurationIndex = source->GetIOConfigurationIndex();
    m_pConnectedInputsCount = source->GetConnectedInputsCount();
    m_pConnectedOutputsCount = source->GetConnectedOutputsCount();
    m_pInputBussesCount = source->GetInputBussesCount();
    m_pOutputBussesCount = source->GetOutputBussesCount();
    m_pInputParams = source->GetInputParams();
    m_pInputStrings = source->GetInputStrings();
    m_pInputCurves = source->GetInputCurves();
    m_pInputSurfaces = source->GetInputSurfaces();
    m_pInputCustomProperties = source->GetInputCustomProperties();
    m_pOutputParams = source->GetOutputParams();
    m_pPrivateOutputParams = source->GetPrivateOutputParams();
    m_pOutputStrings = source->GetOutputStrings();
    m_pOutputCurves = source->GetOutputCurves();
    m_pOutputSurfaces = source->GetOutputSurfaces();
    m_pOutputCustomProperties = source->GetOutputCustomProperties();
    m_pModel = source->GetModel();
    m_pStateSerializable = source->GetStateSerializable();
    m_pHistoryManager = source->GetHistoryManager();
    m_pMIDIController = source->GetMIDIController();
    m_pMIDIControllerObject = source->GetMIDIControllerObject();
    m_pDefaultSettings = source->GetDefaultSettings();
    m_pMIDIInputDefault = source->GetMIDIInputDefault();
    m_pMIDIOutputDefault = source->GetMIDIOutputDefault();
    m_pProgramChangeChannel = source->GetProgramChangeChannel();
    m_pPresetsManager = source->GetPresetsManager();
    m_pFilePaths = source->GetFilePaths();
    m_pSampleRate = source->GetSampleRate();
    m_pMaxBlockSize = source->GetMaxBlockSize();
    // Taken by value, unlike the pointers around it: later changes to the source's options do not
    // show up here.
    m_Options = source->GetOptions();
    m_pRefreshCommand = source->GetRefreshCommand();
    m_pCustomPropertyInitFactory = source->GetCustomPropertyInitFactory();
    m_pDSPStateFactory = source->GetDSPStateFactory();
    m_pTransportControl = source->GetTransportControl();
    m_pConnectNotify = source->GetConnectNotify();
    m_pCpuMeter = source->GetCpuMeter();
    m_pEditorContext = source->GetEditorContext();
}

const DataModel::Objects::IConstProductInfo* CGUIConnections::GetProductInfo() const
{
    return m_pProductInfo;
}

const IPackageInfo* CGUIConnections::GetPackageInfo() const
{
    return m_pPackageInfo;
}

const DSP::IProcessInfo* CGUIConnections::GetIOInfo() const
{
    return m_pIOInfo;
}

// Points into this record's own buffer, so it is not null, but it is valid only as long as the
// record lives, and its text changes with the next SetFormatName, CopyFrom or assignment.
const char* CGUIConnections::GetFormatName() const
{
    return m_FormatName;
}

Core::TIValue<int>* CGUIConnections::GetIOConfigurationIndex() const
{
    return m_pIOConfigurationIndex;
}

// Returns the value object and not a number, so the caller reads the count from it when needed and
// must first rule out a null link.
Core::TIConstValue<int>* CGUIConnections::GetConnectedInputsCount() const
{
    return m_pConnectedInputsCount;
}

Core::TIConstValue<int>* CGUIConnections::GetConnectedOutputsCount() const
{
    return m_pConnectedOutputsCount;
}

Core::TIConstValue<int>* CGUIConnections::GetInputBussesCount() const
{
    return m_pInputBussesCount;
}

Core::TIConstValue<int>* CGUIConnections::GetOutputBussesCount() const
{
    return m_pOutputBussesCount;
}

// A const record still gives out a modifiable list: constness covers the stored pointer, not what
// it points at. The output getters below return pointers to const instead.
CGUIConnections::InputParams* CGUIConnections::GetInputParams() const
{
    return m_pInputParams;
}

CGUIConnections::InputStrings* CGUIConnections::GetInputStrings() const
{
    return m_pInputStrings;
}

CGUIConnections::InputCurves* CGUIConnections::GetInputCurves() const
{
    return m_pInputCurves;
}

CGUIConnections::InputSurfaces* CGUIConnections::GetInputSurfaces() const
{
    return m_pInputSurfaces;
}

CGUIConnections::InputCustomProperties* CGUIConnections::GetInputCustomProperties() const
{
    return m_pInputCustomProperties;
}

const CGUIConnections::OutputParams* CGUIConnections::GetOutputParams() const
{
    return m_pOutputParams;
}

// Has the same type as the public output parameters, so the compiler will not notice if the two
// are mixed up.
const CGUIConnections::OutputParams* CGUIConnections::GetPrivateOutputParams() const
{
    return m_pPrivateOutputParams;
}

const CGUIConnections::OutputStrings* CGUIConnections::GetOutputStrings() const
{
    return m_pOutputStrings;
}

const CGUIConnections::OutputCurves* CGUIConnections::GetOutputCurves() const
{
    return m_pOutputCurves;
}

const CGUIConnections::OutputSurfaces* CGUIConnections::GetOutputSurfaces() const
{
    return m_pOutputSurfaces;
}

const CGUIConnections::OutputCustomProperties* CGUIConnections::GetOutputCustomProperties() const
{
    return m_pOutputCustomProperties;
}

IAudioPluginModel* CGUIConnections::GetModel() const
{
    return m_pModel;
}

Serialization::ISerializable* CGUIConnections::GetStateSerializable() const
{
    return m_pStateSerializable;
}

Serialization::IHistoryManager* CGUIConnections::GetHistoryManager() const
{
    return m_pHistoryManager;
}

IMIDIController* CGUIConnections::GetMIDIController() const
{
    return m_pMIDIController;
}

// Set separately from the controller itself. Nothing here ties the two together, so whoever fills
// the record has to keep them matched.
const DataModel::IConstObjectInfo* CGUIConnections::GetMIDIControllerObject() const
{
    return m_pMIDIControllerObject;
}

IAudioPluginDefaultSettings* CGUIConnections::GetDefaultSettings() const
{
    return m_pDefaultSettings;
}

Core::TIValue<bool>* CGUIConnections::GetMIDIInputDefault() const
{
    return m_pMIDIInputDefault;
}

Core::TIValue<bool>* CGUIConnections::GetMIDIOutputDefault() const
{
    return m_pMIDIOutputDefault;
}

Core::TIValue<int>* CGUIConnections::GetProgramChangeChannel() const
{
    return m_pProgramChangeChannel;
}

IPresetsManager* CGUIConnections::GetPresetsManager() const
{
    return m_pPresetsManager;
}

IAudioPluginDataPath* CGUIConnections::GetFilePaths() const
{
    return m_pFilePaths;
}

Core::TIConstValue<double>* CGUIConnections::GetSampleRate() const
{
    return m_pSampleRate;
}

Core::TIConstValue<double>* CGUIConnections::GetMaxBlockSize() const
{
    return m_pMaxBlockSize;
}

// Returns a copy, so changing the result leaves the record as it is; SetOptions is the way to
// change it.
CAudioPluginOptions CGUIConnections::GetOptions() const
{
    return m_Options;
}

Core::ICommand* CGUIConnections::GetRefreshCommand() const
{
    return m_pRefreshCommand;
}

DataModel::Objects::ICustomPropertyInitFactory* CGUIConnections::GetCustomPropertyInitFactory() const
{
    return m_pCustomPropertyInitFactory;
}

ICustomPropertyFactory* CGUIConnections::GetDSPStateFactory() const
{
    return m_pDSPStateFactory;
}

IAudioEngineControl* CGUIConnections::GetTransportControl() const
{
    return m_pTransportControl;
}

IConnectNotify* CGUIConnections::GetConnectNotify() const
{
    return m_pConnectNotify;
}

ICpuMeter* CGUIConnections::GetCpuMeter() const
{
    return m_pCpuMeter;
}

// An untyped pointer passed through unchanged. Only code that knows which type was stored can cast
// it back.
void* CGUIConnections::GetEditorContext() const
{
    return m_pEditorContext;
}

} // namespace Corvel::Audio::Plugin
