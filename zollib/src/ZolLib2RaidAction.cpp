// RAID ACTION: the one builder of every request that changes or asks the
// integrated-RAID firmware, and its public forms.
#include <cstring>

#include "zollib/src/ZolLib2Internal.h"

namespace {

enum class Target { Volume, Disk, Adapter };

struct ActionRow {
  uint8_t code;
  Target target;
};
constexpr ActionRow kActions[] = {
    {0x01, Target::Volume}, {0x02, Target::Adapter}, {0x03, Target::Volume}, {0x0A, Target::Disk},
    {0x0B, Target::Disk},   {0x0F, Target::Disk},    {0x11, Target::Volume}, {0x1D, Target::Adapter},
    {0x1E, Target::Disk},   {0x21, Target::Volume},  {0x22, Target::Volume}, {0x23, Target::Adapter},
    {0x81, Target::Adapter},
};

// The PCIe flash card wants its own marker on the actions that change
// volumes and hot spares.
inline constexpr uint32_t kFlashCardMarker = 0x00000057;
bool marksFlashCard(uint8_t action) { return action == 0x02 || action == 0x03 || action == 0x1D || action == 0x1E; }

#if defined(ZOLLIB2_GEN2)
inline constexpr uint32_t kRaidActionTimeout = 60;
#else
inline constexpr uint32_t kRaidActionTimeout = 120;
#endif

}  // namespace

[[nodiscard]] QOV_STATUS SendRaidActionRequest(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, uint8_t action,
                                 uint32_t actionData, void *replyData, void *buffer, uint32_t *size) {
  const ActionRow *row = nullptr;
  for (const ActionRow &r : kActions)
    if (r.code == action) row = &r;
  if (!row) return QOV_STATUS_UNKNOWN_RAID_ACTION;
  Mpi2RaidActionRequest frame{};
  frame.Action = action;
  frame.Function = kMpi2FunctionRaidAction;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = QOV_STATUS_SUCCESS;
  if (row->target == Target::Volume) {
    RAID_VOLUME *v = nullptr;
    status = GetRaidVolumeEntry(state, handle, &v, &a);
    if (status) return status;
    frame.VolDevHandle = v->VolDevHandle;
  } else if (row->target == Target::Disk) {
    RAID_PHYS_DISK *d = nullptr;
    status = GetRaidPhysDiskEntry(state, handle, &d, nullptr, &a);
    if (status) return status;
    frame.PhysDiskNum = d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum;
  } else {
    status = GetAdapterEntry(state, handle, &a);
    if (status) return status;
  }
  if ((state->DiscoveryFlags & ZOLLIB2_DISC_FLAG_PCIESSD) && a->SSSDiscoveryFlag && marksFlashCard(action))
    frame.Reserved3 = kFlashCardMarker;
  frame.ActionDataWord = actionData;
  ZolRequestSpec call;
  call.frame = &frame;
  call.frameLength = sizeof frame;
  call.sglOffset = sizeof frame;
  call.replySize = 64;
  call.timeout = kRaidActionTimeout;
  if (buffer && size) {
    call.dataOut = buffer;
    call.dataOutLength = *size;
  }
  uint8_t reply[64] = {};
  uint32_t replyLength = sizeof reply;
  status = ZolSendRequest(state, &a->Header.HandleNumber, call, reply, &replyLength, nullptr);
  if (status) return status;
  uint16_t ioc = 0;
  std::memcpy(&ioc, reply + kMpi2ReplyIocStatus, 2);
  if (ioc != 0) {
    ZOLTRACE(DBG_ERROR, "RAID Action Failed");
    return QOV_STATUS_RAID_ACTION_FAILED;
  }
  if (replyData) std::memcpy(replyData, reply + offsetof(Mpi2RaidActionReply, ActionData), 24);
  if (buffer && size) *size = 0;
  return QOV_STATUS_SUCCESS;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2SendRaidAction(PTR_ZOLLIB2_HANDLE handle, uint8_t action, uint32_t actionData,
                                            void *replyData, void *buffer, uint32_t *size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return SendRaidActionRequest(gPtrLibraryExtension, handle, action, actionData, replyData, buffer, size);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2PhysDiskSetOfflineOnline(PTR_ZOLLIB2_HANDLE disk, uint8_t action) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return SendRaidActionRequest(gPtrLibraryExtension, disk, action, 0, nullptr, nullptr, nullptr);
}

// ---- background functions and activation ----

namespace {

// The firmware's function byte, or 0xFF for a type outside the table.
uint8_t functionByte(ZOLLIB2_RAID_FUNCTION_TYPE function) {
  switch (function) {
    case ZolLib2RaidFunctionBackgroundInit: return 0;
    case ZolLib2RaidFunctionOCE: return 1;
    case ZolLib2RaidFunctionConsistencyCheck: return 2;
    default: return 0xFF;
  }
}

uint8_t flagsByte(ZOLLIB2_RAID_FUNCTION_FLAGS flags, bool start) {
  if (start) return flags == ZolLib2RaidFunctionFlagsStartNew ? 0 : flags == ZolLib2RaidFunctionFlagsStartResume ? 1 : 0xFF;
  return flags == ZolLib2RaidFunctionFlagsStopAbort ? 0 : flags == ZolLib2RaidFunctionFlagsStopPause ? 1 : 0xFF;
}

[[nodiscard]] QOV_STATUS runFunction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                       ZOLLIB2_RAID_FUNCTION_FLAGS flags, bool start, void *data, uint32_t size) {
  ZOLLIB2_RAID_VOLUME_INFO info{};
  uint32_t infoSize = sizeof info;
  // A RAID function needs neither the volume's names nor its host address,
  // but its progress.
  QOV_STATUS status =
      ZolStatusBeyondNamesWithProgress(state, GetRaidVolumeInfo(state, volume, 0, nullptr, 0, &info, &infoSize), info);
  if (status) return status;
  const uint8_t f = functionByte(function), g = flagsByte(flags, start);
  if (f == 0xFF || g == 0xFF) return QOV_STATUS_UNKNOWN_RAID_ACTION;
  const uint32_t word = static_cast<uint32_t>(f) | static_cast<uint32_t>(g) << 8;
  uint32_t dataSize = size;
  return SendRaidActionRequest(state, volume, start ? 0x21 : 0x22, word, nullptr, start && data ? data : nullptr,
                               start && data ? &dataSize : nullptr);
}

}  // namespace

[[nodiscard]] QOV_STATUS StartRaidFunction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                             ZOLLIB2_RAID_FUNCTION_TYPE function, ZOLLIB2_RAID_FUNCTION_FLAGS flags, void *data,
                             uint32_t size) {
  return runFunction(state, volume, function, flags, true, data, size);
}

[[nodiscard]] QOV_STATUS StopRaidFunction(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume,
                            ZOLLIB2_RAID_FUNCTION_TYPE function, ZOLLIB2_RAID_FUNCTION_FLAGS flags) {
  return runFunction(state, volume, function, flags, false, nullptr, 0);
}

[[nodiscard]] QOV_STATUS ActivateVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volume) {
  ZOLLIB2_RAID_VOLUME_INFO info{};
  uint32_t infoSize = sizeof info;
  QOV_STATUS status =
      ZolStatusBeyondNamesWithProgress(state, GetRaidVolumeInfo(state, volume, 0, nullptr, 0, &info, &infoSize), info);
  if (status == QOV_STATUS_SUCCESS && !info.RaidStatus.VolumeInactive) {
    ZOLTRACE(DBG_ERROR, "Volume already active");
    status = QOV_STATUS_RAID_ACTIVATING_AN_ACTIVE_VOLUME;
  } else if (status == QOV_STATUS_SUCCESS) {
    status = SendRaidActionRequest(state, volume, 0x11, 0, nullptr, nullptr, nullptr);
  }
  ZOLTRACE(DBG_OUTPUT, "Activate Volume: Status 0x%x", status);
  return status;
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2StartRaidFunction(PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                               ZOLLIB2_RAID_FUNCTION_FLAGS flags, void *data, uint32_t size) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return StartRaidFunction(gPtrLibraryExtension, volume, function, flags, data, size);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2StopRaidFunction(PTR_ZOLLIB2_HANDLE volume, ZOLLIB2_RAID_FUNCTION_TYPE function,
                                              ZOLLIB2_RAID_FUNCTION_FLAGS flags) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return StopRaidFunction(gPtrLibraryExtension, volume, function, flags);
}

extern "C" [[nodiscard]] QOV_STATUS ZolLib2ActivateRaidVolume(PTR_ZOLLIB2_HANDLE volume) {
  ZOLTRACE(DBG_EXTRA, "Entering...");
  return ActivateVolume(gPtrLibraryExtension, volume);
}
