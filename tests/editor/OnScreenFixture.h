#pragma once

#include "tests/editor/EditorTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace editortest
{

// The art editor on a window of its own; needs a display, so headless runs skip the cases.
struct EditorOnWindow : testing::Test
{
    // Returns false, with the case skipped, when there is no display to open on.
    bool open (int styleFlags, juce::Point<int> size = {})
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            skipWithoutDisplay();
            return false;
        }
        editor = artEditor (processor);
        if (! size.isOrigin())
            editor->setSize (size.x, size.y);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (styleFlags);
        editor->setVisible (true);
        return true;
    }

    static void skipWithoutDisplay() { GTEST_SKIP() << "needs a display; the suite runs these under xvfb-run"; }

    static bool waitFor (std::function<bool()> condition)
    {
        for (int i = 0; i < 100 && ! condition(); ++i)
            fixtures::pumpMessages (20);
        return condition();
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
    }

    TarnfellProcessor processor;
    std::unique_ptr<TarnfellEditor> editor;
};

} // namespace editortest
