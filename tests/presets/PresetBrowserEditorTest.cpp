#include "BrowserTestSupport.h"

#include "editor/TarnfellEditor.h"

using Step = tf::PresetBrowser::Step;
using Slot = tf::PresetBrowser::Slot;

// The panel as the real editor builds and places it, driven the way a user does: its keys and lines.
namespace
{
struct InEditor : BrowserFixture
{
    std::unique_ptr<TarnfellEditor> editor { static_cast<TarnfellEditor*> (processor.createEditor()) };
    tf::PresetBrowser* panel = nullptr;

    InEditor()
    {
        editor->setSize (1152, 768);
        for (auto* child : editor->getChildren())
            if (auto* b = dynamic_cast<tf::PresetBrowser*> (child))
                panel = b;
        subject = panel;
    }

    void click (int slotIndex)
    {
        ASSERT_GE (slotIndex, 0);
        ASSERT_TRUE (panel->getSlotButton (slotIndex)->isVisible());
        panel->getSlotButton (slotIndex)->onClick();
    }
};
} // namespace

TEST_F (InEditor, ListsLoadsSavesRenamesAndDeletesInBothWidths)
{
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());
    fillFolder ("MINE", 3);

    for (bool wide : { false, true })
    {
        SCOPED_TRACE (wide ? "wide" : "narrow");
        panel->getTabButton().onClick();
        ASSERT_TRUE (panel->isOpen);
        if (panel->isWide() != wide)
            panel->getWidthButton().onClick();
        EXPECT_EQ ((bool) processor.getEditorProperty ("editorBrowserWide", false), wide);

        // Load by click, from a closed folder in the narrow form.
        if (! wide && panel->getOpenFolderKey() != "u:MINE")
            click (slotOf (Slot::folderLine, rowOf ("MINE")));
        click (slotOf (Slot::presetLine, rowOf ("MINE"), 1));
        EXPECT_EQ (identityOf (processor).name, "TONE 001");

        // Save a copy, rename it, delete it.
        panel->getStepButton (0).onClick();
        panel->getNameField().insertText ("COPY");
        panel->getOkButton().onClick();
        EXPECT_TRUE (processor.presetFile ("COPY", "MINE").existsAsFile());
        EXPECT_EQ (identityOf (processor).name, "COPY");

        panel->getStepButton (2).onClick();
        panel->getNameField().insertText ("RENAMED");
        panel->getNameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_FALSE (processor.presetFile ("COPY", "MINE").exists());
        EXPECT_TRUE (processor.presetFile ("RENAMED", "MINE").existsAsFile());

        panel->getStepButton (3).onClick();
        panel->getOkButton().onClick();
        EXPECT_FALSE (processor.presetFile ("RENAMED", "MINE").exists());
        EXPECT_EQ (panel->getRows()[(size_t) rowOf ("MINE")].presets.size(), 3);

        EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (panel->isOpen);
    }
}

TEST_F (InEditor, TheNextEditorOpensThePanelInTheWidthLastChosen)
{
    ASSERT_NE (panel, nullptr);
    panel->open();
    panel->toggleWide();
    editor.reset();
    editor.reset (static_cast<TarnfellEditor*> (processor.createEditor()));
    int found = 0;
    for (auto* child : editor->getChildren())
        if (auto* b = dynamic_cast<tf::PresetBrowser*> (child))
        {
            ++found;
            b->open();
            EXPECT_TRUE (b->isWide());
        }
    EXPECT_EQ (found, 1);
}
