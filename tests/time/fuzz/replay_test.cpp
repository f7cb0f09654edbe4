// Replays the committed corpus of the zone fuzz target (run-fuzz grows it for a while).
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

TEST(ZoneFuzzCorpus, Replays) {
  DIR *d = opendir(KEST_FUZZ_CORPUS);
  ASSERT_NE(d, nullptr) << KEST_FUZZ_CORPUS;
  int count = 0;
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(std::string(KEST_FUZZ_CORPUS) + "/" + e->d_name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++count;
  }
  closedir(d);
  EXPECT_GT(count, 10);
}
