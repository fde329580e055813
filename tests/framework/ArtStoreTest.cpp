/*
 * Checks how a store is built from a table of named resources and how a cache shares such stores.
 * Building reads the JSON descriptions and registers PNGs under their base names; the table
 * fixture counts lookups, which shows what was read and how often. The cache tests use the same
 * counts to prove that one build serves several holders and threads. A cache lives only as long as
 * someone holds a reference to it, so those tests take care over when references begin and end.
 */
#include "FrameworkFixtures.h"

#include "framework/ArtStoreCache.h"

#include <thread>

namespace
{
// Only the width varies, so a test can tell by it which table entry an image came from.
const auto png = [] (int width) { return fixtures::makeSolidPng (width, 2, juce::Colours::white); };
}

TEST (ArtStore, ReadsCommonBeforeArtWhateverTheTableOrder)
{
    fixtures::ArtTable table;
    // The table lists art before common, the reverse of the order wanted, so a store that simply
    // followed the table would answer from the wrong description first.
    table.add ("art_json", fixtures::makeJson (R"({ "frames": { "toggle": 5 }, "onlyArt": 1 })"))
         .add ("charset_json", fixtures::makeJson (R"({ "frames": { "toggle": 9 } })"))
         .add ("common_json", fixtures::makeJson (R"({ "frames": { "toggle": 2, "lamp": 3 } })"));
    qv::ArtStore store (table.source());

    const auto& description = store.getDescription();
    EXPECT_EQ (description.getNumRoots(), 2);
    EXPECT_EQ (description.getFrameCount ("toggle", 0), 5) << "art answers first";
    EXPECT_EQ (description.getFrameCount ("lamp", 0), 3) << "common fills what art lacks";
    EXPECT_EQ (table.lookupsOf ("charset_json"), 0) << "the charset description is never read";
}

TEST (ArtStore, SkipsDescriptionsThatAreNotObjects)
{
    struct Case { const char* artText; int roots; const char* what; };
    // The common description is valid in each row, so 1 root means the art text was turned down
    // and 2 means it was taken. The last row shows that the count does rise for a proper object.
    const Case cases[] = {
        { "[1, 2, 3]",                  1, "an array" },
        { "{ \"frames\": { \"lamp\": ", 1, "truncated JSON" },
        { "not json at all",            1, "plain text" },
        { "42",                         1, "a number" },
        { "{ \"frames\": {} }",         2, "an object" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fixtures::ArtTable table;
        table.add ("common_json", fixtures::makeJson (R"({ "frames": { "lamp": 3 } })"))
             .add ("art_json", fixtures::makeJson (c.artText));
        qv::ArtStore store (table.source());
        EXPECT_EQ (store.getDescription().getNumRoots(), c.roots);
        // Lamp comes from common in each row: a rejected art text must not take the good
        // description down with it, and an empty "frames" object falls through to it.
        EXPECT_EQ (store.getDescription().getFrameCount ("lamp", 0), 3);
    }
}

TEST (ArtStore, RegistersImagesByBaseNameWithoutDecoding)
{
    const auto first = png (11), later = png (13), other = png (17);
    fixtures::ArtTable table;
    table.add ("knob1x_png", first)
         .add ("knob2x_png", png (22))
         .add ("knob_1x_png", later)         // a later entry of the same base and scale replaces the earlier one
         .addEmpty ("bezel1x_png")
         .addMissing ("lamp1x_png")
         .add ("dial4x_png", other)
         .add ("notes_txt", other);
    qv::ArtStore store (table.source());

    ASSERT_NE (store.findImage ("knob"), nullptr);
    EXPECT_EQ (store.findImage ("knob")->getMaxScale(), 2);
    // Width 13 belongs to the later "knob_1x_png" entry; 11 would mean that the first one had
    // stayed.
    EXPECT_EQ (store.findImage ("knob")->getImageForScale (1.0f).getWidth(), 13);
    EXPECT_EQ (table.lookupsOf ("knob1x_png"), 1) << "the replaced entry was still looked up";
    EXPECT_EQ (store.findImage ("bezel"), nullptr) << "size 0";
    EXPECT_EQ (store.findImage ("lamp"), nullptr) << "not in the table";
    EXPECT_EQ (store.findImage ("dial"), nullptr);
    ASSERT_NE (store.findImage ("dial4x"), nullptr) << "a scale digit outside 1 to 3 stays in the base";
    EXPECT_EQ (store.findImage ("dial4x")->getMaxScale(), 1);
    EXPECT_EQ (store.findImage ("notes"), nullptr);
    EXPECT_EQ (store.findImage ("Knob"), nullptr) << "names compare exactly";
    // Just knob and dial4x are left. Entries without data, without a place in the table or with an
    // extension other than png add no image.
    EXPECT_EQ (store.getNumImages(), 2);
}

TEST (ArtStore, AnEmptyOrNullTableGivesAnEmptyStore)
{
    fixtures::ArtTable table;
    table.add ("common_json", fixtures::makeJson ("{ \"a\": 1 }")).add ("knob1x_png", png (4));
    const auto& full = table.source();

    // Each row spoils one part of an otherwise good table: no names, a count of zero, a negative
    // count, no lookup function. A good table would give one image and one root, so the zeros
    // below come from the spoiled part.
    const qv::ArtSource sources[] = {
        { nullptr, full.count, full.lookup },
        { full.names, 0, full.lookup },
        { full.names, -3, full.lookup },
        { full.names, full.count, nullptr },
    };

    for (const auto& source : sources)
    {
        qv::ArtStore store (source);
        EXPECT_EQ (store.getNumImages(), 0);
        EXPECT_EQ (store.getDescription().getNumRoots(), 0);
    }

    EXPECT_EQ (table.lookups(), 0);

    // The count of 2 includes the null entry, so the store has to step over it and still reach the
    // name behind it.
    const char* const withNull[] = { nullptr, "knob1x_png" };
    qv::ArtStore store ({ withNull, 2, full.lookup });
    EXPECT_NE (store.findImage ("knob"), nullptr) << "a null name is passed over";
}

TEST (ArtStoreCache, SharesOneStorePerTableWhileAReferenceLives)
{
    fixtures::ArtTable tableA, tableB;
    tableA.add ("knob1x_png", png (4));
    tableB.add ("knob1x_png", png (4));

    {
        auto first = qv::ArtStoreCache::getShared();
        auto second = qv::ArtStoreCache::getShared();
        EXPECT_EQ (first, second);

        // The store pointer is a plain one; the two cache references in this scope keep it valid.
        // The table has one entry, so one lookup equals one build.
        auto* store = first->getStore (tableA.source());
        EXPECT_EQ (second->getStore (tableA.source()), store);
        EXPECT_EQ (tableA.lookups(), 1) << "built once";

        EXPECT_NE (first->getStore (tableB.source()), store) << "another table gets its own store";
        EXPECT_EQ (tableB.lookups(), 1);
    }

    // Both earlier references ended with the scope above. The new cache starts empty, which takes
    // the lookup count for tableA from 1 to 2.
    auto fresh = qv::ArtStoreCache::getShared();
    fresh->getStore (tableA.source());
    EXPECT_EQ (tableA.lookups(), 2) << "after every reference dropped, the store is built again";
}

TEST (ArtStoreCache, ThreadsAskingTogetherBuildOnce)
{
    fixtures::ArtTable table;
    table.add ("knob1x_png", png (4)).add ("lamp1x_png", png (4));
    const auto& source = table.source();
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    // The vectors have their full size before a thread starts, and each thread writes only its own
    // slot, so no lock is needed here.
    std::vector<qv::ArtStore*> seen (8, nullptr);
    // The references are kept until the checks are over. If a thread dropped its own on leaving,
    // the cache could die before a slower thread asked, and that thread would rightly build a
    // second time.
    std::vector<std::shared_ptr<qv::ArtStoreCache>> held (8);

    for (size_t i = 0; i < 8; ++i)
        threads.emplace_back ([&, i]
        {
            while (! go.load()) std::this_thread::yield();
            held[i] = qv::ArtStoreCache::getShared();
            seen[i] = held[i]->getStore (source);
        });

    // The threads spin until this flag is set, so they ask for the cache as close together as
    // possible instead of one after another as they start.
    go = true;

    for (auto& t : threads)
        t.join();

    // Two entries looked up once each; a second build would make it 4.
    EXPECT_EQ (table.lookups(), 2);

    for (size_t i = 1; i < 8; ++i)
    {
        EXPECT_EQ (held[i], held[0]);
        EXPECT_EQ (seen[i], seen[0]);
    }
}
