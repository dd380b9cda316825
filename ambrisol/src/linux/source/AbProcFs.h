// The /proc routines of the library: the adapter map of a driver family,
// the driver version and release date, and adding or removing single
// SCSI devices through "/proc/scsi/scsi".
#ifndef AMBRISOL_AB_PROC_FS_H
#define AMBRISOL_AB_PROC_FS_H

#include <dirent.h>
#include <stdint.h>

#include "ambrisol/src/common/source/AbDiscovery.h"
#include "ambrisol/AbConfigRecords.h"

extern "C" {

// Fills up to 64 adapters from "<proc directory>/hba_map/<host>/bus_devfn",
// one for each entry of the map in its order. An entry whose file cannot be
// read keeps its place with only its host number: unread[i] is then the
// status of that read (0x8023), else 0. A map that cannot be listed gives
// 0x8023 and count 0; one that is not there, 0 and count 0.
[[nodiscard]] uint32_t ab_proc_get_adapter_map(AB_ADAPTER_REC *table, uint32_t *count, uint32_t family,
                                               uint32_t *unread);
// 0 for names beginning with '.', else 1.
[[nodiscard]] int filter(const struct dirent *entry);
// Release date (20-byte field) / version (32-byte field) from the family's
// driver; when the driver does not answer the field stays empty and the
// ioctl's failure is returned, else 0.
[[nodiscard]] uint32_t ab_proc_get_release_date(char *buf, uint32_t family);
[[nodiscard]] uint32_t ab_proc_get_driver_version(char *buf, uint32_t family);
[[nodiscard]] uint32_t ab_proc_add_new_ld(uint32_t ctrlId, int32_t ldCount);
[[nodiscard]] uint32_t ab_proc_delete_ld(uint32_t targetId, const AB_OS_DRIVE_DIST_S *dist);
}

// scandir of a path under the platform root; -1 on failure.
[[nodiscard]] int ABScanDir(const char *path, struct dirent ***list, int (*keep)(const struct dirent *));

#endif
