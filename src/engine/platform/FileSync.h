#pragma once

namespace Engine {

/// Called once a file write is committed (renamed into place). A desktop's files are on disk by
/// then; the browser's file system lives in memory, so there the data folder is copied into the
/// browser's storage (IndexedDB), where a reload finds it.
void FilesCommitted();

}  // namespace Engine
