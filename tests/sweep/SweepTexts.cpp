#include "tests/sweep/SweepTexts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ambrisol/include/ambrisol/AbLibCommand.h"
#include "cli/services/ProcessExit.h"
#include "hba/common/MptConfig.h"
#include "platform/hwsim/SimHooks.h"
#include "zollib/include/zollib/ZolLib2.h"

namespace sweep {

namespace {

constexpr const char* kStatus = "{status}";

std::regex compile(const std::string& source, bool whole) {
  return std::regex(whole ? "^(?:" + source + ")$" : source,
                    std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
}

std::string replaced(std::string text, const std::string& with) {
  for (std::size_t at = text.find(kStatus); at != std::string::npos; at = text.find(kStatus, at + with.size()))
    text.replace(at, std::strlen(kStatus), with);
  return text;
}

}  // namespace

bool TextTable::parse(const std::string& text, bool whole, TextTable* table, std::string* error) {
  *table = TextTable{};
  table->whole_ = whole;
  std::size_t number = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Row row;
    row.source = line;
    row.withStatus = line.find(kStatus) != std::string::npos;
    try {
      // An expression with the placeholder is checked with a number in its place.
      row.plain = compile(row.withStatus ? replaced(line, "3") : line, whole);
    } catch (const std::regex_error& e) {
      *error = "line " + std::to_string(number) + " (" + line + "): " + e.what();
      return false;
    }
    table->rows_.push_back(std::move(row));
  }
  return true;
}

const std::vector<std::regex>& TextTable::withForms(const std::string& forms) const {
  auto it = byForms_.find(forms);
  if (it != byForms_.end()) return it->second;
  std::vector<std::regex> compiled;
  for (const Row& row : rows_)
    if (row.withStatus) compiled.push_back(compile(replaced(row.source, "(?:" + forms + ")"), whole_));
  return byForms_.emplace(forms, std::move(compiled)).first->second;
}

bool TextTable::finds(const std::string& text, const std::string& forms) const {
  auto found = [&](const std::regex& r) { return whole_ ? std::regex_match(text, r) : std::regex_search(text, r); };
  for (const Row& row : rows_)
    if (!row.withStatus && found(row.plain)) return true;
  if (forms.empty()) return false;
  for (const std::regex& r : withForms(forms))
    if (found(r)) return true;
  return false;
}

bool TextTable::findsStatus(const std::string& text, const std::string& forms) const {
  if (forms.empty()) return false;
  for (const std::regex& r : withForms(forms))
    if (whole_ ? std::regex_match(text, r) : std::regex_search(text, r)) return true;
  return false;
}

bool loadTexts(const std::filesystem::path& dir, Texts* texts, std::string* error) {
  struct File {
    const char* name;
    TextTable* table;
    bool whole;
    bool mayBeEmpty = false;  // a table of exceptions
  };
  const File files[] = {{"read-failure.txt", &texts->readFailure, false},
                        {"absence.txt", &texts->absence, false},
                        {"made.txt", &texts->made, false},
                        {"made-value.txt", &texts->madeValue, false},
                        {"change-failure.txt", &texts->changeFailure, false},
                        {"outcome-labels.txt", &texts->outcomeLabels, true},
                        {"status-labels.txt", &texts->statusLabels, true},
                        {"outcome-values.txt", &texts->outcomeValues, true},
                        {"arming-failure.txt", &texts->armingFailure, true},
                        {"firmware-values.txt", &texts->firmwareValues, false},
                        {"default-records.txt", &texts->defaultRecords, false},
                        {"depended-reads.txt", &texts->dependedReads, false, true},
                        {"controller-unread.txt", &texts->controllerUnread, false}};
  for (const File& f : files) {
    const std::filesystem::path path = dir / f.name;
    std::ifstream in(path, std::ios::binary);
    if (!in) return *error = path.string() + ": cannot be opened", false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return *error = path.string() + ": cannot be read", false;
    std::string why;
    if (!TextTable::parse(text, f.whole, f.table, &why)) return *error = path.string() + ": " + why, false;
    if (f.table->size() == 0 && !f.mayBeEmpty) return *error = path.string() + ": no expression", false;
  }
  const std::filesystem::path edits = dir / "second-snapshot.json";
  std::ifstream in(edits, std::ios::binary);
  if (!in) return *error = edits.string() + ": cannot be opened", false;
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("edits") || !doc["edits"].is_array())
    return *error = edits.string() + ": no JSON object with a list of edits", false;
  for (const nlohmann::json& e : doc["edits"]) {
    if (!e.is_object() || !e.contains("path") || !e["path"].is_string() || !e.contains("value"))
      return *error = edits.string() + ": an edit without a path and a value: " + e.dump(), false;
    try {
      (void)nlohmann::json::json_pointer(e["path"].get<std::string>());  // only checked: no pointer, no edit
    } catch (const std::exception& x) {
      return *error = edits.string() + ": " + e["path"].get<std::string>() + ": " + x.what(), false;
    }
  }
  texts->secondSnapshotEdits = doc["edits"];
  return true;
}

const Texts& texts() {
  static const Texts loaded = [] {
    Texts t;
    std::string error;
    if (!loadTexts(QOV_SWEEP_TEXTS, &t, &error)) {
      std::fprintf(stderr, "the sweep's texts: %s\n", error.c_str());
      std::exit(2);
    }
    return t;
  }();
  return loaded;
}

std::string statusForms(const nlohmann::json& hook, const std::string& program) {
  if (!hook.is_object()) return {};
  auto number = [&](const char* member, uint64_t* v) { return hook.contains(member) && hwsim::hookNumber(hook[member], v); };
  auto numberForms = [](uint64_t v) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x0*%llx", static_cast<unsigned long long>(v));
    return std::string(hex) + "|" + std::to_string(v);
  };
  uint64_t v = 0;
  if (number("iocStatus", &v)) {
    // The IT/IR library quendix loads answers a reply's IOC status as
    // kMptStatusBase plus that status (0x4004 for IOC status 4).
    const bool quendix = program == "quendix" || program == "quendixkl";
    return quendix ? numberForms(v) + "|" + numberForms(hba::kMptStatusBase + (v & 0x7FFF)) : numberForms(v);
  }
  if (number("status", &v) || number("fwError", &v)) return numberForms(v);
  if (hook.contains("errno")) {
    const int e = hwsim::hookErrno(hook["errno"]);
    std::string forms = std::to_string(e);
    if (hook["errno"].is_string()) forms = hook["errno"].get<std::string>() + "|" + forms;
    // The product sees a failed driver call as the status of the library
    // it asks through, not as the errno: the RAID library and the IT/IR
    // library quendix loads answer every failed driver call (and an MPI
    // request the driver failed) with AB_ERR_IOCTL_FAILED, the
    // message-passing library of tessmar and wendrop with
    // QOV_STATUS_IOCTL_ERROR. Ombrix's library keeps the errno, which ombrix
    // prints in hex beside its class ("(0x09:0x0005)"), and the host's SCSI
    // files are written to without a library.
    const bool secondFamily = hook.contains("qz") || hook.contains("hostCall");
    const bool adapter = hook.contains("adapter") || hook.contains("function");
    const bool quendix = program == "quendix" || program == "quendixkl";
    if (hook.contains("qz")) return forms + "|" + numberForms(static_cast<uint64_t>(e));
    if (secondFamily) return forms;
    if (adapter && !quendix) return forms + "|" + numberForms(QOV_STATUS_IOCTL_ERROR);
    return forms + "|" + numberForms(AB_ERR_IOCTL_FAILED);
  }
  return {};
}

int exitForStatus(long long status, const std::string& program) {
  if (program != "quendix" && program != "quendixkl") return 1;
  return failureExitStatus(status);
}

std::set<int> failureExits(const nlohmann::json& hook, const std::string& program) {
  if (!hook.is_object()) return {};
  if (program != "quendix" && program != "quendixkl") return {1};
  uint64_t v = 0;
  if (hook.contains("status") && hwsim::hookNumber(hook["status"], &v)) return {failureExitStatus(static_cast<long long>(v))};
  if (hook.contains("iocStatus") && hwsim::hookNumber(hook["iocStatus"], &v))
    return {failureExitStatus(static_cast<long long>(hba::kMptStatusBase + (v & 0x7FFF)))};
  if (hook.contains("errno")) return {failureExitStatus(AB_ERR_IOCTL_FAILED)};
  return {};
}

}  // namespace sweep
