// "/cx start patrolread", "/cx stop patrolread", "/cx pause patrolread" and
// "/cx resume patrolread": one processor class each, for every controller
// type, sharing one run.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "cli/framework/RVCliRootCp.h"

class Adapter;

class PatrolReadCp : public RVCliRootCp {
 public:
  [[nodiscard]] int process(CpController* controller, ParsedObject* command) override;

 protected:
  // The operation of the class; adds its result row and answers the
  // command's status.
  [[nodiscard]] virtual int operate(Adapter* adapter) = 0;
  // {"Ctrl", "Method", "Result"} for status 0, else {"Ctrl", "Method",
  // "Result" "-", "ErrMsg", "ErrCd"}; a failure row also marks the
  // command failed.
  void addResultRow(const char* method, int status, const std::string& text, bool failure);
  static std::string failureText(int status, const char* operation);
  // Set by an operation that ends the command without a report.
  bool skipReport_ = false;

 private:
  json::Array* successRows_ = nullptr;
  json::Array* failureRows_ = nullptr;
  bool failed_ = false;
  std::uint8_t ctrlIndex_ = 0;
};

class StrtCtrP : public PatrolReadCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

 protected:
  [[nodiscard]] int operate(Adapter* adapter) override;
};

class StopCtrP : public PatrolReadCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

 protected:
  [[nodiscard]] int operate(Adapter* adapter) override;
};

class SusCtrP : public PatrolReadCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

 protected:
  [[nodiscard]] int operate(Adapter* adapter) override;
};

class ResCtrP : public PatrolReadCp {
 public:
  static CommandProcessor* create(unsigned short controllerType);
  static ArrayList<unsigned short>* getRegistrationIds();

 protected:
  [[nodiscard]] int operate(Adapter* adapter) override;
};
