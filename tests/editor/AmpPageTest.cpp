/*
 * Tests the editor's amp page: the slide to its lower view, the microphone's place, drag, key
 * steps and hit area, the keys disabled by an IR, and art with missing or flat rectangles. Most
 * tests take an editor from lowerView, set parameters on the processor and check the editor's
 * state or its drawn pixels. MicDrag sends mouse events straight to the grip, while GestureCounter
 * shows what reaches a parameter. Expected places are worked out from the skin's own rectangles,
 * so they follow the art.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PageTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"

#include "engine/Choices.h"

#include <gtest/gtest.h>

using fixtures::pumpMessages;
using editortest::setParameter;
using pagetest::FakeClock;
using pagetest::GestureCounter;

namespace
{
juce::Rectangle<float> artRect (TarnfellEditor& editor, const juce::String& name)
{
    return editor.getSkin().description.getRect (name, {});
}

// The lower view of the amp page, laid out at scale 1.
std::unique_ptr<TarnfellEditor> lowerView (TarnfellProcessor& processor)
{
    auto editor = editortest::artEditor (processor);
    editor->setPage (2);
    editor->setSize (1152, 768);     // scale 1, whatever size an earlier editor left
    editor->setAmpDown (true, false);
    // The tests below give drags in pixels and compare design rectangles with no conversion, which
    // holds only at scale 1.
    EXPECT_FLOAT_EQ (editor->getDesignScale(), 1.0f);
    return editor;
}

// Plays a mouse drag on the grip. The offsets given to drag count from the press point, not from
// the previous call: (0, -8) after (7, -7) is 8 pixels straight up from the start. The start is
// the grip's centre at construction, so the grip must be laid out by then.
struct MicDrag
{
    explicit MicDrag (TarnfellEditor& e) : editor (e), grip (e.micGrip), start (grip.getLocalBounds().getCentre().toFloat()) {}

    void press()                        { grip.mouseDown (fixtures::mouseEventFor (grip, start, juce::ModifierKeys::leftButtonModifier, start)); }
    void drag (float dx, float dy)
    {
        grip.mouseDrag (fixtures::mouseEventFor (grip, start + juce::Point<float> (dx, dy), juce::ModifierKeys::leftButtonModifier, start, true));
    }
    void release()                      { grip.mouseUp (fixtures::mouseEventFor (grip, start, juce::ModifierKeys(), start, true)); }

    TarnfellEditor& editor;
    TarnfellEditor::MicGrip& grip;
    juce::Point<float> start;
};
} // namespace

TEST (AmpPage, TheViewSlidesOnASmoothstepOverAQuarterSecond)
{
    // Time moves only through this clock and slideTick is called by hand, so every frame falls at
    // an exact moment.
    FakeClock clock (50.0);
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    editor->setPage (2);
    const float target = artRect (*editor, "ampSlide1x12").getY();
    // With a target of 0 the offsets below would match even if nothing slid.
    ASSERT_GT (target, 0.5f);

    editor->speakersKey.triggerClick();
    // triggerClick posts its click as a message, so nothing has changed until the queue is pumped.
    pumpMessages (0);
    ASSERT_TRUE (editor->sliding);
    EXPECT_EQ (editor->slideAnimator.getTimerInterval(), 16);
    EXPECT_FALSE (editor->irStrip->isVisible()) << "the lower view's controls wait for the slide's end";
    EXPECT_FALSE (editor->speakersKey.isVisible());
    EXPECT_FALSE (editor->cabKeys.keys[0]->isVisible());

    // The smoothstep is 3t² - 2t³ over 250 ms. At 62.5 ms t is 0.25, which gives 0.1875 - 0.03125
    // = 0.15625; at 125 ms it gives one half.
    const struct { double ms; double s; } frames[] = { { 0.0, 0.0 }, { 62.5, 0.15625 }, { 125.0, 0.5 } };
    double elapsed = 0.0;
    for (const auto& f : frames)
    {
        // The table holds times since the click, while the clock takes steps, so only the
        // difference is added.
        clock.advanceMs (f.ms - elapsed);
        elapsed = f.ms;
        editor->slideTick();
        EXPECT_NEAR (editor->slideOffset, target * f.s, 1.0e-3) << f.ms;
    }

    // A second click half way slides back from where the picture is.
    editor->speakersKey.triggerClick();
    pumpMessages (0);
    EXPECT_FALSE (editor->ampDown);
    EXPECT_FLOAT_EQ (editor->slideFrom, target * 0.5f);
    EXPECT_FLOAT_EQ (editor->slideTo, 0.0f);
    // The way back takes the full 250 ms although it covers half the distance: still moving at
    // 249, done at 250.
    clock.advanceMs (249.0);
    editor->slideTick();
    EXPECT_TRUE (editor->sliding);
    clock.advanceMs (1.0);
    editor->slideTick();
    EXPECT_FALSE (editor->sliding);
    EXPECT_FLOAT_EQ (editor->slideOffset, 0.0f);
    EXPECT_FALSE (editor->slideAnimator.isTimerRunning());

    // Off the amp page the view changes at once.
    editor->setPage (0);
    // The second click left ampDown false, so this call has a real change to make.
    editor->setAmpDown (true, true);
    EXPECT_FALSE (editor->sliding);
    EXPECT_FLOAT_EQ (editor->slideOffset, target);
    EXPECT_FALSE (editor->slideAnimator.isTimerRunning());
}

TEST (AmpPage, TheMicrophoneStandsByPositionAndGrowsBackByDistance)
{
    TarnfellProcessor processor;
    const auto editor = lowerView (processor);
    const auto cap = artRect (*editor, "ampMicCap1x12"), edge = artRect (*editor, "ampMicEdge1x12");

    const struct { float p, d; } cases[] = { { 0, 0 }, { 0.5f, 0 }, { 1, 0 }, { 0, 1 }, { 0.5f, 1 }, { 1, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.p) + " " + juce::String (c.d));
        setParameter (processor, "micPosition", c.p);
        setParameter (processor, "micDistance", c.d);
        // The edge rectangle marks the middle of the range: position 0.5 puts the microphone on
        // it, and position 1 twice as far from the cap.
        const float x = cap.getX() + (edge.getX() - cap.getX()) * 2.0f * c.p;
        // Full distance adds 120 pixels of height, and the width grows by the same factor. For a
        // cap 100 wide and 240 high, f is 1.5: the width becomes 150, and the left edge moves 20
        // to the left, 0.4 of the 50 gained.
        const float f = (c.d * 120.0f + cap.getHeight()) / cap.getHeight();
        const auto r = editor->micRect ("amp", "1x12");
        EXPECT_NEAR (r.getX(), x - 0.4f * cap.getWidth() * (f - 1.0f), 1.0e-3);
        EXPECT_NEAR (r.getBottom(), cap.getBottom(), 1.0e-3) << "the bottom edge stays";
        EXPECT_NEAR (r.getHeight(), cap.getHeight() + 120.0f * c.d, 1.0e-3);
        EXPECT_NEAR (r.getWidth(), cap.getWidth() * f, 1.0e-3);
    }

    const struct { float p, d; const char* title; } titles[] = {
        // Halves go to the even number: 2.5 cm reads 2. (The parameter stores 0.525 a little above it.)
        { 0.5f, 0.25f, "Microphone, 10 cm off the centre, 8 cm back" },
        { 0.125f, 0.05f, "Microphone, 2 cm off the centre, 2 cm back" },
        { 1.0f, 1.0f, "Microphone, 20 cm off the centre, 30 cm back" },
    };
    // The spans are 20 cm and 30 cm. Position 0.125 is 2.5 cm and goes down to 2, while distances
    // 0.25 and 0.05 are 7.5 and 1.5 cm and go up to 8 and 2, their even neighbours.
    for (const auto& t : titles)
    {
        setParameter (processor, "micPosition", t.p);
        setParameter (processor, "micDistance", t.d);
        EXPECT_EQ (editor->micGrip.getTitle(), t.title);
    }
}

TEST (AmpPage, AMicrophoneDragIsOneGesturePerParameter)
{
    TarnfellProcessor processor;
    setParameter (processor, "micPosition", 0.25f);
    setParameter (processor, "micDistance", 0.2f);
    const auto editor = lowerView (processor);
    ASSERT_TRUE (editor->micGrip.isVisible());
    // The counters are attached to the processor's parameters, so they can still be read once the
    // editor is gone.
    GestureCounter position (*processor.apvts.getParameter ("micPosition")),
                   distance (*processor.apvts.getParameter ("micDistance"));
    MicDrag mouse (*editor);

    mouse.press();
    // Diagonally this is 9.9 pixels from the press, so the check also rules out a threshold of 8
    // on the straight-line distance.
    mouse.drag (7.0f, -7.0f);
    EXPECT_EQ (position.begins + distance.begins, 0) << "7 pixels are no drag";
    // A purely vertical move opens the gestures of both parameters, since one drag may go on to
    // change either.
    mouse.drag (0.0f, -8.0f);
    EXPECT_EQ (position.begins, 1);
    EXPECT_EQ (distance.begins, 1);
    EXPECT_EQ (position.changes + distance.changes, 0) << "the first 8 pixels are not applied";

    // Only the vertical travel loses the 8 pixels that started the drag: the position goes to 0.25
    // + 45 / 180 = 0.5, the distance to 0.2 + 60 / 120 = 0.7.
    mouse.drag (45.0f, -68.0f);     // a quarter of the 180-pixel span right, 60 pixels up
    EXPECT_NEAR (editor->normalisedValue ("micPosition"), 0.5f, 0.002f);
    EXPECT_NEAR (editor->normalisedValue ("micDistance"), 0.7f, 0.002f);
    // Far past both ends the values stop at 0, and the gesture opened before stays the only one.
    mouse.drag (-900.0f, 900.0f);
    EXPECT_FLOAT_EQ (editor->normalisedValue ("micPosition"), 0.0f);
    EXPECT_FLOAT_EQ (editor->normalisedValue ("micDistance"), 0.0f);
    EXPECT_EQ (position.begins, 1);
    mouse.release();
    EXPECT_EQ (position.ends, 1);
    EXPECT_EQ (distance.ends, 1);
    EXPECT_EQ (editor->micDragState, -1);

    // Automation choosing the IR hides the grip mid-drag: both gestures still end, and the grip drags again later.
    mouse.press();
    mouse.drag (0.0f, -30.0f);
    EXPECT_EQ (position.begins, 2);
    setParameter (processor, "cab", (float) CabChoice::ir);
    EXPECT_FALSE (editor->micGrip.isVisible());
    EXPECT_EQ (position.ends, 2);
    EXPECT_EQ (distance.ends, 2);
    // Mouse events may still arrive after the grip is hidden. They must neither begin a new
    // gesture nor end the old one twice.
    mouse.drag (0.0f, -60.0f);
    mouse.release();
    EXPECT_EQ (position.begins, 2);
    EXPECT_EQ (distance.ends, 2);
    setParameter (processor, "cab", (float) CabChoice::open1x12);
    ASSERT_TRUE (editor->micGrip.isVisible());
    mouse.press();
    mouse.drag (0.0f, -30.0f);
    EXPECT_EQ (distance.begins, 3);

    // Closing the window mid-drag ends what it began.
    const_cast<std::unique_ptr<TarnfellEditor>&> (editor).reset();
    EXPECT_EQ (position.ends, 3);
    EXPECT_EQ (distance.ends, 3);
}

TEST (AmpPage, TheArrowKeysMoveTheMicrophoneInSteps)
{
    TarnfellProcessor processor;
    const auto editor = lowerView (processor);
    GestureCounter position (*processor.apvts.getParameter ("micPosition"));

    // A step is 0.02, as the row from 0.5 shows. The other rows start 0.01 from an end, so their
    // step is cut off at the limit.
    const struct { int key; const char* id; float from, to; } cases[] = {
        { juce::KeyPress::rightKey, "micPosition", 0.99f, 1.0f }, { juce::KeyPress::leftKey, "micPosition", 0.01f, 0.0f },
        { juce::KeyPress::upKey, "micDistance", 0.5f, 0.52f },    { juce::KeyPress::downKey, "micDistance", 0.01f, 0.0f },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, c.id, c.from);
        EXPECT_TRUE (editor->micGrip.keyPressed (juce::KeyPress (c.key)));
        EXPECT_NEAR (editor->normalisedValue (c.id), c.to, 1.0e-4) << c.id;
    }
    // Two of the four rows move the position, and each key press is a complete gesture of its own.
    EXPECT_EQ (position.begins, 2);
    EXPECT_EQ (position.ends, 2);

    setParameter (processor, "micPosition", 1.0f);
    // The key still counts as handled here although no value changes; a key with no meaning for
    // the microphone, as below, returns false.
    EXPECT_TRUE (editor->micGrip.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (position.begins, 2) << "nothing to set at the end of the range, so no gesture";
    EXPECT_FALSE (editor->micKey (juce::KeyPress ('a')));
}

TEST (AmpPage, TheMicrophoneTakesTheMouseOnlyOnItsOpaquePixels)
{
    TarnfellProcessor processor;
    const auto editor = lowerView (processor);
    const auto* art = editor->getSkin().findImage (editor->micArtName ("amp", "1x12"));
    ASSERT_NE (art, nullptr);
    const auto& image = art->getImageForScale (1.0f);
    // micRect ignores the slide of the view, so the offset is taken off to get where the
    // microphone is seen.
    const auto r = editor->micRect ("amp", "1x12").translated (0.0f, -editor->slideOffset);
    const auto area = editor->getDesignArea();
    const auto editorPoint = [&] (int ix, int iy)
    {
        // Maps the centre of an image pixel, hence the added half, to editor coordinates. The
        // design area's origin is added because the rectangle is relative to it.
        return juce::Point<float> (r.getX() + ((float) ix + 0.5f) * r.getWidth() / (float) image.getWidth() + (float) area.getX(),
                                   r.getY() + ((float) iy + 0.5f) * r.getHeight() / (float) image.getHeight() + (float) area.getY());
    };

    int opaque = 0, clear = 0;
    for (int iy = 0; iy < image.getHeight(); iy += 3)
        for (int ix = 0; ix < image.getWidth(); ix += 3)
        {
            const int alpha = image.getPixelAt (ix, iy).getAlpha();
            // Alphas from 40 to 80 are left out, so the test does not depend on the exact
            // threshold or on soft edge pixels that scaling could tip either way.
            if (alpha > 80 || alpha < 40)
            {
                EXPECT_EQ (editor->micHitTest (editorPoint (ix, iy)), alpha > 80) << ix << ", " << iy;
                ++(alpha > 80 ? opaque : clear);
            }
        }
    // Without these counts, an image that is all clear or all opaque would pass with one side
    // never tried.
    EXPECT_GT (opaque, 10);
    EXPECT_GT (clear, 10);
    EXPECT_FALSE (editor->micHitTest ({ r.getX() - 2.0f, r.getCentreY() }));
}

TEST (AmpPage, WithAnIrTheSpeakerAndMicrophoneKeysAreDisabledAndSaySo)
{
    TarnfellProcessor processor;
    const auto editor = lowerView (processor);
    const juce::String suffix (", not used with an IR");
    // The order covers entering the IR, leaving it, and choosing it again while it is already
    // chosen.
    const struct { int cab; bool ir; } steps[] = { { CabChoice::ir, true }, { CabChoice::torn, false }, { CabChoice::ir, true },
                                                   { CabChoice::ir, true }, { CabChoice::open1x12, false } };
    for (const auto& step : steps)
    {
        setParameter (processor, "cab", (float) step.cab);
        editor->applyCabEnablement();       // once more, as a second change would: the suffix never doubles
        for (auto* row : { &editor->speakerKeys, &editor->micKeys })
            for (auto* key : row->keys)
            {
                const auto text = key->getDescription();
                EXPECT_EQ (key->isEnabled(), ! step.ir) << text;
                EXPECT_EQ (text.endsWith (suffix), step.ir) << text;
                // The two searches agree when the suffix occurs once, and also when it is absent,
                // as both then give -1.
                EXPECT_EQ (text.indexOf (suffix), text.lastIndexOf (suffix)) << text;
            }
        EXPECT_EQ (editor->speakerGroup.isEnabled(), ! step.ir);
        EXPECT_EQ (editor->micTypeGroup.isEnabled(), ! step.ir);
        if (step.ir)
        {
            EXPECT_FALSE (editor->micGrip.isVisible());
        }
    }
}

// The recolouring against its formulas, read off the plate drawn plainly beside it.
TEST (AmpPage, DisabledKeysTurnGreyAndThePlateRoundThemTakesTheTint)
{
    TarnfellProcessor processor;
    const auto editor = lowerView (processor);
    const auto& art = editor->getSkin().description;
    // Both images start empty and get the same plate, so they differ only by what drawDisabledKeys
    // does.
    const auto render = [&] (bool disabled)
    {
        juce::Image image (juce::Image::ARGB, 1152, 768, true);
        juce::Graphics g (image);
        editor->drawArt (g, "ampCabPlate", art.getRect ("ampCabPlate", {}), 0.0f);
        if (disabled)
            editor->drawDisabledKeys (g, "ampSpeaker", 3);
        return image;
    };
    const auto plain = render (false), greyed = render (true);

    const auto key = art.getRect ("ampSpeaker1Down", {});
    const auto core = greyed.getPixelAt ((int) key.getCentreX(), (int) key.getCentreY());
    // Grey means equal channels; a difference of 1 leaves room for rounding.
    EXPECT_NEAR (core.getRed(), core.getGreen(), 1);
    EXPECT_NEAR (core.getGreen(), core.getBlue(), 1);

    // A plate pixel between the keys' area and its border, more than 5 pixels in: 68 % of the way to the tint,
    // unless it is amber.
    const auto first = art.getRect ("ampSpeaker0Down", {});
    const int x = (int) first.getX() - 1, y = (int) first.getY() - 12;
    const auto before = plain.getPixelAt (x, y), after = greyed.getPixelAt (x, y);
    const float r = before.getFloatRed(), gr = before.getFloatGreen(), b = before.getFloatBlue();
    // Near 1 for amber, 0 for neutral colours. Red 0.8, green 0.6 and blue 0.2 give 1.6 and 2,
    // both limited to 1, so the pixel keeps its colour. A grey gives -0.08 / 0.2, limited to 0,
    // and takes the full tint.
    const float amber = juce::jlimit (0.0f, 1.0f, (juce::jmin (gr, r) - b - 0.08f) / 0.2f) * juce::jlimit (0.0f, 1.0f, (r - 0.5f) / 0.15f);
    const juce::Colour tint (0xfff0ba40);
    const float e = juce::jlimit (0.0f, 1.0f, 5.0f / 5.0f);
    // With e at 1 and amber at 0 this comes down to c + (t - c) * 0.68: a channel of 0.2 under a
    // tint of 0.9 becomes 0.676, about 172 of 255.
    const auto expected = [&] (float c, float t) { return 255.0f * (c + (c + (t - c) * 0.68f - c) * e * (1.0f - amber)); };
    EXPECT_NEAR (after.getRed(), expected (r, tint.getFloatRed()), 2.0f);
    EXPECT_NEAR (after.getGreen(), expected (gr, tint.getFloatGreen()), 2.0f);
    EXPECT_NEAR (after.getBlue(), expected (b, tint.getFloatBlue()), 2.0f);
    // An amber pixel would meet the formula without changing, so this makes sure that the chosen
    // point was tinted.
    EXPECT_NE (after, before);
}

namespace
{
// The product's art with the 1x12's microphone rectangles changed: no condenser place, and a dynamic base
// without height.
const qv::ArtSource& artWithFlatMicrophone()
{
    // Static because the lookup below returns a pointer into this string, which must stay valid
    // after the call. It also lets the lambda use the string without a capture.
    static const std::string json = []
    {
        int size = 0;
        const char* data = TarnfellArtData::getNamedResource ("art_json", size);
        auto art = juce::JSON::parse (juce::String::fromUTF8 (data, size));
        auto* layout = art.getProperty ("layout", {}).getDynamicObject();
        layout->removeProperty ("ampMicCondenser1x12");
        auto cap = layout->getProperty ("ampMicCap1x12");      // shares the array it reads
        cap[3] = 0;
        return juce::JSON::toString (art).toStdString();
    }();
    static const qv::ArtSource source { TarnfellArtData::namedResourceList, TarnfellArtData::namedResourceListSize,
                                        [] (const char* name, int& size) -> const char*
    {
        // Only the layout is replaced; every other name, the images included, still comes from the
        // product's own data.
        if (juce::String (name) == "art_json")
        {
            size = (int) json.size();
            return json.data();
        }
        return TarnfellArtData::getNamedResource (name, size);
    } };
    return source;
}
} // namespace

TEST (AmpPage, MissingOrFlatMicrophoneArtStaysFiniteAndEmpty)
{
    TarnfellProcessor processor;
    TarnfellEditor editor (processor, artWithFlatMicrophone());
    editor.setSize (1152, 768);
    editor.setPage (2);
    editor.setAmpDown (true, false);
    const auto& art = editor.getSkin().description;
    const auto cap = art.getRect ("ampMicCap1x12", {});
    ASSERT_EQ (cap.getHeight(), 0.0f);

    // The growth factor divides by the cap's height, which is 0 here, so at this distance an
    // unguarded division would give infinity.
    setParameter (processor, "micDistance", 1.0f);
    // The dynamic tries the rectangle without height, and the condenser the rectangle that was
    // removed.
    for (const int type : { MicChoice::dynamic, MicChoice::condenser })
    {
        setParameter (processor, "micType", (float) type);
        EXPECT_EQ (editor.micArtName ("amp", "1x12"), "ampMicDynamic") << "a condenser without its place is drawn as a dynamic";
        const auto r = editor.micRect ("amp", "1x12");
        EXPECT_TRUE (std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth()) && std::isfinite (r.getHeight()));
        // The 120 pixels that full distance normally adds must not appear either: a flat base
        // stays flat, and its left edge does not move.
        EXPECT_EQ (r.getHeight(), 0.0f);
        EXPECT_FLOAT_EQ (r.getX(), cap.getX());
        EXPECT_TRUE (editor.micGrip.getBounds().isEmpty()) << "the grip has no area";
    }
}
