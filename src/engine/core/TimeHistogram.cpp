#include "engine/core/TimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
const double LogRatio = std::log(TimeHistogram::BinRatio);
}  // namespace

int TimeHistogram::BinOf(double milliseconds) {
    if (!(milliseconds > MinimumMilliseconds))  // also catches NaN
        return 0;
    const int bin = static_cast<int>(std::floor(std::log(milliseconds / MinimumMilliseconds) / LogRatio));
    return std::clamp(bin, 0, BinCount - 1);
}

void TimeHistogram::Add(double milliseconds) {
    if (std::isnan(milliseconds))
        return;
    milliseconds = std::max(milliseconds, 0.0);
    ++_bins[static_cast<std::size_t>(BinOf(milliseconds))];
    _minimum = _count ? std::min(_minimum, milliseconds) : milliseconds;
    _maximum = _count ? std::max(_maximum, milliseconds) : milliseconds;
    _sum += milliseconds;
    ++_count;
}

void TimeHistogram::Clear() {
    *this = TimeHistogram();
}

double TimeHistogram::Quantile(double share) const {
    if (_count == 0)
        return 0.0;
    // The value of 0-based rank floor(share × count) in sorted order, as a sorted copy would give.
    const auto rank = std::min<std::int64_t>(
        _count - 1,
        static_cast<std::int64_t>(std::floor(std::clamp(share, 0.0, 1.0) * static_cast<double>(_count))));
    // The extremes are known exactly.
    if (rank == 0)
        return _minimum;
    if (rank == _count - 1)
        return _maximum;
    std::int64_t seen = 0;
    for (int i = 0; i < BinCount; ++i) {
        seen += _bins[static_cast<std::size_t>(i)];
        if (seen > rank) {
            const double centre = MinimumMilliseconds * std::pow(BinRatio, i + 0.5);
            // The exact extremes are known; a centre outside them would only add error.
            return std::clamp(centre, _minimum, _maximum);
        }
    }
    return _maximum;
}

}  // namespace Engine
