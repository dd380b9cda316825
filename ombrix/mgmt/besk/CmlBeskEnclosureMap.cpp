// The enclosure summary of a controller (table 8), the enclosure list that
// drives discovery, and the mappings between drives, slots and phys.
#include <cstring>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

using cmlbesk::asController;

int refuse(uint32_t api) {
  CmlClearLastError();
  CmlRecordApiError(api);
  return -1;
}

[[nodiscard]] int portParam(CmlBeskContext *ctx, CmlAddress controller, uint8_t port, uint16_t param, uint8_t *out) {
  uint8_t v = 0;
  if (CmlBeskGetParam(ctx, asController(controller), &v, 1, static_cast<uint16_t>(0x200 + port), param, 1) != 0)
    return -1;
  *out = v;
  return 0;
}

[[nodiscard]] int portStatus(CmlBeskContext *ctx, CmlAddress controller, uint8_t *out128) {
  return CmlBeskGetParam(ctx, asController(controller), out128, 128, 2, 3, 128);
}

CmlAddressList16 emptyList16() {
  CmlAddressList16 list;
  CmlFillBytes(&list, 0xFF, sizeof list);
  list.count = 0;
  return list;
}

uint32_t phyCount(CmlBeskContext *ctx, CmlAddress a, int *rc) {
  uint8_t n = 0;
  *rc = CmlBeskGetParam(ctx, asController(a), &n, 1, 1, 2, 1);
  return n;
}

}  // namespace

[[nodiscard]] int CmlBeskGetEnclosureProtocol(CmlBeskContext *ctx, CmlAddress a, uint8_t *out) {
  uint8_t v = 0;
  if (CmlBeskGetParam(ctx, asController(a), &v, 1, 8, 2, 1) != 0) return -1;
  *out = v;
  return 0;
}

[[nodiscard]] int CmlBeskSetEnclosureProtocol(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value) {
  return CmlBeskSetParam(ctx, asController(a), value, 1, 8, 2, 1);
}

[[nodiscard]] int CmlBeskGetEnclosureMap(CmlBeskContext *ctx, CmlAddress a, uint8_t *out1024) {
  return CmlBeskGetParam(ctx, asController(a), out1024, 1024, 8, 3, 1024);
}

[[nodiscard]] int CmlBeskSetEnclosureMap(CmlBeskContext *ctx, CmlAddress a, const uint8_t *value1024) {
  return CmlBeskSetParam(ctx, asController(a), value1024, 1024, 8, 3, 1024);
}

[[nodiscard]] int CmlBeskGetEnclosureIds(CmlBeskContext *ctx, CmlAddress a, uint8_t *out32) {
  return CmlBeskGetParam(ctx, asController(a), out32, 32, 8, 4, 32);
}

[[nodiscard]] int CmlBeskGetEnclosureList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList16 *out,
                                          CmlAddressList16 *unread) {
  CmlAddressList16 list = emptyList16(), missed = emptyList16();
  CmlCopyBytes(out, &list, sizeof list);
  if (unread != nullptr) CmlCopyBytes(unread, &missed, sizeof missed);
  uint8_t protocol = 0;
  if (CmlBeskGetEnclosureProtocol(ctx, a, &protocol) != 0) return -1;
  // Without the attachment codes no position can be probed: zeros would
  // say that none has an enclosure.
  uint8_t codes[32];
  if (CmlBeskGetEnclosureIds(ctx, a, codes) != 0) return -1;
  CmlFirstFailure failure;
  for (uint32_t n = 0; n < 16; ++n) {
    uint32_t luns = 0;
    const int probed = CmlBeskProbeEnclosure(ctx, asController(a), n, protocol, codes[n], &luns);
    if (probed == 0) continue;
    CmlAddress e;
    // An address that cannot be made leaves the position out, and the
    // list fails with the reason.
    if (CmlMakeEnclosureAddressWithProtocol(a.b[1], n, protocol, &e) != 0) {
      failure.note();
      continue;
    }
    e.b[6] = codes[n];
    // A position that cannot be probed keeps its place, as unread; so does
    // an enclosure whose configuration cannot be read: it is there, but
    // none of its elements can be told.
    const bool read = probed == 1 && CmlBeskFillEnclosureRecord(ctx, &e, luns) >= 0;
    if (!read) failure.note();
    CmlAddressList16 &into = read ? list : missed;
    into.entry[into.count++] = e;
  }
  CmlCopyBytes(out, &list, sizeof list);
  if (unread != nullptr) CmlCopyBytes(unread, &missed, sizeof missed);
  return failure.result();
}

[[nodiscard]] int CmlBeskGetEnclosureCount(CmlBeskContext *ctx, CmlAddress a, uint32_t *out) {
  CmlAddressList16 list;
  if (CmlBeskGetEnclosureList(ctx, a, &list, nullptr) != 0) return -1;
  *out = list.count;
  return 0;
}

[[nodiscard]] int CmlBeskGetSlotPort(CmlBeskContext *ctx, CmlAddress slot, CmlAddress *out) {
  if (CmlBeskCheckSlotIndex(ctx, slot) != 0) return -1;
  return slot.b[7] == 1 ? CmlBeskGetSesSlotPort(ctx, slot, out) : CmlBeskSafteGetSlotPort(ctx, slot, out);
}

[[nodiscard]] int CmlBeskGetSesSlotPort(CmlBeskContext *ctx, CmlAddress slot, CmlAddress *out) {
  CmlFillBytes(out, 0xFF, sizeof *out);
  uint8_t status[128];
  if (portStatus(ctx, slot, status) != 0) return -1;
  for (uint8_t port = 0; port < 128; ++port) {
    if (!(status[port] & 0x80)) continue;
    uint8_t enclosure = 0, s = 0;
    if (portParam(ctx, slot, port, 30, &enclosure) != 0) return -1;
    if (enclosure > 15 || enclosure != static_cast<uint8_t>(slot.b[4] - 64)) continue;
    if (portParam(ctx, slot, port, 31, &s) != 0) return -1;
    if (s == 0xFF || (s & 0x80) || s != slot.b[2]) continue;
    CmlAddress p;
    if (CmlMakePortAddress(slot.b[1], port, &p) != 0) return -1;
    *out = p;
    return 0;
  }
  return refuse(kCmlApiPortNotInSlot);
}

[[nodiscard]] int CmlBeskGetDriveSlot(CmlBeskContext *ctx, CmlAddress drive, CmlAddress *out) {
  CmlAddress d = drive;
  d.b[0] = 3;
  const CmlAddress controller = asController(drive);
  // A port table that cannot be read is no empty port: its error stands.
  uint8_t present = 0;
  if (CmlBeskIsDrivePresent(ctx, controller, d.b[2], &present) != 0) return -1;
  if (!present) return refuse(kCmlApiPortNotInSlot);
  uint32_t id = 0;
  if (CmlAddressGetController(controller, &id) != 0) return -1;
  if (id >= 16) return refuse(kCmlApiBadPort);
  uint8_t e = 0, s = 0;
  if (portParam(ctx, controller, d.b[2], 30, &e) != 0) return -1;
  if (e >= 16) return refuse(kCmlApiPortNotInSlot);
  if (portParam(ctx, controller, d.b[2], 31, &s) != 0) return -1;
  if (s == 0xFF || (s & 0x80)) return refuse(kCmlApiPortNotInSlot);
  CmlAddress enclosure;
  const uint8_t *r = ctx->enclosures[id * 16 + e];
  if (r[kCmlRecordFlags] & 1) {
    if (CmlMakeEnclosureAddress(id, e, &enclosure) != 0) return -1;
    enclosure.b[6] = r[kCmlRecordAttachment];
    enclosure.b[5] = r[kCmlRecordSubs + 1];
  } else {
    // Codes or a probe that cannot be read say nothing of the slot: their
    // error stands, where "not in a slot" would say there is none.
    uint8_t protocol = 0, codes[32];
    if (CmlBeskGetEnclosureProtocol(ctx, controller, &protocol) != 0) return -1;
    if (CmlBeskGetEnclosureIds(ctx, controller, codes) != 0) return -1;
    uint32_t luns = 0;
    const int probed = CmlBeskProbeEnclosure(ctx, controller, e, protocol, codes[e], &luns);
    if (probed < 0) return -1;
    if (probed != 1) return refuse(kCmlApiPortNotInSlot);
    if (CmlMakeEnclosureAddressWithProtocol(id, e, protocol, &enclosure) != 0) return -1;
    enclosure.b[6] = codes[e];
    // The slot's element is found in the record: a configuration that
    // cannot be read fails with its error, where the unfilled record would
    // say "Enclosure does not exist". It is filled again at the next look-up.
    if (CmlBeskFillEnclosureRecord(ctx, &enclosure, luns) < 0) return -1;
  }
  CmlAddress slot;
  if (CmlMakeSlotAddress(enclosure, s, &slot) != 0) return -1;
  *out = slot;
  return 0;
}

[[nodiscard]] int CmlBeskGetPhyPort(CmlBeskContext *ctx, CmlAddress phy, CmlAddress *out) {
  int rc = 0;
  const uint32_t count = phyCount(ctx, phy, &rc);
  if (rc != 0) return -1;
  const uint8_t n = phy.b[2];
  if (n == 0xFF || n >= count || (n & 0x80)) return refuse(kCmlApiBadPhy);
  CmlFillBytes(out, 0xFF, sizeof *out);
  uint8_t status[128];
  if (portStatus(ctx, phy, status) != 0) return -1;
  for (uint8_t port = 0; port < 128; ++port) {
    if (!(status[port] & 0x80)) continue;
    uint8_t e = 0, p = 0;
    if (portParam(ctx, phy, port, 30, &e) != 0) return -1;
    if (e != 0xFF) continue;
    if (portParam(ctx, phy, port, 32, &p) != 0) return -1;
    if (p == 0xFF || p >= count || (p & 0x80) || p != n) continue;
    CmlAddress a;
    if (CmlMakePortAddress(phy.b[1], port, &a) != 0) return -1;
    *out = a;
    return 0;
  }
  return refuse(kCmlApiPortNotInSlot);
}

[[nodiscard]] int CmlBeskGetPortPhy(CmlBeskContext *ctx, CmlAddress drive, CmlAddress *out) {
  uint32_t ports = 0;
  const CmlAddress controller = asController(drive);
  if (CmlBeskGetPortCount(ctx, controller, &ports) != 0) return -1;
  const uint8_t port = drive.b[2];
  if (port == 0xFF || port >= ports || (port & 0x80)) return refuse(kCmlApiBadPort);
  uint8_t present = 0;
  if (CmlBeskIsDrivePresent(ctx, controller, port, &present) != 0) return -1;
  if (!present) return refuse(kCmlApiPortNotInSlot);
  uint32_t id = 0;
  if (CmlAddressGetController(controller, &id) != 0) return -1;
  if (id > 15) return refuse(kCmlApiBadPort);
  uint8_t p = 0;
  if (portParam(ctx, controller, port, 32, &p) != 0) return -1;
  if (p == 0xFF || (p & 0x80)) return refuse(kCmlApiPortNotInSlot);
  CmlAddress a;
  if (CmlMakePhyAddress(id, p, &a) != 0) return -1;
  *out = a;
  return 0;
}

[[nodiscard]] int CmlBeskGetPhyList(CmlBeskContext *ctx, CmlAddress a, CmlAddressList128 *out) {
  CmlAddressList128 list;
  CmlFillBytes(&list, 0xFF, sizeof list);
  list.count = 0;
  for (uint32_t phy = 0; phy < 128; ++phy) {
    if (!CmlBeskIsValidPhy(ctx, a, static_cast<uint8_t>(phy))) continue;
    if (CmlMakePhyAddress(a.b[1], phy, &list.entry[list.count]) == 0) ++list.count;
  }
  CmlCopyBytes(out, &list, sizeof list);
  return 0;
}

[[nodiscard]] int CmlBeskGetPortSlot(CmlBeskContext *ctx, CmlAddress port, CmlAddress *slot) {
  uint32_t ports = 0;
  if (CmlBeskGetPortCount(ctx, asController(port), &ports) != 0) return -1;
  if (port.b[2] == 0xFF || port.b[2] >= ports || port.b[2] >= 128) return refuse(kCmlApiBadPort);
  uint8_t protocol = 0;
  if (CmlBeskGetEnclosureProtocol(ctx, port, &protocol) != 0) return -1;
  return protocol == 1 ? CmlBeskGetDriveSlot(ctx, port, slot) : CmlBeskSafteGetPortSlot(ctx, port, slot);
}

[[nodiscard]] int CmlBeskSafteGetPortSlot(CmlBeskContext *ctx, CmlAddress port, CmlAddress *slot) {
  uint32_t controller = 0, number = 0;
  if (CmlAddressGetPort(port, &controller, &number) != 0) return -1;
  uint32_t ports = 0;
  if (CmlBeskGetPortCount(ctx, asController(port), &ports) != 0) return -1;
  if (number == 0xFF || number >= ports || number >= 128) return refuse(kCmlApiBadPort);
  CmlAddress answer;
  CmlFillBytes(&answer, 0xFF, sizeof answer);
  answer.b[0] = kCmlAddrSlot;
  answer.b[1] = static_cast<uint8_t>(controller);
  CmlAddressList16 list;
  if (CmlBeskGetEnclosureList(ctx, asController(port), &list, nullptr) != 0) return -1;
  bool found = false;
  for (uint32_t i = 0; i < list.count && i < 16 && !found; ++i) {
    const CmlAddress e = list.entry[i];
    uint8_t config[kCmlSesPageSize], status[kCmlSesPageSize];
    if (CmlBeskReadBuffer(ctx, e, 0, config, 64) != 0) return -1;
    if (CmlBeskReadBuffer(ctx, e, 1, status, kCmlSesPageSize) != 0) return -1;
    for (uint32_t j = 0; j < config[2]; ++j) {
      if (status[config[0] + config[1] + j] != number) continue;
      uint32_t c = 0, n = 0;
      if (CmlAddressGetEnclosure(e, &c, &n) != 0) return -1;
      if (CmlMakeSlotAddress(e, j, &answer) != 0) return -1;
      found = true;
      break;
    }
  }
  *slot = answer;
  return 0;
}
