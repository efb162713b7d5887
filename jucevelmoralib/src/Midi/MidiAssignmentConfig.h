#pragma once
// The records of the MIDI CC assignments: one entry per channel and controller, a named
// configuration of 16 x 130 entries, the pick-up state of a controller, and the 16-byte change
// record that tells the processor of an edit. Controller numbers 0-127 are control changes, 128 is
// channel aftertouch and 129 pitch bend.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Velmora::JuceVelmoraLib {

/** How a controller takes over a parameter whose value differs from the controller's position. */
enum TakeoverMode : std::int32_t {
    kTakeoverNone = 0,           ///< "none": the parameter follows at once
    kTakeoverHook = 1,           ///< "hook": once the controller reaches or crosses the value
    kTakeoverScale = 2,          ///< "scale": moves at a rate that closes the gap
    kTakeoverLegacyRelative = 3, ///< "legacy_relative": the value is a relative step code
};

/** The file word of a mode 0-3 ("none" for any other number). */
const char* TakeoverModeName(std::int32_t mode);
/** The mode of a file word (exact, case-sensitive); false for any other text. */
bool TakeoverModeFromName(const std::string& name, std::int32_t& mode);

/** x x 127 rounded half away from zero (not clamped); callers keep the low 8 bits. */
std::int32_t MidiFromNormalized(float x);
/** The low 8 bits of v times the single-precision 1/127. */
float NormalizedFromMidi(std::uint32_t v);

struct MidiCCAssignment
{
    bool mAssigned = false;
    std::int32_t mParamId = -1;   ///< assigned parameter; -1 none
    std::int32_t mIsRelative = -1; ///< 1: the controller sends relative steps
    std::int32_t mMin = -1;        ///< low end of the covered range, 0-127 (low 8 bits count)
    std::int32_t mMax = -1;        ///< high end, same form
    std::int32_t mTakeover = kTakeoverNone;
};

class MidiAssignmentConfig
{
public:
    static constexpr int kNbChannels = 16;
    static constexpr int kNbControllersPerChannel = 130;
    static constexpr int kNbAssignableControllers = kNbChannels * kNbControllersPerChannel;
    static constexpr std::size_t kMaxNameLength = 127;

    /** Empty name, every entry {false, 0, 0, 0, 0, none}. */
    MidiAssignmentConfig();

    /** controller + channel x 130; asserts (category "internal") that both lie in range and
        answers -1 when the logger lets a failed assertion pass. */
    static int GetAssignableControllerIndex(int inMidiCC, int channel);

    /** The form a name is stored in: at most its first 127 bytes, cut between two characters. */
    static std::string StoredName(const std::string& name);
    /** `stored` with the first " (n)" from n = 2 on that makes a name `taken` refuses, shortened
        so the whole stays within the stored length. */
    static std::string NumberedName(const std::string& stored, const std::function<bool(const std::string&)>& taken);

    std::string GetName() const;
    /** Stores StoredName(name). */
    void SetName(const std::string& name);
    bool HasName(const std::string& name) const;

    /** mParamId of the entry when assigned, else -1 (also for a pair out of range). */
    std::int32_t GetAssignedParamId(int controller, int channel) const;
    /** Assigns the whole range, absolute; the takeover mode stays. False for a pair out of range. */
    bool Assign(int controller, int channel, std::int32_t paramId);

    /** The entry at an index 0..2079. */
    MidiCCAssignment& Entry(int index) { return mAssignments[index]; }
    const MidiCCAssignment& Entry(int index) const { return mAssignments[index]; }

private:
    char mName[kMaxNameLength + 1];
    MidiCCAssignment mAssignments[kNbAssignableControllers];
};

/** Pick-up state of one controller index; {-1, -1, 0} after a reset. */
struct TakeoverState
{
    float mLastControllerValue = -1.0f;
    float mLastValue = -1.0f;
    std::int32_t mCaught = 0;
};

/** The takeover rule for one state: `target` is what the controller asks for, `value` the
    parameter's present value in and the result out; true when the result is to be applied. */
bool ApplyTakeover(TakeoverState& state, std::int32_t takeover, float target, float& value);

/** The change record carried by "ParamIdMidiAssignmentChanged", little-endian. */
struct MidiAssignment
{
    std::int32_t mParamId = -1;
    std::int32_t mController = -1; ///< -1: remove the parameter's assignment
    std::int32_t mChannel = -1;
    std::int32_t mRelative = 0;    ///< 0 or 1

    static MidiAssignment Make(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool relative);

    /** Reads a record from `size` bytes; false, `out` untouched, when fewer than 16 came. */
    static bool Read(const void* bytes, std::size_t size, MidiAssignment& out);
};
static_assert(sizeof(MidiAssignment) == 16, "MidiAssignment is a 16-byte record");

} // namespace Velmora::JuceVelmoraLib
