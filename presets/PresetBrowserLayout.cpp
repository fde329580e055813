#include "presets/PresetBrowser.h"

#include "framework/Skin.h"

namespace tf
{

void PresetBrowser::rebuildSlots() {}

void PresetBrowser::layoutButtons()
{
    const auto tab = tabArtRect();
    tabButton->setBounds (toPixelBounds (tab));
    tabButton->setVisible (! hidden);
    widthButton->setVisible (isOpen && ! hidden);
}

} // namespace tf
