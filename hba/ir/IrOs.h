// The IR library's names for the OS seam both libraries share.
#ifndef HBA_IR_IR_OS_H
#define HBA_IR_IR_OS_H

#include "hba/common/HbaOs.h"

namespace ir {

using IR_OS_PORT = hba::HBA_OS_PORT;
inline const IR_OS_PORT &kIrRealOsPort = hba::kRealOsPort;
inline const IR_OS_PORT &IrOsPort() { return hba::OsPort(); }
inline void IrSetOsPort(const IR_OS_PORT *port) { hba::SetOsPort(port); }
inline void *IrAllocLow(size_t size) { return hba::AllocLow(size); }
inline void IrFreeLow(void *p) { hba::FreeLow(p); }
inline uint32_t IrLowAddress(const void *p) { return hba::LowAddress(p); }

}  // namespace ir

#endif
