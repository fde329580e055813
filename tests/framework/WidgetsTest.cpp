/*
 * Checks the lamp, lane, selector and readout widgets by driving their setters and reading the
 * results back. Each drawn widget is sized and rendered to an image without a window, and single
 * pixels are compared with expected colours. For art-based drawing, WidgetArt supplies strips of
 * red, lime and blue frames, so the colour found tells which frame was drawn. Selector clicks go
 * straight into mouseDown, with a subclass counting popups instead of opening them.
 */
#include "FrameworkFixtures.h"

#include "framework/DevReadout.h"
#include "framework/Lamp.h"
#include "framework/Lane.h"
#include "framework/Palette.h"
#include "framework/Selector.h"

using fixtures::near;
using fixtures::pixel;
using qv::Palette;

namespace
{
// Overriding showPopup keeps a real menu from opening and leaves a count that the test can read.
struct SpySelector : qv::Selector
{
    using qv::Selector::Selector;
    void showPopup() override                  { ++popups; }
    int popups = 0;
};

// In strip order, so threeColours[i] is the colour that frame i must show.
const juce::Colour threeColours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };

// Declaration order matters: the store is built from the table's source and the skin from a raw
// pointer to the store. Destruction runs backwards, so the skin goes first and the table last.
struct WidgetArt
{
    WidgetArt()
    {
        table.add ("lamp1x_png", fixtures::makeStripPng ({ std::begin (threeColours), std::end (threeColours) }, 6, 6))
             .add ("selector1x_png", fixtures::makeStripPng ({ std::begin (threeColours), std::end (threeColours) }, 6, 6));
        store = std::make_unique<qv::ArtStore> (table.source());
        skin = qv::Skin (store.get());
    }

    fixtures::ArtTable table;
    std::unique_ptr<qv::ArtStore> store;
    qv::Skin skin;
};

juce::Image snapshot (juce::Component& c)
{
    // The area is the component's own bounds, so image pixels and component coordinates agree.
    return c.createComponentSnapshot (c.getLocalBounds(), false);
}
}

TEST (Lamp, ShowsItsStateInColourOrFrame)
{
    WidgetArt art;
    struct Case { int state; juce::Colour colour; int frame; };
    // States 7 and -1 lie outside the three known ones: the plain lamp turns to the accent colour
    // and the drawn lamp shows the last frame, 2.
    const Case cases[] = { { 0, Palette::outline, 0 }, { 1, Palette::warning, 1 }, { 2, Palette::good, 2 },
                           { 7, Palette::accent, 2 }, { -1, Palette::accent, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        qv::Lamp plain ("Power"), drawn ("Power");
        drawn.skin = &art.skin;

        for (auto* lamp : { &plain, &drawn })
        {
            lamp->setSize (20, 20);
            lamp->setState (c.state, "on");
        }

        EXPECT_TRUE (near (pixel (snapshot (plain), 10, 10), c.colour));
        EXPECT_TRUE (near (pixel (snapshot (drawn), 10, 10), threeColours[c.frame]));
    }

    // d = 20: the lamp is 15.2 across at an inset of 2.4; the halo reaches 20.8 and is clipped.
    qv::Lamp lamp ("Power");
    lamp.setSize (20, 20);
    lamp.setState (0, {});
    // Column 0 lies left of the lamp's edge at 2.4, so any alpha found there comes from the halo
    // alone.
    EXPECT_EQ (pixel (snapshot (lamp), 0, 10).getAlpha(), 0) << "no halo when off";
    lamp.setState (2, "good");
    EXPECT_GT (pixel (snapshot (lamp), 0, 10).getAlpha(), 0) << "the halo when lit";
    EXPECT_LT (pixel (snapshot (lamp), 0, 10).getAlpha(), 80);
}

TEST (Lamp, SpeaksItsState)
{
    qv::Lamp lamp ("Tuner");
    lamp.setSize (10, 10);
    EXPECT_EQ (lamp.getDescription(), "Tuner: off");
    // Both flags start as true, so a false afterwards must have been written by the call.
    bool clicks = true, childClicks = true;
    lamp.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    lamp.setState (1, "sharp");
    EXPECT_EQ (lamp.getDescription(), "Tuner: sharp");
    lamp.setState (1, "flat");
    EXPECT_EQ (lamp.getDescription(), "Tuner: flat") << "the same state with a new text";
    lamp.setState (1, {});
    EXPECT_EQ (lamp.getDescription(), "Tuner: off");
    // An unknown state is stored as given, not clamped.
    lamp.setState (-3, {});
    EXPECT_EQ (lamp.getState(), -3);
}

TEST (Lane, DrawsItsLevelAndMarkers)
{
    qv::Lane lane ("Level");
    lane.setSize (100, 10);

    // 100 x 10: inset 2.2, inner 95.6 x 5.6.
    lane.setValue (0.5f, {});
    auto image = snapshot (lane);
    EXPECT_TRUE (near (pixel (image, 3, 5), Palette::accent));
    EXPECT_TRUE (near (pixel (image, 49, 5), Palette::accent));
    EXPECT_FALSE (near (pixel (image, 51, 5), Palette::accent, 40)) << "the bar ends at 2.2 + 47.8";

    lane.setValue (1.3f, {});
    EXPECT_FLOAT_EQ (lane.getValue(), 1.0f);
    EXPECT_TRUE (near (pixel (snapshot (lane), 96, 5), Palette::accent)) << "a full bar";
    lane.setValue (-0.2f, {});
    EXPECT_FLOAT_EQ (lane.getValue(), 0.0f);
    EXPECT_FALSE (near (pixel (snapshot (lane), 3, 5), Palette::accent, 40)) << "no bar";

    lane.setValue (0.5f, {});
    // A step of 0.001 is dropped when the text is empty, but the same step with text is taken,
    // since the words have to be updated.
    lane.setValue (0.501f, {});
    EXPECT_FLOAT_EQ (lane.getValue(), 0.5f) << "too small a change without words";
    lane.setValue (0.501f, "half");
    EXPECT_FLOAT_EQ (lane.getValue(), 0.501f);
    EXPECT_EQ (lane.getDescription(), "Level: half");
    lane.setValue (0.7f, {});
    EXPECT_EQ (lane.getDescription(), "Level: half") << "empty text leaves the description";

    // An empty bar leaves nothing but the markers to colour the sampled pixels.
    lane.setValue (0.0f, {});
    lane.setMarker (0, 0.0f, juce::Colours::lime, "low");
    lane.setMarker (1, 1.0f, juce::Colours::magenta, "high");
    // Indices 4 and -1 are out of range. Had either been accepted, its marker would sit at 2.2 +
    // 47.8 = 50, which is where yellow is looked for below.
    lane.setMarker (4, 0.5f, juce::Colours::yellow, "ignored");
    lane.setMarker (-1, 0.5f, juce::Colours::yellow, "ignored");
    image = snapshot (lane);
    EXPECT_TRUE (near (pixel (image, 2, 0), juce::Colours::lime, 40)) << "its left edge at 1.2";
    EXPECT_TRUE (near (pixel (image, 97, 9), juce::Colours::magenta, 40)) << "its left edge at 96.8";
    EXPECT_FALSE (near (pixel (image, 50, 5), juce::Colours::yellow, 60));
    EXPECT_EQ (lane.getMarker (2).shown, false);

    lane.clearMarkers();
    EXPECT_FALSE (lane.getMarker (0).shown);
    EXPECT_FALSE (near (pixel (snapshot (lane), 2, 0), juce::Colours::lime, 40));
}

TEST (Selector, StepsThroughItsItemsOnALeftClickInModeOne)
{
    // The second argument is the mode: 1 steps on a left click, 0 opens the menu.
    SpySelector stepping ("Cab", 1), menu ("Cab", 0), empty ("Cab", 1);

    for (auto* selector : { &stepping, &menu, &empty })
        selector->setSize (60, 20);

    stepping.addItemList ({ "One", "Two", "Three" }, 1);
    menu.addItemList ({ "One", "Two", "Three" }, 1);

    int changes = 0;
    stepping.onChange = [&] { ++changes; };
    std::vector<int> seen;

    for (int i = 0; i < 4; ++i)
    {
        stepping.mouseDown (fixtures::mouseEventFor (stepping, { 5, 5 }));
        seen.push_back (stepping.getSelectedItemIndex());
    }

    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 2, 0 })) << "an unselected box starts at the first item";
    EXPECT_EQ (changes, 4) << "each step notifies at once";

    // A right click goes to the combo box's own handling, which in JUCE opens no menu for a popup-menu click.
    stepping.mouseDown (fixtures::mouseEventFor (stepping, { 5, 5 }, juce::ModifierKeys::rightButtonModifier));
    menu.mouseDown (fixtures::mouseEventFor (menu, { 5, 5 }));
    empty.mouseDown (fixtures::mouseEventFor (empty, { 5, 5 }));
    // JUCE's combo box posts its popup as a message instead of opening it inside mouseDown, so the
    // counts are right only after the queue has run.
    fixtures::pumpMessages();
    EXPECT_EQ (stepping.getSelectedItemIndex(), 0) << "a right click does not step";
    EXPECT_EQ (stepping.popups, 0);
    EXPECT_EQ (menu.popups, 1) << "mode 0 opens the menu";
    EXPECT_EQ (empty.popups, 1) << "with no items there is nothing to step to";
    EXPECT_EQ (stepping.getTitle(), "Cab");
    EXPECT_EQ (stepping.getDescription(), "Cab");
}

TEST (Selector, DrawsTheSelectedFrameWhenItHasArt)
{
    WidgetArt art;
    qv::Selector selector ("Cab", 1);
    selector.setSize (30, 30);
    selector.addItemList ({ "One", "Two", "Three" }, 1);
    selector.setSelectedItemIndex (1, juce::dontSendNotification);

    // A name without art must leave the selector usable: hasArt() is false and the text keeps its
    // normal colour.
    selector.setSkin (&art.skin, "missing");
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), Palette::text);
    // The image is dropped; this only runs the drawing path without art.
    snapshot (selector);

    selector.setSkin (&art.skin, "selector");
    EXPECT_TRUE (selector.hasArt());
    // With art the text turns transparent, so that the item's name is not painted over the frame.
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);
    EXPECT_TRUE (near (pixel (snapshot (selector), 15, 15), threeColours[1]));
    selector.setSelectedItemIndex (2, juce::dontSendNotification);
    EXPECT_TRUE (near (pixel (snapshot (selector), 15, 15), threeColours[2]));
}

TEST (DevReadout, IsHiddenSilentAndInert)
{
    qv::DevReadout readout;
    readout.setText ("42");
    EXPECT_FALSE (readout.isVisible());
    EXPECT_FALSE (readout.isAccessible());
    bool clicks = true, childClicks = true;
    readout.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}
