// The page tabs, the maker's logo and the tuner's icon.
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"
#include "tools/art/Look.h"

namespace art
{

namespace
{

// Works outwards from the centre of r in fixed design pixels, so a larger r moves the marks but
// hardly enlarges them. A page above 2 gets the rack icon.
void drawTabIcon (juce::Graphics& g, int page, juce::Rectangle<float> r, juce::Colour ink)
{
    g.setColour (ink);
    const auto c = r.getCentre();
    if (page == 0)
    {
        // A spotlight.
        juce::Path beam;
        // The two triangles share a diagonal and form one trapezoid, 6 wide at the top and 16 at
        // the bottom. Being one path, it is filled in one go at half opacity.
        beam.addTriangle (c.x - 3, r.getY(), c.x + 3, r.getY(), c.x + 8, r.getBottom());
        beam.addTriangle (c.x - 3, r.getY(), c.x - 8, r.getBottom(), c.x + 8, r.getBottom());
        g.setColour (ink.withAlpha (0.5f));
        g.fillPath (beam);
        g.setColour (ink);
        g.fillRoundedRectangle (c.x - 5, r.getY() - 2, 10, 6, 2);
    }
    else if (page == 1)
    {
        g.drawRoundedRectangle (c.x - 6, c.y - 8, 12, 16, 2, 1.6f);
        g.fillEllipse (c.x - 2.5f, c.y + 1, 5, 5);
        g.fillEllipse (c.x - 2, c.y - 6, 4, 4);
    }
    else if (page == 2)
    {
        g.drawRoundedRectangle (c.x - 8, c.y - 8, 16, 16, 2, 1.6f);
        g.drawEllipse (c.x - 5, c.y - 3, 10, 10, 1.4f);
        g.fillRect (c.x - 6, c.y - 6.5f, 12.0f, 2.0f);
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            // Rows are 5.5 apart and 4.5 high, which leaves a gap of 1: their tops lie at -8, -2.5
            // and 3 from the centre.
            g.drawRect (c.x - 8, c.y - 8 + 5.5f * (float) i, 16.0f, 4.5f, 1.2f);
            g.fillEllipse (c.x + 3, c.y - 7 + 5.5f * (float) i, 2.5f, 2.5f);
        }
    }
}

// The page number indexes the caption list directly, so it must be 0 to 3.
void drawPageTab (juce::Graphics& g, int page, bool current)
{
    const char* names[] = { "STAGE", "PEDALS", "AMP", "RACK" };
    // The shadow shifts this rectangle by 1, 2 and ends at 132, 36, so a smaller picture would cut
    // it off.
    const juce::Rectangle<float> r (1, 1, 130, 33);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (r.translated (1, 2), 9);
    juce::Path tab;
    tab.addRoundedRectangle (r, 9);
    if (current)
        fillVertical (g, tab, juce::Colour (0xfff6c860), juce::Colour (0xffb87a1c));
    else
        fillVertical (g, tab, juce::Colour (0xff5a3a22), juce::Colour (0xff2a180c));
    bevel (g, tab, 2.0f, current ? 0.6f : 0.35f, 0.5f);
    g.setColour (current ? juce::Colour (0xff5a3408) : palette::gold.withAlpha (0.7f));
    g.strokePath (tab, juce::PathStrokeType (1.4f));
    const auto ink = current ? palette::ink : palette::cream;
    drawTabIcon (g, page, { 14, 9, 18, 17 }, ink);
    // The icon's box ends at x 32 and the caption's starts at 36. textPath squeezes a caption
    // wider than 86 instead of letting it run over the edge.
    drawText (g, names[page], Face::condensedBold, 15, { 36, 1, 86, 33 }, ink, juce::Justification::centred, 0.18f);
}

void drawLogo (juce::Graphics& g)
{
    // Leaves a margin in the 44 x 44 picture: the shifted shadow ends at 43, 43.5.
    const juce::Rectangle<float> r (2, 2, 40, 40);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (r.translated (1, 1.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff0b8), r.getX(), r.getY(), juce::Colour (0xff7a5418), r.getRight(), r.getBottom(), false));
    g.fillEllipse (r);
    g.setColour (palette::tolexDark);
    g.fillEllipse (r.reduced (4));
    g.setColour (palette::gold);
    g.drawEllipse (r.reduced (6), 0.8f);
    drawText (g, "Q", Face::serifBold, 28, r.reduced (6), palette::gold);
}

void drawTunerIcon (juce::Graphics& g)
{
    const juce::Rectangle<float> r (3, 3, 38, 38);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (r.translated (1, 1.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3a22), r.getX(), r.getY(), juce::Colour (0xff1e120a), r.getRight(), r.getBottom(), false));
    g.fillEllipse (r);
    g.setColour (palette::gold.withAlpha (0.85f));
    g.drawEllipse (r, 1.2f);
    // A tuning fork.
    juce::Path fork;
    // One open line makes the fork: down the left prong at x 17, round through 22, 27, and up the
    // right prong at 27. The handle below is centred on the same x 22.
    fork.startNewSubPath (17, 11);
    fork.lineTo (17, 22);
    fork.quadraticTo (17, 27, 22, 27);
    fork.quadraticTo (27, 27, 27, 22);
    fork.lineTo (27, 11);
    g.setColour (palette::cream);
    g.strokePath (fork, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillRoundedRectangle (20.7f, 27, 2.6f, 8, 1.2f);
    g.setColour (palette::amber.withAlpha (0.8f));
    g.drawLine (11, 14, 13, 17, 1.2f);
    g.drawLine (33, 14, 31, 17, 1.2f);
}

} // namespace

// Appends ten pictures: a resting and a pressed tab for four pages, then the two round badges.
void addBadgePieces (Pieces& pieces)
{
    const char* tabs[] = { "tabStage", "tabPedals", "tabAmp", "tabRack" };
    for (int i = 0; i < 4; ++i)
    {
        // The layout gives only the size here. The tab is drawn from 0, 0, and both states share
        // that size so they can be swapped in place.
        const auto size = layout().pixels (tabs[i]);
        // The drawing runs later, when the piece is rendered, so i is captured by value; a
        // reference would outlive the loop variable.
        pieces.push_back (standalone (tabs[i], size.getWidth(), size.getHeight(), [i] (juce::Graphics& g) { drawPageTab (g, i, false); }));
        pieces.push_back (standalone (std::string (tabs[i]) + "Down", size.getWidth(), size.getHeight(), [i] (juce::Graphics& g) { drawPageTab (g, i, true); }));
    }

    // These two badges allow scale 3 where the tabs keep the default of 2.
    pieces.push_back (standalone ("logo", 44, 44, [] (juce::Graphics& g) { drawLogo (g); }, 3));
    pieces.push_back (standalone ("tunerIcon", 44, 44, [] (juce::Graphics& g) { drawTunerIcon (g); }, 3));
}

} // namespace art
