/*
 * Reads from the description which parameter holds each preference, binds to those parameters and
 * carries their values over to the GUI's animations. Create turns the XML into a map from kind to
 * parameter id, and the constructor binds to the ids and applies each current value once. Later
 * changes arrive through UpdateViewFromModel, the same path the constructor uses.
 */
#include "jucevelmoralib/src/PreferencesManager.h"

#include <memory>
#include <string>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/Animation.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kManagerName = "PreferencesManager";

} // namespace

std::vector<std::uint32_t> PreferencesManager::IdsOf(const std::map<std::int32_t, std::uint32_t>& preferences)
{
    std::vector<std::uint32_t> ids;
    for (const auto& entry : preferences)
        ids.push_back(entry.second);
    return ids;
}

PreferencesManager* PreferencesManager::Create(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder)
{
    std::map<std::int32_t, std::uint32_t> preferences;
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        // RapidXML gives a name as pointer and length and need not end it with a zero, so the
        // length is passed along.
        const std::string name(child->name(), child->name_size());
        std::int32_t kind = 0;
        if (name == "show-animation")
            kind = kShowAnimation;
        else if (name == "show-tooltip")
            kind = kShowTooltip;
        else
            HARVEN_THROW("preferences - Node not existing " + name);
        // A kind named twice keeps the parameter of its last element, as the map holds one entry
        // per kind.
        preferences[kind] = static_cast<std::uint32_t>(
            DeclarativeUI::GetParametersAttribute(child, kManagerName, builder.GetRootAttribute()).mParamId);
    }
    return new PreferencesManager(builder, preferences);
}

void PreferencesManager::Register()
{
    DeclarativeUI::SharedComponentTable::Instance().Register(
        "preferences", [](const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder) {
            return new DeclarativeUI::OwnedSharedSet<PreferencesManager>(Create(element, builder));
        });
}

PreferencesManager* PreferencesManager::Find(const DeclarativeUI::UIBuilder& builder)
{
    return builder.GetSharedObject<PreferencesManager>("preferences");
}

// The manager is not a component, so it binds with a null one. The map and the context must be set
// before the body runs, because UpdateViewFromModel reads both.
PreferencesManager::PreferencesManager(DeclarativeUI::UIBuilder& builder,
                                       const std::map<std::int32_t, std::uint32_t>& preferences)
    : IViewControlled(&builder, IdsOf(preferences), nullptr),
      mPreferences(preferences),
      mContext(&builder.GetRootAttribute())
{
    // The preferences may have been loaded before the GUI: start from their current values.
    for (const auto& entry : mPreferences)
        UpdateViewFromModel(entry.second);
}

void PreferencesManager::UpdateViewFromModel(std::uint32_t paramId)
{
    // The map is keyed by kind, so the parameter id has to be searched for; an id that is not
    // bound falls through without effect.
    for (const auto& entry : mPreferences) {
        if (entry.second != paramId)
            continue;
        const float value = GetParameterController(paramId)->GetValue();
        if (entry.first == kShowAnimation) {
            CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION, "Update preferences show-animation ",
                                  value);
            // Any positive value counts as on: 0.5 enables the animations, 0 disables them.
            mAnimationsEnabled = value > 0.0f;
            // The action objects are of mixed types; the cast picks out the animations and passes
            // over the rest.
            for (const auto& action : mContext->mActionObjects)
                if (auto* animation = dynamic_cast<DeclarativeUI::Animation*>(action.second))
                    animation->mEnabled = mAnimationsEnabled;
        }
        return;
    }
}

} // namespace Velmora::JuceVelmoraLib
