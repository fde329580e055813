/*
 * Shows the plug-in's name, version and description above two buttons, with the texts taken from
 * the build's JucePlugin_ macros. The constructor sets texts, fonts and click handlers once,
 * resized() stacks the five controls in a centred column, and paint() draws only what lies behind
 * them. Closing just hides the panel, so the same object can be shown again.
 */
#include "framework/AboutPanel.h"

#include "framework/Palette.h"

namespace qv
{

juce::String EditorBase::AboutPanel::getWebSiteHost()
{
    return juce::URL (JucePlugin_ManufacturerWebsite).getDomain();
}

EditorBase::AboutPanel::AboutPanel()
{
    // An opaque component promises to cover its whole area, which the fillAll in paint() is there
    // to do.
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);

    nameLabel.setText (JucePlugin_Name, juce::dontSendNotification);
    nameLabel.setFont (boldFont (22.0f));
    nameLabel.setColour (juce::Label::textColourId, Palette::text);
    versionLabel.setText (juce::String ("Version ") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (plainFont (14.0f));
    versionLabel.setColour (juce::Label::textColourId, Palette::textDim);
    noteLabel.setText (JucePlugin_Desc, juce::dontSendNotification);
    noteLabel.setFont (plainFont (13.0f));
    noteLabel.setColour (juce::Label::textColourId, Palette::textDim);

    for (auto* label : { &nameLabel, &versionLabel, &noteLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setMinimumHorizontalScale (0.8f);
        addAndMakeVisible (*label);
    }

    closeButton.setButtonText ("Close");
    closeButton.onClick = [this] { setVisible (false); };

    const auto host = getWebSiteHost();
    webSiteButton.setButtonText (host);
    webSiteButton.setTitle ("Open " + host);
    // The host is captured by value because the constructor's local is gone by the time of a
    // click.
    webSiteButton.onClick = [host] { juce::URL ("https://" + host).launchInDefaultBrowser(); };

    addAndMakeVisible (webSiteButton);
    addAndMakeVisible (closeButton);
}

EditorBase::AboutPanel::~AboutPanel()
{
    // Detached before the member is destroyed, because the Component base outlives it and must not
    // still refer to it.
    setLookAndFeel (nullptr);
}

void EditorBase::AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::accentDark);
    g.fillRect (0, 0, getWidth(), juce::jmin (3, getHeight()));

   #if JUCE_ASIO
    // Only a stand-alone build that carries the ASIO driver owes the notice.
    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        g.setColour (Palette::textDim);
        g.setFont (juce::Font (11.0f));
        g.drawFittedText ("ASIO is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries.",
                          getLocalBounds().removeFromBottom (30).reduced (16, 6), juce::Justification::centred, 2, 0.9f);
    }
   #endif
}

void EditorBase::AboutPanel::resized()
{
    const int column = juce::jmin (getWidth() - 24, 300);
    const int left = (getWidth() - column) / 2;
    // 166 is the height of the stack: the last row starts at 138 and is 28 high. A panel 400 wide
    // and 366 high gives a column of 300, left 50 and top 100.
    const int top = (getHeight() - 166) / 2;

    nameLabel.setBounds (left, top, column, 38);
    versionLabel.setBounds (left, top + 38, column, 28);
    noteLabel.setBounds (left, top + 66, column, 28);
    webSiteButton.setBounds (left, top + 106, column, 28);
    closeButton.setBounds (left, top + 138, column, 28);
}

} // namespace qv
