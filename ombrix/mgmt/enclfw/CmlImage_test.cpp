// Enclosure processor firmware on a simulated SES enclosure: versions of
// board and expander SEPs, image checks, downloads by WRITE BUFFER and by
// the SES download page, and the expander probe that restores its register.
// Test images are built here from the formats the library reads.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/enclfw/CmlImage.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

constexpr uint32_t kFormatA[3] = {0xB0EABCA7, 0xB0BCEAA7, 0xB0BCA7EA};
constexpr uint32_t kFormatB[3] = {0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA};

// An expander image: the 84-byte header (signature, version bytes at 36)
// and a counting pattern up to `size`.
std::vector<uint8_t> expanderImage(const uint32_t *signature, const uint8_t version[4], size_t size) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 13);
  std::memset(b.data(), 0, 84);
  for (int i = 0; i < 3; ++i) std::memcpy(&b[4 + 4 * i], &signature[i], 4);
  std::memcpy(&b[36], version, 4);
  return b;
}

std::string hex(const std::vector<uint8_t> &b, size_t n) {
  std::string s;
  char x[3];
  for (size_t i = 0; i < n && i < b.size(); ++i) {
    std::snprintf(x, sizeof x, "%02x", b[i]);
    s += x;
  }
  return s;
}

class CmlImage : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    char pattern[] = "/tmp/cmlimageXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const uint8_t running[4] = {4, 3, 2, 1};  // 1.02.03.004
    json b = besk(0, 8, {{"enclosureProtocol", 1}, {"attachmentCodes", {{"hex", "01"}}}});
    json quillan = {{"lun", 1}, {"kind", "expander"}, {"product", "QZ-EXP-2x"}, {"chip", 0x224},
                    {"registers", {{"0xC000002C", 0x02240100}}},
                    {"imageHeader", hex(expanderImage(kFormatA, running, 84), 84)}};
    json board = {{"lun", 2}, {"kind", "board"}, {"product", "QZ-BOARD"}, {"revision", "0305"},
                  {"boardName", "Rostane-7"}, {"boardVersion", "01020305"}};
    json tarnel = {{"lun", 3}, {"kind", "expander"}, {"product", "QZ-EXP-1"}, {"chip", 0x211},
                   {"registers", {{"0xC000002C", 0x02110000}}},
                   {"imageHeader", hex(expanderImage(kFormatB, running, 84), 84)}};
    b["enclosures"] = {{{"position", 0}, {"product", "QZ-EXP-12"}, {"slots", 4}, {"seps", {quillan, board, tarnel}}}};
    useControllers(json::array({b, besk(1, 7, {{"archWord", 0x300}})}));
    ASSERT_EQ(CmlGetEnclosureList(ctrl(0), &enclosures_, nullptr), 0) << cmltest::lastErrorText();
    ASSERT_EQ(enclosures_.count, 1u);
  }
  void TearDown() override {
    for (const std::string &f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
    CmlSimTest::TearDown();
  }
  std::string file(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::string path = dir_ + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    files_.push_back(path);
    return path;
  }
  std::vector<uint8_t> boardImage(const char *digits, bool signature = true) {
    std::string text = std::string(signature ? "ESMFWHDR\n" : "NOHEADER\n") + "ESM_FILE_VERSION=" + digits + "\n";
    std::vector<uint8_t> b(4096, 0x5A);
    std::memcpy(b.data(), text.data(), text.size());
    return b;
  }
  CmlAddress sep(int index) {
    CmlAddress a = enclosures_.entry[0];
    a.b[5] = static_cast<uint8_t>(index);
    return a;
  }
  json sepState(int lun) {
    const json c = controller(0);
    for (const json &s : c["enclosures"][0]["seps"])
      if (s["lun"] == lun) return s;
    return json();
  }
  std::string dir_;
  std::vector<std::string> files_;
  CmlAddressList16 enclosures_{};
};

TEST_F(CmlImage, VersionsOfEachSep) {
  CmlImageVersionReport r;
  ASSERT_EQ(CmlGetEnclosureFirmwareVersions(enclosures_.entry[0], &r), 0) << cmltest::lastErrorText();
  ASSERT_EQ(r.bytes[0], 4);
  auto text = [&](int i) { return std::string(reinterpret_cast<const char *>(r.bytes + 1 + 33 * i + 1)); };
  EXPECT_EQ(text(0), "UNKNOWN") << "the enclosure services device itself";
  EXPECT_EQ(text(1), "1.02.03.004");
  EXPECT_EQ(text(2), "1.02.03.05") << "board version from page 2";
  EXPECT_EQ(text(3), "1.02.03.004");
  EXPECT_EQ(r.bytes[1 + 33 * 3], 3);
  CmlAddressList16 other;
  ASSERT_EQ(CmlGetEnclosureList(ctrl(1), &other, nullptr), 0);
  CmlAddress e = enclosures_.entry[0];
  e.b[1] = 1;
  EXPECT_EQ(CmlGetEnclosureFirmwareVersions(e, &r), -1) << "generation 7";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

// A SEP whose identity cannot be read fails the list with the firmware's
// error; it does not end the list as if the SEPs stopped there. The
// inquiries of one listing: SEP 0, SEP 1, SEP 2, SEP 2's board page, SEP 3.
// A version that cannot be read (SEP 2's board page) is no unknown one: that
// SEP gets no entry, the others theirs, and the list fails with the error.
TEST_F(CmlImage, VersionsFailWhenASepCannotBeRead) {
  struct Case {
    int after;  // the inquiries let through before the failing one
    std::vector<int> listed;  // the SEPs that get an entry
  } cases[] = {{0, {1, 2, 3}}, {1, {0, 2, 3}}, {2, {0, 1, 3}}, {3, {0, 1, 3}}, {4, {0, 1, 2}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.after);
    addHook({{"qzScsi", "0x12"}, {"fwError", "0x010C"}, {"after", c.after}, {"count", 1}});
    CmlClearLastError();
    CmlImageVersionReport r;
    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(CmlGetEnclosureFirmwareVersions(enclosures_.entry[0], &r), -1);
    EXPECT_NE(cmltest::lastErrorText().find("Parameter index does not exist"), std::string::npos)
        << cmltest::lastErrorText();
    std::vector<int> listed;
    for (int i = 0; i < r.bytes[0] && i < 4; ++i) listed.push_back(r.bytes[1 + 33 * i]);
    EXPECT_EQ(listed, c.listed);
  }
}

TEST_F(CmlImage, ChecksAgainstTheRunningFirmware) {
  CmlImageCheckResult r;
  ASSERT_EQ(CmlCheckEnclosureFirmwareImage(enclosures_.entry[0], 2, file("board.img", boardImage("01020304")).c_str(),
                                           &r), 0)
      << cmltest::lastErrorText();
  EXPECT_EQ(r.bytes[0], 2) << "older";
  EXPECT_STREQ(reinterpret_cast<const char *>(r.bytes + 33), "1.02.03.04");
  EXPECT_STREQ(reinterpret_cast<const char *>(r.bytes + 1), "1.02.03.05");
  EXPECT_EQ(CmlImageCheck(sep(2), file("plain.img", boardImage("01020306", false)).c_str(), &r), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiImageFormatUnknown) << "a board image without its signature";
  const uint8_t newer[4] = {5, 3, 2, 1};
  ASSERT_EQ(CmlImageCheck(sep(1), file("a.img", expanderImage(kFormatA, newer, 2000)).c_str(), &r), 0);
  EXPECT_EQ(r.bytes[0], 1);
  EXPECT_STREQ(reinterpret_cast<const char *>(r.bytes + 33), "1.02.03.005");
  EXPECT_EQ(CmlImageCheck(sep(3), file("a2.img", expanderImage(kFormatA, newer, 2000)).c_str(), &r), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiImageNotCompatible) << "this expander takes format B";
  ASSERT_EQ(CmlImageCheck(sep(3), file("fw.bin", expanderImage(kFormatB, newer, 2000)).c_str(), &r), 0);
  EXPECT_EQ(r.bytes[0], 128);
  // A file that cannot be opened or is no regular file says the operating
  // system's reason.
  for (const auto& [name, reason] : {std::pair<std::string, int>{"/missing.img", ENOENT}, {"", EISDIR}}) {
    SCOPED_TRACE(name);
    CmlClearLastError();
    EXPECT_EQ(CmlImageCheck(sep(1), (dir_ + name).c_str(), &r), -1);
    EXPECT_EQ(gCmlLastError.flags, kCmlErrOs);
    EXPECT_EQ(gCmlLastError.osErrno, static_cast<uint32_t>(reason));
    EXPECT_EQ(CmlDownloadEnclosureFirmware(enclosures_.entry[0], 1, (dir_ + name).c_str(), 0), -1);
    EXPECT_EQ(gCmlLastError.osErrno, static_cast<uint32_t>(reason));
  }
  EXPECT_EQ(CmlImageCheck(sep(1), file("empty.img", {}).c_str(), &r), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadImage) << "an empty file";
}

// A check that fails says what it could not read, so that a failed read of
// the SEP is not taken for one of the image file (both can fail with the
// same operating-system error), nor a refusal of the image for either.
TEST_F(CmlImage, CheckSaysWhatItCouldNotRead) {
  const uint8_t newer[4] = {5, 3, 2, 1};
  const std::string formatA = file("a.img", expanderImage(kFormatA, newer, 2000));
  const std::string board = file("board.img", boardImage("01020306"));
  const std::string empty = file("empty.img", {});
  const struct {
    const char *what;
    int sepIndex;  // 1 and 3 expanders (3 takes only format B), 2 a board
    std::string path;
    json hook;
    int rc;
    CmlImageUnread unread;
  } cases[] = {
      {"the SEP's inquiry refused", 1, formatA, {{"qzScsi", "0x12"}, {"fwError", "0x010C"}, {"count", 1}}, -1,
       kCmlImageUnreadSepIdentity},
      {"the SEP's inquiry failing in the driver", 1, formatA, {{"qzScsi", "0x12"}, {"errno", "EIO"}, {"count", 1}}, -1,
       kCmlImageUnreadSepIdentity},
      {"the identity register", 1, formatA, {{"qzScsi", "0x3C"}, {"errno", "EIO"}, {"count", 1}}, -1,
       kCmlImageUnreadExpanderKind},
      {"the running image header", 1, formatA, {{"qzScsi", "0x3C"}, {"errno", "EIO"}, {"after", 2}, {"count", 1}}, -1,
       kCmlImageUnreadRunningVersion},
      {"the board's version page", 2, board, {{"qzScsi", "0x12"}, {"errno", "EIO"}, {"after", 1}, {"count", 1}}, -1,
       kCmlImageUnreadRunningVersion},
      {"a missing file", 1, dir_ + "/missing.img", nullptr, -1, kCmlImageUnreadImageFile},
      {"a directory", 1, dir_, nullptr, -1, kCmlImageUnreadImageFile},
      {"an empty file", 1, empty, nullptr, -1, kCmlImageUnreadNone},
      {"an image the expander does not take", 3, formatA, nullptr, -1, kCmlImageUnreadNone},
      {"an image read and compared", 1, formatA, nullptr, 0, kCmlImageUnreadNone},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.hook.is_null()) addHook(c.hook);
    CmlImageCheckResult r;
    CmlImageUnread unread = kCmlImageUnreadImageFile;
    EXPECT_EQ(CmlCheckEnclosureFirmwareImage(enclosures_.entry[0], static_cast<uint32_t>(c.sepIndex), c.path.c_str(),
                                             &r, &unread),
              c.rc)
        << cmltest::lastErrorText();
    EXPECT_EQ(static_cast<int>(unread), static_cast<int>(c.unread));
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

TEST_F(CmlImage, DownloadsByBothMethods) {
  const uint8_t newer[4] = {7, 3, 2, 1};
  // Format B to the first-kind expander: the SES download page.
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlDownloadEnclosureFirmware(enclosures_.entry[0], 3,
                                         file("b.img", expanderImage(kFormatB, newer, 3000)).c_str(), 0),
            0)
      << cmltest::lastErrorText();
  std::vector<uint32_t> offsets, lengths;
  for (const SentIoctl &s : PortSpy::instance().ioctls) {
    if (s.packet.opcode != kCmlOpScsi || s.packet.command[0] != 0x1D) continue;
    uint32_t off = 0, len = 0;
    for (int i = 0; i < 4; ++i) off = off << 8 | s.data[12 + i], len = len << 8 | s.data[20 + i];
    offsets.push_back(off);
    lengths.push_back(len);
    EXPECT_EQ(s.data.size() % 4, 0u);
  }
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 768, 1536, 2304}));
  EXPECT_EQ(lengths, (std::vector<uint32_t>{768, 768, 768, 696}));
  EXPECT_EQ(sepState(3)["received"], 3000);
  CmlImageVersionReport r;
  ASSERT_EQ(CmlGetEnclosureFirmwareVersions(enclosures_.entry[0], &r), 0);
  EXPECT_STRNE(reinterpret_cast<const char *>(r.bytes + 1 + 33 * 3 + 1), "1.02.03.007") << "runs after a restart";
  std::string restartError;
  ASSERT_TRUE(hwsim::control::qzRestart(0, &restartError)) << restartError;
  ASSERT_EQ(CmlGetEnclosureFirmwareVersions(enclosures_.entry[0], &r), 0);
  EXPECT_STREQ(reinterpret_cast<const char *>(r.bytes + 1 + 33 * 3 + 1), "1.02.03.007") << "the new version";
  // Format A to the second-kind expander: WRITE BUFFER to 0xE2 in 1024-byte chunks.
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlImageDownload(sep(1), file("a.img", expanderImage(kFormatA, newer, 2500)).c_str(), 0), 0)
      << cmltest::lastErrorText();
  std::vector<std::string> writes;
  for (const SentIoctl &s : PortSpy::instance().ioctls) {
    const uint8_t *cdb = s.packet.command;
    if (s.packet.opcode != kCmlOpScsi || cdb[0] != 0x3B || cdb[2] != 0xE2) continue;
    writes.push_back(std::to_string((cdb[3] << 16 | cdb[4] << 8 | cdb[5])) + "+" +
                     std::to_string(cdb[6] << 16 | cdb[7] << 8 | cdb[8]));
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"0+1024", "1024+1024", "2048+452"}));
  EXPECT_EQ(sepState(1)["received"], 2500);
  // The board takes its image by WRITE BUFFER mode 0x0E.
  ASSERT_EQ(CmlImageDownload(sep(2), file("board.img", boardImage("01020306")).c_str(), 0), 0);
  EXPECT_EQ(sepState(2)["received"], 4096);
  // Refusals.
  EXPECT_EQ(CmlImageDownload(sep(1), file("empty.img", {}).c_str(), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadImage);
  std::vector<uint8_t> junk(500, 1);
  EXPECT_EQ(CmlImageDownload(sep(3), file("junk.img", junk).c_str(), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiImageFormatUnknown);
  CmlAddress seven = sep(1);
  seven.b[1] = 1;
  EXPECT_EQ(CmlImageDownload(seven, file("c.img", expanderImage(kFormatA, newer, 100)).c_str(), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiEnclosureFwNotSupported);
}

// WRITE BUFFER carries a chunk's offset in three bytes: an image it reaches
// to its last byte is written (here the first chunk fails, which keeps the
// row quick: the chunk going out shows the image was taken); one byte more,
// to an expander or to a board, is refused before any of it is written.
TEST_F(CmlImage, WriteBufferImagesEndWhereTheOffsetReaches) {
  constexpr size_t kReach = size_t{1} << 24;
  const uint8_t newer[4] = {7, 3, 2, 1};
  struct Case {
    const char *name;
    int sep;
    std::vector<uint8_t> image;
    std::vector<uint32_t> offsetsSent;
    uint32_t api;
  } cases[] = {
      {"expander, at the reach", 1, expanderImage(kFormatA, newer, kReach), {0}, 0},
      {"expander, one byte past", 1, expanderImage(kFormatA, newer, kReach + 1), {}, kCmlApiBadImageSize},
      {"board, one byte past", 2, boardImage("01020306"), {}, kCmlApiBadImageSize},
  };
  cases[2].image.resize(kReach + 1, 0x5A);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    addHook({{"qzScsi", "0x3B"}, {"fwError", "0x0102"}, {"count", 1}});
    PortSpy::instance().ioctls.clear();
    CmlClearLastError();
    EXPECT_EQ(CmlImageDownload(sep(c.sep), file("big.img", c.image).c_str(), 0), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    std::vector<uint32_t> offsets;
    for (const SentIoctl &s : PortSpy::instance().ioctls) {
      const uint8_t *cdb = s.packet.command;
      if (s.packet.opcode == kCmlOpScsi && cdb[0] == 0x3B)
        offsets.push_back(static_cast<uint32_t>(cdb[3] << 16 | cdb[4] << 8 | cdb[5]));
    }
    EXPECT_EQ(offsets, c.offsetsSent);
    EXPECT_EQ(sepState(c.sep)["received"], nullptr) << "nothing of the image arrived";
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

// The status an SES download reads back lies in byte 10 of page 0x0E: a
// page whose length reaches that byte tells it; one whose length ends a
// byte earlier, or an answer naming another page, fails the download,
// though every chunk went. (The expander answers a page of length 8.)
TEST_F(CmlImage, SesDownloadTrustsOnlyAStatusThePageHolds) {
  const uint8_t newer[4] = {7, 3, 2, 1};
  struct Case {
    const char *name;
    std::vector<json> patches;
    int rc;
    uint32_t api;
  } cases[] = {
      {"as the expander answers", {}, 0, 0},
      {"length reaching the status byte", {{{"offset", 2}, {"hex", "0007"}}}, 0, 0},
      {"length ending before it", {{{"offset", 2}, {"hex", "0006"}}}, -1, kCmlApiWrongPage},
      {"no length", {{{"offset", 2}, {"hex", "0000"}}}, -1, kCmlApiWrongPage},
      {"another page", {{{"offset", 0}, {"hex", "0f"}}}, -1, kCmlApiWrongPage},
      {"an error within the page", {{{"offset", 2}, {"hex", "0007"}}, {{"offset", 10}, {"hex", "80"}}}, -1,
       kCmlApiSesDownloadError},
      {"an error past the page", {{{"offset", 2}, {"hex", "0006"}}, {{"offset", 10}, {"hex", "80"}}}, -1,
       kCmlApiWrongPage},
  };
  const std::string path = file("b.img", expanderImage(kFormatB, newer, 1000));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    for (json patch : c.patches) {
      patch["qzScsi"] = "0x1C";
      ASSERT_TRUE(hwsim::control::addPatch(patch, &error)) << error;
    }
    CmlClearLastError();
    EXPECT_EQ(CmlImageDownload(sep(3), path.c_str(), 0), c.rc) << cmltest::lastErrorText();
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    EXPECT_EQ(sepState(3)["received"], 1000) << "every chunk went";
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

TEST_F(CmlImage, ExpanderProbeRestoresItsRegister) {
  json c = controller(0);
  for (json &s : c["enclosures"][0]["seps"])
    if (s["lun"] == 1) s["registers"] = {{"0xC000002C", 0x02240200}, {"0xC00000A0", 0x11}};
  useControllers(json::array({c}));
  CmlExpanderInfo info;
  ASSERT_EQ(CmlImageIdentifyExpander(sep(1), &info), 0) << cmltest::lastErrorText();
  EXPECT_EQ(info.bytes[kCmlExpKind], 2);
  EXPECT_STREQ(reinterpret_cast<const char *>(info.bytes + kCmlExpName), "Quillan");
  EXPECT_STREQ(reinterpret_cast<const char *>(info.bytes + kCmlExpRevisionText), "B2");
  json regs = sepState(1)["registers"];
  bool found = false;
  for (auto it = regs.begin(); it != regs.end(); ++it)
    if (it.value() == 0x11) found = true;
  EXPECT_TRUE(found) << "register put back: " << regs;
  for (json &s : c["enclosures"][0]["seps"])
    if (s["lun"] == 1) s["registers"] = {{"0xC000002C", 0x02220100}};
  useControllers(json::array({c}));
  EXPECT_EQ(CmlImageIdentifyExpander(sep(1), &info), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiExpanderUnknown);
}

// A chip that refuses its identity register as an illegal request has
// none: the running image header tells the kind. A register read that fails
// otherwise fails the identification with its error, and no kind is given.
TEST_F(CmlImage, ExpanderIdentityWithoutItsRegister) {
  const struct {
    const char *what;
    int sepIndex;           // 1: the header in format A, 3: in format B
    bool withoutRegister;   // the chip has no identity register
    json hook;              // a failure of the register read
    int rc;
    uint8_t kind;
  } cases[] = {
      {"no register, format B", 3, true, nullptr, 0, 1},
      {"no register, format A", 1, true, nullptr, 0, 0},
      {"read fails in the driver", 3, false, {{"qzScsi", "0x3C"}, {"errno", "EIO"}, {"count", 1}}, -1, 0xEE},
      {"read refused by the firmware", 3, false, {{"qzScsi", "0x3C"}, {"fwError", "0x010C"}, {"count", 1}}, -1,
       0xEE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    json state = controller(0);
    for (json &s : state["enclosures"][0]["seps"])
      if (c.withoutRegister && s["lun"] == c.sepIndex) s["registers"] = json::object();
    useControllers(json::array({state}));
    if (!c.hook.is_null()) addHook(c.hook);
    CmlExpanderInfo info;
    CmlFillBytes(&info, 0xEE, sizeof info);
    CmlClearLastError();
    EXPECT_EQ(CmlImageIdentifyExpander(sep(c.sepIndex), &info), c.rc) << cmltest::lastErrorText();
    EXPECT_EQ(info.bytes[kCmlExpKind], c.kind);
    if (c.rc == 0) {
      EXPECT_STREQ(reinterpret_cast<const char *>(info.bytes + kCmlExpName), "Unknown Expander");
    } else {
      EXPECT_NE(CmlGetLastApiError(), kCmlApiExpanderUnknown);
      CmlErrorRecord r;
      CmlGetLastError(&r);
      EXPECT_NE(r.flags, 0u) << "the read's error is kept";
    }
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

}  // namespace
