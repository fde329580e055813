#pragma once

#include "framework/EditorBase.h"

namespace qv
{

// Who made the plug-in, and where to find them. Everything in it draws in vector form.
class EditorBase::AboutPanel : public juce::Component
{
public:
    AboutPanel();
    ~AboutPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label& getNameLabel() noexcept            { return nameLabel; }
    juce::Label& getVersionLabel() noexcept         { return versionLabel; }
    juce::Label& getNoteLabel() noexcept            { return noteLabel; }
    juce::TextButton& getWebSiteButton() noexcept   { return webSiteButton; }
    juce::TextButton& getCloseButton() noexcept     { return closeButton; }

    // The maker's site, without its scheme; the button opens it over a secure connection.
    static juce::String getWebSiteHost();

private:
    LookAndFeel lookAndFeel;
    juce::Label nameLabel, versionLabel, noteLabel;
    juce::TextButton webSiteButton, closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

} // namespace qv
