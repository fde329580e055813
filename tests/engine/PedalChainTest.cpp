/*
 * Runs the pedal board call by call, as the engine does, and compares its four-times oversampled
 * output with pedals run by hand. Rig owns a board with its knobs, switches and requested order;
 * each call sets the laws, takes the order, fills the input, then processes first the host-rate
 * pedals and after them the oversampled ones. Pedals ahead of the fuzz work at the host rate, the
 * fuzz and whatever follows it at four times that rate. The tests cover each order, the on/off
 * ramps, the hold and crossfade of an order change, and memory use during processing.
 */
#include "engine/PedalBoard.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/ClickMetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double rate = 48000.0;

    // Only the knobs these tests care about; every other engine parameter keeps its EngineParams
    // default. The compressor's release also goes to the board as a separate argument, so laws
    // alone does not carry everything.
    struct Knobs
    {
        double compSustain = 6.0, compRelease = 5.0, chorusSpeed = 3.0, fuzz = 5.0, fuzzVolume = 6.0;

        EngineLaws laws() const
        {
            EngineParams p;
            p.compSustain = compSustain;
            p.compRelease = compRelease;
            p.chorusSpeed = chorusSpeed;
            p.fuzz = fuzz;
            p.fuzzVolume = fuzzVolume;
            return computeEngineLaws (p, rate);
        }
    };

    struct Switches
    {
        bool compOn = false, chorusOn = false, fuzzOn = false;
    };

    struct Rig
    {
        PedalBoard board;
        Knobs knobs;
        Switches switches;
        int pedalOrder = 0;

        // The ramps are snapped to the given switches, so a rig starts with its pedals fully on or
        // fully off and a test sees a ramp only after it changes a switch.
        Rig (int order, Switches on, Knobs k = {}) : knobs (k), switches (on), pedalOrder (order)
        {
            board.prepare (rate);
            setLaws();
            board.reset (order);
            board.snapRamps (on.compOn, on.chorusOn, on.fuzzOn);
        }

        void setLaws()
        {
            board.setLaws (knobs.laws(), knobs.compRelease);
        }

        // One engine call's pedal steps, in the engine's order.
        const double* call (const float* input, int numSamples)
        {
            setLaws();
            board.takeOrder (pedalOrder);
            std::copy (input, input + numSamples, board.input());
            board.processHostRate (switches.compOn, switches.chorusOn, switches.fuzzOn, numSamples);
            // The pointer leads to four values per host sample and is not owned by the caller; run
            // copies them out before it makes the next call.
            return board.processOversampled (switches.compOn, switches.chorusOn, switches.fuzzOn, numSamples);
        }

        // beforeCall gets the index of the call's first host sample and runs before the order and
        // switches are read, so whatever it changes takes effect in that same call. The last call
        // is shortened to what is left: 4000 samples in calls of 37 end with one of 4.
        std::vector<double> run (const std::vector<float>& input, int callLength = 64,
                                 const std::function<void (int)>& beforeCall = {})
        {
            std::vector<double> out;
            for (size_t start = 0; start < input.size(); start += (size_t) callLength)
            {
                if (beforeCall)
                    beforeCall ((int) start);
                const int n = (int) std::min ((size_t) callLength, input.size() - start);
                const double* y = call (input.data() + start, n);
                out.insert (out.end(), y, y + 4 * n);
            }
            return out;
        }
    };

    // The phase starts at zero, so the first sample is always 0, and a tone of length 1 is a
    // single silent sample.
    std::vector<float> tone (double hz, double amplitude, int length)
    {
        std::vector<float> x ((size_t) length);
        for (int n = 0; n < length; ++n)
            x[(size_t) n] = (float) (amplitude * std::sin (2.0 * pi * hz * n / rate));
        return x;
    }

    // The pedalOrder choices as the user reads them, left to right along the signal:
    // "Plenk > Sorvo > Dravo", "Sorvo > Plenk > Dravo", "Plenk > Dravo > Sorvo",
    // "Sorvo > Dravo > Plenk", "Dravo > Plenk > Sorvo", "Dravo > Sorvo > Plenk".
    constexpr Pedal plenk = Pedal::compressor, sorvo = Pedal::chorus, dravo = Pedal::fuzz;
    // The row index is the pedalOrder value, and each row names every pedal once. HandChain relies
    // on that: it searches a row for the fuzz without a bounds check.
    constexpr Pedal choiceOrders[6][3] = { { plenk, sorvo, dravo }, { sorvo, plenk, dravo }, { plenk, dravo, sorvo },
                                           { sorvo, dravo, plenk }, { dravo, plenk, sorvo }, { dravo, sorvo, plenk } };

    // A pedal's output mixed with its input by an on/off ramp that has reached 1.
    double onMix (double x, double y)       { return x + (y - x) * 1.0; }

    // The three pedals run by hand in a given order, outside any chain.
    struct HandChain
    {
        FuzzConstants fuzzConstants;
        Compressor compressor;
        // Each rate has its own chorus line, because a delay of a given time spans four times as
        // many samples after upsampling. In any one order only one of the two runs.
        ChorusLine chorusHost, chorusOversampled;
        Upsampler4x upsampler;
        FuzzState fuzz;
        // The compressor gain reached at the end of the previous host sample, 1.0 before the
        // first. It is used only when the compressor comes after the fuzz.
        double compGain = 1.0;

        explicit HandChain (const Knobs& k)
        {
            const auto laws = k.laws();
            // The fuzz runs at four times the host rate in every order, while the single
            // compressor is prepared for the host rate even where it follows the fuzz.
            fuzzConstants.prepare (4.0 * rate);
            fuzzConstants.gain = laws.fuzzGain;
            fuzzConstants.volume = laws.fuzzVolume;
            compressor.prepare (rate);
            compressor.setSustain (k.compSustain);
            compressor.setRelease (k.compRelease);
            chorusHost.prepare (rate);
            chorusHost.setLaw (laws.chorusRateHz, laws.chorusDepthSeconds);
            chorusOversampled.prepare (4.0 * rate);
            chorusOversampled.setLaw (laws.chorusRateHz, laws.chorusDepthSeconds);
        }

        std::vector<double> run (const std::vector<float>& input, int order)
        {
            const auto& row = choiceOrders[order];
            std::vector<double> out;
            size_t position = 0;
            std::vector<float> host (input);

            // Each pedal ahead of the fuzz goes over the whole signal before the next one starts.
            // That equals working call by call, as nothing feeds back from a later pedal to an
            // earlier one. Afterwards position points at the fuzz: 0 for order 4, 1 for order 2, 2
            // for order 0.
            for (; row[position] != Pedal::fuzz; ++position)
                for (auto& x : host)
                {
                    const double v = x;
                    // The result is narrowed to float after every pedal, as the host-rate buffer
                    // holds floats; keeping doubles here would miss the 1e-12 tolerance.
                    x = row[position] == Pedal::chorus ? (float) chorusHost.process (v, 1.0)
                                                       : (float) onMix (v, v * compressor.process (v));
                }

            // The blocks must match the 64-sample calls of Rig::run, because the upsampler is
            // flushed at the end of each one.
            for (size_t start = 0; start < host.size(); start += 64)
            {
                const size_t n = std::min<size_t> (64, host.size() - start);
                std::vector<float> up (4 * n);
                for (size_t i = 0; i < n; ++i)
                    upsampler.process (host[start + i], up.data() + 4 * i);
                upsampler.flush();

                for (size_t i = 0; i < n; ++i)
                {
                    double x[4];
                    // The mix is computed even though the ramp is at 1, since x + (y - x) need not
                    // round to y: with x = 1 and y = 1e-17 it gives 0.
                    for (size_t k = 0; k < 4; ++k)
                        x[k] = onMix (up[4 * i + k], Fuzz::process (fuzzConstants, fuzz, up[4 * i + k]));

                    for (size_t p = position + 1; p < 3; ++p)
                    {
                        if (row[p] == Pedal::chorus)
                        {
                            for (auto& v : x)
                                v = chorusOversampled.process (v, 1.0);
                        }
                        else
                        {
                            // After the fuzz the compressor still takes one value per host sample,
                            // the mean of the four oversampled ones, so its time constants stay
                            // those of the host rate.
                            const double g = compressor.process ((x[0] + x[1] + x[2] + x[3]) / 4.0);
                            // The gain moves in a straight line from the last value to the new one
                            // and arrives on the fourth sample: from 1.0 to 0.8 it takes 0.95,
                            // 0.9, 0.85, 0.8. A single step per host sample would add an edge to
                            // the signal.
                            for (size_t k = 0; k < 4; ++k)
                                x[k] = onMix (x[k], x[k] * (compGain + (g - compGain) * (double) (k + 1) / 4.0));
                            compGain = g;
                        }
                    }
                    out.insert (out.end(), x, x + 4);
                }
            }
            return out;
        }
    };

    // Every listed value must be exactly zero; a tiny remainder counts as not silent. A member
    // added to FuzzState is covered only once it is listed here too.
    bool isSilent (const FuzzState& s)
    {
        const double values[] = { s.hp1In, s.hp1Out, s.hp2In, s.hp2Out, s.lastU, s.lastF, s.bias, s.lowPass, s.hp3In, s.hp3Out };
        return std::all_of (std::begin (values), std::end (values), [] (double v) { return v == 0.0; });
    }

    // Compares neighbours inside the range only, so the step into begin is not counted and a range
    // of fewer than two samples gives 0.
    double largestStep (const std::vector<double>& y, size_t begin, size_t end)
    {
        double largest = 0.0;
        for (size_t n = begin + 1; n < end; ++n)
            largest = std::max (largest, std::abs (y[n] - y[n - 1]));
        return largest;
    }
}

TEST (PedalChain, AllPedalsOffIsTheUpsamplerAlone)
{
    const auto input = tone (330.0, 0.4, 4000);

    for (int order = 0; order < PedalOrderChoice::count; ++order)
    {
        SCOPED_TRACE (order);
        Rig rig (order, {});
        // With 37 samples per call, 4000 does not divide evenly, so a short last call is covered
        // as well.
        const auto out = rig.run (input, 37);

        Upsampler4x upsampler;
        std::vector<double> expected;
        for (size_t start = 0; start < input.size(); start += 37)
        {
            for (size_t i = start; i < std::min (input.size(), start + 37); ++i)
            {
                float four[4];
                upsampler.process (input[i], four);
                expected.insert (expected.end(), four, four + 4);
            }
            // Flushed at the same points as in the board, after each call and not once at the end,
            // which the exact comparison below depends on.
            upsampler.flush();
        }
        ASSERT_EQ (out, expected);
    }
}

TEST (PedalChain, EachOrderRunsThePedalsInTurn)
{
    const auto input = tone (196.0, 0.5, 9600);
    const Switches allOn { true, true, true };

    // Guards the table: an order added to the choices without a row here would make the loop read
    // past its end.
    ASSERT_EQ (PedalOrderChoice::count, (int) std::size (choiceOrders));
    for (int order = 0; order < PedalOrderChoice::count; ++order)
    {
        SCOPED_TRACE (order);
        Rig rig (order, allOn);
        HandChain hand (rig.knobs);
        const auto expected = hand.run (input, order);
        const auto out = rig.run (input);

        ASSERT_EQ (out.size(), expected.size());
        for (size_t j = 0; j < out.size(); ++j)
            ASSERT_NEAR (out[j], expected[j], 1e-12) << j;

        // With the fuzz first, nothing runs at the host rate.
        if (choiceOrders[order][0] == dravo)
        {
            std::vector<float> block (input.begin(), input.begin() + 64);
            std::copy (block.begin(), block.end(), rig.board.input());
            // The pedals are switched on, yet the block must come back bit for bit, since in these
            // orders they all wait for the oversampled stage.
            rig.board.processHostRate (true, true, true, 64);
            EXPECT_TRUE (std::equal (block.begin(), block.end(), rig.board.input()));
        }
    }
}

TEST (PedalChain, SilenceStaysSilent)
{
    const std::vector<float> silence (4800, 0.0f);
    for (int order = 0; order < PedalOrderChoice::count; ++order)
    {
        Rig rig (order, { true, true, true });
        // 5 - order never equals order for whole numbers, so each run makes a real change. The
        // first call starting at or after 2400 begins at 2432, and the 2368 samples left are 9472
        // oversampled ones, enough for the whole hold and crossfade.
        const auto out = rig.run (silence, 64, [&] (int start) { rig.pedalOrder = start < 2400 ? order : 5 - order; });
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (double y) { return y == 0.0; })) << order;
    }
}

TEST (PedalChain, SwitchesRampOverTenMilliseconds)
{
    // 480 host samples at 48 kHz; switched back after 200, a ramp returns from where it was.
    struct Case { int order; Pedal pedal; };
    // In order 0 the compressor and the chorus run ahead of the fuzz at the host rate, in order 4
    // behind it at four times that rate. The ramp must take the same time at both. The fuzz has
    // only the one rate, so one case is enough.
    const Case cases[] = { { 0, Pedal::compressor }, { 0, Pedal::chorus }, { 4, Pedal::compressor },
                           { 4, Pedal::chorus }, { 0, Pedal::fuzz } };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << k.order << " pedal " << (int) k.pedal);
        Rig rig (k.order, {});
        const auto input = tone (220.0, 0.3, 1);
        // Looks up the active chain on every use and reads the ramp of the pedal under test.
        const auto ramp = [&]
        {
            const auto& chain = rig.board.active();
            return k.pedal == Pedal::compressor ? chain.compOnRamp : (k.pedal == Pedal::chorus ? chain.chorusOnRamp : chain.fuzzOnRamp);
        };
        const auto set = [&] (bool on)
        {
            (k.pedal == Pedal::compressor ? rig.switches.compOn : (k.pedal == Pedal::chorus ? rig.switches.chorusOn : rig.switches.fuzzOn)) = on;
        };

        set (true);
        // Calls of one sample make each ramp step visible. Adding the step 480 times may end a
        // rounding error short of 1, so call 480 is not checked and the exact value is expected
        // only after further calls have let the ramp land.
        for (int n = 1; n <= 481; ++n)
        {
            rig.call (input.data(), 1);
            if (n < 480)
            {
                ASSERT_NEAR (ramp(), n / 480.0, 1e-12) << n;
            }
        }
        EXPECT_NEAR (ramp(), 1.0, 1e-12);
        rig.call (input.data(), 1);
        EXPECT_EQ (ramp(), 1.0);

        // After 200 steps down the ramp stands at 280 / 480, and 100 steps up bring it to 380 /
        // 480. A ramp that restarted from 0 would show 100 / 480 instead.
        set (false);
        for (int n = 1; n <= 200; ++n)
            rig.call (input.data(), 1);
        EXPECT_NEAR (ramp(), 280.0 / 480.0, 1e-9);
        set (true);
        for (int n = 1; n <= 100; ++n)
            rig.call (input.data(), 1);
        EXPECT_NEAR (ramp(), 380.0 / 480.0, 1e-9);
    }
}

TEST (PedalChain, FadedOutFuzzStartsAgainFromSilence)
{
    // Order 2 with only the fuzz on, so its state is all that the faded pedal leaves behind.
    Rig rig (2, { false, false, true });
    const auto input = tone (220.0, 0.5, 4800);
    rig.run (input);
    EXPECT_FALSE (isSilent (rig.board.active().fuzz));

    rig.switches.fuzzOn = false;
    rig.call (input.data(), 64);
    EXPECT_FALSE (isSilent (rig.board.active().fuzz));
    // The fade lasts 480 host samples, which is 7.5 calls of 64. After this loop seven calls have
    // passed and the ramp is at 32 / 480, so the state must still be alive: clearing it now would
    // be heard.
    for (int n = 0; n < 6; ++n)
        rig.call (input.data(), 64);
    EXPECT_GT (rig.board.active().fuzzOnRamp, 0.0);
    EXPECT_FALSE (isSilent (rig.board.active().fuzz));
    // The eighth call runs past sample 480. The ramp reaches exactly 0 and the state is cleared,
    // so a later switch-on does not bring back old signal.
    rig.call (input.data(), 64);
    EXPECT_EQ (rig.board.active().fuzzOnRamp, 0.0);
    EXPECT_TRUE (isSilent (rig.board.active().fuzz));
}

TEST (PedalChain, OrderChangeHoldsThenCrossfades)
{
    // Chorus and fuzz on, 220 Hz at -12 dBFS, order 0 to 2 at a call boundary.
    const auto input = tone (220.0, std::pow (10.0, -12.0 / 20.0), 19200);
    const Switches on { false, true, true };
    // change is the index of the first oversampled output sample of the changing call: 4 * 64 *
    // 150 = 38400.
    const int changeCall = 150, change = 4 * 64 * changeCall;

    // Two identical rigs get the same input; steady never changes its order and so provides the
    // old side of the crossfade.
    Rig changing (0, on), steady (0, on);
    std::vector<double> withChange, without, newOrder;
    PedalChain copy;

    for (int call = 0; call < (int) input.size() / 64; ++call)
    {
        const float* x = input.data() + 64 * call;
        if (call == changeCall)
        {
            changing.pedalOrder = 2;
            // Taken before the call runs, so the copy enters it with the very history the board
            // holds at that moment. From then on it shows what the new order gives on its own.
            copy = changing.board.active();
            copy.order = 2;
        }
        if (call == changeCall + 10)
            changing.pedalOrder = 5;                    // asked for during the crossfade: waits for its end

        const double* y = changing.call (x, 64);
        withChange.insert (withChange.end(), y, y + 256);
        y = steady.call (x, 64);
        without.insert (without.end(), y, y + 256);

        if (call >= changeCall)
        {
            // The copy is driven by hand in the same sequence as the board: input, host-rate
            // pedals, oversampled pedals. Its controls borrow the constants and ramp steps of the
            // changing board, so both work with the same values.
            std::copy (x, x + 64, copy.hostBuffer.begin());
            const PedalControls controls { changing.board.fuzzConstants, changing.board.hostRampStep,
                                           changing.board.oversampledRampStep, on.compOn, on.chorusOn, on.fuzzOn };
            copy.processHostRate (controls, 64);
            copy.processOversampled (controls, 64);
            // Appends the whole output array, which has to be 256 values per call, because
            // newOrder is later read at j - change.
            newOrder.insert (newOrder.end(), copy.output.begin(), copy.output.end());
        }

        if (call == changeCall + 25)
        {
            EXPECT_TRUE (changing.board.orderChanging());
            EXPECT_EQ (changing.board.idle().order, 2);
        }
        if (call == changeCall + 26)
        {
            // 2880 + 3840 four-times samples end inside this call; the 5 is seen only at the next one.
            EXPECT_FALSE (changing.board.orderChanging());
            EXPECT_EQ (changing.board.active().order, 2);
        }
        if (call == changeCall + 27)
        {
            EXPECT_TRUE (changing.board.orderChanging());
            EXPECT_EQ (changing.board.idle().order, 5);
            // Takes the request back while the change to order 5 is under way. The comparisons
            // below end before anything of that second change can be heard.
            changing.pedalOrder = 2;
        }
    }

    // In host time this is a hold of 2880 / 4 = 720 samples, 15 ms, and a fade of 960 samples, 20
    // ms. Together they make 6720 oversampled samples or 26.25 calls, which is why the change is
    // still on after call 25 and over after call 26.
    ASSERT_EQ (changing.board.orderFadeDelay, 2880);
    ASSERT_EQ (changing.board.orderFadeLength, 3840);

    // During the hold the old order must still be heard, bit for bit, while the new one already
    // runs unheard and fills its filters and delay lines.
    for (size_t j = 0; j < (size_t) change + 2880; ++j)
        ASSERT_EQ (withChange[j], without[j]) << j;

    for (size_t c = 0; c < 3840; ++c)
    {
        const size_t j = (size_t) change + 2880 + c;
        // The half-sample offset makes the curve symmetric, so t never quite reaches 0 or 1. The
        // weight t * t * (3 - 2t) is flat at both ends: a quarter of the way in it is about 0.156,
        // at the middle 0.5.
        const double t = ((double) c + 0.5) / 3840.0;
        const double a = without[j], b = newOrder[j - (size_t) change];
        ASSERT_NEAR (withChange[j], a + (b - a) * t * t * (3.0 - 2.0 * t), 1e-9) << c;
    }

    // After the fade the output is the new chain alone, so equality is exact again. The range
    // stops at call 27, where the next order change begins.
    for (size_t j = (size_t) change + 6720; j < (size_t) change + 27 * 256; ++j)
        ASSERT_EQ (withChange[j], newOrder[j - (size_t) change]) << j;

    // No jump beyond the signal's own steps, and no kink beyond the old and new orders' own curvature.
    const size_t steadyLength = 19200;
    const size_t eventEnd = (size_t) change + 6720 + 256;
    // Both orders set the scale, since the new one may be steeper by itself; the limit is twice
    // the larger of the two. The old order is measured before the change, the new one only after
    // the time the crossfade takes.
    const double ownSteps = std::max (largestStep (without, (size_t) change - steadyLength, (size_t) change),
                                      largestStep (newOrder, 6720, 6720 + steadyLength / 2));
    EXPECT_LE (largestStep (withChange, (size_t) change, eventEnd), 2.0 * ownSteps);

    const double ownCurvature = std::max (largestSecondDifference (without, (size_t) change - steadyLength, (size_t) change),
                                          largestSecondDifference (newOrder, 6720, 6720 + steadyLength / 2));
    EXPECT_LE (largestSecondDifference (withChange, (size_t) change, eventEnd) / ownCurvature, 2.0);
}

TEST (PedalChain, OrderChangesAndSwitchesAllocateNothing)
{
    Rig rig (0, { true, true, true });
    const auto input = tone (220.0, 0.3, 64);
    // The rig, the tone and one full call are done before counting starts, so only steady running
    // is counted.
    rig.call (input.data(), 64);

    long allocations = 0, deallocations = 0;
    {
        testing_support::ScopedAllocationCount count;

        // The copy at the start of an order change carries the chorus lines into the idle chain's own storage.
        rig.pedalOrder = 3;
        rig.board.takeOrder (rig.pedalOrder);
        const auto& from = rig.board.active();
        const auto& to = rig.board.idle();
        // Equal contents at different addresses show a real copy, not shared storage. It is
        // compared directly after takeOrder, before further samples can move the two chains apart.
        const bool linesCopied = to.chorusHost.line.storage == from.chorusHost.line.storage
                              && to.chorusOversampled.line.storage == from.chorusOversampled.line.storage
                              && to.chorusHost.line.storage.data() != from.chorusHost.line.storage.data();

        // 40 calls of 64 and 40 of 7 give 2840 host samples, or 11360 oversampled ones, so the
        // change to order 3 finishes inside the counted part. The three switches flip in different
        // patterns, so ramps start and turn round during the hold and the fade.
        for (int call = 0; call < 80; ++call)
        {
            rig.switches.compOn = call % 4 != 1;
            rig.switches.chorusOn = call % 6 < 3;
            rig.switches.fuzzOn = call % 10 < 5;
            rig.call (input.data(), call % 2 == 0 ? 64 : 7);
        }

        // The counts are read before any expectation is evaluated, as a failing one allocates for
        // its message and would spoil the numbers.
        allocations = count.allocations();
        deallocations = count.deallocations();
        EXPECT_TRUE (linesCopied);
    }

    // Confirms that the change really completed; without it, zero allocations could simply mean
    // that the crossfade never ran to its end.
    EXPECT_EQ (rig.board.active().order, 3);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
}
