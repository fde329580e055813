#include "presets/PresetBrowser.h"

namespace tf
{

void PresetBrowser::openStep (Step) {}
void PresetBrowser::cancelStep() {}
void PresetBrowser::confirmStep() {}

} // namespace tf
