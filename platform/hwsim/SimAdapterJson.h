// The adapters of the state file: reading (with the defaults each adapter
// kind has), writing, completing a fixture's adapter (handles, kept pages,
// volume sizes), and the checks that refuse an adapter contradicting
// itself with the loader's one-line message.
#ifndef HWSIM_SIM_ADAPTER_JSON_H
#define HWSIM_SIM_ADAPTER_JSON_H

#include <string>

#include "hwsim/Json.h"

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// Throws modeljson::Error on a member of the wrong kind.
void readAdapter(const nlohmann::json &j, SimAdapter *a);
nlohmann::json writeAdapter(const SimAdapter &a);

// Fills what a fixture may leave out; throws modeljson::Error when it
// cannot (a volume without members).
void mpiNormalize(SimSystemState &sys);
// False with a one-line *error ("adapter 1: drive 9 is a member twice").
[[nodiscard]] bool mpiValidate(const SimSystemState &sys, std::string *error);

// The path's text in show, journal and errors ("msgzolIoctlInterface3",
// "/dev/zol3ctl ioc 0").
std::string mpiPathText(const MpiPath &p);

}  // namespace hwsim

#endif
