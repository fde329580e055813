/*
 * Tests how presets are named, saved, loaded, listed, renamed, moved and deleted, using real files
 * below a temporary root. Most tests run on a fixture that holds a processor on that root and a
 * counter of its change messages. They plant files directly or through the processor, call one
 * operation, then compare the disk, the current preset's identity, the parameter values and the
 * running message total with what they expect. Refused operations get the same checks, since a
 * refusal must leave all of that as it was. The tests rely on POSIX calls, and some need a file
 * system that tells upper from lower case.
 */
#include "presets/PresetFiles.h"
#include "tests/presets/PresetTestSupport.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String repeated (const juce::String& s, int times)
{
    juce::String r;
    for (int i = 0; i < times; ++i)
        r += s;
    return r;
}

// A file that is gone or unreadable gives an empty block, so comparing with bytes taken earlier
// from a non-empty file also shows that the file still exists.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

// Every entry below dir, by relative path, so a test can see that nothing else appeared or vanished.
juce::StringArray entriesUnder (const juce::File& dir)
{
    juce::StringArray names;
    for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        names.add (f.getRelativePathFrom (dir));
    // The sort is case-sensitive, so "TONES" comes before "tones" and expected lists must be
    // written in that order. Hidden files are included above, so a leftover temporary file would
    // show up too.
    names.sort (false);
    return names;
}

// The smallest document these tests expect to load: one known parameter, with bass at 3.0. Tests
// set bass to something else first, so that 3.0 afterwards can only come from the file.
const char* const smallPreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<STATE micChoices=\"3\"><PARAM id=\"bass\" value=\"3.0\"/></STATE>\n";

// Member order matters here: the temporary root must exist before the processor is built on it,
// and the processor before the counter that watches it. Destruction runs in reverse, so the folder
// outlives both.
struct Library : testing::Test
{
    TemporaryPresetRoot temporary;
    TarnfellProcessor processor { temporary.root() };
    ChangeCounter changes { processor };
    juce::File root = temporary.root();

    // Puts a file on disk without going through the processor, so it sends no change message and
    // can create names that savePreset would refuse, such as "con". The explicit "\n" keeps JUCE
    // from turning line ends into CRLF.
    juce::File write (const juce::String& relativePath, const juce::String& text = smallPreset)
    {
        auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text, false, false, "\n");
        return f;
    }
};
} // namespace

// Each row gives an input, whether folder rules apply, and the cleaned name; an empty result means
// the name is unusable. Device names are judged by the part before the first dot, so "NUL.tar.gz"
// is refused while "COM10" passes. Folder names stop at 40 characters instead of 60 and also
// refuse some reserved words, in any case and after trimming.
TEST (PresetNames, CleaningFollowsTheRulesAndIsIdempotent)
{
    struct Case { juce::String input; bool folder; juce::String expected; };
    // A character beyond the 16-bit range, so the 60-character limit is shown to count whole
    // characters and not bytes or UTF-16 units.
    const juce::String grin = juce::String::charToString ((juce::juce_wchar) 0x1F600);
    // Trimming has to come after the length cut as well: 59 letters plus " b" make 61 characters,
    // the cut to 60 leaves a blank at the end, and removing it gives 59. Dots and blanks are
    // stripped together until neither is left at the ends, so ". .a. ." becomes "a".
    const Case cases[] = {
        { "  con.txt  ", false, "" },            { "lpt9", false, "" },                { "NUL.tar.gz", false, "" },
        { "COM10", false, "COM10" },             { "COM0", false, "COM0" },            { "console", false, "console" },
        { "...My Tone.   ", false, "My Tone" },  { repeated ("a", 70), false, repeated ("a", 60) },
        { "a/../b", false, "a..b" },             { "..", false, "" },                  { ".", false, "" },
        { "\x01\x7f", false, "" },               { "~", false, "~" },                  { "~root", false, "~root" },
        { "a#b", false, "ab" },                  { "x\\y", false, "xy" },              { "Tab\there", false, "Tabhere" },
        { " a . ", false, "a" },                 { ". .a. .", false, "a" },
        { repeated (grin, 61), false, repeated (grin, 60) },
        { repeated ("a", 59) + " b", false, repeated ("a", 59) },
        { "factory", true, "" },                 { "User", true, "" },                 { "meek", true, "" },
        { " ELSEWHERE ", true, "" },             { "tones", true, "tones" },           { "~old", true, "~old" },
        { repeated ("f", 41), true, repeated ("f", 40) },                              { "aux", true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("'" + c.input.toStdString() + "'");
        const auto clean = [&] (const juce::String& s)
        {
            return c.folder ? TarnfellProcessor::sanitiseFolderName (s) : TarnfellProcessor::sanitisePresetName (s);
        };
        const auto once = clean (c.input);
        EXPECT_EQ (once, c.expected);
        // Other operations depend on this: a listed name is accepted for deleting or renaming only
        // when it cleans to itself, so a saved name that changed on a second pass could not be
        // managed afterwards.
        EXPECT_EQ (clean (once), once) << "cleaning a clean name must change nothing";
    }

    // Blanks the trimming may or may not count as white space still end in a name that cleans to itself.
    for (const char* utf8 : { "a\xe2\x80\x83.", "\xe2\x80\x83. x .\xc2\xa0", ". \xe3\x80\x80 .con" })
    {
        const auto once = TarnfellProcessor::sanitisePresetName (juce::String::fromUTF8 (utf8));
        EXPECT_EQ (TarnfellProcessor::sanitisePresetName (once), once) << utf8;
    }
}

TEST (PresetNames, ChildPathsNeverLeaveTheirFolder)
{
    const juce::File dir ("/tmp/tarnfell-child-test");
    // juce::File::getChildFile treats a leading "~" as an absolute path and would leave the
    // folder, so childOf has to keep it as a plain character.
    EXPECT_EQ (tf::childOf (dir, "~"), juce::File ("/tmp/tarnfell-child-test/~"));
    EXPECT_EQ (tf::childOf (dir, "~root"), juce::File ("/tmp/tarnfell-child-test/~root"));
    // Names that are empty, are dots alone or contain a slash give the null File instead of a
    // path. An empty name or "." would otherwise stand for the folder itself.
    for (const char* bad : { "", ".", "..", "a/b", "../x", "/etc" })
        EXPECT_EQ (tf::childOf (dir, bad), juce::File()) << bad;
    // A null parent gives a null child, so a missing root cannot turn into a relative or absolute
    // path.
    EXPECT_EQ (tf::childOf (juce::File(), "x"), juce::File());
}

// Names a user might type, run with HOME and the working directory pointing at empty folders of their own.
TEST_F (Library, HostileNamesCreateNothingOutsideTheRoot)
{
    const auto home = temporary.base.getChildFile ("home"), work = temporary.base.getChildFile ("work");
    home.createDirectory();
    work.createDirectory();
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto previousWork = juce::File::getCurrentWorkingDirectory();
    // If a name were expanded as a home folder or resolved as a relative path, whatever it created
    // would land in one of these two empty folders, where the checks below can see it.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    work.setAsCurrentWorkingDirectory();

    // Gives the renames in the loop a real source file to work on.
    ASSERT_TRUE (processor.savePreset ("Seed", "seeds"));
    // Return values are ignored because the names differ in outcome: "~" is accepted as it stands,
    // while ".." cleans to nothing and is refused. Only what ends up on disk is judged.
    for (const char* name : { "~", "~x", "~nosuchuser", "../x", "a/b", "x\\y", "..", "/etc/passwd" })
    {
        SCOPED_TRACE (name);
        processor.createUserFolder (name);
        processor.savePreset (name, "");
        processor.savePreset ("Lead", name);
        processor.renamePreset ("Seed", name, "seeds");
        processor.renamePreset (name, "Seed", "seeds");
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);
    previousWork.setAsCurrentWorkingDirectory();

    EXPECT_TRUE (entriesUnder (home).isEmpty()) << entriesUnder (home).joinIntoString (", ");
    EXPECT_TRUE (entriesUnder (work).isEmpty()) << entriesUnder (work).joinIntoString (", ");
    juce::StringArray outside;
    // The base folder holds the preset root, home and work side by side. A "../x" followed
    // literally from the root would create "x" here, which matches none of the three prefixes and
    // is reported.
    for (const auto& entry : entriesUnder (temporary.base))
        if (! (entry.startsWith ("Presets") || entry.startsWith ("home") || entry.startsWith ("work")))
            outside.add (entry);
    EXPECT_TRUE (outside.isEmpty()) << outside.joinIntoString (", ");
    // The path is joined as text because getChildFile ("~") would point to the home folder and
    // test the wrong place.
    EXPECT_TRUE (juce::File (root.getFullPathName() + "/~").isDirectory()) << "\"~\" is an ordinary folder name";
    EXPECT_TRUE (juce::File (root.getFullPathName() + "/~x.tarnfell").existsAsFile());
}

// Checks the exact text of a saved file first, then scrambles the parameters and loads the file
// back. Parameters for which isKeptByPresets is true are not written to the file and must come
// through the load unchanged.
TEST_F (Library, SavedFileHasTheFormatAndLoadsBackEveryStoredValue)
{
    setValue (processor, "bass", 3.0f);
    setValue (processor, "output", -13.0f);
    setValue (processor, "micPosition", 0.15f);
    setValue (processor, "cab", 3.0f);
    setValue (processor, "ampPower", 0.0f);
    ASSERT_TRUE (processor.savePreset ("Round", ""));
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Round", "", false }));
    // dispatch returns the running total of change messages. Setting five parameters added none to
    // it, and the save added one.
    EXPECT_EQ (changes.dispatch(), 1);

    const auto text = root.getChildFile ("Round.tarnfell").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<STATE micChoices=\"3\" presetVersion=\"1\">\r\n"));
    EXPECT_TRUE (text.endsWith ("\r\n</STATE>\r\n"));
    // The count adds up as 1 declaration, 1 blank line, 1 root tag, 36 parameters and 1 end tag,
    // which is 40. Adding or removing a stored parameter changes this number.
    EXPECT_EQ (text.retainCharacters ("\n").length(), 40) << "declaration, blank line, root, 36 PARAMs, end tag";
    // With the CRLF pairs removed, any carriage return or line feed still present must have stood
    // alone.
    EXPECT_EQ (text.replace ("\r\n", "").containsAnyOf ("\r\n"), false) << "every line ends in CRLF";
    const auto lines = juce::StringArray::fromLines (text);
    int line = 3;
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (isKeptByPresets (id))
            continue;
        EXPECT_TRUE (lines[line].startsWith ("  <PARAM id=\"" + id + "\" value=\"")) << lines[line];
        ++line;
    }
    EXPECT_TRUE (text.contains ("<PARAM id=\"bass\" value=\"3.0\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"output\" value=\"-13.0\"/>"));
    // The stored text is the float 0.15 widened to double, so it shows the float's real value and
    // not the rounded decimal.
    EXPECT_TRUE (text.contains ("<PARAM id=\"micPosition\" value=\"0.1500000059604645\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"cab\" value=\"3.0\"/>"));

    for (auto* p : processor.getParameters())                // every stored value away from what was saved
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.95f : 0.05f);
    // Together the two passes move a value to the other half of its range: 0.3 goes to 0.95 and
    // then 0.7, while 0.6 goes to 0.05 and then 0.2, before any snapping to steps.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.2f : 0.7f);
    // A second processor, starting from its defaults, loads the same file to supply the expected
    // values. A stored parameter that the load skipped would keep its scrambled value in one
    // processor and its default in the other, and so show up as a difference.
    const auto saved = [&]
    {
        TarnfellProcessor reference { root };
        EXPECT_TRUE (reference.loadPresetFile (root.getChildFile ("Round.tarnfell")));
        return allValues (reference);
    }();
    // Read after the scrambling, so an unchanged value proves that the load left these two alone.
    const float powerBefore = valueOf (processor, "ampPower"), refBefore = valueOf (processor, "tuneRef");

    const int counter = processor.stateCounter.load();
    ASSERT_TRUE (processor.loadPresetFile (root.getChildFile ("Round.tarnfell")));
    // The counter rises once for the whole load, not once for each parameter.
    EXPECT_EQ (processor.stateCounter.load(), counter + 1);
    EXPECT_EQ (valueOf (processor, "bass"), 3.0f);
    EXPECT_EQ (valueOf (processor, "output"), -13.0f);
    EXPECT_NEAR (valueOf (processor, "micPosition"), 0.15f, 1e-6);
    EXPECT_EQ (valueOf (processor, "cab"), 3.0f);
    EXPECT_EQ (valueOf (processor, "ampPower"), powerBefore);
    EXPECT_EQ (valueOf (processor, "tuneRef"), refBefore);
    const auto now = allValues (processor);
    for (size_t i = 0; i < now.size(); ++i)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i])->getParameterID();
        if (! isKeptByPresets (id))
        {
            EXPECT_NEAR (now[i], saved[i], 1e-6) << id;
        }
    }
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Round", "", false }));
    EXPECT_EQ (changes.dispatch(), 2);
}

TEST_F (Library, SavingAgainReplacesInPlaceAndLeavesNoTemporaryFile)
{
    setValue (processor, "bass", 2.0f);
    ASSERT_TRUE (processor.savePreset ("Lead", "tones"));
    setValue (processor, "bass", 8.0f);
    ASSERT_TRUE (processor.savePreset ("Lead", "tones"));

    // The listing is exact and includes hidden files, so it fails if the second save leaves a
    // temporary or backup file behind.
    EXPECT_EQ (entriesUnder (root), juce::StringArray ({ "tones", "tones/Lead.tarnfell" }));
    EXPECT_TRUE (root.getChildFile ("tones/Lead.tarnfell").loadFileAsString().contains ("id=\"bass\" value=\"8.0\""));
}

TEST_F (Library, AFailedSaveKeepsWhatWasThereAndReportsNothing)
{
    // A directory in the preset's place cannot be replaced by a file: the save fails part-way through.
    write ("tones/Lead.tarnfell/keep.txt", "mine");
    const auto before = entriesUnder (root);
    // Sets an identity that differs from the name being saved, so a failed save that still took
    // over the identity would be noticed. This call adds no change message itself, as the total of
    // 0 below shows.
    processor.setCurrentPreset ("Other", "tones", false);

    EXPECT_FALSE (processor.savePreset ("Lead", "tones"));
    EXPECT_EQ (entriesUnder (root), before);
    EXPECT_EQ (root.getChildFile ("tones/Lead.tarnfell/keep.txt").loadFileAsString(), "mine");
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Other", "tones", false }));
    EXPECT_EQ (changes.dispatch(), 0);

    // These names all clean to nothing: " \x01 ", for instance, loses its control character and
    // then its blanks.
    for (const char* name : { "", "...", "con", " \x01 " })
        EXPECT_FALSE (processor.savePreset (name, "")) << name;
    EXPECT_FALSE (processor.savePreset ("Lead", "factory"));
    EXPECT_EQ (changes.dispatch(), 0);
}

TEST_F (Library, SavingIntoAFolderOfAnotherCaseUsesTheFolderOnDisk)
{
    root.getChildFile ("TONES").createDirectory();
    ASSERT_TRUE (processor.savePreset ("Lead", "tones"));
    EXPECT_TRUE (root.getChildFile ("TONES/Lead.tarnfell").existsAsFile());
    EXPECT_EQ (entriesUnder (root), juce::StringArray ({ "TONES", "TONES/Lead.tarnfell" }));
    // The identity takes the folder's spelling from disk, not the one the caller passed.
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Lead", "TONES", false }));
}

TEST_F (Library, RenamesNeverLoseAPreset)
{
    // The trailing XML comment gives each file different bytes while the preset inside stays the
    // same, so a swap or overwrite can be detected.
    const auto lead = write ("tones/Lead.tarnfell", juce::String (smallPreset) + "<!-- lead -->");
    const auto rhythm = write ("tones/Rhythm.tarnfell", juce::String (smallPreset) + "<!-- rhythm -->");
    const auto leadBytes = bytesOf (lead), rhythmBytes = bytesOf (rhythm);
    processor.setCurrentPreset ("Lead", "tones", false);

    EXPECT_FALSE (processor.renamePreset ("Lead", "Rhythm", "tones")) << "onto another preset";
    EXPECT_FALSE (processor.renamePreset ("Missing", "Solo", "tones"));
    EXPECT_FALSE (processor.renamePreset ("Lead", "...", "tones"));
    EXPECT_EQ (bytesOf (lead), leadBytes);
    EXPECT_EQ (bytesOf (rhythm), rhythmBytes);
    EXPECT_EQ (changes.dispatch(), 0);

    // Compared without regard to case, the target name is already taken, but by the very file
    // being renamed, so this must not count as a clash. The listing that follows also proves the
    // old spelling is gone.
    ASSERT_TRUE (processor.renamePreset ("Lead", "LEAD", "tones")) << "a change of case only";
    EXPECT_EQ (entriesUnder (root), juce::StringArray ({ "tones", "tones/LEAD.tarnfell", "tones/Rhythm.tarnfell" }));
    EXPECT_EQ (bytesOf (root.getChildFile ("tones/LEAD.tarnfell")), leadBytes);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "LEAD", "tones", false }));
    EXPECT_EQ (changes.dispatch(), 1);

    ASSERT_TRUE (processor.renamePreset ("LEAD", "Solo", "tones"));
    EXPECT_EQ (bytesOf (root.getChildFile ("tones/Solo.tarnfell")), leadBytes);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Solo", "tones", false }));
}

// Needs a case-sensitive file system; elsewhere the second write would replace the first file. An
// exact match must win over one that ignores case, or an operation on one twin would hit the
// other.
TEST_F (Library, CaseTwinsAreEachAddressedByTheirOwnName)
{
    const auto lower = write ("tones/Lead.tarnfell", juce::String (smallPreset) + "<!-- Lead -->");
    const auto upper = write ("tones/LEAD.tarnfell", juce::String (smallPreset) + "<!-- LEAD -->");
    const auto lowerBytes = bytesOf (lower), upperBytes = bytesOf (upper);

    // The same rename succeeds when "LEAD" is only a new spelling of the file. Here it is a
    // separate preset, so it must be refused.
    EXPECT_FALSE (processor.renamePreset ("Lead", "LEAD", "tones"));
    EXPECT_EQ (bytesOf (lower), lowerBytes);
    EXPECT_EQ (bytesOf (upper), upperBytes);

    // Twin folders: a delete in "tones" must stay in tones/.
    const auto other = write ("TONES/Lead.tarnfell");
    const auto otherBytes = bytesOf (other);
    ASSERT_TRUE (processor.deletePreset ("Lead", "tones"));
    EXPECT_FALSE (lower.exists());
    EXPECT_EQ (bytesOf (upper), upperBytes);
    EXPECT_EQ (bytesOf (other), otherBytes);
    ASSERT_TRUE (processor.deletePreset ("Lead", "TONES"));
    EXPECT_FALSE (other.exists());
    EXPECT_EQ (bytesOf (upper), upperBytes);
}

TEST_F (Library, ListedNamesThatCleanToAnotherFileAreRefused)
{
    // "a#b" cleans to "ab", which is another file here. Acting on the cleaned name would delete or
    // rename the wrong preset, so a name that does not clean to itself is refused.
    const auto odd = write ("a#b.tarnfell", juce::String (smallPreset) + "<!-- a#b -->");
    const auto plain = write ("ab.tarnfell", juce::String (smallPreset) + "<!-- ab -->");
    const auto device = write ("con.tarnfell");
    const auto hidden = write (".tarnfell");
    const auto oddBytes = bytesOf (odd), plainBytes = bytesOf (plain);

    EXPECT_FALSE (processor.deletePreset ("a#b", ""));
    EXPECT_FALSE (processor.renamePreset ("a#b", "c", ""));
    EXPECT_FALSE (processor.deletePreset ("con", ""));
    EXPECT_FALSE (processor.renamePreset ("con", "c", ""));
    EXPECT_EQ (bytesOf (odd), oddBytes);
    EXPECT_EQ (bytesOf (plain), plainBytes);
    EXPECT_TRUE (device.existsAsFile() && hidden.existsAsFile());
    EXPECT_EQ (changes.dispatch(), 0);

    // Loading takes a file, not a name, so nothing is cleaned and the identity keeps the name
    // exactly as it is on disk.
    ASSERT_TRUE (processor.loadPresetFile (odd)) << "the file itself still loads from its row";
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "a#b", "", false }));
}

TEST_F (Library, ALongNameOfWideCharactersSavesAndLoads)
{
    const auto name = repeated (juce::String::charToString ((juce::juce_wchar) 0x1F600), 60);
    setValue (processor, "treble", 7.0f);
    ASSERT_TRUE (processor.savePreset (name, "tones"));
    const auto file = processor.presetFile (name, "tones");
    // Sixty characters of 4 bytes make 240, and ".tarnfell" adds 9. Where names stop at 255 bytes,
    // a temporary name formed by adding more than six bytes to this one would not fit.
    EXPECT_EQ (file.getFileName().getNumBytesAsUTF8(), 249u);
    ASSERT_TRUE (file.existsAsFile());

    setValue (processor, "treble", 1.0f);
    ASSERT_TRUE (processor.loadPresetFile (file));
    EXPECT_EQ (valueOf (processor, "treble"), 7.0f);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { name, "tones", false }));
}

// Each case makes one file, sets a known state and tries to load it. An accepted file must add one
// message and one counter step; a refused one must change no value, identity, message total or
// counter.
TEST_F (Library, HostileFilesAreRefusedAndChangeNothing)
{
    auto paddedTo = [] (size_t bytes)
    {
        const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STATE micChoices=\"3\"><PARAM id=\"bass\" value=\"3.0\"/></STATE>\n<!--");
        // The head is plain ASCII, so its length in characters is its length in bytes; the 3
        // accounts for the closing "-->". The head holds a valid preset, so only the size can
        // cause a refusal.
        return head + juce::String::repeatedString ("x", (int) (bytes - (size_t) head.length() - 3)) + "-->";
    };
    const auto writeExactly = [] (const juce::File& f, const juce::String& text)
    {
        // Raw bytes are written because replaceWithText turns line feeds into CRLF by default. The
        // two in the head would push a file of 1048576 bytes over the limit.
        f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    };
    // Defines the entity that the DOCTYPE case uses as its value. A parser that followed the
    // reference would get a valid 3.0 and load the preset, so a refusal shows that it was not
    // used.
    write ("entities.xml", "<!ENTITY three \"3.0\">");

    struct Case { const char* what; juce::String name; std::function<void (const juce::File&)> make; bool loads; };
    // The cut at 70 characters falls inside the PARAM tag: 39 for the declaration line, 22 for the
    // root tag and 9 for "<PARAM id". The FIFO has no writer and /dev/zero has no end, so a loader
    // that simply opened and read them would hang the test.
    const std::vector<Case> cases = {
        { "exactly 1 MiB", "limit.tarnfell", [&] (const juce::File& f) { writeExactly (f, paddedTo (1048576)); }, true },
        { "a UTF-8 byte-order mark", "bom.tarnfell", [] (const juce::File& f)
          { f.replaceWithText (juce::String::fromUTF8 ("\xef\xbb\xbf") + smallPreset); }, true },
        { "UTF-16 with its mark", "wide.tarnfell", [] (const juce::File& f) { f.replaceWithText (smallPreset, true, true); }, true },
        { "one byte over 1 MiB", "over.tarnfell", [&] (const juce::File& f) { writeExactly (f, paddedTo (1048577)); }, false },
        { "missing", "missing.tarnfell", [] (const juce::File&) {}, false },
        { "a directory", "dir.tarnfell", [] (const juce::File& f) { f.createDirectory(); }, false },
        { "empty", "empty.tarnfell", [] (const juce::File& f) { f.create(); }, false },
        { "not XML", "text.tarnfell", [] (const juce::File& f) { f.replaceWithText ("bass = 3"); }, false },
        { "cut short", "cut.tarnfell", [] (const juce::File& f) { f.replaceWithText (juce::String (smallPreset).substring (0, 70)); }, false },
        { "another root", "foo.tarnfell", [] (const juce::File& f)
          { f.replaceWithText ("<FOO><PARAM id=\"bass\" value=\"3.0\"/></FOO>"); }, false },
        { "unknown ids only", "unknown.tarnfell", [] (const juce::File& f)
          { f.replaceWithText ("<STATE><PARAM id=\"bas\" value=\"3.0\"/></STATE>"); }, false },
        { "a DOCTYPE naming a file of entities", "doctype.tarnfell", [&] (const juce::File& f)
          { f.replaceWithText ("<!DOCTYPE STATE SYSTEM \"" + root.getChildFile ("entities.xml").getFullPathName()
                               + "\"><STATE><PARAM id=\"bass\" value=\"&three;\"/></STATE>"); }, false },
        { "a DOCTYPE reading /dev/zero", "zero.tarnfell", [] (const juce::File& f)
          { f.replaceWithText ("<!doctype STATE SYSTEM \"/dev/zero\"><STATE><PARAM id=\"bass\" value=\"3.0\"/></STATE>"); }, false },
        { "a FIFO", "x.tarnfell", [] (const juce::File& f) { mkfifo (f.getFullPathName().toRawUTF8(), 0600); }, false },
        { "a link to a device", "zero-link.tarnfell", [] (const juce::File& f)
          { symlink ("/dev/zero", f.getFullPathName().toRawUTF8()); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = root.getChildFile (c.name);
        c.make (file);
        processor.setCurrentPreset ("Before", "", false);
        setValue (processor, "bass", 9.0f);
        // Delivers anything still pending, so that messages counted after this point come from the
        // load alone.
        changes.dispatch();
        const auto before = allValues (processor);
        const int changeCount = changes.count, counter = processor.stateCounter.load();

        EXPECT_EQ (processor.loadPresetFile (file), c.loads);
        EXPECT_EQ (changes.dispatch(), changeCount + (c.loads ? 1 : 0));
        EXPECT_EQ (processor.stateCounter.load(), counter + (c.loads ? 1 : 0));
        if (c.loads)
        {
            EXPECT_EQ (valueOf (processor, "bass"), 3.0f);
            EXPECT_EQ (identityOf (processor), (PresetIdentity { file.getFileNameWithoutExtension(), "", false }));
        }
        else
        {
            EXPECT_EQ (allValues (processor), before);
            EXPECT_EQ (identityOf (processor), (PresetIdentity { "Before", "", false }));
        }
    }
}

TEST_F (Library, ListingsSkipForeignFoldersAndSortNaturally)
{
    // A folder is listed only if its name cleans to itself: "a#b" and ".hidden" would change, and
    // "factory" and "meek" are reserved. childOf is used because getChildFile would read "~old" as
    // a home path.
    for (const char* folder : { "factory", "meek", "a#b", ".hidden", "10", "2", "Tones", "TONES", "tones", "~old" })
        tf::childOf (root, folder).createDirectory();
    // One character over the folder limit is left out of the list; exactly 40 is kept.
    root.getChildFile (repeated ("f", 41)).createDirectory();
    root.getChildFile (repeated ("g", 40)).createDirectory();
    juce::StringArray expected { "~old", "2", "10" };           // natural order ranks the punctuation first
    expected.addArray (juce::StringArray { repeated ("g", 40), "TONES", "Tones", "tones" });
    EXPECT_EQ (processor.listUserFolders(), expected) << processor.listUserFolders().joinIntoString ("|");

    for (const char* name : { "10", "2", "b", "A", "Lead", "LEAD", "lead" })
        write (juce::String (name) + ".tarnfell");
    // Neither the extension in capitals nor the temporary save file may appear as a preset.
    write ("x.TARNFELL");
    write (".tfsave-0badf00d.tmp");
    juce::StringArray listed;
    for (const auto& f : processor.listUserPresets (""))
        listed.add (f.getFileNameWithoutExtension());
    // Numbers sort by value, so 2 comes before 10, and letters sort without regard to case. Names
    // that differ only in case then get a fixed order, capitals first.
    EXPECT_EQ (listed, juce::StringArray ({ "2", "10", "A", "b", "LEAD", "Lead", "lead" })) << listed.joinIntoString ("|");
    EXPECT_TRUE (processor.listUserPresets ("factory").isEmpty());
    EXPECT_TRUE (processor.listUserPresets ("nowhere").isEmpty());

    // Deleting some other preset leaves the current identity alone, while deleting the current one
    // clears its name. Both successful deletes send a message; the repeated delete fails and sends
    // none.
    processor.setCurrentPreset ("2", "", false);
    ASSERT_TRUE (processor.deletePreset ("10", ""));
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "2", "", false }));
    EXPECT_EQ (changes.dispatch(), 1);
    ASSERT_TRUE (processor.deletePreset ("2", ""));
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "", "", false }));
    EXPECT_FALSE (processor.deletePreset ("2", ""));
    EXPECT_EQ (changes.dispatch(), 2);
}

TEST_F (Library, FoldersAreCreatedOnceAndRefuseReservedNames)
{
    EXPECT_TRUE (processor.createUserFolder ("  Tones. "));
    EXPECT_TRUE (root.getChildFile ("Tones").isDirectory());
    EXPECT_FALSE (processor.createUserFolder ("TONES")) << "folders compare ignoring case";
    // Reserved words are checked after cleaning, so "elsewhere.." is refused as well. The listing
    // below confirms that the refused names created nothing.
    for (const char* reserved : { "factory", "USER", "Meek", "elsewhere..", "", "..", "nul" })
        EXPECT_FALSE (processor.createUserFolder (reserved)) << reserved;
    EXPECT_EQ (processor.listUserFolders(), juce::StringArray ({ "Tones" }));
}

TEST_F (Library, FolderRenameDeleteAndMoveKeepFilesAndIdentity)
{
    const auto lead = write ("tones/Lead.tarnfell");
    const auto bytes = bytesOf (lead);
    write ("other/Keep.tarnfell");
    processor.setCurrentPreset ("Lead", "tones", false);

    // "OTHER" clashes with "other" because folder names are compared without case, yet changing
    // only the case of the folder's own name is allowed.
    EXPECT_FALSE (processor.renameUserFolder ("tones", "OTHER")) << "another folder has that name";
    ASSERT_TRUE (processor.renameUserFolder ("tones", "TONES"));
    EXPECT_EQ (bytesOf (root.getChildFile ("TONES/Lead.tarnfell")), bytes);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Lead", "TONES", false }));

    // An empty folder name means the root itself. The current preset's identity moves along with
    // its file.
    ASSERT_TRUE (processor.movePreset ("Lead", "TONES", ""));
    EXPECT_EQ (bytesOf (root.getChildFile ("Lead.tarnfell")), bytes);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "Lead", "", false }));
    write ("TONES/Lead.tarnfell");
    EXPECT_FALSE (processor.movePreset ("Lead", "", "TONES")) << "the target name is taken";

    EXPECT_FALSE (processor.deleteUserFolder ("other")) << "a folder with presets in it";
    EXPECT_TRUE (root.getChildFile ("other/Keep.tarnfell").existsAsFile());
    // Only once its last preset is gone can the folder be deleted.
    ASSERT_TRUE (processor.deletePreset ("Keep", "other"));
    EXPECT_TRUE (processor.deleteUserFolder ("other"));
    EXPECT_FALSE (root.getChildFile ("other").exists());
}

// Two libraries on two roots, as two tests or two hosts would have them: each sees and changes only its own.
TEST (PresetLibraryRoots, EachLibraryKeepsToItsOwnRoot)
{
    TemporaryPresetRoot first, second;
    const tf::PresetLibrary a { first.root() }, b { second.root() };
    // The processor is a temporary that is destroyed at the end of this statement, so the document
    // it returns must not depend on it.
    const auto document = TarnfellProcessor (first.root()).buildPresetXml();

    // The library returns the file it wrote, and a null File would mean the save failed.
    ASSERT_NE (a.savePreset (*document, "Lead", "tones"), juce::File());
    ASSERT_NE (b.savePreset (*document, "Clean", ""), juce::File());
    EXPECT_EQ (a.listUserFolders(), juce::StringArray ({ "tones" }));
    EXPECT_TRUE (b.listUserFolders().isEmpty());
    EXPECT_EQ (a.presetFile ("Lead", "tones"), first.root().getChildFile ("tones/Lead.tarnfell"));
    // A listing covers a single folder without going deeper, so the preset in "tones" does not
    // appear at the root.
    EXPECT_TRUE (a.listUserPresets ("").isEmpty());
    EXPECT_EQ (b.listUserPresets ("").size(), 1);

    EXPECT_FALSE (b.deletePreset ("Lead", "tones"));
    EXPECT_TRUE (a.presetFile ("Lead", "tones").existsAsFile());
    EXPECT_EQ (a.folderOf (a.presetFile ("Lead", "tones")), "tones");
    EXPECT_EQ (b.folderOf (b.presetFile ("Clean", "")), "");

    TarnfellProcessor onSecond { second.root() };
    EXPECT_EQ (onSecond.presetsRoot(), second.root());
    EXPECT_TRUE (onSecond.loadPresetFile (onSecond.presetFile ("Clean", "")));
    EXPECT_FALSE (onSecond.deletePreset ("Lead", "tones"));
}

TEST (PresetLibraryRoots, TheDefaultRootIsTheUsersUnlessTheOverrideNamesAnother)
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto usual = appData.getChildFile ("Quillmoor Audio").getChildFile ("Tarnfell Amplifier").getChildFile ("Presets");
    // Holds only if no override is set when the test starts, which is why a test that sets one
    // must clear it again.
    EXPECT_EQ (TarnfellProcessor::defaultPresetsRoot(), usual);
    EXPECT_EQ (TarnfellProcessor().presetsRoot(), usual);

    TemporaryPresetRoot temporary;
    // The override names the parent folder; the processor adds the last part of the path itself.
    // It is static, so it affects every processor later built without a root of its own.
    TarnfellProcessor::presetsRootOverride = temporary.base;
    EXPECT_EQ (TarnfellProcessor().presetsRoot(), temporary.root());
    // A null File means no override. The check before this is an EXPECT, so this reset is reached
    // even when that check fails.
    TarnfellProcessor::presetsRootOverride = juce::File();
    EXPECT_EQ (TarnfellProcessor::defaultPresetsRoot(), usual);
}
