// A fuzz target without the fuzzing engine: every file named, and every
// file of a folder named, is given once to the target as the engine gives
// a corpus entry (after the target's initialisation, when it has one). A
// crash or a sanitizer report fails the run, as does a seed that cannot be
// read or a run without any seed. Progress goes to standard error, since a
// target may send its standard output elsewhere.
//
//   fuzz_TARGET_seeds FILE|FOLDER...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

namespace fs = std::filesystem;

// The seeds an argument names, folders' files in name order; false when it
// names nothing that can be read.
bool seedsOf(const fs::path &named, std::vector<fs::path> *seeds) {
  std::error_code error;
  if (fs::is_regular_file(named, error)) {
    seeds->push_back(named);
    return true;
  }
  if (!fs::is_directory(named, error)) {
    std::fprintf(stderr, "%s: no seed file or folder%s%s\n", named.c_str(), error ? ": " : "",
                 error ? error.message().c_str() : "");
    return false;
  }
  std::vector<fs::path> files;
  fs::directory_iterator it(named, error), end;
  for (; !error && it != end; it.increment(error))
    if (it->is_regular_file()) files.push_back(it->path());
  if (error) {
    std::fprintf(stderr, "%s: cannot list the folder: %s\n", named.c_str(), error.message().c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  seeds->insert(seeds->end(), files.begin(), files.end());
  return true;
}

bool readSeed(const fs::path &path, std::vector<uint8_t> *bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<fs::path> seeds;
  for (int i = 1; i < argc; ++i)
    if (!seedsOf(argv[i], &seeds)) return 1;
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds to run\n");
    return 1;
  }
  if (LLVMFuzzerInitialize != nullptr && LLVMFuzzerInitialize(&argc, &argv) != 0) {
    std::fprintf(stderr, "the target's initialisation failed\n");
    return 1;
  }
  for (const fs::path &seed : seeds) {
    std::vector<uint8_t> bytes;
    if (!readSeed(seed, &bytes)) {
      std::fprintf(stderr, "%s: cannot read the seed\n", seed.c_str());
      return 1;
    }
    std::fprintf(stderr, "%s: %zu bytes\n", seed.c_str(), bytes.size());
    // In a buffer of exactly its size, as the engine gives it, so that the
    // address sanitizer sees a read past its end.
    const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    // The engine wants 0 (or -1: not worth keeping in the corpus).
    const int answer = LLVMFuzzerTestOneInput(input.get(), bytes.size());
    if (answer != 0 && answer != -1) {
      std::fprintf(stderr, "%s: the target answered %d\n", seed.c_str(), answer);
      return 1;
    }
  }
  return 0;
}
