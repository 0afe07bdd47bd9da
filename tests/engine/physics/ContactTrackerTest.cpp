// The contact tracker alone, fed the pairs a collision pipeline would report substep by substep:
// which pairs enter, which sighting starts them, and how long a pair apart still counts as the
// same contact.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/ContactTracker.h"

using Engine::ContactPair;
using Engine::ContactTracker;

namespace {

// One call of See: touching is true for a report at zero distance and false for one at a positive
// distance.
struct Sighting {
    ContactPair pair;
    bool touching;
};
struct ExpectedEnter {
    ContactPair pair;
    // Zero-based index, within the substep, of the pair's first report, even when only a later one
    // touches: for CD touching, AB near, AB touching, AB enters with 1, not 2.
    std::size_t sighting;
};
struct Substep {
    std::vector<Sighting> sightings;
    std::vector<ExpectedEnter> enters;
};

// The smaller id stands first, the form in which enters are compared, and AB sorts before CD,
// which the pair-order case relies on.
constexpr ContactPair AB{1, 2};
constexpr ContactPair CD{3, 4};
// Taken from the tracker so that the boundary cases move with it. After contact at substep 1 and
// Grace - 1 empty substeps, a touch at substep Grace + 1 is still the same contact; with one more
// empty substep, the touch is a new enter.
constexpr std::int64_t Grace = ContactTracker::GraceSubsteps;

/// `count` substeps in which nothing is reported.
std::vector<Substep> Apart(std::int64_t count) {
    // The count must not be negative, as the cast would turn -1 into a huge size; Apart(Grace - 1)
    // therefore needs a grace period of at least 1.
    return std::vector<Substep>(static_cast<std::size_t>(count));
}

std::vector<Substep> Join(std::initializer_list<std::vector<Substep>> parts) {
    std::vector<Substep> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string Describe(const ContactPair& pair) {
    return "(" + std::to_string(pair.first) + "," + std::to_string(pair.second) + ")";
}

}  // namespace

TEST(ContactTracker, PairsEnterOnceAtZeroDistanceAndStayThroughTheGracePeriod) {
    const struct {
        const char* label;
        std::vector<Substep> substeps;
        std::size_t touchingAtEnd;
    } cases[] = {
        {"a pair meeting at zero distance enters once",
         {{{{AB, true}}, {{AB, 0}}}, {{{AB, true}}, {}}, {{{AB, true}}, {}}},
         1},
        {"a pair only near (positive distance) never enters", {{{{AB, false}}, {}}, {{{AB, false}}, {}}}, 0},
        {"once in contact, a report at positive distance keeps it without a second enter",
         {{{{AB, true}}, {{AB, 0}}}, {{{AB, false}}, {}}, {{{AB, true}}, {}}},
         1},
        {"apart for one substep less than the grace period, it is the same contact",
         Join({{{{{AB, true}}, {{AB, 0}}}}, Apart(Grace - 1), {{{{AB, true}}, {}}}}), 1},
        {"apart for the whole grace period, it enters again",
         Join({{{{{AB, true}}, {{AB, 0}}}}, Apart(Grace), {{{{AB, true}}, {{AB, 0}}}}}), 1},
        {"a pair reported apart for the grace period is forgotten",
         Join({{{{{AB, true}}, {{AB, 0}}}}, Apart(Grace)}), 0},
        {"a pair reported twice in one substep (two children) enters once, at its first sighting",
         {{{{AB, true}, {AB, true}}, {{AB, 0}}}},
         1},
        {"a pair is the same whichever way round its ids come",
         {{{{ContactPair::Of(2, 1), true}}, {{AB, 0}}}, {{{ContactPair::Of(1, 2), true}}, {}}},
         1},
        {"enters come in pair order, each naming the sighting that started it",
         {{{{CD, true}, {AB, false}, {AB, true}}, {{AB, 1}, {CD, 0}}}},
         2},
        {"a near report before the touching one does not start the pair",
         {{{{AB, false}}, {}}, {{{AB, true}}, {{AB, 0}}}},
         1},
    };
    for (const auto& c : cases) {
        // The cases reuse the same ids, so a shared tracker would let a contact left from one case
        // suppress the enter expected in the next.
        ContactTracker tracker;
        std::int64_t substep = 0;
        for (const Substep& step : c.substeps) {
            // Numbering starts at 1 and also rises for empty substeps, which is how the grace
            // period runs out.
            ++substep;
            tracker.BeginSubstep(substep);
            for (const Sighting& sighting : step.sightings)
                tracker.See(sighting.pair, sighting.touching);
            tracker.EndSubstep();
            // Read after EndSubstep, the list holds this substep's enters alone: a lasting contact
            // must leave it empty in later substeps.
            const auto& enters = tracker.Enters();
            ASSERT_EQ(enters.size(), step.enters.size()) << c.label << ": enters at substep " << substep;
            for (std::size_t i = 0; i < enters.size(); ++i) {
                EXPECT_EQ(enters[i].pair, step.enters[i].pair)
                    << c.label << ": substep " << substep << " enter " << i << " is "
                    << Describe(enters[i].pair);
                EXPECT_EQ(enters[i].sighting, step.enters[i].sighting)
                    << c.label << ": substep " << substep << " enter " << i;
            }
        }
        EXPECT_EQ(tracker.TouchingCount(), c.touchingAtEnd) << c.label << ": pairs in contact at the end";
    }
}
