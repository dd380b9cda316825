// Flash and maintenance requests of the simulated MPI2 firmware: FW
// UPLOAD and FW DOWNLOAD of the flash regions (in the MPI 2.0 or 2.5 form
// the adapter's generation takes; segments assembled by offset, the region
// replaced after the last), TOOLBOX clean, IO unit control, and the hard
// reset that brings NVRAM and flashed images into effect. A region holds
// the image of the adapter's own versions until something is flashed or
// erased; then the state names the file beside it that holds the region
// (named by its content and never changed), so that a region changes with
// the state that names it or not at all.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hwsim/MpiImage.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/hwsim/MpiFirmwareParts.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/MpiPages.h"
#include "platform/hwsim/Sha256.h"
#include "platform/hwsim/SimStore.h"

namespace hwsim {

namespace {

std::string flashDirName(const SimAdapter &a) {
  char b[24];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(a.mpi.flashId));
  return b;
}

std::string flashDir(const SimAdapter &a) { return SimStore::instance().runtimeDir() + "/flash/" + flashDirName(a); }

// Upload image type 0: the firmware the adapter runs, which is the flash's
// firmware only from the next reset on; it names the firmware region's
// file of that reset.
constexpr uint8_t kFwImageTypeRunning = 0x00;

std::string contentPath(const SimAdapter &a, const std::string &name) { return flashDir(a) + "/" + name + ".bin"; }

// False when the file cannot be opened; otherwise what could be read of it.
[[nodiscard]] bool readFile(const std::string &path, Bytes *out) {
  const int fd = openBeside(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  const size_t expected = fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  // Room for one byte more than the file holds: the read that finds its
  // end needs no second pass, and a file that grew meanwhile is read whole.
  out->resize(expected + 1);
  size_t have = 0;
  bool ok = true;
  for (;;) {
    if (have == out->size()) out->resize(have + std::max<size_t>(have, 16384));
    const ssize_t n = read(fd, out->data() + have, out->size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  out->resize(have);
  close(fd);
  return ok;
}

[[nodiscard]] bool writeAll(int fd, const Bytes &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file of a region's content, beside the state, made unless it is
// there: written under another name and renamed whole, so that a content
// name always holds its whole content. No state names it until the
// caller's state is saved; one that never is removes it. Only under the
// state's lock (a request that lost its state to another process's write
// changes nothing and is run again). False, leaving nothing, when it
// cannot be written whole (a full disk).
[[nodiscard]] bool storeContent(const SimAdapter &a, const Bytes &data, std::string *name) {
  SimStore &store = SimStore::instance();
  if (!store.exclusive()) return false;
  const std::string content = sha256Hex(std::string(data.begin(), data.end()));
  const std::string path = contentPath(a, content);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == data.size()) {
    *name = content;
    return true;
  }
  if (!makeDirs(flashDir(a))) return false;
  const std::string tmp = path + ".tmp." + std::to_string(getpid());
  const int fd = openBeside(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data);
  if (close(fd) != 0) ok = false;
  if (ok) simKillPoint();
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  store.created(path);
  simKillPoint();
  *name = content;
  return true;
}

// The file a region names. One that is gone was removed by another process
// after it saved a newer state: this request then runs again on that one.
[[nodiscard]] bool readContent(const SimAdapter &a, const std::string &name, Bytes *out) {
  if (readFile(contentPath(a, name), out)) return true;
  return SimStore::instance().exclusive() && readFile(contentPath(a, name), out);
}

// "%02u.%02u.%02u.%02u" of the version's bytes, high first.
std::string versionText(uint32_t v) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned part = (v >> shift) & 0xFF;
    if (shift != 24) text += '.';
    if (part >= 100) text += static_cast<char>('0' + part / 100);
    text += static_cast<char>('0' + part / 10 % 10);
    text += static_cast<char>('0' + part % 10);
  }
  return text;
}

// Images of the descriptions last asked for, each built once: an upload
// reads an image in pieces, one request each, and a run reads the images
// of every adapter.
template <class Desc, class Build>
Bytes keptImage(const Desc &desc, const Build &build) {
  constexpr size_t kKept = 8;
  static std::mutex mutex;
  static auto *kept = new std::vector<std::pair<Desc, Bytes>>;  // kept until the process ends
  std::lock_guard<std::mutex> guard(mutex);
  for (const auto &[described, image] : *kept)
    if (described == desc) return image;
  if (kept->size() == kKept) kept->erase(kept->begin());
  kept->emplace_back(desc, build(desc));
  return kept->back().second;
}

// The image the adapter's flash holds before anything was flashed (for
// the running firmware, the one it came with).
Bytes defaultRegion(const SimAdapter &a, uint8_t type) {
  const SimMpi &m = a.mpi;
  switch (type) {
    case kFwImageTypeRunning:
    case kMpi2FwImageTypeFirmware:
    case kMpi2FwImageTypeFwBackup: {
      MpiFirmwareImageSpec s;
      s.fwVersion = m.fwVersion;
      s.nvdataVersion = m.nvdataVersion;
      s.packageVersion = m.fwVersion;
      s.vendorId = m.vendorId;
      s.productId = m.productId;
      s.iocCapabilities = m.irFirmware ? kMpi2IocCapIntegratedRaid : 0;
      s.versionName = versionText(m.fwVersion);
      s.deviceId = m.deviceId;
      s.subVendorId = m.subVendorId;
      s.subDeviceId = m.subDeviceId;
      s.bodyBytes = m.firmwareBodyBytes;
      // The firmware the adapter came with is made for it: its NVDATA
      // names the adapter's own revision.
      s.nvdataRevision = m.revision;
      // The running firmware is the firmware alone; the flash regions keep
      // the boot block in front of it.
      s.bootBlockBytes = type == kFwImageTypeRunning ? 0 : m.bootBlockBytes;
      return keptImage(s, mpiBuildFirmwareImage);
    }
    case kMpi2FwImageTypeBios: {
      MpiRomPieceSpec x86;
      x86.deviceId = m.deviceId;
      x86.codeRevision = static_cast<uint16_t>(m.biosVersion >> 16);
      x86.versionHigh = static_cast<uint8_t>(m.biosVersion >> 8);
      x86.versionLow = static_cast<uint8_t>(m.biosVersion);
      x86.versionText = "QOV BIOS " + versionText(m.biosVersion);
      MpiRomPieceSpec efi;
      efi.codeType = 3;
      efi.deviceId = m.deviceId;
      efi.codeRevision = static_cast<uint16_t>(m.biosVersion >> 16);
      efi.versionHigh = 0x01;
      efi.versionLow = 0x00;
      return keptImage(std::vector<MpiRomPieceSpec>{x86, efi}, mpiBuildOptionRom);
    }
    case kMpi2FwImageTypeManufacturing: {
      // The manufacturing pages as NVRAM keeps them.
      Bytes b;
      for (const MpiPageSpec *desc : mpiKeptPages()) {
        if (desc->type != kMpi2PageTypeManufacturing) continue;
        auto it = m.pages.find(pageKey(desc->type, desc->extType, desc->number));
        if (it != m.pages.end()) b.insert(b.end(), it->second.nvram.begin(), it->second.nvram.end());
      }
      return b;
    }
    default:
      return {};
  }
}

}  // namespace

[[nodiscard]] bool mpiFlashRegion(const SimAdapter &a, uint8_t type, Bytes *out) {
  out->clear();
  if (type == kMpi2FwImageTypeComplete) {
    for (uint8_t t : {kMpi2FwImageTypeFirmware, kMpi2FwImageTypeBios, kMpi2FwImageTypeManufacturing}) {
      Bytes r;
      if (!mpiFlashRegion(a, t, &r)) return false;
      out->insert(out->end(), r.begin(), r.end());
    }
    return true;
  }
  const auto named = a.mpi.flashRegions.find(type);
  if (named == a.mpi.flashRegions.end()) {
    *out = defaultRegion(a, type);
    return true;
  }
  Bytes b;
  // A region whose file cannot be read is not an erased one: nobody may
  // take it for empty.
  if (!named->second.empty() && !readContent(a, named->second, &b)) return false;
  *out = type == kFwImageTypeRunning ? mpiFirmwareBehindBootBlock(b) : b;
  return true;
}

bool mpiFlashContentName(const std::string &name) {
  return name.size() == 64 &&
         std::all_of(name.begin(), name.end(), [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
}

void mpiRemoveUnnamedFlashFiles(const std::string &runtimeDir, const SimSystemState &state) {
  const std::string root = runtimeDir + "/flash";
  auto entries = [](const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
      while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  };
  for (const std::string &dirName : entries(root)) {
    const std::string dir = root + "/" + dirName;
    std::set<std::string> named;
    bool adapterThere = false;
    for (const SimAdapter &a : state.adapters) {
      if (flashDirName(a) != dirName) continue;
      adapterThere = true;
      for (const auto &[type, name] : a.mpi.flashRegions)
        if (!name.empty()) named.insert(name + ".bin");
      if (!a.mpi.download.part.empty()) named.insert(a.mpi.download.part + ".bin");
    }
    for (const std::string &file : entries(dir)) {
      if (named.count(file)) continue;
      simKillPoint();
      unlink((dir + "/" + file).c_str());
    }
    if (!adapterThere) rmdir(dir.c_str());
  }
}

namespace {

bool knownRegion(uint8_t type) {
  return type == kFwImageTypeRunning || type == kMpi2FwImageTypeFirmware || type == kMpi2FwImageTypeBios || type == kMpi2FwImageTypeFwBackup ||
         type == kMpi2FwImageTypeManufacturing || type == kMpi2FwImageTypeComplete;
}

// Offset and size of a transfer, by the form the adapter takes; false for
// the other form.
[[nodiscard]] bool transferOf(const MpiCall &c, uint32_t *offset, uint32_t *size) {
  return mpiTransferOf(c.req, c.a.mpi.generation, offset, size);
}

bool firmwareImageValid(const Bytes &b) {
  if (b.size() < sizeof(MPI2_FW_IMAGE_HEADER) || b.size() % 4) return false;
  MPI2_FW_IMAGE_HEADER h;
  std::memcpy(&h, b.data(), sizeof h);
  auto standard = [](const MPI2_FW_IMAGE_HEADER &x) {
    return x.Signature0 == kMpi2FwHeaderSignature0 && x.Signature1 == kMpi2FwHeaderSignature1 &&
           x.Signature2 == kMpi2FwHeaderSignature2;
  };
  if (!standard(h)) {
    // A boot block in front: the firmware header lies at its ImageSize.
    if ((h.Signature0 & 0xA5155AFF) > 1 || h.ImageSize > b.size() - sizeof h) return false;
    std::memcpy(&h, b.data() + h.ImageSize, sizeof h);
    if (!standard(h)) return false;
  }
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t w;
    std::memcpy(&w, &b[i], 4);
    sum += w;
  }
  return sum == 0;
}

// A session whose process ended is stale.
bool ownerRuns(int32_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH); }

bool optionRomValid(const Bytes &b) {
  if (b.size() < 2) return false;
  uint16_t sig = static_cast<uint16_t>(b[0] | b[1] << 8);
  return sig == kPciRomSignature || sig == kPciRomBlankSignature;
}

}  // namespace

[[nodiscard]] bool mpiTransferOf(const MpiRequest &req, int generation, uint32_t *offset, uint32_t *size) {
  if (generation == 2) {
    Mpi2FwDownloadRequest q{};
    std::memcpy(&q, req.frame.data(), std::min(req.frame.size(), sizeof q));
    if (q.Transaction.DetailsLength != kMpi2FwTransactionDetailsLength) return false;
    *offset = q.Transaction.ImageOffset;
    *size = q.Transaction.ImageSize;
    return true;
  }
  Mpi25FwDownloadRequest q{};
  std::memcpy(&q, req.frame.data(), std::min(req.frame.size(), sizeof q));
  if (q.Reserved6) return false;  // a transaction element where the 2.5 form has none
  *offset = q.ImageOffset;
  *size = q.ImageSize;
  return true;
}

void mpiFwDownload(MpiCall &c) {
  auto q = c.frameAs<Mpi2FwDownloadRequest>();
  Mpi2FwDownloadReply r{};
  r.ImageType = q.ImageType;
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.rep.reply[0] = q.ImageType;
    c.iocStatus(status);
  };
  uint32_t offset = 0, size = 0;
  if (!transferOf(c, &offset, &size)) return finish(kMpi2IocStatusInvalidSgl);
  const bool last = q.MsgFlags & kMpi2FwDownloadLastSegment;
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  const uint8_t type = q.ImageType;
  if (type != kMpi2FwImageTypeFirmware && type != kMpi2FwImageTypeBios && type != kMpi2FwImageTypeManufacturing)
    return finish(kMpi2IocStatusInvalidField);
  const MpiDownload &session = c.a.mpi.download;
  if (!q.TotalImageSize || q.TotalImageSize > (64u << 20) || size > c.req.dataOut.size() ||
      offset > q.TotalImageSize || size > q.TotalImageSize - offset)
    return finish(kMpi2IocStatusInvalidField);
  // One download at a time: while another process's session is open (its
  // segments, then its image until the reset that runs it), the firmware
  // is busy with it.
  if (session.owner && session.owner != c.req.caller && ownerRuns(session.owner)) {
    if (c.journal) c.entry["owner"] = session.owner;
    return finish(kMpi2IocStatusBusy);
  }
  // The session as this segment leaves it; the adapter's changes only when
  // everything it needs beside the state was written.
  MpiDownload dl = session;
  Bytes image;
  if (offset == 0) {
    // A download starts anew at offset 0.
    dl = MpiDownload{true, type, q.TotalImageSize, 0, c.req.caller, {}};
    image.assign(q.TotalImageSize, 0xFF);
  } else {
    if (!dl.active || dl.owner != c.req.caller || dl.imageType != type || dl.totalSize != q.TotalImageSize ||
        offset > dl.received || dl.part.empty() || !readContent(c.a, dl.part, &image) ||
        image.size() != dl.totalSize)
      return finish(kMpi2IocStatusInvalidField);
  }
  if (size != 0) std::memcpy(image.data() + offset, c.req.dataOut.data(), size);
  dl.received = std::max(dl.received, offset + size);
  if (!last) {
    if (!storeContent(c.a, image, &dl.part)) return finish(kMpi2IocStatusInternalError);
    c.a.mpi.download = dl;
    c.rep.changed = true;
    return finish(kMpi2IocStatusSuccess);
  }
  // The last segment: a whole and sound image replaces the region; any
  // other ends the session.
  if (offset + size != q.TotalImageSize || (type == kMpi2FwImageTypeFirmware && !firmwareImageValid(image)) ||
      (type == kMpi2FwImageTypeBios && !optionRomValid(image))) {
    c.a.mpi.download = MpiDownload{};
    c.rep.changed = true;
    return finish(kMpi2IocStatusInvalidField);
  }
  std::string name;
  if (!storeContent(c.a, image, &name)) return finish(kMpi2IocStatusInternalError);
  c.a.mpi.flashRegions[type] = name;
  if (type == kMpi2FwImageTypeFirmware) c.a.mpi.flashRegions[kMpi2FwImageTypeFwBackup] = name;
  // The flashed image waits for its reset, its session for that reset.
  c.a.mpi.download = MpiDownload{};
  c.a.mpi.download.owner = c.req.caller;
  c.rep.changed = true;
  mpiPostLog(c.sys, c.a, 4);
  finish(kMpi2IocStatusSuccess);
}

void mpiFwUpload(MpiCall &c) {
  auto q = c.frameAs<Mpi2FwUploadRequest>();
  Mpi2FwUploadReply r{};
  r.ImageType = q.ImageType;
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.rep.reply[0] = q.ImageType;
    c.iocStatus(status);
  };
  uint32_t offset = 0, size = 0;
  if (!transferOf(c, &offset, &size)) return finish(kMpi2IocStatusInvalidSgl);
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  if (!knownRegion(q.ImageType)) return finish(kMpi2IocStatusInvalidField);
  Bytes region;
  if (!mpiFlashRegion(c.a, q.ImageType, &region)) return finish(kMpi2IocStatusInternalError);
  r.ActualImageSize = static_cast<uint32_t>(region.size());
  // Size 0 asks for the image's size alone.
  if (size == 0) return finish(kMpi2IocStatusSuccess);
  if (offset > region.size()) return finish(kMpi2IocStatusInvalidField);
  size_t n = std::min<size_t>({size, region.size() - offset, c.req.dataInSize});
  c.rep.dataIn.assign(region.begin() + offset, region.begin() + static_cast<long>(offset + n));
  finish(kMpi2IocStatusSuccess);
}

void mpiToolbox(MpiCall &c) {
  auto q = c.frameAs<Mpi2ToolboxCleanRequest>();
  Mpi2ToolboxReply r{};
  r.Tool = q.Tool;
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.rep.reply[0] = q.Tool;
    c.iocStatus(status);
  };
  if (c.journal) c.entry["tool"] = q.Tool;
  if (q.Tool != kMpi2ToolClean) return finish(kMpi2IocStatusInvalidField);
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%08X", q.Flags);
  if (c.journal) c.entry["flags"] = flags;
  // The flash (everything but the manufacturing parameter block) takes
  // the persistent pages and every image region with it.
  constexpr uint32_t kPages = kMpi2ToolCleanOtherPersistPages | kMpi2ToolCleanProductRegion | kMpi2ToolCleanFlash;
  constexpr uint32_t kKnown = kPages | kMpi2ToolCleanManufacturing | kMpi2ToolCleanFwCurrent |
                              kMpi2ToolCleanFwBackup | kMpi2ToolCleanBootServices | kMpi2ToolCleanNvsram |
                              kMpi2ToolCleanVelmaraz;
  if (c.a.mpi.toolboxCleanRefused || !q.Flags || (q.Flags & ~kKnown)) return finish(kMpi2IocStatusInvalidField);
  // Cleaned persistent pages read their defaults from NVRAM; the pages in
  // effect change at the next reset.
  for (const MpiPageSpec *desc : mpiKeptPages()) {
    const bool manufacturing = desc->type == kMpi2PageTypeManufacturing;
    if ((manufacturing && (q.Flags & kMpi2ToolCleanManufacturing)) || (!manufacturing && (q.Flags & kPages))) {
      MpiPageCopies &copies = c.a.mpi.pages[pageKey(desc->type, desc->extType, desc->number)];
      copies.nvram = copies.defaults;
    }
  }
  // An erased region holds nothing (the running firmware stays until a
  // reset finds another). The adapter keeps nothing in NVSRAM and has no
  // Velmaraz firmware: cleaning them leaves nothing to change.
  struct ErasedRegion {
    uint32_t flags;
    uint8_t type;
  };
  static constexpr ErasedRegion kErased[] = {
      {kMpi2ToolCleanFwCurrent | kMpi2ToolCleanFlash, kMpi2FwImageTypeFirmware},
      {kMpi2ToolCleanFwBackup | kMpi2ToolCleanFlash, kMpi2FwImageTypeFwBackup},
      {kMpi2ToolCleanBootServices | kMpi2ToolCleanFlash, kMpi2FwImageTypeBios},
  };
  for (const ErasedRegion &e : kErased)
    if (q.Flags & e.flags) c.a.mpi.flashRegions[e.type].clear();
  c.rep.changed = true;
  finish(kMpi2IocStatusSuccess);
}

void mpiIoUnitControl(MpiCall &c) {
  auto q = c.frameAs<Mpi2SasIoUnitControlRequest>();
  Mpi2SasIoUnitControlReply r{};
  r.Operation = q.Operation;
  r.DevHandle = q.DevHandle;
  auto finish = [&](uint16_t status) {
    c.replyWith(r);
    c.rep.reply[0] = q.Operation;
    c.iocStatus(status);
  };
  if (c.journal) c.entry["operation"] = q.Operation;
  switch (q.Operation) {
    case kMpi2SasOpClearAllPersistent:
    case kMpi2SasOpEnableFpAll:
    case kMpi2SasOpDisableFpAll:
      return finish(kMpi2IocStatusSuccess);
    case kMpi2SasOpForceFullDiscovery: {
      Mpi2EventDataSasDiscovery e{};
      e.ReasonCode = kMpi2EventSasDiscoveryRcStarted;
      mpiPostEvent(c.sys, c.a, kMpi2EventSasDiscovery, &e, sizeof e);
      e.ReasonCode = kMpi2EventSasDiscoveryRcCompleted;
      mpiPostEvent(c.sys, c.a, kMpi2EventSasDiscovery, &e, sizeof e);
      c.rep.changed = true;
      return finish(kMpi2IocStatusSuccess);
    }
    case kMpi2SasOpPhyLinkReset:
    case kMpi2SasOpPhyHardReset:
    case kMpi2SasOpPhyClearErrorLog: {
      if (c.journal) c.entry["phy"] = q.PhyNum;
      if (q.PhyNum >= mpiPhyCount(c.a)) return finish(kMpi2IocStatusInvalidField);
      if (q.Operation == kMpi2SasOpPhyClearErrorLog)
        for (const MpiDevice &d : mpiSasDevices(c.a))
          if (d.drive >= 0 && d.parentHandle == mpiPhyHandle(q.PhyNum)) {
            SimDrive &drive = c.a.drives[static_cast<size_t>(d.drive)];
            std::fill(std::begin(drive.phyErrors), std::end(drive.phyErrors), 0u);
            c.rep.changed = true;
          }
      return finish(kMpi2IocStatusSuccess);
    }
    case kMpi2SasOpRemoveDevice:
    case kMpi2SasOpEnableFpDevice:
    case kMpi2SasOpDisableFpDevice: {
      if (c.journal) c.entry["devHandle"] = q.DevHandle;
      uint32_t bus = 0, target = 0;
      return finish(mpiHostAddress(c.a, q.DevHandle, &bus, &target) ? kMpi2IocStatusSuccess
                                                                      : kMpi2IocStatusInvalidField);
    }
    default:
      return finish(q.Operation >= kMpi2SasOpProductSpecificMin ? kMpi2IocStatusSuccess : kMpi2IocStatusInvalidField);
  }
}

void mpiReset(SimSystemState &sys, SimAdapter &a) {
  SimMpi &m = a.mpi;
  for (auto &[key, copies] : m.pages) copies.current = copies.nvram;
  // What NVRAM says takes effect: integrated RAID on or off, the SAS address.
  const MpiPageCopies &io1 = m.pages[pageKey(kMpi2PageTypeIoUnit, 0, 1)];
  if (io1.current.size() >= sizeof(Mpi2IoUnitPage1)) {
    uint32_t flags = 0;
    std::memcpy(&flags, &io1.current[offsetof(Mpi2IoUnitPage1, Flags)], 4);
    m.irDisabled = flags & kMpi2IoUnitPage1DisableIr;
  }
  const MpiPageCopies &man5 = m.pages[pageKey(kMpi2PageTypeManufacturing, 0, 5)];
  if (man5.current.size() >= sizeof(Mpi2ManufacturingPage5)) {
    uint64_t wwid = 0;
    std::memcpy(&wwid, &man5.current[offsetof(Mpi2ManufacturingPage5, Phy)], 8);
    if (wwid) a.sasAddress = wwid;
  }
  // The flashed images run: the firmware (without a boot block in front)
  // and its identity. A region that cannot be read changes nothing.
  Bytes fw;
  if (mpiFlashRegion(a, kMpi2FwImageTypeFirmware, &fw)) {
    if (uint32_t v = mpiFirmwareImageVersion(fw)) {
      m.fwVersion = v;
      m.nvdataVersion = mpiFirmwareImageNvdataVersion(fw);
      m.productId = mpiFirmwareImageProductId(fw);
      const auto flashed = m.flashRegions.find(kMpi2FwImageTypeFirmware);
      if (flashed != m.flashRegions.end()) m.flashRegions[kFwImageTypeRunning] = flashed->second;
    } else {
      // An erased firmware region: the adapter comes up without firmware
      // (versions 0, nothing running to upload) and takes the next
      // download as an adapter in its reset state does.
      m.fwVersion = 0;
      m.nvdataVersion = 0;
      m.flashRegions[kFwImageTypeRunning].clear();
    }
  }
  if (Bytes bios; mpiFlashRegion(a, kMpi2FwImageTypeBios, &bios)) m.biosVersion = mpiOptionRomVersion(bios);
  // A session's segments go with it (their file with the next save).
  m.download = MpiDownload{};
  ++m.resetCount;
  uint16_t ids[4] = {m.deviceId, m.vendorId, m.subDeviceId, m.subVendorId};
  mpiPostLog(sys, a, 1, reinterpret_cast<const uint8_t *>(ids), sizeof ids);
  mpiPostEvent(sys, a, kMpi2EventHardResetReceived, nullptr, 0);
}

}  // namespace hwsim
