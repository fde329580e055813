#pragma once

#include "engine/AmpEngine.h"
#include "presets/FactoryBanks.h"
#include "presets/PresetLibrary.h"
#include "processor/CabinetCrossfade.h"
#include "processor/ConvolutionSlot.h"
#include "processor/CurrentPreset.h"
#include "processor/IrImport.h"
#include "processor/IrRecord.h"
#include "processor/PresetMuteHandshake.h"
#include "processor/TunerCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class TarnfellProcessor : public juce::AudioProcessor,
                          public juce::ChangeBroadcaster
{
public:
    // The user's preset library lives under presetsRootFolder; the plain constructor takes the default root.
    explicit TarnfellProcessor (const juce::File& presetsRootFolder);
    TarnfellProcessor();
    ~TarnfellProcessor() override;

    const juce::String getName() const override { return "Tarnfell Amplifier"; }
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts and validators list the one program by name; an empty one shows as a blank entry.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    EngineParams makeEngineParams() const noexcept;

    // The editor's own properties on the state's root ("editorPage" and the like). A host may save or restore
    // the state on its own thread (LV2 does), so every editor access goes through these, under the lock that
    // get/setStateInformation hold around the tree. Never taken on the audio thread.
    juce::var getEditorProperty (const juce::Identifier& id, const juce::var& defaultValue) const;
    void setEditorProperty (const juce::Identifier& id, const juce::var& value);

    // Impulse responses. loadIrFile queues a job on the worker and returns at once; installIr (message or worker
    // thread, or the host's state thread) replaces the saved record and hands its gain-scaled copy to the audio thread.
    void loadIrFile (const juce::File& file);
    void runIrLoadJob (const juce::File& file, const StopRequest& shouldStop);   // worker thread
    void installIr (std::unique_ptr<IrRecord> record, const juce::String& errorText);
    IrInfo getIrInfo() const;

    // Read by the editor.
    std::atomic<float> outputPeak { 0.0f };
    // Stored by the audio thread once per block; passDry sets it to 0 while the amp is off or
    // bypassed.
    std::atomic<float> rackMeterLevel { 0.0f };

    // Must stay above the RawParameter members, which hold pointers to its atomics and are filled
    // from it in the constructor.
    juce::AudioProcessorValueTreeState apvts;
    TunerCapture tuner;

    // processBlock compares it with stateCounterSeen for difference, so the size of a step has no
    // meaning there. It must be declared before presetMute, which is built from it.
    std::atomic<int> stateCounter { 0 };
    PresetMuteHandshake presetMute { stateCounter };

    // The preset in effect, kept by currentPreset under lock; each read takes the lock for its copy.
    bool currentPresetFactory() const               { return currentPreset.get().factory; }
    juce::String currentPresetFolder() const        { return currentPreset.get().folder; }
    juce::String currentPresetName() const          { return currentPreset.get().name; }

    // Presets (message thread): every preset reaches the parameters through applyPresetXml.
    bool applyPresetXml (const juce::XmlElement& preset);
    void setCurrentPreset (const juce::String& name, const juce::String& folder, bool factory);

    // The factory banks, compiled in and read once per process.
    using FactoryPreset = tf::FactoryPreset;
    static const std::vector<FactoryPreset>& factoryPresets()                 { return tf::factoryPresets(); }
    static juce::StringArray listFactoryFolders()                             { return tf::listFactoryFolders(); }
    static juce::StringArray listFactoryPresets (const juce::String& folder)  { return tf::listFactoryPresets (folder); }
    bool loadFactoryPreset (const juce::String& folder, const juce::String& name);

    // The user's preset library on disk; a folder of "" is the root (loose presets).
    static juce::File presetsRootOverride;             // when set, the default root is its "Presets" child
    static juce::File defaultPresetsRoot();
    juce::File presetsRoot() const                  { return library.root(); }
    static juce::String sanitiseText (const juce::String& text, int maximumLength)
    {
        return tf::PresetLibrary::sanitiseText (text, maximumLength);
    }
    static juce::String sanitisePresetName (const juce::String& name)   { return tf::PresetLibrary::sanitisePresetName (name); }
    static juce::String sanitiseFolderName (const juce::String& name)   { return tf::PresetLibrary::sanitiseFolderName (name); }
    juce::File findUserFolder (const juce::String& cleanFolder) const   { return library.findUserFolder (cleanFolder); }
    juce::File userFolderDirectory (const juce::String& folder) const   { return library.userFolderDirectory (folder); }
    juce::File presetFile (const juce::String& name, const juce::String& folder) const
    {
        return library.presetFile (name, folder);
    }
    juce::StringArray listUserFolders() const                           { return library.listUserFolders(); }
    juce::Array<juce::File> listUserPresets (const juce::String& folder) const { return library.listUserPresets (folder); }
    bool createUserFolder (const juce::String& folder) const            { return library.createUserFolder (folder); }
    bool renameUserFolder (const juce::String& oldFolder, const juce::String& newFolder);
    bool deleteUserFolder (const juce::String& folder);
    std::unique_ptr<juce::XmlElement> buildPresetXml() const;
    bool savePreset (const juce::String& name, const juce::String& folder);
    bool loadPresetFile (const juce::File& file);
    bool deletePreset (const juce::String& name, const juce::String& folder);
    bool renamePreset (const juce::String& oldName, const juce::String& newName, const juce::String& folder);
    bool movePreset (const juce::String& name, const juce::String& fromFolder, const juce::String& toFolder);

    // The rack meter's needle position scaled so that a steady sine reads its RMS level.
    static constexpr float meterScale = 1.1107207345f;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // A raw host value; a non-finite one (from a damaged session or a careless host) counts as the default.
    struct RawParameter
    {
        // Points at an atomic owned by apvts, in the parameter's own units; defaultValue is in the
        // same units.
        std::atomic<float>* value = nullptr;
        float defaultValue = 0.0f;
        float read() const noexcept;
    };
    RawParameter raw (const char* id) const;

    // Looked up once in the constructor, so the audio thread does no search by string id.
    RawParameter input, cleanVolume, drive, gain, driveVolume, bass, mid, treble, presence, master, output, cab,
                 micType, micPosition, micDistance, speaker, compOn, compSustain, chorusOn, chorusSpeed, fuzzOn, fuzz,
                 fuzzVolume, reverbOn, reverbDecay, reverbMix, delayOn, delayTime, delayRepeats, delayMix, loopOrder,
                 tuneSilence, compRelease, rackOn, rackInput, rackOutput, pedalOrder, ampPower;

    void clearExtraOutputs (juce::AudioBuffer<float>&) const noexcept;
    void passDry (float* const* channels, int inCh, int outCh, int numSamples) noexcept;
    bool wantsIr() const noexcept;
    void takePendingIr() noexcept;
    void takeRestoredState() noexcept;
    void renderPieces (float* const* channels, int available, int inCh, int outCh, int numSamples) noexcept;
    void applyTunerMute (float* const* channels, int numChannels, int numSamples) noexcept;
    void applyPresetMute (float* const* channels, int numChannels, int numSamples) noexcept;
    void raiseOutputPeak (const juce::AudioBuffer<float>&, int numChannels) noexcept;

public:
    // Also holds the dry line, so the bypass path needs it as well.
    std::unique_ptr<AmpEngine> engine;
    const ConvolutionSlot& getConvolution() const noexcept      { return convolution; }

private:
    bool prepared = false;
    float tunerMuteGain = 1.0f;
    float tunerMuteStep = 0.001f;
    ConvolutionSlot convolution;
    std::unique_ptr<IrRecord> currentIr;
    juce::String lastIrError;
    int irLoadsFinished = 0;

    juce::CriticalSection editorStateLock;

public:
    juce::CriticalSection lock;
    CurrentPreset currentPreset { lock };
    std::atomic<bool> irJustLoaded { false };

private:
    tf::PresetLibrary library;
    juce::ThreadPool irThreadPool { 1 };
    bool convolutionNeedsReset = false;
    int stateCounterSeen = 0;
    // The IR mode, cabinet and microphone in effect, and the fade between two of them.
    CabinetCrossfade cabinetFade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnfellProcessor)
};
