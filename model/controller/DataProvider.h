// The transport of requests to a controller library. A controller asks its
// providers in turn; the first that accepts the request's type runs it.
#pragma once

#include <cstdint>

class DpParams;

class DataProvider {
 public:
  virtual ~DataProvider() = default;
  // 0 for success, else the provider's or the library's status.
  [[nodiscard]] virtual int execute(DpParams* request) = 0;
  virtual bool canHandle(std::uint16_t requestType) = 0;
};
