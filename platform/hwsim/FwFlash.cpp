// Controller firmware download: a transaction opened with the image size,
// pieces sent in order, then flashed (active at once with mailbox byte 0
// = 1, else pending until the next restart) and closed. The image bytes
// are kept in a file beside the state between the commands; the state
// names it while its transaction is open, and after each save the image
// files that no open transaction names go, as the adapters' flash files do.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/SimStore.h"

namespace hwsim {
namespace {

constexpr uint32_t kImageMagic = 0x0003A6B2;
constexpr uint32_t kHeaderPositions[] = {0x0000, 0x0020, 0x2020, 0xFF80};
constexpr size_t kHeaderSize = 1084;

constexpr char kImagePrefix[] = "flash-";
constexpr char kImageSuffix[] = ".img";

std::string imageName(const SimController &c) { return kImagePrefix + fwNotifyKey(c) + kImageSuffix; }

std::string imagePath(const SimController &c) { return SimStore::instance().runtimeDir() + "/" + imageName(c); }

// The image file lies beside the state: it is touched only under the
// state's lock (a request that lost its state to another process's write
// changes nothing and is run again).
bool imageFileOurs() { return SimStore::instance().exclusive(); }

// The file goes with the next save: until the closed transaction is
// saved, the state on disk still names it.
void closeTransaction(SimController &c) { c.flash = SimFlash{}; }

uint32_t u32At(const Bytes &b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

std::string textAt(const Bytes &b, size_t at, size_t max) {
  std::string s;
  while (at < b.size() && s.size() < max && b[at]) s.push_back(static_cast<char>(b[at++]));
  return s;
}

struct Component {
  std::string name, version, package;
};

// The components of an image: each starts with a 64 KiB block that holds
// its header at one of four positions.
[[nodiscard]] bool parseImage(const Bytes &img, uint32_t checkWord, std::vector<Component> *out) {
  size_t start = 0;
  while (start < img.size()) {
    size_t hdr = 0;
    bool found = false;
    for (uint32_t pos : kHeaderPositions) {
      uint32_t sig = u32At(img, start + pos);
      if (start + pos + kHeaderSize <= img.size() && sig && (sig == checkWord || sig == kImageMagic)) {
        hdr = start + pos;
        found = true;
        break;
      }
    }
    if (!found) break;
    if (out->empty() && checkWord && u32At(img, hdr) != checkWord) return false;
    Component c;
    c.name = textAt(img, hdr + 16, 4);
    uint32_t length = u32At(img, hdr + 24);
    uint32_t versionAt = u32At(img, hdr + 28);
    if (versionAt < kHeaderSize) c.version = textAt(img, hdr + versionAt, 31);
    uint32_t kvAt = u32At(img, hdr + 40);
    if (kvAt + 4 < kHeaderSize && (length == 0 || kvAt < length)) {
      uint32_t len = u32At(img, hdr + kvAt);
      size_t p = hdr + kvAt + 4, end = std::min<size_t>(p + len, hdr + kHeaderSize);
      while (p < end) {
        std::string kv = textAt(img, p, end - p);
        if (kv.empty()) break;
        if (kv.rfind("PACKAGE=", 0) == 0) c.package = kv.substr(8);
        p += kv.size() + 1;
      }
    }
    out->push_back(c);
    if (length == 0) break;
    start += length;
  }
  return !out->empty();
}

// The gas gauge's firmware: one "BQMI" component whose check word (bytes
// 56-59, a CRC-32 from 0 without final inversion over the rest of the
// component) must hold; its version (bytes 62-69) becomes the battery
// module's firmware version.
bool isGaugeImage(const Bytes &img) {
  return img.size() >= kHeaderSize && std::memcmp(img.data() + 16, "BQMI", 4) == 0;
}

uint32_t gaugeCheckWord(const Bytes &img, size_t size) {
  static uint32_t table[256];
  if (table[1] == 0)
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      table[i] = c;
    }
  uint32_t reg = 0;
  for (size_t i = 0; i < size; ++i)
    if (i < 56 || i >= 60) reg = (reg >> 8) ^ table[(reg ^ img[i]) & 0xFF];
  return reg;
}

void flashGauge(Fw &fw, const Bytes &img) {
  if (!batteryPresent(fw.c)) return fw.fail(kQdxStatComponentAbsent);
  const uint32_t size = u32At(img, 24);
  if (size != img.size() || gaugeCheckWord(img, size) != u32At(img, 56)) {
    postEvent(fw.sys, fw.c, 17, evNone());
    closeTransaction(fw.c);
    fw.changed();
    return fw.fail(kQdxStatImageCorrupt);
  }
  Bytes &design = keptRecord(fw.c, "bbuDesign");
  std::copy(img.begin() + 62, img.begin() + 70, design.begin() + 49);
  postEvent(fw.sys, fw.c, 21, evText("BQMI"));
  postEvent(fw.sys, fw.c, 22, evNone());
  closeTransaction(fw.c);
  fw.changed();
}

void hOpen(Fw &fw) {
  SimFlash &f = fw.c.flash;
  if (f.open) return fw.fail(kQdxStatFlashBusy);
  uint32_t size = fw.mb32(0);
  uint32_t capacityMb = ctrlInfo(fw.c).flashSizeMb ? ctrlInfo(fw.c).flashSizeMb : 16;
  if (size == 0) return fw.fail(kQdxStatInvalidParameter);
  if (size > capacityMb * 1024u * 1024u) return fw.fail(kQdxStatFlashAllocFail);
  if (!imageFileOurs()) return fw.fail(kQdxStatFlashBusy);
  // The image's room is taken here: the controller's flash memory is this
  // file, so a disk that cannot hold the image refuses the open at once,
  // and no piece fails later for want of room. A request whose state is
  // not saved removes the file again.
  const std::string path = imagePath(fw.c);
  const int fd = openBeside(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return fw.fail(kQdxStatFlashError);
  SimStore::instance().created(path);
  simKillPoint();
  const int reserved = posix_fallocate(fd, 0, size);
  if (close(fd) != 0 || reserved != 0) return fw.fail(kQdxStatFlashAllocFail);
  f = SimFlash{true, size, 0};
  fw.changed();
}

// Mailbox bytes 0-3: the offset of the piece in the image.
void hDownload(Fw &fw) {
  SimFlash &f = fw.c.flash;
  if (!f.open) return fw.fail(kQdxStatFlashNotOpen);
  uint32_t offset = fw.mb32(0);
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(fw.cmd.in.size(), fw.cmd.transferLength));
  if (offset != f.received) return fw.fail(kQdxStatFlashSequence);
  if (n == 0 || static_cast<uint64_t>(offset) + n > f.size) return fw.fail(kQdxStatInvalidParameter);
  if (!imageFileOurs()) return fw.fail(kQdxStatFlashBusy);
  const int fd = openBeside(imagePath(fw.c), O_WRONLY);
  if (fd < 0) return fw.fail(kQdxStatFlashError);
  size_t done = 0;
  while (done < n) {
    const ssize_t w = pwrite(fd, fw.cmd.in.data() + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  if (close(fd) != 0 || done < n) return fw.fail(kQdxStatFlashError);
  f.received += n;
  fw.changed();
}

// Mailbox byte 0 = 1: activate at once; byte 1 = 1: flash even an image
// without controller firmware.
void hFlash(Fw &fw) {
  SimFlash &f = fw.c.flash;
  if (!f.open) return fw.fail(kQdxStatFlashNotOpen);
  if (f.received < f.size) return fw.fail(kQdxStatImageIncomplete);
  if (!imageFileOurs()) return fw.fail(kQdxStatFlashBusy);
  std::string kept;
  if (const int fd = openBeside(imagePath(fw.c), O_RDONLY); fd >= 0) {
    if (!readAll(fd, &kept, f.size)) kept.clear();
    close(fd);
  }
  Bytes img(kept.begin(), kept.end());
  img.resize(f.size);
  if (isGaugeImage(img)) return flashGauge(fw, img);
  QdxCtrlInfo &ci = ctrlInfo(fw.c);
  std::vector<Component> comps;
  if (!parseImage(img, ci.imageCheckWord, &comps)) {
    postEvent(fw.sys, fw.c, 17, evNone());
    fw.changed();
    return fw.fail(kQdxStatImageCorrupt);
  }
  bool hasApp = std::any_of(comps.begin(), comps.end(), [](const Component &c) { return c.name == "APP "; });
  bool now = fw.mb(0) == 1, force = fw.mb(1) == 1;
  if (!hasApp && !force) return fw.fail(kQdxStatImageNotSupported);
  if (now && !(ci.adapterOperations2[2] & kQdxAdpOp2OnlineFwUpdate)) return fw.fail(kQdxStatOnlineResetNotPossible);
  ci.pendingImageCount = 0;
  std::memset(ci.pendingImages, 0, sizeof ci.pendingImages);
  for (const Component &c : comps) {
    if (ci.pendingImageCount >= 8) break;
    QdxImageComponent &p = ci.pendingImages[ci.pendingImageCount++];
    std::string name = c.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::memcpy(p.name, name.data(), std::min(name.size(), sizeof p.name));
    std::memcpy(p.version, c.version.data(), std::min(c.version.size(), sizeof p.version - 1));
    postEvent(fw.sys, fw.c, 21, evText(name));
    if (c.name == "APP " && !c.package.empty()) {
      std::memset(ci.packageVersion, 0, sizeof ci.packageVersion);
      std::memcpy(ci.packageVersion, c.package.data(), std::min(c.package.size(), sizeof ci.packageVersion - 1));
    }
  }
  postEvent(fw.sys, fw.c, 22, evNone());
  closeTransaction(fw.c);
  if (now) {
    // Online update: the new images run at once.
    for (uint32_t i = 0; i < ci.pendingImageCount; ++i) {
      const QdxImageComponent &p = ci.pendingImages[i];
      bool replaced = false;
      for (uint32_t k = 0; k < ci.imageComponentCount && k < 8; ++k)
        if (!std::strncmp(ci.imageComponents[k].name, p.name, sizeof p.name)) {
          ci.imageComponents[k] = p;
          replaced = true;
        }
      if (!replaced && ci.imageComponentCount < 8) ci.imageComponents[ci.imageComponentCount++] = p;
    }
    ci.pendingImageCount = 0;
    std::memset(ci.pendingImages, 0, sizeof ci.pendingImages);
    postEvent(fw.sys, fw.c, 451, evNone());
    postEvent(fw.sys, fw.c, 452, evNone());
  }
  fw.changed();
}

void hClose(Fw &fw) {
  if (!fw.c.flash.open) return fw.fail(kQdxStatFlashNotOpen);
  closeTransaction(fw.c);
  fw.changed();
}

const FwOpcodeRows kRows = {
    {0x010F0100, hOpen}, {0x010F0200, hDownload}, {0x010F0300, hFlash}, {0x010F0400, hClose},
};

}  // namespace

void fwRemoveUnnamedImageFiles(const std::string &runtimeDir, const SimSystemState &state) {
  std::set<std::string> named;
  for (const SimController &c : state.controllers)
    if (c.flash.open) named.insert(imageName(c));
  std::vector<std::string> unnamed;
  if (DIR *d = opendir(runtimeDir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string name = e->d_name;
      const size_t prefix = sizeof kImagePrefix - 1, suffix = sizeof kImageSuffix - 1;
      if (name.size() > prefix + suffix && name.compare(0, prefix, kImagePrefix) == 0 &&
          name.compare(name.size() - suffix, suffix, kImageSuffix) == 0 && !named.count(name))
        unnamed.push_back(name);
    }
    closedir(d);
  }
  for (const std::string &name : unnamed) {
    simKillPoint();
    unlink((runtimeDir + "/" + name).c_str());
  }
}

}  // namespace hwsim
