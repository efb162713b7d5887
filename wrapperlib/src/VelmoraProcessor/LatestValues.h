#pragma once
// LatestValues: the last value of each engine parameter whose change found no room in a queue or
// a block's list, kept until there is room. A burst of changes (a host restoring a state many
// times without a block in between, automation denser than a block's list) then costs one entry
// per parameter, and the last value of each still reaches the engine. Fixed size, no allocation
// and no lock: one thread at a time uses a table.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Velmora::WrapperLib {

/** Engine parameter indexes a table keeps; higher ones are refused. */
constexpr std::size_t kNbKeptEngineParams = 8192;

class LatestValues
{
public:
    /** Keeps `value` as the latest of engine parameter `id`; false when `id` lies beyond the table. */
    bool Keep(std::uint32_t id, float value) noexcept
    {
        if (id >= kNbKeptEngineParams)
            return false;
        if (!mHeld[id])
        {
            mHeld[id] = true;
            mIds[mCount++] = static_cast<std::uint16_t>(id);
        }
        mValues[id] = value;
        return true;
    }

    bool Empty() const noexcept { return mCount == 0; }
    std::uint32_t Size() const noexcept { return mCount; }

    /** Hands the kept values to `take(id, value)`, which answers false when it has no room left
        (that value stays kept, as do the ones not handed yet). */
    template <class Take>
    void Release(Take&& take)
    {
        while (mCount > 0)
        {
            const std::uint16_t id = mIds[mCount - 1];
            if (!take(static_cast<std::uint32_t>(id), mValues[id]))
                return;
            mHeld[id] = false;
            --mCount;
        }
    }

    void Clear() noexcept
    {
        for (std::uint32_t i = 0; i < mCount; ++i)
            mHeld[mIds[i]] = false;
        mCount = 0;
    }

private:
    static_assert(kNbKeptEngineParams <= 65536, "ids are kept as 16-bit indexes");
    std::array<float, kNbKeptEngineParams> mValues{};
    std::array<std::uint16_t, kNbKeptEngineParams> mIds{};
    std::array<bool, kNbKeptEngineParams> mHeld{};
    std::uint32_t mCount = 0;
};

} // namespace Velmora::WrapperLib
