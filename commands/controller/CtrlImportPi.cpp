// Foreign auto import, configuration auto-balance, protection information,
// FDE-only encryption, the security key id and load balancing.
#include <string>

#include "model/element/Adapter.h"
#include "cli/framework/RVCliRootCp.h"
#include "commands/controller/CtrlBranches.h"

namespace {

// Shared by settings whose getter fills an int with 1 for on. The getter is passed as a member
// pointer and called on the run's adapter; getters that fill a byte do not fit this signature and
// are called directly in their own branches.
void showIntFlag(CtrlCommand& run, const char* name, int (Adapter::*get)(int*), const char* failure) {
  int value = 0;
  const int status = (run.adapter->*get)(&value);
  run.addResult(name, status, value == 1 ? "ON" : "OFF", failure);
}

}  // namespace

void showForeignAutoImport(CtrlCommand& run) {
  showIntFlag(run, "ForeignAutoImport", &Adapter::getAutoEnhancedImportState, "getAutoEnhancedImportState failed");
}

void setForeignAutoImport(CtrlCommand& run) {
  // The choice positions equal the values read back by showIntFlag, so the word needs no inversion
  // on its way to the model.
  const int on = run.choice("ForeignAutoImport", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setAutoEnhancedImportState(static_cast<std::uint8_t>(on));
  run.addResult("ForeignAutoImport", status, run.text, "setAutoEnhancedImportState failed");
}

void showConfigAutoBalance(CtrlCommand& run) {
  int value = 0;
  const int status = run.adapter->getConfigAutoBalance(&value);
  if (!run.infoBit(1959, 0))
    return run.unsupported("CONFIGAUTOBALANCE", "Configuration AutoBalance Not Supported ");
  run.addResult("CONFIGAUTOBALANCE", status, value == 1 ? "ON" : "OFF", "getConfigAutoBalance  failed");
}

void setConfigAutoBalance(CtrlCommand& run) {
  // Bit 0 of byte 1959 decides before the value is checked, so no word is accepted on a controller
  // without the feature, not even in the checking run.
  if (!run.infoBit(1959, 0))
    return run.unsupported("CONFIGAUTOBALANCE", "Configuration autobalance is not supported ");
  const int on = run.choice("CONFIGAUTOBALANCE", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  const int status = run.adapter->setConfigAutoBalance(static_cast<std::uint8_t>(on));
  run.addResult("CONFIGAUTOBALANCE", status, run.text, "setConfigAutoBalance failed");
}

// Gives two independent rows. The first needs the support read and then the state read; the import
// row is added whatever became of the first.
void showPi(CtrlCommand& run) {
  std::uint8_t supported = 0;
  if (const int read = run.adapter->isPiSupported(&supported); read != 0) {
    run.addResult("PI Support", read, "", "isPiSupported failed");
  } else if (supported == 1) {
    std::uint8_t enabled = 0;
    const int status = run.adapter->getPreventEnablePI(&enabled);
    run.addResult("PI Support", status, enabled != 0 ? "ON" : "OFF", "getPreventEnablePI failed");
  } else {
    // Reached only when the support read succeeded with something other than 1, so a failed read
    // is never reported as a missing feature.
    run.unsupported("PI Support", "Controller does not support Data protection");
  }
  std::uint8_t prevented = 0;
  const int status = run.adapter->getPreventPIImport(&prevented);
  // The flag says import is prevented, so it is inverted for the row: 0 shows ON.
  run.addResult("PI Import", status, prevented != 0 ? "OFF" : "ON", "getPreventPIImport failed");
}

void setPiState(CtrlCommand& run) {
  // Support comes from the model and not from an information bit, so it is read again in both the
  // checking and the applying run.
  std::uint8_t supported = 0;
  if (const int read = run.adapter->isPiSupported(&supported); read != 0)
    return run.addResult("Enable PI", read, "", "isPiSupported failed");
  if (supported != 1) return run.unsupported("Enable PI", "Controller does not support data protection");
  const int on = run.choice("Enable PI", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  std::uint8_t value = static_cast<std::uint8_t>(on);
  // Unlike the import flag, this value goes out as chosen, 1 for ON, because showPi shows a value
  // other than 0 as ON.
  const int status = run.adapter->setPreventEnablePI(&value);
  run.addResult("Enable PI", status, run.text, "setPreventEnablePI failed");
}

void setPiImport(CtrlCommand& run) {
  const int on = run.choice("PI Import", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // Turned round because the model takes "prevented": ON sends 0 and OFF sends 1.
  std::uint8_t prevented = on == 1 ? 0 : 1;
  const int status = run.adapter->setPreventPIImport(&prevented);
  run.addResult("PI Import", status, run.text, "Data Protection Import failed");
}

void showUseFdeOnlyEncrypt(CtrlCommand& run) {
  showIntFlag(run, "Use FDE Only Encrypt", &Adapter::getUseFDEOnlyEncrypt, "getUseFDEOnlyEncrypt failed");
}

void setUseFdeOnlyEncrypt(CtrlCommand& run) {
  const int on = run.choice("Use FDE Only Encrypt", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  // The setter takes a pointer to a plain int, and on is const, so a copy is passed.
  int value = on;
  const int status = run.adapter->setUseFDEOnlyEncrypt(&value);
  run.addResult("Use FDE Only Encrypt", status, run.text, "setUseFDEOnlyEncrypt failed");
}

void showKeyId(CtrlCommand& run) {
  std::uint8_t supported = 0;
  if (const int read = run.adapter->isSecuritySupported(&supported); read != 0)
    return run.addResult("KeyID", read, "", "isSecuritySupported failed");
  // A status of -1 comes from refuse here even in the show command, where an unsupported property
  // would give 255.
  if (supported != 1) return run.refuse("KeyID", "Security is disabled.");
  std::string keyId;
  const int status = run.adapter->getKeyId(&keyId, 0);
  // The error text is looked up on success as well, but addResult uses it only when the status is
  // not 0; on success the key id is the value.
  run.addResult("KeyID", status, keyId, RVCliRootCp::getErrorText(status));
}

void showLoadBalance(CtrlCommand& run) {
  int mode = 0;
  const int status = run.adapter->getLoadBalanceState(&mode);
  // Mode 0 is ON and 1 is OFF, the reverse of most flags here; any other mode is shown as an empty
  // value.
  run.addResult("Load Balance", status, mode == 0 ? "ON" : mode == 1 ? "OFF" : "", "getLoadBalanceState failed");
}

void setLoadBalance(CtrlCommand& run) {
  const int on = run.choice("Load Balance", {"OFF", "ON"});
  if (on < 0 || run.checking) return;
  int value = on;  // the model writes 1 as automatic (mode 0)
  // The value sent is not the mode showLoadBalance reads: ON goes out as 1 and is read back as 0.
  // Inverting it here as setPiImport does would switch the two words.
  const int status = run.adapter->setLoadBalanceState(&value);
  run.addResult("Load Balance", status, run.text, "setLoadBalanceState failed");
}
