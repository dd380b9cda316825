/*
 * Checks the conversions in ModelErrors through the real message catalogue and the library's
 * last-error record. That record is shared state, so each test that reads it first sets or clears
 * it.
 */
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// Takes a plain function pointer, so the lambdas passed in can capture nothing. When nothing is
// thrown the failure is recorded before the empty string goes back.
std::string messageOf(void (*raise)()) {
  try {
    raise();
  } catch (const QZ_Exception& error) {
    return error.getMessage();
  }
  ADD_FAILURE() << "nothing was raised";
  return "";
}

TEST(ModelErrors, CliErrorCarriesTheCatalogueLineAndCode) {
  try {
    raiseCliError(nullptr, 6);
    FAIL() << "nothing was raised";
  } catch (const QZ_Exception& error) {
    EXPECT_EQ("Error: (CLI:006) Specified unit does not exist.\n", error.getMessage());
    EXPECT_EQ(6u, error.getCode());
  }
}

TEST(ModelErrors, ApiErrorCarriesTheLibraryText) {
  CmlRecordApiError(92);
  CmlErrorRecord record{};
  ASSERT_EQ(0, CmlGetLastError(&record));
  // The expected text is read from the record itself, so the test does not depend on the library's
  // wording. It also needs the record to survive being read, because raiseApiError reads it a
  // second time.
  const std::string text = record.text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text + "\n", messageOf([] { raiseApiError(); }));
}

TEST(ModelErrors, EmptyRecordGivesTheUnknownErrorText) {
  // Needed because an error recorded earlier in the same process would otherwise supply the text.
  CmlClearLastError();
  EXPECT_EQ("An Unknown Error Occurred.\n", messageOf([] { raiseApiError(); }));
}

// The code a failure's first line names, else that line as it is.
TEST(ModelErrors, FailureCodeIsTheCodeOfTheFirstLine) {
  const struct {
    const char* message;
    const char* code;
  } cases[] = {
      {"(0x03:0x010C): Parameter index does not exist \n", "(0x03:0x010C)"},
      {"(0x0B:0x0035): Replacement drive configuration is invalid\n(0x09:0x0005): Input/output error\n",
       "(0x0B:0x0035)"},
      {"An Unknown Error Occurred.\n", "An Unknown Error Occurred."},
      {"(no code here\n", "(no code here"},
      // An exception made without a text says the error is unknown.
      {"", "An Unknown Error Occurred."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, failureCode(QZ_Exception(c.message))) << c.message;
}

}  // namespace
