#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A float ring whose length is a power of two, so a read position wraps with one mask. Its users
// read and write it themselves: write at writeIndex, read at (writeIndex - delay) & mask.
struct DelayLine
{
    std::vector<float> storage;
    int32_t mask = 0;
    int32_t writeIndex = 0;

    // Allocates: only from prepare. Four spare samples leave room for interpolated reads.
    void allocate (int32_t smallestUsableLength)
    {
        int32_t length = 1;

        while (length < smallestUsableLength + 4)
            length *= 2;

        storage.assign ((size_t) length, 0.0f);
        mask = length - 1;
        writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        writeIndex = 0;
    }
};
