#include "BrowserTestSupport.h"


TEST_F (BrowserFixture, TheTabOpensAndClosesThePanelAndTellsTheEditor)
{
    int opened = 0, closed = 0;
    browser.onOpen = [&] { ++opened; };
    browser.onClose = [&] { ++closed; };

    browser.getTabButton().onClick();
    EXPECT_TRUE (browser.isOpen);
    browser.getTabButton().onClick();
    EXPECT_FALSE (browser.isOpen);
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (closed, 1);
}

TEST_F (BrowserFixture, WhileClosedKeysGoToTheEditor)
{
    for (auto code : { juce::KeyPress::escapeKey, juce::KeyPress::leftKey, juce::KeyPress::upKey,
                       juce::KeyPress::rightKey, juce::KeyPress::downKey })
        EXPECT_FALSE (browser.keyPressed (juce::KeyPress (code))) << code;
    EXPECT_FALSE (browser.escapePressed());
}
