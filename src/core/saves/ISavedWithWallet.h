#pragma once

namespace Engine {
class SaveWriter;
}

namespace CoreTemplate::Scripts {

/// Something whose stored state must reach the save file in the same commit as the wallet: the
/// level progress, which a win advances while it pays. Every wallet save asks each one found in
/// the loaded scenes to add its keys to the writer, so the file never holds a balance without the
/// progress that earned it (a kill between two commits would let a level pay twice).
class ISavedWithWallet {
public:
    virtual ~ISavedWithWallet() = default;
    /// Writes this object's keys into `writer`, which the wallet then commits.
    virtual void WriteWithWallet(Engine::SaveWriter& writer) const = 0;
};

}  // namespace CoreTemplate::Scripts
