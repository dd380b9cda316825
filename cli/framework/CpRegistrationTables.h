// The register-all functions that fill the command-processor registries
// before the first command runs on a controller: the object syntax's
// processors for RAID controllers and commands without controller, those
// for IR and IT adapters, and the older syntax's processors. Each registers
// its set at its first call only.
#pragma once

// The root processor and the object-syntax processors of RAID controllers
// (and of commands that address no controller).
void registerRaidCommandProcessors();
// The root processor and the object-syntax processors of IR and IT adapters.
void registerItCommandProcessors();

// The older syntax's processor layer installs its register-all function
// here; until one is installed no older-syntax command id has a processor.
using LegacyProcessorRegistration = void (*)();
void setLegacyProcessorRegistration(LegacyProcessorRegistration registration);
// Runs the installed function (which registers its set once per process).
void runLegacyProcessorRegistration();
