#pragma once

#include "framework/ArtStoreCache.h"
#include "framework/LookAndFeel.h"
#include "framework/Skin.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv
{

// The base of a product's editor: shared art, the kit's look, and a design space mapped into the window.
// The derived editor builds its controls, calls setInitialSize last, and places them in layoutContent.
class EditorBase : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    class AboutPanel;

    // The maker's badge; a click opens the about panel.
    class LogoBadge : public juce::Button
    {
    public:
        LogoBadge();
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        const Skin* skin = nullptr;
    };

    EditorBase (juce::AudioProcessor& processor, const ArtSource& source, int designWidth, int designHeight);
    ~EditorBase() override;

    void setInitialSize();
    juce::Rectangle<int> getDesignArea() const;
    float getDesignScale() const;
    juce::Rectangle<int> designToPixels (const juce::String& artName, juce::Rectangle<float> fallback) const;
    juce::Rectangle<int> getContentArea() const;
    juce::Rectangle<int> getLogoArea() const;
    void paintBackdrop (juce::Graphics&);
    void showAbout();
    void releaseArtMemory();

    const Skin& getSkin() const noexcept                { return skin; }
    LogoBadge& getLogoBadge() noexcept                  { return logoBadge; }
    AboutPanel* getAboutPanel() const noexcept          { return aboutPanel.get(); }

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;

    virtual void layoutContent (juce::Rectangle<int> contentArea);
    virtual void artMemoryReleased();

private:
    void timerCallback() override;

    std::unique_ptr<AboutPanel> aboutPanel;
    std::shared_ptr<ArtStoreCache> artCache;
    Skin skin;
    LogoBadge logoBadge;
    LookAndFeel lookAndFeel;
    int designWidth = 0, designHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};

} // namespace qv
