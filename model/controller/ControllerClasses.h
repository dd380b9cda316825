// The controller class tree: layer classes that add their type code, and
// the concrete classes discovery builds (VorUriHwrController for each
// RAID-library controller, AbItController for each IR or IT adapter).
// Every class reaches Controller as a virtual base, so a controller has one
// Controller part whatever the number of its layers.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "model/controller/Controller.h"

class ControllerDetectMethodList;
class CtVendorDeviceId;

class OemController : public virtual Controller {
 public:
  // The first of this controller's own type codes (last added first) that
  // wanted holds, or 255.
  virtual std::uint16_t matchType(ControllerTypeList* wanted) = 0;
  std::uint16_t getType() const override { return kCtrlTypeOem; }

 protected:
  explicit OemController(ControllerId* id);
};

class ProtocolController : public virtual Controller {
 public:
  virtual std::uint16_t matchType(ControllerTypeList* wanted) = 0;
  std::uint16_t getType() const override { return kCtrlTypeProtocol; }

 protected:
  explicit ProtocolController(ControllerId* id);
};

class SasController : public ProtocolController {
 public:
  std::uint16_t getType() const override { return kCtrlTypeSas; }

 protected:
  explicit SasController(ControllerId* id);
};

class RaidBaseController : public virtual Controller {
 public:
  virtual std::uint16_t matchType(ControllerTypeList* wanted) = 0;
  std::uint16_t getType() const override { return kCtrlTypeRaidBase; }

 protected:
  explicit RaidBaseController(ControllerId* id);
};

class HwrController : public RaidBaseController {
 public:
  std::uint16_t getType() const override { return kCtrlTypeHwr; }

 protected:
  explicit HwrController(ControllerId* id);
};

class QovController : public OemController {
 public:
  std::uint16_t getType() const override { return kCtrlTypeQov; }
  std::uint32_t getIndexBase() const override { return 0; }
  std::string getVendorName() const override { return "QOV"; }

  static void registerDetectMethod(const ControllerDetectMethod& method);
  // Its detect methods' result, or 4 when it has none.
  static unsigned short detect(CddpData* data);

 protected:
  explicit QovController(ControllerId* id);

 private:
  static ControllerDetectMethodList* detectMethods_;
};

// A Velmaraz RAID controller of libambrisol.
class VorUriHwrController : public QovController, public SasController, public HwrController {
 public:
  explicit VorUriHwrController(ControllerId* id);

  std::uint16_t getType() const override { return kCtrlTypeVorUriHwr; }
  std::uint16_t matchType(ControllerTypeList* wanted) override;
  const std::string& getName() const override;

  static Controller* create(ControllerId* id);
  static void registerDetectMethod(const ControllerDetectMethod& method);
  // Its detect methods' result, or 7 when it has none.
  static unsigned short detect(CddpData* data);
  // A new list of new ids of the models of this class (the caller owns both).
  static ArrayList<CtVendorDeviceId*>* getSupportedIds();

  static constexpr std::uint16_t kTypeCode = kCtrlTypeVorUriHwr;

 private:
  static ControllerDetectMethodList* detectMethods_;
};

// A host bus adapter of the IR or IT library.
class AbItController : public OemController {
 public:
  explicit AbItController(ControllerId* id);

  std::uint16_t getType() const override { return kCtrlTypeAbIt; }
  std::uint16_t matchType(ControllerTypeList*) override { return 0; }
  const std::string& getName() const override;
  std::uint32_t getIndexBase() const override { return 0; }
  std::string getVendorName() const override { return "QOV"; }

  static Controller* create(ControllerId* id);
  static void registerDetectMethod(const ControllerDetectMethod& method);
  // Its detect methods' result, or 15 when it has none.
  static unsigned short detect(CddpData* data);

 private:
  static ControllerDetectMethodList* detectMethods_;
};

class ITSasHwrController : public AbItController, public SasController, public HwrController {
 public:
  explicit ITSasHwrController(ControllerId* id);

  std::uint16_t getType() const override { return kCtrlTypeAbIt; }
  std::uint16_t matchType(ControllerTypeList* wanted) override;
  const std::string& getName() const override;

  static Controller* create(ControllerId* id);
  static void registerDetectMethod(const ControllerDetectMethod& method);
  // Its detect methods' result, or 15 when it has none.
  static unsigned short detect(CddpData* data);
  static ArrayList<CtVendorDeviceId*>* getSupportedIds();

  static constexpr std::uint16_t kTypeCode = kCtrlTypeAbIt;

 private:
  static ControllerDetectMethodList* detectMethods_;
};
