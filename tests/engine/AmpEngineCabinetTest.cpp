/*
 * Measures the engine's cabinet section from outside: an impulse goes in, and the spectrum of what
 * comes out is compared in dB with reference tables and with fixed figures. The helpers build on
 * one another: cabinet fills in the parameters, cabinetRender makes a prepared engine from them,
 * and run feeds it mono in calls of 64 samples. The other tests compare samples directly, because
 * they are about state: what survives a cabinet change, a microphone change, a reset or a bad
 * sample.
 */
#include "engine/AmpEngine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/CabinetTables.h"
#include "tests/engine/FilterReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The cabinet section seen through the engine's cabinet-only render: torn cone, speaker bank, body,
// microphone row, side branch and placement, with nothing before or after them.
namespace
{
    // Rate, mode and parameters are all set before the first process call, so a test's first
    // sample already runs through the cabinet asked for.
    std::unique_ptr<AmpEngine> cabinetRender (const EngineParams& p, double rate = 48000.0)
    {
        auto engine = std::make_unique<AmpEngine>();
        engine->prepare (rate);
        engine->setRenderMode (AmpEngine::RenderMode::cabinetOnly);
        engine->setParameters (p);
        return engine;
    }

    // Works on a copy because process writes its result over its input. State carries on between
    // runs of the same engine, which the state tests rely on. The pointer stays at the start of
    // the buffer and the offset moves: 150 samples give calls at 0, 64 and 128, the last one with
    // 22.
    std::vector<float> run (AmpEngine& engine, const std::vector<float>& x)
    {
        std::vector<float> y (x);

        for (size_t start = 0; start < y.size(); start += 64)
        {
            float* channels[] = { y.data() };
            engine.process (channels, 1, 1, (int) start, (int) std::min<size_t> (64, y.size() - start));
        }

        return y;
    }

    // The engine is new each time, so no earlier signal colours the response. The length must be
    // at least 1 to hold the impulse, and long enough for the response to die away, as the
    // spectrum is taken over just these samples.
    std::vector<float> impulseResponse (const EngineParams& p, double rate, size_t length)
    {
        std::vector<float> x (length, 0.0f);
        x[0] = 1.0f;
        auto engine = cabinetRender (p, rate);
        return run (*engine, x);
    }

    EngineParams cabinet (int cab, int speaker, int micType, double micPosition = 0.0, double micDistance = 0.0)
    {
        EngineParams p;
        p.cab = cab;
        p.speaker = speaker;
        p.micType = micType;
        p.micPosition = micPosition;
        p.micDistance = micDistance;
        return p;
    }

    // The spectrum of a unit impulse's response is the frequency response itself, so there is no
    // input to divide by.
    long double responseDb (const std::vector<float>& y, double hz, double rate)
    {
        return reference::dB (reference::spectrumAt (std::vector<double> (y.begin(), y.end()), hz, rate));
    }

    std::vector<float> floatNoise (size_t length, double amplitude)
    {
        const auto d = reference::noise (length);
        std::vector<float> x (length);

        for (size_t n = 0; n < length; ++n)
            x[n] = (float) (amplitude * d[n]);

        return x;
    }
}

// With the microphone at the centre and touching the cone, the section is speaker x body x microphone row.
TEST (AmpEngineCabinet, EveryCabinetSpeakerAndMicrophoneMatchesTheTables)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (int cab = 0; cab <= 4; ++cab)
            for (int speaker = 0; speaker < 3; ++speaker)
                for (int micType = 0; micType < 3; ++micType)
                {
                    SCOPED_TRACE ("rate " + std::to_string (rate) + " cab " + std::to_string (cab) + " speaker "
                                  + std::to_string (speaker) + " mic " + std::to_string (micType));
                    const auto y = impulseResponse (cabinet (cab, speaker, micType), rate, 16384);
                    // Cabinets 0 and 4 are held to speaker row 0 whatever speaker is asked for:
                    // cabinet 4 with speaker 2 is compared with row 0, cabinet 3 with speaker 2
                    // with row 2.
                    const int chain = cab == 0 || cab == 4 ? 0 : speaker;

                    for (const double probe : { 30.0, 80.0, 200.0, 700.0, 2000.0, 4000.0, 7000.0, 12000.0, 19000.0 })
                    {
                        // Stages in series multiply, so their dB figures add. Cabinet 0 gets no
                        // microphone term, as nothing may colour the direct signal.
                        const long double expected = reference::dB (reference::cascadeResponse (reference::speakerRows[chain], probe, rate))
                                                   + reference::speakerGainsDb[chain]
                                                   + reference::dB (reference::cascadeResponse (reference::bodyRows[cab], probe, rate))
                                                   + (cab == 0 ? 0.0L : reference::dB (reference::cascadeResponse (reference::micRows[micType], probe, rate)));
                        // Far down the response the float output's rounding shows.
                        const double tolerance = expected > -60.0L ? 2e-3 : 0.1;
                        EXPECT_NEAR ((double) responseDb (y, probe, rate), (double) expected, tolerance) << probe << " Hz";
                    }
                }
}

TEST (AmpEngineCabinet, SpotValuesOfTheWholeCabinet)
{
    // Computed from the tables outside this code (tests/reference/cabinet_response.py), 48 kHz, microphone at the
    // centre, touching.
    struct Case { int cab, speaker, micType; double dB[10]; };
    // dB[i] belongs to probes[i]: the first row expects -8.80 dB at 50 Hz and -30.65 dB at 12 kHz.
    // The figures do not pass through cascadeResponse, so a mistake shared by the engine and that
    // helper would still show here.
    const Case cases[] = {
        { 1, 0, 0, { -8.80, 0.68, -0.18, -0.05, 0.37, 2.60, 2.22, -1.41, -12.80, -30.65 } },
        { 2, 1, 1, { 1.20, 5.25, 2.17, 0.45, 0.34, 0.25, -0.97, 0.08, -9.85, -25.96 } },
        { 3, 2, 2, { -2.78, 5.20, 1.13, -0.35, -0.85, 1.24, 4.08, -2.42, -22.83, -47.87 } },
        { 3, 0, 0, { -2.06, 5.75, 1.16, -0.06, -0.55, 0.75, 3.98, 0.44, -16.28, -35.49 } },
        { 1, 1, 0, { -7.17, 1.49, 0.21, 0.13, 0.33, 1.05, 2.55, 2.78, -7.57, -25.17 } },
    };
    const double probes[] = { 50, 100, 200, 500, 1000, 2000, 3000, 5000, 8000, 12000 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("cab " + std::to_string (c.cab) + " speaker " + std::to_string (c.speaker) + " mic " + std::to_string (c.micType));
        const auto y = impulseResponse (cabinet (c.cab, c.speaker, c.micType), 48000.0, 32768);

        // Rounding the figures to two decimals can alone put them 0.005 off, so 0.006 leaves 0.001
        // for the render.
        for (size_t i = 0; i < 10; ++i)
            EXPECT_NEAR ((double) responseDb (y, probes[i], 48000.0), c.dB[i], 0.006) << probes[i] << " Hz";
    }
}

TEST (AmpEngineCabinet, DirectPassesTheSignalBitForBit)
{
    const auto x = floatNoise (9600, 0.8);

    for (int speaker = 0; speaker < 3; ++speaker)
        for (int micType = 0; micType < 3; ++micType)
        {
            // Speaker, microphone, position and distance are all set to something, and none of
            // them may touch the signal. Exact equality also rules out a stage of unity gain that
            // merely rounds.
            auto engine = cabinetRender (cabinet (0, speaker, micType, 0.7, 0.9));
            EXPECT_EQ (run (*engine, x), x) << "speaker " << speaker << " mic " << micType;
        }
}

// An impulse never lifts the cone's envelope over its threshold, so Torn is the 1x12 with the flat speaker.
TEST (AmpEngineCabinet, TornSoundsAsTheOneByTwelveWithTheFlatSpeaker)
{
    // The speaker runs through its three values on the Torn side and stays at 0 on the other, so
    // Torn is also held to ignoring the speaker choice.
    for (int speaker = 0; speaker < 3; ++speaker)
        for (int micType = 0; micType < 3; ++micType)
            EXPECT_EQ (impulseResponse (cabinet (4, speaker, micType, 0.3, 0.2), 48000.0, 4096),
                       impulseResponse (cabinet (1, 0, micType, 0.3, 0.2), 48000.0, 4096))
                << "speaker " << speaker << " mic " << micType;
}

// The cone only runs while Torn is selected: a rattle left by a loud note is still there on return.
TEST (AmpEngineCabinet, TheTornConeKeepsItsStateWhileAnotherCabinetPlays)
{
    const double rate = 48000.0;
    const auto note = reference::sine (24000, 200.0, 0.5, rate);
    const auto probe = reference::sine (4800, 1000.0, 0.01, rate);
    std::vector<float> afterNote (note.begin(), note.end()), afterSilence (note.size(), 0.0f);
    std::vector<float> probeIn (probe.begin(), probe.end());

    // Both engines go through the same cabinet changes and differ only in their first half second,
    // a note against silence. Whatever differs at the end must come from that note.
    auto played = cabinetRender (cabinet (4, 0, 0));
    auto quiet = cabinetRender (cabinet (4, 0, 0));
    run (*played, afterNote);
    run (*quiet, afterSilence);

    // A second on the 1x12: both bodies ring down to exactly nothing, the cones stay as they were.
    for (auto* e : { played.get(), quiet.get() })
        retarget (*e, [] (EngineParams& p) { p.cab = 1; });
    const std::vector<float> second (48000, 0.0f);
    // Without an exact zero here, a leftover body tail could make the probes differ and the last
    // check would say nothing about the cone.
    EXPECT_EQ (run (*played, second).back(), 0.0f);
    run (*quiet, second);

    for (auto* e : { played.get(), quiet.get() })
        retarget (*e, [] (EngineParams& p) { p.cab = 4; });
    const auto withRattle = run (*played, probeIn);
    const auto clean = run (*quiet, probeIn);
    EXPECT_NE (withRattle[0], clean[0]);
}

// The side branch's states start from rest each time it comes back on.
TEST (AmpEngineCabinet, TheSideBranchStartsFromRestWhenTheDynamicReturns)
{
    auto played = cabinetRender (cabinet (1, 0, 0, 0.25));
    auto quiet = cabinetRender (cabinet (1, 0, 0, 0.25));
    run (*played, floatNoise (4800, 0.5));
    run (*quiet, std::vector<float> (4800, 0.0f));

    for (auto* e : { played.get(), quiet.get() })
        retarget (*e, [] (EngineParams& p) { p.micType = 1; });
    // A second of silence on the other microphone lets the rest of the section ring down, so that
    // a trace of the noise could only come back with the side branch.
    run (*played, std::vector<float> (48000, 0.0f));
    run (*quiet, std::vector<float> (48000, 0.0f));

    for (auto* e : { played.get(), quiet.get() })
        retarget (*e, [] (EngineParams& p) { p.micType = 0; });
    const auto x = floatNoise (4800, 0.5);
    EXPECT_EQ (run (*played, x), run (*quiet, x));
}

TEST (AmpEngineCabinet, SilenceResetAndNonFiniteInput)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
        for (int cab = 0; cab <= 4; ++cab)
            for (int micType = 0; micType < 3; ++micType)
            {
                SCOPED_TRACE ("rate " + std::to_string (rate) + " cab " + std::to_string (cab) + " mic " + std::to_string (micType));
                auto engine = cabinetRender (cabinet (cab, 1, micType, 0.6, 0.5), rate);
                const std::vector<float> silence (4096, 0.0f);
                EXPECT_EQ (run (*engine, silence), silence);

                const auto x = floatNoise (4096, 0.9);
                // This render follows silence and has to equal the one after reset, so silence
                // must also have left the engine at rest.
                const auto first = run (*engine, x);
                engine->reset();
                EXPECT_EQ (run (*engine, x), first);

                // The call that took the bad samples is silenced and the engine starts afresh.
                auto poisoned = x;
                // Both bad samples fall in the first call of 64, so the output splits there: zeros
                // before sample 64, and from it on what a new engine makes of the rest of x.
                poisoned[5] = std::nanf ("");
                poisoned[6] = std::numeric_limits<float>::infinity();
                const auto y = run (*engine, poisoned);
                EXPECT_EQ (std::vector<float> (y.begin(), y.begin() + 64), std::vector<float> (64, 0.0f));

                auto fresh = cabinetRender (cabinet (cab, 1, micType, 0.6, 0.5), rate);
                EXPECT_EQ (std::vector<float> (y.begin() + 64, y.end()), run (*fresh, std::vector<float> (x.begin() + 64, x.end())));
            }
}
