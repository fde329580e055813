#pragma once

// The product's art, compiled in: every PNG and JSON description under generated resource names such as
// "ampCab0Down1x_png" and "art_json", art/ first, then common/art/, each folder in file-name byte order.
namespace TarnfellArtData
{
    extern const char* namedResourceList[];
    extern const char* originalFilenames[];
    extern const int namedResourceListSize;

    // The entry's bytes and size; null and 0 for a null or empty name and for any name not in the table.
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}
