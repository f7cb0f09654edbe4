// Replays the committed corpus of the DNS parsers' fuzzer (tests/network/fuzz) under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size);

TEST(FuzzReplay, Corpus) {
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(KEST_DNS_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An exact-size copy, so that a read past the end is caught.
    std::vector<unsigned char> copy(bytes);
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
    ++files;
  }
  EXPECT_GT(files, 10);
}
