// The runtime's data folder: its lock, the resources' user folder, the log file and the preference
// store, set up together at start-up.
#include "engine/core/Log.h"
#include "engine/core/Product.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/store/FileIO.h"
#include "engine/store/FolderLock.h"
#include "engine/store/Preferences.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

FolderLock& Runtime::Lock() {
    if (!lock_) {
        auto made = std::make_shared<FolderLock>();
        lock_ = made.get();
        Keep(made);
    }
    return *lock_;
}

void Runtime::UseDataDirectory(const std::string& dir) {
    if (!dir.empty()) {
        try {
            Lock().Acquire(dir);
        } catch (const FolderInUseError&) {
            throw;
        } catch (const EngineError& e) {
            // A folder where no lock file can be made (read-only) still serves; it just cannot be guarded.
            Log::Warning(std::string(e.what()) + "; running without the guard against a second copy");
        }
    }
    // Nothing the game writes below its data folder passes through a link planted there.
    SetWriteRoot(dir);
    GetResources().SetDataDirectory(dir);
    const std::string logPath = dir + "/" + LogFileName();
    // Keep the log from growing without end: past a size, the old one becomes the previous log.
    std::error_code ec;
    const auto size = std::filesystem::file_size(logPath, ec);
    if (!ec && size > MaxLogBytes) std::filesystem::rename(logPath, logPath + ".old", ec);
    Log::OpenFile(logPath);
    const std::string prefsPath = dir + "/" + std::string(PreferencesFileName);
    // A copy of the game killed during a write (the store, the settings, a level, the configuration)
    // leaves its temporary file; only the holder may clear them, in every folder the game writes.
    if (lock_ && lock_->Held()) {
        int removed = 0;
        for (const std::string& folder : {dir, dir + "/" + Product().dataFolder + "/Resources/Levels"})
            removed += RemoveStaleTemporariesIn(folder);
        if (removed > 0)
            Log::Info("Removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                      " left by interrupted saves");
    }
    Prefs().Open(prefsPath);
}

bool Runtime::HoldsDataDirectory() const {
    return lock_ && lock_->Held();
}

} // namespace engine
