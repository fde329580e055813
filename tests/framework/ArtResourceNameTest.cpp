/*
 * Checks how a resource name is split into a base name, a display scale and an extension, by
 * running a table of names through the parser. Rows that should fail are judged by the return
 * value alone.
 */
#include "framework/ArtSource.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase { const char* name; bool parses; const char* base; int scale; const char* extension; };

// The part after the last underscore is the extension, given back in lower case. Before it, one
// digit from 1 to 3 with a small x is the scale, otherwise the scale is 1. "ampCab1x122x_png" thus
// loses only its final "2x" and keeps "ampCab1x12". "2x_png" keeps its digit because the base
// would be empty without it.
const NameCase nameCases[] = {
    { "ampCab1x122x_png",           true,  "ampCab1x12",           2, "png" },
    { "ampCab0Down1x_png",          true,  "ampCab0Down",          1, "png" },
    { "art_json",                   true,  "art",                  1, "json" },
    { "logo_2x_png",                true,  "logo",                 2, "png" },
    { "logo2x_png",                 true,  "logo",                 2, "png" },
    { "logo3x_png",                 true,  "logo",                 3, "png" },
    { "2x_png",                     true,  "2x",                   1, "png" },
    { "foo4x_png",                  true,  "foo4x",                1, "png" },
    { "foo0x_png",                  true,  "foo0x",                1, "png" },
    { "fooX2_png",                  true,  "fooX2",                1, "png" },
    { "foo2X_png",                  true,  "foo2X",                1, "png" },
    { "x_JSON",                     true,  "x",                    1, "json" },
    { "stageBoardOrder11x_png",     true,  "stageBoardOrder1",     1, "png" },
    { "stageBoardOrder11x121x_png", true,  "stageBoardOrder11x12", 1, "png" },
    { "_png",                       false, "",                     0, "" },
    { "noext",                      false, "",                     0, "" },
    { "_2x_png",                    false, "",                     0, "" },
    { "",                           false, "",                     0, "" },
};
}

TEST (ArtResourceName, FollowsTheGeneratedNameScheme)
{
    for (const auto& c : nameCases)
    {
        SCOPED_TRACE (c.name);
        juce::String base, extension;
        // No name yields -7, so a parser that succeeds without setting the scale is noticed.
        int scale = -7;
        const bool parsed = qv::parseArtResourceName (c.name, base, scale, extension);
        ASSERT_EQ (parsed, c.parses);

        if (! c.parses)
            continue;

        EXPECT_EQ (base, juce::String (c.base));
        EXPECT_EQ (scale, c.scale);
        EXPECT_EQ (extension, juce::String (c.extension));
    }
}
