// What the test host holds stays bounded: memory (its own VmHWM), threads, events for a page that does
// not take them, and live shells.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "support/fake_service.hpp"
#include "support/process_table.hpp"
#include "testhost_host.hpp"

namespace qv::test {
namespace {
constexpr long kMiB = 1024;  // VmHWM is in kB
// A sanitizer's shadow memory and quarantine make the high-water mark say nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakMemoryMeasurable = false;
#else
constexpr bool kPeakMemoryMeasurable = true;
#endif

struct Fetched {
  long status = 0;
  std::uint64_t bytes = 0;
  std::string head;
  std::string first_bytes;
};

size_t count_body(char* data, size_t size, size_t count, void* out) {
  auto* fetched = static_cast<Fetched*>(out);
  if (fetched->first_bytes.size() < 64) fetched->first_bytes.append(data, std::min<size_t>(size * count, 64));
  fetched->bytes += size * count;
  return size * count;
}

size_t keep_head(char* data, size_t size, size_t count, void* out) {
  static_cast<Fetched*>(out)->head.append(data, size * count);
  return size * count;
}

// A GET whose body is counted, not kept; with `key`, as the page sends it.
Fetched fetch_counted(const std::string& url, const std::string& range = "", const std::string& key = "") {
  Fetched fetched;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  const std::string cookie = "quorvella-key=" + key;
  if (!key.empty()) curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
  if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, count_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keep_head);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fetched);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
  curl_easy_cleanup(curl);
  return fetched;
}

std::string asset_url(const TestHost& host, const std::filesystem::path& path) {
  char* escaped = curl_easy_escape(nullptr, path.c_str(), 0);
  std::string url = host.url() + "/asset/" + escaped;
  curl_free(escaped);
  return url;
}

void make_sparse_file(const std::filesystem::path& path, std::uint64_t size, const std::string& head = "") {
  std::ofstream(path) << head;
  std::filesystem::resize_file(path, size);
}

// An event stream opened and never read, as a page that has stopped taking its events.
int open_stalled_event_stream(const TestHost& host) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(host.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  char* escaped = curl_easy_escape(nullptr, host.key().c_str(), 0);
  const std::string request = "GET /events?key=" + std::string(escaped) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(host.port()) + "\r\n\r\n";
  curl_free(escaped);
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return -1;
  return fd;
}

std::vector<int> children_of(int pid) {
  std::vector<int> children;
  for (const auto& process : test::running_processes())
    if (process.parent == pid && process.state != 'Z') children.push_back(process.pid);
  return children;
}

// Waits up to `limit` for `pid` to have no children, seen by two scans in a row: one scan of /proc is not a
// snapshot, and a process read before its parent's state changes can be missed.
bool children_gone(int pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int empty_scans = 0;
  while (empty_scans < 2 && std::chrono::steady_clock::now() < until) {
    empty_scans = children_of(pid).empty() ? empty_scans + 1 : 0;
    if (empty_scans < 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return empty_scans == 2;
}

TEST(TestHostBounds, LocalFilesAreStreamedInEveryRange) {
  TestHost host;
  const auto small = host.workspace() / "clip.mp4";
  std::ofstream(small) << "0123456789";
  struct Case {
    std::string range;
    long status;
    std::string body;
  };
  for (const Case& c : std::vector<Case>{{"", 200, "0123456789"}, {"2-4", 206, "234"}, {"7-", 206, "789"},
                                         {"-3", 206, "789"}, {"10-", 416, ""}}) {
    Fetched got = fetch_counted(asset_url(host, small), c.range, host.key());
    EXPECT_EQ(got.status, c.status) << c.range;
    EXPECT_EQ(got.first_bytes, c.body) << c.range;
    EXPECT_NE(got.head.find("Content-Type: video/mp4"), std::string::npos) << c.range;
  }

  // Under a sanitizer, which measures no peak, a smaller file still shows three whole answers side by side.
  const std::uint64_t size = (kPeakMemoryMeasurable ? 1024ull : 64ull) * 1024 * 1024;
  const auto video = host.workspace() / "lecture.mp4";
  make_sparse_file(video, size, "head");
  const long idle = host.status_field("VmHWM");
  std::vector<std::future<Fetched>> three;
  for (int i = 0; i < 3; ++i) three.push_back(std::async(std::launch::async, [&] { return fetch_counted(asset_url(host, video), "", host.key()); }));
  for (auto& one : three) {
    Fetched got = one.get();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.bytes, size);
    EXPECT_EQ(got.first_bytes.substr(0, 4), "head");
  }
  Fetched tail = fetch_counted(asset_url(host, video), "-5", host.key());
  EXPECT_EQ(tail.status, 206);
  EXPECT_EQ(tail.bytes, 5u);
  if (kPeakMemoryMeasurable) {
    EXPECT_LT(host.status_field("VmHWM") - idle, 64 * kMiB) << "three 1 GiB answers at once";
  }
}

TEST(TestHostBounds, Base64OfALargeFileCostsAboutTwiceItsText) {
  TestHost host;
  const std::uint64_t size = 96ull * 1024 * 1024 + 1;
  make_sparse_file(host.workspace() / "big.bin", size, "\xFF\xFE");
  const long idle = host.status_field("VmHWM");
  HttpAnswer answer = host.http("POST", "/ipc/read_file_base64", {"X-Quorvella-Key: " + host.key()},
                                R"({"relPath":"big.bin"})", 300);
  ASSERT_EQ(head_field(answer.head, "X-Quorvella-Status"), "ok");
  const std::uint64_t encoded = 4 * ((size + 2) / 3);
  EXPECT_EQ(answer.body.size(), encoded + 2);
  EXPECT_EQ(answer.body.substr(0, 9), "\"//4AAAAA");
  EXPECT_EQ(answer.body.substr(answer.body.size() - 5), "AA==\"");
  const long grown = host.status_field("VmHWM") - idle;
  if (kPeakMemoryMeasurable) {
    EXPECT_LT(grown, static_cast<long>(2.2 * static_cast<double>(encoded) / 1024) + 16 * kMiB);
  }
}

TEST(TestHostBounds, SlowJobsUseAtMostSixtyFourThreads) {
  const json slow_refusal = {{"status", 401}, {"stall_head", 2}, {"body", "{}"}};
  FakeService fake(json{{"/openai/v1/models", json::array({slow_refusal})}});
  TestHost host({{"workspaceDir", nullptr}}, {"--ai-base", "groq=" + fake.base_url(), "--ai-ca",
                                              test_certificates().ca_file, "--ai-timeouts", "30,30,30"});
  const long idle = host.status_field("Threads");
  std::atomic<long> most{0};
  std::atomic<bool> running{true};
  std::thread watch([&] {
    while (running) {
      most = std::max(most.load(), host.status_field("Threads"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::vector<std::future<std::string>> calls;
  for (int i = 0; i < 200; ++i)
    calls.push_back(std::async(std::launch::async, [&] {
      return host.ipc("ai_set_key", {{"providerId", "groq"}, {"key", "k"}}).first;
    }));
  int answered = 0;
  for (auto& call : calls) answered += call.get() == "error";
  running = false;
  watch.join();
  EXPECT_EQ(answered, 200);
  EXPECT_LE(most - idle, 64 + 4) << "threads beyond the idle host";
}

TEST(TestHostBounds, EventsForAPageThatTakesNoneStayBounded) {
  TestHost host;
  const int stalled = open_stalled_event_stream(host);
  ASSERT_GE(stalled, 0);
  const long idle = host.status_field("VmHWM");
  const std::string mib_payload = "{\"event\":\"flood\",\"payload\":\"" + std::string(256 * 1024, 'x') + "\"}";
  // Past the bound an event is dropped, and never silently: its command answers the drop.
  int dropped = 0;
  // 64 MiB in all, four times the bound on waiting events.
  for (int i = 0; i < 256; ++i) {
    const HttpAnswer answer = host.ipc_raw("plugin%3Aevent%7Cemit", mib_payload);
    if (head_field(answer.head, "X-Quorvella-Status") == "ok") continue;
    ++dropped;
    EXPECT_EQ(json::parse(answer.body), "plugin:event|emit ran, but the page fell behind and missed 1 of its events; "
                                        "what it shows may be out of date")
        << i;
  }
  EXPECT_GE(dropped, 150);
  if (kPeakMemoryMeasurable) {
    EXPECT_LT(host.status_field("VmHWM") - idle, 40 * kMiB) << "64 MiB of events for a page that takes none";
  }
  EXPECT_EQ(host.ipc("plugin:app|name").second, "Quorvella");
  close(stalled);
}

TEST(TestHostBounds, ClosedTerminalsHangUpWhileThePageIsSlow) {
  TestHost host;
  const int stalled = open_stalled_event_stream(host);
  ASSERT_GE(stalled, 0);
  std::size_t most = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 5; ++i) {
      auto [status, id] = host.ipc("pty_spawn");
      ASSERT_EQ(status, "ok") << "round " << round << ": " << id.dump();
      ids.push_back(id.get<std::uint32_t>());
      // Output the page never takes.
      host.ipc("pty_write", {{"id", ids.back()}, {"data", "yes\r"}});
    }
    EXPECT_EQ(host.ipc("pty_spawn").second, "terminal limit reached (5 sessions)");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    most = std::max(most, children_of(host.pid()).size());
    for (auto id : ids) host.ipc("pty_close", {{"id", id}});
    EXPECT_TRUE(children_gone(host.pid(), std::chrono::seconds(5))) << "round " << round
                                                                     << ": closed shells must hang up";
  }
  EXPECT_EQ(most, 5u);
  close(stalled);
}

// A reloaded page knows none of the last page's shells, so they end with it instead of filling the limit.
TEST(TestHostBounds, ThePageReplacedEndsItsShells) {
  TestHost host;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(host.ipc("pty_spawn").first, "ok") << "round " << round << ", shell " << i;
    EXPECT_EQ(host.ipc("pty_spawn").second, "terminal limit reached (5 sessions)");
    ASSERT_EQ(host.http("GET", "/", {"X-Quorvella-Key: " + host.key()}).status, 200);
    EXPECT_TRUE(children_gone(host.pid(), std::chrono::seconds(10))) << "round " << round;
  }
  // What is no page, a script or a style sheet, ends nothing.
  const std::string page = host.http("GET", "/", {"X-Quorvella-Key: " + host.key()}).body;
  const auto script_at = page.find("/assets/");
  ASSERT_NE(script_at, std::string::npos);
  ASSERT_EQ(host.ipc("pty_spawn").first, "ok");
  ASSERT_EQ(host.http("GET", page.substr(script_at, page.find('"', script_at) - script_at)).status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(children_of(host.pid()).size(), 1u);
}

TEST(TestHostBounds, InputAShellDoesNotReadIsCapped) {
  TestHost host;
  auto [status, id] = host.ipc("pty_spawn");
  ASSERT_EQ(status, "ok");
  // Stop the shell, so it reads nothing more. Without canonical input the line discipline keeps what it
  // cannot pass on instead of discarding it, so the kernel's buffers fill and stay full.
  host.ipc("pty_write", {{"id", id}, {"data", "stty -icanon -echo; exec sleep 600\r"}});
  // The shell has read its line once it has become `sleep`; a busy machine may take seconds.
  const auto sleeping = [&] {
    for (auto child : children_of(host.pid())) {
      std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
      std::string name;
      if (std::getline(comm, name) && name == "sleep") return true;
    }
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!sleeping() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(sleeping());
  const std::string mib(1024 * 1024, 'a');
  int accepted = 0;
  std::string refusal;
  for (int i = 0; i < 20 && refusal.empty(); ++i) {
    auto [written, value] = host.ipc("pty_write", {{"id", id}, {"data", mib}});
    if (written == "ok")
      ++accepted;
    else
      refusal = value.get<std::string>();
  }
  EXPECT_GE(accepted, 4);
  // Beyond the 4 MiB that may wait, the kernel's terminal buffers take well under one more.
  EXPECT_LE(accepted, 5) << "the cap bounds what waits";
  EXPECT_EQ(refusal, "terminal input refused: the shell is not reading, and more than 4 MiB would wait for it");
  EXPECT_EQ(host.ipc("pty_write", {{"id", id}, {"data", "small"}}).first, "ok") << "within the cap";
}
}  // namespace
}  // namespace qv::test
