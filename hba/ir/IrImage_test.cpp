// Option-ROM and firmware images: the checks, the split into pieces, the
// patching before a download and the version words.
#include "hba/ir/IrImage.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mpi2/Mpi2FirmwareImage.h"

namespace {

using namespace ir;

void put16(std::vector<uint8_t> &b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

void fixSum(std::vector<uint8_t> &b) {
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
  b.back() = static_cast<uint8_t>(0x100 - sum);
}

// One option-ROM piece of `units` × 512 bytes with its PCIR at 0x40.
std::vector<uint8_t> rom(uint8_t type, uint16_t deviceId, uint16_t units = 1, bool last = false,
                         const char *marker = nullptr, uint16_t revision = 0x0705) {
  std::vector<uint8_t> b(units * 512u, 0);
  put16(b, 0, 0xAA55);
  put16(b, 0x18, 0x40);
  std::memcpy(&b[0x40], "PCIR", 4);
  put16(b, 0x46, deviceId);
  b[0x4C] = 3;  // structure revision
  put16(b, 0x50, units);
  put16(b, 0x52, revision);
  b[0x54] = type;
  b[0x55] = last ? 0x80 : 0;
  b[0x5C] = 0x12;  // maker's version bytes (revision 3 and up)
  b[0x5D] = 0x34;
  if (type == kRomCodeEfi) {
    put16(b, 4, 0x0EF1);
    put16(b, 0x1A, 0x0203);
  }
  if (marker) std::memcpy(&b[0x100], marker, std::strlen(marker));
  fixSum(b);
  return b;
}

TEST(IrImage, IocStatusNames) {
  EXPECT_STREQ(GetIocStatusString(0x00), "Success");
  EXPECT_STREQ(GetIocStatusString(0x22), "Invalid Page");
  EXPECT_STREQ(GetIocStatusString(0x4A), "Task Managment Failed");
  EXPECT_STREQ(GetIocStatusString(0xA0), "Diagnostic Buffer Released");
  EXPECT_STREQ(GetIocStatusString(0x41), "");
  EXPECT_STREQ(GetIocStatusString(0x05), "");
}

TEST(IrImage, OptionRomChecksInOrder) {
  struct Case {
    const char *what;
    std::vector<uint8_t> image;
    uint16_t ctrl;
    uint8_t type;
    uint32_t status;
  };
  std::vector<uint8_t> blank(64, 0x11);
  put16(blank, 0, 0xBB55);
  std::vector<uint8_t> badSig = rom(0, 0x97);
  put16(badSig, 0, 0x1234);
  std::vector<uint8_t> efiBadSum = rom(3, 0x1234);
  efiBadSum[0x80] ^= 1;
  std::vector<uint8_t> x86BadSum = efiBadSum;
  x86BadSum[0x54] = 0;
  std::vector<uint8_t> efiMarkerBadSum = rom(3, 0x1234, 1, false, "@(#)EFI 1.0");
  efiMarkerBadSum[0x80] ^= 1;
  std::vector<uint8_t> pcirAtEnd = rom(0, 0x97);
  put16(pcirAtEnd, 0x18, 512 - 24);
  fixSum(pcirAtEnd);
  std::vector<uint8_t> noPcir = rom(0, 0x97);
  std::memcpy(&noPcir[0x40], "XXXX", 4);
  fixSum(noPcir);
  std::vector<uint8_t> tiny = {0x55, 0xAA};
  const Case cases[] = {
      {"blank passes at once", blank, 0x97, 0, 0},
      {"x86 of the family", rom(0, 0x90), 0xC5, 0, 0},
      {"wrong signature", badSig, 0x97, 0, 0x810C},
      {"EFI without marker and bad sum", efiBadSum, 0x97, 3, 0},
      {"same bytes as x86", x86BadSum, 0x97, 0, 0x810D},
      {"EFI with marker and bad sum", efiMarkerBadSum, 0x97, 3, 0x810D},
      {"EFI of any device", rom(3, 0x1234), 0x97, 3, 0},
      {"FCode of 0x90 for 0xC5", rom(1, 0x90), 0xC5, 1, 0},
      {"FCode of 0x90 for 0x1234", rom(1, 0x90), 0x1234, 1, 0x810E},
      {"PCIR 24 bytes before the end", pcirAtEnd, 0x97, 0, 0x810E},
      {"no PCIR signature", noPcir, 0x97, 0, 0x810C},
      {"wrong code type", rom(1, 0x97), 0x97, 0, 0x810E},
      {"two bytes only", tiny, 0x97, 3, 0x810E},
  };
  for (const Case &c : cases)
    EXPECT_EQ(verifyBiosFcodeImage(c.ctrl, c.image.data(), static_cast<int32_t>(c.image.size()), c.type), c.status)
        << c.what;
}

TEST(IrImage, SplitPatchAndTail) {
  std::vector<uint8_t> file;
  for (auto piece : {rom(0, 0x90, 2), rom(3, 0x90, 1), rom(1, 0x90, 1)}) file.insert(file.end(), piece.begin(), piece.end());
  std::vector<uint8_t> extra(700, 0x5A);
  put16(extra, 0, 0xAA55);
  put16(extra, 0x18, 0x40);
  std::memcpy(&extra[0x40], "PCIR", 4);
  extra[0x54] = 0xFF;
  file.insert(file.end(), extra.begin(), extra.end());
  RomPiece x86, efi, fcode, more;
  ASSERT_EQ(GetCoreImage(file.data(), static_cast<int32_t>(file.size()), &x86, &efi, &fcode, &more), 0u);
  EXPECT_EQ(x86.offset, 0u);
  EXPECT_EQ(x86.length, 1024u);
  EXPECT_EQ(efi.offset, 1024u);
  EXPECT_EQ(efi.length, 512u);
  EXPECT_EQ(fcode.offset, 1536u);
  EXPECT_EQ(more.offset, 2048u);
  EXPECT_EQ(more.length, 700u);
  ASSERT_NE(more.data, nullptr);
  EXPECT_EQ(std::memcmp(more.data, extra.data(), 700), 0);

  // Patched for a 0x97 controller: device id, last bit on the last piece
  // only, a zero sum over the piece's own length.
  fixupBiosFcodeImage(0x97, x86.data, static_cast<int32_t>(x86.length), false);
  fixupBiosFcodeImage(0x97, fcode.data, static_cast<int32_t>(fcode.length), true);
  for (const RomPiece *p : {&x86, &fcode}) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < p->length; ++i) sum = static_cast<uint8_t>(sum + p->data[i]);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(p->data[0x46] | p->data[0x47] << 8, 0x97);
  }
  EXPECT_EQ(x86.data[0x55] & 0x80, 0);
  EXPECT_EQ(fcode.data[0x55] & 0x80, 0x80);
  // The extension piece keeps its device id.
  fixupBiosFcodeImage(0x97, more.data, static_cast<int32_t>(more.length), false);
  EXPECT_EQ(more.data[0x46] | more.data[0x47] << 8, 0x5A5A);

  // A piece followed by bytes of its own file: the tail is cut off.
  uint8_t *piece = static_cast<uint8_t *>(std::malloc(1024 + 100));
  std::vector<uint8_t> one = rom(0, 0x97, 2);
  std::memcpy(piece, one.data(), 1024);
  std::memset(piece + 1024, 0x77, 100);
  int32_t length = 1124, tailLength = 0;
  uint8_t *tail = nullptr;
  ASSERT_TRUE(SplitRomImageTail(&piece, &length, &tail, &tailLength));
  EXPECT_EQ(length, 1024);
  ASSERT_EQ(tailLength, 100);
  EXPECT_EQ(tail[99], 0x77);
  std::free(piece);
  std::free(tail);
  for (RomPiece *p : {&x86, &efi, &fcode, &more}) std::free(p->data);
}

TEST(IrImage, PiecesThatDoNotFitEndTheWalk) {
  // A piece claiming more than the file, and one without a structure.
  std::vector<uint8_t> liar = rom(0, 0x97, 8);
  liar.resize(1024);
  std::vector<uint8_t> file = rom(3, 0x97, 1);
  file.insert(file.end(), liar.begin(), liar.end());
  RomPiece x86, efi, fcode, more;
  ASSERT_EQ(GetCoreImage(file.data(), static_cast<int32_t>(file.size()), &x86, &efi, &fcode, &more), 0u);
  EXPECT_EQ(efi.length, 512u);
  EXPECT_EQ(x86.data, nullptr);
  EXPECT_EQ(more.data, nullptr);
  std::free(efi.data);
  std::vector<uint8_t> bare(100, 0);
  ASSERT_EQ(GetCoreImage(bare.data(), 100, &x86, &efi, &fcode, &more), 0u);
  EXPECT_EQ(x86.data, nullptr);
  // A patch never writes past the buffer even when the piece claims more.
  std::vector<uint8_t> big = rom(0, 0x97, 4);
  big.resize(512);
  fixupBiosFcodeImage(0x97, big.data(), 512, true);
  uint8_t sum = 0;
  for (uint8_t c : big) sum = static_cast<uint8_t>(sum + c);
  EXPECT_EQ(sum, 0);
}

// A piece whose structure ends exactly where the bytes received end needs
// more than was received, so the walk that reads again always moves on.
TEST(IrImage, APieceCutAtItsStructureNeedsMoreThanWasReceived) {
  std::vector<uint8_t> piece = rom(0, 0x97, 1, true);
  for (uint32_t cut : {0x40u + 24u, 0x40u + 10u, 0x19u}) {
    RomVersions v;
    uint32_t need = 0;
    bool last = true;
    EXPECT_EQ(WalkRomPieces(piece.data(), cut, &v, &need, &last), 0u) << cut;
    EXPECT_GT(need, cut) << cut;
    EXPECT_FALSE(last) << cut;
    EXPECT_EQ(v.x86, 0u) << cut;
  }
  RomVersions whole;
  uint32_t need = 1;
  bool last = false;
  EXPECT_EQ(WalkRomPieces(piece.data(), 512, &whole, &need, &last), 512u);
  EXPECT_EQ(need, 0u);
  EXPECT_TRUE(last);
  EXPECT_EQ(whole.x86, 0x07051234u);
}

TEST(IrImage, VersionWordsOfARegion) {
  std::vector<uint8_t> region = rom(0, 0x97, 1, false);
  std::vector<uint8_t> efi = rom(3, 0x97, 1, false, nullptr, 0x0102);
  std::vector<uint8_t> fc = rom(1, 0x97, 1, true, "@(#) QOV FCode Version 4.12.05.07 ");
  region.insert(region.end(), efi.begin(), efi.end());
  region.insert(region.end(), fc.begin(), fc.end());
  region.resize(region.size() + 512, 0xFF);
  RomVersions v;
  RomRegionVersions(region.data(), static_cast<uint32_t>(region.size()), &v);
  EXPECT_EQ(v.x86, 0x07051234u);
  EXPECT_EQ(v.efi, 0x01020203u);
  EXPECT_EQ(v.fcode, 0x040C0507u);
  // Only an x86 image: the other words stay 0.
  std::vector<uint8_t> only = rom(0, 0x97, 1, true);
  RomVersions w;
  RomRegionVersions(only.data(), 512, &w);
  EXPECT_EQ(w.x86, 0x07051234u);
  EXPECT_EQ(w.efi, 0u);
  EXPECT_EQ(w.fcode, 0u);
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_EQ(HexDigitValue('G'), 255);
}

// A firmware image: header, then the extended images.
struct Fw {
  std::vector<uint8_t> b;
  Fw(uint8_t fwMajor, uint8_t nvMajor, uint16_t product = 0x2713) : b(256, 0) {
    put32(b, 0, kMpi2FwHeaderSignature);
    b[23] = fwMajor;
    b[27] = nvMajor;
    put16(b, 34, product);
  }
  size_t ext(uint8_t type, const std::vector<uint8_t> &data) {
    size_t at = b.size();
    // Chain from the header or from the last extended image.
    size_t link = 48;
    for (size_t o = b[48] | b[49] << 8; o; o = b[o + 12] | b[o + 13] << 8) link = o + 12;
    b.resize(at + 64, 0);
    b[at] = type;
    put32(b, at + 8, static_cast<uint32_t>(64 + data.size()));
    b.insert(b.end(), data.begin(), data.end());
    put32(b, link, static_cast<uint32_t>(at));
    return at;
  }
  std::vector<uint8_t> done() {
    std::vector<uint8_t> out = b;
    out.resize((out.size() + 3) / 4 * 4 + 4, 0);
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 < out.size(); i += 4) {
      uint32_t w;
      std::memcpy(&w, &out[i], 4);
      sum += w;
    }
    put32(out, out.size() - 4, 0u - sum);
    return out;
  }
};

std::vector<uint8_t> devices(std::initializer_list<std::array<uint16_t, 4>> rows) {
  std::vector<uint8_t> d(8 + 16 * rows.size(), 0);
  d[2] = static_cast<uint8_t>(rows.size());
  size_t i = 0;
  for (auto r : rows) {
    put16(d, 8 + 16 * i, r[0]);
    put16(d, 8 + 16 * i + 4, r[1]);
    d[8 + 16 * i + 8] = static_cast<uint8_t>(r[2]);
    d[8 + 16 * i + 9] = static_cast<uint8_t>(r[3]);
    ++i;
  }
  return d;
}

std::vector<uint8_t> nvdata(uint32_t signature, uint16_t deviceId) {
  std::vector<uint8_t> d(0x40 + 64, 0);
  put32(d, 0, signature);
  put16(d, 0x1C, 0x40 / 4);
  put16(d, 0x40 + 0x2A, deviceId);
  return d;
}

TEST(IrImage, FirmwareImageChecks) {
  const IrCtrlIdentity ctrl{0x1000, 0x97, 2};
  const std::vector<uint8_t> current = Fw(16, 14).done();
  auto check = [&](const std::vector<uint8_t> &img, bool downgrade = false) {
    return CheckFirmwareImage(img.data(), static_cast<uint32_t>(img.size()), current.data(),
                              static_cast<uint32_t>(current.size()), ctrl, downgrade);
  };
  Fw good(17, 14);
  good.ext(7, devices({{0x90, 0x0F, 0, 5}}));
  good.ext(3, nvdata(kIrNvdataSignature, 0x97));
  EXPECT_EQ(check(good.done()), 0u);

  std::vector<uint8_t> bad = good.done();
  bad[100] ^= 1;
  EXPECT_EQ(check(bad), 0x8109u);
  EXPECT_EQ(check(Fw(17, 14, 0x2714).done()), 0x810Au);
  EXPECT_EQ(check(Fw(15, 14).done()), 0x8113u);
  // Equal firmware major, lower NVDATA major: refused before any extended image.
  Fw lowerNv(16, 13);
  lowerNv.ext(7, devices({}));
  EXPECT_EQ(check(lowerNv.done()), 0x810Bu);
  Fw empty(17, 14);
  empty.ext(7, devices({}));
  EXPECT_EQ(check(empty.done()), 0x810Bu);
  Fw otherRev(17, 14);
  otherRev.ext(7, devices({{0x97, 0, 3, 5}}));
  EXPECT_EQ(check(otherRev.done()), 0x810Bu);
  Fw badSig(17, 14);
  badSig.ext(3, nvdata(0x4461726C, 0x97));
  EXPECT_EQ(check(badSig.done()), 0x810Bu);
  Fw otherBoard(17, 14);
  otherBoard.ext(3, nvdata(kIrNvdataSignature, 0x87));
  EXPECT_EQ(check(otherBoard.done()), 0x810Bu);
  // A product-identity record beyond the image is refused, not read.
  std::vector<uint8_t> far = nvdata(kIrNvdataSignature, 0x97);
  put16(far, 0x1C, 0x4000);
  Fw farAway(17, 14);
  farAway.ext(3, far);
  EXPECT_EQ(check(farAway.done()), 0x810Bu);
  // Downgrade: the new major must be below the current one.
  EXPECT_EQ(check(Fw(15, 14).done(), true), 0u);
  EXPECT_EQ(check(Fw(16, 14).done(), true), 0x8113u);
  // Shorter than a header.
  std::vector<uint8_t> stub(64, 0);
  EXPECT_EQ(check(stub), 0x800Fu);
}

TEST(IrImage, ExtendedImageWalkStopsAtTheLastWholeHeader) {
  const IrCtrlIdentity ctrl{0x1000, 0x97, 2};
  const std::vector<uint8_t> current = Fw(16, 14).done();
  // An extended header at L - 64 is examined (and refused here); at L - 63
  // the walk ends and the image passes.
  std::vector<uint8_t> img = Fw(17, 14).b;
  img.resize(512, 0);
  const uint32_t length = static_cast<uint32_t>(img.size());
  img[length - 64] = 7;  // supported devices with no entries
  put32(img, 48, length - 64);
  uint32_t sum = 0;
  auto fix = [&] {
    put32(img, 100, 0);
    sum = 0;
    for (size_t i = 0; i < img.size(); i += 4) {
      uint32_t w;
      std::memcpy(&w, &img[i], 4);
      sum += w;
    }
    put32(img, 100, 0u - sum);
  };
  fix();
  EXPECT_EQ(CheckFirmwareImage(img.data(), length, current.data(), 256, ctrl, false), 0x810Bu);
  put32(img, 48, length - 63);
  fix();
  EXPECT_EQ(CheckFirmwareImage(img.data(), length, current.data(), 256, ctrl, false), 0u);
}

}  // namespace
