/*
 * Fits a fixed design into a resizable window and paints the frame around a product's controls. A
 * size change runs resized, which refreshes skin.scale, places the about panel and the badge, and
 * passes the content area to layoutContent. The area getters work from the current bounds on each
 * call, so painting and layout agree. The constructor sets no size; setInitialSize does, and
 * through resized it reaches layoutContent, so the derived editor's controls must exist by then.
 */
#include "framework/EditorBase.h"

#include "framework/AboutPanel.h"
#include "framework/ControlParameterIndex.h"
#include "framework/DesignGeometry.h"
#include "framework/Palette.h"

#include <cmath>

namespace qv
{

EditorBase::LogoBadge::LogoBadge()
    : juce::Button (JucePlugin_Manufacturer)
{
    setTitle (JucePlugin_Manufacturer);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void EditorBase::LogoBadge::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The pointer is null until the editor's constructor sets it, and a skin may have no logo;
    // either way nothing is drawn.
    const auto* logo = skin != nullptr ? skin->findImage ("logo") : nullptr;

    if (logo == nullptr)
        return;

    auto area = getLocalBounds().toFloat();

    // Pressing shrinks the badge by 4% of its width on each side: 24 wide becomes about 22.
    if (shouldDrawButtonAsDown)
        area = area.reduced (0.04f * area.getWidth());

    logo->draw (g, area, skin->getPixelScale (g), juce::RectanglePlacement::stretchToFit);

    if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillEllipse (area);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (Palette::accent);
        g.drawEllipse (area.getX() + 1.0f, area.getY() + 1.0f, juce::jmax (0.0f, area.getWidth() - 2.0f),
                       juce::jmax (0.0f, area.getHeight() - 2.0f), 1.5f);
    }
}

// artCache is declared before skin, so it exists when the store is fetched and outlives the skin.
// The look and the badge keep pointers to the skin member, which holds because the editor can't be
// copied.
EditorBase::EditorBase (juce::AudioProcessor& processorToEdit, const ArtSource& source, int width, int height)
    : juce::AudioProcessorEditor (processorToEdit),
      artCache (ArtStoreCache::getShared()),
      skin (artCache->getStore (source)),
      designWidth (width),
      designHeight (height)
{
    lookAndFeel.skin = &skin;
    setLookAndFeel (&lookAndFeel);
    logoBadge.skin = &skin;
    logoBadge.onClick = [this] { showAbout(); };
    addChildComponent (logoBadge);
    setOpaque (true);
}

EditorBase::~EditorBase()
{
    // The look is a member and dies before the Component base does, so it has to be detached
    // first.
    setLookAndFeel (nullptr);
}

void EditorBase::setInitialSize()
{
    setResizable (true, true);
    // The lower limit matches the 0.6 floor of chooseStartScale, so the first size is never under
    // it.
    setResizeLimits (roundHalfEven (0.6f * (float) designWidth), roundHalfEven (0.6f * (float) designHeight), 6000, 6000);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto userArea = [] (const juce::Displays::Display* display)
    {
        return display != nullptr ? std::optional<juce::Rectangle<int>> (display->userArea) : std::nullopt;
    };

    const auto scale = chooseStartScale (designWidth, designHeight, userArea (displays.getPrimaryDisplay()),
                                         userArea (displays.getDisplayForPoint (juce::Desktop::getMousePosition())));
    // This triggers resized and the first layoutContent, so it has to be the last step.
    setSize (roundHalfEven ((float) designWidth * scale), roundHalfEven ((float) designHeight * scale));
}

juce::Rectangle<int> EditorBase::getDesignArea() const
{
    return fitDesignArea (getLocalBounds(), designWidth, designHeight);
}

float EditorBase::getDesignScale() const
{
    return designScaleFor (getDesignArea(), designWidth);
}

juce::Rectangle<int> EditorBase::designToPixels (const juce::String& artName, juce::Rectangle<float> fallback) const
{
    return designRectToPixels (skin.description.getRect (artName, fallback), getDesignScale(), getDesignArea().getPosition());
}

juce::Rectangle<int> EditorBase::getContentArea() const
{
    // The fallback leaves the 30-unit header free at the top and 12 units on the other sides,
    // hence 24 off the width and 42 off the height.
    if (skin.panel != nullptr || skin.description.hasRect ("content"))
        return designToPixels ("content", { 12.0f, 30.0f, (float) (designWidth - 24), (float) (designHeight - 42) });

    return plainContentArea (getDesignArea(), getDesignScale());
}

juce::Rectangle<int> EditorBase::getLogoArea() const
{
    // Without a panel the description's logo rectangle is ignored and the badge goes into the
    // plain header.
    if (skin.panel != nullptr && skin.description.hasRect ("logo"))
        return designToPixels ("logo", {});

    return plainLogoArea (getDesignArea(), getDesignScale(), designWidth);
}

void EditorBase::visibilityChanged() {}

void EditorBase::paint (juce::Graphics& g)
{
    // The editor is opaque, so it must cover each pixel itself, including the margins outside the
    // design area.
    g.fillAll (Palette::background);
    const auto area = getDesignArea();

    if (skin.panel != nullptr)
    {
        const auto scale = skin.getPixelScale (g);
        paintBackdrop (g);

        if (! area.isEmpty())
        {
            // The lettering goes on last, over the same rectangle, so it lines up with the panel.
            skin.panel->draw (g, area.toFloat(), scale, juce::RectanglePlacement::stretchToFit);

            if (skin.lettering != nullptr)
                skin.lettering->draw (g, area.toFloat(), scale, juce::RectanglePlacement::stretchToFit);
        }

        return;
    }

    const auto s = getDesignScale();
    const auto header = plainHeaderFor (s);
    const int headerHeight = juce::jlimit (0, area.getHeight(), header.height);
    auto textBox = juce::Rectangle<int> (area.getX() + header.margin, area.getY(),
                                         juce::jmax (0, area.getWidth() - 2 * header.margin), headerHeight);

    g.setColour (Palette::text);
    g.setFont (boldFont (16.0f * s));
    g.drawText (JucePlugin_Name, textBox, juce::Justification::centredLeft, true);

    if (logoBadge.isVisible())
    {
        // Version and rule end 6 units before the badge. At scale 1 and 800 wide the badge starts
        // at 764, so they end at 758. The jmin below keeps the box from inverting when the badge
        // sits left of the text.
        const int right = logoBadge.getX() - roundHalfEven (6.0f * s);
        textBox = juce::Rectangle<int>::leftTopRightBottom (juce::jmin (textBox.getX(), right), textBox.getY(),
                                                            right, textBox.getBottom());
    }

    g.setColour (Palette::textDim);
    g.setFont (plainFont (12.0f * s));
    g.drawText (juce::String ("v") + JucePlugin_VersionString, textBox, juce::Justification::centredRight, true);

    g.setColour (Palette::outline);
    g.fillRect (textBox.getX(), area.getY() + headerHeight, textBox.getWidth(), 1);
}

void EditorBase::paintBackdrop (juce::Graphics& g)
{
    const auto* backdrop = skin.findImage ("backdrop");

    if (backdrop == nullptr)
        return;

    const auto& image = backdrop->getImageForScale (skin.getPixelScale (g));

    if (! image.isValid())
        return;

    g.setTiledImageFill (image, 0, 0, 1.0f);
    g.fillAll();

    const auto bounds = getLocalBounds().toFloat();
    const auto designArea = getDesignArea().toFloat();
    const auto halfDesignDiagonal = 0.5f * std::hypot (designArea.getWidth(), designArea.getHeight());
    const auto halfDiagonal = 0.5f * std::hypot (bounds.getWidth(), bounds.getHeight());

    // A design area that nearly reaches the corners gets no shading. For 800 x 500 inside 1000 x
    // 500 the half diagonals are 471.7 and 559, so the shade is drawn.
    if (halfDesignDiagonal * 1.02f >= halfDiagonal)
        return;

    // The margins outside the design area darken towards the window's corners.
    const auto centre = bounds.getCentre();
    juce::ColourGradient shade (juce::Colours::transparentBlack, centre,
                                juce::Colours::black.withAlpha ((juce::uint8) 0x4d), centre.translated (halfDiagonal, 0.0f),
                                true);
    // The gradient stays clear out to the design area's corners, 0.84 of the radius in that
    // example, then darkens. The limits keep this stop strictly between the two end stops.
    shade.addColour (juce::jlimit (0.001, 0.999, (double) (halfDesignDiagonal / halfDiagonal)), juce::Colours::transparentBlack);
    g.setGradientFill (shade);
    g.fillAll();
}

void EditorBase::resized()
{
    // Set first, so that whatever the calls below lay out already sees the new scale.
    skin.scale = getDesignScale();

    if (aboutPanel != nullptr)
        aboutPanel->setBounds (getLocalBounds());

    // The badge starts hidden; whether the skin has a logo is settled here on each resize.
    if (skin.findImage ("logo") != nullptr)
    {
        logoBadge.setVisible (true);
        logoBadge.setBounds (getLogoArea());
    }
    else
    {
        logoBadge.setVisible (false);
    }

    layoutContent (getContentArea());
}

int EditorBase::getControlParameterIndex (juce::Component& component)
{
    // Only the AAX wrapper asks; elsewhere the answer would mean nothing to the host.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return -1;

    // The host may ask about an inner part, such as a knob's slider, while the property sits on
    // the knob. The search climbs to the nearest component that has it and stops before the
    // editor.
    for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto* index = c->getProperties().getVarPointer (controlParameterIndexId()))
            return (int) *index;

    return -1;
}

void EditorBase::showAbout()
{
    // Built on the first request and kept for later ones. Its bounds are set again below because
    // resized can only follow a panel that already exists.
    if (aboutPanel == nullptr)
    {
        aboutPanel = std::make_unique<AboutPanel>();
        addChildComponent (*aboutPanel);
    }

    aboutPanel->setBounds (getLocalBounds());
    aboutPanel->setVisible (true);
    // Taking the focus needs a window; off screen the panel only comes to the front.
    aboutPanel->toFront (isShowing());
}

void EditorBase::releaseArtMemory()
{
    if (skin.store != nullptr)
        skin.store->releaseDecodedImages();

    // Lets the derived editor drop what it derived from the art before the repaint below.
    artMemoryReleased();

    if (isShowing())
        repaint();
}

void EditorBase::layoutContent (juce::Rectangle<int>) {}
void EditorBase::artMemoryReleased() {}

void EditorBase::timerCallback()
{
    // A timer started on this base fires once, unless a derived class overrides the callback.
    stopTimer();
}

} // namespace qv
