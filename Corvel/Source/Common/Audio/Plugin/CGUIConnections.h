/*
 * Declares a flat record in which every link has a private field, an inline setter and a getter
 * that overrides the interface. Code that holds only the interface can read the links, while the
 * setters need the concrete class. Copying by constructor or assignment duplicates the pointers,
 * not the objects behind them; CopyFrom does the same through the interface, so its source may be
 * another implementation. Adding a link therefore means a field, a setter, a getter and a line in
 * CopyFrom.
 */
#pragma once

#include <cstddef>

#include "Audio/Plugin/IPluginGUIConnections.h"

namespace Corvel::Audio::Plugin
{

// The plain record behind IPluginGUIConnections. The plug-in core fills its own
// record with the setters (package information and format name at construction,
// the rest when it connects its host adapters); the editor and the plug-in model
// keep copies by value. It owns nothing and has no lock: it is filled before it is
// handed out and only read afterwards.
class CGUIConnections : public virtual IPluginGUIConnections
{
public:
    // Room for the format name, its terminating NUL included.
    static constexpr std::size_t kFormatNameSize = 256;

    // Starts with the defaults given at the fields: null links, an empty name and
    // default-constructed options.
    CGUIConnections();
    // Copies field by field. The name is an array inside the record, so the copy has its own text
    // and its GetFormatName does not point into the original; the links are shared by both.
    CGUIConnections(const CGUIConnections& other) = default;
    // The record copied over keeps none of its earlier links. The objects they led to are not
    // released, as the record does not own them.
    CGUIConnections& operator=(const CGUIConnections& other) = default;
    // Destroys none of the linked objects. Their owners must keep them alive for as long as any
    // copy of the record may be used.
    ~CGUIConnections() override = default;

    // Takes every link of the source; a null source resets the record to its
    // constructed state (null links, empty name, default options).
    void CopyFrom(const IPluginGUIConnections* source);

    // This getter and the other pointer getters return null until the matching setter or CopyFrom
    // has supplied a link.
    const DataModel::Objects::IConstProductInfo* GetProductInfo() const override;
    const IPackageInfo* GetPackageInfo() const override;
    const DSP::IProcessInfo* GetIOInfo() const override;
    // Gives an empty string, not null, when no name has been set.
    const char* GetFormatName() const override;
    // The configuration index is handed out as a TIValue, whereas the counts that follow are
    // TIConstValue.
    Core::TIValue<int>* GetIOConfigurationIndex() const override;
    Core::TIConstValue<int>* GetConnectedInputsCount() const override;
    Core::TIConstValue<int>* GetConnectedOutputsCount() const override;
    Core::TIConstValue<int>* GetInputBussesCount() const override;
    Core::TIConstValue<int>* GetOutputBussesCount() const override;
    // InputParams and the other list types named here are inherited from the interface, which is
    // why the source file has to qualify them in return types.
    InputParams* GetInputParams() const override;
    InputStrings* GetInputStrings() const override;
    InputCurves* GetInputCurves() const override;
    InputSurfaces* GetInputSurfaces() const override;
    InputCustomProperties* GetInputCustomProperties() const override;
    // Output lists come back as pointers to const: a reader may look at them but not alter them
    // through this record.
    const OutputParams* GetOutputParams() const override;
    const OutputParams* GetPrivateOutputParams() const override;
    const OutputStrings* GetOutputStrings() const override;
    const OutputCurves* GetOutputCurves() const override;
    const OutputSurfaces* GetOutputSurfaces() const override;
    const OutputCustomProperties* GetOutputCustomProperties() const override;
    IAudioPluginModel* GetModel() const override;
    Serialization::ISerializable* GetStateSerializable() const override;
    Serialization::IHistoryManager* GetHistoryManager() const override;
    IMIDIController* GetMIDIController() const override;
    const DataModel::IConstObjectInfo* GetMIDIControllerObject() const override;
    IAudioPluginDefaultSettings* GetDefaultSettings() const override;
    Core::TIValue<bool>* GetMIDIInputDefault() const override;
    Core::TIValue<bool>* GetMIDIOutputDefault() const override;
    Core::TIValue<int>* GetProgramChangeChannel() const override;
    IPresetsManager* GetPresetsManager() const override;
    IAudioPluginDataPath* GetFilePaths() const override;
    Core::TIConstValue<double>* GetSampleRate() const override;
    Core::TIConstValue<double>* GetMaxBlockSize() const override;
    // The one getter that returns its data by value; a caller keeps what it got even if the
    // options are replaced later.
    CAudioPluginOptions GetOptions() const override;
    Core::ICommand* GetRefreshCommand() const override;
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const override;
    ICustomPropertyFactory* GetDSPStateFactory() const override;
    IAudioEngineControl* GetTransportControl() const override;
    IConnectNotify* GetConnectNotify() const override;
    ICpuMeter* GetCpuMeter() const override;
    void* GetEditorContext() const override;

    // Like the other pointer setters, this only replaces the stored pointer. The previous object
    // is neither released nor told, null removes the link, and copies of the record made earlier
    // keep the old pointer.
    void SetProductInfo(const DataModel::Objects::IConstProductInfo* info) { m_pProductInfo = info; }
    void SetPackageInfo(const IPackageInfo* info) { m_pPackageInfo = info; }
    void SetIOInfo(const DSP::IProcessInfo* info) { m_pIOInfo = info; }
    // Null clears it; longer names keep their first 255 bytes.
    void SetFormatName(const char* name);
    // Links the value object itself. A later change inside that object is seen through every copy
    // of the record, with no need to set it again.
    void SetIOConfigurationIndex(Core::TIValue<int>* value) { m_pIOConfigurationIndex = value; }
    void SetConnectedInputsCount(Core::TIConstValue<int>* value) { m_pConnectedInputsCount = value; }
    void SetConnectedOutputsCount(Core::TIConstValue<int>* value) { m_pConnectedOutputsCount = value; }
    void SetInputBussesCount(Core::TIConstValue<int>* value) { m_pInputBussesCount = value; }
    void SetOutputBussesCount(Core::TIConstValue<int>* value) { m_pOutputBussesCount = value; }
    // Stores the list's address and copies no entries, so the list must stay in place while any
    // record refers to it.
    void SetInputParams(InputParams* params) { m_pInputParams = params; }
    void SetInputStrings(InputStrings* factories) { m_pInputStrings = factories; }
    void SetInputCurves(InputCurves* factories) { m_pInputCurves = factories; }
    void SetInputSurfaces(InputSurfaces* factories) { m_pInputSurfaces = factories; }
    void SetInputCustomProperties(InputCustomProperties* factories) { m_pInputCustomProperties = factories; }
    // Accepts a pointer to const, so a list that the core may still modify can be linked here and
    // is read-only for those who get it from the record.
    void SetOutputParams(const OutputParams* params) { m_pOutputParams = params; }
    // Kept in a field of its own and not merged with the public outputs; a caller that wants both
    // has to ask for both.
    void SetPrivateOutputParams(const OutputParams* params) { m_pPrivateOutputParams = params; }
    void SetOutputStrings(const OutputStrings* factories) { m_pOutputStrings = factories; }
    void SetOutputCurves(const OutputCurves* factories) { m_pOutputCurves = factories; }
    void SetOutputSurfaces(const OutputSurfaces* factories) { m_pOutputSurfaces = factories; }
    void SetOutputCustomProperties(const OutputCustomProperties* factories)
    {
        m_pOutputCustomProperties = factories;
    }
    void SetModel(IAudioPluginModel* model) { m_pModel = model; }
    void SetStateSerializable(Serialization::ISerializable* state) { m_pStateSerializable = state; }
    void SetHistoryManager(Serialization::IHistoryManager* history) { m_pHistoryManager = history; }
    void SetMIDIController(IMIDIController* controller) { m_pMIDIController = controller; }
    // Independent of SetMIDIController: replacing the controller leaves this description as it
    // was, so both need setting when the controller changes.
    void SetMIDIControllerObject(const DataModel::IConstObjectInfo* info) { m_pMIDIControllerObject = info; }
    void SetDefaultSettings(IAudioPluginDefaultSettings* settings) { m_pDefaultSettings = settings; }
    void SetMIDIInputDefault(Core::TIValue<bool>* value) { m_pMIDIInputDefault = value; }
    void SetMIDIOutputDefault(Core::TIValue<bool>* value) { m_pMIDIOutputDefault = value; }
    void SetProgramChangeChannel(Core::TIValue<int>* value) { m_pProgramChangeChannel = value; }
    void SetFilePaths(IAudioPluginDataPath* paths) { m_pFilePaths = paths; }
    void SetPresetsManager(IPresetsManager* presets) { m_pPresetsManager = presets; }
    void SetSampleRate(Core::TIConstValue<double>* value) { m_pSampleRate = value; }
    void SetMaxBlockSize(Core::TIConstValue<double>* value) { m_pMaxBlockSize = value; }
    // Copies the options into the record, so the argument may be a temporary. Copies of the record
    // made before this call keep their old options.
    void SetOptions(const CAudioPluginOptions& options) { m_Options = options; }
    void SetRefreshCommand(Core::ICommand* command) { m_pRefreshCommand = command; }
    void SetCustomPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory)
    {
        m_pCustomPropertyInitFactory = factory;
    }
    // Takes a factory and not a finished property, so whoever needs the DSP state asks the factory
    // for a property of its own.
    void SetDSPStateFactory(ICustomPropertyFactory* factory) { m_pDSPStateFactory = factory; }
    void SetTransportControl(IAudioEngineControl* control) { m_pTransportControl = control; }
    void SetConnectNotify(IConnectNotify* notify) { m_pConnectNotify = notify; }
    void SetCpuMeter(ICpuMeter* meter) { m_pCpuMeter = meter; }
    // Stored without any type information; what is put in and what is cast out must agree.
    void SetEditorContext(void* context) { m_pEditorContext = context; }

private:
    // The null initialisers on the pointer fields carry the reset in CopyFrom, which assigns a
    // default-constructed record. A pointer field added without one would be left indeterminate
    // there.
    const DataModel::Objects::IConstProductInfo* m_pProductInfo = nullptr;
    const IPackageInfo* m_pPackageInfo = nullptr;
    const DSP::IProcessInfo* m_pIOInfo = nullptr;
    // Zero-filled from the start and written only by SetFormatName and by whole-record copies, so
    // its last byte is NUL at all times and the text can be read as a C string.
    char m_FormatName[kFormatNameSize] = {};
    Core::TIValue<int>* m_pIOConfigurationIndex = nullptr;
    Core::TIConstValue<int>* m_pConnectedInputsCount = nullptr;
    Core::TIConstValue<int>* m_pConnectedOutputsCount = nullptr;
    Core::TIConstValue<int>* m_pInputBussesCount = nullptr;
    Core::TIConstValue<int>* m_pOutputBussesCount = nullptr;
    InputParams* m_pInputParams = nullptr;
    InputStrings* m_pInputStrings = nullptr;
    InputCurves* m_pInputCurves = nullptr;
    InputSurfaces* m_pInputSurfaces = nullptr;
    InputCustomProperties* m_pInputCustomProperties = nullptr;
    // From here to the custom properties the pointers are to const, matching what the getters
    // return.
    const OutputParams* m_pOutputParams = nullptr;
    const OutputParams* m_pPrivateOutputParams = nullptr;
    const OutputStrings* m_pOutputStrings = nullptr;
    const OutputCurves* m_pOutputCurves = nullptr;
    const OutputSurfaces* m_pOutputSurfaces = nullptr;
    const OutputCustomProperties* m_pOutputCustomProperties = nullptr;
    IAudioPluginModel* m_pModel = nullptr;
    Serialization::ISerializable* m_pStateSerializable = nullptr;
    Serialization::IHistoryManager* m_pHistoryManager = nullptr;
    IMIDIController* m_pMIDIController = nullptr;
    const DataModel::IConstObjectInfo* m_pMIDIControllerObject = nullptr;
    IAudioPluginDefaultSettings* m_pDefaultSettings = nullptr;
    Core::TIValue<bool>* m_pMIDIInputDefault = nullptr;
    Core::TIValue<bool>* m_pMIDIOutputDefault = nullptr;
    Core::TIValue<int>* m_pProgramChangeChannel = nullptr;
    IAudioPluginDataPath* m_pFilePaths = nullptr;
    IPresetsManager* m_pPresetsManager = nullptr;
    Core::TIConstValue<double>* m_pSampleRate = nullptr;
    Core::TIConstValue<double>* m_pMaxBlockSize = nullptr;
    // Held by value and without an initialiser, so its defaults come from the default constructor
    // of CAudioPluginOptions.
    CAudioPluginOptions m_Options;
    Core::ICommand* m_pRefreshCommand = nullptr;
    DataModel::Objects::ICustomPropertyInitFactory* m_pCustomPropertyInitFactory = nullptr;
    ICustomPropertyFactory* m_pDSPStateFactory = nullptr;
    IAudioEngineControl* m_pTransportControl = nullptr;
    IConnectNotify* m_pConnectNotify = nullptr;
    ICpuMeter* m_pCpuMeter = nullptr;
    void* m_pEditorContext = nullptr;
};

} // namespace Corvel::Audio::Plugin
