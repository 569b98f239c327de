/*
 * Starts the test host as a child under a fresh temporary home, writing config.json into the
 * home's config folder first, and reads the url and key the host prints on its first line. http()
 * sends one curl request to that url and collects the head and body. ipc_raw() and ipc() build on
 * it to post commands with the key, and head_field() pulls one header's value out of a collected
 * head. status_field() reads the child's /proc status file, which the tests use to measure memory
 * and threads.
 */
#include "testhost_host.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <fstream>

namespace qv::test {
namespace {
// Appends each chunk to the std::string passed as user data; returning the full count keeps curl
// going.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}
}  // namespace

TestHost::TestHost(json config, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& environment) {
  const auto config_home = home_.path() / ".config";
  std::filesystem::create_directories(config_home / "app.quorvella.desktop");
  std::filesystem::create_directories(workspace());
  // A null workspaceDir is replaced by this home's workspace path, so the default config points
  // into the temporary folder.
  if (config.is_object() && config.contains("workspaceDir") && config["workspaceDir"].is_null())
    config["workspaceDir"] = workspace().string();
  if (!config.is_null()) {
    // A string config is written as it stands, which lets tests put text that is not valid JSON on
    // disk; any other value is dumped.
    std::ofstream(config_home / "app.quorvella.desktop" / "config.json") << (config.is_string() ? config.get<std::string>() : config.dump());
  }
  // These are set in this process before the child starts, so the child inherits them;
  // `environment` comes later and can override HOME.
  setenv("HOME", home_.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  // Port 0 lets the host take a free port, which it reports in the url on its first line.
  std::vector<std::string> argv = {QUORVELLA_TESTHOST, "--port", "0"};
  argv.insert(argv.end(), args.begin(), args.end());
  child_ = std::make_unique<ChildPipes>(argv);
  std::string first;
  // If the host prints nothing or an unexpected line, url_ and key_ stay empty and port_ stays 0;
  // tests check url() to see whether the host started.
  if (!child_->read_line(first)) return;
  const auto url_at = first.find("url="), key_at = first.find(" key=");
  if (url_at == std::string::npos || key_at == std::string::npos) return;
  url_ = first.substr(url_at + 4, key_at - url_at - 4);
  key_ = first.substr(key_at + 5);
  // The port is whatever follows the url's last colon.
  port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
}

TestHost::~TestHost() { child_->terminate(); }

HttpAnswer TestHost::http(const std::string& method, const std::string& path, const std::vector<std::string>& headers,
                          const std::string& body, long timeout_seconds) {
  CURL* curl = curl_easy_init();
  HttpAnswer answer;
  curl_slist* list = nullptr;
  for (const auto& line : headers) list = curl_slist_append(list, line.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, (url_ + path).c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  // A HEAD answer has no body, and NOBODY keeps curl from waiting for one.
  if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    // The size is passed explicitly, so the body is not measured up to its first NUL byte and goes
    // out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.head);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_seconds);
  // status stays 0 when curl fails, for example on a time-out or a closed connection.
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return answer;
}

HttpAnswer TestHost::ipc_raw(const std::string& command, const std::string& body) {
  return http("POST", "/ipc/" + command, {"X-Quorvella-Key: " + key_, "Content-Type: application/json"}, body);
}

std::pair<std::string, json> TestHost::ipc(const std::string& command, const json& args) {
  std::string encoded;
  // Letters, digits, '_' and '-' pass through and every other byte becomes %XX; for example
  // "plugin:app|name" becomes "plugin%3Aapp%7Cname".
  for (unsigned char c : command) {
    static const char hex[] = "0123456789ABCDEF";
    if (std::isalnum(c) || c == '_' || c == '-') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  HttpAnswer answer = ipc_raw(encoded, args.dump());
  // A missing status header gives "", and a body that is not JSON comes back unparsed without
  // throwing.
  return {head_field(answer.head, "X-Quorvella-Status"), json::parse(answer.body, nullptr, false)};
}

long TestHost::status_field(const std::string& name) const {
  std::ifstream status("/proc/" + std::to_string(child_->pid()) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  // -1 when the field is absent or the file cannot be read, for example once the child has exited.
  return -1;
}

std::string head_field(const std::string& head, const std::string& name) {
  std::size_t at = 0;
  // Only text after a newline is compared, so the status line never matches. The name is compared
  // without regard to case, and the value ends at the line's carriage return.
  while ((at = head.find('\n', at)) != std::string::npos) {
    ++at;
    if (strncasecmp(head.c_str() + at, (name + ": ").c_str(), name.size() + 2) == 0) {
      const auto end = head.find('\r', at);
      return head.substr(at + name.size() + 2, end - at - name.size() - 2);
    }
  }
  return "";
}
}  // namespace qv::test
