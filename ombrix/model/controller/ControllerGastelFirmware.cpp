// The newer generations' firmware update: the image is read once, the
// library examines it against the controller, the driver and itself, the
// verdict is shown and confirmed, and the same bytes are downloaded.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/besk/CmlBeskFirmware.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/model/controller/ControllerGastel.h"

namespace {

// The download takes the file name in a 256-byte buffer.
constexpr size_t kLongestImageName = 255;
constexpr int kInvalidImageName = 95;

// The text of a report field, never past the field.
std::string fieldText(const CmlImageCompatReport& report, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(report.bytes + at);
  return std::string(text, strnlen(text, width));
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
    throwLibraryError();
  }
  if (report->bytes[kCmlReportByte162] != 0) {
    std::cout << "Done." << std::endl;
    return 0;
  }
  std::cout << "incompatible, skipping." << std::endl;
  return -1;
}

int ControllerGastel::showFirmwareCompatibility(const std::string& imageFile, FirmwareImage* image) {
  CmlImageCompatReport report;
  if (checkFirmwareImage(imageFile, image, &report) != 0) return -1;
  std::cout << std::endl
            << "New-Firmware        Current-Firmware    Current-Driver      Current-API "
            << std::endl
            << std::string(72, '-') << std::endl;
  std::cout << theShell->padColumn(fieldText(report, kCmlReportNewFirmware, 16).c_str(), 20)
            << theShell->padColumn(fieldText(report, kCmlReportFirmware, 32).c_str(), 20)
            << theShell->padColumn(fieldText(report, kCmlReportDriverVersion, 128).c_str(), 20)
            << theShell->padColumn(fieldText(report, kCmlReportApiVersion, 32).c_str(), 18)
            << std::endl
            << std::endl;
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
