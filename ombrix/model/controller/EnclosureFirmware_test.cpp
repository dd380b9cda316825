// The enclosure's expander firmware update on a simulated enclosure with
// an expander of each kind and a board.
#include <fstream>

#include "ombrix/model/controller/ControllerDiagTest.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/tests/QzImageBuilder.h"

namespace {

using diagtest::capture;
using diagtest::DiagTest;
using diagtest::Outcome;
using nlohmann::json;

const std::string kWarning =
    "\n"
    "Warning: Updating firmware that is incompatible with your device can"
    "\nrender the device unusable.  Before you update the firmware, it is\n"
    "recommended that you:\n\n"
    "1) Backup your data.\n\n"
    "2) Verify with your enclosure vendor that you have the correct image.\n\n"
    "3) Have a copy of the existing expander firmware image so that \n"
    "you can roll back, if necessary.\n\n"
    "4) Make sure there is no I/O activity between the controller and\n"
    "the target expander (see instructions in user documentation).\n";
const std::string kExamining = "\nExamining firmware image for download to /c0/e0 ... ";
const std::string kTableHead =
    "SEP    New-Firmware        Current-Firmware        Vendor      \n" + std::string(62, '-') + "\n";
const std::string kQuestion = "\nGiven the above compatibility information ...\nDo you want to continue ? Y|N [N]: ";
const std::string kDone = "Done. \nThe new image will take effect after reboot.\n";

std::string pad(const std::string& text, size_t width) {
  return text.size() >= width ? text.substr(0, width - 1) + " " : text + std::string(width - text.size(), ' ');
}

class ExpanderUpdate : public DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    qzimage::ExpanderImage runningA, runningB;
    runningB.format = qzimage::ExpanderFormat::kB;
    auto header = [](const qzimage::ExpanderImage& d) {
      std::vector<uint8_t> b = qzimage::build(d);
      b.resize(84);
      return qzimage::hexOf(b);
    };
    json quillan = {{"lun", 1}, {"kind", "expander"}, {"product", "QZ-EXP-2x"}, {"chip", 0x224},
                    {"registers", {{"0xC000002C", 0x02240100}}}, {"imageHeader", header(runningA)}};
    json board = {{"lun", 2}, {"kind", "board"}, {"product", "QZ-BOARD"}, {"revision", "0305"},
                  {"boardName", "Rostane-7"}, {"boardVersion", "01020305"}};
    json tarnel = {{"lun", 3}, {"kind", "expander"}, {"product", "QZ-EXP-1"}, {"chip", 0x211},
                   {"registers", {{"0xC000002C", 0x02110000}}}, {"imageHeader", header(runningB)}};
    json b = besk(0, 8, {{"enclosureProtocol", 1}, {"attachmentCodes", {{"hex", "01"}}}});
    b["enclosures"] = {{{"position", 0}, {"vendor", "QOV"}, {"product", "QZ-EXP-12"}, {"slots", 4},
                        {"seps", {quillan, board, tarnel}}}};
    buildSystem(json::array({b}));
  }
  Enclosure& enclosure() { return *c().getEnclosure("e0"); }
  Outcome update(const std::string& words, const std::string& input = "") {
    return capture(
        [&] {
          std::stringstream line("update " + words);
          enclosure().processCommand(line);
        },
        input);
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return name;
  }
  uint32_t received(int lun) {
    const json state = controller(0);
    for (const json& s : state["enclosures"][0]["seps"])
      if (s["lun"] == lun) return s.value("received", 0u);
    return 0;
  }
  static std::string row(int sep, const std::string& image, const std::string& current) {
    return std::to_string(sep) + "      " + pad(image, 20) + pad(current, 24) + pad("QOV", 15) + "\n";
  }
};

TEST_F(ExpanderUpdate, Refusals) {
  const std::string longName(256, 'f');
  const struct {
    std::string words;
    unsigned code;
  } rows[] = {
      {"", 32},
      {"force", 95},
      {"fw=image sep=10", 172},
      {"fw=image sep=x", 172},
      {"fw=image sep=-1", 172},
      {"fw=image sep=4294967297", 172},
      {"fw=image now", 95},
      {"fw= sep=1", 95},
      {"fw=" + longName, 95},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.words);
    Outcome o = update(r.words);
    EXPECT_EQ(r.code, o.code);
    EXPECT_EQ("", o.out);
  }
  EXPECT_EQ(0u, received(1) + received(2) + received(3));
}

TEST_F(ExpanderUpdate, BoardImageConfirmed) {
  write("board.img", qzimage::build(qzimage::BoardImage{}));
  Outcome o = update("fw=board.img sep=2", "y\n");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(kWarning + kExamining + "Done.\n\nDownload version is newer than current.\n\n" + kTableHead +
                row(2, "1.02.03.06", "1.02.03.05") + kQuestion +
                "\nDownloading the expander firmware from file [board.img] ... " + kDone,
            o.out);
  EXPECT_EQ(4096u, received(2));
}

TEST_F(ExpanderUpdate, DeclinedOlderExpanderImage) {
  qzimage::ExpanderImage older;
  older.version[0] = 1;
  write("exp.img", qzimage::build(older));
  Outcome o = update("fw=exp.img sep=1", "n\n");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(kWarning + kExamining + "Done.\n\nDownload version is older than current.\n\n" + kTableHead +
                row(1, "1.02.03.001", "1.02.03.004") + kQuestion + "The command is aborted.\n",
            o.out);
  EXPECT_TRUE(shell->hasFailed()) << "an aborted command fails the run";
  EXPECT_EQ(0u, received(1));
}

TEST_F(ExpanderUpdate, ForceSkipsTheExamination) {
  write("exp.img", qzimage::build(qzimage::ExpanderImage{}));
  Outcome o = update("force fw=exp.img sep=1");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ("\nDownloading the expander firmware from file [exp.img] ... " + kDone, o.out);
  EXPECT_EQ(1024u, received(1));
}

// A check the library refuses shows its message and the table, and asks
// nothing; a SEP beyond the list stops before the table. Nothing was
// downloaded: the run fails.
TEST_F(ExpanderUpdate, ExaminationStops) {
  write("exp.img", qzimage::build(qzimage::ExpanderImage{}));
  Outcome o = update("fw=exp.img sep=3");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_TRUE(shell->hasFailed());
  const size_t table = o.out.find(kTableHead);
  ASSERT_NE(std::string::npos, table) << o.out;
  EXPECT_EQ(0u, o.out.find(kWarning + kExamining + "\n"));
  EXPECT_NE(std::string::npos, o.out.find("Firmware image is not compatible with expander")) << o.out;
  EXPECT_EQ(o.out.substr(table), kTableHead + row(3, "Not Reportable", "1.02.03.004"));
  shell = std::make_unique<Shell>(backend, platform);
  theShell = shell.get();
  o = update("fw=exp.img sep=7");
  EXPECT_EQ(std::string::npos, o.out.find(kTableHead)) << o.out;
  EXPECT_EQ(std::string::npos, o.out.find("Given the above"));
  EXPECT_TRUE(shell->hasFailed());
  // A file that cannot be opened says the system's reason.
  shell = std::make_unique<Shell>(backend, platform);
  theShell = shell.get();
  o = update("fw=missing.img sep=1", "y\n");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(kWarning + kExamining + "\n(0x09:0x0002): No such file or directory\n\n" + kTableHead +
                row(1, "Not Reportable", "1.02.03.004"),
            o.out);
  EXPECT_TRUE(shell->hasFailed());
  EXPECT_EQ(0u, received(1) + received(3));
}

// An image the library cannot compare goes on to the question.
TEST_F(ExpanderUpdate, UncomparableImage) {
  write("exp.bin", qzimage::build(qzimage::ExpanderImage{}));
  Outcome o = update("fw=exp.bin sep=1", "n\n");
  EXPECT_FALSE(o.raised) << o.message;
  EXPECT_EQ(kWarning + kExamining + "Done.\n\nVersion not known.\n\n" + kQuestion + "The command is aborted.\n",
            o.out);
}

}  // namespace
