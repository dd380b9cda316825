#include "tessmar/src/command/Confirm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

// Runs a confirmation with the given standard input; its result and output.
template <class F>
std::pair<BOOLEAN, std::string> withInput(const std::string &input, F confirm) {
  const auto path = std::filesystem::temp_directory_path() / ("confirm_test_" + std::to_string(getpid()));
  std::ofstream(path) << input;
  EXPECT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
  testing::internal::CaptureStdout();
  const BOOLEAN result = confirm();
  std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(path);
  return {result, out};
}

const std::string kQuestion =
    "WARNING: Proceeding with this operation may cause data loss or data\n         corruption. Are you sure you want "
    "to proceed (YES/NO)? ";
const std::string kLastChance =
    "\nWARNING: This is your last chance to abort this operation. Do you wish\n         to abort (YES/NO)? ";
const std::string kNeedYes = "TESSMAR3: you must answer \"YES\" or \"yes\" to proceed; operation aborted!\n";
const std::string kNeedNo = "TESSMAR3: you must answer \"NO\" or \"no\" to proceed; operation aborted!\n";

TEST(ConfirmTwoStage, OnlyYesThenNoGoesOn) {
  struct Case {
    std::string input;
    BOOLEAN result;
    std::string out;
  };
  const Case cases[] = {
      {"yes\nno\n", TRUE, "Notice\n" + kQuestion + kLastChance},
      {"Yes\nNo\n", TRUE, "Notice\n" + kQuestion + kLastChance},
      {"YES\nYES\n", FALSE, "Notice\n" + kQuestion + kLastChance + kNeedNo},
      {"y\nno\n", FALSE, "Notice\n" + kQuestion + kNeedYes},
      {" yes\nno\n", FALSE, "Notice\n" + kQuestion + kNeedYes},
      {"", FALSE, "Notice\n" + kQuestion + kNeedYes},
      {"yes\n", FALSE, "Notice\n" + kQuestion + kLastChance + kNeedNo},
  };
  for (const Case &c : cases) {
    const auto [result, out] = withInput(c.input, [] { return ConfirmTwoStage("Notice\n"); });
    EXPECT_EQ(result, c.result) << c.input;
    EXPECT_EQ(out, c.out) << c.input;
  }
}

TEST(ConfirmOneStage, AsksOnceForYes) {
  auto [result, out] = withInput("YeS\n", [] { return ConfirmOneStage(nullptr, "Sure? "); });
  EXPECT_EQ(result, TRUE);
  EXPECT_EQ(out, "Sure? ");
  std::tie(result, out) = withInput("no\n", [] { return ConfirmOneStage("N\n", "Sure? "); });
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(out, "N\nSure? " + kNeedYes);
}

}  // namespace
