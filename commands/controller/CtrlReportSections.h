// Pieces the two controller reports share: the controller summary of
// "/cx show" and the full report of "/cx show all". Both gather sections
// into the command's Response Data, go on after a section that fails, and
// keep a "Detailed Status" row for each failed section, in report order, or
// a success row when none failed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/services/DocumentTree.h"

class RaidManager;

namespace ctrlreport {

// The section status row {"Ctrl", "Status", "ErrCd", "ErrMsg"}: "Failed"
// and the text for a non-zero status, else "Success" and "-". The members
// are overwritten when the row object is reused.
void fillStatusRow(std::uint8_t controllerIndex, std::uint8_t status, const std::string& failureText,
                   json::Object& row);

// The description of a report the controller information read ended.
inline constexpr const char* kCtrlInfoFailed = "CTRL_GET_INFO failed";

// The row beside a fixed description that ends a report at a failed read:
// the description with the read's status ("text (status 0xN)"), shown as
// 255 when it is above a byte. None for a status the controller did not
// give (negative): the description already says all there is.
void addFailedReadRow(std::uint8_t controllerIndex, int status, const std::string& description,
                      json::Array& detailedStatus);

// The failure bookkeeping of one report.
class SectionOutcome {
 public:
  SectionOutcome(std::uint8_t controllerIndex, json::Array& detailedStatus)
      : controllerIndex_(controllerIndex), detailedStatus_(detailedStatus) {}

  // Checks a section's status. A non-zero one adds its row (once for the
  // same status and text) to the detailed-status list: fallbackText, which
  // names what could not be read, with the firmware's text of a firmware
  // status or the value of a status above a byte (shown as 255); true then.
  bool check(int status, const char* fallbackText);
  // When no section failed, appends the success row.
  void finish();

  bool failed() const { return failed_; }
  // The status of the first failed row; 0 when nothing failed.
  std::uint8_t shownStatus() const { return firstFailure_; }

 private:
  std::uint8_t controllerIndex_;
  json::Array& detailedStatus_;
  json::Object row_;
  bool failed_ = false;
  std::uint8_t firstFailure_ = 0;
  std::vector<std::pair<std::uint8_t, std::string>> shown_;  // the rows listed
};

// "Drive Groups", "TOPOLOGY" and its legend when the controller has drive
// groups. Each read that failed is checked in the outcome in the order met:
// a drive a group's table could not read by a line naming the drive, each
// once; the drive-group read and a group's own values by unreadText.
void addTopology(RaidManager* manager, json::Object& response, SectionOutcome& outcome, const char* unreadText);

// "Virtual Drives", "VD LIST" and the legend of legendVariant when a row was
// made (with legendUnread, the legend that says its variant could not be
// read); the read's status, else that of the last row.
[[nodiscard]] int addVdList(RaidManager* manager, json::Object& response, std::uint32_t legendVariant,
                            bool legendUnread = false);

// "Physical Drives" (the count of disk and tape entries of the drive list),
// "PD LIST" ordered by enclosure and slot, and the legend when a row was
// made; the status of the drive read.
[[nodiscard]] int addPdList(RaidManager* manager, json::Object& response);

}  // namespace ctrlreport
