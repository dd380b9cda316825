// The simulated drivers and host as the platform stand-ins reach them
// (libvmkmgmt, libvmkuser, the device-node seam). Product code never
// includes this header. Every call works on the simulated system that
// QOV_SIM_STATE names (or the per-user default system) and returns 0 or a
// negative errno value.
#ifndef HWSIM_SIM_BACKEND_H
#define HWSIM_SIM_BACKEND_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace hwsim {

// ---- classic device nodes ----

// True when `path` (as the caller names it, e.g. "/dev/velmraid_sas_ioctl")
// is a node of a simulated driver family; *family receives the family.
[[nodiscard]] bool classicNode(const std::string &path, uint32_t *family);
// ioctl on a family node.
[[nodiscard]] int classicIoctl(uint32_t family, unsigned long request, void *arg);
std::string classicNotifyKey(uint32_t family);

// ---- second-family device nodes ----

// Paths under /dev that the second family's node table holds: each call
// sets *handled (false for any other path) and answers 0 or -errno.
[[nodiscard]] int qzNodeStat(const std::string &path, bool followLink, struct stat *st, bool *handled);
[[nodiscard]] int qzNodeMknod(const std::string &path, unsigned mode, unsigned long long dev, bool *handled);
[[nodiscard]] int qzNodeUnlink(const std::string &path, bool *handled);
// Opening such a node: *controller is the controller it reaches, or -1
// for a regular file at the path.
[[nodiscard]] int qzNodeOpen(const std::string &path, int *controller, bool *handled);
// ioctl on a node that reaches a controller.
[[nodiscard]] int qzIoctl(int controller, unsigned long request, void *arg);
std::string qzNotifyKey(int controller);

// Files through which the host's SCSI layer takes requests
// ("/proc/scsi/scsi", "/sys/class/scsi_host/hostN/scan",
// "/sys/bus/scsi/devices/H:C:T:L/delete"): a write reaches the simulated
// host when it names a second-family controller (*handled), which answers
// the bytes taken or -errno.
bool hostControlFile(const std::string &path);
[[nodiscard]] long hostControlWrite(const std::string &path, const std::string &text, bool *handled);

// ---- management interface ----

struct MgmtCallbackDesc {
  uint64_t id = 0;
  uint32_t location = 0;      // 1 kernel (driver), 2 user (library)
  uint32_t synchronous = 0;
  uint32_t numParms = 0;
  uint32_t parmSizes[4] = {};
  uint32_t parmTypes[4] = {};
};

struct MgmtSignatureDesc {
  uint32_t version = 0;
  std::string name;
  std::string vendor;
  std::vector<MgmtCallbackDesc> callbacks;
};

// Finds the driver instance that offers exactly this interface.
[[nodiscard]] int mgmtOpen(const MgmtSignatureDesc &signature, uint32_t *instance);
// Whether a driver of the state this process holds offers an interface of
// this name: 1 it does, 0 it does not, -1 the process holds no state of the
// file named now (only the drivers can tell). Costs no look at the state
// file.
int keptStateOffersName(std::string_view name);
// The version of the state this process holds: another number whenever it
// loads or writes another state, 0 while it holds none. Costs no look at
// the state file.
uint64_t keptStateVersion();
// Runs kernel callback `callbackId` of an opened instance.
[[nodiscard]] int mgmtInvoke(uint32_t instance, uint64_t callbackId, uint32_t numParams, void *const *params,
                             const uint32_t *paramSizes);
std::string mgmtNotifyKey(uint32_t instance);

// ---- control nodes of the message-passing adapters' driver ----

// True when `path` ("/dev/zol3ctl" ...) is a node the driver serves.
bool msgzolNode(const std::string &path);
[[nodiscard]] int msgzolNodeIoctl(const std::string &path, unsigned long request, void *arg);
std::string msgzolNodeNotifyKey(const std::string &path);
// The node's descriptor stops being readable when its events are read.
bool msgzolNodeConsumesNotifications(unsigned long request);

// ---- SCSI disks of the host (sd nodes) ----

// True when `path` (as the caller names it, e.g. "/dev/sdb") is the node of
// a disk of the simulated host; *key names the disk for scsiDiskIoctl and
// *hostPath is the image file that a read of the node reads.
[[nodiscard]] bool scsiDiskNode(const std::string &path, std::string *key, std::string *hostPath);
// SG_GET_SCSI_ID, SCSI_IOCTL_GET_IDLUN and SCSI_IOCTL_SEND_COMMAND on such
// a node: 0, a positive SCSI status (check condition: sense in the
// buffer), or -errno.
[[nodiscard]] int scsiDiskIoctl(const std::string &key, unsigned long request, void *arg);

// A descriptor that becomes readable when a driver posts a notification
// for `key` (in any process of the same simulated system); reading it
// consumes the notifications. It is a datagram socket without a file
// name, so watching leaves nothing behind and closing it costs nothing.
// -errno when it cannot be had.
[[nodiscard]] int notifyListen(const std::string &key, bool closeOnExec);

// Directory whose new entries also signal a notification for `key`
// (watched with inotify, whose descriptors take milliseconds to close),
// made when missing; false (errno set) when it cannot be made.
[[nodiscard]] bool notifyDir(const std::string &key, std::string *dir);

// Root under which /proc, /sys, /dev and /etc paths are resolved: the tree
// generated beside the state from it. Empty when the state cannot be
// loaded: what is left beside it belongs to no state there is (a tree of an
// earlier state would show controllers that a broken host cannot be said
// to have).
std::string rootDir();

// ---- host ----

struct HostVersionInfo {
  std::string productName, productVersion, buildVersion, buildDate, buildTime;
  int32_t vmkernelBuild = 0;
  int32_t vmnixBuild = 0;
  bool inConsoleOs = false;
};
[[nodiscard]] int hostVersion(HostVersionInfo *info);
// What uname reports of the host: its node name, system name and release.
[[nodiscard]] int hostNames(std::string *nodeName, std::string *osName, std::string *osRelease);

struct DevicePath {
  std::string name;
  int channel = 0, target = 0, lun = 0;
};

[[nodiscard]] int adapterForPci(int bus, int device, int function, std::string *adapterName);
[[nodiscard]] int adapterDevices(const std::string &adapterName, std::vector<std::string> *uids);
[[nodiscard]] int devicePaths(const std::string &adapterName, const std::string &uid, std::vector<DevicePath> *paths);
[[nodiscard]] int deviceVpd83(const std::string &uid, std::vector<uint8_t> *page);
// Rescan of an adapter named "vmhbaN" or by its host number text.
[[nodiscard]] int rescanAdapter(const std::string &adapterOrHost);

// Host tools the stand-in answers itself. *known is false for any other
// command; otherwise *output and *exitStatus hold what the tool produced.
[[nodiscard]] int hostTool(const std::vector<std::string> &argv, bool *known, std::string *output, int *exitStatus);

}  // namespace hwsim

#endif
