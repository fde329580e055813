/*
 * Builds one table of named rectangles in design pixels, from which pictures and the art
 * description take their places. The first call to layout() runs one function per page, in a fixed
 * order, and each adds its entries to the same Layout. Shared measurements come from the geometry
 * functions, which pick numbers by cabinet or microphone name, and those same name strings are
 * joined into the entry names. Some entries are not areas at all but carry plain numbers, such as
 * a pivot point, a swing or a shift, in the four fields.
 */
#include "tools/art/ArtLayout.h"

#include "engine/Choices.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace art
{

// Keeps names unique: a name that is already present gets its numbers replaced and keeps its place
// in the list, so entries() stays in order of first insertion. The search is linear.
void Layout::add (const std::string& name, float x, float y, float w, float h)
{
    for (auto& e : all)
        if (e.name == name)
        {
            e = { name, x, y, w, h };
            return;
        }

    all.push_back ({ name, x, y, w, h });
}

// Asks without risk, whereas rect() ends the program for a name that is not there.
bool Layout::has (const std::string& name) const
{
    for (const auto& e : all)
        if (e.name == name)
            return true;

    return false;
}

// Returns the numbers exactly as stored. For entries that carry plain numbers, the width and
// height may be zero or negative and mean no size.
juce::Rectangle<float> Layout::rect (const std::string& name) const
{
    for (const auto& e : all)
        if (e.name == name)
            return { e.x, e.y, e.w, e.h };

    std::fprintf (stderr, "art layout has no \"%s\"\n", name.c_str());
    std::abort();
}

// These strings are keys as well as labels: the geometry functions compare against them and entry
// names end in them. A new cabinet added only here would fall through to the default sizes and get
// no speakers.
const std::vector<std::string>& cabNames()
{
    static const std::vector<std::string> names { "Direct", "1x12", "2x12", "4x12", "Torn" };
    return names;
}

// The cabinets that have speakers. "Direct" is left out because the microphone code reads a
// speaker position without checking that there is one.
const std::vector<std::string>& micCabNames()
{
    static const std::vector<std::string> names { "1x12", "2x12", "4x12", "Torn" };
    return names;
}

const std::vector<std::string>& micTypeNames()
{
    // Taken from the choice texts, so entry names follow them. The geometry functions compare with
    // the literal "Dynamic", so rewording that text would give the microphone the size of the
    // others.
    static const std::vector<std::string> names (MicChoice::texts.begin(), MicChoice::texts.end());
    return names;
}

// An order outside the table is clamped to its first or last row instead of reading past the end.
std::array<int, 3> pedalChain (int order)
{
    // Signal position 0 takes the rightmost place.
    const auto& pedals = PedalOrderChoice::pedals[(size_t) juce::jlimit (0, PedalOrderChoice::count - 1, order)];
    return { (int) pedals[0], (int) pedals[1], (int) pedals[2] };
}

namespace geometry
{

static float stageHeadY (const std::string& cab)
{
    if (cab == "Direct") return 376.0f;
    if (cab == "1x12")   return 316.0f;
    if (cab == "2x12")   return 276.0f;
    if (cab == "4x12")   return 196.0f;
    // Reached by "Torn", and by any name not listed above.
    return 270.0f;
}

juce::Rectangle<float> stageHead (const std::string& cab)   { return { 590.0f, stageHeadY (cab), 240.0f, 96.0f }; }

// The cabinet begins where the head ends and fills the space down to the floor line. For "4x12"
// the head's bottom is 196 + 96 = 292, so the cabinet is 540 - 292 = 248 high.
juce::Rectangle<float> stageCab (const std::string& cab)
{
    const float top = stageHead (cab).getBottom();

    if (cab == "Direct") return { 600.0f, top, 220.0f, stageFloorY - top };
    if (cab == "2x12")   return { 580.0f, top, 260.0f, stageFloorY - top };
    if (cab == "Torn")   return { 584.0f, top, 252.0f, stageFloorY - top };
    return { 590.0f, top, 240.0f, stageFloorY - top };
}

// Speakers are listed row by row from the top, left before right. The microphone code relies on
// this order, and it gets an empty list for "Direct" or an unknown name.
std::vector<juce::Point<float>> stageSpeakers (const std::string& cab)
{
    if (cab == "1x12") return { { 710.0f, 476.0f } };
    if (cab == "2x12") return { { 650.0f, 456.0f }, { 770.0f, 456.0f } };
    if (cab == "4x12") return { { 650.0f, 356.0f }, { 770.0f, 356.0f }, { 650.0f, 476.0f }, { 770.0f, 476.0f } };
    if (cab == "Torn") return { { 648.0f, 453.0f }, { 772.0f, 453.0f } };
    return {};
}

float stageSpeakerRadius (const std::string& cab)
{
    return cab == "4x12" ? 51.0f : (cab == "1x12" ? 52.0f : 56.0f);
}

// The microphone faces the lowest speaker on the left; its stand reaches the floor in front of the cabinet.
static juce::Point<float> stageMicTarget (const std::string& cab)
{
    const auto speakers = stageSpeakers (cab);
    // Index 2 is the lower left of the four speakers; with one or two speakers the first is
    // already the lowest left one. The cabinet must have speakers, since the list is not checked
    // for being empty.
    return cab == "4x12" ? speakers[2] : speakers[0];
}

// The rectangle is centred on the target speaker, starts a little above its middle and ends 4 px
// below the microphone floor line. For "Dynamic" at "1x12" the speaker is at 710, 476, which gives
// x 698, y 468, width 24 and height 562 - 468 = 94.
juce::Rectangle<float> stageMicRect (const std::string& type, const std::string& cab)
{
    const auto t = stageMicTarget (cab);
    const float w = type == "Dynamic" ? 24.0f : 26.0f;
    const float drop = type == "Dynamic" ? 8.0f : 12.0f;
    return { t.x - w * 0.5f, t.y - drop, w, stageMicFloorY + 4.0f - (t.y - drop) };
}

juce::Point<float> chorusPivot()                            { return { chorusX + 120.0f, 330.0f }; }

juce::Rectangle<float> ampHead()                            { return { 22.0f, 52.0f, 1108.0f, 496.0f }; }

juce::Rectangle<float> ampCab (const std::string& cab)
{
    // Every cabinet picture reaches down to the floor: the smaller ones stand on a stand or a crate.
    if (cab == "1x12")   return { 22.0f, 52.0f, 1108.0f, ampFloorY + 8.0f - 52.0f };
    if (cab == "2x12")   return { 196.0f, 548.0f, 760.0f, ampFloorY + 8.0f - 548.0f };
    if (cab == "4x12")   return { 166.0f, 548.0f, 820.0f, ampFloorY + 8.0f - 548.0f };
    if (cab == "Torn")   return { 166.0f, 548.0f, 820.0f, ampFloorY + 8.0f - 548.0f };
    return { 226.0f, 548.0f, 700.0f, ampFloorY + 8.0f - 548.0f };
}

// Same order as stageSpeakers(): row by row, left before right. The cone numbers and the
// microphone target in addAmp() depend on it.
std::vector<juce::Point<float>> ampSpeakers (const std::string& cab)
{
    if (cab == "1x12") return { { 576.0f, 738.0f } };
    if (cab == "2x12") return { { 396.0f, 758.0f }, { 756.0f, 758.0f } };
    if (cab == "4x12") return { { 411.0f, 708.0f }, { 741.0f, 708.0f }, { 411.0f, 958.0f }, { 741.0f, 958.0f } };
    if (cab == "Torn") return { { 411.0f, 783.0f }, { 741.0f, 783.0f } };
    return {};
}

// Only the width and height count; the caller places the microphone around its speaker.
juce::Rectangle<float> ampMicSize (const std::string& type)
{
    if (type == "Dynamic")   return { 0, 0, 36.0f, 60.0f };
    if (type == "Condenser") return { 0, 0, 44.0f, 64.0f };
    return { 0, 0, 44.0f, 64.0f };
}

juce::Rectangle<float> rackTopUnit()                        { return { 176.0f, 92.0f, 800.0f, 140.0f }; }
juce::Rectangle<float> rackCase()                           { return { 146.0f, 70.0f, 860.0f, 520.0f }; }

} // namespace geometry

// Not each of these names is a layout entry: "ampConeGreen" and "ampMicDynamic", for instance, are
// missing there, since cones and microphones are placed per cabinet. Calling rect() with such a
// name stops the program.
const std::vector<std::string>& ampStackNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> n { "ampGround" };
        for (const auto& c : cabNames()) n.push_back ("ampCab" + c);
        for (const auto& c : { "1x12", "2x12", "4x12" }) n.push_back (std::string ("ampCab") + c + "Bare");
        for (const auto& c : { "Green", "Cream", "Black" }) n.push_back (std::string ("ampCone") + c);
        for (const auto& s : { "ampHead", "ampPilotLit", "ampPowerDown", "ampToggleDown", "ampDriveLit",
                               "ampMicDynamic", "ampMicCondenser", "ampMicRibbon" })
            n.push_back (s);
        return n;
    }();
    return names;
}

static void addEditorWide (Layout& l)
{
    l.add ("logo", 1102, 2, 44, 44);
    const char* tabs[] = { "tabStage", "tabPedals", "tabAmp", "tabRack" };

    for (int i = 0; i < 4; ++i)
    {
        // Tabs are 132 wide at a step of 140, which leaves 8 px between them. The pressed picture
        // shares the rectangle so that it covers the normal one exactly.
        const float x = 300.0f + 140.0f * (float) i;
        l.add (tabs[i], x, 6, 132, 36);
        l.add (std::string (tabs[i]) + "Down", x, 6, 132, 36);
    }

    l.add ("presetsTab", 1122, 96, 30, 150);
    // Both widths end at the same right edge: 706 + 440 = 896 + 250 = 1146.
    l.add ("presetsBrowserWide", 706, 72, 440, 618);
    l.add ("presetsBrowserNarrow", 896, 72, 250, 618);
}

static void addStage (Layout& l)
{
    using namespace geometry;
    l.add ("stagePlate", 0, 0, 1152, 768);
    l.add ("stageRackSlot1", 84, 354, 182, 34);
    l.add ("stageRackSlot2", 84, 392, 182, 34);
    l.add ("stageRackPowerDark", 98, 322, 18, 18);
    l.add ("stageRackPowerLit", 98, 322, 18, 18);
    l.add ("stageRackPowerRocker", 122, 318, 18, 26);
    l.add ("stageRackMeter", 152, 314, 44, 32);
    // The third field is a plain number here, not a width.
    l.add ("stageRackMeterPivot", 174, 343, 23.3f, 0);
    l.add ("stageRackArea", 64, 296, 222, 250);
    l.add ("stagePedalsArea", 376, 590, 228, 68);
    l.add ("stageAmpArea", 560, 180, 300, 368);

    for (const auto& cab : cabNames())
    {
        const auto head = stageHead (cab);
        l.add ("stageAmp" + cab, 560, 180, 300, 368);
        // The clickable-sized outline follows head and cabinet with an 8 px margin. For "4x12" the
        // union is 590, 196, 240 x 344, which grows to 582, 188, 256 x 360 and stays inside the
        // stageAmp rectangle above.
        l.add ("stageAmpArea" + cab, head.getUnion (stageCab (cab)).expanded (8.0f));
        l.add ("stageDriveOff" + cab, head.getX() + 14, head.getY() + 62, 16, 24);
        l.add ("stageDriveLampDark" + cab, head.getX() + 36, head.getY() + 66, 16, 16);
        l.add ("stagePowerOff" + cab, head.getX() + 192, head.getY() + 62, 40, 24);
    }

    // Starts at 1, so order 0 has no entry. The cabinet variants leave out "2x12" as well, so
    // neither name may be passed to rect().
    for (int n = 1; n < PedalOrderChoice::count; ++n)
    {
        l.add ("stageBoardOrder" + std::to_string (n), 388, 600, 204, 48);
        for (const auto& c : { "1x12", "4x12", "Direct", "Torn" })
            l.add ("stageBoardOrder" + std::to_string (n) + c, 388, 600, 204, 48);
    }

    for (const auto& frame : { "stageWobbinTorn", "stageWobbinTornF2", "stageWobbinTornF3", "stageWobbinNod" })
        l.add (frame, 316, 290, 220, 290);

    for (const auto& cab : micCabNames())
    {
        const auto cap = stageMicRect ("Dynamic", cab);
        // The centre is the target speaker's x whatever the microphone type, so the cable and foot
        // positions below fit each type.
        const float sx = cap.getCentreX();
        // The edge position stays within the cone: for "1x12" it lies 52 * 0.85 = 44.2 px to the
        // right of the middle.
        const float reach = stageSpeakerRadius (cab) * 0.85f;
        l.add ("stageMicCap" + cab, cap);
        l.add ("stageMicEdge" + cab, cap.translated (reach, 0));

        // The cable lies on the floor from the stand to the stage box at the right.
        const juce::Point<float> line[] = { { sx, stageMicFloorY }, { sx + 150.0f, stageMicFloorY + 3.0f },
                                            { 900.0f, stageMicFloorY + 8.0f }, { 1036.0f, stageMicFloorY + 16.0f } };
        for (int i = 0; i < 4; ++i)
            l.add ("stageMicCable" + cab + "Line" + std::to_string (i), line[i].x, line[i].y, 1, 1);
        // Encloses the four cable points with a margin: 4 px at the left and right ends, 8 px
        // above the first and below the last. For "1x12" it runs from x 706 to 1040 and from y 550
        // to 582.
        l.add ("stageMicCable" + cab, sx - 4.0f, stageMicFloorY - 8.0f, 1040.0f - (sx - 4.0f), 32.0f);

        for (const auto& type : micTypeNames())
        {
            const auto base = stageMicRect (type, cab);
            const std::string m = "stageMic" + type + cab;
            l.add (m, base);
            // Runs from 10 px below the microphone's top to 2 px under the floor line, so its
            // height changes with cabinet and type. "Dynamic" at "1x12" gives 478 to 560, or 82
            // px.
            l.add (m + "Lead", sx - 2.0f, base.getY() + 10.0f, 16.0f, stageMicFloorY + 2.0f - (base.getY() + 10.0f));
            l.add (m + "Drape", sx - 3.0f, stageMicFloorY - 22.0f, 22.0f, 26.0f);
            l.add (m + "Foot", sx, stageMicFloorY, 1, 1);
        }
    }
}

static void addPedals (Layout& l)
{
    using namespace geometry;
    l.add ("pedalsBoard", 0, 0, 1152, 768);

    for (int n = 1; n < PedalOrderChoice::count; ++n)
        l.add ("pedalsBoardOrder" + std::to_string (n), 346, 628, 460, 36);

    struct Pedal { const char* name; float x; const char* knobA; const char* knobB; };
    const Pedal pedals[] = { { "pedalsFuzz", fuzzX, "pedalsFuzzFuzz", "pedalsFuzzVolume" },
                             { "pedalsComp", compX, "pedalsCompSustain", "pedalsCompRelease" } };

    for (const auto& p : pedals)
    {
        l.add (p.name, p.x, pedalTop, pedalWidth, pedalHeight);
        // Lamp and footswitch are centred on the 240 px pedal: 108 + 12 and 76 + 44 both make 120.
        l.add (std::string (p.name) + "Lit", p.x + 108, 332, 24, 24);
        l.add (std::string (p.name) + "Down", p.x + 76, 478, 88, 88);
        l.add (p.knobA, p.x + 26, 206, 84, 84);
        l.add (p.knobB, p.x + 130, 206, 84, 84);
    }

    const auto pivot = chorusPivot();
    l.add ("pedalsChorusPlate", chorusX, pedalTop, pedalWidth, pedalHeight);
    l.add ("pedalsChorus", chorusX, pedalTop, pedalWidth, pedalHeight);
    l.add ("pedalsChorusLit", chorusX + 108, 352, 24, 24);
    l.add ("pedalsChorusDown", chorusX + 76, 478, 88, 88);
    l.add ("pedalsChorusLeverPivot", pivot.x, pivot.y, 0, 0);
    // Reaches 14 px beyond the lever's tip and 12 px below the pivot: y runs from 330 - 122 - 14 =
    // 194 to 342.
    l.add ("pedalsChorusLever", pivot.x - 16, pivot.y - chorusLeverLength - 14, 32, chorusLeverLength + 26);
    l.add ("pedalsChorusLeverArea", chorusX + 30, 190, 180, 122);
    l.add ("pedalsChorusLeverClip", chorusX + 14, 186, 212, 150);
    l.add ("pedalsChorusBrush", pivot.x - 62, pivot.y - 76, 124, 50);
    // This entry and the next hold plain numbers in the four fields, not a place on the page.
    l.add ("pedalsChorusLeverSwing", 0, -45, 45, 0);
    l.add ("pedalsChorusStalk", chorusStalkHalfWidth, chorusLipRadius, chorusStalkSize, 0);

    // How far each pedal moves from its order-0 place, fuzz first: the chain runs right to left.
    const float placeX[3] = { compX, chorusX, fuzzX };      // rightmost first
    // Indexed by pedal number, while placeX is indexed by signal position. The values match only
    // because order 0 puts pedal 0 first, 1 second and 2 third.
    const float homeX[3] = { compX, chorusX, fuzzX };       // Plenk, Sorvo, Dravo at order 0

    for (int n = 0; n < PedalOrderChoice::count; ++n)
    {
        float dx[3] = {};
        for (int position = 0; position < 3; ++position)
        {
            const int pedal = pedalChain (n)[position];
            // The chain has to name each pedal once, or one would keep a shift of 0. A chain of 1,
            // 0, 2 moves pedal 1 by 762 - 456 = 306 and pedal 0 by -306.
            dx[pedal] = placeX[position] - homeX[pedal];
        }
        // Three shifts packed into x, y and width, so the width can be negative.
        l.add ("pedalsOrder" + std::to_string (n), dx[2], dx[1], dx[0], 0);
    }
}

static void addAmp (Layout& l)
{
    using namespace geometry;
    l.add ("ampGround", 0, 0, 1152, 1728);
    for (const auto& cab : cabNames())
        l.add ("ampCab" + cab, ampCab (cab));
    for (const auto& cab : { "1x12", "2x12", "4x12" })
        l.add (std::string ("ampCab") + cab + "Bare", ampCab (cab));
    l.add ("ampHead", ampHead());

    const float knobY = 400;
    const std::pair<const char*, float> knobs[] = { { "knobClean", 60 }, { "knobGain", 250 }, { "knobDriveLevel", 350 },
                                                    { "knobBass", 470 }, { "knobMid", 570 }, { "knobTreble", 670 },
                                                    { "knobPresence", 770 }, { "knobMaster", 870 } };
    for (const auto& [name, x] : knobs)
        l.add (name, x, knobY, 75, 75);

    l.add ("ampToggle", 156, 408, 40, 60);
    l.add ("ampToggleDown", 156, 408, 40, 60);
    l.add ("ampDriveLit", 202, 424, 30, 30);
    l.add ("ampPower", 966, 408, 40, 60);
    l.add ("ampPowerDown", 966, 408, 40, 60);
    l.add ("ampPilotLit", 1024, 414, 50, 50);

    for (const auto& cab : { "1x12", "2x12", "4x12" })
    {
        const auto speakers = ampSpeakers (cab);
        for (size_t i = 0; i < speakers.size(); ++i)
            l.add (std::string ("ampCone") + cab + "_" + std::to_string (i + 1),
                   juce::Rectangle<float> (ampConeSize, ampConeSize).withCentre (speakers[i]));
    }

    const std::pair<const char*, float> slides[] = { { "Direct", 440 }, { "1x12", 440 }, { "2x12", 460 },
                                                     { "4x12", 530 }, { "Torn", 480 } };
    // Only the y field carries a value.
    for (const auto& [cab, y] : slides)
        l.add (std::string ("ampSlide") + cab, 0, y, 0, 0);

    for (const auto& cab : micCabNames())
    {
        const auto speakers = ampSpeakers (cab);
        // Has to pick the same speaker as stageMicTarget() so that the stage and the amp page show
        // the microphone at the same cone.
        const auto target = cab == "4x12" ? speakers[2] : speakers[0];
        const auto dynamic = ampMicSize ("Dynamic"), condenser = ampMicSize ("Condenser"), ribbon = ampMicSize ("Ribbon");
        const juce::Rectangle<float> cap (target.x - dynamic.getWidth() * 0.5f, target.y - 20.0f, dynamic.getWidth(), dynamic.getHeight());
        l.add ("ampMicCap" + cab, cap);
        // 90 px to the side is still inside the cone, whose radius is 110.
        l.add ("ampMicEdge" + cab, cap.translated (90.0f, 0.0f));
        l.add ("ampMicCondenser" + cab, target.x - condenser.getWidth() * 0.5f, target.y - 24.0f, condenser.getWidth(), condenser.getHeight());
        l.add ("ampMicRibbon" + cab, target.x - ribbon.getWidth() * 0.5f, target.y - 24.0f, ribbon.getWidth(), ribbon.getHeight());
    }

    l.add ("ampInputPlate", 14, 592, 132, 164);
    l.add ("knobInput", 42, 640, 76, 76);
    l.add ("ampOutputPlate", 1006, 592, 132, 164);
    l.add ("knobOutput", 1034, 640, 76, 76);
    l.add ("ampCabPlate", 152, 552, 848, 210);

    // The three button rows share one line at a step of 64 and grow with their choice counts, but
    // their starts are fixed. A seventh cabinet button would span 552 to 612 and run into the
    // speakers at 576; a fourth speaker button would span 768 to 828 and run into the microphones
    // at 792.
    for (int i = 0; i < CabChoice::count; ++i)
        l.add ("ampCab" + std::to_string (i) + "Down", 168.0f + 64.0f * (float) i, 590, 60, 30);
    for (int i = 0; i < SpeakerChoice::count; ++i)
        l.add ("ampSpeaker" + std::to_string (i) + "Down", 576.0f + 64.0f * (float) i, 590, 60, 30);
    for (int i = 0; i < MicChoice::count; ++i)
        l.add ("ampMic" + std::to_string (i) + "Down", 792.0f + 64.0f * (float) i, 590, 60, 30);

    l.add ("ampTapeHead", 16, 50, 150, 34);
    l.add ("ampTapeSpeakers", 496, 556, 160, 34);
    l.add ("irStrip", 230, 690, 692, 56);
    // Written as the strip's corner plus an offset; moving the strip means changing these two
    // entries with it.
    l.add ("irLoad", 230 + 528, 690 + 7, 150, 36);
    l.add ("irName", 230 + 62, 690 + 7, 452, 36);
}

static void addRack (Layout& l)
{
    l.add ("rackPlate", 0, 0, 1152, 768);
    l.add ("rackSlot1", 176, 248, 800, 150);
    l.add ("rackSlot2", 176, 412, 800, 150);
    l.add ("rackBay1", 176, 248, 800, 150);
    l.add ("rackBay2", 176, 412, 800, 150);
    l.add ("rackPowerOn", 206, 122, 104, 80);
    l.add ("rackPowerRocker", 216, 130, 44, 64);
    l.add ("rackPowerLit", 270, 147, 30, 30);
    l.add ("rackPowerDark", 270, 147, 30, 30);
    // The cap and the knob share a centre: 376 + 50 = 391 + 35 = 426 across, and 162 down. Move
    // them together.
    l.add ("rackCapInput", 376, 112, 100, 100);
    l.add ("rackInput", 391, 127, 70, 70);
    l.add ("rackCapOutput", 676, 112, 100, 100);
    l.add ("rackOutput", 691, 127, 70, 70);
    l.add ("rackMeter", 518, 108, 116, 84);
    l.add ("rackMeterPivot", 576, 220, 97, 0);

    // In slot 1; the editor moves them down by the slot distance for slot 2.
    for (const auto& unit : { "rackReverb", "rackDelay" })
    {
        // The slots are 412 - 248 = 164 px apart, so this rocker's y of 292 becomes 456 in slot 2.
        l.add (std::string (unit) + "Rocker", 200, 292, 40, 62);
        l.add (std::string (unit) + "Lit", 252, 308, 30, 30);
        l.add (std::string (unit) + "On", 192, 284, 98, 78);
    }

    l.add ("rackReverbDecay", 700, 283, 78, 78);
    l.add ("rackReverbMix", 830, 283, 78, 78);
    l.add ("rackDelayTime", 620, 283, 78, 78);
    l.add ("rackDelayRepeats", 730, 283, 78, 78);
    l.add ("rackDelayMix", 840, 283, 78, 78);
}

static void addTuner (Layout& l)
{
    // Centres the 800 x 450 panel on the 1152 x 768 page.
    const float px = 176, py = 159;
    // Takes positions relative to the panel's corner, so "tunerNote" at 40, 110 is stored as 216,
    // 269.
    auto add = [&] (const char* name, float x, float y, float w, float h) { l.add (name, px + x, py + y, w, h); };
    l.add ("tunerPanel", px, py, 800, 450);
    l.add ("tunerPivot", px + 400, py + 300, 0, 0);
    // Goes through l.add directly because its fields are plain numbers, which the panel offset
    // would spoil.
    l.add ("tunerScale", 160.8f, 156, 58, 0);
    add ("tunerNote", 40, 110, 130, 110);
    add ("tunerSharp", 40, 236, 130, 40);
    add ("tunerCents", 630, 110, 130, 70);
    add ("tunerPitch", 664, 236, 62, 40);
    add ("tunerPitchDown", 624, 240, 32, 32);
    add ("tunerPitchUp", 734, 240, 32, 32);
    add ("tunerThrough", 216, 360, 176, 52);
    add ("tunerThroughLit", 216, 360, 176, 52);
    add ("tunerSilenced", 408, 360, 176, 52);
    add ("tunerSilencedLit", 408, 360, 176, 52);
}

const Layout& layout()
{
    // Built once, on first use, and constant afterwards, so references to it stay valid until the
    // program ends. The order of the calls sets the order of entries().
    static const Layout built = []
    {
        Layout l;
        addEditorWide (l);
        addStage (l);
        addPedals (l);
        addAmp (l);
        addRack (l);
        addTuner (l);
        return l;
    }();
    return built;
}

} // namespace art
