// The tests of this program run in a working directory that holds a copy of
// libambrisol.so, the way quendix is run from the directory of the library.
#include <unistd.h>

#include <gtest/gtest.h>

#include "model/testsupport/ModelTestSupport.h"

namespace {

class LibraryInWorkingDirectory : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = modeltest::makeDirectory(true);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override { modeltest::removeDirectory(dir_); }

 private:
  std::string dir_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryInWorkingDirectory);

}  // namespace
