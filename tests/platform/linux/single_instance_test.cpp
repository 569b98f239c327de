/*
 * Exercises the single-instance guard over a real lock file and Unix socket in a temporary folder.
 * The first launch takes the lock and listens, later launches pass their working folder and
 * arguments over the socket, and a launch that finds the lock held with nothing listening runs on
 * its own. Second launches run in forked children while the parent turns the GLib main context,
 * because the listener's callbacks run only when that context is iterated. The last test checks
 * how the runtime folder is chosen from XDG_RUNTIME_DIR.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/linux/single_instance.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
// The socket and lock files checked below are named after this identifier with the -sic and -sim
// suffixes.
constexpr const char* kIdentifier = "app.quorvella.test";

// Runs `child` in a forked process and answers its exit status, turning the main context meanwhile so
// this process, the running instance, can take the hand-over.
int in_other_process(const std::function<int()>& child) {
  pid_t pid = fork();
  // The child leaves through _exit, so it runs no static destructors or atexit handlers on its
  // copy of the parent's state, such as the running guard.
  if (pid == 0) _exit(child());
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls without blocking, so the parent keeps serving the socket while the child runs, for at
  // most 20 seconds.
  while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, FALSE);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int second_launch(const std::string& folder, const std::string& text) {
  SingleInstanceGuard guard(folder, kIdentifier);
  // The Launch value becomes the child's exit status so the parent can compare it with the enum.
  return static_cast<int>(guard.acquire(text));
}

void turn_main_context(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
}

TEST(SingleInstance, SecondLaunchHandsOverToTheRunningOne) {
  test::TempDir folder;
  SingleInstanceGuard running(folder.path(), kIdentifier);
  ASSERT_EQ(running.acquire("unused"), SingleInstanceGuard::Launch::first);
  std::vector<Handover> received;
  running.listen([&](const Handover& h) { received.push_back(h); });

  struct stat info{};
  ASSERT_EQ(stat((folder / "app.quorvella.test-sic").c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The socket must carry no group or other permission bits, so only the owner can connect.
  EXPECT_EQ(info.st_mode & 077, 0u);

  const std::string text = handover_text("/home/ana/work", {"/usr/bin/quorvella", "notes.pdf", "--x"});
  // handover_text joins the working folder and each argument with |, giving one frame.
  EXPECT_EQ(text, "/home/ana/work|/usr/bin/quorvella|notes.pdf|--x");
  EXPECT_EQ(in_other_process([&] { return second_launch(folder.path(), text); }),
            static_cast<int>(SingleInstanceGuard::Launch::handed_over));
  // The hand-over is delivered through the main context, so it must be turned before received is
  // checked.
  turn_main_context(std::chrono::milliseconds(100));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].cwd, "/home/ana/work");
  EXPECT_EQ(received[0].args, (std::vector<std::string>{"/usr/bin/quorvella", "notes.pdf", "--x"}));

  // An over-long frame is dropped without a hand-over; the guard goes on taking the next launch.
  EXPECT_EQ(in_other_process([&] {
              int fd = socket(AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un address{};
              address.sun_family = AF_UNIX;
              std::strcpy(address.sun_path, (folder / "app.quorvella.test-sic").c_str());
              if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
              // Sends more than max_frame bytes and then reads until the guard closes the
              // connection; returning 0 shows the guard hung up on this client.
              const std::string flood(SingleInstanceGuard::max_frame + 4096, 'x');
              send(fd, flood.data(), flood.size(), MSG_NOSIGNAL);
              char ignored;
              while (recv(fd, &ignored, 1, 0) > 0) {
              }
              return 0;
            }),
            0);
  // An empty first field gives an empty cwd, and the invalid byte arrives as the UTF-8 bytes of
  // U+FFFD, as the checks below expect.
  EXPECT_EQ(in_other_process([&] { return second_launch(folder.path(), "|\xff|b"); }),
            static_cast<int>(SingleInstanceGuard::Launch::handed_over));
  turn_main_context(std::chrono::milliseconds(100));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].cwd, "");
  EXPECT_EQ(received[1].args, (std::vector<std::string>{"\xEF\xBF\xBD", "b"}));
}

TEST(SingleInstance, LaunchThatReachesNoListenerRunsOnItsOwn) {
  test::TempDir folder;
  // An instance that holds the lock but has not started listening yet.
  int lock = open((folder / "app.quorvella.test-sim").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  // The lock is held but nothing answers on the socket, so the launch gives up handing over and
  // reports independent.
  EXPECT_EQ(in_other_process([&] { return second_launch(folder.path(), "/|x"); }),
            static_cast<int>(SingleInstanceGuard::Launch::independent));
  close(lock);
  // Once the lock is free the next launch is the first instance, also over a stale socket file.
  ASSERT_EQ(mknod((folder / "app.quorvella.test-sic").c_str(), S_IFSOCK | 0600, 0), 0);
  SingleInstanceGuard next(folder.path(), kIdentifier);
  EXPECT_EQ(next.acquire("/|x"), SingleInstanceGuard::Launch::first);
  EXPECT_EQ(in_other_process([&] { return second_launch(folder.path(), "/|y"); }),
            static_cast<int>(SingleInstanceGuard::Launch::handed_over));
}

TEST(SingleInstance, RuntimeFolderIsPrivate) {
  test::TempDir folder;
  // The variable is saved and restored by hand because the test changes the environment of the
  // whole process.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  chmod(folder.path().c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
  // At mode 0700 the folder from XDG_RUNTIME_DIR is used as is; at 0755 the guard falls back to a
  // per-user folder under /tmp.
  EXPECT_EQ(private_runtime_folder(), folder.path().string());
  chmod(folder.path().c_str(), 0755);
  auto fallback = private_runtime_folder();
  ASSERT_TRUE(fallback);
  EXPECT_EQ(*fallback, "/tmp/quorvella-" + std::to_string(getuid()));
  struct stat info{};
  // lstat inspects the fallback entry itself, so a symlink there would fail the 0700 directory
  // check.
  ASSERT_EQ(lstat(fallback->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  if (saved)
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}
}  // namespace
}  // namespace qv
