// A design allocates no memory: the workspace and every working array have fixed capacity.
// This executable counts every allocation made through operator new (all forms) and, unless a
// sanitizer runtime owns the allocator, through malloc, calloc, realloc and the aligned forms,
// and a design in a workspace made beforehand, from the requirements to the result, must make none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/design_params.h"
#include "driver/examples.h"
#include "driver/progress.h"
#include "driver/refusal_text.h"
#include "engine/design.h"

#if defined(__SANITIZE_ADDRESS__)
#define FIR_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define FIR_COUNT_MALLOC 0
#endif
#endif
#ifndef FIR_COUNT_MALLOC
#define FIR_COUNT_MALLOC 1
#endif

namespace {

// Single-threaded: plain counters, switched on only around the region under test.
bool g_counting = false;
long g_new_calls = 0;
long g_malloc_calls = 0;

void* counted_new(std::size_t n) {
  if (g_counting) ++g_new_calls;
  if (n == 0) n = 1;
  if (void* p = std::malloc(n)) return p;
  throw std::bad_alloc();
}

void* counted_new_aligned(std::size_t n, std::align_val_t al) {
  if (g_counting) ++g_new_calls;
  const std::size_t a = static_cast<std::size_t>(al);
  void* p = nullptr;
  if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, n == 0 ? 1 : n) == 0) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return counted_new(n); }
void* operator new[](std::size_t n) { return counted_new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted_new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t al) { return counted_new_aligned(n, al); }
void* operator new[](std::size_t n, std::align_val_t al) { return counted_new_aligned(n, al); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if FIR_COUNT_MALLOC
// glibc's allocator under its internal names; these definitions in the executable take the
// place of malloc and its relatives for the whole process, shared libraries included.
extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t m, std::size_t n);
void* __libc_realloc(void* p, std::size_t n);
void* __libc_memalign(std::size_t a, std::size_t n);
void __libc_free(void* p);

void* malloc(std::size_t n) noexcept {
  if (g_counting) ++g_malloc_calls;
  return __libc_malloc(n);
}
void* calloc(std::size_t m, std::size_t n) noexcept {
  if (g_counting) ++g_malloc_calls;
  return __libc_calloc(m, n);
}
void* realloc(void* p, std::size_t n) noexcept {
  if (g_counting) ++g_malloc_calls;
  return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) noexcept {
  if (g_counting) ++g_malloc_calls;
  return __libc_memalign(a, n);
}
void* memalign(std::size_t a, std::size_t n) noexcept {
  if (g_counting) ++g_malloc_calls;
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) noexcept {
  if (g_counting) ++g_malloc_calls;
  void* p = __libc_memalign(a, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

namespace {

struct Counts {
  long news = 0;
  long mallocs = 0;
};

// Runs f with the counters on and returns what it allocated.
template <class F>
Counts count_allocations(F f) {
  g_new_calls = 0;
  g_malloc_calls = 0;
  g_counting = true;
  f();
  g_counting = false;
  return {g_new_calls, g_malloc_calls};
}

// The exchange prints its progress on standard output. Inside the measured region that goes to
// /dev/null through the stdio buffer that already exists (a character is written first, so the
// buffer is in place before counting starts), and nothing reaches the test's own output.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    std::fputc(' ', stdout);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

fir::DesignParams example(int choice) {
  fir::DesignParams p;
  fir::fill_example(choice, p);
  return p;
}

struct Case {
  const char* name;
  fir::DesignParams p;
};

std::vector<Case> cases() {
  std::vector<Case> c = {
      {"example1", example(1)},
      {"example2", example(2)},
      {"example3", example(3)},
      {"example4", example(4)},
      {"differentiator127", fir::make_params(127, 2, {{0.0, 0.5, 1.0, 1.0}})},
      {"differentiator128", fir::make_params(128, 2, {{0.0, 0.5, 1.0, 1.0}})},
      {"hilbert3", fir::make_params(3, 3, {{0.0, 0.5, 1.0, 1.0}})},
  };
  // 128 taps, ten bands: runs all 25 passes.
  std::vector<fir::Band> ten;
  for (int k = 1; k <= 10; ++k) {
    ten.push_back({0.05 * (k - 1), k == 10 ? 0.5 : 0.05 * k - 0.01, k % 2 == 1 ? 1.0 : 0.0, 1.0});
  }
  c.push_back({"bandpass128_ten_bands", fir::make_params(128, 1, ten)});
  return c;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NoAllocation : public ::testing::TestWithParam<Case> {};

TEST_P(NoAllocation, DesignAllocatesNothing) {
  static fir::DesignWorkspace ws;  // made before the count, as the program makes its own
  const fir::Requirements req = fir::to_requirements(GetParam().p);
  fir::Result r;
  Counts counts;
  {
    QuietStdout quiet;
    counts = count_allocations([&] {
      fir::ConsoleProgress progress;
      r = fir::design(req, ws, fir::DesignOptions(), &progress);
    });
  }
  ASSERT_EQ(r.outcome, fir::Outcome::kDesigned) << fir::refusal_text(r.outcome);
  EXPECT_GT(r.dev, 0.0) << "the design did not run";
  EXPECT_EQ(counts.news, 0) << "operator new calls during the design";
  EXPECT_EQ(counts.mallocs, 0) << "malloc-family calls during the design";
}

INSTANTIATE_TEST_SUITE_P(Designs, NoAllocation, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The counters see what they are meant to see; otherwise the zeros above would prove nothing.
void* volatile g_sink = nullptr;

TEST(AllocationCounter, SeesOperatorNew) {
  const Counts c = count_allocations([] {
    int* p = new int(7);
    g_sink = p;
    delete static_cast<int*>(g_sink);
  });
  EXPECT_EQ(c.news, 1);
}

TEST(AllocationCounter, SeesContainerGrowth) {
  const Counts c = count_allocations([] {
    std::vector<double> v(100, 1.0);
    g_sink = v.data();
    std::string s(200, 'x');
    g_sink = &s[0];
  });
  EXPECT_EQ(c.news, 2);
}

TEST(AllocationCounter, SeesMallocFamily) {
  if (!FIR_COUNT_MALLOC) GTEST_SKIP() << "the sanitizer runtime owns malloc";
  const Counts c = count_allocations([] {
    void* p = std::malloc(64);
    g_sink = p;
    p = std::realloc(g_sink, 4096);
    g_sink = p;
    std::free(g_sink);
    p = std::calloc(8, 8);
    g_sink = p;
    std::free(g_sink);
  });
  EXPECT_EQ(c.mallocs, 3);
}

TEST(AllocationCounter, SeesStdioBufferOfANewStream) {
  if (!FIR_COUNT_MALLOC) GTEST_SKIP() << "the sanitizer runtime owns malloc";
  const Counts c = count_allocations([] {
    std::FILE* f = std::fopen("/dev/null", "w");
    if (f != nullptr) {
      std::fputs("x", f);
      std::fclose(f);
    }
  });
  EXPECT_GE(c.mallocs, 1);
}

}  // namespace
