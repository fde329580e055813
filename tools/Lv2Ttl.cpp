// Mends the LV2 bundle's dsp.ttl as JUCE 7.0.5 writes it: scale points into plain parameter units, and no empty
// e-mail for the maker.
//
// JUCE 7.0.5's LV2 wrapper reads and writes every parameter's patch value in plain units (0 to 5 for a six-way
// choice) and writes lv2:minimum, lv2:maximum and lv2:default in those units too, but gives each scale point's
// rdf:value normalised (0, 0.2, 0.4 ...). A host offering the choices by label would then send 0.4 for the third
// choice, which the plug-in reads as the first. Each normalised value v becomes minimum + v * (maximum - minimum);
// every other byte stays as it was. Any departure from the expected layout fails the build.
//
// With no maker's e-mail configured the wrapper still writes "foaf:mbox <>", which resolves to the bundle's own
// file URI and hosts show that as the maker's address; the line is dropped.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
[[noreturn]] void fail (const std::string& path, int line, const std::string& why)
{
    std::cerr << path << ":" << line << ": " << why << " (JUCE's LV2 TTL layout is not the one this step expects)\n";
    std::exit (1);
}

bool parseNumber (const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod (text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite (value);
}

// The wrapper's own number format: a default std::ostream.
std::string formatNumber (double value)
{
    std::ostringstream os;
    os << (float) value;
    return os.str();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " path/to/dsp.ttl\n";
        return 2;
    }
    const std::string path = argv[1];

    std::ifstream in (path, std::ios::binary);
    if (! in)
        fail (path, 0, "cannot read the file");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();

    const std::regex subject (R"(^plug:\S+$)");
    const std::regex minimum (R"(^\tlv2:minimum (\S+) ;$)");
    const std::regex maximum (R"(^\tlv2:maximum (\S+)\s*;?$)");
    const std::regex scalePointStart (R"(^\tlv2:scalePoint \[$)");
    const std::regex scaleValue (R"(^(\t\trdf:value )(\S+)( ;)$)");
    const std::string emptyMbox = "\t\tfoaf:mbox <> ;";

    std::vector<std::string> lines;
    int droppedMboxes = 0;
    {
        std::istringstream split (text);
        for (std::string line; std::getline (split, line);)
        {
            if (line == emptyMbox)
                ++droppedMboxes;
            else
                lines.push_back (line);
        }
    }

    bool inParameter = false, haveMinimum = false, haveMaximum = false, inScalePoints = false;
    double low = 0.0, high = 0.0;
    int parametersWithScalePoints = 0, rewritten = 0;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto& line = lines[i];
        const int lineNumber = (int) i + 1;
        std::smatch m;

        if (std::regex_match (line, subject))
        {
            inParameter = true;
            haveMinimum = haveMaximum = inScalePoints = false;
        }
        else if (line.empty())
        {
            inParameter = inScalePoints = false;
        }
        else if (inParameter && std::regex_match (line, m, minimum))
        {
            haveMinimum = parseNumber (m[1].str(), low);
            if (! haveMinimum)
                fail (path, lineNumber, "unreadable lv2:minimum");
        }
        else if (inParameter && std::regex_match (line, m, maximum))
        {
            haveMaximum = parseNumber (m[1].str(), high);
            if (! haveMaximum)
                fail (path, lineNumber, "unreadable lv2:maximum");
        }
        else if (inParameter && std::regex_match (line, scalePointStart))
        {
            if (! haveMinimum || ! haveMaximum || ! (high > low))
                fail (path, lineNumber, "scale points without a range before them");
            inScalePoints = true;
            ++parametersWithScalePoints;
        }
        else if (std::regex_match (line, m, scaleValue))
        {
            double normalised = 0.0;
            if (! inScalePoints)
                fail (path, lineNumber, "rdf:value outside a parameter's scale points");
            if (! parseNumber (m[2].str(), normalised) || normalised < 0.0 || normalised > 1.0)
                fail (path, lineNumber, "a scale point that is not normalised");
            line = m[1].str() + formatNumber (low + normalised * (high - low)) + m[3].str();
            ++rewritten;
        }
    }

    if (parametersWithScalePoints == 0 || rewritten < 2 * parametersWithScalePoints)
        fail (path, 0, "no scale points found");

    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    if (! text.empty() && text.back() != '\n')
        out.pop_back();

    std::ofstream write (path, std::ios::binary | std::ios::trunc);
    write << out;
    if (! write)
        fail (path, 0, "cannot write the file");
    std::cout << "LV2 scale points in plain units: " << rewritten << " values in " << parametersWithScalePoints << " parameters";
    if (droppedMboxes > 0)
        std::cout << "; empty foaf:mbox dropped";
    std::cout << "\n";
    return 0;
}
