/*
 * Splits an identifier into base name, scale and lower-case extension, working backwards from the
 * last underscore.
 */
#include "framework/ArtSource.h"

namespace qv
{

static bool isScaleDigit (juce::juce_wchar c) noexcept    { return c >= '1' && c <= '3'; }

bool parseArtResourceName (const juce::String& name, juce::String& base, int& scale, juce::String& extension)
{
    const int lastUnderscore = name.lastIndexOfChar ('_');

    if (lastUnderscore <= 0)
        return false;

    extension = name.substring (lastUnderscore + 1).toLowerCase();
    auto stem = name.substring (0, lastUnderscore);
    scale = 1;

    const int n = stem.length();

    // Both spellings give the same result: logo_2x_png and logo2x_png yield logo, 2 and png. A
    // stem of just 2x is too short to hold a suffix and stays a name at scale 1.
    if (n >= 3 && stem[n - 3] == '_' && isScaleDigit (stem[n - 2]) && stem[n - 1] == 'x')
    {
        scale = (int) (stem[n - 2] - '0');
        stem = stem.dropLastCharacters (3);
    }
    else if (n > 2 && isScaleDigit (stem[n - 2]) && stem[n - 1] == 'x')
    {
        scale = (int) (stem[n - 2] - '0');
        stem = stem.dropLastCharacters (2);
    }

    base = stem;
    return base.isNotEmpty();
}

} // namespace qv
