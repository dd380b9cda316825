// The newer generations' firmware update on simulated controllers: the
// verdicts, the confirmation, force, the library's refusals and the image
// being read only once.
#include <fstream>

#include "ombrix/model/controller/ControllerDiagTest.h"
#include "hwsim/Json.h"
#include "ombrix/tests/QzImageBuilder.h"

namespace {

using diagtest::DiagTest;
using diagtest::Outcome;
using nlohmann::json;

const char* const kWarning =
    "\n"
    "Warning: Updating the firmware can render the device driver and/or\n"
    "management tools incompatible. Before you update the firmware,\n"
    "it is recommended that you:\n\n"
    "1) Back up your data.\n\n"
    "2) Make sure you have a copy of the current firmware image so that\n"
    "you can roll back, if necessary.\n\n"
    "3) Close all applications.\n";

class Firmware : public DiagTest {
 protected:
  // Controller 0 of generation 8 whose driver serves SRLs low..high and
  // runs firmware version `running` (first field).
  void system(int low, int high, int running) {
    json c = besk(0, 8);
    c["driver"] = {{"version", "2.26.08.036-40"}, {"srlLow", low}, {"srlHigh", high},
                   {"firmwareVersion", {running, 0, 0}}};
    buildSystem(json::array({c}));
  }
  std::string write(const qzimage::ControllerImage& d, const std::string& file = "fw.img") {
    const std::vector<uint8_t> bytes = qzimage::build(d);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  Outcome update(const std::string& file, int force, int prompt, const std::string& input = "") {
    return diagtest::capture([&] { c().updateFirmware(file, force, prompt); }, input);
  }
  bool downloaded() {
    json s = controller(0);
    return s.contains("image") && s["image"]["complete"].get<bool>();
  }
  static std::string table(const std::string& apiVersion) {
    return "\nNew-Firmware        Current-Firmware    Current-Driver      Current-API \n" +
           std::string(72, '-') + "\n" + "FE9X 4.10.00.027    FQ8X 4.10.00.027    2.26.08.036-40      " +
           apiVersion + std::string(18 - apiVersion.size(), ' ') + "\n\n";
  }
  static std::string examining() {
    return "\nExamining compatibility data from firmware image and /c0 ... ";
  }
};

TEST_F(Firmware, VerdictsAndRecommendations) {
  const struct {
    const char* what;
    int low, high, running;
    uint16_t srl;
    const char* verdict;
    const char* recommendation;
  } rows[] = {
      {"both fit", 24, 32, 40, 26, "Both API and Driver are compatible with the new firmware.\n",
       "Recommendation: proceed to update."},
      {"driver does not fit", 30, 32, 40, 26,
       "Current driver is not compatible with the new firmware.  \n",
       "Recommendation: Update driver and then update the firmware."},
      {"tools do not fit", 24, 32, 40, 31,
       "Current management tools are not compatible with the new firmware.\n",
       "Recommendation: Update tools and then update the firmware."},
      {"neither fits", 24, 32, 40, 33,
       "Neither management tools nor drive are compatible with the new firmware.\n",
       "Recommendation: Update tools and driver and then update the firmware."},
      // A newer image than the driver knows settles it whatever the API.
      {"newer image", 24, 32, 0, 33, "Both API and Driver are compatible with the new firmware.\n",
       "Recommendation: proceed to update."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    system(row.low, row.high, row.running);
    qzimage::ControllerImage d;
    d.srlA = d.srlB = row.srl;
    const std::string file = write(d);
    Outcome o = update(file, 0, 1, "y\n");
    EXPECT_FALSE(o.raised) << o.message;
    EXPECT_EQ(std::string(kWarning) + examining() + "Done.\n" + table(CmlGetApiVersion()) + row.verdict +
                  row.recommendation + "\n\n" + "Given the above recommendation...\n" +
                  "Do you want to continue ? Y|N [N]: " + "Downloading the firmware from file fw.img ... " +
                  "Done. \nThe new image will take effect after reboot.\n",
              o.out);
    EXPECT_TRUE(downloaded());
    const std::vector<uint8_t> sent = qzimage::build(d);
    EXPECT_EQ(qzimage::hexOf(std::vector<uint8_t>(sent.begin(), sent.begin() + 64)),
              controller(0)["image"]["header"].get<std::string>());
  }
  EXPECT_EQ(std::vector<std::string>(5, "Download firmware(controller=0, filename=fw.img): Success"),
            auditTexts());
}

TEST_F(Firmware, DeclinedWarningOnceAndForce) {
  system(24, 32, 40);
  const std::string file = write(qzimage::ControllerImage{});
  Outcome o = update(file, 0, 0, "n\n");
  EXPECT_FALSE(o.raised);
  EXPECT_EQ(0u, o.out.find(examining())) << "no warning without the flag";
  EXPECT_NE(std::string::npos, o.out.find("The command is aborted.\n"));
  EXPECT_TRUE(shell->hasFailed()) << "an aborted command fails the run";
  EXPECT_EQ(std::string::npos, o.out.find("Downloading"));
  EXPECT_FALSE(downloaded());
  EXPECT_TRUE(auditTexts().empty());

  o = update(file, 1, 1);
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(examining() + "Done.\nDownloading the firmware from file fw.img ... "
                          "Done. \nThe new image will take effect after reboot.\n",
            o.out);
  EXPECT_TRUE(downloaded());
}

TEST_F(Firmware, LibraryRefusalsDownloadNothing) {
  system(24, 32, 40);
  qzimage::ControllerImage wrongSize, wrongMagic, wrongArch;
  wrongSize.wrongSize = true;
  wrongMagic.magic = 0x12345678;
  wrongArch.archId = 10;
  const struct {
    const char* what;
    qzimage::ControllerImage image;
    const char* error;
  } rows[] = {
      {"size", wrongSize, "Invalid firmware image size."},
      {"magic", wrongMagic, "Invalid firmware magic."},
      {"architecture", wrongArch, "Incompatible firmware architecture."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (int force : {0, 1}) {
      Outcome o = update(write(row.image), force, 0);
      EXPECT_TRUE(o.raised);
      EXPECT_EQ(0u, o.code);
      EXPECT_NE(std::string::npos, o.message.find(row.error)) << o.message;
      EXPECT_EQ(examining() + "Failed.\n", o.out);
    }
  }
  // A file shorter than its header, a missing file and a directory.
  std::ofstream("short.img") << "tiny";
  std::filesystem::create_directory("dir.img");
  for (const char* file : {"short.img", "missing.img", "dir.img"}) {
    SCOPED_TRACE(file);
    Outcome o = update(file, 0, 0);
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(examining() + "Failed.\n", o.out);
  }
  EXPECT_FALSE(downloaded());
  EXPECT_TRUE(auditTexts().empty());
}

// A name the download cannot carry is refused before anything is printed.
TEST_F(Firmware, LongNamesRefusedFirst) {
  system(24, 32, 40);
  const std::string longest(255, 'f');
  Outcome o = update(std::string(256, 'f'), 0, 1);
  EXPECT_EQ(95u, o.code);
  EXPECT_EQ("", o.out);
  o = update(longest, 1, 1);
  EXPECT_TRUE(o.raised);
  EXPECT_NE(95u, o.code);
  EXPECT_EQ(examining() + "Failed.\n", o.out);
}

// The bytes examined are the bytes sent: a file replaced while the user
// reads the verdict does not reach the controller.
TEST_F(Firmware, TheExaminedImageIsTheOneSent) {
  system(24, 32, 40);
  qzimage::ControllerImage good;
  const std::string file = write(good);
  const std::vector<uint8_t> examined = qzimage::build(good);
  qzimage::ControllerImage other;
  other.versionText = "EVIL 9.99.99.999";
  // The answer is read after the examination: replace the file then.
  struct Swap : std::streambuf {
    std::function<void()> onRead;
    bool done = false;
    int underflow() override {
      if (!done) {
        done = true;
        onRead();
        static char line[] = "y\n";
        setg(line, line, line + 2);
        return 'y';
      }
      return traits_type::eof();
    }
  } swap;
  swap.onRead = [&] { write(other, file); };
  Outcome o = diagtest::capture([&] {
    std::streambuf* old = std::cin.rdbuf(&swap);
    try {
      c().updateFirmware(file, 0, 0);
    } catch (...) {
      std::cin.rdbuf(old);
      throw;
    }
    std::cin.rdbuf(old);
  });
  EXPECT_FALSE(o.raised) << o.message;
  ASSERT_TRUE(swap.done);
  ASSERT_TRUE(downloaded());
  EXPECT_EQ(qzimage::hexOf(std::vector<uint8_t>(examined.begin(), examined.begin() + 64)),
            controller(0)["image"]["header"].get<std::string>());
}

}  // namespace
