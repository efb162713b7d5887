#pragma once
// MidiAssignmentAudioView: the audio thread's read-only copy of the MIDI CC assignments that
// govern each channel and controller, published by the message thread without a lock.
//
// The message thread resolves the current plug-in and controller configurations into one flat
// table and publishes it through a triple buffer: it writes the spare table, then swaps it with
// the middle one in one atomic exchange; the audio thread takes the newest table at a block's
// start with another exchange. No table is allocated or freed after construction, and neither
// side ever waits. The takeover states belong to the audio thread; the message thread asks for a
// reset by raising the index's reset count in the table it publishes.

#include <array>
#include <atomic>
#include <cstdint>

#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"

namespace Velmora::JuceVelmoraLib {

class MidiAssignmentAudioView
{
public:
    /** What governs one channel and controller; mParamId -1 when nothing does. */
    struct Resolved
    {
        std::int32_t mParamId = -1;
        float mMin = 0.0f;
        float mMax = 1.0f;
        bool mIsRelative = false;
        std::int32_t mTakeover = kTakeoverNone;
        std::uint32_t mResetCount = 0; ///< raised by the message thread to reset the takeover state
    };
    using Table = std::array<Resolved, MidiAssignmentConfig::kNbAssignableControllers>;

    MidiAssignmentAudioView() = default;
    MidiAssignmentAudioView(const MidiAssignmentAudioView&) = delete;
    MidiAssignmentAudioView& operator=(const MidiAssignmentAudioView&) = delete;

    // ---- message thread

    /** The spare table, to be filled completely before Publish. */
    Table& BeginWrite() { return mTables[mSpare]; }
    /** Makes the table filled since BeginWrite the newest. */
    void Publish()
    {
        const std::uint8_t previous = mMiddle.exchange(static_cast<std::uint8_t>(mSpare | kFresh),
                                                       std::memory_order_acq_rel);
        mSpare = previous & kIndexMask;
    }

    // ---- audio thread

    /** Takes the newest published table; call at the start of a block. */
    void BeginBlock()
    {
        if ((mMiddle.load(std::memory_order_relaxed) & kFresh) == 0)
            return;
        const std::uint8_t previous = mMiddle.exchange(mFront, std::memory_order_acq_rel);
        mFront = previous & kIndexMask;
    }

    /** The assignment of (controller, channel) in the table taken by the last BeginBlock;
        mParamId -1 also for a pair out of range. */
    const Resolved& GetAssignment(int controller, int channel) const
    {
        static const Resolved kNone{};
        const int index = IndexOf(controller, channel);
        return index < 0 ? kNone : mTables[mFront][index];
    }

    /** The takeover conversion of MidiConfigManager::ComputeValueFromCC on the audio thread's
        own states. */
    bool ComputeValueFromCC(int controller, int channel, std::int32_t takeover, float target, float& value)
    {
        const int index = IndexOf(controller, channel);
        if (index < 0)
            return false;
        const std::uint32_t resetCount = mTables[mFront][index].mResetCount;
        if (mSeenResetCounts[index] != resetCount)
        {
            mSeenResetCounts[index] = resetCount;
            mStates[index] = TakeoverState{};
        }
        return ApplyTakeover(mStates[index], takeover, target, value);
    }

private:
    static constexpr std::uint8_t kFresh = 0x4;
    static constexpr std::uint8_t kIndexMask = 0x3;

    static int IndexOf(int controller, int channel)
    {
        if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
            channel >= MidiAssignmentConfig::kNbChannels)
            return -1;
        return controller + channel * MidiAssignmentConfig::kNbControllersPerChannel;
    }

    std::array<Table, 3> mTables{};
    std::uint8_t mSpare = 0;                     ///< message thread's table
    alignas(64) std::atomic<std::uint8_t> mMiddle{1};
    alignas(64) std::uint8_t mFront = 2;         ///< audio thread's table
    std::array<TakeoverState, MidiAssignmentConfig::kNbAssignableControllers> mStates{};
    std::array<std::uint32_t, MidiAssignmentConfig::kNbAssignableControllers> mSeenResetCounts{};
};

} // namespace Velmora::JuceVelmoraLib
