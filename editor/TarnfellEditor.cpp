/*
 * Builds every control around the processor's parameters, decides once whether the window shows
 * illustrated pages or the plain grid, and handles painting, resizing, keys and visibility for the
 * window as a whole. Parameter changes arrive through attachments, key rows and switches, whose
 * callbacks lay out or repaint. Such a callback may run before the constructor is done, so it
 * looks at the constructed flag first and leaves layout and painting to the constructor's last
 * steps. The page number decides what is laid out and which timers run, and setPage is the way to
 * change it. The page and the amp view are stored with the processor, so they outlive the window.
 */
#include "editor/TarnfellEditor.h"

#include "art/TarnfellArtData.h"
#include "editor/EditorPalette.h"
#include "framework/ControlParameterIndex.h"
#include "framework/Palette.h"
#include "presets/PresetBrowser.h"
#include "processor/TarnfellProcessor.h"

namespace
{
// The table is a function-local static, built on the first call, so the reference handed to the
// constructor stays valid for as long as the plug-in is loaded, however many windows open and
// close.
const qv::ArtSource& tarnfellArt()
{
    static const qv::ArtSource source { TarnfellArtData::namedResourceList, TarnfellArtData::namedResourceListSize,
                                        TarnfellArtData::getNamedResource };
    return source;
}

// Art rectangles are given in this design space and turned into pixels by pixelRect. The tuner
// icon's fallback, for example, starts at y 718 and is 44 high, so it ends at 762, inside the 768.
constexpr int tarnfellDesignWidth = 1152;
constexpr int tarnfellDesignHeight = 768;

// These names are the keys of the stored state. Under a changed name an existing value is not
// found, and the editor opens with the defaults: page 0 and the amp view not down.
const juce::Identifier editorPageId ("editorPage");
const juce::Identifier editorAmpDownId ("editorAmpDown");

// The index in this table is the page number: tab i takes its texts from entry i and opens page i,
// so the order here has to match the page numbers used in setPage and in the callbacks.
struct PageText { const char* name; const char* description; };
const PageText pageTexts[] = {
    { "Stage", "Shows the Stage: the wobbin playing, his pedalboard at his feet, the amp behind him and the rack in the wing. Click the amp, the pedalboard or the rack to open it." },
    { "Pedals", "Shows the pedalboard: the Fuzz, the Chorus and the Compressor. Drag a pedal by its body to change their order." },
    { "Amp", "Shows the amp: the head on its cabinet, and below it the speakers and the microphone." },
    { "Rack", "Shows the rack: the Reverb and the Delay in the amp's effects loop." },
};

// One name from this list that the skin cannot supply puts the whole editor into the plain grid,
// so a name belongs here only if the pages cannot do without it.
const char* const pageImages[] = { "stagePlate", "pedalsBoard", "ampGround", "ampHead", "rackPlate",
                                   "tabStage", "tabPedals", "tabAmp", "tabRack" };

// Framework controls hand their tooltip to screen readers as help, so the two always carry the same text.
void setKnobHelp (qv::Knob& knob, const juce::String& text)
{
    knob.getSlider().setHelpText (text);
    knob.getSlider().setTooltip (text);
}
} // namespace

TarnfellEditor::TarnfellEditor (TarnfellProcessor& p)
    : TarnfellEditor (p, tarnfellArt())
{
}

// Members are built in the order of the header, not of this list. The constructed and artMode
// flags stand before all controls there, so they already hold false when the first key row runs
// its callback, while page, ampDown and the grips come later and hold nothing usable yet.
TarnfellEditor::TarnfellEditor (TarnfellProcessor& p, const qv::ArtSource& artSource)
    : qv::EditorBase (p, artSource, tarnfellDesignWidth, tarnfellDesignHeight),
      processor (p),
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
      loopOrderLabel ({}, "Loop order"),
      // The row and switch handlers run inside these constructors already, before the later members exist.
      cabKeys (p.apvts, "cab", "Cab", [this]
      {
          // During construction the call is dropped. The constructor makes up for it by calling
          // applyCabEnablement itself once everything exists.
          if (! constructed)
              return;
          applyCabEnablement();
          if (ampDown)
              startAmpSlide();
          // Only the illustrated pages are laid out again for another cab; in the plain grid a
          // repaint is enough.
          if (artMode)
              layoutArt();
          repaint();
      }),
      speakerKeys (p.apvts, "speaker", "Speaker", [this] { if (constructed) repaint(); }),
      micKeys (p.apvts, "micType", "Mic", [this]
      {
          if (! constructed)
              return;
          // The grip is a child of the editor only in art mode, so there is nothing to place in
          // the plain grid.
          if (artMode)
              placeMicGrip();
          repaint();
      }),
      driveSwitch (p.apvts, "drive", "Drive", [this] { if (constructed) repaint(); }),
      fuzzSwitch (p.apvts, "fuzzOn", "Fuzz", [this] { if (constructed) repaint(); }),
      chorusSwitch (p.apvts, "chorusOn", "Chorus", [this] { if (constructed) repaint(); }),
      compSwitch (p.apvts, "compOn", "Comp", [this] { if (constructed) repaint(); }),
      reverbSwitch (p.apvts, "reverbOn", "Reverb", [this] { if (constructed) repaint(); }),
      delaySwitch (p.apvts, "delayOn", "Delay", [this] { if (constructed) repaint(); }),
      rackSwitch (p.apvts, "rackOn", "Rack", [this] { if (constructed) repaint(); }),
      powerSwitch (p.apvts, "ampPower", "Power", [this] { if (constructed) repaint(); })
{
    // Help texts, in the order of the controls.
    setKnobHelp (inputKnob, "The level into the amp, before its first valve. Turn it up to hit the amp harder, as a hotter guitar would. Double-click to reset.");
    setKnobHelp (cleanVolumeKnob, "The clean channel's volume. With Drive on, it is also how hard the clean channel feeds the overdrive. Double-click to reset.");
    driveGroup.setHelpText ("Drive: the overdrive's two extra valve stages, in or out. Off is the clean amp.");
    setKnobHelp (gainKnob, "How hard the overdrive's stages are driven. Double-click to reset.");
    setKnobHelp (driveVolumeKnob, "The overdrive's level into the power amp. Double-click to reset.");
    setKnobHelp (bassKnob, "The tone stack's bass, before the overdrive. Double-click to reset.");
    setKnobHelp (midKnob, "The tone stack's middle, before the overdrive. Double-click to reset.");
    setKnobHelp (trebleKnob, "The tone stack's treble, before the overdrive. Double-click to reset.");
    setKnobHelp (presenceKnob, "The top end the power amp's feedback lets through: more Presence, brighter and more forward. Double-click to reset.");
    setKnobHelp (masterKnob, "How hard the power amp is driven. High, it compresses and breaks up, and gets louder. Double-click to reset.");
    setKnobHelp (outputKnob, "The plugin's output level, after everything. Nothing in the amp holds the level for you: set it here. Double-click to reset.");
    cabGroup.setHelpText ("The speaker cabinet: Direct for none (to use an impulse response plugin after this one), three cabinets, Torn, a 1x12 with a torn cone that rattles when it is pushed, or IR, your own impulse response (LOAD, under the cabinet buttons) in place of the cabinet, speaker and microphone. IR with nothing loaded is Direct.");
    speakerGroup.setHelpText ("The speaker inside the cabinet. Green: warm and mid-forward, with a soft top. Cream: smooth and open, with a chiming, sweeter top. Black: tight lows and a strong upper-mid bite. A change of tone, not of level. Not used with Direct, and Torn keeps its own torn cone.");
    micTypeGroup.setHelpText ("The microphone on the cabinet: a dynamic (bright on the cone's centre, darker out towards its edge), a condenser (flat and full, with an open top) or a ribbon (warm, soft top). Drag the mic on the speakers to place it. Not used with Direct.");
    fuzzOnGroup.setHelpText ("The Fuzz pedal: an old orange two-knob fuzz with a fresh battery. Off or on; it fades in and out, so switching never clicks.");
    setKnobHelp (fuzzKnob, "How much fuzz: from a thick, broken-up boost to a sputtering wall. Roll the guitar's level down (or the Input) to clean it up. Double-click to reset.");
    setKnobHelp (fuzzVolumeKnob, "The Fuzz's output into the amp. About 6 is the level of the guitar alone; higher pushes the amp harder. Double-click to reset.");
    compOnGroup.setHelpText ("The Compressor pedal: the guitar compressor from Plenk, with nothing of Plenk's delay. Off or on; it fades, so switching never clicks.");
    setKnobHelp (compSustainKnob, "The Compressor's top knob, how hard it squeezes: from a gentle 4 to 1 on the loudest notes to a flat-out squash that makes every note as long as the last. It keeps your part at its own level, so turning it changes the squash, not the volume. Double-click to reset.");
    // Description and help are two separate texts for screen readers. This sets the short one,
    // which setKnobHelp leaves alone.
    compReleaseKnob.getSlider().setDescription ("How quickly the Compressor lets go after a note.");
    setKnobHelp (compReleaseKnob, "How quickly the Compressor lets go after a note. Down, it snaps back and evens the notes up; up, it holds on and the notes keep more of their shape. It keeps your part at its own level as you turn it. 5 is Plenk as it always was. Double-click to reset.");
    chorusOnGroup.setHelpText ("The Chorus pedal: one swept delay, the old bucket-brigade kind, mixed with the dry. Off or on, without a click.");
    setKnobHelp (chorusLever, "The Chorus's one control, the wobbin-head lever: to the left is a slow, wide swirl, to the right a fast, shallow warble; the sweep narrows as it speeds up. Drag it, or use the arrow keys. Double-click to reset.");
    reverbOnGroup.setHelpText ("The Reverb, in the amp's effects loop, after the preamp and before the power amp: a plate, in stereo. Off stops feeding it; what is ringing rings out.");
    setKnobHelp (reverbDecayKnob, "How long it rings: from a short room to about five seconds. Double-click to reset.");
    setKnobHelp (reverbMixKnob, "How loud the reverb is beside the amp. Double-click to reset.");
    delayOnGroup.setHelpText ("The Delay, in the amp's effects loop: each repeat on the other side, each a little darker. Off stops feeding it; the repeats ring out.");
    setKnobHelp (delayTimeKnob, "The time between repeats, 60 ms to a second. Moving it bends the pitch of what is repeating, as a tape delay does. Double-click to reset.");
    setKnobHelp (delayRepeatsKnob, "How many repeats: from one to a long trail. Double-click to reset.");
    setKnobHelp (delayMixKnob, "How loud the repeats are beside the amp. Double-click to reset.");
    setKnobHelp (rackInputKnob, "The level into the rack, 12 dB either way: both units hear it, the amp's own sound does not. Double-click to reset.");
    setKnobHelp (rackOutputKnob, "The level of everything the rack sends back to the amp, 12 dB either way. The meter reads it. Double-click to reset.");
    rackSwitch.setHelpText ("The whole rack, the Reverb and the Delay together: off stops anything new going in, and what is ringing rings out. The units' own switches stay as they are.");
    loopOrderGroup.setHelpText ("The order of the two pedals in the loop: the Reverb into the Delay (the repeats carry the reverb), or the Delay into the Reverb (the reverb smears the repeats). Swaps without a click.");

    // Art mode needs every page's main image; the first one missing ends the check.
    artMode = true;
    for (const char* name : pageImages)
        if (artMode)
            artMode = getSkin().findImage (name) != nullptr;

    // A braced list in a range-for needs one common element type. The lever is a LeverKnob, so its
    // pointer is cast to the base type that the others have. The knobs are added hidden: in art
    // mode the page layout decides which of them show, in the plain grid the loop further down
    // shows them all.
    for (auto* knob : { &inputKnob, &cleanVolumeKnob, &gainKnob, &driveVolumeKnob, &bassKnob, &midKnob, &trebleKnob,
                        &presenceKnob, &masterKnob, &outputKnob, &compSustainKnob, &compReleaseKnob,
                        static_cast<qv::Knob*> (&chorusLever), &fuzzKnob, &fuzzVolumeKnob, &reverbDecayKnob,
                        &reverbMixKnob, &delayTimeKnob, &delayRepeatsKnob, &delayMixKnob, &rackInputKnob, &rackOutputKnob })
        addChildComponent (*knob);

    for (auto* group : { &driveGroup, &cabGroup, &speakerGroup, &micTypeGroup, &compOnGroup, &chorusOnGroup,
                         &fuzzOnGroup, &reverbOnGroup, &delayOnGroup, &loopOrderGroup })
        addChildComponent (*group);

    for (auto* caption : { &driveLabel, &cabLabel, &speakerLabel, &micLabel, &compLabel, &chorusLabel, &fuzzLabel,
                           &reverbLabel, &delayLabel, &loopOrderLabel })
    {
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, qv::Palette::textDim);
        // Captions let the mouse through, so a label that overlaps a control does not take its
        // clicks.
        caption->setInterceptsMouseClicks (false, false);
        addChildComponent (*caption);
    }

    // The two switch rows that stand between knobs in the plain grid run upright.
    driveGroup.setVertical (true);
    loopOrderGroup.setVertical (true);

    // The strip has to be added before the plain grid's loop makes the children visible. It is not
    // a Key itself, so that loop shows it; its load key is the strip's business, not a direct
    // child here.
    irStrip = std::make_unique<IrStrip> (*this);
    addChildComponent (*irStrip);

    // What the processor already holds when the window opens is the baseline: an old error or an
    // earlier finished load counts as seen and is not taken for news.
    irInfo = processor.getIrInfo();
    lastIrError = irInfo.error;
    irLoadsSeen = irInfo.finishedLoads;
    // A load that finished while no editor was open must not switch the cab over the next preset.
    processor.irJustLoaded.exchange (false);

    const auto repaintEditor = [this] { repaint(); };
    const auto& art = getSkin().description;

    if (artMode)
    {
        for (auto* knob : { &cleanVolumeKnob, &gainKnob, &driveVolumeKnob, &bassKnob, &midKnob, &trebleKnob,
                            &presenceKnob, &masterKnob })
        {
            knob->setArt (&getSkin(), "ampKnob");
            knob->setLabelVisible (false);
        }
        for (auto* knob : { &inputKnob, &outputKnob })
        {
            knob->setArt (&getSkin(), "ampKnobBand");
            knob->setLabelVisible (false);
        }

        // Passing true for valueWindow does not switch the window on; it leaves the knob's own
        // setting as it was. Only false changes anything.
        const auto giveArt = [this] (qv::Knob& knob, const char* name, bool valueWindow)
        {
            knob.setArt (&getSkin(), name);
            knob.setLabelVisible (false);
            if (! valueWindow)
                knob.setValueWindowEnabled (false);
        };

        // Art mode guarantees the main page images, not the details. One rectangle stands for the
        // whole set here: without it these four knobs keep the framework's own look.
        if (art.hasRect ("pedalsFuzzFuzz"))
        {
            giveArt (fuzzKnob, "pedalsKnobFuzz", false);
            giveArt (fuzzVolumeKnob, "pedalsKnobFuzzVolume", false);
            giveArt (compSustainKnob, "pedalsKnobSustain", false);
            giveArt (compReleaseKnob, "pedalsKnobRelease", false);
        }

        if (art.hasRect ("pedalsChorusLeverPivot"))
        {
            giveArt (chorusLever, "pedalsChorusLever", false);
            // The blank look draws no dial, so the slider still takes the mouse and the arrow keys
            // while the page art shows the lever. The slider does not own the look, which is why
            // the destructor takes it off again.
            chorusLever.getSlider().setLookAndFeel (&blankLook);
            chorusLever.getSlider().setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
            // Only points that leverHitTest accepts belong to the lever; elsewhere in its
            // rectangle the mouse goes to whatever lies behind.
            chorusLever.hitTestFunction = [this] (juce::Point<float> point) { return leverHitTest (point); };

            // The knob has its own link to this parameter. This second one hears the same changes,
            // from the mouse as well as from host automation, and uses them only to redraw and
            // swing the lever.
            if (auto* speed = processor.apvts.getParameter ("chorusSpeed"))
                chorusSpeedAttachment = std::make_unique<juce::ParameterAttachment> (*speed, [this] (float)
                {
                    // The lever is on page 1 alone. Changes made while another page is up need no
                    // catching up, because setPage puts the brush straight to the current lever
                    // angle.
                    if (! constructed || page != 1)
                        return;
                    repaint();
                    startSwing();
                }, processor.apvts.undoManager);
        }

        // Both mic parameters share this callback and the value passed in is ignored, since either
        // axis moves the same picture. On pages 1 and 3 it does nothing.
        const auto onMicMoved = [this] (float)
        {
            if (constructed && (page == 0 || page == 2))
            {
                placeMicGrip();
                repaint();
            }
        };
        if (auto* position = processor.apvts.getParameter ("micPosition"))
            micPositionAttachment = std::make_unique<juce::ParameterAttachment> (*position, onMicMoved, processor.apvts.undoManager);
        if (auto* distance = processor.apvts.getParameter ("micDistance"))
            micDistanceAttachment = std::make_unique<juce::ParameterAttachment> (*distance, onMicMoved, processor.apvts.undoManager);

        micGrip.setDescription ("The microphone on the speaker. Left and Right move it across the cone; Up and Down move it back from the grille and in again");
        micGrip.setHelpText ("Drag the mic left and right to move it across the speaker, from the centre of the cone out over its edge: brighter at the centre, darker towards the edge. Drag it up to move it back from the grille, down to bring it in: fuller and less close. One drag does both at once. The arrow keys do the same.");
        micGrip.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        micGrip.setWantsKeyboardFocus (true);
        // A press alone opens no parameter gesture. -1 means the mic is not held and 0 that it has
        // been grabbed; only above 0 are there gestures that the destructor must end.
        micGrip.onGrab = [this] { micDragState = 0; };
        micGrip.onDrop = [this] { endMicDrag(); };
        micGrip.onDrag = [this] (juce::Point<float> offset) { dragMic (offset); };
        micGrip.onStateChange = repaintEditor;
        micGrip.onKey = [this] (const juce::KeyPress& key) { return micKey (key); };
        micGrip.onHitTest = [this] (juce::Point<float> point) { return micHitTest (point); };
        addChildComponent (micGrip);
        // Sent behind its siblings, the grip gets the mouse only where no other control covers it.
        // The rack and pedal grips are treated the same way.
        micGrip.toBack();

        if (art.hasRect ("rackReverbDecay"))
        {
            giveArt (reverbDecayKnob, "rackKnobReverbDecay", true);
            giveArt (reverbMixKnob, "rackKnobReverbMix", true);
            giveArt (delayTimeKnob, "rackKnobDelayTime", true);
            giveArt (delayRepeatsKnob, "rackKnobDelayRepeats", true);
            giveArt (delayMixKnob, "rackKnobDelayMix", true);
        }
        // Checked apart from the units' knobs: a skin may have art for the five knobs above and
        // none for these two, which then keep the framework's look.
        if (art.hasRect ("rackPowerOn"))
        {
            giveArt (rackInputKnob, "rackKnobInput", true);
            giveArt (rackOutputKnob, "rackKnobOutput", true);
        }

        loopOrderLabel.setColour (juce::Label::textColourId, qv::Palette::text);

        // Key texts.
        const std::pair<KeyRow*, qv::ButtonGroup*> rows[] = { { &cabKeys, &cabGroup }, { &speakerKeys, &speakerGroup },
                                                              { &micKeys, &micTypeGroup } };
        // The groups already carry their help from the top of the constructor, so the keys can
        // copy it. Both forms of a control then say the same, and a text has to be changed in one
        // place only.
        for (const auto& [row, group] : rows)
            for (auto* key : row->keys)
                key->setHelpText (group->getHelpText());

        // The rack and power switches are not in this table because no button group carries their
        // text; each gets its help directly.
        const std::pair<KeySwitch*, qv::ButtonGroup*> switches[] = {
            { &driveSwitch, &driveGroup }, { &fuzzSwitch, &fuzzOnGroup }, { &chorusSwitch, &chorusOnGroup },
            { &compSwitch, &compOnGroup }, { &reverbSwitch, &reverbOnGroup }, { &delaySwitch, &delayOnGroup } };
        for (const auto& [key, group] : switches)
            key->setHelpText (group->getHelpText());

        powerSwitch.setDescription ("The amp's power switch. Off, the guitar goes straight through, untouched and in time");
        powerSwitch.setHelpText ("The amp's power: off bypasses everything, the pedals, amp, speaker and rack, and the input comes through untouched and in time.");

        // The keys follow their parameters in both modes, but they are given a parent only here.
        // In the plain grid they therefore stay off screen and the button groups do the work.
        for (auto* row : { &cabKeys, &speakerKeys, &micKeys })
            for (auto* key : row->keys)
            {
                key->onStateChange = repaintEditor;
                addChildComponent (*key);
            }
        for (auto* key : { &driveSwitch, &fuzzSwitch, &chorusSwitch, &compSwitch, &reverbSwitch, &delaySwitch,
                           &rackSwitch, &powerSwitch })
        {
            key->onStateChange = repaintEditor;
            addChildComponent (*key);
        }

        // The page tabs.
        for (int i = 0; i < 4; ++i)
        {
            auto* tab = pageKeys.add (new Key (pageTexts[i].name));
            // The number read out counts from one: tab 2 announces "Page: Amp, 3 of 4".
            tab->setDescription ("Page: " + juce::String (pageTexts[i].name) + ", " + juce::String (i + 1) + " of 4");
            tab->setHelpText (juce::String (pageTexts[i].description) + " Escape returns to the Stage.");
            // With a shared radio group, switching one tab on switches its siblings off, and a
            // click on the current tab leaves it on. The group number must not be used by other
            // buttons that are direct children of the editor.
            tab->setClickingTogglesState (true);
            tab->setRadioGroupId (19952, juce::dontSendNotification);
            tab->onClick = [this, i] { setPage (i); };
            tab->onKey = [this, i] (const juce::KeyPress& key)
            {
                // The arrows wrap round: right from tab 3 gives 4 % 4 = 0, left from tab 0 gives 3
                // % 4 = 3. Left adds 3 instead of subtracting 1 because -1 % 4 is -1 in C++, and a
                // negative result would read as no arrow pressed.
                int next = -1;
                if (key.isKeyCode (juce::KeyPress::rightKey))
                    next = (i + 1) % 4;
                else if (key.isKeyCode (juce::KeyPress::leftKey))
                    next = (i + 3) % 4;
                // Returning false reports the key as unused, so keys other than the two arrows are
                // not swallowed here.
                if (next < 0)
                    return false;
                setPage (next);
                // Focus moves with the page, so that the next arrow press starts from the new tab.
                // A component that is not on screen cannot take the focus, hence the check.
                if (pageKeys[next]->isShowing())
                    pageKeys[next]->grabKeyboardFocus();
                return true;
            };
            // Unlike the other controls, the tabs are visible from the start, since they lead to
            // every page.
            addAndMakeVisible (*tab);
        }

        speakersKey.onClick = [this] { setAmpDown (! ampDown, true); };
        ampKey.onClick = [this] { setPage (2); };
        rackKey.onClick = [this] { setPage (3); };
        pedalboardKey.onClick = [this] { setPage (1); };
        ampKey.setHelpText ("Opens the Amp page: the head, its cabinet, the speaker and the microphone.");
        rackKey.setHelpText ("Opens the Rack page: the Reverb and the Delay in the rack in the wing.");
        pedalboardKey.setHelpText ("Opens the Pedals page: the Fuzz, the Chorus and the Compressor on the pedalboard at the wobbin's feet.");
        for (auto* key : { &ampKey, &rackKey, &pedalboardKey })
            key->onStateChange = repaintEditor;
        for (auto* key : { &speakersKey, &ampKey, &rackKey, &pedalboardKey })
            addChildComponent (*key);

        auto* loopOrder = processor.apvts.getParameter ("loopOrder");
        if (loopOrder != nullptr)
        {
            // The attachment delivers the plain choice index as a float, not the 0 to 1 value. The
            // initial update below runs this at once, while constructed is still false, so it only
            // stores the index; later changes also move the units on screen.
            loopOrderAttachment = std::make_unique<juce::ParameterAttachment> (*loopOrder, [this] (float v)
            {
                loopOrderIndex = juce::roundToInt (v);
                if (constructed)
                {
                    layoutArt();
                    repaint();
                }
            }, processor.apvts.undoManager);
            loopOrderAttachment->sendInitialUpdate();
        }

        const juce::String loopHelp = loopOrderGroup.getHelpText();
        const char* const unitNames[] = { "Reverb", "Delay" };
        UnitGrip* const units[] = { &reverbUnitGrip, &delayUnitGrip };
        for (int u = 0; u < 2; ++u)
        {
            auto& grip = *units[u];
            // 1 - u is the other unit of the two: 0 gives 1 and 1 gives 0.
            const juce::String name = unitNames[u], other = unitNames[1 - u];
            grip.setDescription ("Rack unit: the " + name + ". Enter or Space swaps it with the " + other + "; Up and Down move it");
            grip.setHelpText ("Drag the " + name + " unit by its body onto the " + other
                              + "'s slot to swap the order of the two in the loop, or press Enter or Space. " + loopHelp);
            grip.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            qv::setControlParameterIndex (grip, loopOrder);
            grip.onGrab = [this, u] { startRackDrag (u); };
            grip.onDrag = [this] (juce::Point<float> offset) { dragRackUnit (offset); };
            grip.onDrop = [this] { dropRackUnit(); };
            grip.onStateChange = repaintEditor;
            grip.onKey = [this, u] (const juce::KeyPress& key) { return rackUnitKey (u, key); };
            addChildComponent (grip);
            grip.toBack();
        }

        auto* pedalOrder = processor.apvts.getParameter ("pedalOrder");
        if (pedalOrder != nullptr)
        {
            pedalOrderAttachment = std::make_unique<juce::ParameterAttachment> (*pedalOrder, [this] (float v)
            {
                // Three pedals can stand in 3 x 2 x 1 = 6 orders, numbered 0 to 5; anything
                // outside is pulled to the nearer end. The titles are set even on the initial
                // update, since the grips are already built by then, while the layout waits for
                // the end of construction.
                pedalOrderIndex = juce::jlimit (0, 5, juce::roundToInt (v));
                updatePedalTitles();
                if (constructed)
                {
                    layoutArt();
                    repaint();
                }
            }, processor.apvts.undoManager);
            pedalOrderAttachment->sendInitialUpdate();
        }

        // A grip's place in this array is the pedal number given to beginPedalDrag and pedalKey,
        // so the order may not change without them.
        UnitGrip* const pedals[] = { &plenkGrip, &sorvoGrip, &dravoGrip };
        for (int pedal = 0; pedal < 3; ++pedal)
        {
            auto& grip = *pedals[pedal];
            qv::setControlParameterIndex (grip, pedalOrder);
            grip.setHelpText (juce::String ("Drag the pedal by its body onto another to swap the two, or press Left or Right. ")
                              + "The guitar comes in at the right of the board and runs through the pedals to the left. "
                              + "The order changes the sound and it changes without a click. The Stage's board follows it.");
            grip.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            grip.onGrab = [this, pedal] { beginPedalDrag (pedal); };
            // The drag arrives in pixels, and pedals move in design units and only sideways. At a
            // scale of 1.5, a drag of 90 pixels is 60 design units. The rack's grips pass on their
            // offset undivided.
            grip.onDrag = [this] (juce::Point<float> offset) { dragPedal (offset.x / getDesignScale()); };
            grip.onDrop = [this] { endPedalDrag(); };
            grip.onStateChange = repaintEditor;
            grip.onKey = [this, pedal] (const juce::KeyPress& key) { return pedalKey (pedal, key); };
            addChildComponent (grip);
            grip.toBack();
        }

        // The page and the amp view come back as they were left; a stored page outside the four is clamped.
        page = juce::jlimit (0, 3, (int) processor.getEditorProperty (editorPageId, 0));
        ampDown = (bool) processor.getEditorProperty (editorAmpDownId, false);
        // With start, end and current offset all equal, a reopened window shows the amp at its
        // resting place at once instead of sliding there.
        if (ampDown)
            slideOffset = slideFrom = slideTo = slideTarget();

        // The editor itself must be able to hold the focus, or Escape would not reach its
        // keyPressed when no control has it.
        setWantsKeyboardFocus (true);
    }
    else
    {
        // This shows what has been added so far, so the order matters: the tuner overlay is added
        // after this loop and stays hidden until it is opened.
        for (auto* child : getChildren())
            if (dynamic_cast<Key*> (child) == nullptr)
                child->setVisible (true);
    }

    // Setting a callback starts no timer. The callbacks have to be in place before
    // updateStageTimers runs at the end, or a first tick would find nothing to call.
    slideAnimator.callback = [this] { slideTick(); };
    stageAnimator.callback = [this] { wobbinTick(); };
    meterAnimator.callback = [this] { rackMeterTick(); };

    // Without the tab's image, or in the plain grid, there is no browser and the pointer stays
    // null, so its users test it first.
    if (artMode && getSkin().findImage ("presetsTab") != nullptr)
    {
        browser = std::make_unique<tf::PresetBrowser> (processor, getSkin());
        // The stored width is put in before onWideChanged is connected, so restoring it does not
        // write it back. The cast applies to the stored value, and the result is then turned into
        // 1 or 0.
        browser->widePreference = (bool) processor.getEditorProperty ("editorBrowserWide", false) ? 1 : 0;
        browser->onOpen = [this] { browserOpened(); };
        browser->onWideChanged = [this] (bool wide) { browserWidthChanged (wide); };
        browser->onClose = [this] { browserClosed(); };
        addAndMakeVisible (*browser);
    }

    // The order of adding is the order of stacking: the overlay lies over the pages and the
    // browser, and the icon, added after it, stays on top and can be clicked to close the tuner.
    tunerOverlay = std::make_unique<TunerOverlay> (*this);
    addChildComponent (*tunerOverlay);

    tunerIcon = std::make_unique<TunerIcon>();
    tunerIcon->editor = this;
    tunerIcon->setTitle ("Tuner");
    tunerIcon->setDescription ("Tuner: a chromatic guitar tuner, opens over this page");
    tunerIcon->setHelpText ("Opens a big chromatic guitar tuner over this page. It shows the note you play and how many cents flat or sharp it is. Click it again, press Escape, or click outside the tuner to close.");
    // A click does not flip the toggle state by itself. The tuner can also be closed by Escape or
    // from the browser, and a state that flipped with each click would then be out of step with
    // the overlay. It stays toggleable so that it can still be reported as on or off.
    tunerIcon->setClickingTogglesState (false);
    tunerIcon->setToggleable (true);
    tunerIcon->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A click leaves the keyboard focus where it was, while the icon can still be reached with the
    // keyboard.
    tunerIcon->setMouseClickGrabsKeyboardFocus (false);
    tunerIcon->setWantsKeyboardFocus (true);
    tunerIcon->onClick = [this]
    {
        if (tunerOverlay == nullptr || ! tunerOverlay->isVisible())
            openTuner();
        else
            closeTuner();
    };
    addAndMakeVisible (*tunerIcon);

    tunerAnimator.callback = [this] { tunerTick(); };
    leverAnimator.callback = [this] { swingTick(); };

    initBrush();

    irStrip->loadKey.setDescription ("Load an impulse response. Now: " + (irInfo.name.isNotEmpty() ? irInfo.name : juce::String ("none")));

    // The handler is set before the listener is registered, so no notification finds it empty. The
    // processor outlives the window, so the destructor has to remove this listener again.
    irWatch.callback = [this] { irWatchFired(); };
    processor.addChangeListener (&irWatch);
    irMessageAnimator.callback = [this] { irMessageTick(); };

    // From here on, parameter callbacks may lay out and repaint, as everything they touch now
    // exists. The steps below do once what the callbacks skipped until now.
    constructed = true;

    applyCabEnablement();
    updateStageTimers();
    // One tick by hand, so that the stage does not wait for its timer to get its first state.
    wobbinTick();

    // This comes last because a change of size calls resized, which places the browser, the tuner
    // icon and the overlay.
    setInitialSize();
}

TarnfellEditor::~TarnfellEditor()
{
    // A window can close in the middle of a mic drag. The host has then been told that a gesture
    // began, and without a matching end it could go on treating the parameter as held.
    if (micDragState > 0)
    {
        for (auto* attachment : { micPositionAttachment.get(), micDistanceAttachment.get() })
            if (attachment != nullptr)
                attachment->endGesture();
        micDragState = -1;
    }

    tunerAnimator.stopTimer();
    leverAnimator.stopTimer();
    // The processor keeps this flag beyond the window's life; left set, it would report an open
    // tuner with no window to show it.
    processor.tuner.open.store (false);
    stageAnimator.stopTimer();
    slideAnimator.stopTimer();
    processor.removeChangeListener (&irWatch);
    irMessageAnimator.stopTimer();
    // A file dialog may still be open. Dropping it here ends it before the members its result
    // would change are gone.
    fileChooser.reset();
    // After this, no change of speed can start the swing timer again while the rest is taken down.
    chorusSpeedAttachment.reset();
    chorusLever.getSlider().setLookAndFeel (nullptr);
}

// In art mode the page painter draws the whole window and the base class is not asked. In the
// plain grid the base class paints first and the group outlines go on top.
void TarnfellEditor::paint (juce::Graphics& g)
{
    if (artMode)
    {
        paintArt (g);
        return;
    }

    qv::EditorBase::paint (g);
    g.setColour (qv::Palette::outline.withAlpha (0.5f));

    // Unused entries are empty rectangles and are skipped. A line one pixel wide is centred on its
    // path, so the half-pixel inset makes it fill whole pixels: with x = 10 and a width of 100,
    // the path runs from 10.5 to 109.5 and the line covers pixels 10 to 109.
    for (const auto& r : plainOutlines)
        if (r.getWidth() > 0 && r.getHeight() > 0)
            g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) juce::jmax (r.getWidth() - 1, 0),
                                    (float) juce::jmax (r.getHeight() - 1, 0), 6.0f, 1.0f);
}

void TarnfellEditor::resized()
{
    // The base class takes the new size first, because everything below is placed through the
    // design area and scale.
    qv::EditorBase::resized();

    // The editor has no member for the logo button, so it is looked for among the children by its
    // name. Keys are passed over, as they are buttons too.
    if (artMode)
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (dynamic_cast<Key*> (child) == nullptr && button->getName() == JucePlugin_Manufacturer)
                    button->setBounds (pixelRect (getSkin().description.getRect ("logo", {})));

    if (browser != nullptr)
    {
        // The browser covers the whole window but also needs to know where the design lies in it,
        // since the two differ when the window has another shape than the design.
        browser->setBounds (getLocalBounds());
        browser->setDesignArea (getDesignArea().toFloat(), getDesignScale());
    }

    if (tunerIcon != nullptr)
    {
        auto r = getSkin().description.getRect ("tunerIcon", {});
        // A skin without this rectangle returns an empty one, and the icon then goes to the lower
        // left corner. Written as a negation, the test also catches sizes that are not numbers.
        if (! (r.getWidth() > 0.0f && r.getHeight() > 0.0f))
            r = { 0.0f, 718.0f, 44.0f, 44.0f };
        tunerIcon->setBounds (pixelRect (r));
        // The overlay is made before the icon, so the check on the icon covers both.
        tunerOverlay->setBounds (getLocalBounds());
    }
}

bool TarnfellEditor::keyPressed (const juce::KeyPress& key)
{
    // Escape closes one layer at a time, the topmost first: tuner, then browser, then page. With
    // the tuner open on the Rack page, the first press closes the tuner and the second returns to
    // the Stage.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (tunerOverlay != nullptr && tunerOverlay->isVisible())
        {
            closeTuner();
            return true;
        }
        // While the browser is open its answer is final: even if it does not use the key, the page
        // underneath stays.
        if (browser != nullptr && browser->isOpen)
            return browser->escapePressed();
        if (artMode && page != 0)
        {
            setPage (0);
            return true;
        }
    }
    // On the Stage with nothing open, Escape is not used up, so it can travel on to the parent or
    // the host.
    return juce::Component::keyPressed (key);
}

void TarnfellEditor::visibilityChanged()
{
    qv::EditorBase::visibilityChanged();

    // A hidden editor costs nothing: its animations wait until it shows again.
    if (isVisible())
    {
        // Which timers are needed depends on the page, so the choice is left to the same method
        // that setPage uses.
        updateStageTimers();
        return;
    }
    stageAnimator.stopTimer();
    meterAnimator.stopTimer();
    leverAnimator.stopTimer();
}

// Tabs, the keys on the Stage and Escape all come through here. The number is clamped before it is
// stored, so 7 becomes 3 and -1 becomes 0, and a bad value is not kept for the next window. In the
// plain grid it is stored too, but nothing is laid out for it.
void TarnfellEditor::setPage (int newPage)
{
    page = juce::jlimit (0, 3, newPage);
    processor.setEditorProperty (editorPageId, page);

    // The swing must not carry over to another page, so the brush is put at rest on the current
    // lever angle. The last target goes back to its starting value, far from any real angle, so no
    // remembered target can be mistaken for the current one.
    if (brushState.ready)
    {
        leverAnimator.stopTimer();
        brushState.angle = juce::degreesToRadians (leverAngle());
        brushState.velocity = 0.0f;
        brushState.lastTarget = -1000000.0f;
    }

    if (artMode)
    {
        layoutArt();
        repaint();
    }

    // This comes after the page number has changed, since the timers are chosen for the new page.
    updateStageTimers();
}

// The result is the parameter's position in its range, not its value in units. An unknown id gives
// 0, which the caller cannot tell from a parameter at its minimum.
float TarnfellEditor::normalisedValue (const juce::String& parameterId) const
{
    if (auto* parameter = processor.apvts.getParameter (parameterId))
        return juce::jlimit (0.0f, 1.0f, parameter->getValue());
    return 0.0f;
}

void TarnfellEditor::browserOpened()
{
    // The tuner gives way to the browser. If it stayed open, it would lie on top and take the
    // first Escape.
    closeTuner();
}

void TarnfellEditor::browserWidthChanged (bool wide)
{
    // The name must be the one the constructor reads, or the width would not come back with the
    // next window.
    processor.setEditorProperty ("editorBrowserWide", wide);
}

void TarnfellEditor::browserClosed()
{
    setWantsKeyboardFocus (true);
    // Focus returns to the editor, so that Escape works for the pages again. A window that is not
    // on screen cannot take it.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}
