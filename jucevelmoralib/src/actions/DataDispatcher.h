#pragma once
// A non-visual node of the actions section that watches one source parameter and passes its value
// on whenever it changes. Block mode (the element has "data_block" children): the source's data,
// read as 32-bit floats, is cut into consecutive pieces, each sent to one target (a single float
// as its value, a longer piece as its data value) or skipped. Single mode: one target follows the
// source by normalised value, or by item index plus an offset for a target with items, optionally
// only while the target stands at a given item.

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

class DataDispatcher : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    struct DataBlock
    {
        std::int32_t mParamId = -1; ///< -1: a skip, or a target name that did not resolve
        std::int32_t mSize = 4;     ///< bytes
    };

    /** `ids`: the source, then every block's target that resolved. */
    DataDispatcher(const std::string& title, DeclarativeUI::IParameterControllerGenerator* builder,
                   const std::vector<std::uint32_t>& ids, std::vector<DataBlock> blocks, bool hasDataBlocks,
                   float ifDestEquals, float destOffset);
    ~DataDispatcher() override = default;

    /** Reads a "data_dispatcher" element; description errors throw. */
    static DataDispatcher* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                  DeclarativeUI::UIBuilder& builder);
    static void GetDispatchDataBlocks(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder,
                                      std::vector<DataBlock>& blocks);

    /** Acts only on the source's changes. */
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    void DispatchBlocks();
    void FollowSource(std::uint32_t target);

    std::int32_t mSourceParamId;
    bool mHasDataBlocks;
    std::vector<DataBlock> mDataBlocks;
    float mIfDestEquals;
    float mDestOffset;
};

} // namespace Velmora::JuceVelmoraLib
