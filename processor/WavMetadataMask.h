#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// JUCE 7.0.5's WAV reader parses metadata chunks while it opens a file: "iXML" and "axml" as XML with unbounded
// recursion, others into buffers sized from their headers. The import needs none of it, so a file is opened
// through a stream that shows every metadata chunk's type as "JUNK", which the reader skips by its size.
//
// The chunks are found by the same walk the reader makes, read for read, so no chunk it would reach is missed.
// Null when the file cannot be opened, or when the walk passes mostWavChunks (no WAV holds that many; a crafted
// file could make the walk long).
constexpr int mostWavChunks = 4096;
std::unique_ptr<juce::InputStream> openWithoutWavMetadata (const juce::File& file);
