#pragma once

#include "processor/IrRecord.h"

#include <juce_core/juce_core.h>

// The most sample bytes an "IR" element carries: two channels of one second and one frame at 384 kHz, 24 bits each.
constexpr int largestIrSampleBytes = 2 * 384001 * 3;

// The "IR" child of the session state: the response as 24-bit samples in base 64, with a checksum.
void writeIrElement (const IrRecord& record, juce::XmlElement& root);

// Fills the record from an "IR" element; on any refusal the record is left as it was.
juce::Result readIrElement (const juce::XmlElement& element, IrRecord& record);

// FNV-1a 64 of the bytes, as lower-case hexadecimal without leading zeros.
juce::String irChecksum (const void* data, size_t numBytes);
