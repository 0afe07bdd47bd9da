#pragma once

#include "engine/scene/ContentChecker.h"

namespace Game::Scenarios {

/// Drop-level faults that a content file's format cannot express, run by the content checker on
/// every scene and prefab once it has loaded cleanly: the references a drop level and its actors
/// cannot do without.
class DropContentChecks {
public:
    /// Name of the check that flags drop scenarios without a subject or a follow camera.
    static constexpr const char* DropLevelName = "drop levels have a subject and a follow camera";
    /// Name of the check that flags actors without an animator.
    static constexpr const char* ActorAnimatorName = "actors have an animator";

    /// Reports every drop scenario of a scene whose `droppedSubject` is empty (the level could
    /// never be decided) or whose `followCam` holds no follow camera component (nothing to show
    /// after the result). Prefab files are templates whose levels fill these in, and are skipped.
    static void CheckDropLevels(const Engine::CheckedFile& file);
    /// Reports every actor whose `animator` is empty: its happy, sad and dead poses cannot play.
    static void CheckActorAnimators(const Engine::CheckedFile& file);
};

}  // namespace Game::Scenarios
