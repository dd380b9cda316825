// "/cx show" on an IR or IT adapter: the adapter's summary and its drive
// table; "/cx show" with property words (sasadd, tracernumber, boardname,
// assemblynumber, ETH): one row per property, the Ethernet settings
// printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ArrayList.h"

namespace json {
class Object;
}

class ITSwCtPrCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // The summary members into target; the status of the first library
  // read behind the controller information that failed, else that of the
  // manufacturing page 0 read.
  [[nodiscard]] int fillItCtrlBasics(std::uint8_t type, std::uint32_t libCtrlId, json::Object& target);
  // "Physical Drives" and "PD LIST"; the drive list's status or the first
  // failing row's.
  // The drive table; the first device that cannot be read is its status,
  // and each such device goes to *unread.
  // A device of the list that could not be read: what names it, and the
  // read's status.
  struct UnreadDevice {
    std::string text;
    int status;
  };
  [[nodiscard]] int addItPdListSection(std::uint8_t type, std::uint32_t libCtrlId, std::vector<UnreadDevice>* unread);
  // The product id of the current firmware image into *productId; 0, or
  // the status of the length query or upload that failed (-1: no memory).
  [[nodiscard]] int getItFwProductId(std::uint8_t type, std::uint32_t libCtrlId, std::uint16_t* productId);
  // Ethernet page 0 read; its printout (or the line naming the failed
  // read) is kept for after the report. The read's status.
  [[nodiscard]] int showItEthernet(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out);

 private:
  [[nodiscard]] int runProperties(std::uint8_t type, std::uint32_t libCtrlId, KeyValueLookup& options);
  // Keeps the first failure of the firmware-image read; answers status.
  int noteProductIdFailure(int status, const std::string& text);

  int productIdStatus_ = 0;
  std::string productIdFailure_;
  std::string ethernetText_;
};

namespace itcmd {
// The status row of the adapter commands.
void fillItStatusRow(std::uint8_t ctrl, int status, const std::string& message, json::Object& row);
// The message of a failed section: its own text, which names what could not
// be read; the firmware text of the status only for a section without one.
std::string sectionMessage(int status, const char* own);
// Appends the status row of a failed section (its message as
// sectionMessage gives it) to the detailed status: each failure keeps its
// own row.
void addItFailureRow(json::Array* detailed, std::uint8_t ctrl, int status, const std::string& own);
// The description of a report whose first failed section is this one: its
// message with the status, since the row gives the status only as a code.
std::string failureDescription(int status, const std::string& own);
// The local time as "%02d/%02d/%02d %02d:%02d:%02d" (month, day, year, time).
std::string localTimeText();
// The members read from the PCI information and the driver-version answer
// (112 bytes each), or, in their place, the text naming the read's failure
// (status not 0): the PCI address text; "PCI Bus Number", "PCI Device
// Number" and "PCI Function Number"; "Driver Name" and "Driver Version".
std::string pciAddressText(int status, const std::uint8_t* pci);
void fillPciNumbers(json::Object& target, int status, const std::uint8_t* pci);
void fillDriverMembers(json::Object& target, int status, const std::uint8_t* driver);

// The library's reads behind a controller information record
// (QdxCtrlInfoRead): a member whose read failed shows the text naming the
// read's status in place of its value; the first such status is kept.
class CtrlInfoReads {
 public:
  explicit CtrlInfoReads(const std::uint8_t* info) : info_(info) {}
  // 0 when the read gave its fields, else its status.
  [[nodiscard]] std::uint32_t status(std::uint32_t read);
  void text(json::Object& target, const char* member, std::uint32_t read, const std::string& value);
  void hex(json::Object& target, const char* member, std::uint32_t read, long value);
  // The first failed read's status, 0 when none failed.
  [[nodiscard]] int first() const { return first_; }

  // An image component kind: its name prefix, its member and the read
  // behind it (kQdxCtrlInfoReads: none of its own).
  struct ImageKind {
    const char* prefix;
    const char* member;
    std::uint32_t read;
  };
  // Each kind's member, in the order given: the version of the last
  // component of that kind, or the text naming its read's failure.
  void images(json::Object& target, const ImageKind* kinds, std::size_t count);

 private:
  const std::uint8_t* info_;
  int first_ = 0;
};
}  // namespace itcmd
