/*
 * A blocking HTTPS client built on libcurl's multi interface and driven from the calling thread.
 * `send` configures an easy handle, adds it to the transfer's own multi handle and pumps until a
 * final response's headers are in, then returns an HttpResponse that owns the Transfer. Reads pump
 * further: read_some hands over buffered bytes, read_each streams bytes to a callback, and
 * read_all collects them up to a limit. The header and body callbacks fill the Transfer. An
 * optional Share lets transfers reuse connections, TLS sessions and DNS results across threads,
 * with one mutex for each kind of shared data.
 */
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>

#include "platform/linux/https_client.hpp"

namespace qv {
using Clock = std::chrono::steady_clock;

// One curl share of connections, TLS sessions and name lookups, locked for use from several threads.
struct HttpsClient::Share {
  CURLSH* handle = curl_share_init();
  // Indexed by curl_lock_data, one mutex for each kind.
  std::mutex locks[CURL_LOCK_DATA_LAST];

  Share() {
    if (!handle) return;
    curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, unlock);
    curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
    for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS})
      curl_share_setopt(handle, CURLSHOPT_SHARE, data);
  }
  ~Share() {
    if (handle) curl_share_cleanup(handle);
  }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  // The access mode is ignored: shared and exclusive locks both take the whole mutex.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Share*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Share*>(user)->locks[data].unlock(); }
};

struct HttpResponse::Transfer {
  std::shared_ptr<HttpsClient::Share> share;  // outlives the easy handle that uses it
  CURLM* multi = curl_multi_init();
  CURL* easy = curl_easy_init();
  curl_slist* request_headers = nullptr;
  // Applied to each wait on its own, not to the transfer as a whole.
  std::chrono::seconds timeout{0};

  bool head_done = false;
  long status = 0;
  std::multimap<std::string, std::string> headers;
  std::string pending;  // body bytes taken from curl and not yet handed out
  const std::function<bool(std::string_view)>* take = nullptr;  // while set, body bytes go there instead
  std::uint64_t received = 0;
  bool finished = false;
  CURLcode result = CURLE_OK;

  ~Transfer() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(request_headers);
  }

  // Drives the transfer until `done` holds, the transfer ends, or the deadline passes; answers `done()`.
  bool pump_until(Clock::time_point deadline, const std::function<bool()>& done) {
    for (;;) {
      if (done()) return true;
      if (finished) return false;
      int running = 0;
      // A failure of the multi handle itself ends the transfer as a receive error.
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        finished = true;
        result = CURLE_RECV_ERROR;
      }
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        // Only a DONE message ends the transfer; its result is kept for the reads.
        if (msg->msg != CURLMSG_DONE) continue;
        finished = true;
        result = msg->data.result;
      }
      if (done()) return true;
      if (finished) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      // Waits for activity for at most one second, or for less when the deadline is closer, then
      // loops to check `done` and the deadline again.
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 1000)), nullptr);
    }
  }
};

namespace {
std::string trimmed(std::string s) {
  auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return s.substr(start);
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<HttpResponse::Transfer*>(user);
  const std::string line(data, size * count);
  // A status line starts a new header block, as after a 1xx interim response, so earlier headers
  // are dropped.
  if (line.starts_with("HTTP/")) {
    t.headers.clear();
  } else if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    // The blank line closing a 1xx block is ignored; only a final status of 200 or more ends the
    // head.
    if (code >= 200) {
      t.status = code;
      t.head_done = true;
    }
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    t.headers.emplace(std::move(name), trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<HttpResponse::Transfer*>(user);
  const size_t length = size * count;
  t.received += length;
  // Without a taker the bytes wait in `pending`; a taker answering false aborts the transfer with
  // a write error.
  if (!t.take) {
    t.pending.append(data, length);
  } else if (!(*t.take)(std::string_view(data, length))) {
    return CURL_WRITEFUNC_ERROR;
  }
  return length;
}

CURLcode global_init() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  // curl_global_init runs once; its result, even a failure, is returned to every later caller.
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}
}  // namespace

HttpResponse::HttpResponse(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
HttpResponse::~HttpResponse() = default;

long HttpResponse::status() const { return transfer_->status; }

std::optional<std::string> HttpResponse::header(const std::string& lower_name) const {
  // With a repeated header, the multimap may return any one of the values.
  auto it = transfer_->headers.find(lower_name);
  if (it == transfer_->headers.end()) return std::nullopt;
  return it->second;
}

HttpResponse::Read HttpResponse::read_some(std::string& out) {
  Transfer& t = *transfer_;
  // Waits up to the timeout for bytes; swapping hands the whole buffer over without a copy.
  t.pump_until(Clock::now() + t.timeout, [&] { return !t.pending.empty(); });
  if (!t.pending.empty()) {
    out.swap(t.pending);
    t.pending.clear();
    return Read::data;
  }
  // With no bytes left, only a transfer that finished cleanly reads as the end; a timeout reads as
  // failed.
  return t.finished && t.result == CURLE_OK ? Read::end : Read::failed;
}

std::optional<std::uint64_t> HttpResponse::content_length() const {
  // curl reports −1 while the length is unknown.
  curl_off_t length = -1;
  if (curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

HttpResponse::Read HttpResponse::read_each(const std::function<bool(std::string_view)>& take) {
  Transfer& t = *transfer_;
  // Bytes that arrived while `send` was waiting for the head go to the taker first.
  if (!t.pending.empty()) {
    const bool taken = take(t.pending);
    t.pending.clear();
    if (!taken) return Read::failed;
  }
  t.take = &take;
  for (;;) {
    const std::uint64_t before = t.received;
    // Keeps pumping as long as each wait brings new bytes, so the timeout limits each silent gap,
    // not the whole body.
    const bool arrived = t.pump_until(Clock::now() + t.timeout, [&] { return t.received != before; });
    if (t.finished || !arrived) break;
  }
  // Cleared so that bytes arriving later are buffered again.
  t.take = nullptr;
  return t.finished && t.result == CURLE_OK ? Read::end : Read::failed;
}

Outcome<std::string> HttpResponse::read_all(std::size_t limit) {
  std::string body;
  bool too_long = false;
  const Read read = read_each([&](std::string_view piece) {
    // A body may reach exactly `limit`: with a limit of 10, 8 bytes held and a 3-byte piece give
    // 11, which is too long, and the false return aborts the transfer.
    too_long = body.size() + piece.size() > limit;
    if (!too_long) body += piece;
    return !too_long;
  });
  // Checked before the read result, because the aborted transfer also reads as failed.
  if (too_long) return Outcome<std::string>::fail("the answer runs past " + std::to_string(limit) + " bytes");
  if (read != Read::end) return Outcome<std::string>::fail("the answer broke off");
  return Outcome<std::string>::ok(std::move(body));
}

HttpsClient::HttpsClient(std::chrono::seconds timeout, std::string ca_file, Reuse reuse)
    : timeout_(timeout), ca_file_(std::move(ca_file)) {
  if (reuse == Reuse::connections) share_ = std::make_shared<Share>();
}

std::unique_ptr<HttpResponse> HttpsClient::send(const HttpRequest& request) const {
  auto t = std::make_unique<HttpResponse::Transfer>();
  // Setup failures answer null, with no error text.
  if (!t->multi || !t->easy) return nullptr;
  t->timeout = timeout_;
  CURL* e = t->easy;
  if (share_ && share_->handle) {
    t->share = share_;
    curl_easy_setopt(e, CURLOPT_SHARE, share_->handle);
  }
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, request.url.starts_with("http://") ? "http" : "https");
  // Needed for use from several threads: curl must not use signals for its timeouts.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Redirects are not followed; a 3xx comes back as the status.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca_file_.c_str());
  // The connect timeout equals the per-wait timeout: 30 s becomes 30000 ms.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count() * 1000));
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 8192L);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());

  if (request.bearer_token) {
    const std::string authorization = "Authorization: Bearer " + *request.bearer_token;
    t->request_headers = curl_slist_append(t->request_headers, authorization.c_str());
  }
  // An empty "Expect:" stops curl from sending "Expect: 100-continue" with a body.
  t->request_headers = curl_slist_append(t->request_headers, "Expect:");
  if (request.json_body) {
    t->request_headers = curl_slist_append(t->request_headers, "Content-Type: application/json");
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body->size()));
    // curl copies the body, so `request` need not outlive the call; setting post fields makes the
    // request a POST.
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.json_body->c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->request_headers);

  if (curl_multi_add_handle(t->multi, e) != CURLM_OK) return nullptr;
  HttpResponse::Transfer& transfer = *t;
  // Null when the transfer ends or the timeout passes before a final status arrives.
  if (!transfer.pump_until(Clock::now() + timeout_, [&] { return transfer.head_done; })) return nullptr;
  return std::make_unique<HttpResponse>(std::move(t));
}

Outcome<HttpsClient> http_client(std::chrono::seconds timeout, const std::string& ca_file, HttpsClient::Reuse reuse) {
  if (CURLcode code = global_init(); code != CURLE_OK)
    return Outcome<HttpsClient>::fail(std::string("couldn't set up the HTTPS client: ") + curl_easy_strerror(code));
  // An unreadable certificate file is reported here instead of failing each request.
  if (!ca_file.empty() && access(ca_file.c_str(), R_OK) != 0)
    return Outcome<HttpsClient>::fail("couldn't read the certificate file " + ca_file);
  return Outcome<HttpsClient>::ok(HttpsClient(timeout, ca_file, reuse));
}
}  // namespace qv
