#include "core/saves/SaveFaults.h"

#include <cerrno>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveFile.h"

namespace CoreTemplate::Scripts {
namespace {

struct Record {
    int generation = 0;
    bool failing = false;
    std::optional<SaveFaultNotice> notice;
};

Record& TheRecord() {
    static Record record;
    return record;
}

}  // namespace

SaveFaultCause SaveFaults::CauseOf(int systemError) {
    switch (systemError) {
        case ENOSPC:
        case EDQUOT:
            return SaveFaultCause::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return SaveFaultCause::ReadOnly;
        default:
            return SaveFaultCause::Other;
    }
}

SaveFaultCause SaveFaults::CauseOf(const std::exception& error) {
    if (const auto* write = dynamic_cast<const Engine::SaveWriteError*>(&error))
        return CauseOf(write->SystemError());
    if (const auto* storage = dynamic_cast<const Engine::StorageError*>(&error))
        return CauseOf(storage->SystemError());
    return SaveFaultCause::Other;
}

const char* SaveFaults::PlayerText(SaveFaultCause cause) {
    switch (cause) {
        case SaveFaultCause::DiskFull:
            return "Progress could not be saved: the disk is full";
        case SaveFaultCause::ReadOnly:
            return "Progress could not be saved: the storage is read-only";
        case SaveFaultCause::Other:
            break;
    }
    return "Progress could not be saved: the storage could not be written";
}

void SaveFaults::Report(std::string_view what, const std::exception& error) {
    Record& record = TheRecord();
    const SaveFaultCause cause = CauseOf(error);
    Engine::Log::Error(std::string(what) + " could not be saved: " + error.what() +
                       " (kept in memory; saved again at the next change)");
    if (!record.failing)
        record.notice = SaveFaultNotice{cause, PlayerText(cause)};
    record.failing = true;
}

void SaveFaults::Succeeded() {
    TheRecord().failing = false;
}

bool SaveFaults::Failing() {
    return TheRecord().failing;
}

std::optional<SaveFaultNotice> SaveFaults::TakeNotice() {
    std::optional<SaveFaultNotice> notice = std::move(TheRecord().notice);
    TheRecord().notice.reset();
    return notice;
}

void SaveFaults::Reset() {
    const int generation = TheRecord().generation + 1;
    TheRecord() = Record{};
    TheRecord().generation = generation;
}

int SaveFaults::Generation() {
    return TheRecord().generation;
}

}  // namespace CoreTemplate::Scripts
