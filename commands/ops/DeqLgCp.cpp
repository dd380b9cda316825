#include "commands/ops/DeqLgCp.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/element/Adapter.h"
#include "cli/frontend/CmdObject.h"
#include "cli/framework/CpController.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "cli/frontend/KeyValue.h"
#include "model/manager/RaidManager.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "model/element/ReportValues.h"

namespace {

constexpr std::uint32_t kTermLogRead = 0x01090200;
constexpr const char* kReadError = "Error reading firmware term log data.\n";
constexpr const char* kWriteFailed = "File write failed.";

}  // namespace

CommandProcessor* DeqLgCp::create(unsigned short) { return new (std::nothrow) DeqLgCp; }

[[gnu::hot]] ArrayList<unsigned short>* DeqLgCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_CTRL_DQLOG);
  return ids;
}

std::uint64_t DeqLgCp::dataLength(const std::uint8_t* header) {
  std::uint32_t base = 0, unit = 0;
  std::memcpy(&base, header + 20, 4);
  std::memcpy(&unit, header + 24, 4);
  return static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(unit) * header[28];
}

int DeqLgCp::readTermLog(std::uint32_t size, std::uint32_t mbox0, std::uint32_t part, void* buffer,
                         Controller* controller) {
  return ctrlcmd::sendDcmd(controller, kTermLogRead, mbox0, part, 0, buffer, size);
}

int DeqLgCp::process(CpController* controller, ParsedObject* parsed) {
  Controller* ctrl = ops::controllerOf(controller);
  CmdObject* command = ops::commandOf(parsed);
  RaidManager* manager = nullptr;
  Adapter* adapter = nullptr;
  if (ctrl != nullptr) manager = RaidManager::getInstance(ctrl);
  int status = -1;
  if (manager != nullptr) {
    status = manager->refresh();
    if (status == 0) status = manager->getAdapter(&adapter);
  }
  if (status != 0 || adapter == nullptr) return report(status != 0 ? status : -1, "Failed to Communicate with the Controller");
  int supported = 0;
  if (adapter->isDequeueLogSupported(&supported) != 0 || supported != 1)
    return report(-1, "This feature is not supported");

  // Every FILE item of the bag is visited: the last one wins.
  std::string path;
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);
  for (std::uint32_t i = 0; i < options.size(); ++i) {
    const KeyValue* item = options.itemAt(static_cast<int>(i));
    if (item != nullptr && item->getKey() == TOKEN_FILEPATH) path = item->getText();
  }
  if (command == nullptr || command->getCommandId() != TOKEN_SHOW) return report(0, "");

  std::uint8_t header[kHeaderSize] = {};
  status = readTermLog(kHeaderSize, 0, 1, header, ctrl);
  if (status != 0) {
    report(1, report::termLogUnread(status) + "\n");
    return status;
  }

  const std::uint64_t length = dataLength(header);
  // A header announcing no data, or more than can sensibly be read, is no
  // log this command can copy.
  if (length == 0 || length > kMaxDataLength) {
    // Said apart from a failed read: the header was read and is what refuses.
    report(1, "The firmware term log header gives a data length that cannot be copied.");
    return -1;
  }
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[length]());
  if (!data) {
    report(1, kReadError);
    return -1;
  }

  // The log is written beside the user's file and takes its place only
  // when whole: a failed read or write leaves the old file as it was.
  ReplacementFile file;
  if (!path.empty()) {
    if (!file.open(path)) return report(-1, "Failed to open file " + fileOpenFailureDetail(path, file.error()) + ".");
    if (!file.write(header, kHeaderSize)) {
      report(-1, kWriteFailed);
      return -1;
    }
  }
  status = readTermLog(static_cast<std::uint32_t>(length), 0, 2, data.get(), ctrl);
  if (status != 0) {
    report(1, report::termLogUnread(status) + "\n");
    return status;
  }
  if (file.isOpen() && (!file.write(data.get(), static_cast<std::size_t>(length)) || !file.commit())) {
    report(-1, kWriteFailed);
    return -1;
  }
  return 0;
}
