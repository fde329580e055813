#include "presets/PresetBrowser.h"

#include "processor/TarnfellProcessor.h"

namespace tf
{

void PresetBrowser::open()
{
    if (isOpen)
        return;
    isOpen = true;
    wide = widePreference;
    layoutButtons();
    repaint();
    if (onOpen)
        onOpen();
}

void PresetBrowser::close()
{
    if (! isOpen)
        return;
    isOpen = false;
    layoutButtons();
    repaint();
    if (onClose)
        onClose();
}

void PresetBrowser::toggleWide()
{
    if (! isOpen)
        return;
    wide = widePreference = wide != 0 ? 0 : 1;
    if (onWideChanged)
        onWideChanged (wide != 0);
    layoutButtons();
    repaint();
}

bool PresetBrowser::escapePressed()
{
    if (! isOpen)
        return false;
    if (step != Step::None)
        cancelStep();
    else
        close();
    return true;
}

void PresetBrowser::syncLoadedPreset() {}
void PresetBrowser::rebuildRows() {}
void PresetBrowser::refreshList() { layoutButtons(); repaint(); }
void PresetBrowser::scrollPresets (int) {}
void PresetBrowser::moveFocus (int, bool) {}

} // namespace tf
