#pragma once

#include "editor/PageLayout.h"
#include "editor/PitchTracker.h"
#include "framework/ButtonGroup.h"
#include "framework/EditorBase.h"
#include "framework/Knob.h"
#include "processor/IrImport.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class TarnfellProcessor;
namespace tf { class PresetBrowser; }

// The seconds the chorus lever's swing runs on; a test may install its own clock (set on the message thread).
double animationNow();
extern double (*animationClockOverride)();

// The plug-in's window on the 1152 x 768 design. With every page image of its art it shows four illustrated
// pages (Stage, Pedals, Amp, Rack) with invisible keys over the art; without them, every knob, switch row and
// caption stands at once in a plain grid.
class TarnfellEditor : public qv::EditorBase
{
public:
    explicit TarnfellEditor (TarnfellProcessor&);
    // The same editor on another art table; the product's constructor passes its own.
    TarnfellEditor (TarnfellProcessor&, const qv::ArtSource& art);
    ~TarnfellEditor() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void layoutContent (juce::Rectangle<int> contentArea) override;
    void visibilityChanged() override;

    class BlankLook : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
    };

    class LeverKnob : public qv::Knob
    {
    public:
        using qv::Knob::Knob;
        bool hitTest (int x, int y) override;
        std::function<bool (juce::Point<float>)> hitTestFunction;
    };

    // An invisible button over the page art: the art shows its hover and press, the key only its focus.
    class Key : public juce::Button
    {
    public:
        explicit Key (const juce::String& name);
        ~Key() override;

        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void buttonStateChanged() override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Hides juce::Button::onStateChange on purpose: buttonStateChanged calls this one.
        std::function<void()> onStateChange;
        std::function<bool (const juce::KeyPress&)> onKey;
    };

    // One key per choice of a choice parameter, in one radio group of its own.
    class KeyRow
    {
    public:
        KeyRow (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& label,
                std::function<void()> onChange);

        juce::OwnedArray<Key> keys;
        std::unique_ptr<juce::ParameterAttachment> attachment;
        int selected = 0;
    };

    // A key whose toggle state follows a two-state parameter; a click sets the opposite.
    class KeySwitch : public Key
    {
    public:
        KeySwitch (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& label,
                   std::function<void()> onChange);

        std::unique_ptr<juce::ParameterAttachment> attachment;
        bool on = false;
    };

    // A key that is dragged instead of clicked.
    class UnitGrip : public Key
    {
    public:
        using Key::Key;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        std::function<void()> onGrab, onDrop;
        std::function<void (juce::Point<float>)> onDrag;
    };

    // A grip held by one pointer at a time, hit only where the microphone is drawn.
    class MicGrip : public UnitGrip
    {
    public:
        using UnitGrip::UnitGrip;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        bool hitTest (int x, int y) override;
        void visibilityChanged() override;

        std::function<bool (juce::Point<float>)> onHitTest;
        int dragSource = -1;

    private:
        bool holderIsGone (int pressingSource) const;
        void release();
    };

    class Animator : public juce::Timer
    {
    public:
        void timerCallback() override;
        std::function<void()> callback;
    };

    class IrWatch : public juce::ChangeListener
    {
    public:
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        std::function<void()> callback;
    };

    class TunerIcon : public juce::Button
    {
    public:
        TunerIcon();
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        TarnfellEditor* editor = nullptr;
    };

    // The chromatic tuner over the whole editor: needle and cents, note, reference pitch and the sound choice.
    class TunerOverlay : public juce::Component
    {
    public:
        explicit TunerOverlay (TarnfellEditor&);
        void paint (juce::Graphics&) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress&) override;
        void mouseDown (const juce::MouseEvent&) override;

        void setReading (const PitchTracker::Reading&, float newLevelDb);
        // Shows a reading and keeps it: the tuner's ticks no longer change the display.
        void showFrozenReading (const PitchTracker::Reading&, float newLevelDb);
        void clearReading();
        // Stored, timestamped, set as the readout's description and raised as a value change.
        void announce (const juce::String& text);
        juce::String readingText() const;
        bool hasTunerArt() const;
        juce::Rectangle<float> panelRect() const;

        // The 1 x 1 child through which screen readers hear the reading.
        class Readout : public juce::Component
        {
        public:
            std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        };

        TarnfellEditor& editor;
        Readout readout;
        qv::ButtonGroup soundGroup;
        KeyRow soundKeys;
        Key lowerKey { "Lower pitch" }, raiseKey { "Raise pitch" };
        std::unique_ptr<juce::ParameterAttachment> refAttachment;
        int reference = 440;
        PitchTracker::Reading reading;
        float levelDb = -120.0f;
        float shownCents = 0.0f;
        bool frozen = false;
        juce::String announcedText;
        double announcedAtMs = 0.0;
        // Every announcement passes here too, so that tests can hear what a screen reader would.
        std::function<void (const juce::String&)> onAnnounce;

    private:
        void stepReference (int direction);
        void paintWithArt (juce::Graphics&, juce::Colour noteColour, juce::Colour textColour);
        void paintPlain (juce::Graphics&, juce::Colour noteColour, juce::Colour textColour);
    };

    class IrStrip : public juce::Component
    {
    public:
        explicit IrStrip (TarnfellEditor&);
        void paint (juce::Graphics&) override;
        void resized() override;
        bool hasArt() const;
        // An art rectangle relative to "irStrip", scaled to the strip's width.
        juce::Rectangle<float> artRect (const juce::String& name) const;

        TarnfellEditor& editor;
        Key loadKey { "Load IR" };
    };

    // Chorus lever brush: its geometry, swing and image caches.
    struct BrushState
    {
        bool ready = false;
        juce::Point<float> pivot;
        float lipRadius = 0.0f, halfWidth = 0.0f, size = 1.0f, lipInset = -0.3f, tipOffset = 0.0f, bendGain = 0.55f,
              spread = 6.0f, stalkLength = 2.0f, frontWidth = 1.5f;
        juce::Rectangle<float> brushRect;
        float angle = 0.0f, velocity = 0.0f;
        double lastTime = 0.0;
        std::array<juce::Image, 6> images;     // brush, mask, their software copies, back and front layers
        float lastTarget = -1000000.0f, lastAngle = 0.0f;
        int renders = 0;
    };

    void setPage (int newPage);
    float normalisedValue (const juce::String& parameterId) const;

    // Layout.
    void layoutArt();
    void layoutPlain (juce::Rectangle<int> area);
    juce::Rectangle<int> pixelRect (juce::Rectangle<float> designRect) const;
    juce::Rectangle<float> pixelRectF (juce::Rectangle<float> designRect) const;
    static juce::String cabArtName (int cab, int irCabinetSize);
    juce::String cabArtName() const;
    float pedalOffset (int pedal, bool withDrag) const;
    pagelayout::State layoutState() const;
    bool hasPedalKnobArt() const;
    bool hasLeverArt() const;
    bool hasRackMeterArt() const;
    bool hasRackKnobArt() const;

    // Painting.
    void paintArt (juce::Graphics&);
    void drawArt (juce::Graphics&, const juce::String& artName, juce::Rectangle<float> designRect, float yOffset) const;
    void drawNamedArt (juce::Graphics&, const juce::String& artName, float yOffset) const;
    static juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angleDegrees);

    // Amp page.
    void placeMicGrip();
    void setAmpDown (bool down, bool animate);
    void startAmpSlide();
    void slideTick();
    float slideTarget() const;
    void dragMic (juce::Point<float> offset);
    bool micHitTest (juce::Point<float> editorPoint) const;
    void endMicDrag();
    bool micKey (const juce::KeyPress&);
    void applyCabEnablement();
    juce::String micArtName (const juce::String& prefix, const juce::String& cab) const;
    juce::Rectangle<float> micRect (const juce::String& prefix, const juce::String& cab) const;
    void drawDisabledKeys (juce::Graphics&, const juce::String& prefix, int count) const;

    // Pedal board.
    bool leverHitTest (juce::Point<float> point) const;
    juce::Rectangle<float> pedalRect (int pedal, bool withDrag) const;
    int pedalPosition (int pedal) const;
    // The order that results from swapping two pedals' places in an order.
    static int swappedPedalOrder (int order, int a, int b);
    void swapPedals (int a, int b);
    bool pedalKey (int pedal, const juce::KeyPress&);
    void beginPedalDrag (int pedal);
    void startSwing();
    void swingTick();
    float leverAngle() const;
    void updatePedalTitles();
    void dragPedal (float designDx);
    bool endPedalDrag();
    void initBrush();
    void drawChorusPart (juce::Graphics&, const juce::String& name) const;
    void drawLever (juce::Graphics&, float pixelScale);
    void drawBrush (juce::Graphics&, float pixelScale, int layer);

    // Stage and rack.
    void startRackDrag (int unit);
    void dragRackUnit (juce::Point<float> offset);
    bool dropRackUnit();
    bool rackUnitKey (int unit, const juce::KeyPress&);
    void rackMeterTick();
    void wobbinTick();
    void updateStageTimers();
    float micCableHeight (const juce::String& cab, float x, float fallback) const;
    void meterNeedle (juce::Graphics&, const juce::String& window, const juce::String& pivot) const;
    // Degrees clockwise from upright for a meter value; 1 stands at 28.
    static float needleAngle (float meterValue);

    // Tuner and strip.
    void openTuner();
    void closeTuner();
    void tunerTick();
    void irChanged();
    void irWatchFired();
    void irMessageTick();
    juce::String irStatusText() const;
    static juce::String irDisplayName (const juce::String& name);
    void chooseIrFile();
    // What the chooser's callback does with its result; tests hand their files to it.
    static void irFileChosen (juce::Component::SafePointer<TarnfellEditor>, const juce::File&);
    static juce::File irChooserStartFolder();
    // Shared by every editor of the process.
    static juce::File& lastIrFolder();
    void browserOpened();
    void browserWidthChanged (bool wide);
    void browserClosed();

    static void startIfIdle (Animator&, int hz);

    // A hook tests use to count layouts.
    std::function<void()> onLayoutArt;

    // Members, in the order they are built.
    bool paintsRackSlots = true;
    TarnfellProcessor& processor;
    bool artMode = false;
    bool constructed = false;
    BlankLook blankLook;

    qv::Knob inputKnob, cleanVolumeKnob, gainKnob, driveVolumeKnob, bassKnob, midKnob, trebleKnob, presenceKnob,
             masterKnob, outputKnob;
    qv::ButtonGroup driveGroup, cabGroup, speakerGroup, micTypeGroup;
    juce::Label driveLabel, cabLabel, speakerLabel, micLabel;
    // Frames of comp, chorus, fuzz, reverb and delay, in that order. layoutPlain writes them and
    // paint reads them; they are empty before the first layout.
    std::array<juce::Rectangle<int>, 5> plainOutlines;

    qv::ButtonGroup compOnGroup, chorusOnGroup, fuzzOnGroup, reverbOnGroup, delayOnGroup, loopOrderGroup;
    qv::Knob compSustainKnob, compReleaseKnob;
    LeverKnob chorusLever;
    qv::Knob fuzzKnob, fuzzVolumeKnob, reverbDecayKnob, reverbMixKnob, delayTimeKnob, delayRepeatsKnob, delayMixKnob,
             rackInputKnob, rackOutputKnob;
    juce::Label compLabel, chorusLabel, fuzzLabel, reverbLabel, delayLabel, loopOrderLabel;

    KeyRow cabKeys, speakerKeys, micKeys;
    std::unique_ptr<juce::ParameterAttachment> loopOrderAttachment;
    int loopOrderIndex = 0;
    UnitGrip reverbUnitGrip { "Reverb unit" }, delayUnitGrip { "Delay unit" };
    int draggedRackUnit = -1;
    juce::Point<float> rackDragOffset;
    KeySwitch driveSwitch, fuzzSwitch, chorusSwitch, compSwitch, reverbSwitch, delaySwitch, rackSwitch, powerSwitch;
    juce::OwnedArray<Key> pageKeys;
    Key speakersKey { "Speakers" }, ampKey { "Amp" }, rackKey { "Rack" }, pedalboardKey { "Pedalboard" };
    int stageSpotHighlight = -1;
    int pedalPressedHighlight = -1;
    float meterShown = 0.0f;
    std::unique_ptr<juce::ParameterAttachment> pedalOrderAttachment;
    int pedalOrderIndex = 0;
    UnitGrip plenkGrip { "Plenk pedal" }, sorvoGrip { "Sorvo pedal" }, dravoGrip { "Dravo pedal" };
    int draggedPedal = -1;
    float pedalDragX = 0.0f;
    std::unique_ptr<juce::ParameterAttachment> chorusSpeedAttachment;
    BrushState brushState;
    std::unique_ptr<juce::ParameterAttachment> micPositionAttachment, micDistanceAttachment;
    MicGrip micGrip { "Microphone" };
    int micDragState = -1;
    juce::Point<float> micDragStart;
    float micStartPosition = 0.0f, micStartDistance = 0.0f;
    int page = 0;
    bool ampDown = false;
    float slideOffset = 0.0f, slideFrom = 0.0f, slideTo = 0.0f;
    double slideStartMs = 0.0;
    bool sliding = false;
    int speakerPreview = -1;
    int wobbinFrame = 0;
    int wobbinFrameOverride = -1;
    float stageLevel = 0.0f, stageSlowLevel = 0.0f;
    int nodTicks = 0, restTicks = 0;
    std::unique_ptr<tf::PresetBrowser> browser;
    std::unique_ptr<TunerIcon> tunerIcon;
    std::unique_ptr<TunerOverlay> tunerOverlay;
    // The tuner's analysis; what it shows lives in the overlay.
    struct TunerState
    {
        PitchTracker tracker;
    } tunerState;
    Animator tunerAnimator, leverAnimator;
    std::unique_ptr<IrStrip> irStrip;
    IrWatch irWatch;
    IrInfo irInfo;
    int irLoadsSeen = 0;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::String irMessage;
    juce::String lastIrError;
    double irMessageUntil = 0.0;
    Animator irMessageAnimator;
    juce::Colour disabledTint { 0xfff0ba40 };
    Animator stageAnimator, meterAnimator, slideAnimator;

private:
    void layoutPlainGroup (juce::Rectangle<int> r, juce::Label& label, qv::ButtonGroup& group,
                           std::initializer_list<qv::Knob*> knobs);
    void applyPlacement (juce::Component&, const pagelayout::Placement&);
    void paintStage (juce::Graphics&);
    void paintPedals (juce::Graphics&);
    void paintAmp (juce::Graphics&);
    void paintRack (juce::Graphics&);
    void paintHidden (juce::Graphics&, juce::Component&);
    void drawDragShadow (juce::Graphics&, juce::Rectangle<float> designRect) const;
    bool isOn (const KeySwitch& key) const noexcept     { return key.getToggleState(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnfellEditor)
};

// Text fitted into a rectangle with the skin's glyph strip, or the plain font where the skin has none.
void drawFittedGlyphText (juce::Graphics&, const qv::Skin&, const juce::String& text, juce::Rectangle<float> area,
                          int justificationFlags, float pixelScale, juce::Colour colour);
