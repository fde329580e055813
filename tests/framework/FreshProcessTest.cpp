#include "FrameworkFixtures.h"

#include "framework/ButtonGroup.h"

// Runs alone in its process: nothing else has drawn on the process-wide counter yet.
TEST (FreshProcess, FirstRadioGroupIdIs39680)
{
    fixtures::TestProcessor processor;
    qv::ButtonGroup first (processor.state, "mode", "Mode");
    qv::ButtonGroup second (processor.state, "mode", "Mode");
    EXPECT_EQ (first.getButton (0)->getRadioGroupId(), 39680);
    EXPECT_EQ (second.getButton (0)->getRadioGroupId(), 39681);
}
