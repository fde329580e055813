#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TarnfellProcessor;

namespace qv
{
class ArtImage;
struct Skin;
}

namespace tf
{

// The preset panel: a tab on the editor's right edge that opens a framed list of the factory and user folders,
// with keys to save, rename and delete presets and make folders. One transparent component over the whole
// editor; it paints everything itself, its children are only hit, focus and screen-reader targets.
class PresetBrowser : public juce::Component,
                      public juce::ChangeListener,
                      public juce::Timer
{
public:
    PresetBrowser (TarnfellProcessor& processor, const qv::Skin& skin);
    ~PresetBrowser() override;

    std::function<void()> onOpen;
    std::function<void (bool wide)> onWideChanged;
    std::function<void()> onClose;

    bool isOpen = false;
    int widePreference = 0;     // the form the panel opens in, 1 = wide; the editor keeps it in its state

    // Where the 1152 x 768 design lies in this component, and its pixels per design pixel.
    void setDesignArea (juce::Rectangle<float> area, float scale);

    void open();
    void close();
    void toggleWide();
    bool escapePressed();       // false while closed; else cancels the open step or closes the panel

    //==================================================================================================================
    enum class Step { None = 0, Save, NewFolder, Rename, Delete, Replace };

    struct FolderRow
    {
        juce::String name;
        bool user = false;
        bool loose = false;
        juce::StringArray presets;
    };

    struct PresetRef
    {
        juce::String folder, name;
        bool user = false;
        bool loose = false;
    };

    // One visible line of a list window.
    struct Slot
    {
        enum Kind { dividerLine = 0, folderLine = 1, presetLine = 2, scrollUpLine = 3, scrollDownLine = 4 };
        int kind = presetLine;
        int column = 0;
        int line = 0;
        int row = -1;
        int preset = -1;
        bool current = false;
        bool open = false;
        juce::String text;
    };

    struct Colours
    {
        static const juce::Colour hint, light, field, ink, rule, highlight;
    };

    static constexpr const char* glyphCharset = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int glyphCount = 41;

    struct GlyphStrip
    {
        juce::Image image;
        int cellWidth = 0;
        int height = 0;
        float scale = 1.0f;
        std::array<int, glyphCount> firstInk {};
        std::array<int, glyphCount> lastInk {};
        std::array<bool, glyphCount> hasInk {};
    };

    // The panel's own text: two hand-drawn strips with a fixed advance, tinted copies cached per colour.
    class GlyphFont
    {
    public:
        GlyphStrip& strip (const qv::Skin& skin, bool large, float pixelScale);
        const juce::Image& tinted (const GlyphStrip& strip, juce::Colour colour);

        // Measures a strip image as it is loaded (exposed so the measuring can be checked on known pixels).
        static void measure (GlyphStrip& strip, const juce::Image& image, bool large);

        static float advance (float size) noexcept  { return size * 0.832f; }
        static float gap (float size) noexcept      { return size * 0.192f; }
        static float textWidth (int characters, float size) noexcept;
        // The text as drawn with a width limit: cut at the end with ".." when it does not fit.
        static juce::String fitText (const juce::String& upperText, float size, float limit);
        static int glyphIndex (juce::juce_wchar c) noexcept;

        GlyphStrip large, small;
        std::map<std::pair<int, juce::uint32>, juce::Image> tintedImages;
    };

    // What one paint needs: the target, the art and the mapping from design pixels.
    struct PaintContext
    {
        juce::Graphics& graphics;
        const qv::Skin& skin;
        juce::Rectangle<float> area;
        float scale;
        GlyphFont& font;
        float physicalScale;
        float artScale;

        juce::Point<float> map (float x, float y) const noexcept;
        // A mapped coordinate rounded to the nearest physical pixel, halves to even.
        float snap (float pixel) const noexcept;
        juce::Point<float> mapSnapped (float x, float y) const noexcept;
        void fillSnapped (juce::Rectangle<float> rect, juce::Colour colour) const;
        void drawNineSlice (const char* artName, float sw, float sh, float left, float top, float right, float bottom,
                            juce::Rectangle<float> rect) const;
        void fillTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Colour colour) const;
        enum Alignment { alignLeft = 0, alignCentre = 1, alignRight = 2 };
        void drawGlyphs (const juce::String& text, float x, float y, float size, juce::Colour colour, int alignment,
                         float limit) const;
    };

    // A key of the panel: draws its art when it has any, else only its focus ring.
    class Button : public juce::Button
    {
    public:
        explicit Button (const juce::String& name);

        juce::Rectangle<float> designBounds;
        const qv::ArtImage* art = nullptr;
        std::function<float (juce::Graphics&)> artScale;

        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    // The steps' text entry. The browser paints its text and caret; it only edits and answers screen readers.
    class NameField : public juce::Component
    {
    public:
        NameField();

        juce::String text;
        int caret = 0;
        int maxLength = 60;
        bool allSelected = false;
        std::function<void()> onReturn;
        std::function<void()> onChange;
        juce::Rectangle<float> designBounds;

        void insertText (const juce::String& s);
        void setText (const juce::String& s, bool select);

        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        class Value : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit Value (NameField& f) : field (f) {}
            bool isReadOnly() const override { return false; }
            juce::String getCurrentValueAsString() const override;
            void setValueAsString (const juce::String&) override;

        private:
            NameField& field;
        };

    private:
        void changed();
        void setWholeText (const juce::String& s);
    };

    //==================================================================================================================
    // Rows, selection and scrolling.
    void syncLoadedPreset();
    void rebuildRows();
    std::vector<FolderRow> collectRows() const;
    static std::vector<FolderRow> collectFactoryRows();
    std::vector<FolderRow> collectUserRows() const;
    static juce::String rowKey (const FolderRow& row);
    juce::String loadedRowKey() const;
    int rowIndexForKey (const juce::String& key) const;
    void refreshList();
    void revealLoadedPreset();
    void scrollPresets (int count);
    void openRow (int rowIndex);
    void loadPreset (int rowIndex, int presetIndex);
    void focusSlot (int kind, const juce::String& key, int presetIndex);
    void focusSlotIndex (int index);
    int focusedSlotIndex() const;
    void moveFocus (int delta, bool horizontal);
    void focusDefault();
    juce::StringArray userFolderChoices() const;

    // Steps.
    void openStep (Step s);
    void cancelStep();
    void confirmStep();

    // Geometry, slots and children.
    void updateGeometry();
    void rebuildSlots();
    void layoutButtons();
    juce::Rectangle<int> toPixelBounds (juce::Rectangle<float> designRect) const;

    // Seen from outside: what tests, the snapshot and screen-reader checks read.
    void setHidden (bool shouldBeHidden);
    void setWide (bool shouldBeWide);
    bool isWide() const noexcept                        { return wide != 0; }
    Step getStep() const noexcept                       { return step; }
    const juce::String& getMessage() const noexcept     { return message; }
    const juce::String& getChosenFolder() const noexcept { return chosenFolder; }
    const PresetRef& getLoaded() const noexcept         { return loaded; }
    const std::vector<FolderRow>& getRows() const noexcept { return rows; }
    const std::vector<Slot>& getSlots() const noexcept  { return slots; }
    const juce::String& getOpenFolderKey() const noexcept { return openFolderKey; }
    int getPresetScroll() const noexcept                { return presetScroll; }
    int getFolderScroll() const noexcept                { return folderScroll; }
    int getPresetLines() const noexcept                 { return presetLines; }
    int getFirstChip() const noexcept                   { return firstChip; }
    int visibleLineCount() const noexcept               { return visibleLines; }
    juce::Rectangle<float> getPanelBounds() const noexcept { return panelBounds; }
    juce::Rectangle<float> getColumnBounds (int i) const noexcept { return columnBounds[(size_t) (i & 1)]; }
    juce::Rectangle<float> getSheetBounds() const noexcept { return sheetBounds; }
    float getKeyRowTop() const noexcept                 { return keyRowTop; }
    int getFocusedSlot() const noexcept                 { return focusedSlot; }
    Button& getTabButton() noexcept                     { return *tabButton; }
    Button& getWidthButton() noexcept                   { return *widthButton; }
    Button& getStepButton (int i) noexcept              { return *stepButtons[i]; }
    Button* getSlotButton (int i) noexcept              { return slotButtons[i]; }
    int getNumSlotButtons() const noexcept              { return slotButtons.size(); }
    Button* getFolderChip (int i) noexcept              { return folderChips[i]; }
    NameField& getNameField() noexcept                  { return *nameField; }
    Button& getOkButton() noexcept                      { return *okButton; }
    Button& getCancelButton() noexcept                  { return *cancelButton; }
    bool chosenFolderIsUser() const;
    juce::Component* findVisibleChildByTitle (const juce::String& title) const;
    juce::String focusedSlotTitle() const;
    // The visible keys that lack a title, a description or a help text.
    juce::StringArray auditAccessibleTexts() const;

    // Every message the panel tells screen readers goes through here; the last ones are kept for checking.
    void announce (const juce::String& text);
    juce::StringArray announcements;

    // The name line of the step sheet: the text shown and where its caret stands.
    struct NameLine
    {
        juce::String text;
        int caret = 0;
    };
    static NameLine fitNameLine (const juce::String& upperText, int caretIndex, float limit);

    void paintFrame (PaintContext&);
    void paintPanel (PaintContext&);
    void paintStepSheet (PaintContext&);

    //==================================================================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void timerCallback() override;

private:
    void setMessage (const juce::String& text);
    void confirmSave();
    void confirmNewFolder();
    void confirmRename();
    void confirmDelete();
    bool loadedNameIsItsFile() const;
    void endStepQuietly();
    juce::Rectangle<float> tabArtRect() const;
    juce::Point<float> toDesign (juce::Point<float> browserPoint) const noexcept;
    void slotClicked (int index);
    void chipClicked (int index);
    void layoutChips (std::array<bool, 11>& shown);
    void setSlotTexts (Button& button, const Slot& slot) const;
    juce::String readIdentityName() const;
    juce::String readIdentityFolder() const;
    bool readIdentityFactory() const;
    void copyIdentity();

    TarnfellProcessor& processor;
    const qv::Skin& skin;
    juce::Rectangle<float> designArea { 0.0f, 0.0f, 1152.0f, 768.0f };
    float designScale = 1.0f;
    bool hidden = false;
    int wide = 0;
    std::vector<FolderRow> rows;
    PresetRef loaded;
    juce::String openFolderKey, lastFolderKey;
    int presetScroll = 0;
    int folderScroll = 0;
    bool presetScrollable = false;
    int presetLines = 0;
    int presetCount = 0;
    std::vector<Slot> slots;
    juce::Rectangle<float> panelBounds;
    std::array<juce::Rectangle<float>, 2> columnBounds;
    int columnCount = 1;
    int visibleLines = 0;
    float keyRowTop = 0.0f;
    float headerHeight = 0.0f;
    juce::Rectangle<float> sheetBounds;
    Step step = Step::None;
    juce::String message;
    juce::String chosenFolder;
    juce::String keptName;
    bool returnToSave = false;
    int firstChip = 0;
    bool caretVisible = true;
    juce::String lastSeenName, lastSeenFolder;
    int focusedSlot = -1;
    std::unique_ptr<Button> tabButton;
    std::unique_ptr<Button> widthButton;
    juce::OwnedArray<Button> slotButtons;
    juce::OwnedArray<Button> stepButtons;
    juce::OwnedArray<Button> folderChips;
    std::unique_ptr<NameField> nameField;
    std::unique_ptr<Button> okButton;
    std::unique_ptr<Button> cancelButton;
    std::unique_ptr<GlyphFont> glyphFont;

    struct FrameKey
    {
        juce::Rectangle<float> panel;
        std::array<juce::Rectangle<float>, 2> columns;
        int columnCount = 0;
        juce::Rectangle<float> area;
        float scale = 0, physicalScale = 0, artScale = 0;
        bool operator== (const FrameKey&) const noexcept;
    };
    FrameKey frameKey;
    juce::Image frameImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

} // namespace tf
