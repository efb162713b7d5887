/*
 * Ties a list of bound parameters together by writing the changed one's value into the others.
 * Create turns an XML element into a link, and the constructor calls NotifyIdx with 1 for each
 * binding. UpdateViewFromModel then does the work for one changed parameter: it reads each bound
 * controller and writes where the mode demands it. mActive and mUpdating both gate that method,
 * and ToggleLinkedViewActive runs it once per parameter for a refresh.
 */
#include "jucevelmoralib/src/DeclarativeUI/ViewLinked.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "log/Log.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

ViewLinked::ViewLinked(const std::string& title, IPresetManager* presets, IParameterControllerGenerator* builder,
                       const std::vector<std::uint32_t>& ids, std::int32_t mode)
    : ISmartComponentListener(title), IViewControlled(builder, ids, nullptr), mPresets(presets), mMode(mode),
      mParamIds(ids)
{
    RegisterSlot<void(int, int)>(kSlotParameterNotifyIdx, e_void_int_int,
                                 [this](int index, int on) { NotifyIdx(index, on); });
    RegisterSlot<void(int)>(kSlotToggleLinkedViewActive, e_void_int, [this](int on) { ToggleLinkedViewActive(on); });
    for (std::size_t i = 0; i < mBindings.size(); ++i)
        NotifyIdx(static_cast<int>(i), 1);
}

ViewLinked* ViewLinked::Create(const rapidxml::xml_node<>* element, const std::string& title, IPresetManager* presets,
                               UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, title, builder.GetRootAttribute());
    std::int32_t mode = kNotified;
    // An element without the mode attribute keeps kNotified; an unknown text throws before
    // anything is allocated.
    if (const rapidxml::xml_attribute<>* text = element->first_attribute(kAttrMode.c_str())) {
        const std::string value = text->value();
        if (value == kViewLinkedModeIncreasing)
            mode = kIncreasing;
        else if (value != kViewLinkedModeNotified)
            HARVEN_THROW("Unknown mode " + value + " for ViewLinked");
    }
    // An empty id list means the element named a single parameter, so the link falls back to
    // mParamId.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty())
        ids.push_back(static_cast<std::uint32_t>(params.mParamId));
    return new ViewLinked(title, presets, &builder, ids, mode);
}

void ViewLinked::UpdateViewFromModel(std::uint32_t paramId)
{
    if (!mActive || mUpdating)
        return;
    if (mPresets != nullptr && mPresets->IsPresetLoading())
        return;
    // If a write below leads back into this method, the flag makes the nested call return at once,
    // so one change causes one pass.
    mUpdating = true;
    const int k = GetParamIdxFromId(paramId);
    CLog::Instance()->Log("gui", 1, "Update view for param ", paramId, ", (idx:", k, ") on component ", mName);
    if (k >= 0 && IsNotified(k)) {
        const float x = GetParameterController(paramId)->GetValue();
        for (std::size_t i = 0; i < mBindings.size(); ++i) {
            const int index = static_cast<int>(i);
            const std::uint32_t q = mBindings[i].paramId;
            const float v = mBindings[i].controller->GetValue();
            // Increasing mode, with 0.6, 0.5, 0.3 and the middle one just changed: 0.6 lies before
            // it and is larger, 0.3 lies after it and is smaller, so both become 0.5.
            const bool follow = mMode == kNotified ? index != k && mBindings[i].notified && v != x
                                                   : (index > k && v < x) || (index < k && v > x);
            if (follow)
                SetParamValueForId(q, x, true);
        }
    }
    mUpdating = false;
}

void ViewLinked::ToggleLinkedViewActive(int on)
{
    const bool was = mActive;
    mActive = on > 0;
    // Switching off gets past this test too, but mActive is already false by then and each call
    // below returns immediately.
    if ((was && on != 0) || (!was && on == 0))
        return;
    for (std::uint32_t id : mParamIds)
        UpdateViewFromModel(id);
}

} // namespace Velmora::JuceVelmoraLib
