#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

/// Two colliders by their instance ids, the smaller first, so a pair has one key whichever way
/// the collision pipeline reports it.
struct ContactPair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    static ContactPair Of(std::uint64_t a, std::uint64_t b) {
        return a < b ? ContactPair{a, b} : ContactPair{b, a};
    }
    auto operator<=>(const ContactPair&) const = default;
};

/// Which collider pairs are in contact, from the pairs the collision pipeline reports after each
/// substep, and which of them just started touching (an enter). A pair starts at a point of zero
/// distance or less and then stays in contact while it is reported at all, so resting contacts do
/// not flicker; a pair not reported for fewer than `GraceSubsteps` substeps still counts as the
/// same contact (a settling bounce enters once). It knows nothing of the physics library: the
/// world feeds it ids.
class ContactTracker {
public:
    /// Substeps a pair may spend apart and still count as the same contact.
    static constexpr std::int64_t GraceSubsteps = 20;

    /// A pair that started touching in the last substep, and the sighting that started it (the
    /// index among the sightings of that substep for which `See` returned true).
    struct Enter {
        ContactPair pair;
        std::size_t sighting = 0;
    };

    /// Starts gathering the pairs of substep number `substep` (counting up from 1).
    void BeginSubstep(std::int64_t substep);
    /// A pair reported in this substep; `touching` when its deepest point is at zero distance or
    /// inside. Returns true when this sighting may start a contact: the caller keeps what it
    /// wants to deliver with it, in the order of these sightings.
    bool See(ContactPair pair, bool touching);
    /// Ends the substep: the pairs seen make the new set together with those still in their grace
    /// period, and `Enters` lists the new ones.
    void EndSubstep();

    /// Pairs that started touching in the last substep, one per pair (its first sighting), in
    /// pair order.
    const std::vector<Enter>& Enters() const { return _enters; }
    /// Pairs in contact after the last substep (including those in their grace period).
    std::size_t TouchingCount() const { return _touching.size(); }
    /// Whether `pair` was in contact after the last substep.
    bool IsTouching(ContactPair pair) const;

    /// A pair in contact and the substep it was last reported in.
    struct Touch {
        ContactPair pair;
        std::int64_t lastSeen = 0;  // substep
    };
    /// What the tracker remembers between substeps: the pairs in contact and the last substep.
    struct Memory {
        std::int64_t substep = 0;
        std::vector<Touch> touching;  // sorted by pair
    };
    Memory Remember() const { return Memory{_substep, _touching}; }
    /// Puts back what `Remember` returned; the enters of the last substep are forgotten.
    void Recall(const Memory& memory);

private:
    std::int64_t _substep = 0;
    std::vector<Touch> _touching;  // sorted by pair
    std::vector<Touch> _scratch;
    std::vector<ContactPair> _seen;
    std::vector<Enter> _candidates;
    std::vector<Enter> _enters;
};

}  // namespace Engine
