#include "BrowserTestSupport.h"

namespace
{
// Paints the browser into an image the size of its bounds times the physical scale.
juce::Image paintBrowser (tf::PresetBrowser& browser, float physicalScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil (browser.getWidth() * physicalScale),
                       (int) std::ceil (browser.getHeight() * physicalScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    browser.paintEntireComponent (g, false);
    return image;
}

void keepForLooking (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("TARNFELL_BROWSER_PNG_DIR", {});
    if (dir.isEmpty())
        return;
    // The right part of the face, over a plain ground so that the shadow shows.
    const auto scale = image.getWidth() / 1152;
    const juce::Rectangle<int> area (640 * scale, 40 * scale, 512 * scale, 700 * scale);
    juce::Image view (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (view);
        g.fillAll (juce::Colour (0xff4a5d48));
        g.drawImageAt (image.getClippedImage (area), 0, 0);
    }
    juce::File file (juce::File (dir).getChildFile (name + ".png"));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (view, out);
}

struct ProductBrowser : BrowserFixture
{
    ProductArt art;
    tf::PresetBrowser panel { processor, art.skin };

    ProductBrowser()
    {
        subject = &panel;
        panel.setBounds (0, 0, 1152, 768);
        panel.setDesignArea ({ 0, 0, 1152, 768 }, 1.0f);
    }
};
} // namespace

TEST_F (ProductBrowser, PaintsNarrowAndWideWithTheProductArt)
{
    fillFolder ("MY TONES", 30);
    makeFolder ("EMPTY");
    processor.loadFactoryPreset ("POLITE", processor.listFactoryPresets ("POLITE")[2]);

    panel.open();
    keepForLooking (paintBrowser (panel), "narrow");
    panel.openRow (rowOf ("MY TONES"));
    keepForLooking (paintBrowser (panel), "narrow-user");
    panel.toggleWide();
    keepForLooking (paintBrowser (panel), "wide");
    panel.openStep (tf::PresetBrowser::Step::Save);
    keepForLooking (paintBrowser (panel), "wide-save");
    keepForLooking (paintBrowser (panel, 2.0f), "wide-save-2x");
    panel.toggleWide();
    panel.openStep (tf::PresetBrowser::Step::Save);
    keepForLooking (paintBrowser (panel), "narrow-save");
}

//======================================================================================================================
namespace
{
// Tiny stand-ins for every piece the panel draws, and glyph strips with ink.
void addTinyArt (SyntheticArt& art)
{
    for (auto name : { "presetsShadow", "presetsBorder", "presetsWindow", "presetsTape", "presetsTapeUser", "presetsTapeChip",
                       "presetsKeyRed", "presetsKeyTape", "presetsWindowSheet", "presetsKeyRedSlim", "presetsKeyTapeSlim" })
        art.add (juce::String (name) + "1x_png", SyntheticArt::solid (4, 4, juce::Colours::orange));
    art.add ("presetsGlyphsLarge1x_png", syntheticGlyphStrip (11, 16))
       .add ("presetsGlyphsSmall1x_png", syntheticGlyphStrip (9, 13));
}

// Pixels the browser's own paint left outside a rectangle.
int pixelsOutside (const juce::Image& image, juce::Rectangle<int> allowed)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
        for (int x = 0; x < image.getWidth(); ++x)
            if (row[x].getAlpha() != 0 && ! allowed.contains (x, y))
                ++count;
    }
    return count;
}

int pixelsInside (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += row[x].getAlpha() != 0 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST_F (BrowserFixture, PaintsAtEveryScaleWithinItsShadow)
{
    fillFolder ("MINE", 30);
    for (int i = 0; i < 7; ++i)
        makeFolder ("MORE " + juce::String (i));

    for (bool withArt : { false, true })
    {
        SyntheticArt art;
        if (withArt)
            addTinyArt (art);
        tf::PresetBrowser panel { processor, art.skin() };
        subject = &panel;
        panel.open();
        panel.loadPreset (rowOf ("MINE"), 3);
        ASSERT_EQ (panel.getLoaded().name, "TONE 003");

        struct Case { float design; float physical; };
        for (auto c : { Case { 0.5f, 1 }, Case { 1, 1 }, Case { 1.5f, 1 }, Case { 2, 1 }, Case { 3, 1 }, Case { 1, 2 } })
        {
            const auto w = (int) (1152 * c.design), h = (int) (768 * c.design);
            panel.setBounds (0, 0, w, h);
            panel.setDesignArea ({ 0, 0, (float) w, (float) h }, c.design);
            for (bool wide : { false, true })
            {
                panel.setWide (wide);
                for (auto s : { tf::PresetBrowser::Step::None, tf::PresetBrowser::Step::Save, tf::PresetBrowser::Step::Rename,
                                tf::PresetBrowser::Step::Delete })
                {
                    panel.openStep (s);
                    juce::Image image (juce::Image::ARGB, (int) std::ceil (w * c.physical), (int) std::ceil (h * c.physical), true);
                    {
                        juce::Graphics g (image);
                        g.addTransform (juce::AffineTransform::scale (c.physical));
                        panel.paint (g);
                    }
                    const auto p = panel.getPanelBounds();
                    const auto shadow = juce::Rectangle<float> (p.getX() - 17, p.getY() - 16, p.getWidth() + 40, p.getHeight() + 40)
                                            * (c.design * c.physical);
                    EXPECT_EQ (pixelsOutside (image, shadow.getSmallestIntegerContainer()), 0)
                        << withArt << " " << c.design << " " << c.physical << " " << wide << " " << (int) s;
                    if (withArt)
                    {
                        EXPECT_GT (pixelsInside (image, (p * c.design * c.physical).getSmallestIntegerContainer()), 0);
                    }
                    panel.cancelStep();
                }
            }
        }
    }
}

TEST_F (BrowserFixture, RenameWithoutAMessageLeavesTheMessageLineEmpty)
{
    fillFolder ("MINE", 1);
    SyntheticArt art;
    art.add ("presetsGlyphsLarge1x_png", syntheticGlyphStrip (11, 16))
       .add ("presetsGlyphsSmall1x_png", syntheticGlyphStrip (9, 13));
    tf::PresetBrowser panel { processor, art.skin() };
    subject = &panel;
    panel.setBounds (0, 0, 1152, 768);
    panel.setDesignArea ({ 0, 0, 1152, 768 }, 1.0f);
    panel.open();
    panel.loadPreset (rowOf ("MINE"), 0);
    const auto s = panel.getSheetBounds();
    const juce::Rectangle<int> messageLine ((int) s.getX(), (int) s.getY() + 88, (int) s.getWidth(), 14);

    auto paintStep = [&] (tf::PresetBrowser::Step step) {
        panel.openStep (step);
        EXPECT_EQ (panel.getStep(), step);
        juce::Image image (juce::Image::ARGB, 1152, 768, true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    };
    EXPECT_EQ (pixelsInside (paintStep (tf::PresetBrowser::Step::Rename), messageLine), 0);
    EXPECT_GT (pixelsInside (paintStep (tf::PresetBrowser::Step::Delete), messageLine), 0) << "the probe sees a hint";
}

TEST (PresetBrowserPainting, NineSlicesSkipCellsThatRoundToNothing)
{
    SyntheticArt art;
    art.add ("presetsTape1x_png", SyntheticArt::solid (4, 4, juce::Colours::red));
    auto& skin = art.skin();
    tf::PresetBrowser::GlyphFont font;
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        tf::PresetBrowser::PaintContext pc { g, skin, { 0, 0, 200, 40 }, 1.0f, font, 1.0f, 1.0f };
        pc.drawNineSlice ("presetsTape", 128, 18, 6, 0, 6, 0, { 10, 10, 100, 18 });
    }
    // Columns 0, 0, 4, 4 of the 4-pixel source: only the middle cell, stretched between the insets.
    EXPECT_EQ (image.getPixelAt (12, 18).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (16, 18), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (103, 18), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (106, 18).getAlpha(), 0);
}

TEST (PresetBrowserPainting, EdgesSnapToPhysicalPixelsHalvesToEven)
{
    qv::Skin skin;
    tf::PresetBrowser::GlyphFont font;
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (image);
    tf::PresetBrowser::PaintContext pc { g, skin, { 0, 0, 1152, 768 }, 1.0f, font, 2.0f, 2.0f };
    EXPECT_EQ (pc.snap (100.25f), 100.0f);
    EXPECT_EQ (pc.snap (100.3f), 100.5f);
    EXPECT_EQ (pc.snap (100.75f), 101.0f);
    pc.physicalScale = 1.0f;
    EXPECT_EQ (pc.snap (100.5f), 100.0f);
    EXPECT_EQ (pc.snap (101.5f), 102.0f);
}

TEST (PresetBrowserPainting, TheNameLineShowsItsEndWhenItDoesNotFit)
{
    const auto thirty = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    struct Case { float limit; int caret; juce::String want; int wantCaret; };
    const Case cases[] = {
        { 372, 7, thirty, 7 },                              // the wide sheet: whole
        { 182, 7, ".." + thirty.substring (10), 22 },       // the narrow sheet: the last 20, the caret at the end
        { 10, 0, "..", 2 },
    };
    for (const auto& c : cases)
    {
        const auto line = tf::PresetBrowser::fitNameLine (thirty, c.caret, c.limit);
        EXPECT_EQ (line.text, c.want) << c.limit;
        EXPECT_EQ (line.caret, c.wantCaret) << c.limit;
    }
}
