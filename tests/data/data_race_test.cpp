// Both data commands, 10,000 times each, while a thread keeps swapping the data folder with a link to a
// folder outside the workspace: nothing outside is read or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_state.hpp"
#include "data/data_commands.hpp"
#include "support/name_swapper.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;
constexpr int kRounds = 10000;

// The data folder swapped with a link to another folder outside: neither command reaches it.
TEST(DataPathRace, NeitherDataCommandReachesOutsideWhileTheDataFolderIsSwapped) {
  test::TempDir dir;
  const fs::path base = dir.path();
  const fs::path ws = base / "ws", outside = base / "outside";
  fs::create_directories(ws / ".quorvella");
  fs::create_directories(outside);
  test::write_file(ws / ".quorvella" / "calendar.json", "[\"inside\"]");
  test::write_file(outside / "calendar.json", "[\"outside\"]");
  test::write_file(outside / "todos.json", "[\"outside\"]");
  fs::create_directory_symlink("../outside", ws / "data-link");

  test::TestApp host;
  register_data_commands(host.app().commands);
  Config settings = config_default();
  settings.workspace_dir = ws.string();
  host.app().state.manage(std::make_shared<ConfigState>(settings));

  long read_outside = 0;
  {
    test::NameSwapper swapper(ws, ".quorvella", "data-link");
    for (int round = 0; round < kRounds; ++round) {
      Answer read = host.call("read_data_json", {{"name", "calendar"}});
      if (read.ok && read.value == json::array({"outside"})) ++read_outside;
      host.call("write_data_json", {{"name", "todos"}, {"data", json::array({round})}});
    }
  }
  EXPECT_EQ(read_outside, 0);
  EXPECT_EQ(test::read_file(outside / "todos.json"), "[\"outside\"]");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2);
}
}  // namespace
}  // namespace qv
