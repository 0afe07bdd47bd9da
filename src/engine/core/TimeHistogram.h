#pragma once

#include <array>
#include <cstdint>

namespace Engine {

/// Durations counted in bins a fixed ratio wide, so a run of any length keeps the same few
/// kilobytes and still answers its median and other quantiles.
///
/// Bin i holds durations from MinimumMilliseconds × BinRatio^i up to the next bin's start; what
/// lies below the first bin counts in it, what lies above the last counts in the last. A quantile
/// is answered with the geometric centre of its bin, so it is within half a bin — 0.5 % — of the
/// exact quantile of the recorded values (inside the bins' range, 1 µs to 100 s). The count, mean,
/// minimum and maximum are exact, and so are the quantiles that fall on them.
class TimeHistogram {
public:
    /// Lower edge of the first bin, milliseconds (one microsecond).
    static constexpr double MinimumMilliseconds = 0.001;
    /// Upper edge of the last bin, milliseconds (100 seconds).
    static constexpr double MaximumMilliseconds = 100000.0;
    /// Each bin's upper edge divided by its lower edge.
    static constexpr double BinRatio = 1.01;
    /// ln(Maximum / Minimum) / ln(BinRatio), rounded up.
    static constexpr int BinCount = 1852;

    /// Counts one duration of `milliseconds`.
    void Add(double milliseconds);
    /// Forgets everything counted.
    void Clear();

    /// Durations counted.
    std::int64_t Count() const { return _count; }
    /// The duration that `share` (0..1) of the counted ones do not exceed, milliseconds within
    /// half a bin; the upper median for share 0.5. 0 when nothing was counted.
    double Quantile(double share) const;
    double Median() const { return Quantile(0.5); }
    /// Exact figures of the counted durations, milliseconds (0 when nothing was counted).
    double Mean() const { return _count ? _sum / static_cast<double>(_count) : 0.0; }
    double Minimum() const { return _count ? _minimum : 0.0; }
    double Maximum() const { return _count ? _maximum : 0.0; }

    /// The bin `milliseconds` counts in.
    static int BinOf(double milliseconds);

private:
    std::array<std::int64_t, BinCount> _bins{};
    std::int64_t _count = 0;
    double _sum = 0.0;
    double _minimum = 0.0;
    double _maximum = 0.0;
};

}  // namespace Engine
