#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace Engine {

void ContactTracker::Recall(const Memory& memory) {
    _substep = memory.substep;
    _touching = memory.touching;
    _seen.clear();
    _candidates.clear();
    _enters.clear();
}

void ContactTracker::BeginSubstep(std::int64_t substep) {
    _substep = substep;
    _seen.clear();
    _candidates.clear();
}

bool ContactTracker::IsTouching(ContactPair pair) const {
    auto it = std::lower_bound(_touching.begin(), _touching.end(), pair,
                               [](const Touch& touch, const ContactPair& p) { return touch.pair < p; });
    return it != _touching.end() && it->pair == pair;
}

bool ContactTracker::See(ContactPair pair, bool touching) {
    const bool wasTouching = IsTouching(pair);
    if (!wasTouching && !touching)
        return false;
    _seen.push_back(pair);
    if (wasTouching)
        return false;
    _candidates.push_back(Enter{pair, _candidates.size()});
    return true;
}

void ContactTracker::EndSubstep() {
    std::sort(_seen.begin(), _seen.end());
    _seen.erase(std::unique(_seen.begin(), _seen.end()), _seen.end());
    // The new set: pairs seen now, and pairs apart for less than the grace period.
    _scratch.clear();
    auto old = _touching.begin();
    auto keepIfInGrace = [this](const Touch& touch) {
        if (_substep - touch.lastSeen < GraceSubsteps)
            _scratch.push_back(touch);
    };
    for (const ContactPair& pair : _seen) {
        for (; old != _touching.end() && old->pair < pair; ++old)
            keepIfInGrace(*old);
        if (old != _touching.end() && old->pair == pair)
            ++old;
        _scratch.push_back(Touch{pair, _substep});
    }
    for (; old != _touching.end(); ++old)
        keepIfInGrace(*old);
    std::swap(_touching, _scratch);
    // A pair can be reported several times in one substep (compound shapes give a report per
    // child): one enter per pair, its first sighting.
    std::stable_sort(_candidates.begin(), _candidates.end(),
                     [](const Enter& x, const Enter& y) { return x.pair < y.pair; });
    _enters.clear();
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        if (i > 0 && _candidates[i].pair == _candidates[i - 1].pair)
            continue;
        _enters.push_back(_candidates[i]);
    }
}

}  // namespace Engine
