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
