#pragma once
// PreferencesManager: ties the user's preferences, which the edit controller keeps as parameters
// saved in its preferences file, to the GUI. The "preferences" element of the description's
// shared components names the parameter of each preference; the manager is bound to them and
// reacts when one changes. "show-animation" above 0 lets the description's animations run (0
// switches every animation of the GUI off: visibility changes then happen at once);
// "show-tooltip" is bound and its changes are accepted without effect. Message thread only.

#include <cstdint>
#include <map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class PreferencesManager : public DeclarativeUI::IViewControlled
{
public:
    enum Kind : std::int32_t { kShowAnimation = 0, kShowTooltip = 1 };

    /** Reads the children of the "preferences" element; another child name throws
        "preferences - Node not existing " and the name. */
    static PreferencesManager* Create(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);
    /** Enters "preferences" in the shared-components table. */
    static void Register();
    /** The manager `builder` made from its description; null when it has none. */
    static PreferencesManager* Find(const DeclarativeUI::UIBuilder& builder);

    PreferencesManager(DeclarativeUI::UIBuilder& builder, const std::map<std::int32_t, std::uint32_t>& preferences);

    /** Applies the preference bound to `paramId`. */
    void UpdateViewFromModel(std::uint32_t paramId) override;

    /** The current "show-animation" preference (true until its parameter says otherwise). */
    bool AnimationsEnabled() const { return mAnimationsEnabled; }
    const std::map<std::int32_t, std::uint32_t>& GetPreferences() const { return mPreferences; }

private:
    static std::vector<std::uint32_t> IdsOf(const std::map<std::int32_t, std::uint32_t>& preferences);

    std::map<std::int32_t, std::uint32_t> mPreferences; ///< kind -> parameter id
    /** The builder's record, whose action objects the animations are among; not owned (the
        manager goes with the builder's shared components). */
    const DeclarativeUI::SmartComponentAttribute* mContext;
    bool mAnimationsEnabled = true;
};

} // namespace Velmora::JuceVelmoraLib
