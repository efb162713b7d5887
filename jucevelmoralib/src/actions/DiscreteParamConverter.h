#pragma once
// A non-visual node of the actions section bound to one parameter with items: it holds one value
// per item (a text, a colour text, an integer, or a text with an integer) and, whenever the
// parameter changes, emits the value of the item the parameter stands for through the signal of
// its kind. Components follow the parameter by connecting a slot to that signal.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class DiscreteParamConverter : public DeclarativeUI::IViewControlled,
                               public DeclarativeUI::Signals,
                               public DeclarativeUI::ISmartComponentListener
{
public:
    enum ValueType : std::int32_t
    {
        kString = 0,
        kColor = 1,
        kInt = 2,
        kStringInt = 3
    };

    struct Item
    {
        std::string mText;
        std::string mColor;
        std::int32_t mInt = 0;
    };

    /** Throws when the parameter has no items or their number differs from the entries (an int
        kind without entries gets the item indexes). */
    DiscreteParamConverter(const std::string& title, DeclarativeUI::IParameterControllerGenerator* builder,
                           std::uint32_t paramId, ValueType type, std::vector<Item> items);
    ~DiscreteParamConverter() override = default;

    /** Reads a "discrete_param_converter" element; description errors throw. */
    static DiscreteParamConverter* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                          DeclarativeUI::UIBuilder& builder);

    /** Emits the value of the current item; every notification emits, changed item or not. */
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    /** The connected components start with the current item's value. */
    void onAllGUILoaded() override;

    const std::vector<Item>& GetItems() const { return mItems; }

private:
    ValueType mValueType;
    std::vector<Item> mItems;
    DeclarativeUI::Signal<void(const std::string&, int)> mStringIntSignal;
    DeclarativeUI::Signal<void(const std::string&)> mStringSignal;
    DeclarativeUI::Signal<void(const std::string&)> mColorSignal;
    DeclarativeUI::Signal<void(int)> mIntSignal;
};

} // namespace Velmora::JuceVelmoraLib
