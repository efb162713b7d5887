#pragma once
// Groups of effect panels, group i belonging to the i-th bound parameter, whose item picks the
// panel shown. Two parameters never hold the same value: taking the value another one holds
// swaps the two.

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

class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static Stomps* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    /** Registers "stomps", "effect-pedals" and "stomp-cable". */
    static void RegisterElements();

    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
           const std::vector<std::uint32_t>& ids, int nbEffects);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void ResizeSmartChildren() override;

    const std::vector<DeclarativeUI::SmartComponent*>& GetGroup(std::size_t index) const { return mGroups[index]; }

private:
    /** The swap: a parameter holding the changed one's new value takes its previous value. */
    void AssignEffect(std::uint32_t paramId);

    int mNbEffects;
    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mGroups;
    std::vector<std::uint32_t> mIds;
    std::map<std::uint32_t, float> mLastValues;
    bool mLoaded = false;
};

} // namespace Velmora::JuceVelmoraLib
