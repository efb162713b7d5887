#pragma once
// A routing matrix: `MatrixLine` is one row of on/off cells bound to one parameter whose integer
// value is a bit field (bit i set: cell i on; a click toggles it), `MatrixHighlight` the container
// of the rows that draws the grid through the cell centres and emphasises the row and the column
// under the pointer, which the rows report to it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Attribute
    {
        std::string onImage;
        std::string offImage;
        std::int32_t mask = 0;
        std::int32_t columns = 24;
        bool mouseToParent = true;
    };
    static constexpr const char* kValueProperty = "MatrixLinevalue";

    static MatrixLine* Create(const rapidxml::xml_node<>* element, const std::string& name,
                              DeclarativeUI::SmartComponent* parent, DeclarativeUI::UIBuilder& builder);
    static Attribute GetMatrixLineAttribute(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);
    /** Registers "matrixline" and "matrixhighlight". */
    static void RegisterElements();

    MatrixLine(const std::string& name, const Attribute& attribute,
               DeclarativeUI::IParameterControllerGenerator& generator, std::uint32_t paramId);

    /** The pointer is over the line itself, children excluded. */
    bool IsMouseOverLine() const { return isMouseOver(false); }
    /** The x of cell `index` and the column spacing of the current layout. */
    int CellX(int index) const;
    float GetColumnSpacing() const { return mSpacing; }
    const Attribute& GetAttribute() const { return mAttribute; }
    std::int32_t GetLastValue() const { return mLastValue; }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    std::map<std::string, std::string> GetStateProperties() override;
    bool SetStateProperties(const std::map<std::string, std::string>& properties) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    std::int32_t Bits();
    void DrawLine(juce::Graphics& g, std::int32_t bits);

    std::uint32_t mParamId;
    std::int32_t mLastValue = 0;
    Attribute mAttribute;
    float mSpacing = 0.0f;
};

class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Attribute
    {
        std::int32_t columns = 0;
        juce::Colour line{0x00000000u};
        juce::Colour highlight{0x00000000u};
    };

    static MatrixHighlight* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                   DeclarativeUI::UIBuilder& builder);
    static Attribute GetMatrixHighlightAttribute(const rapidxml::xml_node<>* element,
                                                 DeclarativeUI::UIBuilder& builder);

    MatrixHighlight(const std::string& name, const Attribute& attribute);

    /** The column whose centre is within half a column spacing of `x`, or -1. */
    int ColumnAt(int x) const;
    const std::vector<int>& GetColumnCentres() const { return mColumnCentres; }
    const std::vector<int>& GetRowTops() const { return mRowTops; }
    int GetHoveredColumn() const { return mHoveredColumn; }
    int GetHoveredRowTop() const { return mHoveredRowTop; }
    bool IsHovered() const { return mHover; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& event) override;
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& event) override;

private:
    Attribute mAttribute;
    int mRowCount = 0;
    std::vector<int> mColumnCentres;
    std::vector<int> mRowTops;
    int mFirstRowX = 0;
    int mRowHeight = 0;
    int mHalfRow = 0;
    float mSpacing = 0.0f;
    int mHoveredColumn = 0;
    int mHoveredRowTop = 0;
    bool mHover = false;
    int mLoadHeight = 0;
};

} // namespace Velmora::JuceVelmoraLib
