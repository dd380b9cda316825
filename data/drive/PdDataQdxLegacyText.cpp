// The older syntax's three texts of a drive: the identification block, the
// size-and-state block and the security-and-media block.
#include <cstring>

#include "model/element/Adapter.h"
#include "data/drive/DriveTexts.h"
#include "data/drive/PdDataQdx.h"
#include "model/element/ReportValues.h"
#include "qdx/QdxPdRecords.h"

namespace {

using drivetext::format;

const char* powerSuffix(std::uint8_t powerState) {
  if (powerState == 0) return "Spun Up";
  if (powerState == 0xFF) return "Transition";
  return "Spun down";
}

std::string firmwareStateText(std::uint16_t state, std::uint8_t powerState) {
  switch (state) {
    case 0x00: return std::string("Unconfigured(good), ") + powerSuffix(powerState);
    case 0x01: return "Unconfigured(bad)";
    case 0x02: return std::string("Hotspare, ") + powerSuffix(powerState);
    case 0x10: return "Offline";
    case 0x11: return "Failed";
    case 0x14: return "Rebuild";
    case 0x18: return std::string("Online, ") + powerSuffix(powerState);
    case 0x20: return "Copyback";
    case 0x40: return "JBOD";
    case 0x80: return "UnConfigured - shielded";
    case 0x82: return "Hot Spare - shielded";
    case 0x90: return "Configured - shielded";
    default: return "Unknown";
  }
}

std::string printable(const std::uint8_t* bytes, std::size_t count) {
  return drivetext::printableOrBlank(bytes, count);
}

}  // namespace

std::string PdDataQdx::printLegacyPdInfo() {
  std::string text;
  // The text names a further read that failed; its status is for the
  // callers that end with it.
  (void)getLegacyPdInfoText(&text);
  return text;
}

int PdDataQdx::getLegacyPdInfoText(std::string* out) {
  out->clear();
  if (const int status = fetchPdInfo()) return status;
  const VZ_PD_INFO& info = *info_;
  std::string& text = *out;
  int unread = 0;
  if (info.scsiDeviceType == 1) {
    text += format("Device Id: %d\n", info.deviceId);
    text += "Inquiry Data: " + printable(info.inquiryData + 8, 48) + "\n";
    text += "SCSI Device Type : Tape\n";
    text += format("Interface Type: %s\n", drivetext::interfaceName(info.interfaceType));
    text += format("Link Speed: %s \n", drivetext::legacySpeedText(info.linkSpeed));
    return 0;
  }
  if (info.enclosureDeviceId == 0xFFFF) {
    text += format("Enclosure Device ID: %s\n", "N/A");
  } else {
    text += format("Enclosure Device ID: %d\n", info.enclosureDeviceId);
  }
  text += format("Slot Number: %d\n", info.slotNumber);
  std::uint8_t group = 0;
  std::uint8_t span = 0;
  std::uint8_t arm = 0;
  std::uint8_t exact = 1;
  bool found = false;
  // A drive in no drive group has no line; a read of the configuration
  // that failed is named where the line would be.
  const int position = findDrivePosition(&group, &span, &arm, &exact, &found);
  if (position != 0) {
    unread = position;
    text += report::failedWith(drivetext::failedToGet("drive position"), position) + "\n";
  }
  if (position == 0 && found) {
    // A position exact only to the drive group has no span and arm.
    if (exact != 1) {
      span = 0;
      arm = 0;
    }
    Adapter* adapter = nullptr;
    std::uint8_t dff = 0;
    // The line's wording is the controller's: without it the line is unread.
    const int dffRead = getAdapter(&adapter) == 0 ? adapter->isDffSupported(&dff) : 0;
    if (dffRead != 0) {
      text += format("Drive's postion: %s\n", report::kUnread);
      text += report::failedWith("Failed to get the controller information", dffRead) + "\n";
      if (unread == 0) unread = dffRead;
    } else {
      text += format(dff == 1 ? "Drive's postion: JaskoDriveGroup: %d, Span: %d, Arm: %d\n"
                              : "Drive's postion: DiskGroup: %d, Span: %d, Arm: %d\n",
                     group, span, arm);
    }
  }
  text += format("Enclosure position: %d\n", info.enclosurePosition);
  text += format("Device Id: %d\n", info.deviceId);
  char wwn[512] = {};
  getWwnText(wwn, sizeof wwn);
  text += format("WWN: %s\n", wwn);
  text += format("Sequence Number: %d\n", info.sequenceNumber);
  text += format("Media Error Count: %lu\n", static_cast<unsigned long>(info.mediaErrorCount));
  text += format("Other Error Count: %lu\n", static_cast<unsigned long>(info.otherErrorCount));
  text += format("Predictive Failure Count: %lu\n", static_cast<unsigned long>(info.predictiveFailureCount));
  text += format("Last Predictive Failure Event Seq Number: %lu\n", static_cast<unsigned long>(info.lastPredictiveFailureSeq));
  text += format("PD Type: %s\n", drivetext::interfaceName(static_cast<std::uint8_t>(info.ddfInterface >> 4)));
  return unread;
}

int PdDataQdx::getFirmwareStateText(std::string* out) {
  out->clear();
  if (const int status = fetchPdInfo()) return status;
  if (info_->scsiDeviceType == 1) return 0;
  const VZ_PD_INFO& info = *info_;
  Adapter* adapter = nullptr;
  // The lookup reads nothing; without an adapter the lines that depend on
  // it take their defaults.
  (void)getAdapter(&adapter);
  std::string text;
  const std::uint16_t blockSize = info.userDataBlockSize;
  text += "Raw Size: " + drivetext::sizeWithSectors(info.rawSize, blockSize) + "\n";
  text += "Non Coerced Size: " + drivetext::sizeWithSectors(info.nonCoercedSize, blockSize) + "\n";
  text += "Coerced Size: " + drivetext::sizeWithSectors(info.coercedSize, blockSize) + "\n";

  std::uint8_t emulated = 0;
  if (adapter == nullptr || adapter->isEmulatedDrivesSupported(&emulated) != 0) emulated = 0;
  const bool plain = blockSize == 0 || blockSize == 512;
  if (emulated != 1) {
    text += "Sector Size: " + (plain ? std::string("512 \n") : format(" %d\n", blockSize));
  } else {
    text += "Logical Sector Size: " + (plain ? std::string("512 \n") : format(" %d\n", blockSize));
    const std::uint32_t logical = blockSize != 0 ? blockSize : 512;
    text += "Physical Sector Size: " + format(" %d\n", static_cast<int>(logical << (info.physicalSectorExponent % 32)));
  }
  text += format("%s%s\n", "Firmware state: ", firmwareStateText(stateWord(), info.powerState).c_str());

  std::uint8_t emergency = 0;
  if (adapter != nullptr && adapter->isEmergencySparesSupported(&emergency) == 0 && emergency == 1 &&
      stateOverride_ == 0xFFFF && (info.ddfFlags & 0x02) != 0) {
    text += format("Commissioned Spare : %s\n", (info.properties & 0x80) ? "Yes" : "No");
    text += format("Emergency Spare : %s\n", (info.properties2 & 0x01) ? "Yes" : "No");
  }
  text += "Device Firmware Level: " + drivetext::unfiltered(info.inquiryData + 32, 4);
  text += format("\n%s%d\n", "Shield Counter: ", info.shieldCounter);
  const std::uint8_t* time = info.shieldDiagTime;
  if (time[2] == 0) {
    text += format("%s %s\n", "Successful diagnostics completion on : ", "N/A");
  } else {
    text += format("%s %d%s%d%s%d%s %d%s%d%s%d\n", "Successful diagnostics completion on (MM-DD-YYYY): ", time[2], "-",
                   time[3], "-", time[0] | time[1] << 8, " ", time[4], ":", time[5], ":", time[6]);
  }
  for (int i = 0; i < info.pathCount && i < 2; ++i) {
    text += format("SAS Address(%d): 0x%llx\n", i, static_cast<unsigned long long>(info.sasAddress[i]));
  }
  std::uint8_t morePhys = 0;
  if (adapter != nullptr && adapter->isMoreThan8PhysSupported(&morePhys) == 0) {
    text += "Connected Port Number: ";
    if (morePhys == 0) {
      for (int bit = 0; bit < 8; ++bit) {
        if (info.connectedPorts & (1u << bit)) text += format("%d ", bit);
      }
    } else if (morePhys == 1) {
      const std::uint64_t* addresses = nullptr;
      if (getSasAddresses(&addresses) == 0) {
        if (addresses[0] != 0) text += format("%d(path0) ", info.connectedPorts & 0x0F);
        if (addresses[1] != 0) text += format("%d(path1) ", info.connectedPorts >> 4);
      }
    }
    text += "\n";
  }

  text += "Inquiry Data: ";
  std::uint8_t oemFru[12] = {};
  bool hasOemFru = false;
  char identity[68];
  std::uint8_t length = 0;
  std::uint8_t interfaceCode = 0;
  if (const int status = getInterfaceType(&interfaceCode)) return status;
  // A SATA drive's identity, or a SAS drive's OEM FRU text, that cannot be
  // read is said so in its place (never the inquiry data, nor no FRU), and
  // the read's status is the block's.
  int unread = 0;
  if (interfaceCode == 3) {
    unread = getAtaIdentifyText(identity, &length);
    if (unread == 0) {
      text += printable(reinterpret_cast<const std::uint8_t*>(identity), 68);
      const char* model = identity + 20;
      if (std::memcmp(model + 36, "JOV", 3) == 0) {
        std::memcpy(oemFru, model + 20, 8);
        hasOemFru = true;
      }
    } else {
      text += report::failedWith(drivetext::failedToGet("ATA identify data"), unread);
    }
  } else {
    text += printable(info.inquiryData + 8, 48);
  }
  if (interfaceCode == 2) {
    std::uint8_t found = 0;
    unread = getOemFruText(&found, oemFru);
    if (unread != 0) text += "\n" + report::failedWith(drivetext::failedToGet("OEM FRU data"), unread);
    else if (found != 0) hasOemFru = true;
  }
  if (hasOemFru) text += "\nJOV FRU/CRU: " + printable(oemFru, 12);
  *out = text;
  return unread;
}

int PdDataQdx::getSecurityAndSpeedText(std::string* out) {
  out->clear();
  if (const int status = fetchPdInfo()) return status;
  if (info_->scsiDeviceType == 1) return 0;
  const VZ_PD_INFO& info = *info_;
  Adapter* adapter = nullptr;
  // The lookup reads nothing; without an adapter the lines that depend on
  // it take their defaults.
  (void)getAdapter(&adapter);
  // The flash wording is the controller's: where it cannot be read the
  // lines worded by it are unread and the read is named.
  std::uint8_t dffFlag = 0;
  const int dffRead = adapter != nullptr ? adapter->isDffSupported(&dffFlag) : 0;
  const bool dff = dffFlag == 1;
  bool dffNeeded = false;
  // The first capability read the wording needed that failed.
  int capabilityRead = 0;
  std::string text;
  text += format("FDE Capable: %s\n", (info.securityFlags & 0x01) ? "Capable" : "Not Capable");
  text += format("FDE Enable: %s\n", (info.securityFlags & 0x02) ? "Enable" : "Disable");
  text += format("Secured: %s\n", (info.securityFlags & 0x04) ? "Secured" : "Unsecured");
  text += format("Locked: %s\n", (info.securityFlags & 0x08) ? "Locked" : "Unlocked");
  text += format("Needs EKM Attention: %s\n", (info.securityFlags & 0x20) ? "Yes" : "No");
  text += "Foreign State: ";
  if (stateOverride_ == 0xFFFF && (info.ddfFlags & 0x10) != 0) {
    text += "Foreign \n";
    text += format("Foreign Secure: %s\n", (info.securityFlags & 0x10) ? "Drive is secured by a foreign lock key"
                                                                       : "Drive is not secured by a foreign lock key");
  } else {
    text += "None \n";
  }
  text += format("Device Speed: %s \n", drivetext::legacySpeedText(info.deviceSpeed));
  text += format("Link Speed: %s \n", drivetext::legacySpeedText(info.linkSpeed));

  const char* media = "Hard Disk Device";
  if (info.mediaType == 2) {
    if (const int status = fetchPdSecondaryInfo()) return status;
    dffNeeded = (secondary_->ssdFlags & 0x04) == 0;
    media = !dffNeeded ? "Jasko SFM Device"
            : dffRead != 0 ? report::kUnread
            : dff ? "Jasko Flash Device"
                  : "Solid State DFF Flash Device";
  } else if (info.mediaType == 1) {
    media = "Solid State Device";
  }
  text += format("Media Type: %s\n", media);

  // Health lines whose record, or whether the drive has them, cannot be
  // read are said so in their place.
  std::uint8_t health = 0;
  int unread = readSsdHealthInfo(&health);
  if (unread == 0 && health == 1) unread = fetchPdSecondaryInfo();
  if (unread != 0) {
    text += report::failedWith(drivetext::failedToGet("SSD health information"), unread) + "\n";
  } else if (health == 1) {
    const QdxPdSecondaryInfo& s = *secondary_;
    text += format("Drive Temperature Warning Threshold :%dC\n", s.tempWarningThreshold);
    text += format("Drive Temperature Error Threshold :%dC\n", s.tempCriticalThreshold);
    text += format("SSD Life Left :%d%%\n", s.lifeLeft);
    text += format("Life Curve Status :%d\n", s.wearCurve);
    text += format("SSD Life Left Warning Threshold:%d%%\n", s.lifeLeftWarning);
    text += (s.ssdFlags & 0x01) ? "ThermalIOThrottleStatus:Active\n" : "ThermalIOThrottleStatus:Optimal,No IO Throttling\n";
    dffNeeded = true;
    if (dffRead != 0) text += format("SSD Life Left Error Threshold:%s\n", report::kUnread);
    else text += format(dff ? "Jasko Life Left Error Threshold:%d%%\n" : "SSD Life Left Error Threshold:%d%%\n", s.lifeLeftError);
    static const char* const kFlashTypes[] = {"SSD Flash Type  : SLC\n", "SSD Flash Type  : cMLC\n",
                                              "SSD Flash Type  : eMLC\n"};
    if (s.flashType <= 2) text += kFlashTypes[s.flashType];
    text += (s.ssdFlags & 0x02) ? "Flash Module In Locked State : Yes \n" : "Flash Module In Locked State : No \n";
  }
  if (info.notSupported != 0) {
    text += "Drive:  Not Supported\n";
  } else if (info.notCertified != 0) {
    text += "Drive:  Not Certified\n";
  }

  // Where the drive's own temperature is to be taken is the controller's:
  // where that cannot be read the line is unread and the read is named.
  std::uint8_t temperatureSupported = 0;
  const int temperatureRead = adapter != nullptr ? adapter->isTemperatureSupported(&temperatureSupported) : 0;
  int temperature = 0;
  if (temperatureRead != 0) {
    temperature = 0;
  } else if (temperatureSupported == 1 && info.temperature != 0 && info.temperature != 0xFF) {
    temperature = info.temperature;
  } else if (info.powerState == 0) {
    std::uint8_t page[32] = {};
    if (readTemperatureLogPage(page) == 0) temperature = page[9];
  }
  if (temperatureRead != 0) {
    text += format("Drive Temperature : %s\n", report::kUnread);
  } else if (temperature != 0) {
    const float fahrenheit = static_cast<float>(temperature) * 1.8f + 32.0f;
    text += format("Drive Temperature :%dC (%.2f F)\n", temperature, static_cast<double>(fahrenheit));
  } else {
    text += "Drive Temperature : N/A\n";
  }

  if (dffNeeded && dffRead != 0) capabilityRead = dffRead;
  if (temperatureRead != 0 && capabilityRead == 0) capabilityRead = temperatureRead;
  if (info.properties & 0x10) {
    text += "PI Eligibility:  Yes \n";
    text += format("Number of bytes of user data in LBA: %u \n", static_cast<unsigned>(info.userDataBlockSize));
  } else {
    text += "PI Eligibility:  No \n";
  }
  text += (info.properties & 0x08) ? "Drive is formatted for PI information:  Yes \n"
                                   : "Drive is formatted for PI information:  No\n";
  const int piType = info.properties & 0x07;
  text += piType == 0 ? std::string("PI: No PI\n") : format("PI: PI with type %d\n", piType);

  if (info.interfaceType == 3) {
    std::uint8_t ncq = 0;
    const int ncqRead = adapter != nullptr ? adapter->isNcqSupported(&ncq) : 0;
    if (ncqRead != 0 && capabilityRead == 0) capabilityRead = ncqRead;
    text += format("Drive's NCQ setting : %s\n", ncqRead != 0 ? report::kUnread
                                                 : ncq == 0 ? "N/A"
                                                 : (info.properties & 0x20) ? "Enabled"
                                                                            : "Disabled");
  }

  for (int i = 0; i < info.pathCount && i < 2; ++i) {
    const bool passive = (info.pathFlags & (1u << i)) != 0;
    std::uint8_t code = info.linkSpeed;
    if (passive || (i == 1 && (info.pathFlags & 0x0F) == 0)) code = info.otherLinkSpeed;
    text += format("Port-%d :\n", i);
    text += format("Port status: %s\n", passive ? "Passive" : "Active");
    text += format("Port's Linkspeed: %s \n", drivetext::legacySpeedText(code));
  }
  text += format("Drive has flagged a S.M.A.R.T alert : %s\n", info.predictiveFailureCount != 0 ? "Yes" : "No");
  if (info.bridgePresent != 0) {
    text += "SasSataBridge Vendor :  " + printable(reinterpret_cast<const std::uint8_t*>(info.bridgeVendor), 8);
    text += "\nSasSataBridge Product Id :  " + printable(reinterpret_cast<const std::uint8_t*>(info.bridgeProduct), 8);
    text += "\nSasSataBridge Product Revision Level :  " +
            printable(reinterpret_cast<const std::uint8_t*>(info.bridgeRevision), 4);
    std::uint8_t page[158] = {};
    if (readBridgeLogPage(page, info.deviceId) == 0) {
      text += "\nSasSataBridge FW Version: " + drivetext::unfiltered(page + 126, 12);
      text += "\nSasSataBridge BTLDR Ver: " + drivetext::unfiltered(page + 138, 12);
      text += "\nSasSataBridge CFG Ver: " + drivetext::unfiltered(page + 150, 8);
    }
  }
  if (info.pathFlags & 0x80) text += "Wide Port Capable\n";
  if (capabilityRead != 0) {
    text += report::failedWith("Failed to get the controller information", capabilityRead) + "\n";
    if (unread == 0) unread = capabilityRead;
  }
  text += "\n\n";
  *out = text;
  return unread;
}
