#pragma once
// What the skin tests share: JUCE started without a display, the repository's resources/ as the
// resources folder, the logger captured, the fixture descriptions and pixel helpers.

#include <gtest/gtest.h>

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/GuiLogCapture.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

inline const std::string kResourcesFolder = std::string(HARVEN_SOURCE_DIR) + "/resources/";
inline const std::string kFixturesFolder = std::string(HARVEN_SOURCE_DIR) + "/tests/jucevelmoralib/skin/fixtures/";

/** A fixture description of the "fixtures" folder, parsed; its "rootnode" element. */
class Fixture
{
public:
    explicit Fixture(const std::string& name)
    {
        mRoot = Velmora::XmlTools::LoadXmlFile(kFixturesFolder + name, mDocument, mBuffer);
        EXPECT_NE(mRoot, nullptr) << name;
    }
    rapidxml::xml_node<>* Root() const { return mRoot; }

    /** The child element of the root whose `attribute` is `value`. */
    rapidxml::xml_node<>* Child(const char* attribute, const std::string& value) const
    {
        for (rapidxml::xml_node<>* node = mRoot->first_node(); node != nullptr; node = node->next_sibling()) {
            const rapidxml::xml_attribute<>* a = node->first_attribute(attribute);
            if (a != nullptr && value == a->value())
                return node;
        }
        ADD_FAILURE() << "no fixture element with " << attribute << "=" << value;
        return nullptr;
    }

private:
    rapidxml::xml_document<> mDocument;
    std::string mBuffer;
    rapidxml::xml_node<>* mRoot = nullptr;
};

/** JUCE, resources and log capture for one test (each test runs in its own process). */
class SkinTest : public ::testing::Test
{
protected:
    SkinTest()
    {
        Platform::SetHomeFolderOverride(mHome.Path());
        Velmora::Resources::Instance()->SetResourcesFolder(kResourcesFolder);
    }
    ~SkinTest() override
    {
        // The skin singletons hold JUCE fonts and images: they go before JUCE shuts down.
        using namespace Velmora::JuceVelmoraLib;
        ALookAndFeel::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
        AFont::DestroyInstance();
        AColour::DestroyInstance();
        Platform::SetHomeFolderOverride("");
    }

    TempFolder mHome;
    juce::ScopedJuceInitialiser_GUI mJuce;
    GuiLogCapture mLog;
};

/** Expects `call` to throw a Velmora::CException whose message is `message`. */
template <class Call>
void ExpectCException(Call&& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const Velmora::CException& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

/** An image of `width` x `height` filled with `background`, painted by `paint`. */
template <class Paint>
juce::Image Painted(int width, int height, juce::Colour background, Paint&& paint)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(background);
    paint(g);
    return image;
}

/** Number of pixels of `image` inside `area` that differ from `colour`. */
inline int PixelsOtherThan(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y) != colour ? 1 : 0;
    return count;
}

/** True when the two colours differ by at most `tolerance` in every channel. */
inline bool Near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}
