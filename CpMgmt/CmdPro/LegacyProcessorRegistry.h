// The root registry's older-syntax rows: every older-syntax processor class
// under each of its command ids, registered once per process.
#pragma once

void registerLegacyCommandProcessors();
