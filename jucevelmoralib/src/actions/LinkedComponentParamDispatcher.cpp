/*
 * Makes a set of linked parameters follow a master parameter. Create builds the candidate ids from
 * a prefix and a count, SetStatus then sorts them into linked, unlinked or master, and
 * ParamChanged moves the linked ones when the master reports a value. They either take over the
 * master's value or shift by its change, and the result is written to the parameter or only
 * announced by signal. Until a master is chosen, reported changes have no effect.
 */
#include "jucevelmoralib/src/actions/LinkedComponentParamDispatcher.h"

#include <cmath>
#include <cstdlib>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {
const char* const kCreateLocation = "Velmora::JuceVelmoraLib::LinkedComponentParamDispatcher::Create";
}

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(const std::string& title,
                                                               IParameterControllerGenerator* builder,
                                                               const std::vector<std::uint32_t>& ids,
                                                               bool signalMode, bool absoluteLink)
    : ISmartComponentListener(title), IViewControlled(builder, ids, nullptr), mSignalMode(signalMode),
      mAbsoluteLink(absoluteLink)
{
    RegisterSignal<void(int, float)>("lcpd_updateparam", e_void_int_float, &mUpdateSignal);
    RegisterSlot<void(int, int)>("LinkedComponentParamDispatcherStatus", e_void_int_int,
                                 [this](int index, int status) { SetStatus(index, status); });
    RegisterSlot<void(int, float)>("lcpdParamChanged", e_void_int_float,
                                   [this](int id, float value) { ParamChanged(id, value); });
}

LinkedComponentParamDispatcher* LinkedComponentParamDispatcher::Create(const rapidxml::xml_node<>* element,
                                                                       const std::string& title, UIBuilder& builder)
{
    // Direct writing is the default: a missing attribute or another text leaves this false.
    bool signalMode = false;
    if (const rapidxml::xml_attribute<>* mode = element->first_attribute(ActionNames::kUpdateMode.c_str()))
        signalMode = std::string(mode->value()) == ActionNames::kUpdateModeSignal;
    const rapidxml::xml_attribute<>* prefix = element->first_attribute(ActionNames::kParamPrefix.c_str());
    if (prefix == nullptr)
        HARVEN_THROW_AT("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix", kCreateLocation);
    const rapidxml::xml_attribute<>* count = element->first_attribute(ActionNames::kParamsCount.c_str());
    if (count == nullptr)
        HARVEN_THROW_AT("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count", kCreateLocation);
    const int members = std::atoi(count->value());
    bool absolute = false;
    if (const rapidxml::xml_attribute<>* link = element->first_attribute(ActionNames::kAbsoluteLink.c_str()))
        absolute = std::atoi(link->value()) == 1;
    std::vector<std::uint32_t> ids;
    // Names are numbered from 1: the prefix Vol with a count of 3 asks for Vol1, Vol2 and Vol3. A
    // count that std::atoi cannot read is 0 and gives no ids.
    for (int i = 1; i <= members; ++i) {
        bool internal = false;
        ids.push_back(builder.GetParamIdFromText("", prefix->value() + std::to_string(i), internal));
    }
    return new LinkedComponentParamDispatcher(title, &builder, ids, signalMode, absolute);
}

void LinkedComponentParamDispatcher::SetStatus(int index, int status)
{
    const std::int64_t id = GetParamIdFromIdx(index);
    const auto member = static_cast<std::uint32_t>(id);
    switch (status) {
    case kUnlinked:
        mLinkedParamIds.erase(member);
        break;
    case kLinked:
        mLinkedParamIds.insert(member);
        break;
    case kMaster:
        mMasterParamId = id;
        // The present value becomes the reference, so the next change is measured from here and
        // merely choosing a master moves nothing.
        mLastMasterValue = GetParameterController(member)->GetValue();
        // The master must not stay among the followers, or it would be moved by its own change.
        mLinkedParamIds.erase(member);
        break;
    default:
        break;
    }
}

void LinkedComponentParamDispatcher::ParamChanged(int paramId, float value)
{
    if (mMasterParamId == -1 || static_cast<std::uint32_t>(paramId) != static_cast<std::uint32_t>(mMasterParamId))
        return;
    // A last value of -1 means there is no reference yet, so the first change shifts nothing.
    const float delta = mLastMasterValue == -1.0f ? 0.0f : value - mLastMasterValue;
    // Stored before the followers move, and even when none is linked, so the next change is
    // measured from this value.
    mLastMasterValue = value;
    // A follower written here reports its own change, which is not the master's: no loop.
    const std::set<std::uint32_t> followers = mLinkedParamIds;
    // The loop runs over a copy, so a status change set off by a write or a signal cannot disturb
    // the iteration.
    for (const std::uint32_t follower : followers) {
        const float current = GetParameterController(follower)->GetValue();
        // In relative mode a master going from 0.5 to 0.6 moves a follower from 0.2 to 0.3. One at
        // 0.95 stops at 1, and the same step back then takes it to 0.9.
        float target = mAbsoluteLink ? value : current + delta;
        // The negated test also catches NaN and turns it into 0.
        if (!(target >= 0.0f))
            target = 0.0f;
        else if (target > 1.0f)
            target = 1.0f;
        // A follower already at its target, for instance held at a limit, causes no write and no
        // signal.
        if (target == current)
            continue;
        if (mSignalMode)
            mUpdateSignal(static_cast<int>(follower), target);
        else
            SetParamValueForId(follower, target, true);
    }
}

} // namespace Velmora::JuceVelmoraLib
