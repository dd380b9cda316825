// The commands without a controller: "show" (the host and every
// controller in one overview), "show all" (with the drives that need
// attention), "show ctrlcount" and "show file=<path>" (the components of a
// controller firmware image). The processor prints its own documents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/services/DocumentTree.h"
#include "cli/framework/RVCliRootCp.h"
#include "commands/system/FlashImage.h"

class CmdObject;
class Controller;
class CpControllerMgmt;
class System;

class ShowSystemCp : public RVCliRootCp {
 public:
  ShowSystemCp();
  ~ShowSystemCp() override;

  // A processor for commands without a controller (type 0) only.
  static CommandProcessor* create(unsigned short controllerType);
  // {14}
  static ArrayList<unsigned short>* getRegistrationIds();

  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

  // ---- the image listing ----
  struct ComponentRecord {
    _FLASH_HDR header;
    std::uint32_t position;
  };
  static constexpr int kMaxComponents = 64;
  [[nodiscard]] int showImageComponents(CmdObject* command);
  // The whole file when its size is a whole number of 64 KiB blocks; false
  // otherwise (after the allocation message when memory is short).
  bool readImageFile(const std::string& path, std::unique_ptr<std::uint8_t[]>* image,
                     std::uint32_t* size);
  static long getImageFileSize(const std::string& path);
  // Scans an image in memory for listed component headers: the number found
  // (0 to 64), or -1 for an image whose headers do not lie inside it or
  // whose component length is 0.
  [[nodiscard]] static int getFlashHeadersInMem(std::vector<ComponentRecord>* table, const std::uint8_t* image,
                                  std::uint32_t size);

  // Tests substitute the system (host name and operating system).
  void setSystem(System* system) { system_ = system; }

  // The overview legend, six lines.
  static std::string getOverviewLegend();

 private:
  [[nodiscard]] int showSystemSummary(int count);
  [[nodiscard]] int showSystemDetails(int count);
  [[nodiscard]] int showControllerCount(int count);
  [[nodiscard]] int addHostInfo(json::Object& out, int count);
  // Builds the RAID controller's overview row; 0, or the status of the
  // first query that failed, which *unread then names ("Failed to get the
  // drive count"; left null when no value was read). A value that could
  // not be read is marked in the row.
  [[nodiscard]] int fillRaidControllerRow(CpController* controller, json::Object& row, const char** unread);
  // The row of a controller of the type; its status, and in *unread what
  // could not be read, as the fill functions give them.
  [[nodiscard]] int addControllerRow(int type, CpController* controller, json::Array& rows, const char** unread);
  // The drives that need attention of every controller; each failure is
  // noted where it is met. Answers the first.
  [[nodiscard]] int addNeedAttentionDrives(json::Object& out);
  // Those of a RAID controller, as drive-table rows; a drive whose row
  // cannot be read keeps its place, marked. Answers the first failure.
  [[nodiscard]] int addRaidNeedAttentionRows(CpController* controller, json::Array& rows);
  // The overview row of an IR or IT adapter; 0, or the status of its first
  // read that failed, named in *unread as for the RAID row.
  [[nodiscard]] int fillItControllerRow(CpController* controller, json::Object& row, const char** unread);
  // The drives of an adapter that need attention, as drive-table rows; a
  // drive whose information cannot be read is listed at its place, marked.
  // Answers the first failure.
  [[nodiscard]] int addItNeedAttentionRows(CpController* controller, json::Array& rows);
  // The controller pass of the summary and the details; notes the first
  // failure.
  void controllerPass(json::Object& response, json::Array& raidRows, json::Array& itRows,
                      const char* fallback);
  void noteStatus(int status, const std::string& fallback);
  // A controller row's failure: what could not be read (fallback, when the
  // row names nothing), the controller's number and the status, beside the
  // failures already named.
  void noteControllerStatus(CpController* controller, int status, const char* fallback);
  // The first failure keeps the status and the description; each later one
  // not yet named is joined to the description.
  void noteFailureText(int status, const std::string& text);
  // The row's further failures (the fill functions keep each read after
  // the first that failed), named after the first.
  void noteLaterUnread(CpController* controller);
  // Whether the count of the listed controllers is the host's: a
  // controller that could not be read may take no number at all (an IR
  // adapter that offers volumes, a RAID controller the vendor filter
  // refuses). False notes each such controller, the first as the failure.
  [[nodiscard]] bool countStands();
  // Notes the failure of a discovery that could not list the controllers.
  void noteListingFailure();
  json::Object statusObject() const;

  CpControllerMgmt* manager_ = nullptr;
  ArrayList<CpController*>* controllers_ = nullptr;
  System* system_ = nullptr;
  PhysicalDevice* lastNeedAttentionDrive_ = nullptr;
  bool raidSeen_ = false;
  // A back end could not list its controllers: the count is not the host's.
  bool listingFailed_ = false;
  // The adapter of the last listed drive, for the legend when no RAID
  // drive needs attention.
  Controller* lastItAttentionController_ = nullptr;
  // The reads of the row being filled that failed after its first.
  std::vector<std::pair<int, const char*>> laterUnread_;
  // The first failure of the command and its description.
  int status_ = 0;
  std::string description_;
};
