/*
 * Looks up compiled-in resources by name and turns them into images, parsed JSON and rectangles
 * for the art tests. Image names are built from a base and a scale, while the rectangle lookups
 * share one layout object that is parsed once and kept. A hash and a written-out list of image
 * base names stand beside them as expectations that do not come from the table. A missing resource
 * yields an empty value and raises no error, so callers have to check what they get.
 */
#pragma once

#include "art/TarnfellArtData.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads the real compiled-in table the way the editor does, with references of the test's own.
namespace arttest
{

// The x31 hash over signed bytes, written here from the rule rather than taken from the table.
inline std::uint32_t x31 (const std::string& name)
{
    std::uint32_t h = 0;
    // The cast through int8_t sign-extends bytes above 127 whatever the platform's own char does,
    // and the unsigned sum wraps modulo 2^32. "ab" gives 97, then 97 * 31 + 98 = 3105; an empty
    // name gives 0.
    for (const char c : name)
        h = h * 31u + (std::uint32_t) (std::int32_t) (std::int8_t) c;
    return h;
}

inline juce::Image image (const std::string& base, int scale)
{
    int size = 0;
    // "logo" at scale 2 is looked up as "logo2x_png".
    const auto name = base + std::to_string (scale) + "x_png";
    const char* data = TarnfellArtData::getNamedResource (name.c_str(), size);
    // Missing data and data that cannot be decoded both end as a null image, so isValid() is the
    // one check a caller needs.
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

inline juce::var description (const char* resource)
{
    int size = 0;
    const char* data = TarnfellArtData::getNamedResource (resource, size);
    // The byte count is passed along, so nothing depends on a terminator after the text. Text that
    // does not parse gives the same void var as a missing resource.
    return data == nullptr ? juce::var() : juce::JSON::parse (juce::String::fromUTF8 (data, size));
}

inline const juce::var& layout()
{
    // Initialised on the first call and kept for the whole run, so the returned reference stays
    // valid. If the description is missing this is a void var, and each lookup below then falls
    // back to "no array".
    static const juce::var l = description ("art_json").getProperty ("layout", {});
    return l;
}

inline bool hasRect (const std::string& name)
{
    // The pointer outlives the temporary var because the static layout still holds the same
    // reference-counted array.
    const auto* a = layout().getProperty (juce::Identifier (name), {}).getArray();
    return a != nullptr && a->size() > 3;
}

inline juce::Rectangle<float> rect (const std::string& name)
{
    const auto* a = layout().getProperty (juce::Identifier (name), {}).getArray();
    if (a == nullptr || a->size() < 4)
        return {};
    // Elements are taken as x, y, width, height, and anything after the fourth is ignored. A
    // missing entry gives an empty rectangle, which an all-zero entry would give too; hasRect()
    // tells the two apart.
    return { (float) (*a)[0], (float) (*a)[1], (float) (*a)[2], (float) (*a)[3] };
}

// Keeps the order of the middles. An empty middle gives prefix + suffix alone, which is how a bare
// name gets into a list of variants.
inline std::vector<std::string> expand (const std::string& prefix, const std::vector<std::string>& middles,
                                        const std::string& suffix = {})
{
    std::vector<std::string> out;
    for (const auto& m : middles)
        out.push_back (prefix + m + suffix);
    return out;
}

const std::vector<std::string> cabs { "Direct", "1x12", "2x12", "4x12", "Torn" };
// Leaves out "Direct", so no microphone image name is built for it.
const std::vector<std::string> micCabs { "1x12", "2x12", "4x12", "Torn" };
const std::vector<std::string> micTypes { "Dynamic", "Condenser", "Ribbon" };

// Every image base name of the product, from the published list with its braces expanded.
inline std::vector<std::string> allBases()
{
    std::vector<std::string> b;
    auto add = [&b] (const std::vector<std::string>& names) { b.insert (b.end(), names.begin(), names.end()); };

    add (expand ("ampCab", { "0Down", "1Down", "2Down", "3Down", "4Down", "5Down", "1x12", "2x12", "4x12", "1x12Bare", "2x12Bare",
                             "4x12Bare", "Direct", "Plate", "Torn" }));
    add ({ "ampConeBlack", "ampConeCream", "ampConeGreen", "ampDriveLit", "ampGround", "ampHead", "ampInputPlate", "ampKnob", "ampKnobBand",
           "ampMic0Down", "ampMic1Down", "ampMic2Down", "ampMicCondenser", "ampMicDynamic", "ampMicRibbon", "ampOutputPlate", "ampPilotLit",
           "ampPowerDown", "ampSpeaker0Down", "ampSpeaker1Down", "ampSpeaker2Down", "ampTapeHead", "ampTapeSpeakers", "ampToggleDown" });
    add ({ "irStrip" });
    add (expand ("pedals", { "Board", "BoardOrder1", "BoardOrder2", "BoardOrder3", "BoardOrder4", "BoardOrder5", "Chorus", "ChorusBrush",
                             "ChorusBrushMask", "ChorusDown", "ChorusLever", "ChorusLeverClip", "ChorusLit", "ChorusPlate", "Comp", "CompDown",
                             "CompLit", "Fuzz", "FuzzDown", "FuzzLit", "KnobFuzz", "KnobFuzzVolume", "KnobRelease", "KnobSustain" }));
    add (expand ("presets", { "Border", "ChevronL", "ChevronR", "GlyphsLarge", "GlyphsSmall", "KeyRed", "KeyRedSlim", "KeyTape", "KeyTapeSlim",
                              "Shadow", "Tab", "TabX", "Tape", "TapeChip", "TapeUser", "Window", "WindowSheet" }));
    add (expand ("rack", { "Bay1", "Bay2", "CapInput", "CapOutput", "Delay", "DelayLit", "DelayRocker", "KnobDelayMix", "KnobDelayRepeats",
                           "KnobDelayTime", "KnobInput", "KnobOutput", "KnobReverbDecay", "KnobReverbMix", "Meter", "Plate", "PowerDark",
                           "PowerLit", "PowerRocker", "Reverb", "ReverbLit", "ReverbRocker" }));
    add (expand ("stageAmp", cabs));
    // Five numbers with five endings make 25 names, from "stageBoardOrder1" to
    // "stageBoardOrder5Torn". The endings are written out because they include the bare name and
    // have no 2x12, unlike cabs.
    for (int n = 1; n <= 5; ++n)
        add (expand ("stageBoardOrder" + std::to_string (n), { "", "1x12", "4x12", "Direct", "Torn" }));
    add (expand ("stageDriveLampDark", cabs));
    add (expand ("stageDriveOff", cabs));
    add ({ "stageWobbinNod", "stageWobbinTorn", "stageWobbinTornF2", "stageWobbinTornF3" });
    add (expand ("stageMicCable", micCabs));
    // Three types, four cabinets and three endings make 36 names, such as
    // "stageMicRibbon4x12Drape".
    for (const auto& t : micTypes)
        for (const auto& c : micCabs)
            add (expand ("stageMic" + t + c, { "", "Drape", "Lead" }));
    add ({ "stagePlate" });
    add (expand ("stagePowerOff", cabs));
    add ({ "stageRackMeter", "stageRackPowerDark", "stageRackPowerLit", "stageRackPowerRocker", "stageUnitDelay", "stageUnitDelayOn",
           "stageUnitReverb", "stageUnitReverbOn" });
    add (expand ("tab", { "Stage", "StageDown", "Pedals", "PedalsDown", "Amp", "AmpDown", "Rack", "RackDown" }));
    add ({ "tunerIcon", "tunerPanel", "tunerSilencedLit", "tunerThroughLit", "logo" });
    return b;
}

inline int maxScaleOf (const std::string& base)
{
    // rfind from position 0 can match only at the start, so it is a prefix test: "presetsTab"
    // gives 3, "pedalsBoard" gives 2.
    return (base.rfind ("presets", 0) == 0 || base == "tunerIcon" || base == "logo") ? 3 : 2;
}

} // namespace arttest
