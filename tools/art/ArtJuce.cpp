// The JUCE modules of the art tools are compiled into this library once.
#include <juce_graphics/juce_graphics.h>
