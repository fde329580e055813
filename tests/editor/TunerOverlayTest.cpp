/*
 * Drives the tuner overlay of a real editor through its own calls and checks what it shows, says
 * and writes back to the processor. Readings reach the needle either as made-up values passed
 * straight to the overlay or as a sine run through the processor's capture and picked up by the
 * editor's tick. Colours and angles are read from a rendered snapshot, so those tests rest on the
 * 1152 x 768 editor size and on the scale geometry kept here. Time comes from explicit ticks and,
 * for the speech limit, from a clock the test sets, so no case waits for the real timer to fire.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using editortest::setParameter;

namespace
{
constexpr double pi = 3.14159265358979323846;

// These are opaque reference colours, matched channel by channel by near(). The dim needle is
// painted translucent, so its test blends this colour with the dial before comparing.
const juce::Colour green { 0xff7ed07e }, amber { 0xffffc857 }, dim { 0xff9a918a }, scaleInk { 0xfff2e2be };

// The clock the announcement limit reads, moved by the test.
double testSeconds = 0.0;
// Holds the clock replacement for one scope. Declare it before the editor: locals are destroyed in
// reverse order, so the replacement then outlasts everything that may read it.
struct ClockSeam
{
    // The lambda captures nothing and reads the namespace-level variable, so a test moves the
    // clock by assigning testSeconds. Zeroing it here keeps one test's last time from leaking into
    // the next.
    ClockSeam() { testSeconds = 0.0; animationClockOverride = [] { return testSeconds; }; }
    ~ClockSeam() { animationClockOverride = nullptr; }
};

// The caller owns the editor and must declare the processor first, so that the editor is destroyed
// before the processor it refers to.
std::unique_ptr<TarnfellEditor> openEditor (TarnfellProcessor& processor)
{
    auto editor = editortest::artEditor (processor);
    editor->setSize (1152, 768);
    return editor;
}

// Builds a reading as if the tracker had found this note, with A fixed at 440 Hz whatever the
// reference parameter says. Tests of other references therefore play real audio instead.
PitchTracker::Reading noteReading (int note, float cents)
{
    PitchTracker::Reading r;
    r.hasNote = true;
    r.note = note;
    r.cents = cents;
    // A semitone is 100 cents and an octave 12 semitones: note 69 at 0 cents gives 440 Hz, note 57
    // gives 220 Hz, and 50 cents adds half a semitone.
    r.frequency = (float) (440.0 * std::pow (2.0, (note - 69 + cents / 100.0) / 12.0));
    return r;
}

// Ticks the frozen display until the needle has reached the reading.
void settle (TarnfellEditor::TunerOverlay& overlay, const PitchTracker::Reading& reading)
{
    // Forty ticks leave plenty of room: the easing test lands a 10 cent step in eleven. The widest
    // swing asked for here, from 50 to -50 cents, must also end on the reading, because the angle
    // test compares shownCents with it.
    for (int tick = 0; tick < 40; ++tick)
        overlay.showFrozenReading (reading, -20.0f);
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    // Snapshots are taken at scale 1.0, so overlay coordinates are also pixel coordinates and only
    // need rounding.
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

// The brightest pixel around a point, so that a thin line's smoothed edge does not decide.
juce::Colour brightestAround (const juce::Image& image, juce::Point<float> p)
{
    // Starts from the centre pixel and looks at the 3 x 3 block around it, replacing it only with
    // a strictly brighter one. This suits marks lighter than the dial, such as the cream ticks and
    // the amber needle; a dark mark would be missed.
    juce::Colour best = pixelAt (image, p);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = pixelAt (image, p.translated ((float) dx, (float) dy));
            if (c.getPerceivedBrightness() > best.getPerceivedBrightness())
                best = c;
        }
    return best;
}

// The limit applies to red, green and blue separately, is inclusive, and ignores alpha. In an
// EXPECT_FALSE a larger tolerance makes the check harder to pass, which is why the "nothing drawn
// here" checks use 60 rather than 12.
bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Where the product's art puts the scale at 1152 x 768: its pivot, radius 160.8 and half-angle 58 degrees.
const juce::Point<float> pivot { 176.0f + 400.0f, 159.0f + 300.0f };
// Degrees count from the centre tick, negative on the flat side. With 50 cents at 58 degrees, one
// cent is 1.16 degrees, so 10 cents sharp stands at 11.6.
juce::Point<float> onScale (float radius, float degrees) { return TarnfellEditor::pointOnCircle (pivot, radius, degrees); }

// Audio through the processor with the editor's tuner ticking every 25 ms of it, as its timer would.
void playThroughTuner (ProcessorFixture& f, TarnfellEditor& editor, double hz, double seconds)
{
    const int block = 600;   // 12.5 ms at 48 kHz: two blocks a tick
    std::vector<float> in ((size_t) block);
    // The count runs on across blocks so that the sine has no jump at a block edge, which would
    // disturb the measured pitch. It also runs on across calls, so a later call starts at an
    // arbitrary phase.
    static long long sample = 0;
    // The cast binds before the division, so both operands are integers and a partial last block
    // is dropped. One second gives 48000 / 600 = 80 blocks and 40 ticks.
    for (int b = 0; b < (int) (seconds * 48000.0) / block; ++b)
    {
        // Taking the phase modulo one turn before scaling by 2 pi keeps the sine's argument small
        // however far the sample count has grown.
        for (auto& x : in)
            x = (float) (0.3 * std::sin (2.0 * pi * std::fmod (hz * (double) sample++ / 48000.0, 1.0)));
        f.run (in);
        if (b % 2 == 1)
            editor.tunerTick();
    }
}

// The product's table without the tuner's panel image: the overlay draws its panel itself.
const qv::ArtSource& artWithoutTunerPanel()
{
    // The source below keeps a bare pointer into this vector, so the vector has to be static and
    // stay unchanged after it is built.
    static const std::vector<const char*> names = []
    {
        std::vector<const char*> kept;
        for (int i = 0; i < TarnfellArtData::namedResourceListSize; ++i)
            if (! juce::String (TarnfellArtData::namedResourceList[i]).startsWith ("tunerPanel"))
                kept.push_back (TarnfellArtData::namedResourceList[i]);
        return kept;
    }();
    // Leaving the names out of the list is not enough, since an image can also be asked for by
    // name. The lookup therefore refuses the same prefix, with a null pointer and a size of zero.
    static const qv::ArtSource source { names.data(), (int) names.size(), [] (const char* name, int& size) -> const char*
    {
        if (juce::String (name).startsWith ("tunerPanel"))
        {
            size = 0;
            return nullptr;
        }
        return TarnfellArtData::getNamedResource (name, size);
    } };
    return source;
}

// Begins and ends are counted apart, so a gesture that is opened but not closed shows up as
// unequal totals.
struct GestureCounter : juce::AudioProcessorListener
{
    // The listener base class declares this and the next method pure virtual, so they need bodies
    // even though the counter ignores them.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
    int begun = 0, ended = 0;
};
} // namespace

TEST (TunerOverlay, TheReadingIsSpokenWithTheCentsRoundedHalfToEven)
{
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    auto& overlay = *editor->tunerOverlay;

    struct Case { int note; float cents; const char* text; };
    // Ties go to the even neighbour: 3.5 and 4.5 both become 4, while 5.5 becomes 6. "In tune" is
    // decided after rounding, so 3.4 still counts as 3 and 3.5 is already 4 cents sharp. "Sharp"
    // can occur twice, once in the note's name and once as the direction.
    const Case cases[] = {
        { 69, -3.0f, "A, in tune" },         { 69, 3.0f, "A, in tune" },          { 69, 3.4f, "A, in tune" },
        { 69, 3.5f, "A, 4 cents sharp" },    { 69, 4.5f, "A, 4 cents sharp" },    { 69, -3.5f, "A, 4 cents flat" },
        { 69, -4.5f, "A, 4 cents flat" },    { 69, 0.5f, "A, in tune" },          { 69, -0.5f, "A, in tune" },
        { 69, -12.6f, "A, 13 cents flat" },  { 70, -12.6f, "A sharp, 13 cents flat" },
        { 61, 50.0f, "C sharp, 50 cents sharp" }, { 60 - 36, -49.0f, "C, 49 cents flat" }, { 71, 5.5f, "B, 6 cents sharp" },
        { 66, 0.0f, "F sharp, in tune" },    { 68, 20.0f, "G sharp, 20 cents sharp" }, { 63, -7.0f, "D sharp, 7 cents flat" },
    };
    for (const auto& c : cases)
    {
        overlay.setReading (noteReading (c.note, c.cents), -20.0f);
        EXPECT_EQ (overlay.readingText(), juce::String (c.text)) << c.note << " " << c.cents;
    }
    // A default reading has no note, and the text changes at once, without the easing the needle
    // has.
    overlay.setReading ({}, -120.0f);
    EXPECT_EQ (overlay.readingText(), juce::String ("No note. Play a string."));
}

TEST (TunerOverlay, TheNeedleIsGreenWithinThreeCentsAmberBeyondAndDimWithoutANote)
{
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    editor->openTuner();
    auto& overlay = *editor->tunerOverlay;

    struct Case { bool hasNote; float cents; juce::Colour colour; };
    // The colour follows the unrounded cents: 3.4 is amber here although the spoken text calls it
    // in tune. Exactly 3.0 on either side is still green.
    const Case cases[] = { { true, 0.0f, green },  { true, 3.0f, green }, { true, -3.0f, green },
                           { true, 3.4f, amber },  { true, -20.0f, amber }, { true, 45.0f, amber },
                           { false, 0.0f, dim } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cents);
        // Without a note the needle eases back to the centre, so after the 45 cent case it has to
        // settle again before the dim needle can be sampled at 0 degrees.
        settle (overlay, c.hasNote ? noteReading (69, c.cents) : PitchTracker::Reading {});
        const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
        const auto needle = pixelAt (image, onScale (110.0f, c.cents / 50.0f * 58.0f));
        if (c.hasNote)
        {
            EXPECT_TRUE (near (needle, c.colour)) << needle.toDisplayString (true);
            continue;
        }
        // Without a note the dim needle stands at alpha 0.35 over the dark dial.
        const auto dial = pixelAt (image, onScale (110.0f, 8.0f));
        // The dial is sampled 8 degrees to the side, clear of the needle, and mixed with 35
        // percent of the dim colour. That gives the expected pixel without fixing the dial's own
        // colour in the test.
        EXPECT_TRUE (near (needle, dial.interpolatedWith (dim, 0.35f), 6)) << needle.toDisplayString (true);
    }
}

TEST (TunerOverlay, NeedleAndTicksStandAtTheirAngles)
{
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    editor->openTuner();
    auto& overlay = *editor->tunerOverlay;

    // Ticks 11.6 degrees (10 cents) apart, dark dial between them; the needle stands clear of both.
    settle (overlay, noteReading (69, 22.5f));
    // 22.5 cents puts the needle at 26.1 degrees, 2.9 away from both the tick at 23.2 and the gap
    // sampled at 29.0, so it cannot be mistaken for either.
    auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
    for (int i = 0; i <= 10; ++i)
    {
        // Index 0 is the flat end at -58 degrees, 5 the centre and 10 the sharp end at 58.
        const float degrees = -58.0f + 11.6f * (float) i;
        EXPECT_TRUE (near (brightestAround (image, onScale (160.8f - 7.0f, degrees)), scaleInk)) << i;
        // Eleven ticks have ten gaps, and past the last tick there is no gap to sample.
        if (i < 10)
        {
            EXPECT_FALSE (near (brightestAround (image, onScale (160.8f - 7.0f, degrees + 5.8f)), scaleInk, 60)) << i;
        }
    }
    // The centre tick is the long one.
    EXPECT_TRUE (near (brightestAround (image, onScale (160.8f - 19.0f, 0.0f)), scaleInk));
    // The same radius on the neighbouring tick must be dark, which shows that the ordinary ticks
    // end before the centre one does.
    EXPECT_FALSE (near (brightestAround (image, onScale (160.8f - 19.0f, 11.6f)), scaleInk, 60));

    struct Case { float cents, degrees; };
    for (const auto& c : { Case { -25.0f, -29.0f }, Case { 50.0f, 58.0f }, Case { -50.0f, -58.0f } })
    {
        SCOPED_TRACE (c.cents);
        settle (overlay, noteReading (69, c.cents));
        EXPECT_FLOAT_EQ (overlay.shownCents, c.cents);
        image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (near (brightestAround (image, onScale (120.0f, c.degrees)), amber));
        // Eight degrees at radius 120 is about 17 pixels, well outside the 3 x 3 search, so amber
        // there would mean a needle that is too wide or misplaced.
        EXPECT_FALSE (near (brightestAround (image, onScale (120.0f, c.degrees + 8.0f)), amber, 60));
    }
}

TEST (TunerOverlay, TheNeedleEasesTowardTheReadingAndSnapsOnTheEleventhTick)
{
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    editor->openTuner();
    auto& overlay = *editor->tunerOverlay;

    // Each tick covers 40 percent of the distance left: 0 to 4, then 4 + 0.4 x 6 = 6.4, then 6.4 +
    // 0.4 x 3.6 = 7.84.
    const float expected[] = { 4.0f, 6.4f, 7.84f };
    for (int tick = 1; tick <= 11; ++tick)
    {
        overlay.setReading (noteReading (69, 10.0f), -20.0f);
        if (tick <= 3)
        {
            EXPECT_NEAR (overlay.shownCents, expected[tick - 1], 1e-5f);
        }
        // After ten ticks about 0.06 cents remain, which is still eased. The eleventh would leave
        // about 0.04, and there the needle jumps onto the reading, so the comparison after the
        // loop can be exact.
        if (tick == 10)
        {
            EXPECT_LT (overlay.shownCents, 10.0f);
        }
    }
    EXPECT_EQ (overlay.shownCents, 10.0f);
    // Losing the note makes zero the target, approached at the same rate: 10 becomes 6 in one
    // tick.
    overlay.setReading ({}, -120.0f);
    EXPECT_NEAR (overlay.shownCents, 6.0f, 1e-5f);
}

TEST (TunerOverlay, AnotherReferenceMovesTheNoteAndTheCents)
{
    struct Case { float reference; double hz; juce::String text; };
    // The first two cases have the same ratio of pitch to reference, about -7.85 cents, reached
    // once by moving the reference and once by moving the tone. Both must read the same.
    const Case cases[] = { { 442.0f, 440.0, "A, 8 cents flat" }, { 440.0f, 438.0094, "A, 8 cents flat" },
                           { 430.0f, 440.0, "A, 40 cents sharp" }, { 450.0f, 440.0, "A, 39 cents flat" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The fixture is built for 600 samples, the block length playThroughTuner feeds it.
        ProcessorFixture f (600);
        setParameter (f.processor, "tuneRef", c.reference);
        const auto editor = openEditor (f.processor);
        editor->openTuner();
        playThroughTuner (f, *editor, c.hz, 1.0);

        auto& overlay = *editor->tunerOverlay;
        ASSERT_TRUE (overlay.reading.hasNote);
        EXPECT_EQ (overlay.reading.note, 69);
        EXPECT_NEAR (overlay.reading.cents, 1200.0 * std::log2 (c.hz / c.reference), 0.02);
        EXPECT_EQ (overlay.readingText(), c.text);
        EXPECT_EQ (overlay.reference, (int) c.reference);
    }
}

TEST (TunerOverlay, ThePitchKeysStepTheReferenceOneGestureAClickWithinItsRange)
{
    TarnfellProcessor processor;
    GestureCounter gestures;
    processor.addListener (&gestures);
    const auto editor = openEditor (processor);
    auto& overlay = *editor->tunerOverlay;
    auto* tuneRef = processor.apvts.getRawParameterValue ("tuneRef");

    struct Case { float start; bool raise; float after; int gestures; };
    // At 450 and 430 a click outward must open no gesture at all, not an empty one, so a host sees
    // nothing happen. The steps from 449 and 431 show that the end values themselves can be
    // reached.
    const Case cases[] = { { 440.0f, true, 441.0f, 1 }, { 440.0f, false, 439.0f, 1 }, { 450.0f, true, 450.0f, 0 },
                           { 430.0f, false, 430.0f, 0 }, { 449.0f, true, 450.0f, 1 }, { 431.0f, false, 430.0f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.raise ? " raise" : " lower"));
        setParameter (processor, "tuneRef", c.start);
        // Cleared after the start value is set, so that only what the click does is counted.
        gestures.begun = gestures.ended = 0;
        (c.raise ? overlay.raiseKey : overlay.lowerKey).onClick();
        EXPECT_FLOAT_EQ (tuneRef->load(), c.after);
        EXPECT_EQ (gestures.begun, c.gestures);
        EXPECT_EQ (gestures.ended, c.gestures);
        EXPECT_EQ (overlay.reference, (int) c.after);
        const auto t = "A = " + juce::String ((int) c.after) + " hertz";
        EXPECT_EQ (overlay.getDescription(), "Chromatic guitar tuner, " + t + ". Escape closes it.");
        EXPECT_EQ (overlay.lowerKey.getDescription(), "Lower the reference pitch. Now " + t);
        EXPECT_EQ (overlay.raiseKey.getDescription(), "Raise the reference pitch. Now " + t);
    }
    // The counter was declared after the processor and is destroyed first, so it must be taken off
    // the listener list before the scope ends.
    processor.removeListener (&gestures);

    for (auto* key : { &overlay.lowerKey, &overlay.raiseKey })
    {
        EXPECT_EQ (key->getTitle(), key->getName());
        EXPECT_TRUE (key->getHelpText().startsWith ("The tuner's reference pitch"));
        // A mouse click on a key leaves the keyboard focus where it was.
        EXPECT_FALSE (key->getMouseClickGrabsKeyboardFocus());
        EXPECT_EQ ((int) key->getProperties()["qvControlParameterIndex"], processor.apvts.getParameter ("tuneRef")->getParameterIndex());
    }
}

TEST (TunerOverlay, OpeningResetsTheCaptureAndTheTrackerAndCoversTheEditor)
{
    ProcessorFixture f (48000);
    const auto editor = openEditor (f.processor);
    auto& tuner = f.processor.tuner;

    // Samples captured at an earlier opening must not count toward the new window.
    tuner.open = true;
    f.run (std::vector<float> (48000, 0.25f));
    tuner.open = false;
    // Confirms that the earlier opening left plenty of captured samples behind. Without them the
    // level check at the end would pass even if opening reset nothing.
    ASSERT_GT (tuner.writeCount.load(), 8192u);

    editor->openTuner();
    EXPECT_TRUE (tuner.open.load());
    // Opening only raises a request; the audio side carries it out at the start of its next block,
    // as the check after the tone shows.
    EXPECT_TRUE (tuner.resetRequest.load());
    EXPECT_TRUE (editor->tunerOverlay->isVisible());
    EXPECT_EQ (editor->tunerOverlay->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (editor->tunerIcon->getToggleState());
    EXPECT_TRUE (editor->tunerAnimator.isTimerRunning());
    EXPECT_EQ (editor->tunerAnimator.getTimerInterval(), 25);
    EXPECT_EQ (editor->tunerOverlay->readout.getDescription(), juce::String ("No note. Play a string."));
    EXPECT_EQ (editor->tunerOverlay->readout.getTitle(), juce::String ("Tuner reading"));
    EXPECT_EQ (editor->tunerOverlay->readout.getBounds(), juce::Rectangle<int> (236, 449, 680, 130));
    EXPECT_EQ (editor->tunerOverlay->getTitle(), juce::String ("Tuner"));
    EXPECT_EQ (editor->tunerOverlay->readout.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::staticText);

    // The icon stays above the overlay so that it can close it.
    const auto& children = editor->getChildren();
    // Later children are drawn in front and get the mouse first, so the icon needs the higher
    // index to stay clickable over an overlay that covers the whole editor.
    EXPECT_GT (children.indexOf (editor->tunerIcon.get()), children.indexOf (editor->tunerOverlay.get()));

    std::vector<float> tone (300);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.3 * std::sin (2.0 * pi * 110.0 * (double) i / 48000.0));
    // 300 samples leave 75 in the capture, one in four, too few for a measurement. The level
    // therefore stays at its -120 dB floor after the tick.
    f.run (tone);
    EXPECT_FALSE (tuner.resetRequest.load()) << "the next block takes the reset";
    editor->tunerTick();
    EXPECT_EQ (editor->tunerOverlay->levelDb, -120.0f) << "75 samples since opening are no window yet";
}

TEST (TunerOverlay, EscapeAClickOutsideTheIconOrTheBrowserCloseIt)
{
    enum class Way { escape, clickOutside, icon, browser, restoredSession };
    // Each way gets a fresh processor and editor, and all of them must end in the same closed
    // state: overlay hidden, capture off, timer stopped and icon released.
    for (const auto way : { Way::escape, Way::clickOutside, Way::icon, Way::browser, Way::restoredSession })
    {
        SCOPED_TRACE ((int) way);
        TarnfellProcessor processor;
        const auto editor = openEditor (processor);
        auto& overlay = *editor->tunerOverlay;
        editor->openTuner();

        switch (way)
        {
            case Way::escape:
                // Other keys are reported as not handled and leave the overlay open.
                EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
                EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                break;
            case Way::clickOutside:
                // The panel's own pixels, left and top edges included, keep it open.
                for (const auto inside : { juce::Point<float> (176.0f, 159.0f), juce::Point<float> (975.0f, 608.0f),
                                           juce::Point<float> (576.0f, 400.0f) })
                {
                    overlay.mouseDown (fixtures::mouseEventFor (overlay, inside));
                    EXPECT_TRUE (overlay.isVisible()) << inside.toString();
                }
                // One pixel left of the panel, whose first column is 176, already counts as
                // outside.
                overlay.mouseDown (fixtures::mouseEventFor (overlay, { 175.0f, 300.0f }));
                break;
            case Way::icon:
                editor->tunerIcon->onClick();
                break;
            case Way::browser:
                ASSERT_NE (editor->browser, nullptr);
                editor->browser->open();
                break;
            case Way::restoredSession:
            {
                // Restoring the session's own state changes no value, yet it still counts as a
                // restore and closes the tuner. The overlay notices on the editor's tick, not
                // inside setStateInformation.
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
                EXPECT_TRUE (overlay.isVisible()) << "until the next tick";
                editor->tunerTick();
                break;
            }
        }
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (processor.tuner.open.load());
        EXPECT_FALSE (editor->tunerAnimator.isTimerRunning());
        EXPECT_FALSE (editor->tunerIcon->getToggleState());
    }
}

TEST (TunerOverlay, OpeningItClosesTheBrowserFirst)
{
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    ASSERT_NE (editor->browser, nullptr);
    // The browser must really be open first, or its being closed afterwards would prove nothing.
    // The opposite order, the browser closing the tuner, is covered by the test of the ways to
    // close.
    editor->browser->open();
    ASSERT_TRUE (editor->browser->isOpen);
    editor->openTuner();
    EXPECT_FALSE (editor->browser->isOpen);
    EXPECT_TRUE (editor->tunerOverlay->isVisible());
    EXPECT_TRUE (processor.tuner.open.load());
}

TEST (TunerOverlay, ScreenReadersHearTheReadingAtMostOnceASecond)
{
    ClockSeam clock;
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    auto& overlay = *editor->tunerOverlay;
    std::vector<std::pair<double, juce::String>> heard;
    overlay.onAnnounce = [&] (const juce::String& text) { heard.push_back ({ testSeconds, text }); };

    editor->openTuner();
    struct Step { double seconds; int note; float cents; };
    // Opening speaks at 0.0, so 1.0 is just allowed. The texts at 1.2 and 1.4 are dropped rather
    // than queued, 1.999 is still too early, and 2.0 speaks whatever is current then. At 2.5 and
    // 3.2 the text is unchanged, so nothing is repeated.
    const Step steps[] = { { 1.0, 69, 10.0f }, { 1.2, 69, 20.0f }, { 1.4, 64, 0.0f }, { 1.999, 64, 0.0f },
                           { 2.0, 64, 0.0f }, { 2.5, 64, 0.0f }, { 3.2, 64, 0.0f } };
    float lastShown = overlay.shownCents;
    for (const auto& s : steps)
    {
        testSeconds = s.seconds;
        overlay.setReading (noteReading (s.note, s.cents), -20.0f);
        // The limit holds back speech only: the needle moves to 4 and then to 10.4 on these two
        // ticks, although the second one is not spoken.
        if (s.seconds <= 1.2)
        {
            EXPECT_NE (overlay.shownCents, lastShown) << "the needle follows every tick";
        }
        lastShown = overlay.shownCents;
    }

    const std::vector<std::pair<double, juce::String>> expected { { 0.0, "No note. Play a string." },
                                                                  { 1.0, "A, 10 cents sharp" },
                                                                  { 2.0, "E, in tune" } };
    EXPECT_EQ (heard, expected);
    EXPECT_EQ (overlay.readout.getDescription(), juce::String ("E, in tune"));

    // Reopening speaks at once, whatever was said just before.
    editor->closeTuner();
    // Only 0.1 seconds after the last announcement, so the entry expected next can appear only if
    // opening starts the limit afresh.
    testSeconds = 2.1;
    editor->openTuner();
    EXPECT_EQ (heard.back(), (std::pair<double, juce::String> { 2.1, "No note. Play a string." }));
}

TEST (TunerOverlay, SilencedMutesTheOutputOnlyWhileTheTunerIsOpen)
{
    ProcessorFixture f (4800);
    setParameter (f.processor, "tuneSilence", 1.0f);
    const auto editor = openEditor (f.processor);
    std::vector<float> tone (4800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.3 * std::sin (2.0 * pi * 196.0 * (double) i / 48000.0));
    // Runs a tenth of a second of tone and returns the loudest output sample. After each change
    // one call is made and its result dropped, so the transition does not reach the measured call.
    auto peak = [&] { return f.run (tone).getMagnitude (0, 4800); };

    peak();
    EXPECT_GT (peak(), 0.01f);
    editor->openTuner();
    peak();   // the fade
    // Exactly zero, not merely quiet: once the fade is over, nothing of the amp may remain.
    EXPECT_EQ (peak(), 0.0f);
    editor->closeTuner();
    peak();
    EXPECT_GT (peak(), 0.01f);

    setParameter (f.processor, "tuneSilence", 0.0f);
    editor->openTuner();
    peak();
    EXPECT_GT (peak(), 0.01f) << "sound through";
}

TEST (TunerOverlay, TheSoundChoiceHasItsKeysWithArtAndAButtonGroupWithout)
{
    TarnfellProcessor processor;
    const auto editor = openEditor (processor);
    auto& overlay = *editor->tunerOverlay;
    editor->openTuner();
    ASSERT_TRUE (overlay.hasTunerArt());
    EXPECT_FALSE (overlay.soundGroup.isVisible());
    ASSERT_EQ (overlay.soundKeys.keys.size(), 2);
    // The two keys are centred in the 800 pixel panel: 216 pixels are free on either side and 16
    // lie between them.
    EXPECT_EQ (overlay.soundKeys.keys[0]->getBounds(), juce::Rectangle<int> (392, 519, 176, 52));
    EXPECT_EQ (overlay.soundKeys.keys[1]->getBounds(), juce::Rectangle<int> (584, 519, 176, 52));
    EXPECT_EQ (overlay.lowerKey.getBounds(), juce::Rectangle<int> (800, 399, 32, 32));
    for (auto* key : overlay.soundKeys.keys)
    {
        EXPECT_TRUE (key->isVisible());
        EXPECT_TRUE (key->getHelpText().startsWith ("Sound through: you keep hearing the amp"));
    }

    overlay.soundKeys.keys[1]->triggerClick();
    // triggerClick posts a message instead of calling the handler, so the parameter changes only
    // once the message loop has run.
    fixtures::pumpMessages (50);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("tuneSilence")->load(), 1.0f);
    EXPECT_EQ (overlay.soundKeys.selected, 1);
}

TEST (TunerOverlay, WithoutItsPanelArtTheOverlayDrawsItsOwnPanelAndShowsTheButtonGroup)
{
    TarnfellProcessor processor;
    // Built directly because openEditor always uses the full art. The art source is static and so
    // outlives this editor.
    TarnfellEditor editor (processor, artWithoutTunerPanel());
    editor.setSize (1152, 768);
    auto& overlay = *editor.tunerOverlay;
    editor.openTuner();
    settle (overlay, noteReading (66, 7.0f));

    EXPECT_FALSE (overlay.hasTunerArt());
    EXPECT_EQ (overlay.panelRect(), juce::Rectangle<float> (176.0f, 124.0f, 800.0f, 440.0f));
    // Just one of the two sound controls may show: the button group here, the art keys when the
    // panel image is present. Both write the same choice, so showing both would duplicate it.
    EXPECT_TRUE (overlay.soundGroup.isVisible());
    EXPECT_EQ (overlay.soundGroup.getBounds(), juce::Rectangle<int> (576, 142, 370, 48));
    for (auto* key : overlay.soundKeys.keys)
        EXPECT_FALSE (key->isVisible());
    EXPECT_EQ (overlay.lowerKey.getBounds(), juce::Rectangle<int> (776, 496, 40, 40));
    EXPECT_EQ (overlay.raiseKey.getBounds(), juce::Rectangle<int> (906, 496, 40, 40));
    // The readout keeps its offset from the panel's corner in both layouts: 60 across and 290
    // down, giving 414 from 124 here and 449 from 159 with the art.
    EXPECT_EQ (overlay.readout.getBounds(), juce::Rectangle<int> (236, 414, 680, 130));


    // A press just outside the drawn panel closes it.
    overlay.mouseDown (fixtures::mouseEventFor (overlay, { 176.0f, 124.0f }));
    EXPECT_TRUE (overlay.isVisible());
    // The panel covers rows 124 to 563, so 564 is the first row below it, while the corner pressed
    // before still belongs to it.
    overlay.mouseDown (fixtures::mouseEventFor (overlay, { 600.0f, 564.0f }));
    EXPECT_FALSE (overlay.isVisible());

}
