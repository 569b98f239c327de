// The test host from outside: hostile bodies, files other programs wrote, floods and strangers. After
// each input the host must still answer.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "support/fake_service.hpp"
#include "testhost_host.hpp"

namespace qv::test {
namespace {
// d opening brackets followed by d closing ones; for example nested(2) is "[[]]", an array two
// levels deep.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A cheap command with a known answer; getting it proves the host still serves requests after the
// input named in `after`.
void expect_still_answering(TestHost& host, const std::string& after) {
  EXPECT_EQ(host.ipc("plugin:app|name").second, "Quorvella") << "after " << after;
}

// A raw connection to the host, for what curl will not send.
int connect_to(int port) {
  // A blocking socket; if the connect fails it is closed and -1 is returned.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether `got` holds a whole answer: its head and as many bytes of body as its Content-Length names.
bool whole_answer(const std::string& got) {
  const auto end = got.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  // head_field matches only after a newline, so the head is cut to end with its last line's \r\n.
  const std::string length = head_field(got.substr(0, end + 2), "Content-Length");
  // Without a Content-Length the answer never counts as whole, so reading goes on until the host
  // closes, falls silent or the limit passes.
  return !length.empty() && got.size() >= end + 4 + std::stoul(length);
}

// What the host sends on `fd` within `limit`, until a whole answer is in, or the host closes the connection
// or stops sending.
std::string read_until_quiet(int fd, std::chrono::milliseconds limit) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The time left is recomputed on every pass, so the total wait stays within `limit`.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // poll gives 0 when nothing arrived in the time left and a negative value on error; both end
    // the read.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A read of 0 is the host closing the connection.
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
    if (whole_answer(got)) break;
  }
  return got;
}

// The burst test holds 3000 sockets at once, so the soft descriptor limit is raised as far as the
// hard limit; any failure here is ignored.
void raise_descriptor_limit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(TestHostCrashInputs, EveryHostileBodyIsAnsweredAndTheHostGoesOn) {
  struct Case {
    std::string command;  // as it goes into the path
    std::string body;
    std::string error;  // the start of the error answer
  };
  // 100000 levels, far past the 256 levels the expected errors name.
  const std::string deep = nested(100000);
  // Each case is a command as it stands in the path, a body, and the start of the error it must
  // get. 1e400 is beyond a double's range, the dialog bodies are valid JSON but not objects, and
  // "[1]" gives emit no event name.
  const std::vector<Case> cases = {
      {"%FF", "{}", "Command \xEF\xBF\xBD not found"},
      {"plugin%3Aevent%7Cemit", "{\"event\":\"x\",\"payload\":" + deep + "}",
       "invalid args `payload` for command `plugin:event|emit`: nesting deeper than 256 levels"},
      {"write_data_json", "{\"name\":\"todos\",\"data\":" + deep + "}",
       "invalid args `data` for command `write_data_json`: nesting deeper than 256 levels"},
      {"set_folder_icon", "{\"relPath\":\"a\",\"icon\":" + nested(20000) + "}",
       "invalid args `icon` for command `set_folder_icon`: nesting deeper than 256 levels"},
      {"patch_config", "{\"patch\":{\"folderIcons\":{\"a\":" + deep + "}}}",
       "invalid args `patch` for command `patch_config`: nesting deeper than 256 levels"},
      {"get_config", nested(1000000), "invalid JSON body for command get_config: nesting deeper than 256 levels"},
      {"write_data_json", "{\"name\":\"todos\",\"data\":[1e400]}", "invalid JSON body for command write_data_json"},
      {"plugin%3Adialog%7Copen", "[]", "invalid args for command `plugin:dialog|open`: invalid type: sequence"},
      {"plugin%3Adialog%7Copen", "5", "invalid args for command `plugin:dialog|open`: invalid type: integer"},
      {"plugin%3Adialog%7Copen", "null", "invalid args for command `plugin:dialog|open`: invalid type: null"},
      {"plugin%3Aevent%7Cemit", "[1]", "event must be text"},
  };
  TestHost host;
  ASSERT_FALSE(host.url().empty());
  for (const auto& c : cases) {
    // ipc_raw sends the command and body exactly as written, with no encoding and no JSON round
    // trip.
    HttpAnswer answer = host.ipc_raw(c.command, c.body);
    EXPECT_EQ(head_field(answer.head, "X-Quorvella-Status"), "error") << c.command;
    const json value = json::parse(answer.body, nullptr, false);
    // ASSERT stops this case before get<std::string> is called on a body that is not a string.
    ASSERT_TRUE(value.is_string()) << c.command << ": " << answer.body.substr(0, 200);
    // Only the first c.error.size() characters of the answer are compared.
    EXPECT_EQ(value.get<std::string>().substr(0, c.error.size()), c.error) << c.command;
    expect_still_answering(host, c.command);
  }
  // A value as deep as the limit allows is taken, and written at that depth.
  const std::string allowed = "{\"name\":\"todos\",\"data\":" + nested(255) + "}";
  EXPECT_EQ(head_field(host.ipc_raw("write_data_json", allowed).head, "X-Quorvella-Status"), "ok");
  EXPECT_EQ(host.ipc("read_data_json", {{"name", "todos"}}).first, "ok");
  // The args object plus 255 arrays in "icon" is again 256 levels, this time checked through a
  // different command.
  EXPECT_EQ(host.ipc("set_folder_icon", {{"relPath", "a"}, {"icon", json::parse(nested(255))}}).first, "ok");
}

TEST(TestHostCrashInputs, FilesOtherProgramsWroteAreAnsweredAsErrors) {
  struct Case {
    std::string bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {nested(100000), "parse error at line 1, column 257: nesting deeper than 256 levels"},
      {"[\n" + nested(300), "parse error at line 2, column 256: nesting deeper than 256 levels"},
      {"[1e400]", "number overflow parsing '1e400'"},
      {"[1, 2", "parse error at line 1, column 6: syntax error while parsing array"},
      {"\xEF\xBB\xBF[]", "parse error at line 1, column 1: syntax error while parsing value - byte-order mark"},
  };
  TestHost host;
  // The data file lives in the workspace's .quorvella folder, which is created here before any
  // case writes into it.
  std::filesystem::create_directories(host.workspace() / ".quorvella");
  for (const auto& c : cases) {
    std::ofstream(host.workspace() / ".quorvella" / "todos.json") << c.bytes;
    auto [status, value] = host.ipc("read_data_json", {{"name", "todos"}});
    EXPECT_EQ(status, "error") << c.error;
    ASSERT_TRUE(value.is_string()) << c.error;
    EXPECT_EQ(value.get<std::string>().substr(0, c.error.size()), c.error);
    expect_still_answering(host, c.error);
  }
  // After the failures a valid file must still be read. Values compare as JSON, so the key order
  // and spacing in the file do not matter.
  std::ofstream(host.workspace() / ".quorvella" / "todos.json") << "[ {\"b\": 1.5, \"a\": [true, null]} ]";
  EXPECT_EQ(host.ipc("read_data_json", {{"name", "todos"}}).second, json::parse(R"([{"a": [true, null], "b": 1.5}])"));
}

TEST(TestHostCrashInputs, ADeepSettingsFileCountsAsInvalid) {
  // The nesting sits in the settings file itself.
  const std::string file = "{\"setupComplete\": true, \"folderIcons\": {\"a\": " + nested(100000) + "}}";
  // json(file) is a JSON string, which the constructor writes as text instead of dumping it.
  TestHost host{json(file)};
  ASSERT_FALSE(host.url().empty()) << "the host must start";
  auto [status, config] = host.ipc("get_config");
  EXPECT_EQ(status, "ok");
  // The file says setupComplete is true while the answer says false, which shows the whole file
  // was set aside for the defaults.
  EXPECT_EQ(config["setupComplete"], false) << "the defaults stand in for the file";
}

TEST(TestHostCrashInputs, AHomeNotInUtf8IsRefusedWhereThePageWouldGetIt) {
  // The folder name holds the lone byte \xE9, which is not valid UTF-8 on its own.
  const auto odd_home = std::filesystem::temp_directory_path() / "caf\xE9-home";
  std::filesystem::create_directories(odd_home);
  // HOME from `environment` is set after the fresh home, so the host sees this folder as its home.
  TestHost odd({{"workspaceDir", nullptr}}, {}, {{"HOME", odd_home.string()}});
  auto [status, value] = odd.ipc("plugin:path|resolve_directory", {{"directory", "home"}});
  EXPECT_EQ(status, "error");
  EXPECT_EQ(value, "the home folder's name is not valid UTF-8: " + std::filesystem::temp_directory_path().string() +
                       "/caf\xEF\xBF\xBD-home");
  expect_still_answering(odd, "home");
  std::filesystem::remove(odd_home);
}

TEST(TestHostStrangers, ThePageNeedsTheKey) {
  TestHost host;
  struct Case {
    std::string path;
    std::vector<std::string> headers;
    long status;
  };
  // Without the key, or with a wrong one, every page path gets 403. The key is taken from the
  // X-Quorvella-Key header or from a quorvella-key cookie among other cookies.
  const std::vector<Case> cases = {
      {"/", {}, 403},
      {"/calendar", {}, 403},
      {"/index.html", {"Cookie: quorvella-key=wrong"}, 403},
      {"/", {"X-Quorvella-Key: " + host.key()}, 200},
      {"/", {"Cookie: other=1; quorvella-key=" + host.key()}, 200},
      // A path that names no file is answered with the start page, so it needs the key too.
      {"/assets/none.css", {}, 403},
  };
  for (const auto& c : cases) EXPECT_EQ(host.http("GET", c.path, c.headers).status, c.status) << c.path;
  // What the page is made of holds no secret.
  const std::string page = host.http("GET", "/", {"X-Quorvella-Key: " + host.key()}).body;
  const auto script_at = page.find("/assets/");
  ASSERT_NE(script_at, std::string::npos);
  // The first /assets/ reference in the page, up to its closing quote, names a script or style
  // sheet the test can fetch without the key.
  const std::string script = page.substr(script_at, page.find('"', script_at) - script_at);
  EXPECT_EQ(host.http("GET", script).status, 200) << script;
  char* escaped = curl_easy_escape(nullptr, host.key().c_str(), 0);
  // A key in the query is traded for a cookie: the answer is a 303 back to "/" that sets an
  // HttpOnly, SameSite=Strict cookie and does not repeat the key in its body.
  HttpAnswer first = host.http("GET", std::string("/?key=") + escaped);
  curl_free(escaped);
  EXPECT_EQ(first.status, 303);
  EXPECT_EQ(head_field(first.head, "Location"), "/");
  EXPECT_EQ(head_field(first.head, "Set-Cookie"), "quorvella-key=" + host.key() + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(first.body.find(host.key()), std::string::npos);
  EXPECT_EQ(host.http("GET", "/?key=wrong").status, 403);
}

// A workspace file is the page's alone: another origin's page can neither load nor probe it, while the
// page and its sandboxed frames (which send the cookie, under the opaque origin) still load it.
TEST(TestHostStrangers, WorkspaceFilesNeedTheKeyToo) {
  TestHost host;
  std::ofstream(host.workspace() / "pic.png") << "png";
  // The asset path is the file's absolute path escaped into one segment, slashes included.
  char* escaped = curl_easy_escape(nullptr, (host.workspace() / "pic.png").c_str(), 0);
  const std::string path = "/asset/" + std::string(escaped);
  curl_free(escaped);
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    long status;
  };
  // Only the key header or the key cookie opens the file, and a null Origin with the cookie is
  // also let through.
  for (const Case& c : std::vector<Case>{
           {"no key", {}, 403},
           {"another origin's page", {"Referer: http://evil.example/"}, 403},
           {"a wrong cookie", {"Cookie: quorvella-key=wrong"}, 403},
           {"a wrong key header", {"X-Quorvella-Key: wrong"}, 403},
           {"the key header", {"X-Quorvella-Key: " + host.key()}, 200},
           {"the page's cookie", {"Cookie: other=1; quorvella-key=" + host.key()}, 200},
           {"a sandboxed frame with the cookie", {"Origin: null", "Cookie: quorvella-key=" + host.key()}, 200},
       }) {
    const HttpAnswer answer = host.http("GET", path, c.headers);
    EXPECT_EQ(answer.status, c.status) << c.name;
    if (c.status == 200) {
      EXPECT_EQ(answer.body, "png") << c.name;
    }
  }
  // A missing file gets the same 403 as an existing one, so status codes do not reveal which paths
  // exist.
  EXPECT_EQ(host.http("GET", path + "-missing", {}).status, 403) << "a stranger learns nothing of what exists";

  // A frame's page is sent on to a grant of its own folder, where its opaque origin loads without the key.
  std::filesystem::create_directories(host.workspace() / "site" / "img");
  std::ofstream(host.workspace() / "site" / "page.html") << "<img src=img/pic.png>";
  std::ofstream(host.workspace() / "site" / "img" / "pic.png") << "beside";
  // folder is "/asset/%2F" followed by the workspace path without its leading slash, so only the
  // first slash is escaped.
  const std::string folder = "/asset/%2F" + host.workspace().relative_path().string();
  const HttpAnswer framed = host.http("GET", folder + "/site/page.html",
                                      {"Cookie: quorvella-key=" + host.key(), "Sec-Fetch-Dest: iframe"});
  // A framed page requested with the cookie is redirected to a path under a grant that begins with
  // "/asset/~".
  ASSERT_EQ(framed.status, 303);
  const std::string granted = head_field(framed.head, "Location");
  ASSERT_TRUE(granted.starts_with("/asset/~")) << granted;
  // "/asset/~" is 8 characters, so the grant ends at the first '/' after them. folder.substr(6)
  // drops "/asset", and the grant followed by that rebuilds the same file path under the grant.
  const std::string grant = granted.substr(0, granted.find('/', 8));
  EXPECT_EQ(granted, grant + folder.substr(6) + "/site/page.html");
  EXPECT_EQ(host.http("GET", granted, {"Origin: null"}).body, "<img src=img/pic.png>");
  EXPECT_EQ(host.http("GET", grant + folder.substr(6) + "/site/img/pic.png", {"Origin: null"}).body, "beside");
  // The grant reaches only the framed page's folder and below, so the workspace file above "site"
  // is refused.
  EXPECT_EQ(host.http("GET", grant + folder.substr(6) + "/pic.png", {"Origin: null"}).status, 403) << "above the frame's folder";
  // The rest are refused too: a path that climbs out with "..", a grant id that was never issued,
  // and a framed request that lacks the key.
  EXPECT_EQ(host.http("GET", grant + folder.substr(6) + "/site/../pic.png", {}).status, 403);
  EXPECT_EQ(host.http("GET", "/asset/~0123456789abcdef0123456789abcdef" + folder.substr(6) + "/site/img/pic.png", {}).status, 403);
  EXPECT_EQ(host.http("GET", folder + "/site/page.html", {"Sec-Fetch-Dest: iframe"}).status, 403) << "no grant without the key";
}

TEST(TestHostStrangers, RefusesTwoHostHeadersAndBodiesItWouldNotTake) {
  TestHost host;
  // A well-formed Host line for this host; the first two cases send it twice, or together with a
  // foreign Host.
  const std::string own = "Host: 127.0.0.1:" + std::to_string(host.port()) + "\r\n";
  struct Case {
    std::string request;
    std::string answer;  // the status line's start, or "" for a closed connection
  };
  // A huge Content-Length without the key gets no answer at all, while with the key it gets 413,
  // and a chunked body gets 411. An Origin of null outside a grant is refused for a file and
  // dropped for the page.
  const std::vector<Case> cases = {
      {"GET /assets/none.css HTTP/1.1\r\n" + own + own + "\r\n", "HTTP/1.1 400"},
      {"GET /assets/none.css HTTP/1.1\r\n" + own + "Host: evil.example\r\n\r\n", "HTTP/1.1 400"},
      // Headers alone: a body that never comes must not be waited for.
      {"POST /ipc/get_config HTTP/1.1\r\n" + own + "Content-Length: 1000000000\r\n\r\n", ""},
      {"POST /ipc/get_config HTTP/1.1\r\n" + own + "X-Quorvella-Key: " + host.key() +
           "\r\nContent-Length: 1000000000\r\n\r\n",
       "HTTP/1.1 413"},
      {"POST /ipc/get_config HTTP/1.1\r\n" + own + "X-Quorvella-Key: " + host.key() +
           "\r\nTransfer-Encoding: chunked\r\n\r\n",
       "HTTP/1.1 411"},
      {"GET /asset/%2Fetc%2Fpasswd HTTP/1.1\r\n" + own + "Origin: null\r\n\r\n", "HTTP/1.1 403"},
      {"GET / HTTP/1.1\r\n" + own + "Origin: null\r\n\r\n", ""},
  };
  for (const auto& c : cases) {
    const int fd = connect_to(host.port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, c.request.data(), c.request.size()), static_cast<ssize_t>(c.request.size()));
    const std::string got = read_until_quiet(fd, std::chrono::seconds(5));
    // An empty expected answer means the host must send nothing within 5 s, whether it closes the
    // connection or stays silent.
    if (c.answer.empty())
      EXPECT_TRUE(got.empty()) << c.request << got;
    else
      EXPECT_EQ(got.substr(0, c.answer.size()), c.answer) << c.request;
    close(fd);
    // The host must still answer after every case, including those where it dropped the
    // connection.
    expect_still_answering(host, c.request);
  }
}

TEST(TestHostStrangers, ABurstOfConnectionsIsAnswered) {
  raise_descriptor_limit();
  TestHost host;
  constexpr int kBurst = 3000;
  std::vector<int> sockets;
  const std::string request = "GET /assets/none.css HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.port()) +
                              "\r\nX-Quorvella-Key: " + host.key() + "\r\nConnection: close\r\n\r\n";
  for (int i = 0; i < kBurst; ++i) {
    // Non-blocking sockets let all 3000 connects start at once; connect's result is ignored, and
    // writes fail until each connection is up.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(host.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    sockets.push_back(fd);
  }
  int answered = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::vector<bool> sent(kBurst, false), done(kBurst, false);
  while (answered < kBurst && std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < kBurst; ++i) {
      if (done[i]) continue;
      // Until a write takes the whole request, sent stays false and the write is tried again on
      // the next pass.
      if (!sent[i]) sent[i] = write(sockets[i], request.data(), request.size()) == static_cast<ssize_t>(request.size());
      char buffer[512];
      // On a non-blocking socket a read with nothing yet fails and is retried later. Only an
      // answer that starts with a 200 status line counts, and the unknown asset path with the key
      // gets the start page.
      if (sent[i] && read(sockets[i], buffer, sizeof buffer) > 0 && std::string_view(buffer, 12) == "HTTP/1.1 200") {
        done[i] = true;
        ++answered;
      }
    }
    // 10 ms between sweeps, within 60 s for the whole burst.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (int fd : sockets) close(fd);
  EXPECT_EQ(answered, kBurst);
  expect_still_answering(host, "the burst");
}

// Connections the client has closed are closed by the host too, not left in CLOSE_WAIT.
TEST(TestHostStrangers, ClosedKeepAliveConnectionsAreLetGo) {
  TestHost host;
  const std::string request = "GET /assets/none.css HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.port()) +
                              "\r\nX-Quorvella-Key: " + host.key() + "\r\n\r\n";
  for (int i = 0; i < 50; ++i) {
    const int fd = connect_to(host.port());
    ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    // Keep-alive is left on, so after answering the host holds each connection open until the
    // client closes it.
    EXPECT_NE(read_until_quiet(fd, std::chrono::seconds(5)).find("200"), std::string::npos);
    close(fd);
  }
  // The host's ends of the closed connections, still open (CLOSE_WAIT) until it lets them go.
  const auto close_wait = [&] {
    int count = 0;
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    char port_hex[8];
    // /proc/net/tcp gives ports as four upper-case hex digits after a colon; for example port
    // 40123 appears as ":9CBB".
    std::snprintf(port_hex, sizeof port_hex, ":%04X", host.port());
    while (std::getline(tcp, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      // Counts rows whose local address is on the host's port and whose state field reads "08".
      if (local.ends_with(port_hex) && state == "08") ++count;
    }
    return count;
  };
  // The host has up to 2 s to let the closed connections go.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (close_wait() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(close_wait(), 0);
}
}  // namespace
}  // namespace qv::test
