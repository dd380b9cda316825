// Controller processors: one parsed command bound to one controller for the
// time the command runs. For a RAID controller the processor first checks
// that the controller answers and that its firmware and this program are
// compatible; then it obtains the command's processor from the root
// registry and runs it.
//
// The classes form a tree over one virtual CpController part; only
// VorUriHwrCpController (RAID controllers, type 7) and ITCpController (IR
// and IT adapters, type 15) are ever made by CpControllerFactory, and a
// command without controller gets a plain CpController (type 0). Callers
// hold and delete them through the CpController part.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/CBFunctor.h"
#include "model/discovery/ControllerMgmt.h"

class CommandProcessor;
class Controller;
class ParsedObject;

class CpController {
 public:
  // Keeps both; the command belongs to the controller processor from now on.
  CpController(Controller* controller, ParsedObject* command);
  CpController(const CpController&) = delete;
  CpController& operator=(const CpController&) = delete;

  // The controller type the sub-registry's creators receive: 0 here.
  [[nodiscard]] virtual int getType() const;
  // Runs the command: the controller checks, then the processor (kept for
  // a later run). The processor's status; -1 when a check or the processor
  // lookup failed; the read's status when the controller information
  // cannot be read (the read named first).
  [[nodiscard]] virtual int execute();
  // Whether the last run stopped at the controller checks: no processor
  // ran, so its status is no answer of the command (no count).
  bool stoppedAtChecks() const { return stoppedAtChecks_; }
  virtual Controller* getController() const;
  // Deletes the command, then the processor.
  virtual ~CpController();

  bool isFinished() const;
  ParsedObject* getCommand() const { return command_; }
  // The controller was named by a number that an earlier controller's
  // failed vendor query leaves in doubt (that controller's number and the
  // query's status): execute then fails and sends nothing.
  void setNumberInDoubt(std::uint8_t unreadIndex, int status);
  // The refusal of a controller that could not be read, of an adapter
  // whose events could not be enabled, or of a controller whose number
  // rests on one that could not be read: printed, the failure's status; 0
  // when it can be served.
  [[nodiscard]] int refuseIfUnserved() const;
  // A controller that its library lists but could not read at discovery
  // (readStatus, never 0): named with the status in its status block
  // (object syntax) or on a line of its own; the answer is that status,
  // whole (the run's exit takes what fits in a process status).
  [[nodiscard]] static int refuseUnreadable(int readStatus, std::uint8_t index);
  // An adapter whose events could not be enabled at start-up: named as the
  // run names it, in its status block or on a line of its own; the answer
  // is the arming's status.
  [[nodiscard]] static int refuseUnarmed(const ControllerMgmt::ArmingFailure& failure, std::uint8_t index);

  // --- Drive firmware held in memory (a drive image inside a controller
  // image); the drive and enclosure commands define these ---
  // Diagnostic unlock of a solid-state drive: 0 unlocked, 1 failed.
  [[nodiscard]] int unlockSsd(std::uint16_t deviceId);
  // The drive's configuration-drive-unique record (3584 bytes); writing
  // takes its part from byte 512 on (3072 bytes). 0 or 1.
  [[nodiscard]] int readSsdCdu(std::uint16_t deviceId, std::uint8_t* record3584);
  [[nodiscard]] int writeSsdCdu(std::uint16_t deviceId, const std::uint8_t* data3072);
  // Writes the customer ids back and checks them: 0, 1, or -1 when the ids
  // read back differ.
  [[nodiscard]] int restoreSsdOemIds(std::uint16_t deviceId, std::uint32_t mainId, std::uint32_t subId);
  // Brings the drive's customer ids in line with the image's: 0 or -1 with
  // *error; *changed is 1 when the drive's ids were rewritten (the caller
  // restores *previousMain and *previousSub after the download).
  [[nodiscard]] int applyImageOemIdsToSsd(const std::uint8_t* image, std::uint16_t deviceId, std::uint32_t imageLength,
                            std::uint32_t* previousMain, std::uint32_t* previousSub, std::uint8_t* changed,
                            std::string* error);
  [[nodiscard]] int applyImageFileOemIdsToSsd(const std::string& path, std::uint16_t deviceId, std::uint32_t* previousMain,
                                std::uint32_t* previousSub, std::uint8_t* changed, std::string* error);
  // The announcement and the transfers of an image held in memory; 0 or a
  // status, *error the last message.
  [[nodiscard]] int prepareMicrocodeDownload(std::uint16_t deviceId, const std::uint8_t* image, std::uint32_t size, std::uint8_t mode,
                               std::uint8_t activation, std::string* error);
  [[nodiscard]] int downloadMicrocodeSegmented(std::uint16_t deviceId, const std::uint8_t* image, std::uint32_t size,
                                 std::uint8_t unused, std::uint8_t interfaceType, std::uint8_t bridge,
                                 std::uint8_t activation, std::string* error);
  [[nodiscard]] int downloadMicrocode(std::uint16_t deviceId, const std::uint8_t* image, std::uint32_t size,
                        std::uint8_t interfaceType, std::string* error);
  [[nodiscard]] int sendScsiPassThrough(std::uint16_t deviceId, std::uint8_t cdbLength, const std::uint8_t* cdb,
                          std::uint32_t length, void* data, std::string* error);

 private:
  // 0 when the RAID controller may take the command, else the result of
  // execute.
  [[nodiscard]] int checkRaidController();

  Controller* controller_;
  ParsedObject* command_;
  CommandProcessor* processor_ = nullptr;
  int doubtStatus_ = 0;
  std::uint8_t doubtIndex_ = 0;
  bool stoppedAtChecks_ = false;
};

class OemCpController : public virtual CpController {
 public:
  OemCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~OemCpController() override;
};

class ProtocolCpController : public virtual CpController {
 public:
  ProtocolCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~ProtocolCpController() override;
};

class RAIDCpController : public virtual CpController {
 public:
  RAIDCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~RAIDCpController() override;
};

class QovCpController : public OemCpController {
 public:
  QovCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~QovCpController() override;
};

class SasCpController : public ProtocolCpController {
 public:
  SasCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~SasCpController() override;
};

class HwrCpController : public RAIDCpController {
 public:
  HwrCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~HwrCpController() override;
};

// A RAID controller of libambrisol.
class VorUriHwrCpController : public QovCpController, public SasCpController, public HwrCpController {
 public:
  VorUriHwrCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~VorUriHwrCpController() override;

  static CpController* create(Controller* controller, ParsedObject* command);
};

// An IR or IT adapter.
class ITCpController : public QovCpController {
 public:
  ITCpController(Controller* controller, ParsedObject* command);
  [[nodiscard]] int getType() const override;
  ~ITCpController() override;

  static CpController* create(Controller* controller, ParsedObject* command);
};

// Controller types of the controller processors.
inline constexpr int kCpTypeNoController = 0;
inline constexpr int kCpTypeRaid = 7;
inline constexpr int kCpTypeAdapter = 15;

using CpControllerCreator = CBFunctor2wRet<Controller*, ParsedObject*, CpController*>;

// Makes the controller processor of a controller by its class type.
class CpControllerFactory {
 public:
  static constexpr std::uint16_t kSlots = 32;

  // The process-wide factory, every slot empty at first use.
  static CpControllerFactory* getInstance();

  // Replaces the creator of the type; a type of 32 or more is refused.
  virtual void registerCreator(std::uint16_t controllerType, const CpControllerCreator& creator);
  // A new controller processor (owned by the caller) for the controller's
  // type (Controller::getType), or null when no creator serves it.
  virtual CpController* create(Controller* controller, ParsedObject* command);

 protected:
  CpControllerFactory() = default;
  ~CpControllerFactory() = default;

 private:
  CpControllerCreator creators_[kSlots];
};

template <class X>
class CpControllerRegistration {
 public:
  CpControllerRegistration();
  virtual ~CpControllerRegistration() = default;
};

// Registers the creators of VorUriHwrCpController (7) and ITCpController
// (15), once per process.
void registerControllerProcessors();
