// The JUCE library paints a small component tree with text into an image without a display.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

// Renders a small tree of components in memory and checks the result by its pixels, with no window
// involved. A black parent of 160 by 60 holds a dark blue child that draws white text; the test
// paints the parent, which brings the child along, and sorts the pixels by colour.
class Label : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::darkblue);
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(18.0f));
        g.drawText("Harven 3", getLocalBounds(), juce::Justification::centred);
    }
};

class Panel : public juce::Component
{
public:
    Panel()
    {
        addAndMakeVisible(mLabel);
        setSize(160, 60);
        mLabel.setBounds(20, 10, 120, 40);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

private:
    Label mLabel;
};

} // namespace

TEST(JuceHeadless, PaintsComponentTreeWithTextIntoImage)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Panel panel;
    juce::Image image(juce::Image::RGB, panel.getWidth(), panel.getHeight(), true);
    {
        // The inner scope ends the drawing context before the pixels are read.
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
    }

    int background = 0, child = 0, text = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            // Dark blue has a brightness of 139/255, about 0.55, so it must be matched before the
            // brightness test or the child's background would count as text.
            const auto c = image.getPixelAt(x, y);
            if (c == juce::Colours::black) ++background;
            else if (c == juce::Colours::darkblue) ++child;
            else if (c.getBrightness() > 0.5f) ++text;
        }
    EXPECT_GT(background, 0);
    EXPECT_GT(child, 0);
    EXPECT_GT(text, 20) << "the text left no bright pixels: fonts did not render";
}
