// Draws every image of the product at each of its scales and writes the art descriptions:
//   tarnfell_art_generator --fonts <dejavu dir> --out <dir>       writes <dir>/art and <dir>/common/art
//   tarnfell_art_generator --fonts <dejavu dir> --compare <dir>   draws again and checks the files are identical
#include "tools/art/ArtPieces.h"
#include "tools/art/Look.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace
{

// One output file held in memory: the folder is relative to the root, and writeAll and compareAll
// both join it with fileName to find the place on disk.
struct DrawnFile
{
    std::string folder, fileName;
    juce::MemoryBlock bytes;
};

// The PNG is encoded into memory, not straight to disk, so the same bytes can be either written or
// compared.
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock textBytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

std::vector<DrawnFile> drawEverything()
{
    art::Pieces pieces;
    art::addStagePieces (pieces);
    art::addPedalsPieces (pieces);
    art::addAmpPieces (pieces);
    art::addRackPieces (pieces);
    art::addTunerPieces (pieces);
    art::addPresetsPieces (pieces);
    art::addBadgePieces (pieces);

    // A job refers to its piece by index, so sorting the jobs moves two small numbers and leaves
    // the pieces where they are.
    struct Job { size_t piece; int scale; };
    std::vector<Job> jobs;
    // Scales count from 1 up to and including maxScale: a piece with maxScale 3 gives three jobs,
    // one with 0 gives none.
    for (size_t i = 0; i < pieces.size(); ++i)
        for (int s = 1; s <= pieces[i].maxScale; ++s)
            jobs.push_back ({ i, s });

    // The biggest pictures first, so no thread is left with a huge one at the end.
    std::stable_sort (jobs.begin(), jobs.end(), [&] (const Job& a, const Job& b)
    {
        // The area is in drawn pixels, so the scale counts twice: a 100 by 50 frame at scale 2
        // weighs 20000, four times its weight at scale 1.
        const auto area = [&] (const Job& j) { return (long) pieces[j.piece].frame.getWidth() * pieces[j.piece].frame.getHeight() * j.scale * j.scale; };
        return area (a) > area (b);
    });

    // Sized before the threads start: each job writes to the slot of its own index, so the vector
    // does not move and needs no lock.
    std::vector<DrawnFile> files (jobs.size());
    std::atomic<size_t> next { 0 };
    auto work = [&]
    {
        // The atomic next++ hands each index to exactly one thread; a thread ends when it draws an
        // index past the last job.
        for (size_t j = next++; j < jobs.size(); j = next++)
        {
            const auto& piece = pieces[jobs[j].piece];
            auto& file = files[j];
            file.folder = piece.name == "logo" ? "common/art" : "art";
            file.fileName = piece.name + "@" + std::to_string (jobs[j].scale) + "x.png";
            file.bytes = encodePng (art::render (piece, jobs[j].scale));
        }
    };

    std::vector<std::thread> threads;
    // hardware_concurrency() may return 0 when the number is unknown; the limit turns that into
    // one thread, without which no job would run.
    const unsigned int count = juce::jlimit (1u, 16u, std::thread::hardware_concurrency());
    for (unsigned int t = 0; t < count; ++t)
        threads.emplace_back (work);
    // The join has to come before the push_back calls below, which may reallocate files while a
    // worker still holds a reference into it.
    for (auto& t : threads)
        t.join();

    files.push_back ({ "art", "art.json", textBytes (art::artDescription()) });
    files.push_back ({ "common/art", "common.json", textBytes (art::commonDescription()) });
    files.push_back ({ "common/art", "charset.json", textBytes (art::charsetDescription()) });
    // Sorting by folder, then by name, gives the manifest a fixed order that does not depend on
    // the job order.
    std::sort (files.begin(), files.end(), [] (const DrawnFile& a, const DrawnFile& b)
    {
        return a.folder != b.folder ? a.folder < b.folder : a.fileName < b.fileName;
    });
    return files;
}

// Returns the exit code of the program. It stops at the first failure, and the manifest is written
// last, so a failed run leaves no new manifest.
int writeAll (const std::vector<DrawnFile>& files, const juce::File& root)
{
    // Old pictures must not linger: the table takes every file in the folders.
    for (const auto* folder : { "art", "common/art" })
    {
        auto dir = root.getChildFile (folder);
        dir.deleteRecursively();
        // createDirectory also makes missing parents, so neither the root nor "common" has to
        // exist beforehand.
        if (! dir.createDirectory())
        {
            std::cerr << "tarnfell_art_generator: cannot create " << dir.getFullPathName() << "\n";
            return 1;
        }
    }

    juce::String manifest;

    for (const auto& f : files)
    {
        const auto file = root.getChildFile (f.folder).getChildFile (f.fileName);
        if (! file.replaceWithData (f.bytes.getData(), f.bytes.getSize()))
        {
            std::cerr << "tarnfell_art_generator: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        // One line per file, such as "art/art.json 5120": path relative to the root, then the size
        // in bytes.
        manifest << f.folder << "/" << f.fileName << " " << (juce::int64) f.bytes.getSize() << "\n";
    }

    return root.getChildFile ("manifest.txt").replaceWithText (manifest) ? 0 : 1;
}

// Writes nothing, and goes on after a difference so that one run reports them all. The manifest is
// not part of the comparison.
int compareAll (const std::vector<DrawnFile>& files, const juce::File& root)
{
    int differences = 0;

    for (const auto& f : files)
    {
        juce::MemoryBlock existing;
        // A file that is missing or cannot be read counts as different, just like one with other
        // bytes.
        if (! root.getChildFile (f.folder).getChildFile (f.fileName).loadFileAsData (existing) || existing != f.bytes)
        {
            std::cerr << "differs: " << f.folder << "/" << f.fileName << "\n";
            ++differences;
        }
    }

    for (const auto* folder : { "art", "common/art" })
    {
        const auto found = root.getChildFile (folder).findChildFiles (juce::File::findFiles, false);
        // The loop above looks up expected names, so it cannot see leftover files; comparing the
        // counts finds them. One missing file therefore adds two differences, one in each loop.
        const auto expected = std::count_if (files.begin(), files.end(), [&] (const DrawnFile& f) { return f.folder == folder; });
        if ((long) found.size() != (long) expected)
        {
            std::cerr << folder << " holds " << found.size() << " files, the drawing makes " << expected << "\n";
            ++differences;
        }
    }

    std::cout << files.size() << " files drawn, " << differences << " differ\n";
    return differences == 0 ? 0 : 1;
}

} // namespace

int main (int argc, char** argv)
{
    juce::File fonts, out, compare;

    // Arguments are read in pairs: an unknown option is skipped with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        // A relative path is resolved against the working directory, an absolute one is taken as
        // it is.
        const juce::File value (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]));
        if (option == "--fonts")        fonts = value;
        else if (option == "--out")     out = value;
        else if (option == "--compare") compare = value;
    }

    // A default File stands for an option that was not given; the fonts are needed in both modes.
    if (fonts == juce::File() || (out == juce::File() && compare == juce::File()))
    {
        std::cerr << "usage: tarnfell_art_generator --fonts <dir> (--out <dir> | --compare <dir>)\n";
        return 2;
    }

    if (! art::loadFonts (fonts))
    {
        std::cerr << "tarnfell_art_generator: the DejaVu fonts are missing from " << fonts.getFullPathName()
                  << " (Debian packages fonts-dejavu-core and fonts-dejavu-extra)\n";
        return 1;
    }

    const auto files = drawEverything();
    // With both --out and --compare given, --out wins and nothing is compared.
    return out != juce::File() ? writeAll (files, out) : compareAll (files, compare);
}
