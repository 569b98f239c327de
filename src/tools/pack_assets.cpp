// Packs a folder into the embedded asset table: one Brotli blob, an assembler file that includes it, and
// a C++ table of keys and offsets.
#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Reads the whole file as bytes; a file that cannot be opened yields an empty string rather than
// an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string compress(const std::string& input) {
  // The buffer is sized for the worst case, then cut to the length the encoder writes back through
  // size.
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                             reinterpret_cast<const uint8_t*>(input.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    std::fprintf(stderr, "brotli compression failed\n");
    // Also reached from worker threads, where it ends the whole tool.
    std::exit(1);
  }
  out.resize(size);
  return out;
}

std::string cpp_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only quotes and backslashes are escaped, which is enough for file paths placed inside a C++
    // string literal.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Always rewritten: the assembler file must be rebuilt whenever the blob it includes changes.
bool write_file(const fs::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DIST_DIR OUT.cpp OUT.bin OUT.S\n", argv[0]);
    return 2;
  }
  const fs::path dist = argv[1];
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // Sorting gives the table and the blob the same order on every run, whatever order the directory
  // walk yields.
  std::sort(files.begin(), files.end());

  // Compressed on every core, the largest files first; the blob keeps their sorted order.
  std::vector<std::size_t> largest_first(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) largest_first[i] = i;
  // Largest first, so the long compressions start early and no big file is left to finish alone on
  // one core.
  std::sort(largest_first.begin(), largest_first.end(),
            [&](std::size_t a, std::size_t b) { return fs::file_size(files[a]) > fs::file_size(files[b]); });
  std::vector<std::string> packed(files.size());
  std::atomic<std::size_t> next{0};
  // hardware_concurrency may return 0, so at least one worker always runs.
  std::vector<std::thread> workers(std::max(1u, std::thread::hardware_concurrency()));
  for (auto& worker : workers)
    worker = std::thread([&] {
      // Each worker claims the next index from the shared counter, so every file is compressed
      // exactly once; each writes only its own slot of packed, so no lock is needed.
      for (std::size_t n; (n = next++) < files.size();) {
        const std::size_t i = largest_first[n];
        packed[i] = compress(read_file(files[i]));
      }
    });
  for (auto& worker : workers) worker.join();

  std::string blob, table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Keys are paths relative to DIST_DIR with forward slashes and a leading slash:
    // DIST_DIR/js/app.js becomes "/js/app.js".
    const std::string key = "/" + fs::relative(files[i], dist).generic_string();
    // An entry's offset is the blob length before its piece is appended: pieces of 100 and 40
    // bytes get offsets 0 and 100.
    table += "    {" + cpp_string(key) + ", qv_embedded_blob + " + std::to_string(blob.size()) + ", " +
             std::to_string(packed[i].size()) + "},\n";
    blob += packed[i];
  }

  const std::string cpp = "#include \"host/asset_table.hpp\"\n\nextern \"C\" const unsigned char qv_embedded_blob[];\n\n"
                          "namespace qv {\nconst AssetTable& embedded_assets() {\n  static const AssetTable table({\n" +
                          table + "  });\n  return table;\n}\n}  // namespace qv\n";
  // The blob is included by absolute path, so the assembler finds it whatever its working
  // directory; the .note.GNU-stack section keeps the linker from marking the stack executable
  // because of this object.
  const std::string asm_text = ".section .rodata\n.global qv_embedded_blob\n.balign 16\nqv_embedded_blob:\n.incbin \"" +
                               fs::absolute(argv[3]).string() +
                               "\"\n.byte 0\n.section .note.GNU-stack,\"\",@progbits\n";
  // The blob is written before the two files that refer to it.
  if (!write_file(argv[3], blob) || !write_file(argv[2], cpp) || !write_file(argv[4], asm_text)) {
    std::fprintf(stderr, "cannot write the asset table\n");
    return 1;
  }
  return 0;
}
