/*
 * Builds the plug-in's window, ties its knobs and button groups to the processor's parameters by
 * ID, and places them. The constructor hands the art and the design size to the base class, makes
 * the controls, writes their help texts, adds them hidden, then shows them and asks for the first
 * size. A layout arrives through layoutContent and goes on to layoutPlain, which cuts the area
 * into a pedal row, an amp row and a cabinet row. It also stores the pedal boxes in plainOutlines,
 * which paint reads to draw the frames, so no frame shows before a layout has run.
 */
#include "editor/TarnfellEditor.h"

#include "art/TarnfellArtData.h"
#include "framework/Palette.h"
#include "processor/TarnfellProcessor.h"

namespace
{
// The source is a function-local static: it is built on the first call and lasts until the program
// ends, so the reference given to the base class outlives the window.
const qv::ArtSource& tarnfellArt()
{
    static const qv::ArtSource source { TarnfellArtData::namedResourceList, TarnfellArtData::namedResourceListSize,
                                        TarnfellArtData::getNamedResource };
    return source;
}

// Only the base class receives this size. layoutPlain works from the rectangle it is given, so
// changing these two numbers does not by itself change the shares of the grid.
constexpr int tarnfellDesignWidth = 1152;
constexpr int tarnfellDesignHeight = 768;
} // namespace

// The string after p.apvts is the parameter's ID and has to match the processor's layout exactly;
// the last string is the text for people. Members are built in the header's order, which this list
// follows.
TarnfellEditor::TarnfellEditor (TarnfellProcessor& p)
    : qv::EditorBase (p, tarnfellArt(), tarnfellDesignWidth, tarnfellDesignHeight),
      inputKnob (p.apvts, "input", "Input"),
      cleanVolumeKnob (p.apvts, "cleanVolume", "Clean Volume"),
      gainKnob (p.apvts, "gain", "Gain"),
      driveVolumeKnob (p.apvts, "driveVolume", "Drive Volume"),
      bassKnob (p.apvts, "bass", "Bass"),
      midKnob (p.apvts, "mid", "Mid"),
      trebleKnob (p.apvts, "treble", "Treble"),
      presenceKnob (p.apvts, "presence", "Presence"),
      masterKnob (p.apvts, "master", "Master"),
      outputKnob (p.apvts, "output", "Output"),
      driveGroup (p.apvts, "drive", "Drive"),
      cabGroup (p.apvts, "cab", "Cab"),
      speakerGroup (p.apvts, "speaker", "Speaker"),
      micTypeGroup (p.apvts, "micType", "Mic"),
      driveLabel ({}, "Drive"),
      cabLabel ({}, "Cab"),
      speakerLabel ({}, "Speaker"),
      micLabel ({}, "Mic"),
      compOnGroup (p.apvts, "compOn", "Comp"),
      chorusOnGroup (p.apvts, "chorusOn", "Chorus"),
      fuzzOnGroup (p.apvts, "fuzzOn", "Fuzz"),
      reverbOnGroup (p.apvts, "reverbOn", "Reverb"),
      delayOnGroup (p.apvts, "delayOn", "Delay"),
      loopOrderGroup (p.apvts, "loopOrder", "Loop order"),
      compSustainKnob (p.apvts, "compSustain", "Sustain"),
      compReleaseKnob (p.apvts, "compRelease", "Release"),
      chorusLever (p.apvts, "chorusSpeed", "Speed"),
      fuzzKnob (p.apvts, "fuzz", "Fuzz"),
      fuzzVolumeKnob (p.apvts, "fuzzVolume", "Volume"),
      reverbDecayKnob (p.apvts, "reverbDecay", "Decay"),
      reverbMixKnob (p.apvts, "reverbMix", "Mix"),
      delayTimeKnob (p.apvts, "delayTime", "Time"),
      delayRepeatsKnob (p.apvts, "delayRepeats", "Repeats"),
      delayMixKnob (p.apvts, "delayMix", "Mix"),
      rackInputKnob (p.apvts, "rackInput", "Rack input"),
      rackOutputKnob (p.apvts, "rackOutput", "Rack output"),
      compLabel ({}, "Comp"),
      chorusLabel ({}, "Chorus"),
      fuzzLabel ({}, "Fuzz"),
      reverbLabel ({}, "Reverb"),
      delayLabel ({}, "Delay"),
      loopOrderLabel ({}, "Loop order")
{
    // A knob's help text goes on the slider inside it, hence the step through getSlider(); the
    // button groups take theirs directly.
    const auto knobHelp = [] (qv::Knob& knob, const char* text) { knob.getSlider().setHelpText (text); };

    // The help texts put ranges and behaviour into words, such as the delay's 60 ms to a second or
    // the rack's 12 dB either way. Nothing ties them to the engine, so a changed range needs its
    // sentence changed here as well.
    knobHelp (inputKnob, "The level into the amp, before its first valve. Turn it up to hit the amp harder, as a hotter guitar would. Double-click to reset.");
    knobHelp (cleanVolumeKnob, "The clean channel's volume. With Drive on, it is also how hard the clean channel feeds the overdrive. Double-click to reset.");
    driveGroup.setHelpText ("Drive: the overdrive's two extra valve stages, in or out. Off is the clean amp.");
    knobHelp (gainKnob, "How hard the overdrive's stages are driven. Double-click to reset.");
    knobHelp (driveVolumeKnob, "The overdrive's level into the power amp. Double-click to reset.");
    knobHelp (bassKnob, "The tone stack's bass, before the overdrive. Double-click to reset.");
    knobHelp (midKnob, "The tone stack's middle, before the overdrive. Double-click to reset.");
    knobHelp (trebleKnob, "The tone stack's treble, before the overdrive. Double-click to reset.");
    knobHelp (presenceKnob, "The top end the power amp's feedback lets through: more Presence, brighter and more forward. Double-click to reset.");
    knobHelp (masterKnob, "How hard the power amp is driven. High, it compresses and breaks up, and gets louder. Double-click to reset.");
    knobHelp (outputKnob, "The plugin's output level, after everything. Nothing in the amp holds the level for you: set it here. Double-click to reset.");
    cabGroup.setHelpText ("The speaker cabinet: Direct for none (to use an impulse response plugin after this one), three cabinets, Torn, a 1x12 with a torn cone that rattles when it is pushed, or IR, your own impulse response (LOAD, under the cabinet buttons) in place of the cabinet, speaker and microphone. IR with nothing loaded is Direct.");
    speakerGroup.setHelpText ("The speaker inside the cabinet. Green: warm and mid-forward, with a soft top. Cream: smooth and open, with a chiming, sweeter top. Black: tight lows and a strong upper-mid bite. A change of tone, not of level. Not used with Direct, and Torn keeps its own torn cone.");
    micTypeGroup.setHelpText ("The microphone on the cabinet: a dynamic (bright on the cone's centre, darker out towards its edge), a condenser (flat and full, with an open top) or a ribbon (warm, soft top). Drag the mic on the speakers to place it. Not used with Direct.");
    fuzzOnGroup.setHelpText ("The Fuzz pedal: an old orange two-knob fuzz with a fresh battery. Off or on; it fades in and out, so switching never clicks.");
    knobHelp (fuzzKnob, "How much fuzz: from a thick, broken-up boost to a sputtering wall. Roll the guitar's level down (or the Input) to clean it up. Double-click to reset.");
    knobHelp (fuzzVolumeKnob, "The Fuzz's output into the amp. About 6 is the level of the guitar alone; higher pushes the amp harder. Double-click to reset.");
    compOnGroup.setHelpText ("The Compressor pedal: the guitar compressor from Plenk, with nothing of Plenk's delay. Off or on; it fades, so switching never clicks.");
    knobHelp (compSustainKnob, "The Compressor's top knob, how hard it squeezes: from a gentle 4 to 1 on the loudest notes to a flat-out squash that makes every note as long as the last. It keeps your part at its own level, so turning it changes the squash, not the volume. Double-click to reset.");
    // This knob alone also gets a description, which repeats the first sentence of its help text.
    // Keep the two in step.
    compReleaseKnob.getSlider().setDescription ("How quickly the Compressor lets go after a note.");
    knobHelp (compReleaseKnob, "How quickly the Compressor lets go after a note. Down, it snaps back and evens the notes up; up, it holds on and the notes keep more of their shape. It keeps your part at its own level as you turn it. 5 is Plenk as it always was. Double-click to reset.");
    chorusOnGroup.setHelpText ("The Chorus pedal: one swept delay, the old bucket-brigade kind, mixed with the dry. Off or on, without a click.");
    knobHelp (chorusLever, "The Chorus's one control, the wobbin-head lever: to the left is a slow, wide swirl, to the right a fast, shallow warble; the sweep narrows as it speeds up. Drag it, or use the arrow keys. Double-click to reset.");
    reverbOnGroup.setHelpText ("The Reverb, in the amp's effects loop, after the preamp and before the power amp: a plate, in stereo. Off stops feeding it; what is ringing rings out.");
    knobHelp (reverbDecayKnob, "How long it rings: from a short room to about five seconds. Double-click to reset.");
    knobHelp (reverbMixKnob, "How loud the reverb is beside the amp. Double-click to reset.");
    delayOnGroup.setHelpText ("The Delay, in the amp's effects loop: each repeat on the other side, each a little darker. Off stops feeding it; the repeats ring out.");
    knobHelp (delayTimeKnob, "The time between repeats, 60 ms to a second. Moving it bends the pitch of what is repeating, as a tape delay does. Double-click to reset.");
    knobHelp (delayRepeatsKnob, "How many repeats: from one to a long trail. Double-click to reset.");
    knobHelp (delayMixKnob, "How loud the repeats are beside the amp. Double-click to reset.");
    knobHelp (rackInputKnob, "The level into the rack, 12 dB either way: both units hear it, the amp's own sound does not. Double-click to reset.");
    knobHelp (rackOutputKnob, "The level of everything the rack sends back to the amp, 12 dB either way. The meter reads it. Double-click to reset.");
    loopOrderGroup.setHelpText ("The order of the two pedals in the loop: the Reverb into the Delay (the repeats carry the reverb), or the Delay into the Reverb (the reverb smears the repeats). Swaps without a click.");

    // addChildComponent leaves a child hidden, unlike addAndMakeVisible, so these stay unseen
    // until the loop over getChildren below. A knob left out of this list would get bounds but
    // never appear.
    for (auto* knob : { &inputKnob, &cleanVolumeKnob, &gainKnob, &driveVolumeKnob, &bassKnob, &midKnob, &trebleKnob,
                        &presenceKnob, &masterKnob, &outputKnob, &compSustainKnob, &compReleaseKnob, &chorusLever,
                        &fuzzKnob, &fuzzVolumeKnob, &reverbDecayKnob, &reverbMixKnob, &delayTimeKnob,
                        &delayRepeatsKnob, &delayMixKnob, &rackInputKnob, &rackOutputKnob })
        addChildComponent (*knob);

    for (auto* group : { &driveGroup, &cabGroup, &speakerGroup, &micTypeGroup, &compOnGroup, &chorusOnGroup,
                         &fuzzOnGroup, &reverbOnGroup, &delayOnGroup, &loopOrderGroup })
        addChildComponent (*group);

    // The captions are added last and therefore lie in front of the knobs and groups wherever they
    // overlap.
    for (auto* caption : { &driveLabel, &cabLabel, &speakerLabel, &micLabel, &compLabel, &chorusLabel, &fuzzLabel,
                           &reverbLabel, &delayLabel, &loopOrderLabel })
    {
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, qv::Palette::textDim);
        // With both flags false a click on a caption falls through to whatever control lies
        // beneath it.
        caption->setInterceptsMouseClicks (false, false);
        addChildComponent (*caption);
    }

    // The two switch rows that stand between knobs run upright.
    driveGroup.setVertical (true);
    loopOrderGroup.setVertical (true);

    // This covers all the children the window has by now, including any that the base class added,
    // so it has to follow the three loops above.
    for (auto* child : getChildren())
        child->setVisible (true);

    // Comes last because a size change can set off a layout, which places the controls made above.
    // It also belongs in this constructor: during the base class's own, a virtual call would not
    // yet reach this class's layoutContent.
    setInitialSize();
}

// The base class paints first so that the frames lie over its background. The child controls are
// drawn after this method returns and so lie over the frames.
void TarnfellEditor::paint (juce::Graphics& g)
{
    qv::EditorBase::paint (g);

    g.setColour (qv::Palette::outline.withAlpha (0.5f));

    // The boxes are empty until the first layout and may shrink to nothing in a small window;
    // those are skipped. The half-pixel shift centres the one-pixel line on a pixel: a box at x 6
    // and 180 wide gives a path from 6.5 to 185.5, whose stroke fills 6 to 186, exactly the box.
    for (const auto& r : plainOutlines)
        if (r.getWidth() > 0 && r.getHeight() > 0)
            g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) juce::jmax (r.getWidth() - 1, 0),
                                    (float) juce::jmax (r.getHeight() - 1, 0), 6.0f, 1.0f);
}

void TarnfellEditor::layoutContent (juce::Rectangle<int> contentArea)
{
    layoutPlain (contentArea);
}

// Each row is cut from what the rows above have left, so the order of the cuts matters. The pedals
// take 36 percent of the height, the amp 55 percent of the rest, and the cabinet row what remains:
// 1000 pixels become 360, 352 and 288.
void TarnfellEditor::layoutPlain (juce::Rectangle<int> area)
{
    auto top = area.removeFromTop (juce::roundToInt (area.getHeight() * 0.36));
    const int W = juce::jmax (0, top.getWidth());
    // The row is six units wide: one each for three pedals and the reverb, 0.65 for the loop
    // column and 1.35 for the delay, which has three knobs. At 1152 wide that is 192 four times,
    // then 125 and 259. If rounding asks for too much, removeFromLeft stops at the width that is
    // left.
    const int u = juce::roundToInt (W / 6.0);

    const auto comp = top.removeFromLeft (u);
    const auto chorus = top.removeFromLeft (u);
    const auto fuzz = top.removeFromLeft (u);
    const auto loop = top.removeFromLeft (juce::roundToInt (0.65 * W / 6.0));
    const auto reverb = top.removeFromLeft (u);
    const auto delay = top.removeFromLeft (juce::roundToInt (1.35 * W / 6.0));

    // The loop column gets no frame, so reverb and delay are entries 3 and 4. The calls below rely
    // on this order. Insetting each box by 6 leaves 12 pixels between neighbouring boxes.
    plainOutlines = { comp.reduced (6), chorus.reduced (6), fuzz.reduced (6), reverb.reduced (6), delay.reduced (6) };
    layoutPlainGroup (plainOutlines[0], compLabel, compOnGroup, { &compSustainKnob, &compReleaseKnob });
    layoutPlainGroup (plainOutlines[1], chorusLabel, chorusOnGroup, { &chorusLever });
    layoutPlainGroup (plainOutlines[2], fuzzLabel, fuzzOnGroup, { &fuzzKnob, &fuzzVolumeKnob });
    layoutPlainGroup (plainOutlines[3], reverbLabel, reverbOnGroup, { &reverbDecayKnob, &reverbMixKnob });
    layoutPlainGroup (plainOutlines[4], delayLabel, delayOnGroup, { &delayTimeKnob, &delayRepeatsKnob, &delayMixKnob });

    // Caption and switches form one block of 22 + 78 = 100 pixels, centred in the column. A column
    // 276 high starts it 88 pixels down; one lower than 100 starts it above the column's top.
    const int loopY = loop.getY() + (juce::jmax (0, loop.getHeight()) - 100) / 2;
    loopOrderLabel.setBounds (loop.getX() + 4, loopY, juce::jmax (0, loop.getWidth() - 8), 22);
    loopOrderGroup.setBounds (loop.getX() + 4, loopY + 22, juce::jmax (0, loop.getWidth() - 8), 78);

    // The rack's own level knobs have no place of their own in the grid: they take the loop column's ends.
    const int loopWidth = juce::jmax (0, loop.getWidth() - 8);
    // The input knob fills the space above the block and the output knob the space below, 88
    // pixels each in a column 276 high. In a column of 100 or less both heights are held at zero
    // instead of going negative.
    rackInputKnob.setBounds (loop.getX() + 4, loop.getY(), loopWidth, juce::jmax (0, loopY - loop.getY()));
    rackOutputKnob.setBounds (loop.getX() + 4, loopY + 100, loopWidth, juce::jmax (0, loop.getBottom() - loopY - 100));

    // The amp row: ten equal slots, the drive switch between the clean and the drive knobs.
    auto ampRow = area.removeFromTop (juce::roundToInt (0.55 * area.getHeight()));
    const int rowHeight = ampRow.getHeight();
    // Whole-pixel division leaves up to nine pixels unused at the right: 1152 gives slots of 115
    // and 2 over. The output knob in the row below reuses this width, so it matches the amp knobs.
    const int Q = ampRow.getWidth() / 10;

    // The null entry reserves the third slot for the drive switch. It needs the cast because the
    // list's element type is deduced, and a bare nullptr would not agree with the knob pointers.
    for (auto* knob : { &inputKnob, &cleanVolumeKnob, static_cast<qv::Knob*> (nullptr), &gainKnob, &driveVolumeKnob,
                        &bassKnob, &midKnob, &trebleKnob, &presenceKnob, &masterKnob })
    {
        // The slot is taken before the null check, so the drive switch uses up its place and the
        // later knobs move along.
        const auto slot = ampRow.removeFromLeft (Q);

        if (knob != nullptr)
        {
            knob->setBounds (slot.getX() + 2, slot.getY() + 2, juce::jmax (0, slot.getWidth() - 4), juce::jmax (0, rowHeight - 4));
            continue;
        }

        // The caption's 22 pixels and the switch's 58 are centred as one block of 80: a row 271
        // high puts it 95 pixels down.
        const int driveY = slot.getY() + (rowHeight - 80) / 2;
        driveLabel.setBounds (slot.getX() + 4, driveY, slot.getWidth() - 8, 22);
        driveGroup.setBounds (slot.getX() + 4, driveY + 22, slot.getWidth() - 8, 58);
    }

    // The cabinet row: the cab, speaker and microphone choices, and the output knob at the end.
    const int x = area.getX(), y = area.getY(), width = area.getWidth();
    // Four pixels are kept free above and below; the captions start at y + 4 for that reason.
    const int innerHeight = juce::jmax (0, area.getHeight() - 8);
    // In a very low row the caption takes what height there is and the space left for the buttons
    // falls to zero, not below.
    const int labelHeight = juce::jmin (innerHeight, 22);
    const int rowRest = innerHeight - labelHeight;

    // Capping the width at the row's own keeps the space left for the columns from going negative.
    const int outputWidth = juce::jmin (width, Q);
    outputKnob.setBounds (x + width - outputWidth + 2, y + 6, juce::jmax (0, outputWidth - 4), juce::jmax (0, innerHeight - 4));

    auto columns = area.withWidth (width - outputWidth);
    // The full width is read before any column is cut, so both shares refer to the whole: 1037
    // pixels give 477 for the cab and 280 for the speaker, and the microphone gets the remaining
    // 280.
    const int R = columns.getWidth();
    const auto cabColumn = columns.removeFromLeft (juce::jmin (R, juce::roundToInt (0.46 * R)));
    const auto speakerColumn = columns.removeFromLeft (juce::roundToInt (0.27 * R));
    const auto micColumn = columns;

    // Eight pixels are kept free at each side of a column, matching the + 8 on the left edges
    // below.
    const auto columnWidth = [] (juce::Rectangle<int> c) { return juce::jmax (0, c.getWidth() - 16); };
    const auto captionIn = [&] (juce::Label& caption, juce::Rectangle<int> c)
    {
        caption.setBounds (c.getX() + 8, y + 4, columnWidth (c), labelHeight);
    };

    captionIn (cabLabel, cabColumn);
    captionIn (speakerLabel, speakerColumn);
    captionIn (micLabel, micColumn);

    // The cab column keeps the foot of its space for the impulse-response strip, in that strip's proportions.
    const int stripHeight = juce::jmin (rowRest, juce::roundToInt (columnWidth (cabColumn) * 50.0 / 692.0));
    // The buttons are centred in the space above the strip, so they sit half the strip's height
    // above the other two groups. With 191 pixels under the caption and a strip of 33, they start
    // 62 pixels down and the others 78.
    cabGroup.setBounds (cabColumn.getX() + 8, y + 4 + labelHeight + (rowRest - stripHeight - 34) / 2, columnWidth (cabColumn), 34);
    speakerGroup.setBounds (speakerColumn.getX() + 8, y + 4 + labelHeight + (rowRest - 34) / 2, columnWidth (speakerColumn), 34);
    micTypeGroup.setBounds (micColumn.getX() + 8, y + 4 + labelHeight + (rowRest - 34) / 2, columnWidth (micColumn), 34);
}

// Stacks one box from the top: caption, switch row, a two-pixel gap, then the knobs side by side
// in what is left. Each part is cut from the remainder, so in a low box the upper parts keep their
// height and the knobs shrink first.
void TarnfellEditor::layoutPlainGroup (juce::Rectangle<int> r, juce::Label& label, qv::ButtonGroup& group,
                                       std::initializer_list<qv::Knob*> knobs)
{
    auto inner = r.reduced (4);
    label.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 20)));
    group.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 26)).reduced (8, 0));
    inner.removeFromTop (juce::jmin (inner.getHeight(), 2));

    // The knobs share the width equally in list order, with leftover pixels at the right: 239 over
    // three knobs is 79 each and 2 spare. The lower bound of 1 avoids dividing by zero for an
    // empty list.
    const int columnWidth = inner.getWidth() / juce::jmax (1, (int) knobs.size());

    for (auto* knob : knobs)
        knob->setBounds (inner.removeFromLeft (columnWidth));
}
