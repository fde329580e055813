/*
 * These tests feed the preset code over-deep documents, symbolic links and mutated files, and
 * check that whatever is refused changes nothing. Each test gets its own fixture with a temporary
 * presets root, and files are placed there as raw text, so the processor first sees them when it
 * loads or lists. The tests share one pattern: record parameter values, directory entries or a
 * state snapshot, run the operation, then compare.
 */
#include "processor/BoundedXml.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/processor/HostileSupport.h"

#include <random>
#include <string>
#include <unistd.h>

namespace
{
std::string repeated (const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// STATE is left open here, so each document has to add its own closing tag or leave it out on
// purpose. The bass value of 3.0 is the marker that shows whether a load was applied.
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STATE micChoices=\"3\"><PARAM id=\"bass\" value=\"3.0\"/>";

struct HostilePresets : testing::Test
{
    // Declared first because the next two members are initialised from it; destruction runs in
    // reverse, so the processor goes before the folder it works on.
    TemporaryPresetRoot temporary;
    TarnfellProcessor processor { temporary.root() };
    juce::File root = temporary.root();

    juce::File write (const juce::String& relativePath, const std::string& text)
    {
        auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithData (text.data(), text.size());
        return f;
    }
};

// Links are listed as entries but not entered, so a link that vanishes shows up while its target's
// files don't. Sorting makes two listings comparable whatever order the file system returns. Only
// names are compared, not contents.
juce::StringArray entriesUnder (const juce::File& dir)
{
    juce::StringArray names;
    for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        names.add (f.getRelativePathFrom (dir));
    names.sort (false);
    return names;
}
} // namespace

// A preset shared on a forum is parsed on the host's message thread: it gets the state's guard.
TEST_F (HostilePresets, DeepOrEndlessDocumentsAreRefused)
{
    struct Case { const char* what; std::string text; };
    // Several cases target a depth count that misreads markup. In "<a>/>" the "/>" is plain text,
    // so 100000 repeats nest 100000 levels, though a scan for "/>" would see each one closed. The
    // attribute case is 5000 characters as written, but 1000 once decoded.
    const Case cases[] = {
        { "ten thousand open elements", head + repeated ("<a>", 10000) },
        { "a hundred thousand levels behind self-closing marks in text", head + repeated ("<a>/>", 100000) + repeated ("</a>", 100000) + "</STATE>" },
        { "closing tags hidden in comments", head + repeated ("<a><!-- </a> -->", 100000) + repeated ("</a>", 100000) + "</STATE>" },
        { "markup in an unknown entity", head + "&" + repeated ("<a>", 100000) + ";</STATE>" },
        { "a processing instruction before text", head + "<a><?p?>x</a></STATE>" },
        { "an attribute longer than any the product writes", head + "<PARAM id=\"" + repeated ("&amp;", 1000) + "\" value=\"1\"/></STATE>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set again in every round: had a refused document been partly applied, bass would read 3
        // instead of 9.
        setValue (processor, "bass", 9.0f);
        const auto before = allValues (processor);
        EXPECT_FALSE (processor.loadPresetFile (write ("hostile.tarnfell", c.text)));
        EXPECT_EQ (allValues (processor), before);
    }
    // The counterpart that must load: the tags inside the comment and the CDATA section don't
    // count, so the real depth is one element below STATE. Bass moving from 9 to 3 proves the
    // values were applied.
    EXPECT_TRUE (processor.loadPresetFile (write ("plain.tarnfell", head + "<a><!-- </a> --><![CDATA[<a>]]>/></a></STATE>")));
    EXPECT_EQ (valueOf (processor, "bass"), 3.0f);
}

// A link in the presets folder is not a user folder: nothing is listed, written, moved or deleted through it,
// and a delete never reports success while the presets it led to remain.
TEST_F (HostilePresets, LinksInTheRootAreNeverUserFolders)
{
    const auto outside = temporary.base.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory());
    outside.getChildFile ("Theirs.tarnfell").replaceWithText (head + "</STATE>");
    write ("Loose.tarnfell", head + "</STATE>");
    write ("tones/Lead.tarnfell", head + "</STATE>");
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile ("linked").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (root.getChildFile ("tones").getFullPathName().toRawUTF8(), root.getChildFile ("inner").getFullPathName().toRawUTF8()), 0);
    // The target doesn't exist, so an existence check that follows the link would take this name
    // as free.
    ASSERT_EQ (symlink (temporary.base.getChildFile ("nowhere").getFullPathName().toRawUTF8(), root.getChildFile ("dangling").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (processor.listUserFolders(), juce::StringArray ({ "tones" }));
    // Taken after the links are made, so removing or renaming a link also counts as a change.
    const auto outsideBefore = entriesUnder (outside), rootBefore = entriesUnder (root);

    // Lambdas delay each operation until the loop, where both listings are checked straight after
    // it.
    struct Case { const char* what; std::function<bool()> operation; };
    const Case cases[] = {
        { "save into a link", [&] { return processor.savePreset ("Mine", "linked"); } },
        { "save into a link inside the root", [&] { return processor.savePreset ("Mine", "inner"); } },
        { "save into a dangling link", [&] { return processor.savePreset ("Mine", "dangling"); } },
        { "create a folder over a link", [&] { return processor.createUserFolder ("linked"); } },
        { "move into a link", [&] { return processor.movePreset ("Loose", "", "linked"); } },
        { "move out of a link", [&] { return processor.movePreset ("Theirs", "linked", ""); } },
        { "delete through a link", [&] { return processor.deletePreset ("Theirs", "linked"); } },
        { "rename through a link", [&] { return processor.renamePreset ("Theirs", "Stolen", "linked"); } },
        { "delete a link that leads to presets", [&] { return processor.deleteUserFolder ("linked"); } },
        { "delete a link inside the root", [&] { return processor.deleteUserFolder ("inner"); } },
        { "rename a link", [&] { return processor.renameUserFolder ("linked", "mine"); } },
        { "rename a folder onto a link", [&] { return processor.renameUserFolder ("tones", "linked"); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (c.operation());
        EXPECT_EQ (entriesUnder (outside), outsideBefore);
        EXPECT_EQ (entriesUnder (root), rootBefore);
    }
    EXPECT_TRUE (processor.listUserPresets ("linked").isEmpty());
    EXPECT_EQ (processor.listUserPresets ("tones").size(), 1);
}

// Mutated preset files, fixed seeds: a load either applies finite values in range or changes nothing.
TEST_F (HostilePresets, MutatedFilesNeverBreakTheLibrary)
{
    ASSERT_TRUE (processor.savePreset ("Seed", ""));
    juce::MemoryBlock seedBytes;
    ASSERT_TRUE (root.getChildFile ("Seed.tarnfell").loadFileAsData (seedBytes));
    const std::string seed (static_cast<const char*> (seedBytes.getData()), seedBytes.getSize());

    // One generator runs through all rounds, so repeating a failing round means starting again
    // from round 0.
    std::mt19937 generator (4242);
    for (int n = 0; n < 300; ++n)
    {
        SCOPED_TRACE (n);
        const auto file = write ("mutated.tarnfell", mutateText (seed, generator));
        // Taken anew each round, since a successful load leaves its values in place for the next.
        const StateSnapshot before (processor);
        const int counter = processor.stateCounter.load();
        const bool loaded = processor.loadPresetFile (file);
        // The counter must move exactly when the load reports success, so a refused file can't
        // signal a change.
        ASSERT_EQ (loaded, processor.stateCounter.load() != counter);
        if (! loaded)
        {
            ASSERT_TRUE (StateSnapshot (processor) == before);
        }
        expectParametersInRange (processor);
    }
}
