#pragma once

#include <juce_core/juce_core.h>

namespace qv
{

// True when the bytes are a PNG that the decoder can read without reporting an error: signature, chunk
// lengths and CRCs, a valid header, the critical chunks in order, and image data that inflates to every row
// with a valid filter byte.
// JUCE 7.0.5's libpng error callback returns instead of jumping away, so any libpng error takes the whole
// process down; art that fails here is simply absent.
bool isSoundPng (const void* data, size_t size);

} // namespace qv
