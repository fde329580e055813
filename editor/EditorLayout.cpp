/*
 * Turns the editor's state into bounds, visibility and captions for its child components.
 * layoutContent picks one of two routes: layoutArt in art mode, layoutPlain otherwise. The art
 * route copies members into a pagelayout::State, has pagelayout::compute turn that and the skin's
 * description into named placements, and applies them to the controls by key. The plain route
 * needs no skin rects and splits the area it is given into rows and columns by arithmetic alone.
 * Both routes place many of the same components, and each tests irStrip before using it.
 */
#include "editor/TarnfellEditor.h"

#include "processor/TarnfellProcessor.h"

juce::Rectangle<int> TarnfellEditor::pixelRect (juce::Rectangle<float> designRect) const
{
    return pagelayout::pixelRect (designRect, getDesignScale(), getDesignArea().getPosition());
}

juce::Rectangle<float> TarnfellEditor::pixelRectF (juce::Rectangle<float> designRect) const
{
    return pagelayout::pixelRectF (designRect, getDesignScale(), getDesignArea().getPosition());
}

juce::String TarnfellEditor::cabArtName (int cab, int irCabinetSize)
{
    return pagelayout::cabArtName (cab, irCabinetSize);
}

// Uses the cab selected now and the cabinet size of the current impulse response, so the answer
// can change when either does.
juce::String TarnfellEditor::cabArtName() const
{
    return cabArtName (cabKeys.selected, irInfo.cabinetSize);
}

float TarnfellEditor::pedalOffset (int pedal, bool withDrag) const
{
    return pagelayout::pedalOffset (getSkin().description, layoutState(), pedal, withDrag);
}

// Each of these four tests looks up a single rect and takes it as the sign for its whole group of
// art; outside art mode the answer is false whatever the skin holds.
bool TarnfellEditor::hasPedalKnobArt() const    { return artMode && getSkin().description.hasRect ("pedalsFuzzFuzz"); }
bool TarnfellEditor::hasLeverArt() const        { return artMode && getSkin().description.hasRect ("pedalsChorusLeverPivot"); }
bool TarnfellEditor::hasRackMeterArt() const    { return artMode && getSkin().description.hasRect ("rackPowerOn"); }
bool TarnfellEditor::hasRackKnobArt() const     { return artMode && getSkin().description.hasRect ("rackReverbDecay"); }

// Takes a snapshot by value, so the layout code works from plain data and never reaches into the
// editor. A member that affects the art layout has to be copied here, or pagelayout cannot react
// to it.
pagelayout::State TarnfellEditor::layoutState() const
{
    pagelayout::State s;
    s.page = page;
    s.ampDown = ampDown;
    s.sliding = sliding;
    s.slideOffset = slideOffset;
    s.draggedPedal = draggedPedal;
    s.pedalDragX = pedalDragX;
    s.pedalOrderIndex = pedalOrderIndex;
    s.draggedRackUnit = draggedRackUnit;
    s.rackDragOffset = rackDragOffset;
    s.loopOrderIndex = loopOrderIndex;
    s.cab = cabKeys.selected;
    s.irCabinetSize = irInfo.cabinetSize;
    // A missing strip counts as a strip without art.
    s.irStripHasArt = irStrip != nullptr && irStrip->hasArt();
    // Only the number of keys in a row goes across. The row keys are later looked up by index,
    // such as "cabKey0" and "cabKey1".
    s.cabKeys = cabKeys.keys.size();
    s.speakerKeys = speakerKeys.keys.size();
    s.micKeys = micKeys.keys.size();
    return s;
}

void TarnfellEditor::layoutContent (juce::Rectangle<int> contentArea)
{
    if (artMode)
        layoutArt();
    else
        layoutPlain (contentArea);
}

// Carries out one computed placement. The kind decides which of visibility and bounds may change,
// so a new kind needs a decision on both.
void TarnfellEditor::applyPlacement (juce::Component& c, const pagelayout::Placement& p)
{
    using Kind = pagelayout::Placement::Kind;
    // An empty rect is how a placement says there is no room or no art for a control.
    const bool nonEmpty = p.rect.getWidth() > 0.0f && p.rect.getHeight() > 0.0f;

    switch (p.kind)
    {
        case Kind::control:
        case Kind::knob:
            // A control or knob needs both the show flag and a rect with some area to become
            // visible.
            c.setVisible (p.show && nonEmpty);
            // Hidden controls keep their last bounds: the pedal and rack paint draws them there by hand.
            if (p.show)
                c.setBounds (pixelRect (p.kind == Kind::knob ? pagelayout::grownForKnob (p.rect) : p.rect));
            break;
        // A fixed component takes its bounds even while hidden, and an empty rect does not hide
        // it.
        case Kind::fixed:
            c.setVisible (p.show);
            c.setBounds (pixelRect (p.rect));
            break;
        // Only visibility changes here; the old bounds stay.
        case Kind::hide:
            c.setVisible (false);
            break;
        case Kind::untouched:
            break;
    }
}

void TarnfellEditor::layoutArt()
{
    if (! artMode)
        return;

    // The hook runs before layoutState() is read, so state it changes is already part of this
    // layout.
    if (onLayoutArt)
        onLayoutArt();

    const auto layout = pagelayout::compute (getSkin().description, layoutState());
    // A key with no placement leaves its component exactly as it was, with its earlier bounds and
    // visibility.
    const auto apply = [this, &layout] (juce::Component& c, const juce::String& key)
    {
        const auto found = layout.find (key);
        if (found != layout.end())
            applyPlacement (c, found->second);
    };

    for (int i = 0; i < pageKeys.size(); ++i)
    {
        // Unlike apply, this lookup has no fallback: the layout must hold one "tab" entry for each
        // page key, counted from zero.
        const auto& p = layout.at ("tab" + juce::String (i));
        auto& tab = *pageKeys[i];
        tab.setVisible (p.rect.getWidth() > 0.0f && p.rect.getHeight() > 0.0f);
        tab.setBounds (pixelRect (p.rect));
        // The tab is lit without a notification, so showing the current page is not taken for a
        // click on it.
        tab.setToggleState (p.on, juce::dontSendNotification);
    }

    apply (ampKey, "ampKey");
    apply (rackKey, "rackKey");
    apply (pedalboardKey, "pedalboardKey");

    // The strings must match the keys in the computed layout letter for letter, since a mismatch
    // is skipped silently by apply. A new knob needs an entry here to be placed in art mode.
    const std::pair<qv::Knob*, const char*> knobs[] = {
        { &inputKnob, "input" }, { &cleanVolumeKnob, "cleanVolume" }, { &gainKnob, "gain" },
        { &driveVolumeKnob, "driveVolume" }, { &bassKnob, "bass" }, { &midKnob, "mid" }, { &trebleKnob, "treble" },
        { &presenceKnob, "presence" }, { &masterKnob, "master" }, { &outputKnob, "output" },
        { &compSustainKnob, "compSustain" }, { &compReleaseKnob, "compRelease" }, { &chorusLever, "chorusSpeed" },
        { &fuzzKnob, "fuzz" }, { &fuzzVolumeKnob, "fuzzVolume" }, { &reverbDecayKnob, "reverbDecay" },
        { &reverbMixKnob, "reverbMix" }, { &delayTimeKnob, "delayTime" }, { &delayRepeatsKnob, "delayRepeats" },
        { &delayMixKnob, "delayMix" }, { &rackInputKnob, "rackInput" }, { &rackOutputKnob, "rackOutput" },
    };
    for (const auto& [knob, key] : knobs)
        apply (*knob, key);

    const std::pair<juce::Component*, const char*> named[] = {
        { &driveSwitch, "driveSwitch" }, { &powerSwitch, "powerSwitch" }, { &fuzzSwitch, "fuzzSwitch" },
        { &chorusSwitch, "chorusSwitch" }, { &compSwitch, "compSwitch" }, { &reverbSwitch, "reverbSwitch" },
        { &delaySwitch, "delaySwitch" }, { &rackSwitch, "rackSwitch" }, { &plenkGrip, "plenkGrip" },
        { &sorvoGrip, "sorvoGrip" }, { &dravoGrip, "dravoGrip" }, { &reverbUnitGrip, "reverbUnitGrip" },
        { &delayUnitGrip, "delayUnitGrip" }, { &speakersKey, "speakersKey" },
        { &loopOrderLabel, "loopOrderLabel" }, { &loopOrderGroup, "loopOrderGroup" },
        { &driveGroup, "driveGroup" }, { &cabGroup, "cabGroup" }, { &speakerGroup, "speakerGroup" },
        { &micTypeGroup, "micTypeGroup" }, { &compOnGroup, "compOnGroup" }, { &chorusOnGroup, "chorusOnGroup" },
        { &fuzzOnGroup, "fuzzOnGroup" }, { &reverbOnGroup, "reverbOnGroup" }, { &delayOnGroup, "delayOnGroup" },
        { &driveLabel, "driveLabel" }, { &cabLabel, "cabLabel" }, { &speakerLabel, "speakerLabel" },
        { &micLabel, "micLabel" }, { &compLabel, "compLabel" }, { &chorusLabel, "chorusLabel" },
        { &fuzzLabel, "fuzzLabel" }, { &reverbLabel, "reverbLabel" }, { &delayLabel, "delayLabel" },
    };
    for (const auto& [component, key] : named)
        apply (*component, key);

    const std::pair<KeyRow*, const char*> rows[] = { { &cabKeys, "cabKey" }, { &speakerKeys, "speakerKey" },
                                                     { &micKeys, "micKey" } };
    // The name is the prefix plus the position in the row, so the third microphone key looks up
    // "micKey2".
    for (const auto& [row, prefix] : rows)
        for (int j = 0; j < row->keys.size(); ++j)
            apply (*row->keys[j], prefix + juce::String (j));

    if (irStrip != nullptr)
    {
        apply (*irStrip, "irStrip");
        // setBounds calls resized() only when the size changes. The skin's rect for the load key
        // can differ while the strip keeps its size, so the key is placed again here in any case.
        irStrip->resized();
    }
    placeMicGrip();

    // The amp view key says where it leads.
    speakersKey.setButtonText (ampDown ? "Head" : "Speakers");
    speakersKey.setTitle (ampDown ? "Show the head" : "Show the speakers");
    speakersKey.setDescription (ampDown ? "View: the speakers and microphone; this goes back up to the head"
                                        : "View: the head; this goes down to the speakers and microphone");

    // Index 0 puts the reverb in slot 1 and the delay in slot 2; any other index swaps the two
    // titles.
    const bool reverbFirst = loopOrderIndex == 0;
    reverbUnitGrip.setTitle ("Reverb unit, slot " + juce::String (reverbFirst ? "1" : "2") + " of 2");
    delayUnitGrip.setTitle ("Delay unit, slot " + juce::String (reverbFirst ? "2" : "1") + " of 2");
}

//==============================================================================
void TarnfellEditor::layoutPlain (juce::Rectangle<int> area)
{
    // The top 36 percent holds the effects and the loop column. Each removeFromTop or
    // removeFromLeft shrinks the rectangle it is called on, so the order of the calls is the order
    // on screen.
    auto top = area.removeFromTop (juce::roundToInt (area.getHeight() * 0.36));
    const int W = juce::jmax (0, top.getWidth());
    const int u = juce::roundToInt (W / 6.0);

    const auto comp = top.removeFromLeft (u);
    const auto chorus = top.removeFromLeft (u);
    const auto fuzz = top.removeFromLeft (u);
    // The six columns share six units of width: the loop gives up 0.35 of a unit and the delay,
    // with its three knobs, gets it. At a width of 1200 that is 200, 200, 200, 130, 200 and 270.
    const auto loop = top.removeFromLeft (juce::roundToInt (0.65 * W / 6.0));
    const auto reverb = top.removeFromLeft (u);
    const auto delay = top.removeFromLeft (juce::roundToInt (1.35 * W / 6.0));

    // The loop column has no outline, so index 3 is the reverb and index 4 the delay. The calls
    // below rely on this order.
    plainOutlines = { comp.reduced (6), chorus.reduced (6), fuzz.reduced (6), reverb.reduced (6), delay.reduced (6) };
    layoutPlainGroup (plainOutlines[0], compLabel, compOnGroup, { &compSustainKnob, &compReleaseKnob });
    layoutPlainGroup (plainOutlines[1], chorusLabel, chorusOnGroup, { &chorusLever });
    layoutPlainGroup (plainOutlines[2], fuzzLabel, fuzzOnGroup, { &fuzzKnob, &fuzzVolumeKnob });
    layoutPlainGroup (plainOutlines[3], reverbLabel, reverbOnGroup, { &reverbDecayKnob, &reverbMixKnob });
    layoutPlainGroup (plainOutlines[4], delayLabel, delayOnGroup, { &delayTimeKnob, &delayRepeatsKnob, &delayMixKnob });

    // Centres a block 100 high, 22 for the label and 78 for the keys. In a column 180 high it
    // starts 40 down, which leaves 40 above and 40 below for the two rack knobs. In a column under
    // 100 high it starts above the top, and the knob heights are held at zero.
    const int loopY = loop.getY() + (juce::jmax (0, loop.getHeight()) - 100) / 2;
    loopOrderLabel.setBounds (loop.getX() + 4, loopY, juce::jmax (0, loop.getWidth() - 8), 22);
    loopOrderGroup.setBounds (loop.getX() + 4, loopY + 22, juce::jmax (0, loop.getWidth() - 8), 78);

    // The rack's own level knobs have no place of their own in the grid: they take the loop column's ends.
    const int loopWidth = juce::jmax (0, loop.getWidth() - 8);
    rackInputKnob.setBounds (loop.getX() + 4, loop.getY(), loopWidth, juce::jmax (0, loopY - loop.getY()));
    rackOutputKnob.setBounds (loop.getX() + 4, loopY + 100, loopWidth, juce::jmax (0, loop.getBottom() - loopY - 100));

    // The amp row: ten equal slots, the drive switch between the clean and the drive knobs.
    auto ampRow = area.removeFromTop (juce::roundToInt (0.55 * area.getHeight()));
    const int rowHeight = ampRow.getHeight();
    // Whole-pixel division: a row 1205 wide gives slots of 120 and leaves 5 pixels unused at the
    // right.
    const int Q = ampRow.getWidth() / 10;

    // The null entry marks the third slot, which holds the drive label and switch instead of a
    // knob. The cast gives the list one element type, without which the loop would not compile.
    for (auto* knob : { &inputKnob, &cleanVolumeKnob, static_cast<qv::Knob*> (nullptr), &gainKnob, &driveVolumeKnob,
                        &bassKnob, &midKnob, &trebleKnob, &presenceKnob, &masterKnob })
    {
        const auto slot = ampRow.removeFromLeft (Q);

        if (knob != nullptr)
        {
            knob->setBounds (slot.getX() + 2, slot.getY() + 2, juce::jmax (0, slot.getWidth() - 4), juce::jmax (0, rowHeight - 4));
            continue;
        }

        // Label and switch together are 80 high, 22 plus 58, and are centred as one block.
        const int driveY = slot.getY() + (rowHeight - 80) / 2;
        driveLabel.setBounds (slot.getX() + 4, driveY, juce::jmax (0, slot.getWidth() - 8), 22);
        driveGroup.setBounds (slot.getX() + 4, driveY + 22, juce::jmax (0, slot.getWidth() - 8), 58);
    }

    // The cabinet row: the cab, speaker and microphone choices, and the output knob at the end.
    const int x = area.getX(), y = area.getY(), width = juce::jmax (0, area.getWidth());
    // Four pixels are kept free at the top and bottom of the row. The label takes up to 22 of what
    // is left and rowRest is the remainder, so neither goes negative in a very low window.
    const int innerHeight = juce::jmax (0, area.getHeight() - 8);
    const int labelHeight = juce::jmin (innerHeight, 22);
    const int rowRest = innerHeight - labelHeight;

    // The output knob is as wide as one amp slot, which lines the two rows up when the width
    // divides evenly by ten.
    const int outputWidth = juce::jmin (width, Q);
    outputKnob.setBounds (x + width - outputWidth + 2, y + 6, juce::jmax (0, outputWidth - 4), juce::jmax (0, innerHeight - 4));

    auto columns = area.withWidth (width - outputWidth);
    const int R = columns.getWidth();
    // The microphone column takes what the other two leave, so rounding loses no pixels. With 1080
    // to share, the columns are 497, 292 and 291 wide.
    const auto cabColumn = columns.removeFromLeft (juce::jmin (R, juce::roundToInt (0.46 * R)));
    const auto speakerColumn = columns.removeFromLeft (juce::roundToInt (0.27 * R));
    const auto micColumn = columns;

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
    // The keys are centred in the space above the strip, hence the strip height in the
    // subtraction. For a cab column 497 wide the strip is 481 by 35.
    cabGroup.setBounds (cabColumn.getX() + 8, y + 4 + labelHeight + (rowRest - stripHeight - 34) / 2, columnWidth (cabColumn), 34);
    speakerGroup.setBounds (speakerColumn.getX() + 8, y + 4 + labelHeight + (rowRest - 34) / 2, columnWidth (speakerColumn), 34);
    micTypeGroup.setBounds (micColumn.getX() + 8, y + 4 + labelHeight + (rowRest - 34) / 2, columnWidth (micColumn), 34);
    if (irStrip != nullptr)
        irStrip->setBounds (cabColumn.getX() + 8, y + 4 + labelHeight + rowRest - stripHeight, columnWidth (cabColumn),
                            juce::jmax (0, stripHeight));
}

// Stacks label, on/off keys and a row of equal knobs inside one outline.
void TarnfellEditor::layoutPlainGroup (juce::Rectangle<int> r, juce::Label& label, qv::ButtonGroup& group,
                                       std::initializer_list<qv::Knob*> knobs)
{
    auto inner = r.reduced (4);
    // Each height is capped by what is left, so a low group loses its knobs first, then its keys,
    // then its label.
    label.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 20)));
    group.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 26)).reduced (8, 0));
    inner.removeFromTop (juce::jmin (inner.getHeight(), 2));

    // The floor of 1 avoids dividing by zero for an empty list. An inner width of 250 with three
    // knobs gives 83 each and one spare pixel.
    const int columnWidth = inner.getWidth() / juce::jmax (1, (int) knobs.size());

    for (auto* knob : knobs)
        knob->setBounds (inner.removeFromLeft (columnWidth));
}
