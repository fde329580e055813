/*
 * Checks the geometry that maps a fixed design size onto an editor of any size, and the editor
 * base class built on it. The first tests call the free functions with worked numbers; the later
 * ones open a test editor, resize it and read back child bounds, recorded content areas or
 * snapshot pixels. An editor takes its art from a shared store, so several tests count table
 * lookups or released bytes to see when art is built and dropped. The numbers assume a design of
 * 1152 x 768 unless a test passes another.
 */
#include "FrameworkFixtures.h"

#include "framework/AboutPanel.h"
#include "framework/DesignGeometry.h"
#include "framework/Knob.h"
#include "framework/Palette.h"

using fixtures::near;
using fixtures::pixel;

namespace
{
using Rect = juce::Rectangle<int>;

// Adds two entries, so one build of a store from this table alone costs two lookups. The table is
// returned so that more entries can be chained on.
fixtures::ArtTable& addLogo (fixtures::ArtTable& table)
{
    return table.add ("logo1x_png", fixtures::makeSolidPng (8, 8, juce::Colours::red))
                .add ("logo2x_png", fixtures::makeSolidPng (16, 16, juce::Colours::red));
}

// Makes a processor that believes it runs under the AAX wrapper; the setting is thread-local and sticks, so it
// is put back at once.
std::unique_ptr<fixtures::TestProcessor> makeProcessorUnder (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<fixtures::TestProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
}

TEST (DesignGeometry, MapsTheDesignIntoTheLargestCentredRectangle)
{
    struct Case { int width, height; Rect area; float scale; };
    // The scale is the smaller of width / 1152 and height / 768, and the spare space is split
    // evenly. For 1000 x 1000 the height is 666.67, rounded to 667, and the top is (1000 - 666.67)
    // / 2 = 166.67, rounded to 167. Halving the rounded height would give 166.5, which rounds to
    // 166.
    const Case cases[] = {
        { 1152, 768, { 0, 0, 1152, 768 },   1.0f },
        { 2304, 768, { 576, 0, 1152, 768 }, 1.0f },
        { 1000, 1000, { 0, 167, 1000, 667 }, 1000.0f / 1152.0f },
        { 578, 384, { 1, 0, 576, 384 },     0.5f },
        { 1728, 1152, { 0, 0, 1728, 1152 }, 1.5f },
        { 1, 1, { 0, 0, 1, 1 },             1.0f / 1152.0f },     // 0.667 high rounds up to 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        const auto area = qv::fitDesignArea ({ c.width, c.height }, 1152, 768);
        EXPECT_EQ (area, c.area);
        EXPECT_FLOAT_EQ (qv::designScaleFor (area, 1152), c.scale);
    }

    // Without a design size the bounds come back unchanged and the scale is 1, which avoids a
    // division by zero.
    EXPECT_EQ (qv::fitDesignArea ({ 5, 6, 300, 200 }, 0, 0), Rect (5, 6, 300, 200)) << "no design size";
    EXPECT_FLOAT_EQ (qv::designScaleFor ({ 300, 200 }, 0), 1.0f);
    EXPECT_EQ (qv::fitDesignArea ({ 10, 20, 2304, 768 }, 1152, 768), Rect (586, 20, 1152, 768)) << "the bounds' origin counts";
}

// The order matters for x in the first check: 1 * 0.5 + 1 = 1.5 gives 2, while rounding before
// adding the origin would give 0 + 1 = 1.
TEST (DesignGeometry, RoundsHalfToEvenAfterAddingTheOrigin)
{
    // In a 578 x 384 editor: scale 0.5, origin (1, 0); 1.5 and 2.5 and 3.5 round to 2, 2 and 4.
    EXPECT_EQ (qv::designRectToPixels ({ 1, 3, 5, 7 }, 0.5f, { 1, 0 }), Rect (2, 2, 2, 4));
    EXPECT_EQ (qv::designRectToPixels ({ 10, 20, 30, 40 }, 1.5f, { 100, 50 }), Rect (115, 80, 45, 60));
    // Ties go to the even neighbour on both sides of zero; rounding away from zero would give 1,
    // 3, -1 and -3 here.
    EXPECT_EQ (qv::roundHalfEven (0.5f), 0);
    EXPECT_EQ (qv::roundHalfEven (2.5f), 2);
    EXPECT_EQ (qv::roundHalfEven (-0.5f), 0);
    EXPECT_EQ (qv::roundHalfEven (-2.5f), -2);
}

TEST (DesignGeometry, PlainContentAndLogoAreas)
{
    struct Case { Rect designArea; float scale; Rect content, logo; };
    // At scale 1 the content keeps 12 pixels free at the left, right and bottom and 42 at the top:
    // 1152 - 24 = 1128 and 768 - 54 = 714. The logo is 24 wide and ends 12 before the design's
    // right edge, at 1152 - 12 - 24 = 1116. In an area of 10 x 20 the margins exceed the size, so
    // the content is empty instead of negative.
    const Case cases[] = {
        { { 0, 0, 1152, 768 },   1.0f, { 12, 42, 1128, 714 },  { 1116, 3, 24, 24 } },
        { { 0, 0, 1728, 1152 },  1.5f, { 18, 63, 1692, 1071 }, { 1674, 4, 36, 36 } },   // round (4.5) = 4
        { { 576, 0, 1152, 768 }, 1.0f, { 588, 42, 1128, 714 }, { 1692, 3, 24, 24 } },
        { { 0, 0, 10, 20 },      1.0f, { 12, 42, 0, 0 },       { 1116, 3, 24, 24 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.designArea.toString() << " at " << c.scale);
        EXPECT_EQ (qv::plainContentArea (c.designArea, c.scale), c.content);
        EXPECT_EQ (qv::plainLogoArea (c.designArea, c.scale, 1152), c.logo);
    }
}

TEST (DesignGeometry, ChoosesTheStartScaleFromTheDisplays)
{
    struct Case { std::optional<Rect> primary, underMouse; int width, height; };
    // The rows fit this rule: aim for 0.7 of the display but at least scale 1, then stay within
    // 0.9 of the display, but not below 0.6. For 2560 x 1400 the height decides: 0.7 * 1400 = 980,
    // a scale of 1.276 and a width of 1470. For 1366 x 728 scale 1 is too tall, so 0.9 * 728 =
    // 655.2 sets the height. With no display, or an empty one, the scale is 1.5.
    const Case cases[] = {
        { Rect (1920, 1040), std::nullopt, 1152, 768 },
        { Rect (1920, 1080), std::nullopt, 1152, 768 },
        { Rect (2560, 1400), std::nullopt, 1470, 980 },
        { Rect (2560, 1600), std::nullopt, 1680, 1120 },
        { Rect (1366, 728),  std::nullopt, 983, 655 },
        { Rect (800, 600),   std::nullopt, 720, 480 },
        { std::nullopt,      std::nullopt, 1728, 1152 },
        { Rect (0, 0),       std::nullopt, 1728, 1152 },
        { Rect (2560, 1600), Rect (1366, 728), 983, 655 },
        { Rect (1366, 1600), Rect (2560, 728), 983, 655 },        // the smallest sides of two displays
        { Rect (400, 300),   std::nullopt, 691, 461 },            // never below 0.6
    };

    for (const auto& c : cases)
    {
        const auto scale = qv::chooseStartScale (1152, 768, c.primary, c.underMouse);
        EXPECT_EQ (qv::roundHalfEven (1152.0f * scale), c.width);
        EXPECT_EQ (qv::roundHalfEven (768.0f * scale), c.height);
    }

    // 0.9 * 728 / 768 = 0.853125; the sizes above are rounded and would hide a small error in the
    // scale.
    EXPECT_FLOAT_EQ (qv::chooseStartScale (1152, 768, Rect (1366, 728), std::nullopt), 0.853125f);
    EXPECT_FLOAT_EQ (qv::chooseStartScale (0, 0, Rect (800, 600), std::nullopt), 1.0f);
}

TEST (EditorBase, OpensHeadlessAtOneAndAHalfTimesTheDesign)
{
    // The start size depends on the display, so the fixed numbers below hold only where there is
    // none.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        GTEST_SKIP() << "with a display the start size follows it; see OnScreen";

    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    fixtures::TestEditor editor (processor, table.source());

    EXPECT_EQ (editor.getWidth(), 1728);
    EXPECT_EQ (editor.getHeight(), 1152);
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The minimum is 0.6 of the design: 691.2 and 460.8, rounded to 691 and 461.
    EXPECT_EQ (constrainer->getMinimumWidth(), 691);
    EXPECT_EQ (constrainer->getMinimumHeight(), 461);
    EXPECT_EQ (constrainer->getMaximumWidth(), 6000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 6000);
    ASSERT_FALSE (editor.contentAreas.empty());
    EXPECT_EQ (editor.contentAreas.back(), Rect (18, 63, 1692, 1071));
    EXPECT_FLOAT_EQ (editor.getSkin().scale, 1.5f);
    EXPECT_TRUE (editor.isOpaque());

    // JUCE asserts on a minimum of 0, and keeps it.
    const fixtures::ExpectedAssertion zeroMinimum ("juce_ComponentBoundsConstrainer.cpp");
    // The guard above has to exist before this constructor runs, because that is where the minimum
    // of 0 is set and the assertion raised.
    fixtures::TestEditor undesigned (processor, table.source(), 0, 0);
    EXPECT_EQ (undesigned.getWidth(), 0);
    EXPECT_EQ (undesigned.getConstrainer()->getMinimumWidth(), 0);
    EXPECT_EQ (undesigned.getConstrainer()->getMinimumHeight(), 0);
}

TEST (EditorBase, HandsTheContentAreaToTheDerivedLayoutOnEveryResize)
{
    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    fixtures::TestEditor editor (processor, table.source());
    // This size differs from the first case, so each setSize in the loop is a real change. JUCE
    // does not call resized when the size stays the same, and the count of calls below would then
    // be off.
    editor.setSize (700, 500);

    struct Case { int width, height; Rect content; float scale; };
    // In the last row the margins are rounded first and then taken off the area (0, 167, 1000,
    // 667). 12 and 42 at scale 0.868 become 10 and 36, which gives y 167 + 36 = 203, width 1000 -
    // 20 = 980 and height 667 - 46 = 621.
    const Case cases[] = {
        { 1152, 768, { 12, 42, 1128, 714 }, 1.0f },
        { 2304, 768, { 588, 42, 1128, 714 }, 1.0f },
        { 1000, 1000, { 10, 203, 980, 621 }, 1000.0f / 1152.0f },
    };

    for (const auto& c : cases)
    {
        const auto calls = editor.contentAreas.size();
        editor.setSize (c.width, c.height);
        // One more entry means exactly one layout per resize, neither missed nor repeated.
        ASSERT_EQ (editor.contentAreas.size(), calls + 1);
        EXPECT_EQ (editor.contentAreas.back(), c.content);
        EXPECT_EQ (editor.getContentArea(), c.content);
        EXPECT_FLOAT_EQ (editor.getSkin().scale, c.scale) << "the skin's scale is set before the layout runs";
    }
}

TEST (EditorBase, PlacesArtRectanglesFromTheDescription)
{
    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    addLogo (table).add ("panel1x_png", fixtures::makeSolidPng (4, 4, juce::Colours::grey))
                   .add ("art_json", fixtures::makeJson (R"({ "layout": { "logo": [ 1, 3, 5, 7 ], "content": [ 100, 50, 200, 100 ] } })"));
    fixtures::TestEditor editor (processor, table.source());
    // Gives scale 0.5 and an origin of (1, 0), so an origin left out would show in each x below.
    editor.setSize (578, 384);

    EXPECT_EQ (editor.designToPixels ("logo", {}), Rect (2, 2, 2, 4));
    // A name missing from the description uses the fallback rectangle, which is in design units as
    // well: 10 * 0.5 + 1 = 6 for x and 10 * 0.5 = 5 for the rest.
    EXPECT_EQ (editor.designToPixels ("absent", { 10, 10, 10, 10 }), Rect (6, 5, 5, 5));
    EXPECT_EQ (editor.getLogoArea(), Rect (2, 2, 2, 4)) << "with a panel the description places the badge";
    EXPECT_EQ (editor.getLogoBadge().getBounds(), Rect (2, 2, 2, 4));
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
    EXPECT_EQ (editor.contentAreas.back(), Rect (51, 25, 100, 50));

    fixtures::ArtTable panelOnly;
    panelOnly.add ("panel1x_png", fixtures::makeSolidPng (4, 4, juce::Colours::grey));
    fixtures::TestEditor fallback (processor, panelOnly.source());
    fallback.setSize (1152, 768);
    // With a panel the default top margin is 30 and not the 42 of the plain header, so the height
    // is 768 - 30 - 12 = 726.
    EXPECT_EQ (fallback.getContentArea(), Rect (12, 30, 1128, 726)) << "the panel's default content rectangle";
    EXPECT_FALSE (fallback.getLogoBadge().isVisible()) << "no logo image";
}

TEST (EditorBase, EditorsShareTheArtWhileAnyLives)
{
    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    addLogo (table);

    for (const bool firstGoesFirst : { true, false })
    {
        SCOPED_TRACE (firstGoesFirst ? "A closes first" : "B closes first");
        // The table serves both passes and its counter runs on, so only differences from this
        // value are compared.
        const int before = table.lookups();
        auto a = std::make_unique<fixtures::TestEditor> (processor, table.source());
        auto b = std::make_unique<fixtures::TestEditor> (processor, table.source());
        EXPECT_EQ (table.lookups() - before, 2) << "one build for both";
        EXPECT_EQ (a->getSkin().store, b->getSkin().store);

        (firstGoesFirst ? a : b).reset();
        auto stillOpen = std::make_unique<fixtures::TestEditor> (processor, table.source());
        EXPECT_EQ (table.lookups() - before, 2) << "the art stays while one editor lives";

        // One of a and b is already empty, and resetting it again does nothing. After these three
        // calls no editor holds the art, so the next one has to build it: two more lookups make 4.
        a.reset();
        b.reset();
        stillOpen.reset();
        // This editor closes at the end of the pass, so the second pass starts without shared art
        // and its first count is right again.
        fixtures::TestEditor c (processor, table.source());
        EXPECT_EQ (table.lookups() - before, 4) << "the last editor took the art with it";
    }
}

TEST (EditorBase, AnswersTheHostsControlLookupOnlyUnderAax)
{
    fixtures::ArtTable table;

    for (const auto type : { juce::AudioProcessor::wrapperType_AAX, juce::AudioProcessor::wrapperType_VST3,
                             juce::AudioProcessor::wrapperType_Standalone })
    {
        const bool aax = type == juce::AudioProcessor::wrapperType_AAX;
        SCOPED_TRACE (aax ? "AAX" : "another wrapper");
        auto processor = makeProcessorUnder (type);
        ASSERT_EQ (processor->wrapperType, type);
        fixtures::TestEditor editor (*processor, table.source());
        qv::Knob knob (processor->state, "loose", "Loose");
        juce::Component plain, inner;
        plain.addChildComponent (inner);
        editor.addChildComponent (knob);
        editor.addChildComponent (plain);
        // Puts an index on the editor itself as bait: a search climbing from inner that did not
        // stop below the editor would return 1 instead of -1.
        editor.getProperties().set ("qvControlParameterIndex", 1);

        // The answer is the index of "loose", whether the host points at the slider inside the
        // knob or at the knob as a whole.
        EXPECT_EQ (editor.getControlParameterIndex (knob.getSlider()), aax ? 2 : -1);
        EXPECT_EQ (editor.getControlParameterIndex (knob), aax ? 2 : -1);
        EXPECT_EQ (editor.getControlParameterIndex (inner), -1) << "the editor itself is never consulted";
        EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
    }

    // Confirms that the wrapper types set in the loop did not stick to processors made later on
    // this thread.
    EXPECT_EQ (juce::AudioProcessor::wrapperType_Undefined, fixtures::TestProcessor().wrapperType);
}

TEST (EditorBase, PaintsAPlainHeaderWithoutPanelArt)
{
    fixtures::TestProcessor processor;

    for (const bool withLogo : { false, true })
    {
        SCOPED_TRACE (withLogo ? "with a logo" : "without a logo");
        fixtures::ArtTable table;

        if (withLogo)
            addLogo (table);

        fixtures::TestEditor editor (processor, table.source());
        editor.setSize (1728, 1152);
        const float s = 1.5f;
        // Positions at scale 1.5: the rule lies at 30 * 1.5 = 45 and the margin is 12 * 1.5 = 18.
        const int rule = 45, margin = 18;
        EXPECT_EQ (editor.getLogoBadge().isVisible(), withLogo);

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true);
        // First column after the rule. With a logo it stops 9 pixels before the badge, at 1674 - 9
        // = 1665; without one it runs to the margin, 1728 - 18 = 1710.
        const int end = withLogo ? editor.getLogoBadge().getX() - qv::roundHalfEven (6.0f * s) : editor.getWidth() - margin;

        EXPECT_TRUE (near (pixel (image, margin, rule), qv::Palette::outline));
        EXPECT_TRUE (near (pixel (image, end - 1, rule), qv::Palette::outline));
        EXPECT_TRUE (near (pixel (image, end, rule), qv::Palette::background)) << "the rule ends at the text box";
        EXPECT_TRUE (near (pixel (image, margin - 1, rule), qv::Palette::background));
        // The row below is background already, so the rule stays one pixel thick even at scale
        // 1.5.
        EXPECT_TRUE (near (pixel (image, margin + 10, rule + 1), qv::Palette::background));
        EXPECT_TRUE (near (pixel (image, 900, 600), qv::Palette::background));

        if (withLogo)
        {
            EXPECT_EQ (editor.getLogoBadge().getBounds(), Rect (1674, 4, 36, 36));
            EXPECT_TRUE (near (pixel (image, 1674 + 18, 4 + 18), juce::Colours::red));
            EXPECT_EQ (editor.getLogoBadge().getTitle(), "Quillmoor Audio");
            EXPECT_EQ (editor.getLogoBadge().getName(), "Quillmoor Audio");
        }
    }
}

TEST (EditorBase, PaintsPanelArtOverATiledBackdrop)
{
    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    // The 12 x 8 images have the design's 3:2 shape and are stretched over its area, here x 576 to
    // 1728. The lettering is yellow in its left half, so it covers the panel up to x 1152 and lets
    // the blue through beyond.
    table.add ("panel1x_png", fixtures::makeSolidPng (12, 8, juce::Colours::blue))
         .add ("lettering1x_png", fixtures::makePng (12, 8, [] (int x, int) { return x < 6 ? juce::Colours::yellow : juce::Colours::transparentBlack; }))
         .add ("backdrop1x_png", fixtures::makeSolidPng (4, 4, juce::Colours::lime));
    fixtures::TestEditor editor (processor, table.source());
    editor.setSize (2304, 768);

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true);
    EXPECT_TRUE (near (pixel (image, 1500, 400), juce::Colours::blue));
    EXPECT_TRUE (near (pixel (image, 800, 400), juce::Colours::yellow)) << "lettering over the panel";
    // x 560 is just left of the panel's edge at 576, so only the backdrop can show here.
    EXPECT_TRUE (near (pixel (image, 560, 384), juce::Colours::lime)) << "the backdrop is clear near the centre";
    EXPECT_EQ (pixel (image, 2, 2).getGreen() < juce::Colours::lime.getGreen(), true) << "darkened towards the corners";
    EXPECT_GT (pixel (image, 2, 2).getGreen(), 100);
}

TEST (EditorBase, ShowsTheAboutPanelOnceBuilt)
{
    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    addLogo (table);
    fixtures::TestEditor editor (processor, table.source());
    editor.setSize (1728, 1152);
    // The panel does not exist until it is first asked for.
    EXPECT_EQ (editor.getAboutPanel(), nullptr);

    editor.getLogoBadge().triggerClick();
    fixtures::pumpMessages();
    auto* panel = editor.getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), editor.getLocalBounds());
    EXPECT_GT (editor.getIndexOfChildComponent (panel), editor.getIndexOfChildComponent (&editor.getLogoBadge())) << "in front";

    // Column of 300 centred; 166 pixels of rows centred.
    EXPECT_EQ (panel->getNameLabel().getBounds(), Rect (714, 493, 300, 38));
    // The rows are 38, 28, 28, a gap of 12, 28, a gap of 4 and 28, together 166. They start at
    // (1152 - 166) / 2 = 493, and the column at (1728 - 300) / 2 = 714.
    EXPECT_EQ (panel->getVersionLabel().getBounds(), Rect (714, 531, 300, 28));
    EXPECT_EQ (panel->getNoteLabel().getBounds(), Rect (714, 559, 300, 28));
    EXPECT_EQ (panel->getWebSiteButton().getBounds(), Rect (714, 599, 300, 28));
    EXPECT_EQ (panel->getCloseButton().getBounds(), Rect (714, 631, 300, 28));
    EXPECT_EQ (panel->getCloseButton().getButtonText(), "Close");
    EXPECT_TRUE (panel->getWebSiteButton().getButtonText().endsWith (".example")) << "a reserved name never opens a real site";
    EXPECT_EQ (panel->getWebSiteButton().getTitle(), "Open " + panel->getWebSiteButton().getButtonText());
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->getWebSiteButton()) + 1,
               panel->getIndexOfChildComponent (&panel->getCloseButton()));

    panel->getCloseButton().triggerClick();
    fixtures::pumpMessages();
    // Closing hides the panel but keeps it, so the pointer stays usable in the checks that follow.
    EXPECT_FALSE (panel->isVisible());

    editor.setSize (800, 600);
    EXPECT_EQ (panel->getBounds(), editor.getLocalBounds()) << "the hidden panel follows the editor's size";
    editor.showAbout();
    EXPECT_EQ (editor.getAboutPanel(), panel) << "built once, then reused";
    EXPECT_TRUE (panel->isVisible());

    // The two samples in the middle column show a dark accent strip along the top edge that has
    // ended by row 4.
    const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), false);
    EXPECT_TRUE (near (pixel (image, 400, 1), qv::Palette::accentDark));
    EXPECT_TRUE (near (pixel (image, 400, 4), qv::Palette::background));
}

TEST (EditorBase, ReleasesDecodedArtUntilTheNextPaint)
{
    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    addLogo (table);
    fixtures::TestEditor editor (processor, table.source());
    editor.setSize (1728, 1152);
    // Painting is what decodes the logo, so without this snapshot there would be nothing to
    // release.
    editor.createComponentSnapshot (editor.getLocalBounds(), true);

    // The editor keeps the store alive, so this pointer stays good after the art memory is
    // released.
    auto* store = editor.getSkin().store;
    editor.releaseArtMemory();
    EXPECT_EQ (store->releaseDecodedImages(), 0) << "already released";
    editor.createComponentSnapshot (editor.getLocalBounds(), true);
    // At scale 1.5 the 2x logo is the one used: 16 * 16 * 4 = 1024 bytes. The 1x logo would have
    // given 256, and both together 1280.
    EXPECT_EQ (store->releaseDecodedImages(), 16 * 16 * 4) << "the next paint decoded the 2x logo again";
}
