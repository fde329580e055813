#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

// JUCE lives for the whole run and shuts down when main returns. Started from a function-local static instead, it
// would shut down among the static destructors, after the list of objects it deletes at shutdown is already gone.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
