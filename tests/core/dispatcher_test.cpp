/*
 * Tests the command dispatcher: argument checks against each command's declared kinds, exact name
 * matching, error texts, answers for commands that throw, parallel jobs, and the events-through
 * number given with a job's answer. add_probe_commands fills a CommandTable with three probe
 * commands that most tests register through the host and then call by name, reading back the
 * Answer. Tests that call dispatch_command directly build a Request whose callback receives the
 * Answer together with that events-through number.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/app.hpp"
#include "core/dispatcher.hpp"
#include "support/recording_channel.hpp"

namespace qv {
namespace {
// echo_args declares one argument of each ArgKind, and arguments are checked in this order, so the
// first misfit in table order is the one reported. With rows set to "x" and id removed, the error
// names rows because rows comes before id.
void add_probe_commands(CommandTable& table) {
  table.add({"echo_args",
             {{"relPath", ArgKind::text},
              {"contents", ArgKind::optional_text},
              {"rows", ArgKind::u16},
              {"id", ArgKind::u32},
              {"paths", ArgKind::text_list},
              {"messages", ArgKind::json_array},
              {"patch", ArgKind::json_value},
              {"icon", ArgKind::optional_json}},
             RunOn::main,
             [](App&, const Args& args) {
               return Answer::success({{"relPath", args.text("relPath")},
                                       {"contents", args.optional_text("contents").value_or("<none>")},
                                       {"rows", args.u16("rows")},
                                       {"id", args.u32("id")},
                                       {"paths", args.text_list("paths")},
                                       {"icon", args.value("icon")}});
             }});
  // Answers an error with a fixed text, used to check that an error answer carries exactly that
  // text.
  table.add({"fail", {}, RunOn::main, [](App&, const Args&) { return Answer::error("no workspace folder set"); }});
  // Emits n "tick" events with payloads 0 to n-1 from a pool job, so tests can check event order
  // and how the answer relates to its events.
  table.add({"slow_job", {{"n", ArgKind::u32}}, RunOn::job, [](App& app, const Args& args) {
               for (std::uint32_t i = 0; i < args.u32("n"); ++i) app.emit("tick", i);
               return Answer::success("done");
             }});
}

// Passes every check of echo_args; the optional contents and icon are left out, and each failing
// case starts from this set and spoils one key.
json good_args() {
  return {{"relPath", "a.txt"}, {"rows", 24}, {"id", 7}, {"paths", {"x"}}, {"messages", json::array()},
          {"patch", {{"k", 1}}}};
}

struct ArgCase {
  const char* name;
  json args;
  std::string error;  // empty: success expected
};

TEST(Dispatcher, ReadsArgumentsInTableOrderWithTheShellsTexts) {
  const std::string p = "invalid args ";
  // Each error names the key and command, then the reason: 70000 is above the u16 maximum of
  // 65535, -1 is below zero, and 1.5 is not a whole number for u32. A null optional text counts as
  // absent, and an unknown key is ignored.
  std::vector<ArgCase> cases = {
      {"all present", good_args(), ""},
      {"empty object", json::object(),
       "invalid args `relPath` for command `echo_args`: command echo_args missing required key relPath"},
      {"text of wrong type", [] { auto a = good_args(); a["relPath"] = 5; return a; }(),
       "invalid args `relPath` for command `echo_args`: invalid type: integer `5`, expected a string"},
      {"u16 too big", [] { auto a = good_args(); a["rows"] = 70000; return a; }(),
       "invalid args `rows` for command `echo_args`: invalid value: integer `70000`, expected u16"},
      {"u16 negative", [] { auto a = good_args(); a["rows"] = -1; return a; }(),
       "invalid args `rows` for command `echo_args`: invalid value: integer `-1`, expected u16"},
      {"u32 with fraction", [] { auto a = good_args(); a["id"] = 1.5; return a; }(),
       "invalid args `id` for command `echo_args`: invalid type: floating point `1.5`, expected u32"},
      {"first misfit wins", [] { auto a = good_args(); a["rows"] = "x"; a.erase("id"); return a; }(),
       "invalid args `rows` for command `echo_args`: invalid type: string \"x\", expected u16"},
      {"list with a number", [] { auto a = good_args(); a["paths"] = {1}; return a; }(),
       "invalid args `paths` for command `echo_args`: invalid type: integer `1`, expected a string"},
      {"messages not an array", [] { auto a = good_args(); a["messages"] = nullptr; return a; }(),
       "invalid args `messages` for command `echo_args`: invalid type: null, expected a sequence"},
      {"optional text null", [] { auto a = good_args(); a["contents"] = nullptr; return a; }(), ""},
      {"optional text wrong type", [] { auto a = good_args(); a["contents"] = true; return a; }(),
       "invalid args `contents` for command `echo_args`: invalid type: boolean `true`, expected a string"},
      {"extra key ignored", [] { auto a = good_args(); a["extra"] = 1; return a; }(), ""},
  };
  test::TestApp host;
  host.on_main([&] { add_probe_commands(host.app().commands); });
  for (const auto& c : cases) {
    // Success cases check only ok; error cases compare the whole text.
    Answer answer = host.call("echo_args", c.args);
    if (c.error.empty()) {
      EXPECT_TRUE(answer.ok) << c.name << ": " << answer.value.dump();
    } else {
      EXPECT_FALSE(answer.ok) << c.name;
      EXPECT_EQ(answer.value, c.error) << c.name;
    }
  }
  Answer absent = host.call("echo_args", good_args());
  EXPECT_EQ(absent.value["icon"], nullptr);
  EXPECT_EQ(absent.value["contents"], "<none>");
}

TEST(Dispatcher, MatchesNamesExactly) {
  App app;
  add_probe_commands(app.commands);
  // Case changes, a trailing space, another spelling and a prefix are all unknown names:
  // dispatch_command returns false and the callback never runs.
  for (std::string name : {"Echo_args", "echo_args ", "echoArgs", "echo"}) {
    bool answered = false;
    Request request{name, json::object(), [&](const Answer&, std::uint64_t) { answered = true; }};
    EXPECT_FALSE(dispatch_command(app, request)) << name;
    EXPECT_FALSE(answered);
  }
}

TEST(Dispatcher, ErrorsAreTexts) {
  test::TestApp host;
  host.on_main([&] { add_probe_commands(host.app().commands); });
  Answer answer = host.call("fail");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "no workspace folder set");
}

// A command or job that throws answers an error and the process goes on; a bare pool job that throws
// leaves its thread to the next job.
TEST(Dispatcher, ACommandThatThrowsAnswersAnErrorAndTheProcessGoesOn) {
  test::TestApp host;
  host.on_main([&] {
    for (RunOn runs : {RunOn::main, RunOn::job}) {
      const std::string where = runs == RunOn::main ? "main" : "job";
      // json("x") is a string, so at("url") throws a json exception; the other command throws an
      // int, which is no std::exception. Each is registered once for the main loop and once as a
      // job.
      host.app().commands.add({"throws_type_" + where, {}, runs, [](App&, const Args&) -> Answer {
                                 return Answer::success(json("x").at("url"));
                               }});
      host.app().commands.add({"throws_other_" + where, {}, runs, [](App&, const Args&) -> Answer { throw 7; }});
    }
  });
  for (const char* name : {"throws_type_main", "throws_type_job", "throws_other_main", "throws_other_job"}) {
    Answer answer = host.call(name);
    EXPECT_FALSE(answer.ok) << name;
    // Whatever was thrown, the answer text starts with the command's name followed by " failed".
    EXPECT_TRUE(answer.value.get<std::string>().starts_with(std::string(name) + " failed")) << answer.value;
  }
  std::promise<int> after;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(host.app().pool.submit([] { throw std::runtime_error("lost"); }));
  // This job runs after three that threw, and get() returning 1 shows the pool still runs jobs.
  ASSERT_TRUE(host.app().pool.submit([&] { after.set_value(1); }));
  EXPECT_EQ(after.get_future().get(), 1);
}

TEST(Dispatcher, JobAnswerFollowsItsEventsAndJobsRunSideBySide) {
  test::TestApp host;
  std::atomic<int> inside{0}, arrived{0}, most{0};
  host.on_main([&] {
    add_probe_commands(host.app().commands);
    // Each job waits (10 s at most) for the other to have come in: jobs run one after another would each
    // find itself alone. The first to see both inside may leave before the other looks again, so the wait
    // is for the arrival, not for both being inside.
    host.app().commands.add({"overlap", {}, RunOn::job, [&](App&, const Args&) {
                               // inside counts jobs currently in this body, arrived counts jobs
                               // that ever entered it.
                               ++inside;
                               ++arrived;
                               const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                               while (arrived.load() < 2 && std::chrono::steady_clock::now() < limit)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               int seen = inside.load();
                               int was = most.load();
                               // Raises most to seen unless it is already at least that; a failed
                               // compare_exchange_weak reloads was, so the loop ends once most is
                               // no smaller than seen.
                               while (seen > was && !most.compare_exchange_weak(was, seen)) {
                               }
                               --inside;
                               return Answer::success();
                             }});
  });
  // Two calls from two threads; most reaching 2 means both jobs were inside at once.
  std::thread other([&] { host.call("overlap"); });
  host.call("overlap");
  other.join();
  EXPECT_EQ(most.load(), 2);

  Answer answer = host.call("slow_job", {{"n", 500}});
  ASSERT_TRUE(answer.ok);
  // All 500 events are already recorded when the answer has arrived, in emit order, with payloads
  // 0 to 499.
  auto events = host.events();
  ASSERT_EQ(events.size(), 500u);
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].payload, i);
}

// The events-through number of a job's answer names the job's own last event, never an earlier job's on
// the same pool thread.
TEST(Dispatcher, AJobAnswerNamesOnlyItsOwnEvents) {
  test::TestApp host;
  host.on_main([&] { add_probe_commands(host.app().commands); });
  // Dispatches slow_job with the given tick count and returns the events-through number its
  // callback receives.
  auto through_of = [&](std::uint32_t ticks) {
    std::promise<std::uint64_t> through;
    host.on_main([&] {
      Request request{"slow_job", {{"n", ticks}}, [&](const Answer&, std::uint64_t n) { through.set_value(n); }};
      dispatch_command(host.app(), request);
    });
    return through.get_future().get();
  };
  const std::uint64_t first = through_of(3);
  // After three ticks the number equals the seq of the last recorded event.
  EXPECT_EQ(first, host.events().back().seq);
  // The pool thread is idle again before the next job, so that job runs on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A job that emits nothing answers 0.
  EXPECT_EQ(through_of(0), 0u);
}
}  // namespace
}  // namespace qv
