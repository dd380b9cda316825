// SES enclosure services: diagnostic pages through the SCSI pass-through,
// the configuration, status, threshold and shutdown commands of the ENCL
// group, and the enclosure list and locate firmware commands.
#ifndef AMBRISOL_AB_ENCLOSURE_H
#define AMBRISOL_AB_ENCLOSURE_H

#include <stdint.h>

#include "ambrisol/AbEnclTopoRecords.h"
#include "ambrisol/AbLibCommand.h"

struct QdxEnclList;

extern "C" {

[[nodiscard]] uint32_t GetEnclosurePages(uint32_t ctrlId, uint16_t enclDeviceId, uint8_t pageCode, uint16_t length, void *dst);
[[nodiscard]] uint32_t SetEnclosurePages(uint32_t ctrlId, uint16_t enclDeviceId, uint16_t length, const void *src);
[[nodiscard]] uint32_t FireEnclConfig(uint32_t ctrlId, uint16_t enclDeviceId, AB_ENCL_CONFIG_S *cfg);
// Byte offset of individual element `index` of `type` in the status,
// control and threshold pages; 0 when not found.
[[nodiscard]] uint32_t SESEnclGetElemOffset(const AB_ENCL_CONFIG_S *cfg, uint8_t type, uint8_t index);
uint32_t FillEnclStatus(const AB_ENCL_CONFIG_S *cfg, AB_ENCL_STATUS_S *rec, const uint8_t *statusPage);
uint32_t FillEnclStatusEx(const AB_ENCL_CONFIG_S *cfg, AB_ENCL_STATUS_EX_S *rec, const uint8_t *statusPage);
// Counts one element status code (1..7) into counters[code - 1].
void FillEnclElemHealth(uint32_t statusCode, uint16_t counters[8]);
void SwapBytes(const uint8_t *src, uint8_t *dst, uint32_t n);
[[nodiscard]] uint32_t GetEnclStatusFunc(uint32_t ctrlId, uint16_t enclDeviceId, uint32_t size, void *rec);
[[nodiscard]] uint32_t GetEnclStatusExFunc(uint32_t ctrlId, uint16_t enclDeviceId, uint32_t size, void *rec);
[[nodiscard]] uint32_t ShutdownEnclFunc(uint32_t ctrlId, uint16_t enclDeviceId);
[[nodiscard]] uint32_t GetEnclListFunc(uint32_t ctrlId, QdxEnclList *out);

[[nodiscard]] uint32_t GetEnclList(AB_LIB_CMD_PARAM_S *p);      // 1/5
[[nodiscard]] uint32_t GetEnclConfig(AB_LIB_CMD_PARAM_S *p);    // 8/0
[[nodiscard]] uint32_t GetEnclStatus(AB_LIB_CMD_PARAM_S *p);    // 8/1
[[nodiscard]] uint32_t SetEnclElement(AB_LIB_CMD_PARAM_S *p);   // 8/2
[[nodiscard]] uint32_t LocateEncl(AB_LIB_CMD_PARAM_S *p);       // 8/3
[[nodiscard]] uint32_t ShutdownEncl(AB_LIB_CMD_PARAM_S *p);     // 8/4
[[nodiscard]] uint32_t GetEnclStatusEx(AB_LIB_CMD_PARAM_S *p);  // 8/5
[[nodiscard]] uint32_t GetEnclElement(AB_LIB_CMD_PARAM_S *p);   // 8/6
}

#endif
