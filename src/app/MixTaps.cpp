#include "app/MixTaps.h"

#include <array>
#include <mutex>
#include <utility>
#include <vector>

struct MixTaps::Shared
{
    // Held while a tap runs, so that a replaced one has finished when set() returns.
    mutable std::mutex mutex;
    std::vector<std::array<OutputTap, 2>> taps;
};

MixTaps::MixTaps(int outputs) : m_shared(std::make_shared<Shared>())
{
    m_shared->taps.resize(outputs);
}

OutputTap MixTaps::tap(int index) const
{
    return [shared = m_shared, index](const TappedSound& sound) {
        const std::lock_guard lock(shared->mutex);
        for (const OutputTap& tap : shared->taps[index]) {
            if (tap)
                tap(sound);
        }
    };
}

void MixTaps::set(Use use, int index, OutputTap tap)
{
    OutputTap replaced;
    {
        const std::lock_guard lock(m_shared->mutex);
        replaced = std::exchange(m_shared->taps[index][static_cast<int>(use)], std::move(tap));
    }
    // The old tap may hold the last hold on its sink, which goes outside the lock.
}

bool MixTaps::any() const
{
    const std::lock_guard lock(m_shared->mutex);
    for (const auto& taps : m_shared->taps) {
        for (const OutputTap& tap : taps) {
            if (tap)
                return true;
        }
    }
    return false;
}
