// The one instantiation of what hwsim/Json.h declares.
#define QOV_JSON_INSTANTIATE
#include "hwsim/Json.h"

// Expands once per input adapter type, instantiating both the parser and the lexer, since the
// parser depends on the lexer.
#define QOV_JSON_INPUT(adapter)                                                 \
  template class nlohmann::detail::parser<nlohmann::json, adapter>;             \
  template class nlohmann::detail::lexer<nlohmann::json, adapter>;

QOV_JSON_INSTANCES()
QOV_JSON_INPUT_ADAPTERS(QOV_JSON_INPUT)
