// Writes a PNG of each page of the real editor at scale 1 and 2, for looking at what the pages draw.
// Usage: tarnfell_page_snapshots <output folder>

#include "editor/TarnfellEditor.h"
#include "engine/Choices.h"
#include "presets/PresetBrowser.h"
#include "processor/TarnfellProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tarnfell_page_snapshots <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    TarnfellProcessor processor;
    std::unique_ptr<TarnfellEditor> editor (static_cast<TarnfellEditor*> (processor.createEditor()));
    editor->setSize (1152, 768);

    const char* const names[] = { "stage", "pedals", "amp", "rack" };
    const auto write = [&folder] (const juce::Image& image, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        return true;
    };

    for (int page = 0; page < 4; ++page)
    {
        editor->setPage (page);
        for (const float scale : { 1.0f, 2.0f })
            if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, scale),
                         juce::String (names[page]) + "@" + juce::String ((int) scale) + "x"))
                return 1;
    }

    // The amp's lower view as well: the speakers, the microphone and the keys' plate.
    editor->setPage (2);
    editor->setAmpDown (true, false);
    if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "amp-speakers@1x"))
        return 1;

    // With the IR as the cab, the speaker and microphone keys greyed.
    auto* cab = processor.apvts.getParameter ("cab");
    const float cabBefore = cab->getValue();
    cab->setValueNotifyingHost (cab->convertTo0to1 ((float) CabChoice::ir));
    editor->setAmpDown (true, false);       // the IR's cabinet has its own view: no slide to wait for
    if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "amp-speakers-ir@1x"))
        return 1;
    cab->setValueNotifyingHost (cabBefore);
    editor->setAmpDown (true, false);

    // A pedal half way through its drag, lifted over the board with its shadow.
    editor->setPage (1);
    editor->beginPedalDrag (0);
    editor->dragPedal (-150.0f);
    for (const float scale : { 1.0f, 2.0f })
        if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, scale),
                     "pedals-dragging@" + juce::String ((int) scale) + "x"))
            return 1;
    editor->endPedalDrag();

    // The rack meter's needle at the rack's full reading, 28 degrees.
    editor->setPage (3);
    processor.rackMeterLevel.store (4.3506156232f);
    editor->rackMeterTick();
    if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f), "rack-meter@2x"))
        return 1;
    processor.rackMeterLevel.store (0.0f);
    editor->rackMeterTick();

    // The preset panel open over the stage, narrow and wide.
    editor->setPage (0);
    for (auto* child : editor->getChildren())
        if (auto* browser = dynamic_cast<tf::PresetBrowser*> (child))
        {
            browser->widePreference = 0;
            browser->open();
            for (const bool wide : { false, true })
            {
                if (browser->isWide() != wide)
                    browser->toggleWide();
                for (const float scale : { 1.0f, 2.0f })
                    if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, scale),
                                 juce::String (wide ? "presets-wide@" : "presets-narrow@") + juce::String ((int) scale) + "x"))
                        return 1;
            }
            browser->close();
        }

    processor.setEditorProperty ("editorBrowserWide", false);

    // The tuner over the stage, as it shows a sharp note a little flat.
    editor->setAmpDown (false, false);
    editor->setPage (0);
    editor->openTuner();
    PitchTracker::Reading reading;
    reading.hasNote = true;
    reading.note = 70;
    reading.cents = -12.6f;
    reading.frequency = 462.8f;
    for (int tick = 0; tick < 30; ++tick)
        editor->tunerOverlay->showFrozenReading (reading, -20.0f);
    for (const float scale : { 1.0f, 2.0f })
        if (! write (editor->createComponentSnapshot (editor->getLocalBounds(), true, scale),
                     "tuner@" + juce::String ((int) scale) + "x"))
            return 1;
    editor->closeTuner();

    processor.setEditorProperty ("editorPage", 0);
    processor.setEditorProperty ("editorAmpDown", false);
    editor.reset();
    std::cout << "pages written to " << folder.getFullPathName() << "\n";
    return 0;
}
