#pragma once
// MidiConfigManager: the MIDI CC assignments of the plug-in. Two lists of named configurations,
// each with a current one: the plug-in configurations (edited by MIDI learn, saved by the edit
// controller) and the hardware-controller configurations, which answer for every channel and
// controller the current plug-in configuration leaves free. It also converts controller values
// under the takeover rules and reads and writes the configuration files.
//
// Every operation runs on one thread at a time (the message thread). After each change the
// manager publishes the assignments that govern each channel and controller to its audio-thread
// view (GetAudioView), which the processor reads while it builds a block.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "basictools/PathTools.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentAudioView.h"
#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"

namespace Velmora::JuceVelmoraLib {

class MidiConfigManager
{
public:
    using ConfigList = std::vector<MidiAssignmentConfig>;
    using ParamNameResolver = std::function<std::uint32_t(const std::string&)>;

    /** The name a plug-in configuration gets when an assignment has no current configuration to
        go in (the user's first), and that a file's configuration with an empty name is read as. */
    static constexpr const char* kFirstConfigName = "Default";

    MidiConfigManager();
    virtual ~MidiConfigManager();
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    /** Removes the first plug-in configuration of that name; when it was current, the one that
        moves into its place becomes current. */
    virtual void DeleteMidiConfig(const std::string& name);
    /** Replaces the first configuration of that name in the list by a copy, or appends one. */
    virtual void SetMidiConfig(const std::string& name, const MidiAssignmentConfig& config, ConfigList& list);
    virtual void SetMidiConfig(const std::string& name, const MidiAssignmentConfig& config);
    virtual bool HasMidiConfig(const std::string& name, const ConfigList& list) const;
    virtual bool HasMidiConfig(const std::string& name) const;
    /** The first configuration of that name, else the empty configuration; valid until the list
        changes. */
    virtual const MidiAssignmentConfig& GetMidiConfig(const std::string& name, const ConfigList& list) const;
    virtual const MidiAssignmentConfig& GetMidiConfig(const std::string& name) const;
    virtual std::vector<std::string> GetMidiConfigNames() const;
    virtual int GetMidiConfigNb() const;
    virtual const MidiAssignmentConfig& GetCurrentMidiConfig() const;
    virtual const std::string& GetCurrentMidiConfigName() const;
    /** Selects a plug-in configuration (an unknown name selects none); a new name resets every
        takeover state. */
    virtual void SetCurrentMidiConfig(const std::string& name);
    /** Writes the plug-in configurations (only those named `onlyName` when it is not empty) to a
        temporary file renamed over `fileName`. A file there that a load could not read is first
        kept aside; while it cannot be, or the new file cannot be written, the save is refused:
        false, with the reason logged and in GetLastSaveProblem, the configurations kept. */
    virtual bool SaveMIDIConfigs(const std::string& fileName, const std::string& onlyName);
    /** Why the last save was refused ("the file is read-only", ...); empty after one that was not. */
    const std::string& GetLastSaveProblem() const { return mLastSaveProblem; }
    /** Reads a configuration file into one list and selects its default configuration. A file
        is taken whole or not at all: any fault leaves both lists as they were. */
    virtual bool LoadMIDIConfigs(const std::string& fileName, bool toControllerList, ParamNameResolver paramNameResolver);
    virtual bool LoadMIDIConfigs(const std::string& fileName);
    virtual const std::string& GetCurrentControllerMidiConfigName() const;
    virtual void SetCurrentControllerMidiConfig(const std::string& name);
    virtual bool LoadControllerMIDIConfigs(const std::string& fileName, ParamNameResolver paramNameResolver);
    virtual const MidiAssignmentConfig& GetCurrentControllerMidiConfig() const;
    virtual bool HasControllerMidiConfig(const std::string& name) const;
    virtual void SetMIDICCRelative(bool relative, int controller, int channel);
    virtual std::int32_t FindMidiConfigIndex(const std::string& name, const ConfigList& list) const;

    /** Assigns a parameter to a controller of the current plug-in configuration; controller -1
        removes the parameter's first assignment (false when it has none). */
    bool SetMIDICCAssigned(int paramId, int controller, int channel);
    /** The assignment that governs a controller: the current plug-in configuration's, else, with
        `useControllerConfig`, the current controller configuration's; paramId -1 when none. */
    void GetAssignment(int controller, int channel, std::int32_t& paramId, float& min, float& max, bool& isRelative,
                       std::int32_t& takeover, bool useControllerConfig) const;
    /** The first controller (lowest channel, then lowest number) assigned to a parameter; -1, -1
        when none. */
    void GetMIDICCAssignedToParam(int paramId, int& controller, int& channel) const;
    bool IsMIDICCRelative(int controller, int channel) const;
    /** The takeover conversion on this manager's own states (see ApplyTakeover). */
    bool ComputeValueFromCC(int controller, int channel, std::int32_t takeover, float target, float& value);
    void ResetTakeoverState(int controller, int channel);
    void ResetAllTakeoverStates();
    int GetTakeoverStateIndex(int controller, int channel) const;

    /** Applies a MidiAssignment record received as the value of "ParamIdMidiAssignmentChanged":
        assigns (and sets the relative flag) or, with controller -1, removes. False, nothing
        changed, for fewer than 16 bytes or a controller or channel out of range. */
    bool ApplyMidiAssignmentChange(const void* bytes, std::size_t size);

    /** The audio thread's copy of the governing assignments. */
    MidiAssignmentAudioView& GetAudioView() { return *mAudioView; }

protected:
    ConfigList& PluginConfigs() { return mMidiConfigs; }
    ConfigList& ControllerConfigs() { return mControllerMidiConfigs; }

private:
    /** Rebuilds the audio thread's table and the first-controller index from the current state;
        while mPublishHeld, only notes that this is wanted. */
    void Publish();
    /** Every takeover state back to its start, unpublished. */
    void ClearTakeoverStates();
    /** A copy of the current plug-in configuration to change; when no configuration has the
        current name, a new empty one named kFirstConfigName (numbered when that is taken). */
    MidiAssignmentConfig EditableCurrentConfig() const;
    /** Logs a refused save of `fileName` with its reason and keeps the reason; false. */
    bool RefuseSave(const std::string& fileName, const std::string& why);
    /** Stores a changed copy from EditableCurrentConfig and makes it current. */
    void StoreAsCurrent(const MidiAssignmentConfig& config);

    /** Holds Publish back for a scope that changes several things at once (the caller publishes
        once after it); lets go however the scope ends. */
    class HeldPublish
    {
    public:
        explicit HeldPublish(bool& held) : mHeld(held) { mHeld = true; }
        ~HeldPublish() { mHeld = false; }
        HeldPublish(const HeldPublish&) = delete;
        HeldPublish& operator=(const HeldPublish&) = delete;

    private:
        bool& mHeld;
    };
    bool mPublishHeld = false;

    MidiAssignmentConfig mEmptyMidiConfig;
    std::string mCurrentMidiConfigName;
    ConfigList mMidiConfigs;
    std::string mCurrentControllerMidiConfigName;
    ConfigList mControllerMidiConfigs;
    std::vector<TakeoverState> mTakeoverStates;
    std::vector<std::uint32_t> mResetCounts;            ///< per index, published with the table
    std::unique_ptr<MidiAssignmentAudioView> mAudioView;
    /** The files a load refused, each as it was then: kept aside by the save over it while it is
        still that file. */
    std::map<std::string, PathTools::FileStamp> mUnreadableFiles;
    std::string mLastSaveProblem;                       ///< why the last save was refused
    /** Each assigned parameter's first controller index in the current plug-in configuration
        (the lowest, as the scan by channel then number finds it); rebuilt by Publish. */
    std::unordered_map<std::int32_t, int> mFirstControllerOfParam;
};

} // namespace Velmora::JuceVelmoraLib
