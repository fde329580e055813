/*
 * Runs the tests inside a live JUCE GUI session and turns each logged JUCE assertion into a test
 * failure, unless the current ExpectedAssertion consumes it.
 */
#include "FrameworkFixtures.h"
#include "tests/common/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <iostream>

namespace
{
// JUCE assertions only log in this build; a logged one fails the test that caused it.
struct FailOnAssertion : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (message.contains ("JUCE Assertion failure") && ! fixtures::ExpectedAssertion::consume (message))
            ADD_FAILURE() << message;
    }
};
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing_support::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juce;
    FailOnAssertion logger;
    juce::Logger::setCurrentLogger (&logger);
    const int result = RUN_ALL_TESTS();
    // Detach the logger while it still exists, because JUCE holds only a raw pointer to it.
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
