#include "platform/hwsim/QzHost.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/hwsim/SimHooks.h"
#include "platform/hwsim/SimStore.h"

namespace hwsim {

using nlohmann::json;

namespace {

void fillStat(struct stat *st, mode_t mode, dev_t rdev) {
  std::memset(st, 0, sizeof *st);
  st->st_mode = mode;
  st->st_rdev = rdev;
  st->st_nlink = 1;
  st->st_uid = getuid();
  st->st_gid = getgid();
  st->st_blksize = 4096;
}

QzController *byHost(SimSystemState &s, int host) {
  for (QzController &c : s.qzControllers)
    if (c.id == host) return &c;
  return nullptr;
}

// The host attaches a LUN of a unit the controller has; attaching one
// that is attached, or one the controller does not have, changes nothing.
void attach(QzController &c, int target, int lun, bool *changed) {
  auto &v = c.hostView;
  if (std::find(v.begin(), v.end(), std::make_pair<uint8_t, uint8_t>(target, lun)) != v.end()) return;
  for (const QzUnit &u : c.units) {
    if (u.number != target) continue;
    size_t luns = qzLunCount(c, u);
    if (lun < 0 || static_cast<size_t>(lun) >= luns) return;
    v.emplace_back(static_cast<uint8_t>(target), static_cast<uint8_t>(lun));
    *changed = true;
  }
}

// Detaching a LUN the host does not have fails as the SCSI layer fails it.
[[nodiscard]] int detach(QzController &c, int target, int lun, bool *changed) {
  auto &v = c.hostView;
  auto it = std::find(v.begin(), v.end(), std::make_pair<uint8_t, uint8_t>(target, lun));
  if (target < 0 || lun < 0 || it == v.end()) return -ENXIO;
  v.erase(it);
  *changed = true;
  return 0;
}

bool inRange(int v) { return v >= 0 && v <= 255; }

}  // namespace

int qzNodeIndex(const SimSystemState &s, const std::string &path) {
  if (path.compare(0, 5, "/dev/") != 0) return -1;
  const std::string name = path.substr(5);
  for (size_t i = 0; i < s.qzControllers.size(); ++i)
    if (s.qzControllers[i].node.name == name) return static_cast<int>(i);
  return -1;
}

[[nodiscard]] int qzNodeStat(const SimSystemState &s, size_t index, bool followLink, struct stat *st) {
  const QzNode &n = s.qzControllers[index].node;
  switch (n.kind) {
    case QzNodeKind::kMissing: return -ENOENT;
    case QzNodeKind::kFile: fillStat(st, S_IFREG | 0644, 0); return 0;
    case QzNodeKind::kLink:
      // The link leads to the driver's node of the controller.
      if (followLink) fillStat(st, S_IFCHR | 0600, makedev(n.major, 0));
      else fillStat(st, S_IFLNK | 0777, 0);
      return 0;
    case QzNodeKind::kChar: fillStat(st, S_IFCHR | 0600, makedev(n.devMajor, n.devMinor)); return 0;
  }
  return -ENOENT;
}

[[nodiscard]] int qzNodeMknod(SimSystemState &s, size_t index, mode_t mode, dev_t dev, bool *changed) {
  QzController &c = s.qzControllers[index];
  if (c.node.kind != QzNodeKind::kMissing) return -EEXIST;
  if ((mode & S_IFMT) != S_IFCHR) return -EPERM;
  // The kernel keeps no device number beyond its 12-bit majors and 20-bit minors.
  if (major(dev) > kQzMostMajor || minor(dev) > kQzMostMinor) return -EINVAL;
  c.node.kind = QzNodeKind::kChar;
  c.node.devMajor = major(dev);
  c.node.devMinor = minor(dev);
  *changed = true;
  journalRequest(s, {{"kind", "qz"}, {"controller", c.id}, {"call", "mknod"}, {"path", "/dev/" + c.node.name},
                     {"mode", mode & 07777}, {"major", c.node.devMajor}, {"minor", c.node.devMinor}},
                 true);
  return 0;
}

[[nodiscard]] int qzNodeUnlink(SimSystemState &s, size_t index, bool *changed) {
  QzController &c = s.qzControllers[index];
  if (c.node.kind == QzNodeKind::kMissing) return -ENOENT;
  c.node.kind = QzNodeKind::kMissing;
  *changed = true;
  journalRequest(s, {{"kind", "qz"}, {"controller", c.id}, {"call", "unlink"}, {"path", "/dev/" + c.node.name}},
                 true);
  return 0;
}

[[nodiscard]] int qzNodeOpen(const SimSystemState &s, size_t index, bool *reaches) {
  const QzNode &n = s.qzControllers[index].node;
  *reaches = false;
  switch (n.kind) {
    case QzNodeKind::kMissing: return -ENOENT;
    case QzNodeKind::kFile: return 0;
    case QzNodeKind::kLink: *reaches = true; return 0;
    case QzNodeKind::kChar:
      // A node of other numbers reaches no device of this driver.
      if (!n.reaches()) return -ENXIO;
      *reaches = true;
      return 0;
  }
  return -ENOENT;
}

void qzGenerateRoot(const std::string &root, const SimSystemState &s, std::string *scsiList, HostTreeWriter *out) {
  if (s.qzControllers.empty()) return;
  // The character devices the drivers registered, by major number.
  std::map<uint32_t, std::string> majors;
  for (const QzController &c : s.qzControllers) majors[c.node.major] = c.node.name;
  std::string devices = "Character devices:\n  1 mem\n  4 /dev/vc/0\n  5 /dev/tty\n 10 misc\n";
  for (const auto &[m, name] : majors) {
    char line[64];
    std::snprintf(line, sizeof line, "%3u %s\n", m, name.c_str());
    devices += line;
  }
  devices += "\nBlock devices:\n  8 sd\n 65 sd\n";
  out->file(root + "/proc/devices", devices);
  for (const QzController &c : s.qzControllers) {
    const std::string host = std::to_string(c.id);
    const bool arvo = c.family == QzFamily::kArvo;
    const std::string proc = root + "/proc/scsi/" + qzProcName(c.family);
    if (!arvo) {
      out->file(proc + "/" + host, std::string(qzProcName(c.family)) + " controller " + host +
                                       "\nDriver version: " + c.driver.version + "\n");
    } else if (c.driver.procFile) {
      out->file(proc + "/" + host, "Arvo Storage Controller\nDriver version: " + c.driver.version + "\n");
    } else {
      out->dirs(proc);
    }
    const std::string sysHost = root + "/sys/class/scsi_host/host" + host;
    out->file(sysHost + "/scan", "");
    if (arvo) out->file(sysHost + "/stats", "nb-xxxx Driver version: " + c.driver.version + "\n");
    for (const auto &[t, l] : c.hostView) {
      char name[64];
      std::snprintf(name, sizeof name, "/sys/bus/scsi/devices/%d:0:%d:%d/delete", c.id, t, l);
      out->file(root + name, "");
      char line[200];
      std::snprintf(line, sizeof line,
                    "Host: scsi%d Channel: 00 Id: %02d Lun: %02d\n  Vendor: %-8.8s Model: %-16.16s Rev: %-4.4s\n"
                    "  Type:   Direct-Access                    ANSI  SCSI revision: 05\n",
                    c.id, t, l, "QOV", ("Logical Unit " + std::to_string(t)).c_str(), "1.00");
      *scsiList += line;
    }
  }
}

bool qzHostControlPath(const std::string &path) {
  if (path == "/proc/scsi/scsi") return true;
  auto ends = [&](const char *tail) {
    size_t n = std::strlen(tail);
    return path.size() > n && path.compare(path.size() - n, n, tail) == 0;
  };
  return (path.rfind("/sys/class/scsi_host/host", 0) == 0 && ends("/scan")) ||
         (path.rfind("/sys/bus/scsi/devices/", 0) == 0 && ends("/delete"));
}

[[nodiscard]] long qzHostControlWrite(SimSystemState &s, const std::string &path, const std::string &text, bool *handled,
                                      bool *changed) {
  *handled = false;
  int host = -1, channel = -1, target = -1, lun = -1;
  char tail = 0;
  enum { kAdd, kRemove } what = kAdd;
  if (path == "/proc/scsi/scsi") {
    if (std::sscanf(text.c_str(), "scsi add-single-device %d %d %d %d %c", &host, &channel, &target, &lun, &tail) ==
        4) {
      what = kAdd;
    } else if (std::sscanf(text.c_str(), "scsi remove-single-device %d %d %d %d %c", &host, &channel, &target, &lun,
                           &tail) == 4) {
      what = kRemove;
    } else {
      return byHost(s, host) ? -EINVAL : 0;
    }
  } else if (std::sscanf(path.c_str(), "/sys/class/scsi_host/host%d/scan", &host) == 1) {
    if (!byHost(s, host)) return 0;
    *handled = true;
    if (std::sscanf(text.c_str(), "%d %d %d %c", &channel, &target, &lun, &tail) != 3) return -EINVAL;
  } else if (std::sscanf(path.c_str(), "/sys/bus/scsi/devices/%d:%d:%d:%d/delete", &host, &channel, &target, &lun) ==
             4) {
    what = kRemove;
    if (!byHost(s, host)) return 0;
    *handled = true;
    if (text != "1" && text != "1\n") return -EINVAL;
  } else {
    return 0;
  }
  QzController *c = byHost(s, host);
  if (!c) return 0;
  *handled = true;
  if (!inRange(channel) || !inRange(target) || !inRange(lun)) return -EINVAL;
  nlohmann::json entry = {{"kind", "host"}, {"call", "write"}, {"path", path}, {"text", text}};
  // A status hook naming the call ("hostCall": "write") refuses the notice
  // with its errno, and nothing changes.
  RequestKey key;
  key.kind = "host";
  key.call = "write";
  const HookAnswer hook = hookForRequest(s, key, changed);
  if (hook.fire && hook.err) {
    entry["errno"] = hook.err;
    journalRequest(s, std::move(entry), false);
    return -hook.err;
  }
  if (channel != 0) {
    journalRequest(s, entry, false);
    return static_cast<long>(text.size());  // no units on another channel
  }
  bool viewChanged = false;
  int rc = 0;
  if (what == kAdd)
    attach(*c, target, lun, &viewChanged);
  else
    rc = detach(*c, target, lun, &viewChanged);
  if (viewChanged) *changed = true;
  journalRequest(s, entry, viewChanged);
  return rc ? rc : static_cast<long>(text.size());
}

}  // namespace hwsim
