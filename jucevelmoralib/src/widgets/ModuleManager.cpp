/*
 * Shows module panels side by side by following discrete parameters, one per position.
 * UpdateAfterChildrenLoading collects the child panels and runs UpdateViewFromModel for each
 * parameter id; later parameter changes go through the same method. It compares the new item with
 * mLastIndex to decide which panel to hide, empties another position holding the same panel, then
 * lays out the occupied positions. The children have to be collected first, since an item is
 * checked against their number.
 */
#include "jucevelmoralib/src/widgets/ModuleManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementModuleManager = "modulemanager";
const std::string kAttrEmptyIndex = "empty-index";

} // namespace

void ModuleManager::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementModuleManager,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrEmptyIndex}));
}

ModuleManager* ModuleManager::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    // A missing attribute gives 0, and so does text that atoi cannot read as a number.
    const rapidxml::xml_attribute<>* empty = element->first_attribute(kAttrEmptyIndex.c_str());
    return new ModuleManager(name, builder, params.mIds, empty != nullptr ? std::atoi(empty->value()) : 0);
}

// mLastIndex starts with the empty index in each position, so the first update finds no earlier
// module to hide.
ModuleManager::ModuleManager(const std::string& name, IParameterControllerGenerator& builder,
                             const std::vector<std::uint32_t>& ids, int emptyIndex)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mEmptyIndex(emptyIndex), mIds(ids),
      mLastIndex(ids.size(), emptyIndex)
{
    if (ids.size() < 2)
        HARVEN_THROW("Module Manager - This component must contain at least two modules");
    // Carries a module index, then 1 when that module is shown or 0 when it is hidden.
    RegisterSignal<void(int, int)>("ModuleChanged", e_void_int_int, &mModuleChanged);
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    mModules.clear();
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i) {
        SmartComponent* child = GetSmartChild(i);
        mModules.push_back(child);
        child->setAlwaysOnTop(true);
    }
    // Both this fraction and mModules must be set before the updates below, which use them to
    // check and place the panels.
    mPositionFraction = 1.0f / static_cast<float>(mIds.size());
    for (const std::uint32_t id : mIds)
        UpdateViewFromModel(id);
    // The first updates had no earlier module to hide, so panels that no position names are hidden
    // here.
    for (std::size_t m = 0; m < mModules.size(); ++m) {
        bool selected = false;
        for (std::size_t p = 0; p < mIds.size(); ++p)
            selected = selected || ItemAt(p) == static_cast<int>(m);
        if (!selected)
            mModules[m]->setVisible(false);
    }
}

float ModuleManager::EmptyValue(std::size_t position)
{
    // The empty index over the module count; a single module stands alone, so the value then
    // follows the parameter's own item list (there is no module count to divide by).
    int divisor = static_cast<int>(mModules.size()) - 1;
    if (divisor < 1)
        divisor = GetParameterController(mIds[position])->GetNbItems() - 1;
    // With 5 modules and an empty index of 2 this gives 2 / 4 = 0.5.
    return divisor > 0 ? static_cast<float>(mEmptyIndex) / static_cast<float>(divisor) : 0.0f;
}

void ModuleManager::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    const int count = static_cast<int>(mModules.size());
    const int a = found != mIds.end() ? ItemAt(static_cast<std::size_t>(found - mIds.begin())) : -1;
    // The empty index is accepted even outside the module range, for instance -1. Another item out
    // of range, or an unknown id, leaves the view as it was.
    if (found == mIds.end() || (a > count - 1 && a != mEmptyIndex) || (a < 0 && a != mEmptyIndex)) {
        CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Module Manager - Incorrect index value");
        return;
    }
    const auto p = static_cast<std::size_t>(found - mIds.begin());
    const int previous = mLastIndex[p];
    mLastIndex[p] = a;
    if (a != mEmptyIndex && a != previous) {
        // A module lives in one position: the other position that held it is emptied, and no
        // longer remembers the module, so a later change there does not hide it where it now is.
        for (std::size_t q = 0; q < mIds.size(); ++q)
            if (q != p && ItemAt(q) == a) {
                SetParamValueForId(mIds[q], EmptyValue(q), false);
                mLastIndex[q] = mEmptyIndex;
            }
    }
    // Example with empty index 0: position 0 shows module 3, position 1 shows module 2, and
    // position 1 changes to 3. Position 0 is emptied above, module 2 is hidden and reported here,
    // and the loop below shows module 3 at position 1.
    if (previous != mEmptyIndex && previous != a && previous >= 0 && previous < count) {
        mModules[static_cast<std::size_t>(previous)]->setVisible(false);
        mModuleChanged(previous, 0);
    }
    // The occupied positions are all laid out and reported again, so a listener can hear 1 for a
    // module that was already visible.
    for (std::size_t i = 0; i < mIds.size(); ++i) {
        const int d = ItemAt(i);
        if (d == mEmptyIndex || d < 0 || d >= count)
            continue;
        SmartComponent* module = mModules[static_cast<std::size_t>(d)];
        // In a row 400 wide with 4 positions, position 2 starts at 400 * 0.25 * 2 = 200.
        const int x = static_cast<int>(static_cast<float>(getWidth()) * mPositionFraction * static_cast<float>(i));
        module->setTopLeftPosition(x, module->getY());
        SetSmartChildRelBounds(module, module->getX(), module->getY(), module->getWidth(), module->getHeight());
        module->setVisible(true);
        mModuleChanged(d, 1);
    }
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
