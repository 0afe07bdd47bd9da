#pragma once

#include "engine/scene/ContentChecker.h"

namespace Game::Scenarios {

/// Escape-level faults that a content file's format cannot express, run by the content checker on
/// every scene once it has loaded cleanly (prefab files are pieces whose references are filled in
/// by the scene that places them, and are not checked).
class EscapeContentChecks {
public:
    /// Name of the check that flags escape scenarios whose subject cannot walk.
    static constexpr const char* SubjectAgentName = "escape subjects walk by an agent";
    /// Name of the check that flags slopes that can never link.
    static constexpr const char* SlopeBottomName = "slopes have their bottom collider";

    /// Reports every escape scenario without a subject, whose subject carries no NavMeshAgent, or
    /// without a goal actor: its path check never runs and the level cannot be won.
    static void CheckSubjectsHaveAgents(const Engine::CheckedFile& file);
    /// Reports every NavSlopeSurface without its bottom collider (it never links, so no walker
    /// ever crosses it) or without the slope body its targets are placed on.
    static void CheckSlopesHaveBottomColliders(const Engine::CheckedFile& file);
};

}  // namespace Game::Scenarios
