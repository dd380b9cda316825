// The status of one command line's run, fed by everyone who reports a
// command's outcome: the command driver's own status blocks and the
// controller-processor manager. The first failure of the run is kept, so a
// later success cannot hide it; without a failure the run's status is what
// the manager answered (a count stays a count).
#pragma once

class RunStatus {
 public:
  // Status of a command that failed in a status block of the object syntax
  // ("Controller %d not found ", "No Controller found", a busy controller).
  static constexpr int kFailedBlock = 255;

  static RunStatus& getInstance();

  // A new command line: nothing recorded.
  void begin();

  // The status of one command on one controller: 0 is success, any other
  // value a failure. Statuses that are answers rather than outcomes (the
  // older syntax's controller, drive and virtual-drive counts) are not
  // recorded here.
  void recordCommand(int status);

  // A status block that reports a failure.
  void recordFailedBlock();

  bool hasFailure() const;
  [[nodiscard]] int firstFailure() const;  // 0 when there is none

  // The run's status: the first failure recorded, else `runResult`.
  [[nodiscard]] int settle(int runResult) const;

 private:
  bool failed_ = false;
  int firstFailure_ = 0;
};
