#include "cli/frontend/RunStatus.h"

RunStatus& RunStatus::getInstance() {
  static RunStatus instance;
  return instance;
}

void RunStatus::begin() {
  failed_ = false;
  firstFailure_ = 0;
}

void RunStatus::recordCommand(int status) {
  if (status == 0 || failed_) return;
  failed_ = true;
  firstFailure_ = status;
}

void RunStatus::recordFailedBlock() { recordCommand(kFailedBlock); }

bool RunStatus::hasFailure() const { return failed_; }

int RunStatus::firstFailure() const { return firstFailure_; }

int RunStatus::settle(int runResult) const { return failed_ ? firstFailure_ : runResult; }
