// The provider of a run-time loaded controller library: loads the library
// through the system services, binds its command entry point, initialises
// it, and turns each Qdx request into one library command record.
//
// AmbrisolQdxDp is the provider of libambrisol. It is created on first use
// (discovery), never destroyed, and carries every request of the RAID
// library's controllers:
//
//   Controller::execute(request) -> AmbrisolQdxDp::execute
//     -> record {group 6, command 3 (firmware/driver), 0 (SCSI), 1 (SMP),
//        2 (STP)} -> ProcessLibCommand
#pragma once

#include <cstdint>

#include "cli/services/ResultFunction.h"
#include "model/provider/QdxDataProvider.h"

struct AB_LIB_CMD_PARAM_S;
class DcdbQdxDpParams;
class QdxDpParams;
class SMPQdxDpParams;
class StpQdxDpParams;
class System;

class AmbrisolDp : public QdxDataProvider {
 public:
  // Loads lib<libraryName>.so through system (the process's SystemVmware
  // when null). When loading or binding fails the provider still exists and
  // answers 1 to every record.
  AmbrisolDp(const char* libraryName, const char* entryPointName, System* system = nullptr);
  ~AmbrisolDp() override;

  // The entry point's status for the record, or 1 when none is bound.
  [[nodiscard]] int processCommand(AB_LIB_CMD_PARAM_S* record);
  bool isBound() const { return entry_ != nullptr; }
  // The status of the library's last initialisation (0 before any): a
  // library that found no controller (0x8002) refuses its list as one that
  // failed to initialise does, and only the status tells them apart.
  int getInitStatus() const { return initStatus_; }

  [[nodiscard]] int handleDcmd(DpParams* request) override;
  [[nodiscard]] int handleScsi(DpParams* request) override;
  [[nodiscard]] int handleDriver(DpParams* request) override;
  [[nodiscard]] int handleStp(DpParams* request) override;
  [[nodiscard]] int handleSmp(DpParams* request) override;

 private:
  [[nodiscard]] int handle(DpParams* request, bool asDriver);
  [[nodiscard]] int sendCommand(QdxDpParams* request, std::uint32_t ctrlId);
  [[nodiscard]] int sendScsi(DcdbQdxDpParams* request, std::uint32_t ctrlId);
  [[nodiscard]] int sendSmp(SMPQdxDpParams* request, std::uint32_t ctrlId);
  [[nodiscard]] int sendStp(StpQdxDpParams* request, std::uint32_t ctrlId);

  System* system_;
  void* handle_ = nullptr;
  ResultFunction<int(AB_LIB_CMD_PARAM_S*)> entry_ = nullptr;
  int initStatus_ = 0;
};

class AmbrisolQdxDp : public AmbrisolDp {
 public:
  // The provider of libambrisol, created (and the library loaded and
  // initialised) on the first call; lives until the process ends.
  static AmbrisolQdxDp* getInstance();
  // The same provider for id type 0 (RAID-library controllers) and 0xFF;
  // null for other id types.
  static AmbrisolQdxDp* getInstanceForIdType(std::uint8_t idType);
  // Whether the RAID provider can be had (pass-through requests need it).
  static bool isAvailable() { return getInstanceForIdType(0xFF) != nullptr; }

 private:
  AmbrisolQdxDp();
};
