/*
 * Holds two lists of MIDI configurations, the plug-in's own and the controller's, and resolves the
 * current one of each into a single table for the audio thread. The current configurations are
 * kept by name, and a name that is not in its list reads as the empty configuration. An assignment
 * edit works on a copy of the current plug-in configuration, stores it back under its name and
 * ends in Publish, which rebuilds the lookup by parameter together with the table. Pick-up states
 * are kept per controller index beside the configurations, and their reset counts travel to the
 * audio thread in the same table.
 */
#include "jucevelmoralib/src/Midi/MidiConfigManager.h"

#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

MidiConfigManager::MidiConfigManager()
    : mTakeoverStates(MidiAssignmentConfig::kNbAssignableControllers),
      mResetCounts(MidiAssignmentConfig::kNbAssignableControllers, 0),
      mAudioView(std::make_unique<MidiAssignmentAudioView>())
{
    // Needs mAudioView to exist already. It gives the audio thread a complete table, with no
    // parameter assigned, before any file is loaded.
    Publish();
}

MidiConfigManager::~MidiConfigManager() = default;

// An unknown name changes nothing and publishes nothing.
void MidiConfigManager::DeleteMidiConfig(const std::string& name)
{
    const std::int32_t index = FindMidiConfigIndex(name, mMidiConfigs);
    if (index == -1)
        return;
    mMidiConfigs.erase(mMidiConfigs.begin() + index);
    // After the erase the same index holds the configuration that followed the deleted one, and
    // that becomes current: with A, B, C and B current, deleting B at index 1 selects C.
    if (name == mCurrentMidiConfigName && static_cast<std::size_t>(index) < mMidiConfigs.size())
        mCurrentMidiConfigName = mMidiConfigs[index].GetName();
    Publish();
}

// Replaces the configuration called name in its place, so the order of the list stays, or appends
// config when there is none. The search uses name while the entry is later found by the name
// inside config, so the two have to agree. Each call publishes unless publication is held, as it
// is while a file is loaded.
void MidiConfigManager::SetMidiConfig(const std::string& name, const MidiAssignmentConfig& config, ConfigList& list)
{
    const std::int32_t index = FindMidiConfigIndex(name, list);
    if (index == -1)
        list.push_back(config);
    else
        list[index] = config;
    Publish();
}

void MidiConfigManager::SetMidiConfig(const std::string& name, const MidiAssignmentConfig& config)
{
    SetMidiConfig(name, config, mMidiConfigs);
}

bool MidiConfigManager::HasMidiConfig(const std::string& name, const ConfigList& list) const
{
    return FindMidiConfigIndex(name, list) != -1;
}

bool MidiConfigManager::HasMidiConfig(const std::string& name) const
{
    return HasMidiConfig(name, mMidiConfigs);
}

// Returns a reference into the list, or to mEmptyMidiConfig for an unknown name, so callers need
// no null check. Adding or deleting a configuration can invalidate the reference; the editing
// methods therefore work on a copy.
const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const std::string& name, const ConfigList& list) const
{
    const std::int32_t index = FindMidiConfigIndex(name, list);
    return index == -1 ? mEmptyMidiConfig : list[index];
}

const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const std::string& name) const
{
    return GetMidiConfig(name, mMidiConfigs);
}

std::vector<std::string> MidiConfigManager::GetMidiConfigNames() const
{
    std::vector<std::string> names;
    names.reserve(mMidiConfigs.size());
    for (const MidiAssignmentConfig& config : mMidiConfigs)
        names.push_back(config.GetName());
    return names;
}

int MidiConfigManager::GetMidiConfigNb() const
{
    return static_cast<int>(mMidiConfigs.size());
}

const MidiAssignmentConfig& MidiConfigManager::GetCurrentMidiConfig() const
{
    return GetMidiConfig(mCurrentMidiConfigName);
}

const std::string& MidiConfigManager::GetCurrentMidiConfigName() const
{
    return mCurrentMidiConfigName;
}

void MidiConfigManager::SetCurrentMidiConfig(const std::string& name)
{
    // Choosing the name that is already current keeps the pick-up states, so a controller that has
    // caught its parameter does not have to catch it again. The states are cleared before Publish
    // so that the raised reset counts go out with the new assignments.
    if (name != mCurrentMidiConfigName)
        ClearTakeoverStates();
    mCurrentMidiConfigName = HasMidiConfig(name) ? name : std::string();
    Publish();
}

// Passes no resolver, so a file that names a parameter by "param" instead of "paramid" is refused
// as a whole.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& fileName)
{
    return LoadMIDIConfigs(fileName, false, ParamNameResolver());
}

const std::string& MidiConfigManager::GetCurrentControllerMidiConfigName() const
{
    return mCurrentControllerMidiConfigName;
}

void MidiConfigManager::SetCurrentControllerMidiConfig(const std::string& name)
{
    // The controller configuration supplies the assignments the plug-in configuration leaves open,
    // so a change of it also makes the pick-up states obsolete.
    if (name != mCurrentControllerMidiConfigName)
        ClearTakeoverStates();
    mCurrentControllerMidiConfigName = HasControllerMidiConfig(name) ? name : std::string();
    Publish();
}

bool MidiConfigManager::LoadControllerMIDIConfigs(const std::string& fileName, ParamNameResolver paramNameResolver)
{
    return LoadMIDIConfigs(fileName, true, paramNameResolver);
}

const MidiAssignmentConfig& MidiConfigManager::GetCurrentControllerMidiConfig() const
{
    return GetMidiConfig(mCurrentControllerMidiConfigName, mControllerMidiConfigs);
}

bool MidiConfigManager::HasControllerMidiConfig(const std::string& name) const
{
    return HasMidiConfig(name, mControllerMidiConfigs);
}

// Changes only the relative flag; parameter, range and takeover mode stay. Without a current
// configuration this creates one, as any edit through EditableCurrentConfig does.
void MidiConfigManager::SetMIDICCRelative(bool relative, int controller, int channel)
{
    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(controller, channel);
    if (index < 0)
        return;
    MidiAssignmentConfig copy = EditableCurrentConfig();
    copy.Entry(index).mIsRelative = relative ? 1 : 0;
    StoreAsCurrent(copy);
}

// Returns a copy of about 50 KB (2080 entries of 24 bytes), which has no effect until
// StoreAsCurrent receives it. Without a current configuration the copy is an empty one under
// kFirstConfigName, or under that name with " (2)", " (3)" and so on if it is taken, so that
// storing it cannot replace an existing configuration.
MidiAssignmentConfig MidiConfigManager::EditableCurrentConfig() const
{
    if (HasMidiConfig(mCurrentMidiConfigName))
        return GetCurrentMidiConfig();
    // A configuration without a name would show in the configuration menu as an empty item.
    const auto taken = [this](const std::string& name) { return HasMidiConfig(name); };
    MidiAssignmentConfig fresh = mEmptyMidiConfig;
    fresh.SetName(taken(kFirstConfigName) ? MidiAssignmentConfig::NumberedName(kFirstConfigName, taken)
                                          : std::string(kFirstConfigName));
    return fresh;
}

// Sets the name directly instead of through SetCurrentMidiConfig, which would reject a new
// configuration not yet in the list and would clear the pick-up states of all controllers for an
// edit of one.
void MidiConfigManager::StoreAsCurrent(const MidiAssignmentConfig& config)
{
    // Current first, so the one publication of SetMidiConfig already governs with it.
    mCurrentMidiConfigName = config.GetName();
    SetMidiConfig(config.GetName(), config);
}

// Linear search; the first of several equal names wins. -1 means not found.
std::int32_t MidiConfigManager::FindMidiConfigIndex(const std::string& name, const ConfigList& list) const
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].HasName(name))
            return static_cast<std::int32_t>(i);
    return -1;
}

bool MidiConfigManager::SetMIDICCAssigned(int paramId, int controller, int channel)
{
    CLog::Instance()->Log("midi", CLog::kLevelInfo, "MidiConfigManager::SetMIDICCAssigned [CC ", controller, ",Ch",
                          channel, "]");
    // Removal goes by parameter and ignores channel. It releases only the parameter's first
    // controller, the one with the lowest index; a second controller on the same parameter stays
    // assigned.
    if (controller == -1)
    {
        int foundController = -1;
        int foundChannel = -1;
        GetMIDICCAssignedToParam(paramId, foundController, foundChannel);
        if (foundController == -1)
            return false;
        MidiAssignmentConfig copy = GetCurrentMidiConfig();
        // Only the flag is cleared. The entry keeps its old mParamId, so readers have to test
        // mAssigned as well.
        copy.Entry(MidiAssignmentConfig::GetAssignableControllerIndex(foundController, foundChannel)).mAssigned = false;
        SetMidiConfig(copy.GetName(), copy);
        ResetTakeoverState(foundController, foundChannel);
        return true;
    }
    if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel)
    {
        CLog::Instance()->Assert(false, "false", __LINE__, __FILE__, "internal");
        return false;
    }
    MidiAssignmentConfig copy = EditableCurrentConfig();
    // A channel out of range ends here, before anything is stored, so a refused edit leaves no new
    // configuration behind.
    if (!copy.Assign(controller, channel, paramId))
        return false;
    StoreAsCurrent(copy);
    // The state belongs to the parameter assigned before; kept, it could count the new parameter
    // as already caught.
    ResetTakeoverState(controller, channel);
    return true;
}

bool MidiConfigManager::ApplyMidiAssignmentChange(const void* bytes, std::size_t size)
{
    MidiAssignment change;
    if (!MidiAssignment::Read(bytes, size, change))
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, "MIDI assignment change of ", size,
                              " bytes ignored: a change holds 16");
        return false;
    }
    if (change.mController == -1)
        return SetMIDICCAssigned(change.mParamId, -1, change.mChannel);
    // Checked here so that a bad record is logged and ignored instead of reaching the assertions
    // further down.
    if (change.mController < 0 || change.mController >= MidiAssignmentConfig::kNbControllersPerChannel ||
        change.mChannel < 0 || change.mChannel >= MidiAssignmentConfig::kNbChannels)
    {
        CLog::Instance()->Log("midi", CLog::kLevelError, "MIDI assignment change ignored: controller ",
                              change.mController, " channel ", change.mChannel, " out of range");
        return false;
    }
    if (!SetMIDICCAssigned(change.mParamId, change.mController, change.mChannel))
        return false;
    // Has to follow the assignment, because Assign makes the entry absolute and would undo a
    // relative flag set earlier.
    SetMIDICCRelative(change.mRelative != 0, change.mController, change.mChannel);
    return true;
}

// The plug-in configuration wins for each controller separately; the controller configuration is
// consulted only where the plug-in entry has no parameter and useControllerConfig is set. An
// unassigned controller entry still passes on its range, 0 to 0 in a fresh one, so paramId has to
// be tested for -1 before the range is used.
void MidiConfigManager::GetAssignment(int controller, int channel, std::int32_t& paramId, float& min, float& max,
                                      bool& isRelative, std::int32_t& takeover, bool useControllerConfig) const
{
    paramId = -1;
    min = 0.0f;
    max = 1.0f;
    isRelative = false;
    takeover = kTakeoverNone;
    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(controller, channel);
    if (index < 0)
        return;
    const MidiCCAssignment& entry = GetCurrentMidiConfig().Entry(index);
    const MidiCCAssignment* source = nullptr;
    if (entry.mAssigned && entry.mParamId != -1)
    {
        source = &entry;
        paramId = entry.mParamId;
    }
    else if (useControllerConfig)
    {
        source = &GetCurrentControllerMidiConfig().Entry(index);
        paramId = source->mAssigned ? source->mParamId : -1;
    }
    if (source == nullptr)
        return;
    min = NormalizedFromMidi(static_cast<std::uint32_t>(source->mMin));
    max = NormalizedFromMidi(static_cast<std::uint32_t>(source->mMax));
    isRelative = source->mIsRelative == 1;
    takeover = source->mTakeover;
}

// For a real parameter this reads the index built by the last Publish, so it lags behind the lists
// while publication is held. Both results stay -1 when nothing is found.
void MidiConfigManager::GetMIDICCAssignedToParam(int paramId, int& controller, int& channel) const
{
    controller = -1;
    channel = -1;
    int index = -1;
    if (paramId == -1)
    {
        // The first controller that assigns no parameter.
        const MidiAssignmentConfig& config = GetCurrentMidiConfig();
        for (int i = 0; i < MidiAssignmentConfig::kNbAssignableControllers && index == -1; ++i)
            if (!config.Entry(i).mAssigned || config.Entry(i).mParamId == -1)
                index = i;
    }
    else if (const auto found = mFirstControllerOfParam.find(paramId); found != mFirstControllerOfParam.end())
    {
        index = found->second;
    }
    if (index == -1)
        return;
    // Reverses controller + channel x 130: index 137 gives controller 7 on channel 1.
    controller = index % MidiAssignmentConfig::kNbControllersPerChannel;
    channel = index / MidiAssignmentConfig::kNbControllersPerChannel;
}

// Looks at the current plug-in configuration only, and does not ask whether the entry is assigned.
// A controller of -1, meaning none, is answered before the range assertion.
bool MidiConfigManager::IsMIDICCRelative(int controller, int channel) const
{
    if (controller == -1)
        return false;
    const int index = MidiAssignmentConfig::GetAssignableControllerIndex(controller, channel);
    return index >= 0 && GetCurrentMidiConfig().Entry(index).mIsRelative == 1;
}

bool MidiConfigManager::ComputeValueFromCC(int controller, int channel, std::int32_t takeover, float target,
                                           float& value)
{
    // These modes skip the index check; the state at 0 only fills the parameter.
    if (takeover == kTakeoverNone || takeover == kTakeoverLegacyRelative)
        return ApplyTakeover(mTakeoverStates[0], takeover, target, value); // no state involved
    const int index = GetTakeoverStateIndex(controller, channel);
    if (index < 0)
        return false;
    return ApplyTakeover(mTakeoverStates[index], takeover, target, value);
}

void MidiConfigManager::ResetTakeoverState(int controller, int channel)
{
    const int index = GetTakeoverStateIndex(controller, channel);
    if (index < 0)
        return;
    mTakeoverStates[index] = TakeoverState{};
    // The table carries this count, not the state itself, so the reset reaches the audio side only
    // with the Publish that follows.
    ++mResetCounts[index];
    Publish();
}

void MidiConfigManager::ResetAllTakeoverStates()
{
    ClearTakeoverStates();
    Publish();
}

// Does not publish; each caller does so once its own change is complete.
void MidiConfigManager::ClearTakeoverStates()
{
    for (std::size_t i = 0; i < mTakeoverStates.size(); ++i)
    {
        mTakeoverStates[i] = TakeoverState{};
        ++mResetCounts[i];
    }
}

int MidiConfigManager::GetTakeoverStateIndex(int controller, int channel) const
{
    CLog* log = CLog::Instance();
    log->Assert(controller >= 0 && controller < MidiAssignmentConfig::kNbControllersPerChannel,
                "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", __LINE__, __FILE__, "internal",
                "out of range CC");
    log->Assert(channel >= 0 && channel < MidiAssignmentConfig::kNbChannels,
                "channel < MidiAssignmentConfig::kNbChannels", __LINE__, __FILE__, "internal", "out of range channel");
    const int result = controller + channel * MidiAssignmentConfig::kNbControllersPerChannel;
    log->Assert(result >= 0 && result < MidiAssignmentConfig::kNbAssignableControllers,
                "result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers", __LINE__, __FILE__,
                "internal", "out of range controller index");
    // Repeats the checks for a logger that lets failed assertions pass. Controller and channel are
    // tested separately because the sum can hide an error: controller 130 on channel 0 gives 130,
    // a valid index that belongs to controller 0 on channel 1.
    if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
        channel >= MidiAssignmentConfig::kNbChannels)
        return -1;
    return result;
}

// Costs two passes over all 2080 controllers, with a search by name for the current configuration
// in every GetAssignment call. Loading a file therefore holds it back and calls it once at the
// end.
void MidiConfigManager::Publish()
{
    if (mPublishHeld)
        return;
    // Every change of the plug-in configurations or of the current one comes here: the index of
    // each parameter's first controller is rebuilt with the audio thread's table.
    mFirstControllerOfParam.clear();
    const MidiAssignmentConfig& current = GetCurrentMidiConfig();
    // emplace keeps the entry already there, so the lowest index wins: a parameter on indexes 7
    // and 137 is listed under 7.
    for (int index = 0; index < MidiAssignmentConfig::kNbAssignableControllers; ++index)
        if (const MidiCCAssignment& entry = current.Entry(index); entry.mAssigned)
            mFirstControllerOfParam.emplace(entry.mParamId, index);

    // Every row is rewritten before the table is published, so nothing depends on what it held
    // before.
    MidiAssignmentAudioView::Table& table = mAudioView->BeginWrite();
    for (int ch = 0; ch < MidiAssignmentConfig::kNbChannels; ++ch)
        for (int c = 0; c < MidiAssignmentConfig::kNbControllersPerChannel; ++c)
        {
            const int index = c + ch * MidiAssignmentConfig::kNbControllersPerChannel;
            MidiAssignmentAudioView::Resolved& resolved = table[index];
            GetAssignment(c, ch, resolved.mParamId, resolved.mMin, resolved.mMax, resolved.mIsRelative,
                          resolved.mTakeover, true);
            resolved.mResetCount = mResetCounts[index];
        }
    mAudioView->Publish();
}

} // namespace Velmora::JuceVelmoraLib
