#pragma once
// ParamSelector: the editor element "param-selector", a text field bound to a mapped control of
// the macro and mapping pages. It shows the destination the control drives at one mapping
// position; a click opens a menu of the possible destinations, and choosing one maps it. Without
// a mapping position it stands for a whole macro, and a click selects that macro for editing (a
// second click clears the selection). The mapping manager rewrites its text when a destination
// changes; the slot "Reset" clears its destination. Message thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"

namespace Velmora::WrapperLib {

struct ParamSelectorSettings
{
    std::string mParamName;          ///< the mapped control's name
    bool mShowPopup = true;          ///< "show-popup"
    std::int32_t mMappingIndex = -1; ///< "mapping-index"; -1: the selector stands for a macro
    std::int32_t mIndirection = 0;   ///< "indirection"
    bool mShowPrefix = false;        ///< "show-prefix": destinations shown with their slot prefix
};

class ParamSelector : public JuceVelmoraLib::DeclarativeUI::SmartComponent, public IMappingSelector
{
public:
    /** Menus longer than this are split into sub-menus of this many items. */
    static constexpr std::size_t kItemsPerSubMenu = 20;

    /** Reads the element's parameter attributes and its four settings; errors throw. */
    static ParamSelector* Create(const rapidxml::xml_node<>* element, const std::string& name, ParamMappingMgr* mapping,
                                 const JuceVelmoraLib::DeclarativeUI::SmartComponentAttribute& context);

    /** Registers with `mapping` (may be null) for its control's text updates. */
    ParamSelector(const std::string& name, ParamMappingMgr* mapping, const ParamSelectorSettings& settings);
    ~ParamSelector() override;

    /** Shows "-" and clears the destination at the selector's mapping position. */
    void Reset();

    // IMappingSelector
    void SetText(const std::string& text) override;
    std::int32_t GetMappingIndex() const override { return mSettings.mMappingIndex; }
    bool ShowsPrefix() const override { return mSettings.mShowPrefix; }
    void OnMappingManagerGone() override { mMapping = nullptr; }

    const ParamSelectorSettings& GetSettings() const { return mSettings; }

    void mouseDown(const juce::MouseEvent& event) override;

    /** The destination menu over `choices` (parameter name, menu text), items numbered from 1, the
        one whose text is `shown` ticked; split into "Part n" sub-menus and a last "Live" one when
        longer than kItemsPerSubMenu. */
    static juce::PopupMenu BuildMenu(const std::vector<std::pair<std::string, std::string>>& choices,
                                     const std::string& shown);
    /** Applies the menu's answer: 0 (dismissed) changes nothing. */
    void ApplyChoice(int result, const std::vector<std::pair<std::string, std::string>>& choices);

private:
    ParamMappingMgr* mMapping;
    ParamSelectorSettings mSettings;
};

} // namespace Velmora::WrapperLib
