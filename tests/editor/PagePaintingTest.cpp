/*
 * Opens the editor on made-up art in which every image is one flat colour, then reads single
 * pixels of a snapshot to tell which image lies on top at a given point. The fixture fills the
 * table with images and a small layout before it creates the editor, and colourOf supplies both
 * the images and the expected values. Tests change a parameter or an editor field and look again,
 * since each call of at() paints a new snapshot.
 */
#include "editor/EditorPalette.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"

#include <gtest/gtest.h>

using editortest::setParameter;

namespace
{
// Every image a solid colour of its own, another one for its scale-2 variant.
const char* const imageNames[] = {
    "stagePlate", "pedalsBoard", "ampGround", "ampHead", "rackPlate", "tabStage", "tabPedals", "tabAmp", "tabRack",
    "tabStageDown", "tabPedalsDown", "tabAmpDown", "tabRackDown", "stageAmp1x12", "stageAmp4x12", "stageMicDynamic1x12",
    "ampCab1x12", "ampCab2x12", "ampToggleDown", "ampInputPlate", "pedalsFuzz", "pedalsChorus", "pedalsComp",
};

// Red and blue tell the names apart and green tells the scale: tabStage, at index 5, is (60, 40,
// 205) at scale 1 and (60, 200, 205) at scale 2. Red would wrap round at index 25, so the list can
// hold 25 names. An unknown name gives transparent black.
juce::Colour colourOf (const juce::String& name, int scale)
{
    for (int i = 0; i < (int) std::size (imageNames); ++i)
        if (name == imageNames[i])
            return juce::Colour ((juce::uint8) (10 + i * 10), (juce::uint8) (scale == 1 ? 40 : 200), (juce::uint8) (250 - i * 9));
    return {};
}

// The zeros of pedalsOrder0 leave each pedal at its own rectangle. ampSlide2x12 has no size
// because only its y, 600, is wanted, and ampGround is taller than the window so that there is
// something to slide.
const char* const layoutJson = R"({ "layout": {
    "stagePlate": [0, 0, 1152, 768], "pedalsBoard": [0, 0, 1152, 768], "ampGround": [0, 0, 1152, 1728],
    "ampHead": [100, 100, 900, 300], "rackPlate": [0, 0, 1152, 768],
    "tabStage": [300, 8, 130, 32], "tabPedals": [440, 8, 130, 32], "tabAmp": [580, 8, 130, 32], "tabRack": [720, 8, 130, 32],
    "tabStageDown": [300, 8, 130, 32], "tabPedalsDown": [440, 8, 130, 32], "tabAmpDown": [580, 8, 130, 32], "tabRackDown": [720, 8, 130, 32],
    "stageAmp1x12": [600, 300, 200, 200], "stageAmp4x12": [500, 250, 300, 250],
    "stageMicDynamic1x12": [650, 420, 100, 60], "stageMicCap1x12": [650, 420, 100, 60], "stageMicEdge1x12": [660, 420, 100, 60],
    "ampCab1x12": [100, 100, 900, 900], "ampCab2x12": [100, 800, 400, 300], "ampSlide2x12": [0, 600, 0, 0],
    "ampToggleDown": [200, 300, 40, 60], "ampInputPlate": [0, 600, 100, 100],
    "pedalsOrder0": [0, 0, 0, 0], "pedalsFuzz": [100, 100, 200, 400], "pedalsChorus": [350, 100, 200, 400],
    "pedalsComp": [600, 100, 200, 400]
} })";

struct PaintFixture : testing::Test
{
    PaintFixture()
    {
        // The table's keys are built as name, scale and suffix, for instance tabStage2x_png.
        for (const char* name : imageNames)
            for (int scale : { 1, 2 })
                table.add (juce::String (name).toStdString() + std::to_string (scale) + "x_png",
                           fixtures::makeSolidPng (2 * scale, 2 * scale, colourOf (name, scale)));
        table.add ("art_json", fixtures::makeJson (layoutJson));
        editor = std::make_unique<TarnfellEditor> (processor, table.source());
        // The size of the layout's plates, so one design unit is one pixel at scale 1.
        editor->setSize (1152, 768);
    }

    ~PaintFixture() override   { editor.reset(); }

    // The colour at a design point, in a snapshot at the given scale.
    juce::Colour at (float x, float y, int scale = 1)
    {
        // The picture and the point are scaled alike: (20, 700) at scale 2 is read at pixel (40,
        // 1400).
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);
        return fixtures::pixel (image, (int) (x * (float) scale), (int) (y * (float) scale));
    }

    bool is (juce::Colour c, const char* name, int scale = 1)    { return fixtures::near (c, colourOf (name, scale)); }

    TarnfellProcessor processor;
    fixtures::ArtTable table;
    std::unique_ptr<TarnfellEditor> editor;
};
} // namespace

TEST_F (PaintFixture, EachPageDrawsItsArtBackToFront)
{
    ASSERT_TRUE (editor->artMode);

    for (int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        editor->setPage (0);
        EXPECT_TRUE (is (at (20, 700, scale), "stagePlate", scale));
        EXPECT_TRUE (is (at (610, 310, scale), "stageAmp1x12", scale)) << "1x12 Open by default";
        EXPECT_TRUE (is (at (720, 450, scale), "stageMicDynamic1x12", scale)) << "the microphone over the amp";
        EXPECT_TRUE (is (at (310, 20, scale), "tabStageDown", scale)) << "the current tab is down";
        EXPECT_TRUE (is (at (450, 20, scale), "tabPedals", scale));

        editor->setPage (2);
        EXPECT_TRUE (is (at (590, 20, scale), "tabAmpDown", scale));
        EXPECT_TRUE (is (at (310, 20, scale), "tabStage", scale));
        // This point lies inside the rectangles of both ampHead and ampCab1x12, so a head drawn
        // over the cabinet would show here.
        EXPECT_TRUE (is (at (500, 200, scale), "ampCab1x12", scale)) << "the 1x12's art holds its head";
    }

    // The impulse response: no microphone, and the amps of its cabinet size.
    setParameter (processor, "cab", 5.0f);
    editor->setPage (0);
    // The point lies inside the microphone's rectangle, so seeing the amp proves no microphone is
    // drawn. The next point is left of the 1x12 amp and can be covered only by the larger one.
    EXPECT_TRUE (is (at (720, 450), "stageAmp4x12"));
    EXPECT_TRUE (is (at (520, 270), "stageAmp4x12"));

    setParameter (processor, "cab", 2.0f);
    setParameter (processor, "drive", 0.0f);
    editor->setPage (2);
    EXPECT_TRUE (is (at (500, 200), "ampHead"));
    EXPECT_TRUE (is (at (220, 330), "ampToggleDown")) << "drive off";
}

TEST_F (PaintFixture, TheAmpPictureSlidesUnderFixedPlates)
{
    setParameter (processor, "cab", 2.0f);
    editor->setPage (2);
    editor->setAmpDown (true, false);
    // The second argument of setAmpDown is false and the offset is at its end at once, without any
    // ticks of a slide.
    ASSERT_FLOAT_EQ (editor->slideOffset, 600.0f);

    // The tall picture's cabinet at design y 800 to 1100 now stands at 200 to 500; the plate stays.
    EXPECT_TRUE (is (at (300, 250), "ampCab2x12"));
    EXPECT_TRUE (is (at (300, 520), "ampGround"));
    // The plate covers y 600 to 700 in the layout. Had it moved with the picture it would stand at
    // 0 to 100.
    EXPECT_TRUE (is (at (50, 650), "ampInputPlate"));
}

TEST_F (PaintFixture, TheDraggedPedalLiesOnTopWithItsShadow)
{
    editor->setPage (1);
    EXPECT_TRUE (is (at (400, 300), "pedalsChorus"));

    // The drag is set up through the fields, so layoutArt has to be called by hand for the picture
    // to follow. The fuzz then spans x 300 to 500 and the chorus 350 to 550.
    editor->draggedPedal = 2;
    editor->pedalDragX = 200.0f;
    editor->layoutArt();
    EXPECT_TRUE (is (at (400, 300), "pedalsFuzz")) << "the fuzz, dragged over the chorus, covers it";
    // Its shadow falls 8 right and 14 down, reduced by 4: a few columns of darkened chorus right of the fuzz.
    const auto shadow = at (502, 300);
    // The shadow spans x 300 + 8 + 4 = 312 to 500 + 8 - 4 = 504. Column 502 is therefore chorus in
    // shadow, and 506 is plain chorus again.
    EXPECT_FALSE (is (shadow, "pedalsChorus"));
    EXPECT_LT (shadow.getBrightness(), colourOf ("pedalsChorus", 1).getBrightness());
    EXPECT_TRUE (is (at (506, 300), "pedalsChorus"));
}

TEST_F (PaintFixture, TheProvisionalNoteStandsWhereKnobsHaveNoPlaces)
{
    for (int page = 0; page < 4; ++page)
    {
        SCOPED_TRACE (page);
        editor->setPage (page);
        const bool note = page == 1 || page == 3;
        // The point is right of every pedal and of the amp's cabinet, so apart from the note only
        // the page's plate can show there.
        const auto c = at (1050, 645);
        const char* plate = page == 1 ? "pedalsBoard" : page == 3 ? "rackPlate" : page == 0 ? "stagePlate" : "ampGround";
        EXPECT_EQ (! is (c, plate), note);
        if (note)
            EXPECT_TRUE (fixtures::near (c, colourOf (plate, 1).overlaidWith (EditorPalette::shade))) << c.toDisplayString (true);
    }
}
