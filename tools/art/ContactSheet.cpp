// Tiles every scale-1 image of a folder onto one sheet with its name, so the whole set can be looked over at once,
// or puts the pages together as the editor shows them at rest:
//   tarnfell_art_contact_sheet <art folder> <sheet.png>
//   tarnfell_art_contact_sheet --pages <art folder> <output folder> [scale]
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{

// Returns false if the file cannot be opened or the encoder fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream opened on an existing file continues at its end, so without this the new
    // picture would be added after the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// Places finished pictures by the layout read from art.json. Rectangles stay in design pixels
// until draw or needle multiplies them by scale, which also selects the picture files to load.
struct PagePainter
{
    juce::File folder;
    juce::var layout;
    int scale = 1;

    juce::Rectangle<float> rect (const juce::String& name) const
    {
        // An unknown name or an array of fewer than four values gives an empty rectangle. draw
        // skips those, so a missing entry leaves its picture out rather than stopping the preview.
        const auto* a = layout.getProperty (name, {}).getArray();
        if (a == nullptr || a->size() < 4)
            return {};
        return { (float) (*a)[0], (float) (*a)[1], (float) (*a)[2], (float) (*a)[3] };
    }

    void draw (juce::Graphics& g, const juce::String& image, juce::Rectangle<float> r, float yOffset = 0) const
    {
        const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile (image + "@" + juce::String (scale) + "x.png"));
        // The offset is taken off before scaling: a rectangle at y 1000 with offset 600 lands at
        // pixel y 800 when the scale is 2.
        if (picture.isValid() && ! r.isEmpty())
            g.drawImage (picture, r.translated (0, -yOffset) * (float) scale, juce::RectanglePlacement::stretchToFit);
    }

    void own (juce::Graphics& g, const juce::String& image, float yOffset = 0) const   { draw (g, image, rect (image), yOffset); }

    // The editor's meter needle, so the preview shows the face as it will be seen.
    void needle (juce::Graphics& g, const juce::String& meter, const juce::String& pivotName, float degrees) const
    {
        // m is already in output pixels here, while pivot is still in design pixels and gets its
        // scale where it is used.
        const auto m = rect (meter) * (float) scale, pivot = rect (pivotName);
        // u is 1/116 of the meter's width, so the needle's thickness follows the meter's size. The
        // pivot entry carries the needle's length in its width; a width of 0 would collapse the
        // needle.
        const float u = m.getWidth() / 116.0f, length = pivot.getWidth() * (float) scale;
        juce::Path p;
        // Built upright around 0, 0: 5.2 u wide at the foot and 0.9 u at the tip.
        p.startNewSubPath (-2.6f * u, 0);
        p.lineTo (2.6f * u, 0);
        p.lineTo (0.45f * u, -length);
        p.lineTo (-0.45f * u, -length);
        p.closeSubPath();
        // Rotation comes before the move because it turns about 0, 0, where the foot still is.
        // Positive degrees lean the needle to the right.
        p.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (degrees)).translated (pivot.getX() * (float) scale, pivot.getY() * (float) scale));
        juce::Graphics::ScopedSaveState save (g);
        // Cuts off whatever part of the needle or its shadow falls outside the meter's face; the
        // saved state lifts the clip again on return.
        g.reduceClipRegion (m.toNearestInt());
        g.setColour (juce::Colour (0xff0d0b08).withAlpha (0.28f));
        g.fillPath (p, juce::AffineTransform::translation (1.6f * u, 0.8f * u));
        g.setColour (juce::Colour (0xff0d0b08));
        g.strokePath (p, juce::PathStrokeType (1.1f * u));
        g.setColour (juce::Colour (0xffe6dcc4));
        g.fillPath (p);
    }
};

// Paints the fixed set of preview pages and writes each as a PNG named after its page. Within a
// page the order of calls is the stacking order, later pictures covering earlier ones.
int composePages (const juce::File& folder, const juce::File& outFolder, int scale)
{
    // If art.json cannot be parsed, layout is empty and own draws nothing, since every lookup
    // gives an empty rectangle.
    PagePainter p { folder, juce::JSON::parse (folder.getChildFile ("art.json")).getProperty ("layout", {}), scale };
    outFolder.createDirectory();
    // Calls paint before returning, so the painters below may capture loop variables by reference.
    auto page = [&] (const char* name, std::function<void (juce::Graphics&)> paint)
    {
        juce::Image image (juce::Image::ARGB, 1152 * scale, 768 * scale, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        paint (g);
        writePng (image, outFolder.getChildFile (juce::String (name) + ".png"));
    };
    // Comes last on the pages that have tabs, so the tabs lie over the page. The current tab is
    // looked up with "Down" added, so that name needs a layout entry of its own.
    auto tabs = [&] (juce::Graphics& g, int current)
    {
        const char* names[] = { "tabStage", "tabPedals", "tabAmp", "tabRack" };
        for (int i = 0; i < 4; ++i)
            p.own (g, juce::String (names[i]) + (i == current ? "Down" : ""));
        p.draw (g, "tunerIcon", { 0, 718, 44, 44 });
        p.own (g, "presetsTab");
    };

    page ("stage", [&] (juce::Graphics& g)
    {
        p.own (g, "stagePlate");
        // The picture and its place have different names: a unit's picture is stretched into
        // whichever slot rectangle is given.
        p.draw (g, "stageUnitReverbOn", p.rect ("stageRackSlot1"));
        p.draw (g, "stageUnitDelay", p.rect ("stageRackSlot2"));
        p.own (g, "stageRackPowerLit");
        p.own (g, "stageRackPowerRocker");
        p.own (g, "stageRackMeter");
        p.needle (g, "stageRackMeter", "stageRackMeterPivot", 5.0f);
        p.own (g, "stageAmp2x12");
        p.own (g, "stageBoardOrder3");
        p.own (g, "stageMicCable2x12");
        // The lead is painted before the microphone and the drape after it, so the cable passes
        // behind and then in front.
        p.own (g, "stageMicDynamic2x12Lead");
        p.own (g, "stageMicDynamic2x12");
        p.own (g, "stageMicDynamic2x12Drape");
        tabs (g, 0);
    });
    page ("stage-torn", [&] (juce::Graphics& g)
    {
        p.own (g, "stagePlate");
        p.own (g, "stageAmpTorn");
        p.own (g, "stagePowerOffTorn");
        p.own (g, "stageDriveLampDarkTorn");
        p.own (g, "stageWobbinTorn");
        p.own (g, "stageMicCableTorn");
        p.own (g, "stageMicRibbonTornLead");
        p.own (g, "stageMicRibbonTorn");
        p.own (g, "stageMicRibbonTornDrape");
        tabs (g, 0);
    });
    page ("pedals", [&] (juce::Graphics& g)
    {
        p.own (g, "pedalsBoard");
        p.own (g, "pedalsFuzz");
        p.own (g, "pedalsFuzzLit");
        p.own (g, "pedalsChorusPlate");
        p.own (g, "pedalsChorusBrush");
        p.own (g, "pedalsChorusLever");
        p.own (g, "pedalsComp");
        p.own (g, "pedalsCompDown");
        p.draw (g, "pedalsKnobFuzz", p.rect ("pedalsFuzzFuzz"));
        p.draw (g, "pedalsKnobFuzzVolume", p.rect ("pedalsFuzzVolume"));
        p.draw (g, "pedalsKnobSustain", p.rect ("pedalsCompSustain"));
        p.draw (g, "pedalsKnobRelease", p.rect ("pedalsCompRelease"));
        tabs (g, 1);
    });
    for (const auto* cab : { "4x12", "2x12", "1x12", "Torn", "Direct" })
    {
        // The distance the tall picture is pushed up for this cabinet, held in the y of its layout
        // entry.
        const float slide = p.rect (juce::String ("ampSlide") + cab).getY();
        // The temporary string lives until page returns, long enough for the raw pointer to be
        // copied into the file name.
        page ((juce::String ("amp-head-") + cab).toRawUTF8(), [&] (juce::Graphics& g)
        {
            p.own (g, "ampGround");
            p.own (g, juce::String ("ampCab") + cab);
            // The 1x12 cabinet's picture already contains the head, so a separate one would be
            // painted over it.
            if (juce::String (cab) != "1x12")
                p.own (g, "ampHead");
            p.own (g, "ampPilotLit");
            p.own (g, "ampDriveLit");
            for (const auto* k : { "knobClean", "knobGain", "knobDriveLevel", "knobBass", "knobMid", "knobTreble", "knobPresence", "knobMaster" })
                p.draw (g, "ampKnob", p.rect (k));
            p.own (g, "ampInputPlate");
            p.own (g, "ampOutputPlate");
            p.draw (g, "ampKnobBand", p.rect ("knobInput"));
            p.draw (g, "ampKnobBand", p.rect ("knobOutput"));
            p.own (g, "ampTapeSpeakers");
            tabs (g, 2);
        });
        page ((juce::String ("amp-down-") + cab).toRawUTF8(), [&] (juce::Graphics& g)
        {
            // Only the ground, cabinet, head and microphone take the slide. Plates, knobs and tabs
            // keep their places on the screen while the stack moves behind them.
            p.own (g, "ampGround", slide);
            p.own (g, juce::String ("ampCab") + cab, slide);
            if (juce::String (cab) != "1x12")
                p.own (g, "ampHead", slide);
            // The direct signal has no microphone, and micCabNames has no entry for it either.
            if (juce::String (cab) != "Direct")
                p.draw (g, "ampMicCondenser", p.rect (juce::String ("ampMicCondenser") + cab), slide);
            p.own (g, "ampInputPlate");
            p.own (g, "ampOutputPlate");
            p.draw (g, "ampKnobBand", p.rect ("knobInput"));
            p.draw (g, "ampKnobBand", p.rect ("knobOutput"));
            p.own (g, "ampCabPlate");
            p.own (g, "ampCab3Down");
            p.own (g, "ampSpeaker1Down");
            p.own (g, "ampMic1Down");
            p.own (g, "irStrip");
            p.own (g, "ampTapeHead");
            tabs (g, 2);
        });
    }
    page ("rack", [&] (juce::Graphics& g)
    {
        p.own (g, "rackPlate");
        p.own (g, "rackPowerLit");
        p.own (g, "rackPowerRocker");
        p.own (g, "rackCapInput");
        p.own (g, "rackCapOutput");
        p.own (g, "rackMeter");
        p.needle (g, "rackMeter", "rackMeterPivot", 8.0f);
        p.draw (g, "rackKnobInput", p.rect ("rackInput"));
        p.draw (g, "rackKnobOutput", p.rect ("rackOutput"));
        p.draw (g, "rackReverb", p.rect ("rackSlot1"));
        p.own (g, "rackReverbRocker");
        p.own (g, "rackReverbLit");
        p.draw (g, "rackKnobReverbDecay", p.rect ("rackReverbDecay"));
        p.draw (g, "rackKnobReverbMix", p.rect ("rackReverbMix"));
        // The delay's controls are looked up where they would be in the first slot, then moved
        // down with the unit: slots at y 100 and 280 would give 180.
        const float d = p.rect ("rackSlot2").getY() - p.rect ("rackSlot1").getY();
        p.draw (g, "rackDelay", p.rect ("rackSlot2"));
        p.draw (g, "rackKnobDelayTime", p.rect ("rackDelayTime").translated (0, d));
        p.draw (g, "rackKnobDelayRepeats", p.rect ("rackDelayRepeats").translated (0, d));
        p.draw (g, "rackKnobDelayMix", p.rect ("rackDelayMix").translated (0, d));
        tabs (g, 3);
    });
    page ("tuner", [&] (juce::Graphics& g)
    {
        p.own (g, "stagePlate");
        // Dims what has been painted so far, so the tuner panel must come after it to keep its
        // full brightness.
        g.fillAll (juce::Colours::black.withAlpha (0.6f));
        p.own (g, "tunerPanel");
        p.own (g, "tunerThroughLit");
    });
    return 0;
}

} // namespace

// Exit codes: 0 when done, 1 when the sheet cannot be written, 2 for a wrong number of arguments.
int main (int argc, char** argv)
{
    // Paths are resolved against the working directory, and absolute ones are accepted too.
    // Without a fifth argument the scale is 1.
    if (argc >= 4 && juce::String (argv[1]) == "--pages")
        return composePages (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                             juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]),
                             argc > 4 ? juce::String (argv[4]).getIntValue() : 1);

    if (argc != 3)
    {
        std::cerr << "usage: tarnfell_art_contact_sheet <art folder> <sheet.png>\n"
                     "       tarnfell_art_contact_sheet --pages <art folder> <output folder> [scale]\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Looks in the folder itself, not below it.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*@1x.png");
    // The search promises no order; sorting by name keeps the sheet the same from run to run.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    // Each picture shrinks to fit a cell; the big plates stay recognisable at a quarter of their size.
    const int cell = 288, label = 16, columns = 12;
    // Rounds up, so 13 files need (13 + 11) / 12 = 2 rows. An empty folder gives 0, which the next
    // line raises to 1 because the image needs some height.
    const int rows = (files.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, columns * cell, juce::jmax (1, rows) * (cell + label), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2b2420));

    for (int i = 0; i < files.size(); ++i)
    {
        const auto image = juce::ImageFileFormat::loadFrom (files[i]);
        // Index 13 falls in column 1 of row 1, which puts its box at 288, 304.
        juce::Rectangle<int> box ((i % columns) * cell, (i / columns) * (cell + label), cell, cell + label);

        // A checkerboard shows where a picture is transparent.
        for (int y = 0; y < cell; y += 8)
            for (int x = 0; x < cell; x += 8)
                if (((x + y) / 8) % 2 == 0)
                    g.setColour (juce::Colour (0xff3a322c)), g.fillRect (box.getX() + x, box.getY() + y, 8, 8);

        // Small pictures keep their own size and large ones shrink to 280 pixels: 1152 x 768
        // becomes about 280 x 187. An unreadable file shows the bare checkerboard above its name.
        if (image.isValid())
            g.drawImageWithin (image, box.getX() + 4, box.getY() + 4, cell - 8, cell - 8,
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

        g.setColour (juce::Colour (0xfff2e2be));
        g.setFont (11.0f);
        g.drawText (files[i].getFileNameWithoutExtension(), box.removeFromBottom (label), juce::Justification::centred);
    }

    return writePng (sheet, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) ? 0 : 1;
}
