// The JSON library's document type, its parsers and its writer are
// instantiated once (JsonInstances.cpp) instead of in every source that reads
// or writes a document: the simulator's state, its control calls and the
// tests all use the same few. Users include this header in place of the
// library's own (qov_json in platform/CMakeLists.txt).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The inputs documents are parsed from: strings, character buffers and
// streams.
#define QOV_JSON_INPUT_ADAPTERS(X)                                              \
  X(nlohmann::detail::iterator_input_adapter<std::string::const_iterator>)     \
  X(nlohmann::detail::iterator_input_adapter<const char *>)                    \
  X(nlohmann::detail::input_stream_adapter)

#define QOV_JSON_INSTANCES(prefix)                                              \
  prefix template class nlohmann::basic_json<>;                                 \
  prefix template class nlohmann::detail::serializer<nlohmann::json>;           \
  prefix template class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;  \
  prefix template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;

#define QOV_JSON_EXTERN_INPUT(adapter)                                          \
  extern template class nlohmann::detail::parser<nlohmann::json, adapter>;      \
  extern template class nlohmann::detail::lexer<nlohmann::json, adapter>;

#ifndef QOV_JSON_INSTANTIATE
QOV_JSON_INSTANCES(extern)
QOV_JSON_INPUT_ADAPTERS(QOV_JSON_EXTERN_INPUT)
#endif
