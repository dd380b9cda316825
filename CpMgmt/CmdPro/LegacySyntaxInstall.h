// Hands the older syntax's parser entry to the front end and its processor
// registration to the framework; the program calls it once at start-up.
#pragma once

void installLegacySyntax();
