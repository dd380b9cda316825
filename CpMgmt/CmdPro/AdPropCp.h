// -AdpGetProp / -AdpSetProp: one adapter property read or changed. Most
// properties are fields of the controller properties record, reached
// through the model's Adapter (which keeps the record and writes it back
// once at the end of a set); a few use commands of their own.
#pragma once

#include <cstdint>
#include <string>

#include "CpMgmt/CmdPro/LegacyProcessorFrame.h"

class Adapter;
class AdpPropertyPo;

class AdpPropertyCp : public LegacyProcessor<AdpPropertyCp> {
 public:
  static constexpr unsigned short kCommandTokens[] = {8, 9};

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  [[nodiscard]] int sendDcmd(std::uint32_t opcode, void* data, CpController* controller);
  // 0 when write-back caching is possible now; kWriteBackNotPossible with
  // the reason printed; kWriteBackUnknown when the battery or the virtual
  // drives could not be read (printed with the status, kept in
  // writeBackUnread()), so that nothing can be said.
  static constexpr int kWriteBackNotPossible = -1;
  static constexpr int kWriteBackUnknown = -2;
  [[nodiscard]] int isWriteBackPossible(CpController* controller);
  int writeBackUnread() const { return writeBackUnread_; }

 private:
  // Each returns the running status; *done is set by rows that end the
  // command at once (their result in the return value).
  [[nodiscard]] int get(CpController* controller, Adapter* adapter, const AdpPropertyPo& record, int status, bool* done);
  [[nodiscard]] int set(CpController* controller, Adapter* adapter, const AdpPropertyPo& record, int status,
          std::string* success, bool* done);

  std::uint8_t index_ = 0;
  // The status of the read that left write back unknown (-1: none sent).
  int writeBackUnread_ = -1;
  std::uint8_t info_[2384] = {};
  bool infoRead_ = false;
  // The performance-tuning rows take their form from the OEM id; one that
  // could not be read (oemStatus_) decides no form.
  std::uint32_t oem_ = 0;
  int oemStatus_ = 0;
};
