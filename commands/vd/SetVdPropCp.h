// "/cx/vx set <property>=<value> ...": properties of one, several or all
// virtual drives, with one Detailed Status row per virtual drive and
// property. Each property item is its own round: the drive's properties
// record is taken up, the property's branch changes it (or runs its own
// controller operation) and the record is written back.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/services/FirstFailure.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;
class KeyValue;
class KeyValueLookup;
class RaidManager;
class VirtualDisk;
struct QdxVdProperties;

namespace json {
class Object;
}

class SetVdPropCp : public RVCliRootCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // One row: "VD", "Property", "Value" ("-" for an empty label), "Status",
  // "ErrCd", "ErrMsg" (the error text for a failure, else "-").
  static void fillPropertyRow(std::uint8_t vd, const std::string& property, const std::string& value, int status,
                              const std::string& errorText, json::Object& row, const char* label = "VD");

 protected:
  // A drive of the wrong kind: a property row with property "-" and the
  // operation as its value.
  void addTargetKindRow(int number, const std::string& operation, int code, const std::string& message) override;

 private:
  // How a property branch ends.
  enum class Next { kNextProperty, kNextVd, kStopCommand };

  // What the branches of one virtual drive and property work with.
  struct Step {
    CpController* controller = nullptr;
    KeyValueLookup* options = nullptr;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    VirtualDisk* vd = nullptr;
    int vdNumber = 0;
    std::uint8_t cachePolicy = 0;
    KeyValue* item = nullptr;     // the property item being handled
    json::Object* row = nullptr;
  };

  Next dispatch(int key, Step& step);

  // Rows. A failed row marks the command failed and clears the description.
  void addRow(Step& step, const std::string& property, const std::string& value, int status,
              const std::string& errorText);
  void refuse(Step& step, const std::string& property, const std::string& value, const char* message);
  // A failed model call's row: its error text, else the branch's text.
  void failedRow(Step& step, const std::string& property, const std::string& value, int status, const char* text);
  // The row of a failed read: it says what could not be read, whatever the
  // firmware's text of the status (that text is its reason for a refused
  // change).
  void failedRead(Step& step, const std::string& property, const std::string& value, int status,
                  const std::string& text);
  // A failed request's row with its text given: its status is noted and the
  // drive's later properties are not set.
  void failedRowText(Step& step, const std::string& property, const std::string& value, int status,
                     const std::string& text);
  // The row of a refused write, after which no later drive is changed.
  void failedWrite(Step& step, const std::string& property, const std::string& value, int status, const char* text);
  // Setter status, then the write of the properties record, then the row.
  void changeSequence(Step& step, int setterStatus, const std::string& property, const std::string& value,
                      const char* setterText, const char* writeText, const std::string& successValue);
  void changeSequence(Step& step, int setterStatus, const std::string& property, const std::string& value,
                      const char* setterText, const char* writeText) {
    changeSequence(step, setterStatus, property, value, setterText, writeText, value);
  }
  int kept(int status);
  // After a failed request ended the drive's properties: writes back the
  // record as it was before the first of them (original, when saved) if
  // one was written; a put-back that fails gets a row naming it.
  void putBack(Step& step, bool saved, const QdxVdProperties& original);
  // After a failed read or write of the properties record, each property
  // item of the drive from fromItem on: a failed row naming it not applied.
  void notAppliedRows(Step& step, int fromItem, const char* why);
  // A drive whose records a read needed before any of its properties
  // failed: each property item from fromItem on gets a failed row with the
  // read's status and text, and the read's status is noted.
  void unreadRows(Step& step, int fromItem, int status, const std::string& text);
  // The first value of a property's key as an integer.
  [[nodiscard]] int valueOf(Step& step, int key);

  // Cache and access properties.
  Next setWriteCache(Step& step);
  Next setReadCache(Step& step);
  Next setIoPolicy(Step& step);
  Next setAccessPolicy(Step& step);
  Next setDriveCache(Step& step);
  Next setHostAccess(Step& step);
  // Name, power saving, background initialization, cache bypass, emulation.
  Next setName(Step& step);
  Next setPowerSaving(Step& step);
  Next setAutoBgi(Step& step);
  Next setCacheBypass(Step& step);
  Next setEmulationType(Step& step);
  // SSD caching, security, hiding, boot drive, data protection.
  Next setSsdCaching(Step& step);
  Next setSecurity(Step& step);
  Next setHidden(Step& step);
  Next setBootDrive(Step& step);
  Next setDataProtection(Step& step);

  int lastStatus_ = 0;
  // The first failed model call that has a row: later rows do not replace
  // it as the command's status.
  FirstFailure firstFailure_;
  std::string description_;
  bool anyRowFailed_ = false;
  // A property refused with a console line and no row.
  bool refusedWithoutRow_ = false;
  // Set by a failed request of the current drive: why its later
  // properties are not applied.
  const char* stopText_ = nullptr;
  // A refused write (or the configuration record telling of the named
  // drives, unread) ended a drive's properties: the later drives' are not
  // applied either. A failed read of one drive's own record stops only
  // that drive's.
  bool stoppedAll_ = false;
  // A property of the current drive wrote its properties record.
  bool wroteRecord_ = false;
  // The rows the report held when the drive's properties began.
  std::int32_t rowsOfDrive_ = 0;
  // A drive's written properties were put back after a failed request.
  bool putBackDone_ = false;
  // While set, addTargetKindRow keeps its message in heldKindRow_ instead
  // of adding the row: the kind check's caller places it.
  bool holdKindRow_ = false;
  std::string heldKindRow_;
  std::uint8_t firstSscVdNumber_ = 255;
  std::uint8_t mfcDefaults_[76] = {};
  // The status of the defaults' read (0: read, or not needed).
  int mfcRead_ = 0;
};
