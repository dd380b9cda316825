// Text functions of the front end shared with other layers.
#pragma once

// Position of the first occurrence of `pattern` in `text`, or null.
const char* findSubstring(const char* text, const char* pattern);
