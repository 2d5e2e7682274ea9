// Crash injection: runs the real game headless with autoplay, playing levels so that progress is
// flushed, and SIGKILLs it at random moments; after every kill the store must read cleanly and hold
// what the last completed flush wrote, or what a later one wrote.
//
// Knowing the last completed flush: a flush ends by renaming its finished temporary file over
// prefs.txt, and a rename is the one moment the file changes. The harness watches the data folder with
// inotify and reads prefs.txt at every rename it sees (each such read must parse: a reader never sees
// a torn store either). After the kill it drains the events still queued:
//   - no rename after its last read: prefs.txt must be byte for byte what that read saw;
//   - renames after it: prefs.txt must parse and keep every key of that read, progress keys (levels
//     won, the unlocked level, best scores) at the same value or higher.
// In every case progress never falls below what the folder held before the run, nothing is moved
// aside as damaged, and at the end the game starts on the folder without a complaint about the store.
//
// With --two-copies a second copy is started on the same folder while the first runs: exactly one of
// them must refuse with a single line on standard error and exit 1, the other plays on and is killed.
// Before the second starts, the rounds take turns at doing something to the lock file (LockAttacks:
// nothing, removing it, a link, a folder or a new file in its place): the folder stays held whatever
// happens to the file.
//
// The game that starts on the folder afterwards must also have cleared the temporary files that
// killed flushes left.
//
//   crash_inject --game build/app/tavrune-blocks --kills 100 [--seed N] [--two-copies] [--work DIR]
#include "engine/core/Product.h"
#include "engine/store/Preferences.h"
#include "scenes/Identity.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, int32_t, std::less<>>;

struct Settings {
    std::string game;
    int kills = 20;
    uint64_t seed = 1;
    bool twoCopies = false;
    fs::path work;
    int levels = 6;      // levels the script plays in a row
    double maxDelay = 0; // seconds; 0: measured by an unkilled calibration run
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<std::string> Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Values ParseOrFail(const std::string& bytes, const std::string& when) {
    Values values;
    if (!engine::Preferences::Parse(bytes, values))
        throw Failure(when + ": prefs.txt does not read cleanly (" + std::to_string(bytes.size()) +
                      " bytes)");
    return values;
}

// Keys whose value only grows as the player goes on: a later flush never holds less.
bool IsProgressKey(const std::string& key) {
    return key == "Launched" || key == "LevelWin" || key.rfind("LevelComplete_", 0) == 0 ||
           key.rfind("Score_Level_", 0) == 0;
}

void ExpectNoLoss(const Values& before, const Values& after, const std::string& when) {
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        if (it == after.end()) throw Failure(when + ": key " + key + " was lost");
        if (IsProgressKey(key) && it->second < value)
            throw Failure(when + ": " + key + " fell from " + std::to_string(value) + " to " +
                          std::to_string(it->second));
    }
}

std::string WriteScript(const fs::path& file, int levels) {
    std::ofstream out(file);
    out << "# Plays levels one after another with the autoplay driver; each win flushes the store.\n"
           "until GUI/ButtonPlay 600\nclick GUI/ButtonPlay\n";
    for (int n = 1; n <= levels; ++n) {
        out << "until Level" << n << "/ButtonPlay 600\nclick Level" << n << "/ButtonPlay\n"
            << "until GuiPlay/ButtonPlay 600\nclick GuiPlay/ButtonPlay\n"
            << "until GuiWin/ButtonMap 40000\nclick GuiWin/ButtonMap\n";
    }
    out << "quit\n";
    return file.string();
}

class Child {
public:
    Child(const Settings& s, const fs::path& dataDir, const std::string& script, uint64_t seed,
          const fs::path& errFile)
        : errFile_(errFile) {
        std::vector<std::string> args = {s.game,           "--headless",         "--autoplay",
                                         "--seed",         std::to_string(seed), "--data-dir",
                                         dataDir.string(), "--script",           script};
        // Emptied here, before the fork: a child slow to start must not leave the previous run's lines
        // (its "Random seed" among them) to be read as its own.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err < 0) throw Failure("cannot open " + errFile.string() + ": " + std::strerror(errno));
        pid_ = ::fork();
        if (pid_ < 0) {
            ::close(err);
            throw Failure(std::string("fork: ") + std::strerror(errno));
        }
        if (pid_ == 0) {
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(err, 2);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(err);
    }
    ~Child() { Kill(); }
    // True once the process has ended (reaped); `status` then holds its wait status.
    bool Ended() {
        if (pid_ <= 0) return true;
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = status;
            pid_ = 0;
            return true;
        }
        return false;
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        killed_ = true;
        pid_ = 0;
    }
    bool Killed() const { return killed_ && WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL; }
    bool ExitedWith(int code) const {
        return !Killed() && WIFEXITED(status_) && WEXITSTATUS(status_) == code;
    }
    int Status() const { return status_; }
    std::string Stderr() const { return Slurp(errFile_).value_or(""); }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool killed_ = false;
    fs::path errFile_;
};

// Renames into the data folder as inotify reports them.
class FolderWatch {
public:
    explicit FolderWatch(const fs::path& dir) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0 || ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO) < 0)
            throw Failure(std::string("inotify: ") + std::strerror(errno));
    }
    ~FolderWatch() { ::close(fd_); }
    // The number of renames onto prefs.txt queued since the last call.
    int Renames() {
        int count = 0;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                if (event->len > 0 && std::strcmp(event->name, "prefs.txt") == 0) ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int fd_ = -1;
};

// The autoplay driver now and then loses a level; the script then waits in vain for the win panel
// and the run ends with a failed step. That is no fault of the store: the run counts as ended.
bool LostALevel(const Child& child) {
    return child.ExitedWith(3) &&
           child.Stderr().find("GuiWin/ButtonMap\" did not become active") != std::string::npos;
}

struct Stats {
    int kills = 0;
    int killsWithFlushes = 0;     // runs in which at least one flush completed before the kill
    int killsRightAfterFlush = 0; // a rename was still queued at the kill (the tightest window)
    int flushesSeen = 0;
    int endedBeforeKill = 0;
    int refusedCopies = 0;
    int leftoverTemps = 0; // temporary files that killed flushes left for the next start
};

void CheckFolder(const fs::path& dir, const std::string& when) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos)
            throw Failure(when + ": the store was moved aside as damaged (" + name + ")");
    }
}

int CountTemps(const fs::path& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.txt", 0) == 0 && name != "prefs.txt" && name.find(".lock") == std::string::npos)
            ++n;
    }
    return n;
}

// What a round does to the lock file while the first copy holds the folder.
struct LockAttack {
    const char* name;
    void (*apply)(const fs::path& lock);
};
const LockAttack LockAttacks[] = {
    {"left alone", [](const fs::path&) {}},
    {"removed", [](const fs::path& lock) { fs::remove_all(lock); }},
    {"replaced by a link",
     [](const fs::path& lock) {
         fs::remove_all(lock);
         fs::create_symlink("/nonexistent", lock);
     }},
    {"replaced by a folder",
     [](const fs::path& lock) {
         fs::remove_all(lock);
         fs::create_directory(lock);
     }},
    {"replaced by a new file",
     [](const fs::path& lock) {
         fs::remove_all(lock);
         std::ofstream{lock};
     }},
};

// One run killed after `delay` seconds (or left to end when the delay is longer than the run).
void KillOnce(const Settings& s, const fs::path& dataDir, const std::string& script, int round, double delay,
              double secondDelay, Stats& stats) {
    const std::string when = "kill " + std::to_string(round);
    const fs::path prefs = dataDir / "prefs.txt";
    stats.leftoverTemps += CountTemps(dataDir); // what the kill before left; this start must clear it
    const std::optional<std::string> startBytes = Slurp(prefs);
    const Values start = startBytes ? ParseOrFail(*startBytes, when + " (before the run)") : Values{};

    FolderWatch watch(dataDir);
    std::optional<std::string> lastRead = startBytes;
    int renamesSinceRead = 0;
    int flushes = 0;
    auto observe = [&] {
        const int renames = watch.Renames();
        if (renames == 0) return;
        flushes += renames;
        const std::optional<std::string> bytes = Slurp(prefs);
        if (!bytes) throw Failure(when + ": prefs.txt missing right after a flush");
        const Values seen = ParseOrFail(*bytes, when + " (read while the game ran)");
        ExpectNoLoss(lastRead ? ParseOrFail(*lastRead, when) : Values{}, seen,
                     when + " (read while the game ran)");
        lastRead = bytes;
        renamesSinceRead = 0;
    };

    Child first(s, dataDir, script, s.seed + static_cast<uint64_t>(round), s.work / "first.err");
    std::optional<Child> second;
    const auto began = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
    bool ended = false;
    bool judged = false; // a second copy met the folder while the first held it
    std::string attackName;
    while (seconds() < delay) {
        observe();
        // The first holds the folder once it has logged its seed (the lock is taken before that line).
        if (s.twoCopies && !second && seconds() >= secondDelay && !first.Ended() &&
            first.Stderr().find("Random seed") != std::string::npos) {
            const LockAttack& attack = LockAttacks[static_cast<size_t>(round) % std::size(LockAttacks)];
            attack.apply(dataDir / "tavrune-blocks.lock");
            attackName = attack.name;
            second.emplace(s, dataDir, script, s.seed + 7919u * static_cast<uint64_t>(round),
                           s.work / "second.err");
            // The second copy is judged before the first is killed: it must refuse at once.
            for (int i = 0; i < 2000 && !second->Ended(); ++i) { // ten seconds, for a loaded machine
                observe();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            second->Kill();
            judged = !first.Ended(); // the first still ran, so the folder was held the whole time
        }
        if (first.Ended()) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    first.Kill();
    renamesSinceRead = watch.Renames();
    flushes += renamesSinceRead;

    const std::optional<std::string> endBytes = Slurp(prefs);
    if (flushes > 0 && !endBytes) throw Failure(when + ": prefs.txt is gone after completed flushes");
    if (endBytes) {
        const Values end = ParseOrFail(*endBytes, when);
        ExpectNoLoss(start, end, when + " (against the store before the run)");
        if (renamesSinceRead == 0) {
            if (endBytes != lastRead)
                throw Failure(when + ": prefs.txt differs from the last completed flush");
        } else {
            ExpectNoLoss(lastRead ? ParseOrFail(*lastRead, when) : Values{}, end,
                         when + " (after the last flush seen)");
        }
    }
    CheckFolder(dataDir, when);

    if (judged) {
        // Both ran at once on one folder: the copy that came second must refuse, in one line, with exit 1.
        if (!second->ExitedWith(1))
            throw Failure(when + ": a second copy on a folder in use (its lock file " + attackName +
                          ") must exit 1 at once (status " + std::to_string(second->Status()) +
                          "): " + second->Stderr());
        const std::string said = second->Stderr();
        if (said.empty() || said.find('\n') != said.size() - 1)
            throw Failure(when + ": the refusing copy must say why in one line, said: " + said);
        ++stats.refusedCopies;
    }
    if (!first.Killed() && !first.ExitedWith(0) && !LostALevel(first)) {
        throw Failure(when + ": the game ended by itself with status " + std::to_string(first.Status()) +
                      ": " + first.Stderr());
    }

    if (!ended) ++stats.kills;
    stats.flushesSeen += flushes;
    if (flushes > 0) ++stats.killsWithFlushes;
    if (renamesSinceRead > 0) ++stats.killsRightAfterFlush;
    if (ended) ++stats.endedBeforeKill;
}

// An unkilled run from a fresh folder: how long the scripted play takes and when its flushes come.
std::vector<double> Calibrate(const Settings& s, const std::string& script, double& total) {
    const fs::path dir = s.work / "calibration";
    fs::remove_all(dir);
    fs::create_directories(dir);
    FolderWatch watch(dir);
    Child child(s, dir, script, s.seed, s.work / "calibration.err");
    const auto began = Clock::now();
    std::vector<double> flushes;
    while (!child.Ended()) {
        const int renames = watch.Renames();
        const double t = std::chrono::duration<double>(Clock::now() - began).count();
        for (int i = 0; i < renames; ++i)
            flushes.push_back(t);
        if (t > 300) throw Failure("calibration: the scripted play did not end within 300 s");
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    total = std::chrono::duration<double>(Clock::now() - began).count();
    if (!child.ExitedWith(0) && !LostALevel(child))
        throw Failure("calibration: the game exited with status " + std::to_string(child.Status()) + ": " +
                      child.Stderr());
    return flushes;
}

int Run(const Settings& s) {
    fs::create_directories(s.work);
    const std::string script = WriteScript(s.work / "play.txt", s.levels);
    double total = 0;
    const std::vector<double> flushTimes = Calibrate(s, script, total);
    std::printf("calibration: %.2f s, %zu flushes\n", total, flushTimes.size());
    if (flushTimes.empty()) throw Failure("calibration: the scripted play flushed nothing");
    double maxDelay = s.maxDelay > 0 ? s.maxDelay : total;

    const fs::path dataDir = s.work / "data";
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    std::mt19937_64 rng(s.seed);
    std::uniform_real_distribution<double> nearFlush(-0.02, 0.02);
    Stats stats;
    // Rounds go on until the asked number of runs has really been killed: a run that ends by itself
    // first still has its store checked, and makes later kills come sooner.
    for (int round = 1; stats.kills < s.kills; ++round) {
        if (round > 4 * s.kills + 10) throw Failure("the runs keep ending before their kill");
        std::uniform_real_distribution<double> anywhere(0.0, maxDelay);
        // Half the kills anywhere in the run, half within 20 ms of a moment a flush came in calibration
        // (the runs differ in their folder, so those moments only roughly repeat).
        double delay = anywhere(rng);
        if (round % 2 == 0) delay = std::max(0.0, flushTimes[rng() % flushTimes.size()] + nearFlush(rng));
        const int endedBefore = stats.endedBeforeKill;
        KillOnce(s, dataDir, script, round, delay,
                 delay * 0.8 * std::uniform_real_distribution<double>(0, 1)(rng), stats);
        if (stats.endedBeforeKill > endedBefore && s.maxDelay <= 0) maxDelay = std::max(0.05, 0.9 * maxDelay);
    }

    // The game starts on what the kills left, reads the store and says nothing about it.
    { std::ofstream(s.work / "empty.txt") << "wait 2\nquit\n"; }
    Child check(s, dataDir, (s.work / "empty.txt").string(), s.seed, s.work / "check.err");
    while (!check.Ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string said = check.Stderr();
    if (said.find("preference") != std::string::npos || said.find("prefs.txt") != std::string::npos)
        throw Failure("the game complained about the store after the kills: " + said);
    CheckFolder(dataDir, "after the kills");
    // The copy that holds the folder clears what killed flushes left behind.
    if (const int left = CountTemps(dataDir); left > 0)
        throw Failure("the game left " + std::to_string(left) +
                      " temporary files of killed flushes in the folder");

    std::printf("kills: %d (%s), runs with completed flushes: %d, kills with a flush still queued: %d, "
                "flushes seen: %d, runs that ended before their kill: %d, refused second copies: %d, "
                "temporary files left by killed flushes (cleared by the next start): %d\n",
                stats.kills, s.twoCopies ? "two copies" : "one copy", stats.killsWithFlushes,
                stats.killsRightAfterFlush, stats.flushesSeen, stats.endedBeforeKill, stats.refusedCopies,
                stats.leftoverTemps);
    std::printf("store intact after every kill\n");
    return 0;
}

} // namespace

namespace {

int Main(int argc, char** argv) {
    Settings s;
    s.work = fs::temp_directory_path() / ("tavrune-crash-" + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--game")
                s.game = next();
            else if (arg == "--kills")
                s.kills = std::stoi(next());
            else if (arg == "--seed")
                s.seed = std::stoull(next());
            else if (arg == "--two-copies")
                s.twoCopies = true;
            else if (arg == "--work")
                s.work = next();
            else if (arg == "--levels")
                s.levels = std::stoi(next());
            else if (arg == "--max-delay")
                s.maxDelay = std::stod(next());
            else
                throw std::invalid_argument("unknown argument " + arg);
        } catch (const std::exception& e) {
            std::cerr << "crash_inject: " << e.what() << "\n";
            return 2;
        }
    }
    if (s.game.empty()) {
        std::cerr << "usage: crash_inject --game PATH [--kills N] [--seed N] [--two-copies] [--work DIR]\n";
        return 2;
    }
    // The game's store is read as the game writes it.
    engine::SetProduct(scenes::Product());
    try {
        return Run(s);
    } catch (const Failure& f) {
        std::cerr << "FAILED: " << f.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "crash_inject: " << e.what() << "\n";
        return 2;
    }
}

} // namespace

// Nothing escapes: a folder that cannot be made or a temporary folder that is missing is a clear line.
int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "crash_inject: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "crash_inject: an unknown failure\n";
    }
    return 2;
}
