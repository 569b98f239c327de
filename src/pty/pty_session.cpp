#include "pty/pty_session.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "base/utf8.hpp"
#include "core/app.hpp"
#include "core/event_names.hpp"
#include "pty/pty_output.hpp"
#include "pty/pty_state.hpp"

namespace qv {
namespace {
// What the reader may send of one session before the page has taken it: events of up to `event_bytes` (each
// costs the page a fixed amount on top of its bytes, and the terminal itself holds far less), at most
// `bytes_in_flight` untaken. Past that the reader gathers at most one more event's worth, then stops reading
// and the shell waits on its full terminal, so unconsumed output stays bounded and nothing is dropped.
struct OutputWindow {
  std::size_t event_bytes;
  std::size_t bytes_in_flight;
};
// A flood is sent in large events; while keys come (each within `typing_lasts` of the last) the window is
// smaller, so what is typed is answered behind less output. A line sent ends the typing: what comes next is
// the output of the command it ran.
constexpr OutputWindow flood_window{512 * 1024, 2048 * 1024};
constexpr OutputWindow typing_window{128 * 1024, 512 * 1024};
constexpr std::chrono::milliseconds typing_lasts{250};
// How often the reader looks at what the page took while it holds output back.
constexpr std::chrono::milliseconds gather_interval{2};
}  // namespace

// What the session map's entry and the reader thread share. The terminal is released with the last of
// them, always under the sessions lock, and only then stops counting against the limit.
struct SessionLink {
  SessionLink(PseudoTerminal t, PtyState& s) : terminal(std::move(t)), state(s) { ++state.live_terminals; }
  SessionLink(const SessionLink&) = delete;
  SessionLink& operator=(const SessionLink&) = delete;
  ~SessionLink() {
    --state.live_terminals;
    state.terminal_released.notify_all();
  }

  bool has_pending_input() {
    std::lock_guard lock(input_mutex);
    return !pending_input.empty();
  }

  // Writes what the terminal takes of the kept input. Input for a terminal that refuses it is dropped:
  // its session is ending.
  void drain_pending_input() {
    std::lock_guard lock(input_mutex);
    auto written = terminal.write_some(pending_input);
    if (written)
      pending_input.erase(0, *written);
    else
      pending_input.clear();
  }

  PseudoTerminal terminal;
  PtyState& state;
  std::atomic<bool> closed{false};
  // Asked to stop when the session is closed, so a reader waiting for the page lets go at once.
  std::stop_source stop;
  std::mutex input_mutex;
  std::string pending_input;
  // When a key was last written; the earliest time while none has been since the last line.
  std::atomic<std::chrono::steady_clock::time_point> last_key{std::chrono::steady_clock::time_point::min()};

  OutputWindow window() const {
    return last_key.load() > std::chrono::steady_clock::now() - typing_lasts ? typing_window : flood_window;
  }
};

namespace {
// The output reader: forwards what it gathers as "pty-output" until the output ends or the session is closed,
// then removes the session and sends "pty-exit". It reads the terminal as output comes, also while the page
// holds the window full (up to one more event's worth) or is still busy with earlier output, so a flood goes
// out in few large events.
void pump_output(App& app, PtyState& state, std::shared_ptr<SessionLink> link, std::uint32_t id) {
  Utf8StreamDecoder decoder;
  struct Sent {
    std::uint64_t seq;
    std::size_t bytes;
  };
  std::deque<Sent> in_flight;
  std::size_t bytes_in_flight = 0;
  std::string gathered;
  std::vector<char> buffer(flood_window.event_bytes);
  bool ended = false;
  auto send = [&](std::string chunk) {
    if (chunk.empty()) return;
    const std::size_t bytes = chunk.size();
    in_flight.push_back({app.events.emit(kPtyOutputEvent, PtyOutput{id, std::move(chunk)}), bytes});
    bytes_in_flight += bytes;
  };
  auto taken = [&] {
    bytes_in_flight -= in_flight.front().bytes;
    in_flight.pop_front();
  };
  // Reads what the terminal holds now, up to one event's worth gathered, and writes kept input it can take.
  auto gather = [&](const OutputWindow& window) {
    if (link->has_pending_input()) link->drain_pending_input();
    const std::size_t room = window.event_bytes - std::min(gathered.size(), window.event_bytes);
    std::size_t size = 0;
    TerminalRead got{TerminalRead::Status::data};
    while (size < room && got.status == TerminalRead::Status::data) {
      got = link->terminal.read_some(buffer.data() + size, room - size);
      if (got.status == TerminalRead::Status::data) size += got.size;
    }
    gathered += decoder.decode(std::string_view(buffer.data(), size));
    ended = got.status == TerminalRead::Status::ended;
  };
  const std::stop_token stop = link->stop.get_token();
  while (!link->closed && !ended) {
    const OutputWindow window = link->window();
    // What the page has taken meanwhile; it often takes several at once.
    while (!in_flight.empty() && app.events.wait_delivered_for(in_flight.front().seq, {}, stop)) taken();
    const bool full = bytes_in_flight >= window.bytes_in_flight;
    const bool event_full = gathered.size() >= window.event_bytes;
    // While the page still has an event's worth of earlier output to take, what comes meanwhile goes out in
    // full events, not in as many small ones as the terminal is read.
    const bool busy = bytes_in_flight >= window.event_bytes;
    if (!gathered.empty() && !full && (!busy || event_full)) {
      send(std::exchange(gathered, {}));
      continue;
    }
    if (full && event_full) {
      // Nothing more is read until the page takes some; keys still reach the shell.
      if (!app.events.wait_delivered_for(in_flight.front().seq, gather_interval, stop) && link->has_pending_input())
        link->drain_pending_input();
      continue;
    }
    // Output is gathered as it comes; while some is held back the wait ends in time to see what the page took.
    const TerminalReadiness ready = link->terminal.wait(
        link->has_pending_input(), gathered.empty() ? std::nullopt : std::optional(gather_interval));
    if (ready.failed) break;
    if (ready.input) link->drain_pending_input();
    if (!ready.output || link->closed) continue;
    gather(window);
  }
  send(std::move(gathered));
  send(decoder.finish());
  {
    std::lock_guard lock(state.sessions_mutex);
    // A closed session's terminal goes with this, hanging up its shell; an open one's with its entry.
    link.reset();
    state.sessions.erase(id);
  }
  app.emit(kPtyExitEvent, id);
}
}  // namespace

PtySession::PtySession(std::shared_ptr<SessionLink> link) : link_(std::move(link)) {}

PtySession::~PtySession() {
  if (!link_) return;
  link_->closed = true;
  link_->stop.request_stop();
  link_->terminal.wake();
}

Outcome<void> PtySession::write(std::string_view data) {
  std::lock_guard lock(link_->input_mutex);
  link_->last_key = data.ends_with('\r') ? std::chrono::steady_clock::time_point::min() : std::chrono::steady_clock::now();
  // Checked before any byte is written, so a refused write leaves nothing half sent.
  if (link_->pending_input.size() + data.size() > max_pending_input)
    return Outcome<void>::fail("terminal input refused: the shell is not reading, and more than " +
                               std::to_string(max_pending_input / (1024 * 1024)) + " MiB would wait for it");
  if (!link_->pending_input.empty()) {
    link_->pending_input.append(data);
    return Outcome<void>::ok();
  }
  auto written = link_->terminal.write_some(data);
  if (!written) return Outcome<void>::fail(written.error());
  if (*written < data.size()) {
    link_->pending_input.append(data.substr(*written));
    link_->terminal.wake();
  }
  return Outcome<void>::ok();
}

Outcome<void> PtySession::resize(TerminalSize size) { return link_->terminal.resize(size); }

Outcome<void> start_session(App& app, PtyState& state, std::uint32_t id, const SessionCommand& command) {
  auto opened = PseudoTerminal::open({24, 80});
  if (!opened) return Outcome<void>::fail(opened.error());
  auto link = std::make_shared<SessionLink>(*std::move(opened), state);

  ChildLaunch launch;
  launch.program = command.program;
  launch.arguments = command.arguments;
  launch.working_folder = command.working_folder;
  launch.environment = command.environment;
  auto started = link->terminal.start(std::move(launch));
  if (!started) return Outcome<void>::fail(started.error());
  const pid_t pid = *started;

  try {
    std::thread([pid] { wait_for_child(pid); }).detach();
  } catch (const std::system_error& e) {
    end_child(pid);
    return Outcome<void>::fail(e.what());
  }
  state.sessions.insert_or_assign(id, PtySession(link));
  try {
    std::thread(pump_output, std::ref(app), std::ref(state), link, id).detach();
  } catch (const std::system_error& e) {
    // Dropping the entry and `link` releases the terminal; the shell's hangup ends it and the waiter reaps.
    state.sessions.erase(id);
    return Outcome<void>::fail(e.what());
  }
  return Outcome<void>::ok();
}
}  // namespace qv
