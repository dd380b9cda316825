#include "cli/framework/CpController.h"

#include <cstdio>
#include <new>

#include "cli/framework/CommandProcessor.h"
#include "cli/framework/CpControllerMgmt.h"
#include "cli/framework/CpFactory.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/MessageCatalogue.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "cli/frontend/ParsedObject.h"

namespace {

constexpr std::uint32_t kMsgText = 1;  // "%s"

// A controller named by a number that rests on an earlier controller whose
// vendor query failed: had that one been refused, every controller after it
// would have moved up a number, so the number may belong to another one.
// The command fails with that query's status.
[[nodiscard]] int refuseNumberInDoubt(std::uint8_t index, std::uint8_t unreadIndex, int status) {
  char text[128];
  if (gObjectSyntaxMode) {
    std::snprintf(text, sizeof text, "Controller %u cannot be told apart: controller %u could not be read (status 0x%X)",
                  static_cast<unsigned>(index), static_cast<unsigned>(unreadIndex), static_cast<unsigned>(status));
    CpControllerMgmt::getInstance()->printStatus(status, text, index);
  } else {
    std::snprintf(text, sizeof text, "Adapter %u cannot be told apart: adapter %u could not be read (status 0x%X).\n",
                  static_cast<unsigned>(index), static_cast<unsigned>(unreadIndex), static_cast<unsigned>(status));
    printMessage(kMsgText, text);
  }
  return status;
}

}  // namespace

// The command fails with the library's status and sends nothing. The
// report names the controller, as any controller's report does.
int CpController::refuseUnreadable(int readStatus, std::uint8_t index) {
  char text[96];
  if (gObjectSyntaxMode) {
    std::snprintf(text, sizeof text, "Controller could not be read (status 0x%X)",
                  static_cast<unsigned>(readStatus));
    CpControllerMgmt::getInstance()->printStatus(readStatus, text, index);
  } else {
    std::snprintf(text, sizeof text, "Adapter %u could not be read (status 0x%X).\n",
                  static_cast<unsigned>(index), static_cast<unsigned>(readStatus));
    printMessage(kMsgText, text);
  }
  return readStatus;
}

// The adapter was read, but no event would keep what the command reads or
// changes current: it fails with the arming's status and sends nothing,
// named as the run names that adapter.
int CpController::refuseUnarmed(const ControllerMgmt::ArmingFailure& failure, std::uint8_t index) {
  const std::string text = CpControllerMgmt::armingFailureText(failure);
  if (gObjectSyntaxMode)
    CpControllerMgmt::getInstance()->printStatus(failure.status, text, index);
  else
    printMessage(kMsgText, (text + "\n").c_str());
  return failure.status;
}

void CpController::setNumberInDoubt(std::uint8_t unreadIndex, int status) {
  doubtIndex_ = unreadIndex;
  doubtStatus_ = status;
}

int CpController::refuseIfUnserved() const {
  const ControllerId* id = controller_ != nullptr ? controller_->getControllerId() : nullptr;
  if (id == nullptr) return 0;
  // A number in doubt may name another controller than the one the user
  // meant: what this one answered itself would be named of the wrong one.
  if (doubtStatus_ != 0)
    return refuseNumberInDoubt(static_cast<std::uint8_t>(id->getIndex()), doubtIndex_, doubtStatus_);
  if (id->getReadStatus() != 0)
    return refuseUnreadable(id->getReadStatus(), static_cast<std::uint8_t>(id->getIndex()));
  if (const auto* unarmed = CpControllerMgmt::getInstance()->armingFailureOf(controller_))
    return refuseUnarmed(*unarmed, static_cast<std::uint8_t>(id->getIndex()));
  return 0;
}

CpController::CpController(Controller* controller, ParsedObject* command)
    : controller_(controller), command_(command) {}

CpController::~CpController() {
  delete command_;
  delete processor_;
}

int CpController::getType() const { return kCpTypeNoController; }

Controller* CpController::getController() const { return controller_; }

bool CpController::isFinished() const {
  return processor_ == nullptr || processor_->isFinished() != 0;
}

int CpController::execute() {
  if (command_ == nullptr) return -1;
  stoppedAtChecks_ = false;
  if (controller_ != nullptr) {
    int check = refuseIfUnserved();
    if (check == 0) check = checkRaidController();
    if (check != 0) {
      stoppedAtChecks_ = true;
      return check;
    }
  }
  if (processor_ == nullptr) {
    CpFactory* factory = CpFactory::getInstance();
    if (factory == nullptr) return -1;
    processor_ = factory->create(this, command_);
    if (processor_ == nullptr) {
      printMessage(kMsgText, "Un-supported command\n");
      return -1;
    }
  }
  return processor_->process(this, command_);
}

OemCpController::OemCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command) {}
OemCpController::~OemCpController() = default;
int OemCpController::getType() const { return 1; }

ProtocolCpController::ProtocolCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command) {}
ProtocolCpController::~ProtocolCpController() = default;
int ProtocolCpController::getType() const { return 2; }

RAIDCpController::RAIDCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command) {}
RAIDCpController::~RAIDCpController() = default;
int RAIDCpController::getType() const { return 10; }

QovCpController::QovCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command), OemCpController(controller, command) {}
QovCpController::~QovCpController() = default;
int QovCpController::getType() const { return 4; }

SasCpController::SasCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command), ProtocolCpController(controller, command) {}
SasCpController::~SasCpController() = default;
int SasCpController::getType() const { return 5; }

HwrCpController::HwrCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command), RAIDCpController(controller, command) {}
HwrCpController::~HwrCpController() = default;
int HwrCpController::getType() const { return 11; }

VorUriHwrCpController::VorUriHwrCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command),
      QovCpController(controller, command),
      SasCpController(controller, command),
      HwrCpController(controller, command) {}
VorUriHwrCpController::~VorUriHwrCpController() = default;
int VorUriHwrCpController::getType() const { return kCpTypeRaid; }

CpController* VorUriHwrCpController::create(Controller* controller, ParsedObject* command) {
  auto* made = new (std::nothrow) VorUriHwrCpController(controller, command);
  return made != nullptr ? static_cast<CpController*>(made) : nullptr;
}

ITCpController::ITCpController(Controller* controller, ParsedObject* command)
    : CpController(controller, command), QovCpController(controller, command) {}
ITCpController::~ITCpController() = default;
int ITCpController::getType() const { return kCpTypeAdapter; }

CpController* ITCpController::create(Controller* controller, ParsedObject* command) {
  auto* made = new (std::nothrow) ITCpController(controller, command);
  return made != nullptr ? static_cast<CpController*>(made) : nullptr;
}

CpControllerFactory* CpControllerFactory::getInstance() {
  static CpControllerFactory instance;
  return &instance;
}

void CpControllerFactory::registerCreator(std::uint16_t controllerType,
                                          const CpControllerCreator& creator) {
  if (controllerType >= kSlots) return;
  creators_[controllerType] = creator;
}

CpController* CpControllerFactory::create(Controller* controller, ParsedObject* command) {
  if (controller == nullptr) return nullptr;
  const std::uint16_t type = controller->getType();
  if (type >= kSlots || isSameFunctor(creators_[type], CpControllerCreator())) return nullptr;
  return creators_[type](controller, command);
}

namespace {

template <class X>
constexpr std::uint16_t controllerTypeOf();
template <>
constexpr std::uint16_t controllerTypeOf<VorUriHwrCpController>() {
  return kCpTypeRaid;
}
template <>
constexpr std::uint16_t controllerTypeOf<ITCpController>() {
  return kCpTypeAdapter;
}

}  // namespace

template <class X>
CpControllerRegistration<X>::CpControllerRegistration() {
  const CpControllerCreator creator =
      makeFunctor(static_cast<CpControllerCreator*>(nullptr), &X::create);
  CpControllerFactory* factory = CpControllerFactory::getInstance();
  if (factory == nullptr) return;
  factory->registerCreator(controllerTypeOf<X>(), creator);
}

template class CpControllerRegistration<VorUriHwrCpController>;
template class CpControllerRegistration<ITCpController>;

void registerControllerProcessors() {
  static bool pending = true;
  if (!pending) return;
  pending = false;
  CpControllerRegistration<VorUriHwrCpController> raid;
  // quendixkl serves RAID controllers alone.
  if constexpr (!kOlderBuild) CpControllerRegistration<ITCpController> adapter;
}
