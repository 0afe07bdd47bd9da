/*
 * Checks the histogram of frame times against exact results from a sorted list of the same
 * samples, and then at the edges of its range. Count, minimum and maximum must match exactly,
 * while quantiles may be off by half a percent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/TimeHistogram.h"

namespace Engine::CoreTests {
namespace {

// The histogram's quantiles are within half a bin (0.5 %) of what a sorted copy of every value
// gives; its count and extremes are exact.
TEST(TimeHistogram, QuantilesStayWithinHalfABinOfTheExactOnes) {
    struct Case {
        const char* label;
        int count;
        // The formulas depend only on the index, so each run uses the same samples. The widest
        // case runs from 0.002 up to about 1950 ms.
        std::function<double(int)> value;  // milliseconds of sample i
    } cases[] = {
        {"one value", 1, [](int) { return 16.7; }},
        {"steady frames", 1000, [](int) { return 4.2; }},
        {"a ramp", 999, [](int i) { return 0.5 + i * 0.01; }},
        {"mostly fast with stalls", 5000, [](int i) { return i % 50 == 0 ? 120.0 : 2.0 + (i % 7) * 0.1; }},
        {"spread over six decades", 6000, [](int i) { return 0.002 * std::pow(10.0, (i % 600) / 100.0); }},
        {"an even count picks the upper median", 4, [](int i) { return 10.0 * (i + 1); }},
        {"a million frames", 1000000, [](int i) { return 3.0 + (i % 1000) * 0.01; }},
    };
    for (const Case& c : cases) {
        TimeHistogram histogram;
        std::vector<double> values;
        for (int i = 0; i < c.count; ++i) {
            values.push_back(c.value(i));
            histogram.Add(values.back());
        }
        std::sort(values.begin(), values.end());
        EXPECT_EQ(histogram.Count(), c.count) << c.label;
        EXPECT_EQ(histogram.Minimum(), values.front()) << c.label;
        EXPECT_EQ(histogram.Maximum(), values.back()) << c.label;
        for (double share : {0.0, 0.1, 0.5, 0.9, 0.99, 1.0}) {
            // The exact quantile is the element at share × count, rounded down. With four values a
            // share of 0.5 gives index 2, the upper of the middle two (30). A share of 1.0 would
            // point one past the end, hence the limit to the last index.
            const double exact =
                values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
            // The tolerance is relative, so a 120 ms stall may be off by 0.6 ms but a 2 ms frame
            // by only 0.01 ms.
            EXPECT_NEAR(histogram.Quantile(share), exact, exact * 0.005) << c.label << " at " << share;
        }
    }
}

TEST(TimeHistogram, ValuesOutsideTheBinsAreCountedAtTheEnds) {
    struct Case {
        double value;
        int bin;
    } cases[] = {{0.0, 0},
                 {-3.0, 0},
                 {TimeHistogram::MinimumMilliseconds, 0},
                 {1e9, TimeHistogram::BinCount - 1},
                 {TimeHistogram::MaximumMilliseconds * 0.999, TimeHistogram::BinCount - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeHistogram::BinOf(c.value), c.bin) << c.value;

    // Both values lie outside the bins, yet the outer quantiles give back exactly 0 and 1e9. They
    // must therefore come from the recorded extremes and not from the value of an end bin.
    TimeHistogram histogram;
    EXPECT_EQ(histogram.Median(), 0.0) << "empty";
    histogram.Add(0.0);
    histogram.Add(1e9);
    histogram.Add(std::nan(""));
    EXPECT_EQ(histogram.Count(), 2) << "NaN is not a duration";
    EXPECT_EQ(histogram.Maximum(), 1e9);
    EXPECT_EQ(histogram.Quantile(1.0), 1e9) << "a quantile never exceeds the maximum";
    EXPECT_EQ(histogram.Quantile(0.0), 0.0) << "nor falls below the minimum";
}

}  // namespace
}  // namespace Engine::CoreTests
