// The newer generations' firmware update: the image is read once, the
// library examines it against the controller, the driver and itself, the
// verdict is shown and confirmed, and the same bytes are downloaded.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/ControllerGastel.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// The download takes the file name in a 256-byte buffer.
constexpr size_t kLongestImageName = 255;
constexpr int kInvalidImageName = 95;

// The text of a report field, never past the field.
std::string fieldText(const uint8_t* bytes, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(bytes + at);
  return std::string(text, strnlen(text, width));
}
std::string fieldText(const CmlImageCompatReport& report, size_t at, size_t width) {
  return fieldText(report.bytes, at, width);
}

// The image's own version, in its header.
constexpr size_t kImageVersionAt = 48;
constexpr size_t kImageVersionBytes = 16;

void printVersionTable(const std::string& image, const std::string& firmware, const std::string& driver,
                       const std::string& api) {
  std::cout << std::endl
            << "New-Firmware        Current-Firmware    Current-Driver      Current-API "
            << std::endl
            << std::string(72, '-') << std::endl;
  std::cout << theShell->padColumn(image.c_str(), 20) << theShell->padColumn(firmware.c_str(), 20)
            << theShell->padColumn(driver.c_str(), 20) << theShell->padColumn(api.c_str(), 18) << std::endl
            << std::endl;
}

}  // namespace

ControllerGastel::FirmwareImage::~FirmwareImage() { std::free(bytes); }

int ControllerGastel::checkFirmwareImage(const std::string& imageFile, FirmwareImage* image,
                                         CmlImageCompatReport* report) {
  std::cout << std::endl
            << "Examining compatibility data from firmware image and /" << name << " ... "
            << std::flush;
  std::memset(report, 0, sizeof *report);
  if (image->bytes == nullptr) {
    image->bytes = CmlReadImageFile(imageFile.c_str(), &image->size);
    if (image->bytes == nullptr) {
      std::cout << "Failed.\n";
      throwLibraryError();
    }
  }
  if (CmlCheckFirmwareImage(address, image->bytes, image->size, report) != 0) {
    std::cout << "Failed.\n";
    // A check that is no refusal of the image failed at a read of the
    // controller: that read is named whether or not the update is forced.
    const QZ_Exception failure = lastApiError();
    if (lastApiCode() == 0) {
      showUnread("The compatibility data of /" + name, failure);
      throw NamedFailure(failure);
    }
    throw failure;
  }
  if (report->bytes[kCmlReportByte162] != 0) {
    std::cout << "Done." << std::endl;
    return 0;
  }
  std::cout << "incompatible, skipping." << std::endl;
  return -1;
}

void ControllerGastel::showUnexaminedVersions(const FirmwareImage& image) {
  // The versions do not depend on the comparison: each one that can be
  // read is shown, one that cannot is marked and named.
  const std::string imageVersion = image.bytes != nullptr && image.size >= kImageVersionAt + kImageVersionBytes
                                       ? fieldText(image.bytes, kImageVersionAt, kImageVersionBytes)
                                       : std::string(report::kUnread);
  const std::string firmware = getFirmwareVersion();
  const std::string driver = getDriverVersion();
  printVersionTable(imageVersion, firmware, driver, CmlGetApiVersion());
}

int ControllerGastel::showFirmwareCompatibility(const std::string& imageFile, FirmwareImage* image) {
  CmlImageCompatReport report;
  try {
    if (checkFirmwareImage(imageFile, image, &report) != 0) return -1;
  } catch (const QZ_Exception& failure) {
    // A refusal of the image or its file says why by itself; after a failed
    // read of the controller the update is refused all the same.
    if (failure.getCode() != 0 || image->bytes == nullptr || lastApiCode() != 0) throw;
    showUnexaminedVersions(*image);
    throw;
  }
  printVersionTable(fieldText(report, kCmlReportNewFirmware, 16), fieldText(report, kCmlReportFirmware, 32),
                    fieldText(report, kCmlReportDriverVersion, 128), fieldText(report, kCmlReportApiVersion, 32));
  const unsigned api = report.bytes[kCmlReportApiCompatible];
  const unsigned driver = report.bytes[kCmlReportDriverCompat];
  const char* recommendation;
  if ((api == 1 && driver == 1) || driver == 2) {
    std::cout << "Both API and Driver are compatible with the new firmware.\n";
    recommendation = "Recommendation: proceed to update.";
  } else if (api == 1 && driver == 0) {
    std::cout << "Current driver is not compatible with the new firmware.  " << std::endl;
    recommendation = "Recommendation: Update driver and then update the firmware.";
  } else if (api == 0 && driver == 1) {
    std::cout << "Current management tools are not compatible with the new firmware." << std::endl;
    recommendation = "Recommendation: Update tools and then update the firmware.";
  } else if (api == 0 && driver == 0) {
    std::cout << "Neither management tools nor drive are compatible with the new firmware."
              << std::endl;
    recommendation = "Recommendation: Update tools and driver and then update the firmware.";
  } else {
    std::cout << "Failed firmware image compatibility check [API: " << api << ", DRV: " << driver
              << "].\n";
    return -1;
  }
  std::cout << recommendation << std::endl << std::endl;
  return 0;
}

int ControllerGastel::updateFirmware(const std::string& imageFile, int force, int prompt) {
  if (imageFile.size() > kLongestImageName) throwCliError(kInvalidImageName);
  FirmwareImage image;
  if (force != 0) {
    CmlImageCompatReport report;
    if (checkFirmwareImage(imageFile, &image, &report) != 0) return 0;
  } else {
    if (prompt != 0)
      std::cout << "\n"
                << "Warning: Updating the firmware can render the device driver and/or\n"
                << "management tools incompatible. Before you update the firmware,\n"
                << "it is recommended that you:\n\n"
                << "1) Back up your data.\n\n"
                << "2) Make sure you have a copy of the current firmware image so that\n"
                << "you can roll back, if necessary.\n\n"
                << "3) Close all applications.\n";
    if (showFirmwareCompatibility(imageFile, &image) != 0) return 0;
    std::stringstream question;
    question << "Given the above recommendation...";
    if (!theShell->confirm(question)) return 0;
  }
  std::cout << "Downloading the firmware from file " << imageFile << " ... " << std::flush;
  if (theAuditLog->downloadFirmware(address, imageFile.c_str(), image.bytes, image.size) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << "Done. \nThe new image will take effect after reboot." << std::endl;
  return 0;
}
