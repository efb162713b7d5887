/*
 * Shows one effect panel per slot of an effect chain and keeps two slots from holding the same
 * effect. After the children are loaded they are sorted into groups by name and the parameter
 * values are remembered. From then on a parameter change first goes through AssignEffect, which
 * swaps values on a clash, and then each slot's current item picks the visible panel of its group.
 * The pedals and cables of the picture are registered here too.
 */
#include "jucevelmoralib/src/widgets/Stomps.h"

#include <algorithm>

#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/EffectPedals.h"
#include "jucevelmoralib/src/widgets/StompCable.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementStomps = "stomps";
const std::string kElementEffectPedals = "effect-pedals";
const std::string kElementStompCable = "stomp-cable";
const std::string kAttrNbEffects = "nb-effects";

} // namespace

void Stomps::RegisterElements()
{
    ElementTable& table = ElementTable::Instance();
    table.RegisterElement(
        kElementStomps,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()).Add({kAttrNbEffects}));
    table.RegisterElement(
        kElementEffectPedals,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return EffectPedals::Create(element, name, builder);
        },
        EffectPedals::Attributes());
    table.RegisterElement(
        kElementStompCable,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return StompCable::Create(element, name, builder);
        },
        StompCable::Attributes());
}

Stomps* Stomps::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    const rapidxml::xml_attribute<>* effects = element->first_attribute(kAttrNbEffects.c_str());
    // Must come before effects is dereferenced, as the attribute lookup returns null when it is
    // missing.
    xml_tools::RequireAttribute(effects, __FILE__, __LINE__, kAttrNbEffects);
    return new Stomps(name, builder, params.mIds, StrictStoi(effects->value()));
}

// A negative count is raised to 0 for the group list, because the cast to size_t would make it
// enormous.
Stomps::Stomps(const std::string& name, IParameterControllerGenerator& builder, const std::vector<std::uint32_t>& ids,
               int nbEffects)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mNbEffects(nbEffects),
      mGroups(static_cast<std::size_t>(std::max(nbEffects, 0))), mIds(ids)
{
}

void Stomps::UpdateAfterChildrenLoading()
{
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i) {
        SmartComponent* child = GetSmartChild(i);
        const std::string name = child->getName().toStdString();
        if (name.rfind("Effect", 0) != 0)
            continue;
        // The group is the name's last digit: "Effect2" and "Effect12" both join group 2.
        const int k = StrictStoi(name.substr(name.size() - 1));
        if (k >= 1 && k <= mNbEffects) {
            // The position within the group is the child order, and it has to match the
            // parameter's item order, since the item number is used as index later.
            mGroups[static_cast<std::size_t>(k - 1)].push_back(child);
            child->setVisible(false);
            child->setAlwaysOnTop(true);
        }
    }
    // AssignEffect needs the value a slot had before a change, so the starting values are recorded
    // here.
    for (const std::uint32_t id : mIds)
        mLastValues[id] = GetParameterController(id)->GetValue();
    mLoaded = true;
}

// Slots at 0.2 and 0.5 show the swap: when the first changes to 0.5, the second receives the first
// one's old 0.2.
void Stomps::AssignEffect(std::uint32_t paramId)
{
    const float x = GetParameterController(paramId)->GetValue();
    const float previous = mLastValues[paramId];
    for (auto& [id, value] : mLastValues)
        if (id != paramId && value == x) {
            // The remembered value is updated along with the parameter, so the next clash is
            // judged on current values.
            value = previous;
            SetParamValueForId(id, previous, false);
        }
    mLastValues[paramId] = x;
}

void Stomps::UpdateViewFromModel(std::uint32_t paramId)
{
    // Before loading has finished there are no groups and no previous values to compare with.
    if (!mLoaded)
        return;
    if (std::find(mIds.begin(), mIds.end(), paramId) != mIds.end())
        AssignEffect(paramId);
    // Everything is hidden first, so the panel of the former selection goes away without being
    // tracked.
    for (auto& group : mGroups)
        for (SmartComponent* panel : group)
            panel->setVisible(false);
    for (std::size_t i = 0; i < mIds.size() && i < mGroups.size(); ++i) {
        const int d = GetParameterController(mIds[i])->GetCurrentItem();
        // An item number without a panel leaves that slot empty.
        if (d >= 0 && static_cast<std::size_t>(d) < mGroups[i].size())
            mGroups[i][static_cast<std::size_t>(d)]->setVisible(true);
    }
    repaint();
}

void Stomps::ResizeSmartChildren()
{
    // The base class handles the children first; the refresh afterwards restores which panels are
    // visible.
    SmartComponent::ResizeSmartChildren();
    if (mNbEffects > 0)
        UpdateViewFromModel(0);
}

} // namespace Velmora::JuceVelmoraLib
