// The common head of every data object behind a RAID-model element: the
// controller it talks to, that controller's id, and the element's own id,
// which the data object owns.
#pragma once

#include <cstdint>
#include <string>

class Controller;
class ControllerId;
class RaidElementId;

class RaidElementData {
 public:
  // Takes over id (may be null); asks the controller for its id.
  RaidElementData(Controller* controller, RaidElementId* id);
  virtual ~RaidElementData() = 0;
  RaidElementData(const RaidElementData&) = delete;
  RaidElementData& operator=(const RaidElementData&) = delete;

  // The element as text; each data class gives it its own meaning.
  virtual std::string toString() = 0;

  Controller* getController() const { return controller_; }
  ControllerId* getControllerId() const { return controllerId_; }
  RaidElementId* getId() const { return id_; }

 protected:
  Controller* controller_;
  ControllerId* controllerId_;
  RaidElementId* id_;
};

// Span data: where a span lies in its array.
class SpanData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~SpanData() override;
  // First block of the span within its array; -1 when unknown.
  [[nodiscard]] virtual int getStartBlock(std::uint64_t* out) = 0;
  // Length of the span in blocks; -1 when unknown.
  [[nodiscard]] virtual int getNumBlocks(std::uint64_t* out) = 0;
};

// Hot-spare data: the spare's type bits.
class SpareData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~SpareData() override;
  [[nodiscard]] virtual int hasEnclosureAffinity(std::uint8_t* out) = 0;
  [[nodiscard]] virtual int isRevertible(std::uint8_t* out) = 0;
};

// Drive-group data: holds the drive group's id and nothing else.
class DgData : public RaidElementData {
 public:
  using RaidElementData::RaidElementData;
  ~DgData() override;
  std::string toString() override { return std::string(); }
};
