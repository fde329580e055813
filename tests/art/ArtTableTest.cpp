/*
 * Checks the embedded art table from four sides: order and naming, byte content, failed lookups,
 * and the names' split into base, scale and extension. The tests share no state and can run in any
 * order, but all rely on the same layout, where row i of the name list and row i of the file-name
 * list describe one entry. Rows 0 to 444 come from the art folder and rows 445 to 449 from the
 * shared one.
 */
#include "tests/art/ArtTestSupport.h"

#include "framework/ArtSource.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace arttest;

namespace
{

// The naming rule, written from its statement: blanks and dots become "_", other characters outside
// letters, digits and "_" are dropped, and a leading digit gets a "_" in front.
std::string identifierOf (const std::string& fileName)
{
    std::string id;
    for (const char c : fileName)
    {
        if (c == ' ' || c == '.')
            id += '_';
        else if (std::isalnum ((unsigned char) c) || c == '_')
            id += c;
    }
    if (! id.empty() && std::isdigit ((unsigned char) id[0]))
        id = "_" + id;
    return id;
}

const int entryCount = 450;

} // namespace

TEST (ArtTable, HoldsEveryFileOnceInFolderThenFileNameOrder)
{
    // The loops below index up to entryCount, so a different table size has to end the test here.
    ASSERT_EQ (TarnfellArtData::namedResourceListSize, entryCount);

    // art/ comes first with 445 entries, then the five shared ones.
    const std::vector<std::string> shared { "charset.json", "common.json", "logo@1x.png", "logo@2x.png", "logo@3x.png" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (TarnfellArtData::originalFilenames[445 + i], shared[(size_t) i]);

    // Strictly less also rules out duplicates. The std::string wrappers make this compare text
    // rather than pointers, and the loop stops before row 445 because the order starts afresh with
    // the shared folder.
    for (int i = 1; i < 445; ++i)
        EXPECT_LT (std::string (TarnfellArtData::originalFilenames[i - 1]), std::string (TarnfellArtData::originalFilenames[i]))
            << "file-name byte order at " << i;

    // The file names' order differs from the identifiers' order; the table must follow the files.
    std::map<std::string, int> index;
    for (int i = 0; i < entryCount; ++i)
        index[TarnfellArtData::namedResourceList[i]] = i;
    // In the file names "4" sorts before "@", which puts 14x12 first; once "@" is dropped, "1" is
    // compared with "4" and the identifiers alone would sort the other way.
    EXPECT_LT (index.at ("stageBoardOrder14x121x_png"), index.at ("stageBoardOrder11x_png"));

    EXPECT_STREQ (TarnfellArtData::namedResourceList[0], "ampCab0Down1x_png");
    EXPECT_STREQ (TarnfellArtData::namedResourceList[78], "art_json");
    const char* last[] = { "charset_json", "common_json", "logo1x_png", "logo2x_png", "logo3x_png" };
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ (TarnfellArtData::namedResourceList[445 + i], last[i]);

    std::set<std::uint32_t> hashes;
    for (int i = 0; i < entryCount; ++i)
    {
        const std::string name = TarnfellArtData::namedResourceList[i];
        EXPECT_EQ (name, identifierOf (TarnfellArtData::originalFilenames[i]));
        // insert reports false in second when an earlier name already gave the same hash.
        EXPECT_TRUE (hashes.insert (x31 (name)).second) << name << " shares its hash";
        EXPECT_NE (x31 (name), 0u);
    }
}

TEST (ArtTable, EveryLookupReturnsExactlyTheDrawnFile)
{
    const juce::File drawn (TARNFELL_ART_DRAWN_DIR);

    for (int i = 0; i < entryCount; ++i)
    {
        const std::string fileName = TarnfellArtData::originalFilenames[i];
        const auto folder = i < 445 ? drawn.getChildFile ("art") : drawn.getChildFile ("common/art");
        juce::MemoryBlock expected;
        ASSERT_TRUE (folder.getChildFile (fileName).loadFileAsData (expected)) << fileName;

        // A starting value that no file size can equal exposes a lookup that leaves size unset.
        int size = -1;
        const char* data = TarnfellArtData::getNamedResource (TarnfellArtData::namedResourceList[i], size);
        ASSERT_NE (data, nullptr) << fileName;
        // Sizes must match before the memcmp, which would otherwise read past the shorter block.
        ASSERT_EQ ((size_t) size, expected.getSize()) << fileName;
        EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0) << fileName;
    }
}

TEST (ArtTable, UnknownNamesGiveNullAndZero)
{
    // The test's own hash against the published figures, so that the strangers below really collide with entries.
    ASSERT_EQ (x31 ("art_json"), 0xb6373144u);
    ASSERT_EQ (x31 ("logo3x_png"), 0x71e3a6fau);
    ASSERT_EQ (x31 ("lvIObZws"), x31 ("art_json"));
    ASSERT_EQ (x31 ("DbXBMdxs"), x31 ("logo3x_png"));
    ASSERT_EQ (x31 ("BDiUkYyy"), x31 ("common_json"));
    // A byte above 127 counts as negative, whatever the signedness of char.
    ASSERT_EQ (x31 ("\xc3\xa9"), (std::uint32_t) (-61 * 31 - 87));

    // Three of these share a full hash with a real entry, so matching the hash alone is not enough
    // to pass; others differ only in case or by a missing last letter.
    const char* misses[] = { nullptr, "", "logo4x_png", "ampHead3x_png", "ART_JSON", "lvIObZws", "DbXBMdxs", "BDiUkYyy", "art_jso", "\xc3\xa9" };

    for (const char* name : misses)
    {
        // The null name needs a substitute text here, as it cannot be printed as a string.
        SCOPED_TRACE (name == nullptr ? "(null)" : name);
        int size = 12345;
        EXPECT_EQ (TarnfellArtData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    // The real name that "DbXBMdxs" collides with must still be found, and its bytes must decode
    // as an image.
    int size = 0;
    const char* logo = TarnfellArtData::getNamedResource ("logo3x_png", size);
    ASSERT_NE (logo, nullptr);
    const auto image = juce::ImageFileFormat::loadFrom (logo, (size_t) size);
    EXPECT_EQ (image.getWidth(), 132);
    EXPECT_EQ (image.getHeight(), 132);
}

TEST (ArtTable, EveryNameParsesIntoTheBasesAndScalesOfThePublishedList)
{
    std::map<std::string, std::set<int>> scales;
    std::vector<std::string> descriptions;

    for (int i = 0; i < entryCount; ++i)
    {
        juce::String base, extension;
        int scale = 0;
        ASSERT_TRUE (qv::parseArtResourceName (TarnfellArtData::namedResourceList[i], base, scale, extension))
            << TarnfellArtData::namedResourceList[i];

        if (extension == "png")
            scales[base.toStdString()].insert (scale);
        else
        {
            EXPECT_EQ (extension, "json");
            descriptions.push_back (base.toStdString());
        }
    }

    // The vector keeps table order, so this also confirms that "art" comes before the two shared
    // descriptions.
    EXPECT_EQ (descriptions, (std::vector<std::string> { "art", "charset", "common" }));

    const auto bases = allBases();
    ASSERT_EQ (bases.size(), 214u);
    // Compare the counts before the loop below, since scales[base] adds an empty set for a missing
    // base. Equal counts plus a match for each base leave no room for extra names.
    EXPECT_EQ (scales.size(), bases.size());
    int withThree = 0;

    for (const auto& base : bases)
    {
        SCOPED_TRACE (base);
        const std::set<int> expected = maxScaleOf (base) == 3 ? std::set<int> { 1, 2, 3 } : std::set<int> { 1, 2 };
        EXPECT_EQ (scales[base], expected);
        withThree += maxScaleOf (base) == 3 ? 1 : 0;
    }

    // The totals agree with the table: 214 bases at two scales plus 19 third scales give 447
    // images, and three descriptions make 450.
    EXPECT_EQ (withThree, 19);
}
