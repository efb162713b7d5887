#pragma once
// An effect chain: a pedal position followed by effect slots laid out left to right. Parameters
// choose the pedal, the effect of each slot and the output routing; the widget shows the chosen
// pedal and effect panels and the cable pictures that join the active positions.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct ImageSet
    {
        std::string in;
        std::vector<std::string> out;       ///< one per slot number, from 1
        std::vector<std::string> directOut; ///< one per slot number, from 1
        std::vector<std::string> link;      ///< link k joins positions k apart
        std::string noStomp;
        std::string noStompDirect;
        int slotWidth = 0;
    };

    static EffectPedals* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    /** The attribute names Create reads. */
    static const DeclarativeUI::AttributeNames& Attributes();
    static ImageSet GetImageSet(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);

    /** Throws with fewer than two parameters (routing and pedal). */
    EffectPedals(const std::string& name, const ImageSet& images, DeclarativeUI::IParameterControllerGenerator& builder,
                 const std::vector<std::uint32_t>& ids);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void ResizeSmartChildren() override;
    /** Shows the cable pictures of the active positions. */
    void UpdateCables();

    const std::vector<int>& GetChain() const { return mChain; }
    DeclarativeUI::SmartComponent* GetInCable(int position) const { return mInCables[static_cast<std::size_t>(position)]; }
    DeclarativeUI::SmartComponent* GetLinkCable(int from, int distance) const
    {
        return mLinkCables[static_cast<std::size_t>(from)][static_cast<std::size_t>(distance - 1)];
    }
    DeclarativeUI::SmartComponent* GetOutCable(int position, bool routed) const
    {
        return (routed ? mOutCables : mDirectOutCables)[static_cast<std::size_t>(position)];
    }
    DeclarativeUI::SmartComponent* GetNoStompCable(bool routed) const { return routed ? mNoStomp : mNoStompDirect; }

private:
    int ItemOf(std::uint32_t id) { return GetParameterController(id)->GetCurrentItem(); }
    /** A cable picture recorded as a child, shown. */
    DeclarativeUI::SmartComponent* AddCable(const std::string& name, const std::string& image, int x, int y, int extraW,
                                            int extraH, bool atBack);

    ImageSet mImages;
    float mSlotRatio;
    std::uint32_t mRoutingId;
    std::uint32_t mPedalId;
    std::vector<std::uint32_t> mSlotIds;
    int mPositions;
    std::vector<DeclarativeUI::SmartComponent*> mPedals;
    std::vector<DeclarativeUI::SmartComponent*> mEffects;
    std::vector<DeclarativeUI::SmartComponent*> mInCables;
    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mLinkCables;
    std::vector<DeclarativeUI::SmartComponent*> mOutCables;
    std::vector<DeclarativeUI::SmartComponent*> mDirectOutCables;
    DeclarativeUI::SmartComponent* mNoStomp = nullptr;
    DeclarativeUI::SmartComponent* mNoStompDirect = nullptr;
    std::vector<int> mChain;
};

} // namespace Velmora::JuceVelmoraLib
