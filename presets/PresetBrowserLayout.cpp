/*
 * Turns the browser's state into places on screen: panel and column rectangles, a flat list of
 * lines (slots), and the bounds, spoken texts and visibility of the child buttons.
 * updateGeometry() has to run before rebuildSlots(), which needs the line count, and both before
 * layoutButtons(), which ties slot button i to slots[i]. Clicks come back as an index through
 * slotClicked() and chipClicked() and are looked up in the current lists, so a button outlives the
 * content it shows. Rectangles are in design units until toPixelBounds() converts them.
 */
#include "presets/PresetBrowser.h"

#include "framework/Skin.h"

namespace tf
{
namespace
{
// The painting code spaces its lines by 22 units as well. The two must change together, or the
// buttons drift off the lines they belong to.
constexpr float lineHeight = 22.0f;

// Only exactly 1 is singular, so an empty folder reads "0 presets".
juce::String presetCountText (int n)
{
    return juce::String (n) + (n == 1 ? " preset" : " presets");
}

struct KeyTexts
{
    juce::String title, description, help;
};

// JUCE passes these three strings to screen readers, which cannot read the painted captions. A
// button whose meaning changes with the state needs them set again.
void setTexts (juce::Component& c, const KeyTexts& t)
{
    c.setTitle (t.title);
    c.setDescription (t.description);
    c.setHelpText (t.help);
}

// Shows or hides a child once per layout: hiding a focused child and showing it again would drop its focus.
void show (juce::Component& c, bool visible)
{
    if (c.isVisible() != visible)
        c.setVisible (visible);
}
} // namespace

// Heights are worked out from the key area upwards: the keys take their share first, the list gets
// as many whole lines as still fit, and the panel then closes around the result. With a header of
// 30 that is 24 lines, a list of 540 and a panel of 618; with 66 it is 23 lines, 518 and 632.
void PresetBrowser::updateGeometry()
{
    const float w = wide != 0 ? 440.0f : 250.0f;
    columnBounds = {};
    columnCount = 1;

    // Despite its name this is the height of the step keys below the list. The narrow panel fits
    // two keys side by side, and the third and fourth show only for a loaded user preset, so only
    // then are two rows needed: 30 + 6 + 30 = 66.
    headerHeight = (wide == 0 && loaded.name.isNotEmpty() && loaded.user) ? 66.0f : 30.0f;
    // Rounded down so that no line is cut off: (590 - 30 - 12) / 22 is 24.9, which gives 24. The
    // 12 is padding inside the list window and is added back to listHeight.
    visibleLines = (int) std::floor ((590.0f - headerHeight - 12.0f) / lineHeight);
    const float listHeight = (float) visibleLines * lineHeight + 12.0f;

    // Only the x of this rectangle is used; top, width and height are computed here.
    const auto r = skin.description.getRect (wide != 0 ? "presetsBrowserWide" : "presetsBrowserNarrow",
                                             { 1146.0f - w, 72.0f, w, 0.0f });
    // The 48 is a margin of 20 above the list, a gap of 8 between list and keys, and a margin of
    // 20 below the keys.
    panelBounds = { r.getX(), 72.0f, w, listHeight + 48.0f + headerHeight };

    if (wide != 0)
    {
        // Across the 440 units: margin 20, folders 148, gap 8, presets 244, margin 20.
        columnCount = 2;
        columnBounds[0] = { r.getX() + 20.0f, 92.0f, 148.0f, listHeight };
        columnBounds[1] = { r.getX() + 176.0f, 92.0f, w - 196.0f, listHeight };
    }
    else
        columnBounds[0] = { r.getX() + 20.0f, 92.0f, w - 40.0f, listHeight };

    keyRowTop = 92.0f + listHeight + 8.0f;
    // The sheet lies over the lowest 148 units of the list and ends level with it, so the step
    // keys below stay uncovered.
    sheetBounds = { r.getX() + 20.0f, 92.0f + listHeight - 148.0f, w - 40.0f, 148.0f };
}

// Rebuilds the flat list of visible lines from rows, the open folder and the scroll positions.
// Narrow, everything goes into column 0 with the presets under their folder; wide, the folders
// fill column 0 and the open folder's presets column 1. The scroll fields are reset first and set
// again only when the presets need paging, so they never describe an earlier folder.
void PresetBrowser::rebuildSlots()
{
    slots.clear();
    presetScrollable = false;
    presetLines = 0;
    presetCount = 0;

    const auto lines = visibleLines;
    const auto n = (int) rows.size();
    const auto openRowIndex = rowIndexForKey (openFolderKey);
    // Stays n when there is no user folder. The divider needs a folder on both sides, so a list
    // with only one kind gets none. It goes in once, before the first user row, which relies on
    // the factory rows coming first.
    int firstUser = n;
    for (int i = 0; i < n; ++i)
        if (rows[(size_t) i].user)
        {
            firstUser = i;
            break;
        }
    const auto hasDivider = firstUser > 0 && firstUser < n;

    const auto loadedKey = loadedRowKey();
    auto presetSlot = [&] (int rowIndex, int j, int column, int line) {
        Slot s;
        s.kind = Slot::presetLine;
        s.column = column;
        s.line = line;
        s.row = rowIndex;
        s.preset = j;
        const auto& row = rows[(size_t) rowIndex];
        // The folder is compared as well as the name, because two folders may hold presets of the
        // same name.
        s.current = loaded.name.isNotEmpty() && loadedKey == rowKey (row) && loaded.name == row.presets[j];
        return s;
    };
    auto keySlot = [] (int kind, int column, int line) {
        Slot s;
        s.kind = kind;
        s.column = column;
        s.line = line;
        return s;
    };
    // Counts from 1 for the reader: scroll 9 with a page of 11 and 20 presets gives "10-20 OF 20".
    auto pageText = [this] (int page, int count) {
        return juce::String (presetScroll + 1) + "-" + juce::String (juce::jmin (presetScroll + page, count))
             + " OF " + juce::String (count);
    };
    // Has to run before pageText() and before the loops that read presetScroll, since it clamps
    // that value to the current folder. With 20 presets and a page of 11 the highest scroll is 9,
    // which puts the last preset on the last line.
    auto startScrolling = [this] (int page, int count) {
        presetScrollable = true;
        presetLines = page;
        presetCount = count;
        presetScroll = juce::jlimit (0, juce::jmax (count - page, 0), presetScroll);
    };

    // Only the narrow list opens a folder in place; the wide one shows its presets in the second column.
    auto appendFolder = [&] (std::vector<Slot>& list, int i) {
        if (i == firstUser && hasDivider)
            list.push_back (keySlot (Slot::dividerLine, 0, 0));
        Slot folder = keySlot (Slot::folderLine, 0, 0);
        folder.row = i;
        folder.current = (i == openRowIndex);
        folder.open = wide == 0 && folder.current;
        list.push_back (folder);
    };
    // The first column shows a window of `lines` lines from the list, starting at the folder scroll.
    auto showInFolderWindow = [&] (const std::vector<Slot>& list) {
        const auto total = (int) list.size();
        int start = 0;
        // A list that fits starts at its top and leaves folderScroll untouched. With 30 entries
        // and 24 lines the scroll is held within 0 to 6, so the window stays full.
        if (total > lines)
        {
            folderScroll = juce::jlimit (0, total - lines, folderScroll);
            start = folderScroll;
        }
        for (int k = start; k < total && k - start < lines; ++k)
        {
            auto s = list[(size_t) k];
            s.line = k - start;
            slots.push_back (s);
        }
    };

    if (wide == 0)
    {
        std::vector<Slot> list;
        for (int i = 0; i < n; ++i)
        {
            appendFolder (list, i);
            if (i != openRowIndex)
                continue;
            // A divider that comes after the open folder still needs a line of its own. One that
            // came before is already counted in list.size().
            const auto dividerToCome = hasDivider && i < firstUser ? 1 : 0;
            // Lines left for presets once every other folder has its own. With 24 lines, 10
            // folders of which 6 are factory, and folder 2 open: 24 - 3 - 7 - 1 = 13. When folders
            // alone overfill the list this goes negative.
            const auto room = lines - (int) list.size() - (n - 1 - i) - dividerToCome;
            const auto count = rows[(size_t) i].presets.size();
            // Three cases: all presets fit; there is too little room for two arrow lines plus a
            // preset, so only the first few are listed; or the presets are paged. The middle case
            // also takes a negative room, which lists none.
            if (count <= room)
                for (int j = 0; j < count; ++j)
                    list.push_back (presetSlot (i, j, 0, 0));
            else if (room < 3)
                for (int j = 0; j < juce::jmin (juce::jmax (room, 0), count); ++j)
                    list.push_back (presetSlot (i, j, 0, 0));
            else
            {
                // The two arrow lines come out of the room, so a room of 13 shows 11 presets and
                // the whole list still fits its 24 lines.
                const auto page = room - 2;
                startScrolling (page, count);
                auto up = keySlot (Slot::scrollUpLine, 0, 0);
                up.text = pageText (page, count);
                list.push_back (up);
                for (int j = presetScroll; j < juce::jmin (presetScroll + page, count); ++j)
                    list.push_back (presetSlot (i, j, 0, 0));
                list.push_back (keySlot (Slot::scrollDownLine, 0, 0));
            }
        }

        showInFolderWindow (list);
        return;
    }

    // Wide form: the folder window goes into slots first and the presets after it, each list with
    // its own scroll position.
    std::vector<Slot> folders;
    for (int i = 0; i < n; ++i)
        appendFolder (folders, i);
    showInFolderWindow (folders);

    // A negative index means that no folder is open, which leaves the second column empty.
    if (openRowIndex < 0)
        return;
    const auto count = rows[(size_t) openRowIndex].presets.size();
    if (count > lines)
    {
        const auto page = lines - 2;
        startScrolling (page, count);
        auto up = keySlot (Slot::scrollUpLine, 1, 0);
        up.text = pageText (page, count);
        slots.push_back (up);
        // The extra 1 skips the line taken by the up arrow.
        for (int j = presetScroll; j < juce::jmin (presetScroll + page, count); ++j)
            slots.push_back (presetSlot (openRowIndex, j, 1, j - presetScroll + 1));
        slots.push_back (keySlot (Slot::scrollDownLine, 1, lines - 1));
    }
    else
        for (int j = 0; j < count; ++j)
            slots.push_back (presetSlot (openRowIndex, j, 1, j));
}

//======================================================================================================================
void PresetBrowser::layoutButtons()
{
    // Brings every child in line with the current state, open or closed. Bounds and texts are set
    // along the way, while visibility is decided from flags, so the method can run again after any
    // change without disturbing the focus.
    const auto tab = tabArtRect();
    if (isOpen)
    {
        // While open, the tab sits against the panel's left edge and is 112 high. The width button
        // starts 120 below the tab's top, which leaves a gap of 8.
        tabButton->designBounds = { panelBounds.getX() - tab.getWidth(), tab.getY(), tab.getWidth(), 112.0f };
        tabButton->art = skin.findImage ("presetsTabX");
        setTexts (*tabButton, { "Close presets", "Closes the preset browser",
                                "Closes the preset browser. Escape or a click outside the panel does the same." });
        widthButton->designBounds = { panelBounds.getX() - tab.getWidth(), tab.getY() + 120.0f, tab.getWidth(), tab.getWidth() };
        widthButton->art = skin.findImage (wide != 0 ? "presetsChevronR" : "presetsChevronL");
        if (wide != 0)
            setTexts (*widthButton, { "Narrower", "Makes the preset browser narrow: one column of folders",
                                      "Switches to the narrow list, one column with the open folder under its name. "
                                      "The width is remembered for the next time it opens." });
        else
            setTexts (*widthButton, { "Wider", "Makes the preset browser wide: folders on the left, their presets on the right",
                                      "Switches to the wide browser, folders on the left and the open folder's presets on "
                                      "the right. The width is remembered for the next time it opens." });
        widthButton->setBounds (toPixelBounds (widthButton->designBounds));
    }
    else
    {
        tabButton->designBounds = tab;
        tabButton->art = skin.findImage ("presetsTab");
        setTexts (*tabButton, { "Presets", "Opens the preset browser",
                                "Opens the preset browser over the face. While it is open the tab shows an X that closes it." });
    }
    tabButton->setBounds (toPixelBounds (tabButton->designBounds));
    tabButton->repaint();
    show (*tabButton, ! hidden);
    show (*widthButton, isOpen && ! hidden);

    // The slot buttons, step keys and sheet controls all depend on this flag, so a closed or
    // hidden browser leaves none of them to click or focus.
    const auto live = isOpen && ! hidden;
    const auto stepOpen = live && step != Step::None;

    // The pool grows to the longest list seen and is not shrunk here; spare buttons are hidden
    // below. addChildComponent() adds a button without showing it, so it stays out of sight until
    // it has bounds.
    while (slotButtons.size() < (int) slots.size())
    {
        const auto index = slotButtons.size();
        auto* b = slotButtons.add (new Button ("row"));
        // Captures the position and not the slot, because slots is rebuilt while the button stays.
        b->onClick = [this, index] { slotClicked (index); };
        addChildComponent (b);
    }

    for (int i = 0; i < slotButtons.size(); ++i)
    {
        auto* b = slotButtons[i];
        bool visible = false;
        // Spare buttons and the one behind a divider stay hidden. The divider still uses up an
        // index, which keeps button i and slots[i] paired.
        if (live && i < (int) slots.size() && slots[(size_t) i].kind != Slot::dividerLine)
        {
            const auto& s = slots[(size_t) i];
            const auto c = columnBounds[(size_t) s.column];
            b->designBounds = { c.getX() + 6.0f, c.getY() + 8.0f + lineHeight * (float) s.line, c.getWidth() - 12.0f, 18.0f };
            b->setBounds (toPixelBounds (b->designBounds));
            // Lines under the open step sheet are hidden, so they cannot be clicked or focused
            // through it.
            visible = ! (stepOpen && b->designBounds.intersects (sheetBounds));
            setSlotTexts (*b, s);
        }
        show (*b, visible);
    }

    // Step keys.
    const auto keyWidth = std::floor (wide != 0 ? (panelBounds.getWidth() - 58.0f) / 4.0f : (panelBounds.getWidth() - 46.0f) / 2.0f);
    const auto userLoaded = loaded.name.isNotEmpty() && loaded.user;
    for (int i = 0; i < stepButtons.size(); ++i)
    {
        const auto k = wide != 0 ? i : i % 2;
        const auto rowOfKeys = wide != 0 ? 0 : i / 2;
        auto* key = stepButtons[i];
        // Key width is what remains after margins and gaps, rounded down. Narrow: (250 - 46) / 2 =
        // 102, two to a row. Wide: (440 - 58) / 4 = 95.5, so 95, all four in one row. Rows are 36
        // apart, a key of 30 and a gap of 6.
        key->designBounds = { panelBounds.getX() + 20.0f + (float) k * (keyWidth + 6.0f), keyRowTop + 36.0f * (float) rowOfKeys,
                              keyWidth, 30.0f };
        key->setBounds (toPixelBounds (key->designBounds));
        // The first two keys are always offered while the browser is live; the others act on a
        // loaded user preset and need one.
        show (*key, live && (i < 2 || userLoaded));
    }

    // The step sheet.
    const auto s = sheetBounds;
    const auto fieldShown = stepOpen && (step == Step::Save || step == Step::NewFolder || step == Step::Rename);
    nameField->designBounds = { s.getX() + 8.0f, s.getY() + 26.0f, s.getWidth() - 16.0f, 24.0f };
    nameField->setBounds (toPixelBounds (nameField->designBounds));

    // OK and Cancel share the width left by two margins of 8 and a gap of 6: a sheet of 210 gives
    // 94 each.
    const auto k = std::floor ((s.getWidth() - 22.0f) / 2.0f);
    okButton->designBounds = { s.getX() + 8.0f, s.getY() + 114.0f, k, 26.0f };
    cancelButton->designBounds = { s.getX() + 14.0f + k, s.getY() + 114.0f, k, 26.0f };
    okButton->setBounds (toPixelBounds (okButton->designBounds));
    cancelButton->setBounds (toPixelBounds (cancelButton->designBounds));
    if (step == Step::Delete)
        setTexts (*okButton, { "Delete", "Deletes " + loaded.name, "Deletes the selected preset for good." });
    else if (step == Step::Replace)
        setTexts (*okButton, { "Replace", "Replaces the preset of that name",
                               "A preset of that name is in that folder already. This replaces it." });
    else
        setTexts (*okButton, { "OK", juce::String ("Confirms: ") + (step == Step::NewFolder ? "New folder" : step == Step::Rename ? "Rename" : "Save"),
                               "Confirms this step. Enter does the same." });

    // Starts all false, so every step other than Save hides all the chips, including those left
    // over from an earlier Save step.
    std::array<bool, 11> chipShown {};
    if (stepOpen && step == Step::Save)
        layoutChips (chipShown);

    // Every child's visibility is settled above and set once, so a focused child keeps its focus.
    show (*nameField, fieldShown);
    show (*okButton, stepOpen);
    show (*cancelButton, stepOpen);
    for (int i = 0; i < folderChips.size(); ++i)
        show (*folderChips[i], chipShown[(size_t) i]);
}

// Lays out the row of destination folders. Chip indexes have fixed meanings that chipClicked() and
// the painting share: 0 to 7 are the folders from firstChip on, 8 and 9 the arrows, 10 the new
// folder chip. Visibility is only reported through shown; the caller applies it.
void PresetBrowser::layoutChips (std::array<bool, 11>& shown)
{
    const auto names = userFolderChoices();
    // Handlers are set once: a handler replaced while it runs would pull its own captures away.
    while (folderChips.size() < 11)
    {
        const auto index = folderChips.size();
        auto* chip = folderChips.add (new Button ("chip"));
        chip->onClick = [this, index] { chipClicked (index); };
        addChildComponent (chip);
    }

    const auto s = sheetBounds;
    const auto room = s.getWidth() - 16.0f;
    const auto c = names.size();
    // A chip is 70 wide with a gap of 6, and the last one needs no gap. In the narrow sheet the
    // room is 194: two folders take 146 and fit, three take 222 and bring in the arrows.
    const auto arrows = (float) c * 76.0f - 6.0f > room;
    // The 42 covers both arrows of 18 and one gap; the other gaps are within the 76s. Narrow: (194
    // - 42) / 76 = 2. Wide: 342 / 76 rounds down to 4. At least one folder is shown.
    const auto perView = arrows ? juce::jmax ((int) std::floor ((room - 42.0f) / 76.0f), 1) : c;

    // Stays 0 when no folder matches chosenFolder, so the first one then counts as chosen for
    // placing the window.
    int chosen = 0;
    for (int i = 0; i < c; ++i)
        if (names[i].equalsIgnoreCase (chosenFolder))
        {
            chosen = i;
            break;
        }
    firstChip = juce::jlimit (0, juce::jmax (c - perView, 0), firstChip);
    if (chosen < firstChip)
        firstChip = chosen;
    if (chosen >= firstChip + perView)
        firstChip = chosen - perView + 1;

    auto x = s.getX() + 8.0f;
    const auto y = s.getY() + 70.0f;
    auto place = [this, &shown] (int i, juce::Rectangle<float> r, bool visible) {
        auto* chip = folderChips[i];
        chip->designBounds = r;
        chip->setBounds (toPixelBounds (r));
        shown[(size_t) i] = visible;
    };

    if (arrows)
    {
        // The arrow keeps its space even when it is hidden at the first folder, so the chips do
        // not shift sideways.
        place (8, { x, y, 18.0f, 18.0f }, firstChip > 0);
        setTexts (*folderChips[8], { "Earlier folders", "Shows the folders before these", "Moves the folder chips left." });
        x += 24.0f;
    }

    // The limit of 8 keeps folder chips out of the indexes reserved for the arrows and the new
    // folder chip.
    for (int j = 0; firstChip + j < juce::jmin (firstChip + perView, c) && j < 8; ++j)
    {
        const auto name = names[firstChip + j];
        place (j, { x, y, 70.0f, 18.0f }, true);
        const auto isChosen = name.equalsIgnoreCase (chosenFolder);
        setTexts (*folderChips[j], { name + ", destination folder" + (isChosen ? ", chosen" : ""),
                                     "Saves into the folder " + name, "Chooses the folder this preset is saved into." });
        x += 76.0f;
    }

    if (arrows)
    {
        place (9, { x, y, 18.0f, 18.0f }, firstChip + perView < c);
        setTexts (*folderChips[9], { "Later folders", "Shows the folders after these", "Moves the folder chips right." });
    }
    else if (x + 52.0f <= s.getX() + 8.0f + room + 0.01f)
    {
        // Placed only if 52 more units fit, with 0.01 to absorb float rounding. In the narrow
        // sheet that holds for one folder (76 + 52 = 128 of 194) but not for two (152 + 52 = 204).
        place (10, { x, y, 52.0f, 18.0f }, true);
        setTexts (*folderChips[10], { "New folder, destination", "Makes a new folder and saves into it",
                                      "Opens the new folder step, then comes back here with the name you typed kept." });
    }
}

// The texts carry what the painting shows only by colour or shape: open, loaded, factory or user.
// The last branch is taken for the down arrow; dividers do not get here because layoutButtons()
// skips them.
void PresetBrowser::setSlotTexts (Button& b, const Slot& s) const
{
    if (s.kind == Slot::folderLine)
    {
        const auto& row = rows[(size_t) s.row];
        const auto count = presetCountText (row.presets.size());
        const auto expanded = wide == 0 && s.open;
        setTexts (b, { row.name + ", folder, " + count + (expanded ? ", open" : ""),
                       juce::String (row.user ? "Your folder " : "Factory folder ") + row.name + ": " + count
                           + (wide != 0 ? ". Shows its presets on the right." : ". Opens or closes it."),
                       wide != 0 ? "Shows this folder's presets on the right. Arrow keys move; Right goes to its presets."
                                 : "Opens this folder and closes the one that was open. Press again to close it. Arrow keys move; Enter opens." });
    }
    else if (s.kind == Slot::presetLine)
    {
        const auto& row = rows[(size_t) s.row];
        const auto name = row.presets[s.preset];
        setTexts (b, { name + ", preset" + (row.user ? "" : ", factory") + (s.current ? ", loaded" : "") + ", in " + row.name,
                       "Loads the preset " + name + " from " + row.name,
                       "Loads this preset at once (the sound dips for a moment). Arrow keys move; Enter loads." });
    }
    else if (s.kind == Slot::scrollUpLine)
        setTexts (b, { "Scroll up, showing " + s.text, "Scrolls the list up",
                       "Shows earlier presets in this folder. The Up arrow key and the mouse wheel do the same." });
    else
        setTexts (b, { "Scroll down", "Scrolls the list down",
                       "Shows later presets in this folder. The Down arrow key and the mouse wheel do the same." });
}

void PresetBrowser::chipClicked (int index)
{
    if (step != Step::Save)
        return;
    if (index == 8)
        firstChip = juce::jmax (firstChip - 1, 0);
    else if (index == 9)
        ++firstChip;
    else if (index == 10)
    {
        // The typed name is saved before openStep() changes the step, and the flag records that
        // the Save step is to be resumed.
        keptName = nameField->text;
        returnToSave = true;
        return openStep (Step::NewFolder);
    }
    else
    {
        // The list is fetched afresh, so the index is checked against it before use.
        const auto names = userFolderChoices();
        if (firstChip + index >= names.size())
            return;
        chosenFolder = names[firstChip + index];
        message.clear();
        repaint();
    }
    // Lays the chips out again, since their texts name the chosen folder and firstChip may have
    // moved.
    layoutButtons();
    repaint();
}

// Runs whatever the line at this index stands for now. The index is checked because the list can
// be shorter than the button pool.
void PresetBrowser::slotClicked (int index)
{
    if (index < 0 || index >= (int) slots.size())
        return;
    // A copy, because rebuildSlots() clears the vector and a reference into it would not survive
    // that.
    const auto s = slots[(size_t) index];
    // One line less than a page, so a preset from the old page stays in view: a page of 11 moves
    // by 10. The minimum of 1 keeps a page of one line moving.
    const auto pageStep = juce::jmax (presetLines - 1, 1);
    if (s.kind == Slot::folderLine)
        openRow (s.row);
    else if (s.kind == Slot::presetLine)
        loadPreset (s.row, s.preset);
    else if (s.kind == Slot::scrollUpLine)
        scrollPresets (-pageStep);
    else if (s.kind == Slot::scrollDownLine)
        scrollPresets (pageStep);
}

} // namespace tf
