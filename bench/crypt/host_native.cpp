// The hash schemes natively on the build machine: kest's cores (compiled here with the host
// compiler) against the host's own libcrypt, run as the peer. The aarch64 peer C library has no
// crypt, so this is the like-for-like comparison of the algorithms' code.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "crypt/crypt_schemes.h"

extern "C" char *crypt(const char *, const char *);

namespace {

template <typename F> double per_call_ns(F f, int reps) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;
}

}  // namespace

int main() {
  struct job {
    const char *name, *setting;
    int reps;
  } jobs[] = {{"crypt SHA-512, 5000 rounds", "$6$saltsaltsaltsalt$", 50},
              {"crypt bcrypt, cost 8", "$2b$08$abcdefghijklmnopqrstuu", 20},
              {"crypt MD5", "$1$saltsalt$", 500}};
  const char *key = "correct horse battery staple";
  std::printf("%-30s %14s %14s %9s\n", "benchmark (x86-64 native)", "kest ns/op", "host ns/op", "kest/host");
  for (auto &j : jobs) {
    char out[kest::crypt_output_size];
    if (std::strcmp(kest::crypt_hash(key, j.setting, out), crypt(key, j.setting))) {
      std::printf("%s: results differ\n", j.name);
      return 1;
    }
    double k = 1e300, h = 1e300;
    for (int round = 0; round < 5; ++round) {
      double a = per_call_ns([&] { kest::crypt_hash(key, j.setting, out); }, j.reps);
      double b = per_call_ns([&] { crypt(key, j.setting); }, j.reps);
      k = a < k ? a : k;
      h = b < h ? b : h;
    }
    std::printf("%-30s %14.0f %14.0f %9.2f\n", j.name, k, h, k / h);
  }
  return 0;
}
