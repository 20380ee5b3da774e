#include "providers/sysctl.h"

#include <gtest/gtest.h>

#include "tests/doubles/kernel_parameters.h"

namespace hv::providers {
namespace {

using testing::ScriptedKernelParameters;

TEST(Sysctl, IntegersMustHaveTheirExactWidth) {
  ScriptedKernelParameters k;
  k.setInt32("hw.logicalcpu", 8);
  k.setUInt64("hw.memsize", 17179869184ull);
  Sysctl s(k);
  EXPECT_EQ(s.int32("hw.logicalcpu"), 8);
  EXPECT_EQ(s.uint64("hw.memsize"), 17179869184ull);
  // A 4-byte value read as 8 bytes, or 8 as 4, is absent, never truncated.
  EXPECT_EQ(s.uint64("hw.logicalcpu"), std::nullopt);
  EXPECT_EQ(s.int32("hw.memsize"), std::nullopt);
  EXPECT_EQ(s.int32("kern.unknown"), std::nullopt);
  EXPECT_EQ(s.uint64("kern.unknown"), std::nullopt);
  EXPECT_EQ(s.string("kern.unknown"), std::nullopt);
  k.setBytes("odd", "abc");
  EXPECT_EQ(s.int32("odd"), std::nullopt);
}

TEST(Sysctl, TextValues) {
  ScriptedKernelParameters k;
  Sysctl s(k);
  struct Case {
    std::string bytes;
    std::optional<std::string> expected;
  } cases[] = {
      {std::string("Apple M2 Pro\0", 13), "Apple M2 Pro"},
      {"no terminator", "no terminator"},
      {std::string("cut\0after", 9), "cut"},        // bytes after the first zero are ignored
      {std::string("\0rest", 5), ""},               // a leading zero byte is the empty text
      {"", std::nullopt},                           // size 0 is absent
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},   // valid two-byte sequences
      {"bad \xFF byte", std::nullopt},              // invalid UTF-8
      {"\xC0\xAF", std::nullopt},                   // overlong
      {"\xED\xA0\x80", std::nullopt},               // surrogate
      {"cut \xE2\x82", std::nullopt},               // truncated sequence
  };
  for (const Case& c : cases) {
    k.setBytes("p", c.bytes);
    EXPECT_EQ(s.string("p"), c.expected) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Sysctl, TextThatGrowsIsReadAgainAtMostThreeTimes) {
  ScriptedKernelParameters k;
  Sysctl s(k);
  // Grows once after the first read: the second read (larger buffer) wins.
  k.setText("g", "abc");
  k.growAfterReads("g", {"abcdefgh" + std::string(1, '\0')});
  EXPECT_EQ(s.string("g"), "abcdefgh");
  EXPECT_EQ(k.reads("g"), 2);

  // Grows after every read: three reads, then absent.
  ScriptedKernelParameters k2;
  Sysctl s2(k2);
  k2.setText("g", "a");
  k2.growAfterReads("g", {"aaaa", "aaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"});
  EXPECT_EQ(s2.string("g"), std::nullopt);
  EXPECT_EQ(k2.reads("g"), 3);

}

TEST(Sysctl, GrowthSeenAtTheReadAndAReprobeThatDoesNotGrow) {
  // The service answers noMemory at the read, but the next probe reports
  // the same size: absent after one read.
  struct Shrinking final : platform::KernelParameters {
    mutable int reads = 0;
    int valueByName(std::string_view, void* value, std::size_t& length) const override {
      if (!value) {
        length = 4;
        return 0;
      }
      ++reads;
      return platform::kernel_parameter_result::noMemory;
    }
  } k;
  EXPECT_EQ(Sysctl(k).string("x"), std::nullopt);
  EXPECT_EQ(k.reads, 1);

  ScriptedKernelParameters failing;
  failing.failWith("x", platform::kernel_parameter_result::invalidArgument);
  EXPECT_EQ(Sysctl(failing).string("x"), std::nullopt);
  EXPECT_EQ(Sysctl(failing).int32("x"), std::nullopt);
}

}  // namespace
}  // namespace hv::providers
