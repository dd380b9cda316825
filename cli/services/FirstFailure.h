// Keeps the first failure of a run of reads or steps that goes on past a
// failure: later statuses do not replace it.
#ifndef QOV_CLI_SERVICES_FIRSTFAILURE_H
#define QOV_CLI_SERVICES_FIRSTFAILURE_H

class FirstFailure {
 public:
  void note(int status) {
    if (status_ == 0) status_ = status;
  }
  int get() const { return status_; }
  // Notes the failure that ends the loop and answers the result, which an
  // earlier failure stays.
  [[nodiscard]] int end(int status) {
    note(status);
    return status_;
  }

 private:
  int status_ = 0;
};

#endif
