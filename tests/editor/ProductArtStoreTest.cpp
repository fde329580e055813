/*
 * Builds an art store from the compiled-in table, checks its totals and a few description entries,
 * then walks the raw resource names and compares each image's larger scales with its 1x size.
 */
#include "art/TarnfellArtData.h"
#include "framework/ArtStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The compiled-in table as the framework sees it: every name registered, every variant decodable.
TEST (ProductArtStore, RegistersEveryImageWithItsScalesAndBothDescriptions)
{
    const qv::ArtSource source { TarnfellArtData::namedResourceList, TarnfellArtData::namedResourceListSize,
                                 TarnfellArtData::getNamedResource };
    const qv::ArtStore store (source);

    // The same number of names as arttest::allBases() builds, so a new image has to be added in
    // both places.
    EXPECT_EQ (store.getNumImages(), 214);
    EXPECT_EQ (store.getDescription().getNumRoots(), 2);
    EXPECT_EQ ((int) store.getDescription().find ("frames.lamp"), 3) << "common";
    EXPECT_TRUE (store.getDescription().hasRect ("stagePlate")) << "art";

    int withThirdScale = 0;
    for (int i = 0; i < source.count; ++i)
    {
        juce::String base, extension;
        int scale = 0;
        ASSERT_TRUE (qv::parseArtResourceName (source.names[i], base, scale, extension)) << source.names[i];
        // An image appears in the list once per scale; keeping only its 1x PNG checks each base
        // once. The name of every resource still has to parse.
        if (extension != "png" || scale != 1)
            continue;

        SCOPED_TRACE (base);
        const auto* image = store.findImage (base);
        ASSERT_NE (image, nullptr);
        withThirdScale += image->getMaxScale() == 3 ? 1 : 0;

        const auto& one = image->getImageForScale (1.0f);
        ASSERT_TRUE (one.isValid());
        const bool glyphStrip = base.startsWith ("presetsGlyphs");

        for (int k = 2; k <= image->getMaxScale(); ++k)
        {
            const auto& larger = image->getImageForScale ((float) k);
            ASSERT_TRUE (larger.isValid()) << "scale " << k;
            // Glyph strips must decode at each scale but are not held to a multiple of their 1x
            // size.
            if (! glyphStrip)
            {
                // Allows one pixel of rounding: a 1x width of 33 may be 98 to 100 at scale 3.
                EXPECT_LE (std::abs (larger.getWidth() - k * one.getWidth()), 1) << "scale " << k;
                EXPECT_LE (std::abs (larger.getHeight() - k * one.getHeight()), 1) << "scale " << k;
            }
        }

        image->releaseDecodedImages();
    }

    // The 17 "presets" images plus tunerIcon and logo, the bases for which arttest::maxScaleOf()
    // gives 3.
    EXPECT_EQ (withThirdScale, 19);

    const auto& logo = store.findImage ("logo")->getImageForScale (3.0f);
    EXPECT_EQ (logo.getWidth(), 132);
    EXPECT_EQ (logo.getHeight(), 132);
}
