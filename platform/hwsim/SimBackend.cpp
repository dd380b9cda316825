#include "hwsim/SimBackend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RaidDriver.h"
#include "RaidFirmware.h"
#include "SimHooks.h"
#include "SimStore.h"
#include "qdx/QdxDriverIoctl.h"

namespace hwsim {
namespace {

// Runs fn on the state; a state that cannot be read is reported once on
// standard error and turns every request into EIO.
template <class F>
int withState(F fn) {
  std::string error;
  int rc = 0;
  bool ok = SimStore::instance().run(
      [&](SimSystemState &s) {
        bool changed = false;
        rc = fn(s, &changed);
        return changed;
      },
      &error);
  if (!ok) {
    static std::string reported;
    if (error != reported) {
      std::fprintf(stderr, "qov-sim: %s\n", error.c_str());
      reported = error;
    }
    return -EIO;
  }
  return rc;
}

std::string adapterNameOf(const SimController &c) {
  return c.adapterName.empty() ? "vmhba" + std::to_string(c.hostNo) : c.adapterName;
}

std::string uidOf(const SimController &c, const SimLd &ld) {
  uint8_t page[64];
  fwLdVpd83(c, ld, page);
  return "naa." + hexBytes(page + 8, 16);
}

bool exposed(const SimLd &ld) { return ld.props.accessPolicy != 14 && ld.props.accessPolicy != 15; }

const SimController *controllerByAdapter(const SimSystemState &s, const std::string &name) {
  for (const SimController &c : s.controllers)
    if (adapterNameOf(c) == name) return &c;
  return nullptr;
}

bool parseInt(const std::string &s, int *out) {
  char *end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

bool classicNode(const std::string &path, uint32_t *family) {
  int found = -1;
  withState([&](SimSystemState &s, bool *) {
    for (const SimController &c : s.controllers)
      if (!c.path.mgmt && path == kQdxDriverFamilies[c.path.family].deviceNode)
        found = static_cast<int>(c.path.family);
    return 0;
  });
  if (found < 0) return false;
  *family = static_cast<uint32_t>(found);
  return true;
}

int classicIoctl(uint32_t family, unsigned long request, void *arg) {
  return withState([&](SimSystemState &s, bool *changed) {
    return raidClassicIoctl(s, family, request, arg, changed);
  });
}

std::string classicNotifyKey(uint32_t family) { return "family" + std::to_string(family); }
std::string mgmtNotifyKey(uint32_t instance) { return "mgmt" + std::to_string(instance); }
std::string notifyDir(const std::string &key) { return SimStore::instance().notifyDir(key); }
std::string rootDir() { return SimStore::instance().rootDir(); }

int mgmtOpen(const MgmtSignatureDesc &signature, uint32_t *instance) {
  return withState([&](SimSystemState &s, bool *) { return raidMgmtOpen(s, signature, instance); });
}

int mgmtInvoke(uint32_t instance, uint64_t callbackId, uint32_t numParams, void *const *params,
               const uint32_t *paramSizes) {
  return withState([&](SimSystemState &s, bool *changed) {
    return raidMgmtInvoke(s, instance, callbackId, numParams, params, paramSizes, changed);
  });
}

int hostVersion(HostVersionInfo *info) {
  return withState([&](SimSystemState &s, bool *) {
    info->productName = s.host.productName;
    info->productVersion = s.host.productVersion;
    info->buildVersion = s.host.buildVersion;
    info->buildDate = s.host.buildDate;
    info->buildTime = s.host.buildTime;
    info->vmkernelBuild = s.host.vmkernelBuild;
    info->vmnixBuild = s.host.vmnixBuild;
    info->inConsoleOs = s.host.inConsoleOs;
    return 0;
  });
}

int adapterForPci(int bus, int device, int function, std::string *adapterName) {
  return withState([&](SimSystemState &s, bool *) {
    for (const SimController &c : s.controllers)
      if (c.bus == bus && c.device == device && c.function == function) {
        *adapterName = adapterNameOf(c);
        return 0;
      }
    return -ENOENT;
  });
}

int adapterDevices(const std::string &adapterName, std::vector<std::string> *uids) {
  return withState([&](SimSystemState &s, bool *) {
    const SimController *c = controllerByAdapter(s, adapterName);
    if (!c) return -ENOENT;
    uids->clear();
    for (const SimLd &ld : c->lds)
      if (exposed(ld)) uids->push_back(uidOf(*c, ld));
    return 0;
  });
}

int devicePaths(const std::string &adapterName, const std::string &uid, std::vector<DevicePath> *paths) {
  return withState([&](SimSystemState &s, bool *) {
    const SimController *c = controllerByAdapter(s, adapterName);
    if (!c) return -ENOENT;
    for (const SimLd &ld : c->lds) {
      if (!exposed(ld) || uidOf(*c, ld) != uid) continue;
      DevicePath p;
      p.channel = 2;
      p.target = ld.props.targetId;
      p.lun = 0;
      p.name = adapterName + ":C2:T" + std::to_string(p.target) + ":L0";
      paths->assign(1, p);
      return 0;
    }
    return -ENOENT;
  });
}

int deviceVpd83(const std::string &uid, std::vector<uint8_t> *page) {
  return withState([&](SimSystemState &s, bool *) {
    for (const SimController &c : s.controllers)
      for (const SimLd &ld : c.lds)
        if (exposed(ld) && uidOf(c, ld) == uid) {
          page->assign(64, 0);
          fwLdVpd83(c, ld, page->data());
          return 0;
        }
    return -ENOENT;
  });
}

int rescanAdapter(const std::string &adapterOrHost) {
  return withState([&](SimSystemState &s, bool *changed) {
    int host = -1;
    bool byHost = parseInt(adapterOrHost, &host);
    for (size_t i = 0; i < s.controllers.size(); ++i) {
      const SimController &c = s.controllers[i];
      if (adapterNameOf(c) == adapterOrHost || (byHost && c.hostNo == host)) {
        journalRequest(s, {{"kind", "host"}, {"call", "rescan"}, {"adapter", adapterOrHost},
                           {"controller", i}},
                       changed);
        return 0;
      }
    }
    return -ENOENT;
  });
}

int hostTool(const std::vector<std::string> &argv, bool *known, std::string *output, int *exitStatus) {
  *known = false;
  if (argv.empty() || argv[0] != "/usr/libexec/pci-info") return 0;
  *known = true;
  output->clear();
  *exitStatus = 1;
  int bus = -1, dev = -1, fn = -1;
  char mode = 0;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string &a = argv[i];
    int *target = a == "-b" ? &bus : a == "-s" ? &dev : a == "-f" ? &fn : nullptr;
    if (target) {
      if (i + 1 >= argv.size() || !parseInt(argv[i + 1], target)) return 0;
      ++i;
    } else if (a == "-i" || a == "-c") {
      mode = a[1];
    } else {
      return 0;
    }
  }
  if (!mode || bus < 0 || dev < 0 || fn < 0) return 0;
  return withState([&](SimSystemState &s, bool *) {
    for (const SimController &c : s.controllers) {
      if (c.bus != bus || c.device != dev || c.function != fn) continue;
      if (mode == 'i') {
        *output = std::to_string(c.irq) + "\n";
      } else {
        uint8_t space[256];
        fwPciConfigSpace(c, space);
        output->assign(reinterpret_cast<char *>(space), sizeof space);
      }
      *exitStatus = 0;
      return 0;
    }
    return 0;
  });
}

}  // namespace hwsim
