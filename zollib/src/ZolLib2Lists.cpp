// The entry lists behind the handles: adapters, their devices, volumes,
// member disks and hot spares; lookups, insertion, removal, counts and the
// handle checks of the compatibility requests.
#include <cstring>

#include "zollib/src/ZolLib2Internal.h"

namespace {

// Unlinks `entry` from a singly linked list; false when it is not there.
template <class T>
bool unlink(T **head, T *entry) {
  for (T **link = head; *link; link = &(*link)->PtrNext) {
    if (*link != entry) continue;
    *link = entry->PtrNext;
    return true;
  }
  return false;
}

template <class T>
void append(T **head, T *entry) {
  T **link = head;
  while (*link) link = &(*link)->PtrNext;
  *link = entry;
}

template <class T>
[[nodiscard]] uint32_t countList(const T *head) {
  uint32_t n = 0;
  for (; head; head = head->PtrNext) ++n;
  return n;
}

bool listsHaveTail(const ADAPTER_ENTRY *a) {
  for (const DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext)
    if (ZolIsUnreadTail(d->TailUnread)) return true;
  for (const RAID_PHYS_DISK *d = a->PtrHotSpareList; d; d = d->PtrNext)
    if (ZolIsUnreadTail(d->TailUnread)) return true;
  for (const RAID_VOLUME *v = a->PtrRaidVolumeList; v; v = v->PtrNext)
    if (v->HostAddressUnread) return true;
  return false;
}

}  // namespace

[[nodiscard]] QOV_STATUS GetAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, ADAPTER_ENTRY **out) {
  if (!handle) {
    ZOLTRACE(DBG_ERROR, "Adapter not found");
    return QOV_STATUS_ADAPTER_NOT_FOUND;
  }
  if ((*handle & ZOLLIB2_HANDLE_TYPE_MASK) != ZOLLIB2_HANDLE_TYPE_ADAPTER) {
    ZOLTRACE(DBG_ERROR, "Invalid handle 0x%x. Not an adapter handle", *handle);
    return QOV_STATUS_INVALID_HANDLE;
  }
  for (ADAPTER_ENTRY *a = state ? state->PtrAdapterList : nullptr; a; a = a->PtrNext) {
    if (a->Header.HandleNumber != *handle) continue;
    *out = a;
    if (a->UnreadableStatus) {
      ZOLTRACE(DBG_ERROR, "Adapter 0x%x could not be read at discovery", *handle);
      return ZolAnswerUnreadableAdapter(state, a);
    }
    return QOV_STATUS_SUCCESS;
  }
  *out = nullptr;
  ZOLTRACE(DBG_ERROR, "Adapter %d not found", *handle);
  return QOV_STATUS_ADAPTER_NOT_FOUND;
}

[[nodiscard]] QOV_STATUS GetDeviceEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, DEVICE_ENTRY **out,
                          ADAPTER_ENTRY **owner) {
  if (owner) *owner = nullptr;
  if (!handle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  for (ADAPTER_ENTRY *a = state ? state->PtrAdapterList : nullptr; a; a = a->PtrNext)
    for (DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext) {
      if (d->Header.HandleNumber != *handle) continue;
      *out = d;
      if (owner) *owner = a;
      return QOV_STATUS_SUCCESS;
    }
  return QOV_STATUS_INVALID_HANDLE;
}

[[nodiscard]] QOV_STATUS GetDeviceEntryByBusAddress(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle,
                                      DEVICE_ENTRY **out, uint32_t bus, uint32_t target, uint8_t lun) {
  *out = nullptr;
  if (!adapterHandle) return QOV_STATUS_INVALID_HANDLE;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  for (DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext)
    if (!ZolIsUnreadTail(d->TailUnread) && d->Bus == bus && d->TargetId == target && d->Lun == lun) {
      *out = d;
      return QOV_STATUS_SUCCESS;
    }
  return QOV_STATUS_INVALID_ADDRESS;
}

[[nodiscard]] QOV_STATUS GetDeviceEntryByDevHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle,
                                     DEVICE_ENTRY **out, uint16_t devHandle) {
  *out = nullptr;
  if (!adapterHandle) return QOV_STATUS_INVALID_HANDLE;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  for (DEVICE_ENTRY *d = a->PtrDeviceList; d; d = d->PtrNext)
    if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == devHandle && devHandle != 0xFFFF) {
      *out = d;
      return QOV_STATUS_SUCCESS;
    }
  return QOV_STATUS_INVALID_HANDLE;
}

[[nodiscard]] QOV_STATUS GetRaidVolumeEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, RAID_VOLUME **out,
                              ADAPTER_ENTRY **owner) {
  if (owner) *owner = nullptr;
  QOV_STATUS status = QOV_STATUS_INVALID_HANDLE;
  if (!handle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return status;
  }
  for (ADAPTER_ENTRY *a = state ? state->PtrAdapterList : nullptr; a && status; a = a->PtrNext)
    for (RAID_VOLUME *v = a->PtrRaidVolumeList; v; v = v->PtrNext) {
      if (v->Header.HandleNumber != *handle) continue;
      *out = v;
      if (owner) *owner = a;
      status = QOV_STATUS_SUCCESS;
      break;
    }
  ZOLTRACE(DBG_INFO, "GetRaidVolumeEntry status 0x%x", status);
  return status;
}

[[nodiscard]] QOV_STATUS GetRaidPhysDiskEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle, RAID_PHYS_DISK **out,
                                RAID_VOLUME **volume, ADAPTER_ENTRY **owner) {
  if (volume) *volume = nullptr;
  if (owner) *owner = nullptr;
  if (!handle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  QOV_STATUS status = QOV_STATUS_INVALID_HANDLE;
  for (ADAPTER_ENTRY *a = state ? state->PtrAdapterList : nullptr; a && status; a = a->PtrNext) {
    for (RAID_VOLUME *v = a->PtrRaidVolumeList; v && status; v = v->PtrNext)
      for (RAID_PHYS_DISK *d = v->PtrPhysDiskList; d; d = d->PtrNext) {
        if (d->Header.HandleNumber != *handle) continue;
        *out = d;
        if (volume) *volume = v;
        if (owner) *owner = a;
        status = QOV_STATUS_SUCCESS;
        break;
      }
    for (RAID_PHYS_DISK *d = a->PtrHotSpareList; d && status; d = d->PtrNext) {
      if (d->Header.HandleNumber != *handle) continue;
      *out = d;
      if (owner) *owner = a;
      status = QOV_STATUS_SUCCESS;
    }
  }
  ZOLTRACE(DBG_OUTPUT, "GetRaidPhysDiskEntry status 0x%x", status);
  return status;
}

// ---- insertion ----

namespace {
template <class T>
[[nodiscard]] QOV_STATUS allocEntry(ZOLLIB2_LIBRARY_EXTENSION *state, T **out, const char *failText) {
  *out = static_cast<T *>(ZOL_ALLOC(state, sizeof(T)));
  if (!*out) {
    ZOLTRACE(DBG_ERROR, "%s", failText);
    return QOV_STATUS_NO_MEMORY;
  }
  return QOV_STATUS_SUCCESS;
}
}  // namespace

[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, ADAPTER_ENTRY **out) {
  QOV_STATUS status = allocEntry(state, out, "Memory alloc fail. No memory");
  if (status) return status;
  append(&state->PtrAdapterList, *out);
  ++state->AdapterCount;
  ZOLTRACE(DBG_INFO, "Allocated memory and added new Adapter to list");
  return QOV_STATUS_SUCCESS;
}

namespace {
// Links a new zeroed entry at the end of one of the adapter's lists.
template <class T>
[[nodiscard]] QOV_STATUS addOnAdapter(ZOLLIB2_LIBRARY_EXTENSION *state, T **out, PTR_ZOLLIB2_HANDLE adapterHandle,
                        T *ADAPTER_ENTRY::*list, const char *failText, const char *addedText) {
  if (!adapterHandle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  status = allocEntry(state, out, failText);
  if (status) return status;
  append(&(a->*list), *out);
  ZOLTRACE(DBG_INFO, "%s", addedText);
  return QOV_STATUS_SUCCESS;
}
}  // namespace

[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddDeviceEntry(ZOLLIB2_LIBRARY_EXTENSION *state, DEVICE_ENTRY **out,
                                           PTR_ZOLLIB2_HANDLE adapterHandle) {
  return addOnAdapter(state, out, adapterHandle, &ADAPTER_ENTRY::PtrDeviceList, "Memory alloc fail. No memory",
                      "Allocated memory and added new Device to list");
}

[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_VOLUME **out,
                                          PTR_ZOLLIB2_HANDLE adapterHandle) {
  return addOnAdapter(state, out, adapterHandle, &ADAPTER_ENTRY::PtrRaidVolumeList, "Alloc failure. No memory",
                      "Allocated memory and added new RAID Vol to list");
}

[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddRaidPhysDisk(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_PHYS_DISK **out,
                                            PTR_ZOLLIB2_HANDLE volumeHandle) {
  if (!volumeHandle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  RAID_VOLUME *v = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volumeHandle, &v, nullptr);
  if (status) return status;
  status = allocEntry(state, out, "Memory alloc fail. No memory");
  if (status) return status;
  append(&v->PtrPhysDiskList, *out);
  ZOLTRACE(DBG_INFO, "Allocated memory and added new Phys Disk Entry to list");
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS ZolLib2DeviceListAddRaidHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, RAID_PHYS_DISK **out,
                                            PTR_ZOLLIB2_HANDLE adapterHandle) {
  return addOnAdapter(state, out, adapterHandle, &ADAPTER_ENTRY::PtrHotSpareList, "Memory alloc fail. No memory",
                      "Allocated memory and added new RAID Hot Spare");
}

// ---- removal ----

[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemoveDeviceEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle) {
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetDeviceEntry(state, handle, &d, &a);
  if (status) return status;
  if (!unlink(&a->PtrDeviceList, d)) return QOV_STATUS_FAILED;
  if (d->PPartitionLayout) ZOL_FREE(state, d->PPartitionLayout);
  ZOLTRACE(DBG_INFO, "Removing Device 0x%x from list", d->Header.HandleNumber);
  ZOL_FREE(state, d);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemoveRaidVolume(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle) {
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, handle, &v, &a);
  if (status) return status;
  while (v->PtrPhysDiskList) {
    ZOLLIB2_HANDLE h = v->PtrPhysDiskList->Header.HandleNumber;
    status = ZolLib2DeviceListRemovePhysDisk(state, &h);
    if (status) return status;
  }
  if (!unlink(&a->PtrRaidVolumeList, v)) return QOV_STATUS_FAILED;
  ZOLTRACE(DBG_INFO, "Removed RAID Vol 0x%x from list", v->Header.HandleNumber);
  ZOL_FREE(state, v);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemovePhysDisk(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle) {
  RAID_PHYS_DISK *d = nullptr;
  RAID_VOLUME *v = nullptr;
  QOV_STATUS status = GetRaidPhysDiskEntry(state, handle, &d, &v, nullptr);
  if (status) return status;
  if (!v) return QOV_STATUS_INVALID_HANDLE;  // a hot spare has no volume
  if (!unlink(&v->PtrPhysDiskList, d)) return QOV_STATUS_FAILED;
  ZOLTRACE(DBG_INFO, "Removed Phys Disk 0x%x from list", d->Header.HandleNumber);
  ZOL_FREE(state, d);
  return QOV_STATUS_SUCCESS;
}

[[nodiscard]] QOV_STATUS ZolLib2DeviceListRemoveHotSpare(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle,
                                           PTR_ZOLLIB2_HANDLE hotSpare) {
  if (!adapterHandle) return QOV_STATUS_INVALID_HANDLE;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetAdapterEntry(state, adapterHandle, &a);
  if (status) return status;
  for (RAID_PHYS_DISK *d = a->PtrHotSpareList; d && hotSpare; d = d->PtrNext) {
    if (d->Header.HandleNumber != *hotSpare) continue;
    unlink(&a->PtrHotSpareList, d);
    ZOLTRACE(DBG_INFO, "Removed Hot Spare 0x%x from list", d->Header.HandleNumber);
    ZOL_FREE(state, d);
    return QOV_STATUS_SUCCESS;
  }
  return QOV_STATUS_FAILED;
}

[[nodiscard]] QOV_STATUS ZolLib2RemoveAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, uint32_t adapterHandle) {
  for (ADAPTER_ENTRY *a = state->PtrAdapterList; a; a = a->PtrNext) {
    if (a->Header.HandleNumber != adapterHandle) continue;
    unlink(&state->PtrAdapterList, a);
    ZOL_FREE(state, a);
    --state->AdapterCount;
    return QOV_STATUS_SUCCESS;
  }
  return QOV_STATUS_ADAPTER_NOT_FOUND;
}

QOV_STATUS ZolLib2CreateEntryHeaderWithLun1(ZOLLIB2_LIBRARY_EXTENSION *state, ZOLLIB2_ENTRY_HEADER *header,
                                            uint32_t typeWord, uint32_t adapterIndex, uint32_t busIndex,
                                            uint32_t deviceIndex, uint8_t lun) {
  header->HandleNumber = (typeWord & ZOLLIB2_HANDLE_TYPE_MASK) + state->CurrentHandle;
  ++state->CurrentHandle;
  ZOLLIB2_INT_HANDLE &ih = header->IntDeviceHandle;
  ih.HandleNumber = header->HandleNumber;
  ih.HandleType = (typeWord | ZOLLIB2_INT_HANDLE_VERSION_1) & ~ZOLLIB2_INT_HANDLE_LUN_AS_LONGLONG;
  ih.AdapterIndex = adapterIndex;
  ih.BusIndex = busIndex;
  ih.DeviceIndex = deviceIndex;
  ih.Lun.AsByte = lun;
  ZOLTRACE(DBG_INFO, "Created Version 1 Header with LUN Info");
  ZOLTRACE(DBG_INFO, "HandleNumber 0x%x HandleType 0x%x AdapterIndex %u BusIndex %u DeviceIndex %u Lun %u",
           ih.HandleNumber, ih.HandleType, adapterIndex, busIndex, deviceIndex, lun);
  return QOV_STATUS_SUCCESS;
}

// ---- counts ----

[[nodiscard]] QOV_STATUS GetListedAdapterEntry(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE handle,
                                             ADAPTER_ENTRY **out) {
  QOV_STATUS status = GetAdapterEntry(state, handle, out);
  if (status) return status;
  if ((*out)->DeviceDiscoveryStatus == QOV_STATUS_SUCCESS) {
    // Lists a walk could not read past are built again once, at their
    // first count: a failure that has passed leaves them whole, one that
    // lasts leaves them as read, their unread places kept.
    if ((*out)->TailsRetried || !listsHaveTail(*out)) return QOV_STATUS_SUCCESS;
    (*out)->TailsRetried = 1;
    ZOLTRACE(DBG_INFO, "Adapter 0x%x: lists hold places that could not be read, discovering again", *handle);
    return ReDiscoverDevices(state, handle);
  }
  // Until the adapter's record is read (GetAdapterInfo) its firmware kind,
  // and with it what the lists should hold, is unknown.
  if (!(*out)->AdapterInfoValid) return (*out)->DeviceDiscoveryStatus;
  // Lists whose discovery broke off lack what came after the failure: a
  // count or a walk over them would answer for a part as for the whole.
  // They are built again (the handles of their entries renew; the old ones
  // name nothing any more); when that breaks off too, its status.
  ZOLTRACE(DBG_INFO, "Adapter 0x%x: device discovery failed with 0x%x, discovering again", *handle,
           (*out)->DeviceDiscoveryStatus);
  status = ReDiscoverDevices(state, handle);
  if (status) ZOLTRACE(DBG_ERROR, "Rediscovery of adapter 0x%x failed: 0x%x", *handle, status);
  return status;
}

[[nodiscard]] QOV_STATUS GetDeviceCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint32_t *count) {
  if (!adapterHandle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetListedAdapterEntry(state, adapterHandle, &a);
  *count = status ? 0 : countList(a->PtrDeviceList);
  ZOLTRACE(DBG_OUTPUT, "Device count: %d", *count);
  return status;
}

[[nodiscard]] QOV_STATUS GetRaidVolumeCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint32_t *count) {
  if (!adapterHandle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetListedAdapterEntry(state, adapterHandle, &a);
  *count = status ? 0 : countList(a->PtrRaidVolumeList);
  ZOLTRACE(DBG_OUTPUT, "RAID Vol count %d", *count);
  return status;
}

[[nodiscard]] QOV_STATUS GetRaidPhysDiskCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE volumeHandle, uint32_t *count) {
  if (!volumeHandle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volumeHandle, &v, &a);
  // The volume's own handle would not outlive a new discovery: a volume of
  // lists that broke off is counted by no one.
  if (status == QOV_STATUS_SUCCESS) status = a->DeviceDiscoveryStatus;
  *count = status ? 0 : countList(v->PtrPhysDiskList);
  ZOLTRACE(DBG_OUTPUT, "RAID Phys Disk count %d", *count);
  return status;
}

[[nodiscard]] QOV_STATUS GetHotSpareCount(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle, uint32_t *count) {
  if (!adapterHandle) {
    ZOLTRACE(DBG_ERROR, "Invalid handle");
    return QOV_STATUS_INVALID_HANDLE;
  }
  ADAPTER_ENTRY *a = nullptr;
  QOV_STATUS status = GetListedAdapterEntry(state, adapterHandle, &a);
  *count = status ? 0 : countList(a->PtrHotSpareList);
  ZOLTRACE(DBG_OUTPUT, "Hot Spare count %d", *count);
  return status;
}

// ---- validation ----

[[nodiscard]] QOV_STATUS ValidateDeviceHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle,
                                PTR_ZOLLIB2_HANDLE handle, uint16_t *devHandle) {
  DEVICE_ENTRY *d = nullptr;
  ADAPTER_ENTRY *owner = nullptr;
  if (GetDeviceEntry(state, handle, &d, &owner) == QOV_STATUS_SUCCESS) {
    if (!adapterHandle || owner->Header.HandleNumber != *adapterHandle) return QOV_STATUS_FAILED;
    const QOV_STATUS membership = ZolSettleMembership(state, d, owner);
    if (membership) return membership;
    if (d->DeviceType != ZolLib2DeviceTypeDisk && d->DeviceType != ZolLib2DeviceTypeSmrDisk) return QOV_STATUS_FAILED;
    *devHandle = d->DeviceInfo.DriverDeviceInfo.InternalDevHandle;
    return QOV_STATUS_SUCCESS;
  }
  RAID_PHYS_DISK *disk = nullptr;
  QOV_STATUS status = GetRaidPhysDiskEntry(state, handle, &disk, nullptr, &owner);
  if (status) return status;
  if (!adapterHandle || owner->Header.HandleNumber != *adapterHandle) return QOV_STATUS_FAILED;
  // The disk's firmware handle is known from the entry's making; its driver
  // information, filled from the identity pages, may not have been read.
  return ZolPhysDiskDevHandle(disk, devHandle);
}

[[nodiscard]] QOV_STATUS ValidateVolumeHandle(ZOLLIB2_LIBRARY_EXTENSION *state, PTR_ZOLLIB2_HANDLE adapterHandle,
                                PTR_ZOLLIB2_HANDLE volume, uint16_t *devHandle) {
  RAID_VOLUME *v = nullptr;
  ADAPTER_ENTRY *owner = nullptr;
  QOV_STATUS status = GetRaidVolumeEntry(state, volume, &v, &owner);
  if (status) return status;
  if (!adapterHandle || owner->Header.HandleNumber != *adapterHandle) return QOV_STATUS_FAILED;
  *devHandle = v->VolDevHandle;
  return QOV_STATUS_SUCCESS;
}

void TrimString(char *text) {
  if (!text) return;
  size_t lead = 0;
  while (text[lead] == ' ') ++lead;
  if (lead) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
}
