/*
 * Runs the fixed set of whole-chain renders from the command line in one of three modes. One mode
 * prints level figures as text; the other two work as a pair, where dump stores raw samples in a
 * folder and compare renders the same names again and measures the difference. The folder has to
 * be filled by dump first, since compare stops with exit code 1 at the first render whose file it
 * cannot read in full. Both sides rely on one raw layout: left channel, then right, with no
 * header.
 */
#include "tools/WholeChainRenders.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// figures:       prints the figures of every whole-chain render (the table the tests compare against).
// dump DIR:      writes each render's samples to DIR, to compare a changed engine sample by sample.
// compare DIR:   renders again and prints each render's worst sample error against DIR, in dB of its RMS.
namespace
{
    // dump and compare both build their paths here, so the two modes agree on them. The folder
    // itself is not created.
    std::string rawPath (const std::string& dir, const std::string& name)
    {
        return dir + "/" + name + ".f32";
    }

    // The stream's state is tested after both writes, so a file that could not be opened also
    // gives false.
    bool writeRaw (const std::string& path, const wholechain::Render& r)
    {
        std::ofstream out (path, std::ios::binary);
        out.write (reinterpret_cast<const char*> (r.left.data()), (std::streamsize) (r.left.size() * sizeof (float)));
        out.write (reinterpret_cast<const char*> (r.right.data()), (std::streamsize) (r.right.size() * sizeof (float)));
        return (bool) out;
    }

    // The caller sizes the vector first, as its length decides how many bytes are asked for. A
    // shorter file gives false.
    bool readRaw (const std::string& path, std::vector<float>& samples)
    {
        std::ifstream in (path, std::ios::binary);
        in.read (reinterpret_cast<char*> (samples.data()), (std::streamsize) (samples.size() * sizeof (float)));
        return in.gcount() == (std::streamsize) (samples.size() * sizeof (float));
    }

    int compare (const std::string& dir)
    {
        // -400 stands for identical samples, where the logarithm would have no finite value.
        double worstDb = -400.0;

        for (const auto& name : wholechain::renderNames())
        {
            const auto r = wholechain::render (name);
            std::vector<float> mine (r.left);
            mine.insert (mine.end(), r.right.begin(), r.right.end());
            std::vector<float> kept (mine.size());

            if (! readRaw (rawPath (dir, name), kept))
            {
                std::fprintf (stderr, "cannot read %s\n", rawPath (dir, name).c_str());
                return 1;
            }

            double sumSquares = 0.0, worst = 0.0;

            for (size_t i = 0; i < kept.size(); ++i)
            {
                sumSquares += (double) kept[i] * kept[i];
                worst = std::max (worst, std::abs ((double) mine[i] - (double) kept[i]));
            }

            // The RMS is that of the kept samples over both channels. A worst error of 0.001
            // against an RMS of 0.1 reads 20 * log10 (0.01) = -40 dB.
            const double rms = std::sqrt (sumSquares / (double) kept.size());
            const double db = worst > 0.0 ? 20.0 * std::log10 (worst / rms) : -400.0;
            worstDb = std::max (worstDb, db);
            std::printf ("%-28s %8.1f dB\n", name.c_str(), db);
        }

        // The exit code stays 0 however large the difference is.
        std::printf ("worst                        %8.1f dB of the render's RMS\n", worstDb);
        return 0;
    }
}

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";

    // argc is tested with the mode, so a missing or extra argument falls through to the usage text
    // and exit code 2.
    if (mode == "figures" && argc == 2)
    {
        for (const auto& name : wholechain::renderNames())
        {
            const auto r = wholechain::render (name);
            std::printf ("%s\n", wholechain::figuresLine (name + ".L", wholechain::figuresOf (r.left, r.sampleRate)).c_str());
            std::printf ("%s\n", wholechain::figuresLine (name + ".R", wholechain::figuresOf (r.right, r.sampleRate)).c_str());
        }

        return 0;
    }

    if (mode == "dump" && argc == 3)
    {
        for (const auto& name : wholechain::renderNames())
        {
            if (! writeRaw (rawPath (argv[2], name), wholechain::render (name)))
            {
                std::fprintf (stderr, "cannot write %s\n", rawPath (argv[2], name).c_str());
                return 1;
            }
        }

        return 0;
    }

    if (mode == "compare" && argc == 3)
        return compare (argv[2]);

    std::fprintf (stderr, "usage: %s figures | dump DIR | compare DIR\n", argv[0]);
    return 2;
}
