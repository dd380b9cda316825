/*
 * Answers the MPI2 request frames posted to a simulated adapter and builds the reply frames its
 * firmware would give. mpiExecute binds request, reply, adapter state and journal entry into one
 * MpiCall and picks a handler by the function byte; facts and configuration pages are handled
 * here, the other known functions go to handlers such as mpiScsiIo. Handlers here size the reply
 * first, then fill its body and set the IOC status last, because sizing clears the frame.
 * Configuration writes change the page copies held in the adapter's state and set the reply's
 * changed flag. mpiRequestKey and mpiHookedReply describe and answer a request without running a
 * handler, and mpiPciConfigSpace builds the adapter's PCI registers from the same model.
 */
#include "platform/hwsim/MpiFirmware.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/hwsim/MpiFirmwareParts.h"
#include "platform/hwsim/MpiModel.h"
#include "platform/hwsim/MpiPages.h"
#include "platform/hwsim/SimHooks.h"

namespace hwsim {

using nlohmann::json;

// A page without a spec still gets a name, its three numbers in decimal: type 15, extended type
// 18, number 9 reads "15.18.9". The longest such name, "255.255.255", fits the buffer with room to
// spare.
std::string mpiRequestPageName(uint8_t type, uint8_t extType, uint8_t number) {
  if (const MpiPageSpec *s = mpiPageSpec(type, extType, number)) return mpiPageName(*s);
  char b[32];
  std::snprintf(b, sizeof b, "%u.%u.%u", type, extType, number);
  return b;
}

// Holds references, so sys, adapter, request, reply and entry must outlive the call. The journal
// flag is read once here and stays the same for the whole request.
MpiCall::MpiCall(SimSystemState &s, SimAdapter &ad, size_t i, const MpiRequest &r, MpiReply &p, json &e)
    : sys(s), a(ad), index(i), req(r), rep(p), entry(e), journal(journalEnabled(s)) {}

// Starts a fresh zeroed frame of the given size. Whatever an earlier call put there, status
// included, is lost, so body and status must follow this call.
void MpiCall::reply(size_t size) {
  rep.reply.assign(size, 0);
  // Every reply echoes the request's first two bytes where the frames
  // keep them, its function, and its length in 32-bit words.
  if (req.frame.size() >= 2) std::memcpy(rep.reply.data(), req.frame.data(), 2);
  // The length is one byte counting 32-bit words: a 20-byte reply stores 5, and 1020 bytes is the
  // longest it can tell.
  rep.reply[kMpi2ReplyMsgLength] = static_cast<uint8_t>(size / 4);
  rep.reply[kMpi2ReplyFunction] = function();
  if (req.frame.size() >= 10) std::memcpy(&rep.reply[8], &req.frame[8], 2);  // VP_ID, VF_ID
}

// A handler that fails before it built a reply may call this directly: it gets the plain 20-byte
// frame. A larger reply already in place keeps its body and only has its status replaced.
void MpiCall::iocStatus(uint16_t status) {
  if (rep.reply.size() < 20) reply(20);
  std::memcpy(&rep.reply[kMpi2ReplyIocStatus], &status, 2);
  if (journal) entry["iocStatus"] = status;
}

// Reads back what iocStatus stored. A reply too short to hold the field gives 0, the same value as
// success.
uint16_t MpiCall::status() const {
  uint16_t s = 0;
  if (rep.reply.size() >= 16) std::memcpy(&s, &rep.reply[kMpi2ReplyIocStatus], 2);
  return s;
}

namespace {

// ---- IOC FACTS, PORT FACTS ----

void iocFacts(MpiCall &c) {
  // The reply is put together as a full record first and cut to the generation's length at the
  // end, so the fields are set alike for both.
  const SimMpi &m = c.a.mpi;
  Mpi2IocFactsReply r{};
  r.MsgVersion = m.msgVersion;
  r.HeaderVersion = m.headerVersion;
  r.IOCNumber = m.iocNumber;
  r.MaxChainDepth = 128;
  r.WhoInit = 0x04;  // the host driver
  r.NumberOfPorts = 1;
  r.MaxMSIxVectors = 16;
  r.RequestCredit = m.requestCredit;
  r.ProductID = m.productId;
  r.IOCCapabilities = kMpi2IocCapDiagTraceBuffer | kMpi2IocCapSnapshotBuffer | kMpi2IocCapEventReplay |
                      (m.irFirmware ? kMpi2IocCapIntegratedRaid : 0u);
  r.FWVersion = m.fwVersion;
  r.IOCRequestFrameSize = 32;
  r.MaxInitiators = 1;
  r.MaxTargets = m.maxTargets;
  r.MaxSasExpanders = m.maxSasExpanders;
  r.MaxEnclosures = m.maxEnclosures;
  r.ProtocolFlags = 0x0003;  // SCSI initiator and target protocols
  r.HighPriorityCredit = 8;
  r.MaxReplyDescriptorPostQueueDepth = 1024;
  r.ReplyFrameSize = m.replyFrameSize;
  // Without the IR firmware the adapter offers no volumes, whatever the model's limit says; this
  // must agree with the RAID capability bit above.
  r.MaxVolumes = m.irFirmware ? m.maxVolumes : 0;
  r.MaxDevHandle = m.maxDevHandle;
  r.MaxPersistentEntries = 128;
  // The lowest handles belong to the adapter's own PHYs, so attached devices start right after
  // them: 8 PHYs give 9.
  r.MinDevHandle = static_cast<uint16_t>(mpiPhyCount(c.a) + 1);
  // The generation 2 reply is a shorter prefix of the same record, so copying only that many bytes
  // is enough.
  size_t size = m.generation == 2 ? kMpi2IocFactsReplyGen2 : sizeof r;
  c.reply(size);
  std::memcpy(c.rep.reply.data(), &r, size);
  // The copy above overwrote the length and function that reply() had set with the record's zeros,
  // so both are written again.
  c.rep.reply[kMpi2ReplyMsgLength] = static_cast<uint8_t>(size / 4);
  c.rep.reply[kMpi2ReplyFunction] = kMpi2FunctionIocFacts;
  // A model set to fail its facts still returns the filled frame; only the status tells the host
  // of the failure.
  c.iocStatus(m.factsFail ? kMpi2IocStatusInternalError : kMpi2IocStatusSuccess);
}

void portFacts(MpiCall &c) {
  // A short frame is zero-filled, so one that ends before the port number asks for port 0.
  Mpi2PortFactsRequest q{};
  std::memcpy(&q, c.req.frame.data(), std::min(c.req.frame.size(), sizeof q));
  Mpi2PortFactsReply r{};
  r.PortNumber = q.PortNumber;
  if (q.PortNumber == 0) {
    r.PortType = kMpi2PortTypeSas;
    r.MaxPostedCmdBuffers = 128;
  }
  c.reply(sizeof r);
  // Only the bytes from 20 on are copied: the first 20 hold the header that reply() has already
  // filled, which the record has as zeros. The port number lies inside that header and is
  // therefore set by itself below.
  std::memcpy(&c.rep.reply[20], reinterpret_cast<uint8_t *>(&r) + 20, sizeof r - 20);
  c.rep.reply[6] = q.PortNumber;
  // The adapter has a single port, number 0. Another number gets a full-sized reply with an empty
  // body and the invalid field status.
  c.iocStatus(q.PortNumber == 0 ? kMpi2IocStatusSuccess : kMpi2IocStatusInvalidField);
}

// ---- CONFIG ----

bool knownPageType(uint8_t type, uint8_t extType) {
  // Tells a type the firmware does not know (invalid type) from a known type whose page does not
  // exist (invalid page); config() answers the two with different statuses.
  switch (type) {
    case kMpi2PageTypeIoUnit:
    case kMpi2PageTypeIoc:
    case kMpi2PageTypeBios:
    case kMpi2PageTypeRaidVolume:
    case kMpi2PageTypeManufacturing:
    case kMpi2PageTypeRaidPhysDisk: return true;
    case kMpi2PageTypeExtended:
      return (extType >= kMpi2ExtPageTypeSasIoUnit && extType <= kMpi2ExtPageTypeExtManufacturing) ||
             (extType >= kMpi2ExtPageTypePcieIoUnit && extType <= kMpi2ExtPageTypePcieLink);
    default: return false;
  }
}

// What a write of a kept page changes beyond the page.
void afterKeptWrite(MpiCall &c, const MpiPageSpec &desc) {
  (void)c;
  (void)desc;
}

// The header of RAID configuration page 0 is given whatever the page
// address asks: it tells the length of the largest configuration the
// adapter holds (active or foreign), so that one buffer takes any of them.
MpiPageAnswer raidConfigHeader(const MpiCall &c, const MpiPageSpec *desc) {
  // Starts with the active configuration. If there is none, the failed answer stays in largest
  // until the walk below finds a readable one; if it finds none either, config() reports an
  // invalid page.
  MpiPageAnswer largest = mpiReadPage(c.sys, c.a, desc, kMpi2PgadForm2);
  // 0xFF asks for the first configuration, then each number found asks for the one after it. With
  // configurations 0 and 1 the walk asks 0xFF, 0, 1 and stops when the last request fails.
  for (uint32_t num = 0xFF;;) {
    MpiPageAnswer next = mpiReadPage(c.sys, c.a, desc, kMpi2PgadFormGetNext | num);
    if (next.iocStatus || next.page.size() <= offsetof(Mpi2RaidConfigPage0, ConfigNum)) break;
    if (largest.iocStatus || next.page.size() > largest.page.size()) largest = next;
    const uint8_t after = next.page[offsetof(Mpi2RaidConfigPage0, ConfigNum)];
    // A number that does not grow would walk over pages already seen. The first step is exempt,
    // since its 0xFF is a start mark and not a number to compare with.
    if (num != 0xFF && after <= num) break;
    num = after;
  }
  return largest;
}

void config(MpiCall &c) {
  Mpi2ConfigRequest q{};
  // A frame without the whole request cannot name a page, so it is refused before any field is
  // read.
  if (c.req.frame.size() < sizeof q) {
    c.reply(sizeof(Mpi2ConfigReply));
    return c.iocStatus(kMpi2IocStatusInvalidField);
  }
  std::memcpy(&q, c.req.frame.data(), sizeof q);
  const uint8_t type = q.Header.PageType & kMpi2PageTypeMask;
  // The extended type means something only for extended pages. It is forced to 0 otherwise, so
  // that stray bytes there do not spoil the lookup.
  const uint8_t ext = type == kMpi2PageTypeExtended ? q.ExtPageType : 0;
  if (c.journal) mpiJournalAsked(c.a, c.req, c.entry);
  Mpi2ConfigReply r{};
  r.Action = q.Action;
  r.ExtPageType = q.ExtPageType;
  // Used by all exits from here on. It holds r by reference, so the header fields set later on
  // still reach the reply. The copy of r wipes length and function, hence they are set again, and
  // the status must come after it.
  auto finish = [&](uint16_t status) {
    c.reply(sizeof r);
    std::memcpy(c.rep.reply.data(), &r, sizeof r);
    c.rep.reply[kMpi2ReplyMsgLength] = sizeof r / 4;
    c.rep.reply[kMpi2ReplyFunction] = kMpi2FunctionConfig;
    c.iocStatus(status);
  };
  if (!knownPageType(type, ext)) return finish(kMpi2IocStatusConfigInvalidType);
  const MpiPageSpec *desc = mpiPageSpec(type, ext, q.Header.PageNumber);
  const bool raidConfig = desc && type == kMpi2PageTypeExtended && ext == kMpi2ExtPageTypeRaidConfig;
  MpiPageAnswer cur = raidConfig && q.Action == kMpi2ConfigActionPageHeader
                          ? raidConfigHeader(c, desc)
                          : mpiReadPage(c.sys, c.a, desc, q.PageAddress);
  // An unknown page and an address that leads nowhere get the same status: reading the device page
  // of handle 25 after that drive was pulled ends here. Below this line both desc and the current
  // page are valid.
  if (!desc || cur.iocStatus) return finish(kMpi2IocStatusConfigInvalidPage);
  // The header of the page as it stands (its true length).
  auto header = [&](const Bytes &page) {
    std::memcpy(&r.Header, page.data(), 4);
    if (type == kMpi2PageTypeExtended) std::memcpy(&r.ExtPageLength, &page[4], 2);
  };
  // Set before the action is looked at, so even a refused action returns the header of the page it
  // was aimed at.
  header(cur.page);
  // Points into the adapter's state, so writing through it changes the stored page. It stays null
  // for pages without stored copies, which the actions below use to refuse default and NVRAM
  // reads.
  MpiPageCopies *kept = nullptr;
  if (desc->kept) kept = &c.a.mpi.pages[pageKey(desc->type, desc->extType, desc->number)];
  auto deliver = [&](Bytes page) {
    // Patches go in before the header is taken and the page is cut, so they can change the length
    // the host sees.
    if (patchesPresent(c.sys)) {
      RequestKey key{-1, "mpi", kMpi2FunctionConfig, -1};
      key.adapter = static_cast<int>(c.index);
      key.page = mpiPageName(*desc);
      key.action = q.Action;
      applyPatches(c.sys, key, &page);
    }
    // The reply's header comes from the full page, before the cut. A 56-byte page read into an
    // 8-byte buffer returns 8 bytes, while the header still tells the full length, so the host can
    // ask again with enough room.
    header(page);
    if (page.size() > c.req.dataInSize) page.resize(c.req.dataInSize);
    c.rep.dataIn = std::move(page);
  };
  // A page that is changeable or persistent takes writes of the current copy; the NVRAM copy and
  // the reset to defaults need the persistent attribute.
  const bool writable = cur.attributes & (kMpi2PageAttrChangeable | kMpi2PageAttrPersistent);
  const bool persistent = cur.attributes & kMpi2PageAttrPersistent;
  // A write carries the whole page; the firmware keeps its own header.
  auto written = [&](const Bytes &page) {
    // Needs at least page.size() bytes of host data, which the write action checks beforehand.
    // Bytes beyond the page are dropped.
    Bytes b(c.req.dataOut.begin(), c.req.dataOut.begin() + static_cast<long>(page.size()));
    // An extended page has an 8-byte header, a plain one 4 bytes. Keeping these from the current
    // page stops a write from changing the page's type, length or attributes.
    std::memcpy(b.data(), page.data(), type == kMpi2PageTypeExtended ? 8 : 4);
    return b;
  };
  switch (q.Action) {
    case kMpi2ConfigActionPageHeader:
      // Only the reply frame carries the header here; no page data is returned.
      return finish(kMpi2IocStatusSuccess);
    case kMpi2ConfigActionPageReadCurrent:
      deliver(std::move(cur.page));
      return finish(kMpi2IocStatusSuccess);
    case kMpi2ConfigActionPageReadDefault:
    case kMpi2ConfigActionPageReadNvram: {
      if (!kept) return finish(kMpi2IocStatusConfigInvalidAction);
      Bytes page = q.Action == kMpi2ConfigActionPageReadDefault ? kept->defaults : kept->nvram;
      // deliver() takes the reply's header from the page bytes, so the stored copy is stamped with
      // the current attributes first.
      mpiStampHeader(*desc, cur.attributes, &page);
      deliver(std::move(page));
      return finish(kMpi2IocStatusSuccess);
    }
    case kMpi2ConfigActionPageWriteCurrent:
    case kMpi2ConfigActionPageWriteNvram: {
      const bool nvram = q.Action == kMpi2ConfigActionPageWriteNvram;
      if (!writable || (nvram && !persistent)) return finish(kMpi2IocStatusConfigInvalidAction);
      // The length is held against the page as it stands now, so a host should read the header
      // first. A longer write is accepted.
      if (c.req.dataOut.size() < cur.page.size()) return finish(kMpi2IocStatusConfigInvalidData);
      // Raised only after all refusals, so a rejected write does not report a change of state.
      c.rep.changed = true;
      if (!kept) {
        // Log page 0: a write of the current page clears the log.
        c.a.mpi.log.clear();
        return finish(kMpi2IocStatusSuccess);
      }
      (nvram ? kept->nvram : kept->current) = written(cur.page);
      // The BIOS takes its boot devices from the stored page: a stored
      // choice of BIOS page 2 is also the page in effect.
      if (nvram && desc->type == kMpi2PageTypeBios && desc->number == 2) kept->current = kept->nvram;
      if (!nvram) afterKeptWrite(c, *desc);
      return finish(kMpi2IocStatusSuccess);
    }
    case kMpi2ConfigActionPageDefault:
      if (!kept || !persistent) return finish(kMpi2IocStatusConfigInvalidAction);
      // Both copies go back to the defaults at once. The header in the reply was taken before the
      // reset.
      kept->current = kept->nvram = kept->defaults;
      c.rep.changed = true;
      return finish(kMpi2IocStatusSuccess);
    default:
      return finish(kMpi2IocStatusConfigInvalidAction);
  }
}

// Also answers frames too short to name a function.
void unknownFunction(MpiCall &c) {
  c.reply(20);
  c.iocStatus(kMpi2IocStatusInvalidFunction);
}

}  // namespace

namespace {

// Reply frame sizes by function.
size_t replySizeOf(uint8_t function) {
  // Sizes the replies made by mpiHookedReply, which runs no handler that would know its own. The
  // fallback of 20 bytes is the plain reply with nothing after the status fields, and no size here
  // is smaller.
  switch (function) {
    case kMpi2FunctionIocFacts: return sizeof(Mpi2IocFactsReply);
    case kMpi2FunctionPortFacts: return sizeof(Mpi2PortFactsReply);
    case kMpi2FunctionConfig: return sizeof(Mpi2ConfigReply);
    case kMpi2FunctionRaidAction: return sizeof(Mpi2RaidActionReply);
    case kMpi2FunctionScsiIoRequest:
    case kMpi2FunctionRaidScsiIoPassthrough: return sizeof(Mpi2ScsiIoReply);
    case kMpi2FunctionScsiTaskMgmt: return sizeof(Mpi2ScsiTaskManageReply);
    case kMpi2FunctionSmpPassthrough: return sizeof(Mpi2SmpPassthroughReply);
    case kMpi2FunctionSataPassthrough: return sizeof(Mpi2SataPassthroughReply);
    case kMpi2FunctionScsiEnclosureProcessor: return sizeof(Mpi2SepReply);
    case kMpi2FunctionFwUpload: return sizeof(Mpi2FwUploadReply);
    default: return 20;
  }
}

}  // namespace

// Builds the key that hooks are matched against. Fields that the function does not have, or that a
// short frame does not reach, keep the key's defaults.
RequestKey mpiRequestKey(size_t index, const MpiRequest &req, int generation) {
  RequestKey key;
  key.kind = "mpi";
  key.adapter = static_cast<int>(index);
  // The function is byte 3 of the frame; a frame that ends before it gets 0xFF.
  key.code = req.frame.size() > 3 ? req.frame[3] : 0xFF;
  if (key.code == kMpi2FunctionConfig && req.frame.size() >= sizeof(Mpi2ConfigRequest)) {
    Mpi2ConfigRequest q;
    std::memcpy(&q, req.frame.data(), sizeof q);
    uint8_t type = q.Header.PageType & kMpi2PageTypeMask;
    key.page = mpiRequestPageName(type, type == kMpi2PageTypeExtended ? q.ExtPageType : 0, q.Header.PageNumber);
    key.action = q.Action;
    key.address = q.PageAddress;
  } else if (key.code == kMpi2FunctionRaidAction && !req.frame.empty()) {
    // A RAID action request has its action in byte 0, so one byte is enough and no full record is
    // needed.
    key.action = req.frame[0];
  } else if ((key.code == kMpi2FunctionScsiIoRequest || key.code == kMpi2FunctionRaidScsiIoPassthrough) &&
             req.frame.size() > offsetof(Mpi2ScsiIoRequest, CDB)) {
    const size_t cdb = offsetof(Mpi2ScsiIoRequest, CDB);
    key.command = req.frame[cdb];
    Mpi2ScsiIoRequest q{};
    std::memcpy(&q, req.frame.data(), std::min(req.frame.size(), sizeof q));
    key.devHandle = q.DevHandle;
    // An INQUIRY of a vital product data page names the page ("vpd.0x83").
    if (key.command == 0x12 && req.frame.size() > cdb + 2 && (req.frame[cdb + 1] & 1)) {
      char page[16];
      std::snprintf(page, sizeof page, "vpd.0x%02x", req.frame[cdb + 2]);
      key.page = page;
    }
  } else if (key.code == kMpi2FunctionSmpPassthrough) {
    // An immediate request carries its SMP frame inside the MPI frame, right after the request
    // record; otherwise it comes as output data. In both cases the SMP function is the second
    // byte, after the frame type.
    const bool immediate = !req.frame.empty() && (req.frame[0] & kMpi2SmpPassthroughImmediate);
    const Bytes &data = immediate ? req.frame : req.dataOut;
    size_t at = immediate ? sizeof(Mpi2SmpPassthroughRequest) + 1 : 1;
    if (data.size() > at) key.command = data[at];
  } else if (key.code == kMpi2FunctionSataPassthrough) {
    Mpi2SataPassthroughRequest q{};
    std::memcpy(&q, req.frame.data(), std::min(req.frame.size(), sizeof q));
    key.devHandle = q.DevHandle;
  } else if (key.code == kMpi2FunctionScsiTaskMgmt) {
    Mpi2ScsiTaskManageRequest q{};
    std::memcpy(&q, req.frame.data(), std::min(req.frame.size(), sizeof q));
    key.devHandle = q.DevHandle;
  } else if (key.code == kMpi2FunctionFwUpload || key.code == kMpi2FunctionFwDownload) {
    // Uploads are read through the download record too, since only the image type is taken from
    // it. Offset and size come from mpiTransferOf.
    Mpi2FwDownloadRequest q{};
    std::memcpy(&q, req.frame.data(), std::min(req.frame.size(), sizeof q));
    key.imageType = q.ImageType;
    uint32_t offset = 0, size = 0;
    // When the transfer cannot be worked out, the offset stays unset, so it is not mistaken for a
    // transfer at offset 0.
    if (mpiTransferOf(req, generation, &offset, &size)) key.imageOffset = offset;
  }
  return key;
}

namespace {

// The request's frame as a record of type T, zero-filled past a short frame.
template <class T>
T frameOf(const MpiRequest &req) {
  T t{};
  std::memcpy(&t, req.frame.data(), std::min(req.frame.size(), sizeof t));
  return t;
}

}  // namespace

// Records what the request asked for, not how it was answered. The real configuration path and the
// hooked replies share it, so both leave the same fields in the journal.
void mpiJournalAsked(const SimAdapter &a, const MpiRequest &req, json &entry) {
  const uint8_t function = req.frame.size() > 3 ? req.frame[3] : 0xFF;
  switch (function) {
    case kMpi2FunctionConfig: {
      // A frame too short for its header asks for no page.
      if (req.frame.size() < sizeof(Mpi2ConfigRequest)) return;
      const auto q = frameOf<Mpi2ConfigRequest>(req);
      const uint8_t type = q.Header.PageType & kMpi2PageTypeMask;
      entry["action"] = q.Action;
      entry["page"] = mpiRequestPageName(type, type == kMpi2PageTypeExtended ? q.ExtPageType : 0, q.Header.PageNumber);
      char address[16];
      std::snprintf(address, sizeof address, "0x%08X", q.PageAddress);
      entry["address"] = address;
      return;
    }
    case kMpi2FunctionRaidAction: {
      const auto q = frameOf<Mpi2RaidActionRequest>(req);
      char action[8];
      std::snprintf(action, sizeof action, "0x%02X", q.Action);
      entry["raidAction"] = action;
      char word[12];
      std::snprintf(word, sizeof word, "0x%08X", q.ActionDataWord);
      entry["actionData"] = word;
      return;
    }
    case kMpi2FunctionScsiIoRequest:
    case kMpi2FunctionRaidScsiIoPassthrough: {
      const auto q = frameOf<Mpi2ScsiIoRequest>(req);
      // The length comes from the request's flags and is capped at 32 bytes: that makes 64 hex
      // digits and a terminator, which the 70-character buffer holds.
      const size_t cdbLength = std::min<size_t>(q.IoFlags & kMpi2ScsiIoFlagsCdbLengthMask, 32);
      char cdbText[70];
      for (size_t i = 0; i < cdbLength; ++i) std::snprintf(cdbText + 2 * i, 3, "%02x", q.CDB[i]);
      // Terminates the text even when the length is 0 and the loop wrote nothing; a 6-byte CDB
      // ends at index 12.
      cdbText[2 * cdbLength] = 0;
      entry["devHandle"] = q.DevHandle;
      entry["cdb"] = cdbText;
      return;
    }
    case kMpi2FunctionSataPassthrough: {
      const auto q = frameOf<Mpi2SataPassthroughRequest>(req);
      entry["devHandle"] = q.DevHandle;
      // A 20-byte FIS needs 40 digits and the terminator.
      char fis[48];
      for (int i = 0; i < 20; ++i) std::snprintf(fis + 2 * i, 3, "%02x", q.CommandFIS[i]);
      entry["fis"] = fis;
      return;
    }
    case kMpi2FunctionScsiTaskMgmt: {
      const auto q = frameOf<Mpi2ScsiTaskManageRequest>(req);
      entry["taskType"] = q.TaskType;
      entry["devHandle"] = q.DevHandle;
      return;
    }
    case kMpi2FunctionFwUpload:
    case kMpi2FunctionFwDownload: {
      const auto q = frameOf<Mpi2FwDownloadRequest>(req);
      entry["imageType"] = q.ImageType;
      uint32_t offset = 0, size = 0;
      // Without a readable transfer only the image type is recorded.
      if (!mpiTransferOf(req, a.mpi.generation, &offset, &size)) return;
      entry["offset"] = offset;
      entry["size"] = size;
      // Total size and the last-segment mark belong to downloads only, so an upload ends here.
      if (function == kMpi2FunctionFwUpload) return;
      entry["total"] = q.TotalImageSize;
      if (q.MsgFlags & kMpi2FwDownloadLastSegment) entry["last"] = true;
      return;
    }
    default: return;
  }
}

// Answers in place of the firmware: the adapter is const and no handler runs, so its state stays
// as it was. The body after the header is zero but has the function's usual length, so the host
// can parse it as a normal reply.
void mpiHookedReply(const SimAdapter &a, const MpiRequest &req, uint16_t iocStatus, MpiReply *rep, json &entry) {
  uint8_t function = req.frame.size() > 3 ? req.frame[3] : 0xFF;
  size_t size = replySizeOf(function);
  rep->reply.assign(size, 0);
  if (req.frame.size() >= 3) std::memcpy(rep->reply.data(), req.frame.data(), 2);
  rep->reply[kMpi2ReplyMsgLength] = static_cast<uint8_t>(size / 4);
  rep->reply[kMpi2ReplyFunction] = function;
  std::memcpy(&rep->reply[kMpi2ReplyIocStatus], &iocStatus, 2);
  char f[8];
  std::snprintf(f, sizeof f, "0x%02X", function);
  entry["function"] = f;
  // What it asked for, as the firmware's own answer records it: a counted
  // hook that meets another page or device shows so in the journal.
  mpiJournalAsked(a, req, entry);
  entry["hooked"] = true;
  entry["iocStatus"] = iocStatus;
}

// The index must name an existing adapter. The entry gets its function first, so the journal shows
// it even for a function that is then refused.
void mpiExecute(SimSystemState &sys, size_t index, const MpiRequest &req, MpiReply *rep, json &entry) {
  SimAdapter &a = sys.adapters[index];
  MpiCall c(sys, a, index, req, *rep, entry);
  if (c.journal) {
    char f[8];
    std::snprintf(f, sizeof f, "0x%02X", c.function());
    entry["function"] = f;
  }
  // The function byte is the fourth, so a shorter frame has nothing to dispatch on.
  if (req.frame.size() < 4) return unknownFunction(c);
  switch (c.function()) {
    case kMpi2FunctionIocFacts: return iocFacts(c);
    case kMpi2FunctionPortFacts: return portFacts(c);
    case kMpi2FunctionConfig: return config(c);
    case kMpi2FunctionRaidAction: return mpiRaidAction(c);
    case kMpi2FunctionScsiIoRequest:
    case kMpi2FunctionRaidScsiIoPassthrough: return mpiScsiIo(c);
    case kMpi2FunctionSmpPassthrough: return mpiSmpPassthrough(c);
    case kMpi2FunctionSataPassthrough: return mpiSataPassthrough(c);
    case kMpi2FunctionScsiEnclosureProcessor: return mpiSep(c);
    case kMpi2FunctionFwDownload: return mpiFwDownload(c);
    case kMpi2FunctionFwUpload: return mpiFwUpload(c);
    case kMpi2FunctionToolbox: return mpiToolbox(c);
    case kMpi2FunctionSasIoUnitControl: return mpiIoUnitControl(c);
    case kMpi2FunctionScsiTaskMgmt: return mpiTaskManagement(c);
    default: return unknownFunction(c);
  }
}

void mpiPciConfigSpace(const SimAdapter &a, uint8_t out[256]) {
  // Registers not set below read as zero.
  std::memset(out, 0, 256);
  const SimMpi &m = a.mpi;
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(out + at, &v, 2); };
  put16(0x00, m.vendorId);
  put16(0x02, m.deviceId);
  put16(0x04, 0x0406);  // memory space, bus master
  put16(0x06, 0x0010);  // capabilities list
  out[0x08] = m.revision;
  // The class code is stored from its low byte up: interface 0x00, subclass 0x07, class 0x01.
  out[0x09] = 0x00;
  out[0x0A] = 0x07;     // SAS controller
  out[0x0B] = 0x01;     // mass storage
  put16(0x2C, m.subVendorId);
  put16(0x2E, m.subDeviceId);
  out[0x34] = 0x50;
  out[0x3C] = a.irq;
  // Interrupt pin 1 is INTA.
  out[0x3D] = 0x01;
  // Laid out like a PCI Express link status: speed in bits 0 to 3, lane count in bits 4 to 9.
  // Eight lanes give 0x82 on generation 2 and 0x83 otherwise; the mask keeps a larger count from
  // running into the bits above.
  put16(0x40, static_cast<uint16_t>((a.pcieLanes & 0x3F) << 4 | (m.generation == 2 ? 0x2 : 0x3)));
}

}  // namespace hwsim
