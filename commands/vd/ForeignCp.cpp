/*
 * Runs the commands on foreign configurations: show, delete, preview and import. process first
 * calls prepare, which refreshes the RaidManager, fills the capability fields, sends a security
 * key if one was given and counts the foreign configurations; the handlers rely on those fields
 * and on currentRaidManager being set. Each outcome then goes through setResult, directly or by
 * way of changeResult, which chooses the description and returns the status unchanged.
 */
#include "commands/vd/ForeignCp.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "cli/frontend/CmdObject.h"
#include "model/element/DiskGroup.h"
#include "model/manager/RaidManager.h"
#include "model/manager/RmCfg.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VirtualDisk.h"

using report::number;
using report::text;
using namespace vdcmd;

namespace {

// Preview, import and delete pass this value for the whole set; prepare has by then refused a
// command that selects anything less.
constexpr std::uint8_t kAllForeign = 255;
constexpr const char* kReadFailed = "Failed to read foreign configuration";
constexpr const char* kGroupDrivesUnread = "Failed to read the drive group's drives";
constexpr const char* kConfigUnread = "Failed to read the configuration";
constexpr const char* kPropertiesUnread = "Failed to get the controller's properties";
constexpr const char* kCountUnread = "Failed to get the foreign configuration count";

}  // namespace

CommandProcessor* ForeignCp::create(unsigned short /*controllerType*/) { return new (std::nothrow) ForeignCp; }

[[gnu::hot]] ArrayList<unsigned short>* ForeignCp::getRegistrationIds() {
  auto* ids = new (std::nothrow) ArrayList<unsigned short>(4);
  if (ids != nullptr) ids->add(TOKEN_CPID_FOREIGN);
  return ids;
}

ForeignCp::ForeignCp() = default;
ForeignCp::~ForeignCp() = default;

// The description comes from the first source that has one: the caller's message, then words
// already recorded for this command, then the text of the status, then a fixed sentence. Success
// looks only at the message. The chosen text is also written back into message.
int ForeignCp::setResult(int status, std::string& message) {
  std::string description;
  if (status == 0) {
    description = message.empty() ? "Operation on foreign configuration Succeeded" : message;
  } else if (!message.empty()) {
    // What failed, with the status it failed with.
    description = report::failedWith(message, status);
  } else if (commandStatus != 0 && !statusText->empty()) {
    // A failure already described for this command keeps its words.
    description = *statusText;
  } else {
    const std::string errorText = getErrorText(status);
    description =
        report::failedWith(errorText.empty() ? "Operation on foreign configuration failed" : errorText, status);
  }
  setStatus(status, description);
  message = description;
  return status;
}

// Used where the controller was asked to change something. The given message is only a fallback
// for a status that has no text, whereas setResult puts the caller's words first.
int ForeignCp::changeResult(int status, const char* message) {
  // A refused change shows the controller's text of the status, its reason.
  const std::string errorText = status != 0 ? getErrorText(status) : std::string();
  return setResult(status, errorText.empty() ? message : errorText.c_str());
}

// Literals cannot bind to the non-const string reference of the other overload, so they are copied
// here; null counts as empty.
int ForeignCp::setResult(int status, const char* message) {
  std::string text = message != nullptr ? message : "";
  return setResult(status, text);
}

// Clears the fields first, so that an early return leaves no values from a previous run. Zero
// means the command may go on.
int ForeignCp::prepare(KeyValueLookup& options) {
  securitySupported_ = 0;
  lockKeyFailedAtBoot_ = 0;
  lockKeyAssigned_ = 0;
  enhancedImportSupported_ = 0;
  foreignCount_ = 0;
  allSelected_ = 0;
  piSupported_ = 0;
  adapter_ = nullptr;

  RaidManager* manager = currentRaidManager;
  if (manager == nullptr) return -1;
  if (int status = manager->refresh()) return setResult(status, kConfigUnread);
  // Every later step reads the controller's capabilities: one that cannot
  // be read fails the command before anything is sent.
  if (int status = manager->getAdapter(&adapter_); status != 0 || adapter_ == nullptr)
    return setResult(status != 0 ? status : -1, "Failed to get the controller information");
  int status = adapter_->isSecuritySupported(&securitySupported_);
  // Without security support the two lock key fields stay 0 and are not queried. The first failing
  // query skips the rest, and one check below reports it.
  if (status == 0 && securitySupported_ != 0) {
    status = adapter_->isLockKeyAssigned(&lockKeyAssigned_);
    if (status == 0) status = adapter_->isLockKeyFailedAtBoot(&lockKeyFailedAtBoot_);
  }
  if (status == 0) status = adapter_->isEnhancedForeignImportSupported(&enhancedImportSupported_);
  if (status != 0) return setResult(status, kPropertiesUnread);

  // A command that will be refused for its object does not get to send a
  // security key.
  allSelected_ = intValue(options, TOKEN_OBJ_FOREIGN) == kAll ? 1 : 0;
  if (allSelected_ == 0)
    return setResult(-1, "Individual foriegn configuration display not supported. Use /fall");

  // The key is read in place and handed to the one command that carries
  // it; the data layer copies it into the command's field and wipes that.
  KeyValue* keyItem = options.getKeyValue(TOKEN_KEY, 0);
  // An absent or empty key is no error; the command goes on without sending one.
  if (keyItem != nullptr && !keyItem->getValueRef().empty()) {
    if (securitySupported_ == 0) return setResult(-1, "Security is not enabled on Controller");
    // A key longer than its field would reach the controller cut short.
    if (keyItem->getValueRef().size() > kMaxKeyLength) return setResult(-1, "Could not set escrow key");
    status = adapter_->setEscrowKey(keyItem->getValueCStr());
    if (status != 0) return changeResult(status, "Could not set escrow key");
  }

  int scanStatus = 0;
  const int count = manager->getForeignConfigCount(&scanStatus);
  // The scan can fail by its status or by a negative count; a negative count with status 0 is
  // reported as -1.
  if (scanStatus != 0 || count < 0) return setResult(scanStatus != 0 ? scanStatus : -1, kCountUnread);
  foreignCount_ = count;
  status = adapter_->isPiSupported(&piSupported_);
  if (status != 0) return setResult(status, kPropertiesUnread);
  return 0;
}

int ForeignCp::process(CpController* /*controller*/, ParsedObject* command) {
  auto* cmd = dynamic_cast<CmdObject*>(command);
  if (cmd == nullptr) return setResult(-1, "");
  KeyValueLookup options(cmd->getKeyValues());
  const int prepared = prepare(options);
  // The empty message lets setResult keep the description prepare has already recorded.
  if (prepared != 0) return setResult(prepared, "");
  // Nothing to act on counts as success, for delete and import too.
  if (foreignCount_ == 0) return setResult(0, "Couldn't find any foreign Configuration");
  if (has(options, TOKEN_SHOW)) return showForeignConfig(options, true);
  if (has(options, TOKEN_DEL)) return deleteConfig(options);
  // Tested before import, so a command that carries both tokens only previews and changes nothing.
  if (has(options, TOKEN_PREVIEW)) return previewImport(options);
  if (has(options, TOKEN_IMPORT)) return importConfig(options);
  return setResult(0, "");
}

int ForeignCp::previewImport(KeyValueLookup& /*options*/) {
  RmCfg* snapshot = nullptr;
  const int status = currentRaidManager->getForeignConfig(&snapshot, kAllForeign, 1);
  if (status != 0) {
    delete snapshot;
    return setResult(status, kReadFailed);
  }
  ArrayList<DiskGroup*>* groups = snapshot != nullptr ? snapshot->getDiskGroups() : nullptr;
  // process has already returned for a count of 0, so a snapshot without groups is a failed read
  // and not an empty preview.
  if (groups == nullptr || groups->getCount() == 0) {
    delete snapshot;
    return setResult(-1, kReadFailed);
  }
  json::Array rows;
  int n = 0, unread = 0;
  bool everyGroupJudged = true;
  // n advances for groups that are shown or could not be judged, not for those known not to be
  // foreign. Foreign, not foreign, unreadable, foreign gives DG 0, no row, DG 1 as failed and DG
  // 2, with the total marked unread.
  for (std::uint16_t i = 0; i < groups->getCount(); ++i) {
    DiskGroup* group = groups->get(i);
    bool listed = false;
    const int asked = isListedForeign(group, &listed);
    if (unread == 0) unread = asked;
    if (asked != 0 && !listed) {
      // A group that may be foreign keeps its number, so that the groups
      // after it are not shown under another's; its row says why it is not
      // shown, and the total is not known.
      json::Object row;
      row["DG"] = number(n);
      row["Status"] = text("Failed");
      row["ErrCd"] = number(asked);
      row["ErrMsg"] = text(kGroupDrivesUnread);
      detailedStatus->insert(row);
      everyGroupJudged = false;
      ++n;
      continue;
    }
    if (!listed) continue;
    // A table that could not be read whole is shown with its unread values
    // marked, names each drive it could not read, and fails the preview.
    std::vector<TopologyUnread> unreadDrives;
    const int shown = group->showTopology(rows, static_cast<std::uint8_t>(n), 0, 0, &unreadDrives);
    nameUnreadDrives(n, unreadDrives);
    if (unread == 0) unread = shown;
    ++n;
  }
  const std::string legend = DiskGroup::getTopologyLegend();
  // The groups were obtained from the snapshot and are not freed separately, so it must outlive
  // the walk above.
  delete snapshot;
  (*responseObject)["FOREIGN PREVIEW"] = std::move(rows);
  (*responseObject)[json::kLegacyMessage] = text(legend);
  if (everyGroupJudged) (*responseObject)["Total foreign drive groups"] = number(n);
  else (*responseObject)["Total foreign drive groups"] = text(report::kUnread);
  (*responseObject)[json::kLegacyMessage] =
      text("\nuse \"/cx/fall import preview\" to preview import of single DG present in multiple foreign "
           "configurations\n");
  // A partial read still delivers the rows already stored, but the command ends with the first
  // failing status.
  return setResult(unread, unread != 0 ? kReadFailed : "");
}

// Adds one failure row per distinct text, so a drive reported twice in the same words appears once
// for the group. A negative status is shown as 255; entries without a drive are skipped.
void ForeignCp::nameUnreadDrives(int group, const std::vector<TopologyUnread>& unread) {
  std::vector<std::string> named;
  for (const TopologyUnread& each : unread) {
    if (each.drive == nullptr) continue;
    const std::string what = topologyUnreadText(each);
    if (std::find(named.begin(), named.end(), what) != named.end()) continue;
    named.push_back(what);
    json::Object row;
    row["DG"] = number(group);
    row["Status"] = text("Failed");
    row["ErrCd"] = number(each.status < 0 ? 255 : each.status);
    row["ErrMsg"] = text(what);
    detailedStatus->insert(row);
  }
}

int ForeignCp::isListedForeign(DiskGroup* group, bool* listed) {
  *listed = false;
  if (group == nullptr) return 0;
  std::uint8_t foreign = 0;
  int unread = 0;
  const int status = group->hasForeignDrive(&foreign, &unread);
  if (status != 0) return status;
  // One foreign drive settles the question even if others could not be read. With none found, an
  // unread drive might still be foreign, so its status is returned while listed stays false.
  if (foreign == 0) return unread;
  *listed = true;
  return 0;
}

bool ForeignCp::holdsProtectedVd(RmCfg* snapshot) {
  // A controller that supports PI can take such drives, so the snapshot is searched only when it
  // does not.
  if (piSupported_ != 0 || snapshot == nullptr) return false;
  ArrayList<VirtualDisk*>* vds = snapshot->getVirtualDisks();
  for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i) {
    std::uint8_t pi = 0;
    if (vds->get(i) != nullptr && vds->get(i)->isPiEnabled(&pi) == 0 && pi != 0) return true;
  }
  return false;
}

int ForeignCp::importConfig(KeyValueLookup& /*options*/) {
  RmCfg* snapshot = nullptr;
  int status = currentRaidManager->getForeignConfig(&snapshot, kAllForeign, 1);
  if (status != 0) {
    delete snapshot;
    return setResult(status, "Couldn't read foreign configuration");
  }
  const bool protectedVd = holdsProtectedVd(snapshot);
  // The snapshot serves only the check above; the import works from the controller's own
  // configuration and needs just the flag.
  delete snapshot;
  if (protectedVd) return setResult(-1, "Controller is unable to import Data Protection enable foreign configuration");
  status = currentRaidManager->importForeignConfig(kAllForeign);
  if (status == 0) return setResult(0, "Successfully imported foreign configuration");
  // The import itself went through here, yet the command still returns -2 because the drives did
  // not reach the operating system.
  if (status == -2) return setResult(-2, "Successfully imported, failed exposing to OS");
  // From here on the fixed words appear only if the status has no text of its own. A key that
  // failed at boot is considered before one that was never assigned.
  if (securitySupported_ != 0 && lockKeyFailedAtBoot_ != 0) return changeResult(status, "Failed to get lock key");
  if (securitySupported_ != 0 && lockKeyAssigned_ == 0) return changeResult(status, "FW does not have Security key");
  return changeResult(status, "Foreign import failed");
}

int ForeignCp::deleteConfig(KeyValueLookup& /*options*/) {
  const int status = currentRaidManager->clearForeignConfig(kAllForeign);
  if (status != 0) return changeResult(status, "Could not delete entire foreign configuration");
  return setResult(0, "Successfully deleted foreign configuration");
}
