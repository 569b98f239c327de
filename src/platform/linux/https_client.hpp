#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/outcome.hpp"

namespace qv {
// A GET, or a POST of a JSON body when there is one.
struct HttpRequest {
  std::string url;
  std::optional<std::string> bearer_token;  // sent as "Authorization: Bearer …" when there is one
  std::optional<std::string> json_body;
};

// One response whose head has arrived. Dropping it ends the transfer quietly, read to its end or not.
class HttpResponse {
 public:
  enum class Read { data, end, failed };
  struct Transfer;
  explicit HttpResponse(std::unique_ptr<Transfer> transfer);
  ~HttpResponse();
  HttpResponse(const HttpResponse&) = delete;
  HttpResponse& operator=(const HttpResponse&) = delete;

  long status() const;
  // The first header of that name (given in lower case), its value trimmed.
  std::optional<std::string> header(const std::string& lower_name) const;
  // The body's length as the head gives it, when it does.
  std::optional<std::uint64_t> content_length() const;
  // The next piece of the body into `out`; each wait for more is bounded by the client's time-out.
  Read read_some(std::string& out);
  // Hands each piece of the rest of the body to `take` as it is received, with no copy between; `take`
  // answering false ends the transfer, which then reads as failed. Each wait for more is bounded as above.
  Read read_each(const std::function<bool(std::string_view)>& take);
  // The whole body when it holds at most `limit` bytes, each wait bounded as above; fails with the error
  // text when it cannot be read or runs past the limit (which ends the transfer).
  Outcome<std::string> read_all(std::size_t limit);

 private:
  std::unique_ptr<Transfer> transfer_;
};

// An HTTPS client with a time-out in whole seconds that bounds the wait for a response head and,
// separately, each wait for more of the body. TLS verification is always on; redirects are not followed.
// Copies of a client made with `Reuse::connections` share one cache of open connections and TLS sessions,
// so a later request to the same server (with the same TLS settings) skips the connection and handshake.
class HttpsClient {
 public:
  enum class Reuse { none, connections };
  struct Share;
  HttpsClient(std::chrono::seconds timeout, std::string ca_file, Reuse reuse = Reuse::none);
  // The response once its head has arrived; none when no response came (no connection, TLS, time-out).
  std::unique_ptr<HttpResponse> send(const HttpRequest& request) const;

 private:
  std::chrono::seconds timeout_;
  std::string ca_file_;
  std::shared_ptr<Share> share_;
};

// `http_client`: a client with that time-out, or the text of the error that kept it from being made.
Outcome<HttpsClient> http_client(std::chrono::seconds timeout, const std::string& ca_file,
                                 HttpsClient::Reuse reuse = HttpsClient::Reuse::none);
}  // namespace qv
