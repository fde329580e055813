#pragma once

#include "PresetTestSupport.h"

#include "art/TarnfellArtData.h"
#include "framework/ArtStore.h"
#include "framework/Skin.h"
#include "presets/PresetBrowser.h"

// A browser over the whole design at scale 1, on a temporary presets root.
struct BrowserFixture : testing::Test
{
    TemporaryPresetRoot root;
    TarnfellProcessor processor { root.root() };
    qv::Skin skin;
    tf::PresetBrowser browser { processor, skin };
    tf::PresetBrowser* subject = &browser;     // the browser the helpers below look at

    BrowserFixture()
    {
        browser.setBounds (0, 0, 1152, 768);
        browser.setDesignArea ({ 0.0f, 0.0f, 1152.0f, 768.0f }, 1.0f);
    }

    // A user preset file as another program would leave it.
    juce::File writePreset (const juce::String& folder, const juce::String& name)
    {
        auto dir = folder.isEmpty() ? root.root() : root.root().getChildFile (folder);
        dir.createDirectory();
        auto file = dir.getChildFile (name + ".tarnfell");
        processor.buildPresetXml()->writeTo (file);
        return file;
    }

    void makeFolder (const juce::String& folder) { root.root().getChildFile (folder).createDirectory(); }

    void fillFolder (const juce::String& folder, int count)
    {
        makeFolder (folder);
        for (int i = 0; i < count; ++i)
            writePreset (folder, "TONE " + juce::String (i).paddedLeft ('0', 3));
    }

    int rowOf (const juce::String& name) const
    {
        const auto& rows = subject->getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return (int) i;
        return -1;
    }

    int slotOf (int kind, int row, int preset = -1) const
    {
        const auto& slots = subject->getSlots();
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].kind == kind && slots[i].row == row && (preset < 0 || slots[i].preset == preset))
                return (int) i;
        return -1;
    }

    // The visible lines as "F F - F | U P×22 D": F folder, P preset, U and D scroll keys, - divider, | next column.
    std::string slotString() const
    {
        std::string out;
        int column = 0, run = 0;
        auto flush = [&] {
            if (run > 0)
                out += run == 1 ? " P" : " P×" + std::to_string (run);
            run = 0;
        };
        for (const auto& s : subject->getSlots())
        {
            if (s.column != column)
            {
                flush();
                out += " |";
                column = s.column;
            }
            if (s.kind == tf::PresetBrowser::Slot::presetLine)
            {
                ++run;
                continue;
            }
            flush();
            static const char* letters[] = { " -", " F", " P", " U", " D" };
            out += letters[s.kind];
        }
        flush();
        return out.empty() ? out : out.substr (1);
    }
};

// The product's own art, for painting the panel as users see it.
struct ProductArt
{
    qv::ArtSource source { TarnfellArtData::namedResourceList, TarnfellArtData::namedResourceListSize,
                           TarnfellArtData::getNamedResource };
    qv::ArtStore store { source };
    qv::Skin skin { &store };
};

inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, { x, y }, now, 1, false };
}

inline juce::MouseWheelDetails wheelOf (float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    return w;
}

// Art made in the test: images by resource name ("presetsTape1x_png"), served through an art table.
struct SyntheticArt
{
    SyntheticArt() { current() = this; }
    ~SyntheticArt() { current() = nullptr; }

    SyntheticArt& add (const juce::String& resourceName, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        names.add (resourceName);
        blocks.add (out.getMemoryBlock());
        return *this;
    }

    qv::Skin& skin()
    {
        pointers.clear();
        for (const auto& n : names)
            pointers.push_back (n.toRawUTF8());
        source = { pointers.data(), (int) pointers.size(), &lookup };
        store = std::make_unique<qv::ArtStore> (source);
        built = qv::Skin (store.get());
        return built;
    }

    static juce::Image solid (int w, int h, juce::Colour c)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), c);
        return image;
    }

    static const char* lookup (const char* name, int& size)
    {
        auto* self = current();
        const auto i = self != nullptr ? self->names.indexOf (juce::String::fromUTF8 (name)) : -1;
        size = i >= 0 ? (int) self->blocks.getReference (i).getSize() : 0;
        return i >= 0 ? static_cast<const char*> (self->blocks.getReference (i).getData()) : nullptr;
    }

    static SyntheticArt*& current()
    {
        static SyntheticArt* instance = nullptr;
        return instance;
    }

    juce::StringArray names;
    juce::Array<juce::MemoryBlock> blocks;
    std::vector<const char*> pointers;
    qv::ArtSource source {};
    std::unique_ptr<qv::ArtStore> store;
    qv::Skin built;
};

// A glyph strip of 41 cells whose glyph i has ink in columns i % 4 to i % 4 + 3 (none for "%" and the space),
// plus a column of alpha 40 just after, which is not ink.
inline juce::Image syntheticGlyphStrip (int cellWidth, int height, juce::Colour ink = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, cellWidth * 41, height, true);
    for (int g = 0; g < 41; ++g)
    {
        if (g == 13 || g == 14)
            continue;
        const auto first = g % 4;
        for (int y = 0; y < height; ++y)
        {
            for (int k = first; k <= first + 3 && k < cellWidth; ++k)
                image.setPixelAt (g * cellWidth + k, y, ink);
            if (first + 4 < cellWidth)
                image.setPixelAt (g * cellWidth + first + 4, y, ink.withAlpha ((juce::uint8) 40));
        }
    }
    return image;
}
