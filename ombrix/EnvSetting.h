// The environment switches of ombrix (OMBRIX_STYLE, OMBRIX_INPUT_STYLE,
// OMBRIX_LOG) are compared with their word ignoring case.
#ifndef OMBRIX_ENV_SETTING_H
#define OMBRIX_ENV_SETTING_H

// True when the variable is set and equals the word, whatever the case.
bool envSettingIs(const char* name, const char* word);

#endif
