#pragma once
// A row of positions holding interchangeable module panels: each position's discrete parameter
// names the module (a direct child, in child order) shown there, or the empty index. A module
// occupies one position only; placing it elsewhere empties its old position. "ModuleChanged"
// tells other parts of the GUI which modules are shown.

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

class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static ModuleManager* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** Throws with fewer than two parameters. */
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                  const std::vector<std::uint32_t>& ids, int emptyIndex);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    DeclarativeUI::SmartComponent* GetModule(std::size_t index) const { return mModules[index]; }
    std::size_t GetNbModules() const { return mModules.size(); }

private:
    float EmptyValue(std::size_t position);
    int ItemAt(std::size_t position) { return GetParameterController(mIds[position])->GetCurrentItem(); }

    int mEmptyIndex;
    float mPositionFraction = 0.0f;
    std::vector<std::uint32_t> mIds;
    std::vector<DeclarativeUI::SmartComponent*> mModules;
    std::vector<int> mLastIndex;
    DeclarativeUI::Signal<void(int, int)> mModuleChanged;
};

} // namespace Velmora::JuceVelmoraLib
