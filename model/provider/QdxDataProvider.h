// A provider of Qdx requests: picks the handler of the request's type
// (firmware command, SCSI, driver request, STP, SMP) and passes its status
// on. The handlers are the subclass's.
#pragma once

#include <cstdint>

#include "cli/services/CBFunctor.h"
#include "model/controller/DataProvider.h"

class DpParams;

// The status of the last library call of any Qdx handler.
class QdxDpErrors {
 public:
  static QdxDpErrors* getInstance();
  virtual ~QdxDpErrors() = default;
  void setLastStatus(int status) { lastStatus_ = status; }
  int getLastStatus() const { return lastStatus_; }

 private:
  int lastStatus_ = 0;
};

class QdxDataProvider : public DataProvider {
 public:
  QdxDataProvider();
  ~QdxDataProvider() override;
  // The handlers are bound to this object.
  QdxDataProvider(const QdxDataProvider&) = delete;
  QdxDataProvider& operator=(const QdxDataProvider&) = delete;

  // The handler's status cut to 16 bits (a library status arrives
  // unchanged, a handler's -1 as 0xFFFF); -1 for a type without handler.
  [[nodiscard]] int execute(DpParams* request) override;
  // True for the types 0, 1, 2, 3 and 5.
  bool canHandle(std::uint16_t requestType) override;

  [[nodiscard]] virtual int handleDcmd(DpParams* request) = 0;
  [[nodiscard]] virtual int handleScsi(DpParams* request) = 0;
  [[nodiscard]] virtual int handleDriver(DpParams* request) = 0;
  [[nodiscard]] virtual int handleStp(DpParams* request) = 0;
  [[nodiscard]] virtual int handleSmp(DpParams* request) = 0;

 protected:
  QdxDpErrors* errors_;

 private:
  using Handler = CBFunctor1wRet<DpParams*, int>;
  struct HandlerEntry {
    std::uint16_t type = 0;
    Handler handler;
  };
  static constexpr std::uint8_t kMaxHandlers = 32;

  void addHandler(std::uint16_t type, const Handler& handler);
  const HandlerEntry* findHandler(std::uint16_t type) const;

  HandlerEntry handlers_[kMaxHandlers];
  std::uint8_t handlerCount_ = 0;
};
