#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// EXPECT_THAT(printed, PrintsAs(expected)): the printer stream byte for byte,
// and on a failure both streams as the printer reads them and the first
// piece where they part.
namespace vep::test {

class PrintsAsMatcher {
 public:
  using is_gtest_matcher = void;

  explicit PrintsAsMatcher(std::string expected) : expected_(std::move(expected)) {}

  bool MatchAndExplain(std::string_view printed, std::ostream* os) const;
  void DescribeTo(std::ostream* os) const;
  void DescribeNegationTo(std::ostream* os) const;

 private:
  std::string expected_;
};

inline PrintsAsMatcher PrintsAs(std::string expected) {
  return PrintsAsMatcher(std::move(expected));
}

}  // namespace vep::test
