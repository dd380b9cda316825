// Loading libambrisol: install directory first, then the working directory
// with its ownership and permission check; one line when nothing loads.
// Every case runs in a child process that has not loaded the library yet.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "model/discovery/AbControllerMgmt.h"
#include "hwsim/Json.h"
#include "model/provider/AmbrisolDp.h"
#include "model/discovery/ControllerMgmt.h"
#include "model/system/LibraryLoading.h"
#include "model/testsupport/ModelTestSupport.h"
#include "model/system/SystemVmware.h"
#include "ambrisol/AbLibCommand.h"
#include "hwsim/SimControl.h"

namespace {

using modeltest::copyLibrary;
using modeltest::lines;
using modeltest::makeDirectory;
using modeltest::removeDirectory;
using modeltest::runInChild;

class LibraryLoadingTest : public simtest::SimTest {
 protected:
  void SetUp() override {
    simtest::SimTest::SetUp();
    install_ = makeDirectory(false);
    work_ = makeDirectory(false);
  }
  void TearDown() override {
    removeDirectory(install_);
    removeDirectory(work_);
    simtest::SimTest::TearDown();
  }
  // Loads with the test's install directory; in the child, the status
  // says which file was loaded: 0 none, 1 the install directory's, 2 the
  // working directory's.
  std::string load(int* which) {
    const std::string install = install_;
    const std::string work = work_;
    return runInChild(work_, [install, work] {
      void* handle = loadRuntimeLibrary(install, "ambrisol");
      if (handle == nullptr) return 0;
      Dl_info info{};
      if (dladdr(dlsym(handle, "ProcessLibCommand"), &info) == 0) return 9;
      const std::string file = info.dli_fname;
      if (file == install + "/libambrisol.so") return 1;
      if (file == "./libambrisol.so" || file == work + "/libambrisol.so") return 2;
      return 8;
    }, which);
  }

  std::string install_;
  std::string work_;
};

TEST_F(LibraryLoadingTest, TheWorkingDirectoryServesWhenTheInstallDirectoryHasNoLibrary) {
  copyLibrary(work_ + "/libambrisol.so", 0755);
  int which = -1;
  EXPECT_EQ(load(&which), "");
  EXPECT_EQ(which, 2);
}

TEST_F(LibraryLoadingTest, TheInstallDirectoryComesFirst) {
  copyLibrary(install_ + "/libambrisol.so", 0755);
  copyLibrary(work_ + "/libambrisol.so", 0666);   // would be refused
  int which = -1;
  EXPECT_EQ(load(&which), "");
  EXPECT_EQ(which, 1);
}

TEST_F(LibraryLoadingTest, NoLibraryAnywhereGivesExactlyOneLine) {
  int which = -1;
  const std::string out = load(&which);
  EXPECT_EQ(which, 0);
  EXPECT_EQ(out, "./libambrisol.so: cannot open shared object file: No such file or directory\n");
}

TEST_F(LibraryLoadingTest, AFileOthersCanWriteIsRefusedWithOneLine) {
  for (unsigned mode : {0775u, 0757u, 0666u}) {
    copyLibrary(work_ + "/libambrisol.so", mode);
    int which = -1;
    EXPECT_EQ(load(&which), "./libambrisol.so: not loaded: writable by group or others\n") << std::oct << mode;
    EXPECT_EQ(which, 0);
  }
}

// Only root can give a file to another user: run as anyone else the test
// is skipped and shows the behaviour untested.
TEST_F(LibraryLoadingTest, AsRootAFileOfAnotherUserIsRefusedWithOneLine) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  copyLibrary(work_ + "/libambrisol.so", 0755);
  ASSERT_EQ(chown((work_ + "/libambrisol.so").c_str(), 65534, static_cast<gid_t>(-1)), 0);
  int which = -1;
  EXPECT_EQ(load(&which), "./libambrisol.so: not loaded: owned by uid 65534, neither root nor the running user\n");
  EXPECT_EQ(which, 0);
}

// Through the provider and discovery, as quendix starts.
class DiscoveryLoadingTest : public LibraryLoadingTest {
 protected:
  void SetUp() override {
    LibraryLoadingTest::SetUp();
    // The RAID controllers alone: the built-in adapter libraries list their
    // adapters whatever happens to libambrisol.
    nlohmann::json system = nlohmann::json::parse(hwsim::control::defaultFixtureText());
    system.erase("adapters");
    resetTo(system.dump());
    struct stat st;
    if (stat((std::string(kLibraryInstallDirectory) + "/libambrisol.so").c_str(), &st) == 0)
      GTEST_SKIP() << "an installed libambrisol would be loaded first";
  }
  // In the child: discovery with the RAID back end; the status is the
  // number of controller ids, or 100 + the provider's answer to a record.
  std::string discover(int* status) {
    return runInChild(work_, [] {
      ControllerMgmt* mgmt = ControllerMgmt::getInstance();
      ControllerMgmt::registerBackEnds();
      ArrayList<ControllerId*>* ids = mgmt->getControllerIds(0);
      if (ids != nullptr) return static_cast<int>(ids->getCount());
      AB_LIB_CMD_PARAM_S record{};
      return 100 + AmbrisolQdxDp::getInstance()->processCommand(&record);
    }, status);
  }
};

TEST_F(DiscoveryLoadingTest, AMissingLibraryPrintsOneLineAndListsNothing) {
  int status = -1;
  const std::string out = discover(&status);
  EXPECT_EQ(status, 101);
  ASSERT_EQ(lines(out).size(), 1u) << out;
  EXPECT_EQ(out, "./libambrisol.so: cannot open shared object file: No such file or directory\n");
}

TEST_F(DiscoveryLoadingTest, ARefusedLibraryPrintsWhyAndListsNothing) {
  copyLibrary(work_ + "/libambrisol.so", 0666);
  int status = -1;
  EXPECT_EQ(discover(&status), "./libambrisol.so: not loaded: writable by group or others\n");
  EXPECT_EQ(status, 101);
}

TEST_F(DiscoveryLoadingTest, ALibraryInTheWorkingDirectoryListsTheControllers) {
  copyLibrary(work_ + "/libambrisol.so", 0755);
  int status = -1;
  EXPECT_EQ(discover(&status), "");
  EXPECT_EQ(status, 2);
}

}  // namespace
