/*
 * Starts child processes with `posix_spawn` and waits for or kills them. `SpawnRecords` owns the
 * spawn attribute and file action records for one start. `describe` fills those records from a
 * `ChildLaunch`: signal state, working folder, standard streams, session and closing of other
 * descriptors. `start_child` then spawns with the launch's arguments and environment.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fcntl.h>

#include "base/os_error.hpp"
#include "platform/linux/child_process.hpp"

extern char** environ;

namespace qv {
namespace {
// Builds the null-terminated pointer array that exec expects. The pointers refer into `texts`,
// which must outlive the array.
std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The two posix_spawn records of one start, set up together and released together.
class SpawnRecords {
 public:
  // When file actions fail to initialise nothing needs releasing. When attributes fail, the
  // actions are released here. A non-zero status then tells the destructor that nothing is left to
  // release.
  SpawnRecords() {
    status_ = posix_spawn_file_actions_init(&actions);
    if (status_ != 0) return;
    status_ = posix_spawnattr_init(&attributes);
    if (status_ != 0) posix_spawn_file_actions_destroy(&actions);
  }
  ~SpawnRecords() {
    if (status_ != 0) return;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnRecords(const SpawnRecords&) = delete;
  SpawnRecords& operator=(const SpawnRecords&) = delete;
  // 0, or the error number of a failed set-up.
  int status() const { return status_; }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

 private:
  int status_ = 0;
};

int describe(SpawnRecords& records, const ChildLaunch& launch) {
  auto& actions = records.actions;
  auto& attributes = records.attributes;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  // An empty mask and default handling for every signal mean that the child starts with no blocked
  // or ignored signals, whatever this process has set.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // Each step runs only while `status` is still 0, so the first error number is the one returned.
  int status = posix_spawnattr_setsigmask(&attributes, &none);
  if (status == 0) status = posix_spawnattr_setsigdefault(&attributes, &all);
  if (status == 0 && !launch.working_folder.empty())
    status = posix_spawn_file_actions_addchdir_np(&actions, launch.working_folder.c_str());
  if (!launch.terminal_path.empty()) {
    // A session leader without a controlling terminal takes the first terminal it opens as its own.
    flags |= POSIX_SPAWN_SETSID;
    // The terminal is opened as descriptor 0 in the new session, which makes it the controlling
    // terminal. It is then duplicated onto 1 and 2.
    if (status == 0) status = posix_spawn_file_actions_addopen(&actions, 0, launch.terminal_path.c_str(), O_RDWR, 0);
    if (status == 0) status = posix_spawn_file_actions_adddup2(&actions, 0, 1);
    if (status == 0) status = posix_spawn_file_actions_adddup2(&actions, 0, 2);
  } else {
    if (launch.own_session) flags |= POSIX_SPAWN_SETSID;
    // Places each of the launch's three descriptors on standard input, output and error in turn.
    for (int target = 0; target < 3 && status == 0; ++target)
      status = posix_spawn_file_actions_adddup2(&actions, launch.streams[target], target);
  }
  // Closes every descriptor from 3 upward in the child, so only the three standard streams carry
  // over.
  if (status == 0) status = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (status == 0) status = posix_spawnattr_setflags(&attributes, flags);
  return status;
}
}  // namespace

Outcome<pid_t> start_child(const ChildLaunch& launch) {
  SpawnRecords records;
  if (records.status() != 0) return Outcome<pid_t>::fail(os_error_text(records.status()));
  if (int status = describe(records, launch); status != 0) return Outcome<pid_t>::fail(os_error_text(status));
  auto argv = pointers_to(launch.arguments);
  auto envp = pointers_to(launch.environment);
  pid_t pid = -1;
  // `search_path` chooses `posix_spawnp`, which looks up a bare program name in PATH. The
  // environment always comes from the launch.
  int status = launch.search_path
                   ? posix_spawnp(&pid, launch.program.c_str(), &records.actions, &records.attributes, argv.data(), envp.data())
                   : posix_spawn(&pid, launch.program.c_str(), &records.actions, &records.attributes, argv.data(), envp.data());
  if (status != 0) return Outcome<pid_t>::fail(os_error_text(status));
  return Outcome<pid_t>::ok(pid);
}

int wait_for_child(pid_t pid) {
  int status = 0;
  // Retries only when interrupted. When `waitpid` fails otherwise, the returned status is 0.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Blocks until the killed child has been reaped, so it leaves no zombie.
void end_child(pid_t pid) {
  kill(pid, SIGKILL);
  wait_for_child(pid);
}
}  // namespace qv
