/*
 * Turns message ids into finished text. The print functions look up a printf format with
 * findMessageText, expand it into a fixed stack buffer and hand the result to the shared CtPrint
 * or to a ReplacementFile; a null or empty format ends them before any argument is read. The
 * status object and the last error are separate paths that do not use the catalogue.
 */
#include "cli/services/MessageCatalogue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/services/CtPrint.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/ReplacementFile.h"
#include "cli/services/KemError.h"

namespace {

// The size includes the terminator: console text is cut after 2047 characters, file text after
// 1023.
constexpr std::size_t kPrintBufferSize = 2048;
constexpr std::size_t kFileBufferSize = 1024;

struct StatusDescription {
    std::int32_t code;
    const char* text;
};

const StatusDescription kStatusDescriptions[] = {
    {1, "Unable to obtain the list of Drives."},
    {2, "Unable to obtain the list of Virtual Drives."},
};

}  // namespace

const char* findMessageText(std::uint32_t id) {
    for (unsigned i = 0; i < kCtMessageRowCount; ++i)
        if (kCtMessageRows[i].id == id)
            return kCtMessageRows[i].text;
    return nullptr;
}

const std::string& CtMessage::getText() {
    const char* text = findMessageText(id_);
    text_ = text != nullptr ? text : "";
    return text_;
}

// The result is handed on as plain text: a "%" in an argument is never
// formatted a second time.
void printMessage(std::uint32_t id, ...) {
    const char* text = findMessageText(id);
    if (text == nullptr || *text == '\0')
        return;
    char buffer[kPrintBufferSize] = {};
    va_list args;
    va_start(args, id);
    // The format comes from the table at run time, so the compiler cannot check the arguments:
    // callers must match the row's conversions in number and type.
    std::vsnprintf(buffer, sizeof(buffer), text, args);
    va_end(args);
    // A failed copy-file write sets the output's failure flag, which the
    // run reads.
    (void)CtPrint::getInstance()->print(buffer, id == kMsgExitCode);
}

std::string messageStatus(int status) {
    char text[32] = {};
    if (status >= 0)
        std::snprintf(text, sizeof text, " (status 0x%X)", static_cast<unsigned>(status));
    else
        std::snprintf(text, sizeof text, " (status %d)", status);
    return text;
}

void printMessageWithStatus(int status, std::uint32_t id, ...) {
    const char* row = findMessageText(id);
    if (row == nullptr || *row == '\0')
        return;
    char buffer[kPrintBufferSize] = {};
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof buffer, row, args);
    va_end(args);
    std::string line(buffer);
    std::string end;
    // Takes the line end off so the status can go before it; inserting at the front keeps the
    // original order. With status 3, "Failed.\n" is split into "Failed", the stop and "\n", then
    // joined as "Failed (status 0x3).\n".
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        end.insert(end.begin(), line.back());
        line.pop_back();
    }
    // A closing full stop goes behind the status; an ellipsis stays.
    const bool stop = !line.empty() && line.back() == '.' && (line.size() < 2 || line[line.size() - 2] != '.');
    if (stop)
        line.pop_back();
    // A failure of the tool's own (negative) has no controller status to name.
    line += (status < 0 ? std::string() : messageStatus(status)) + (stop ? "." : "") + end;
    // As printMessage.
    (void)CtPrint::getInstance()->print(line.c_str(), false);
}

[[nodiscard]] int filePrintMessage(ReplacementFile& file, std::uint32_t id, ...) {
    const char* text = findMessageText(id);
    if (text == nullptr || *text == '\0')
        return file.failed() ? -1 : 0;
    char buffer[kFileBufferSize] = {};
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof(buffer), text, args);
    va_end(args);
    // The length is measured in the buffer because vsnprintf returns the uncut length, which can
    // exceed what the buffer holds.
    return file.write(buffer, std::strlen(buffer)) ? 0 : -1;
}

CtError* CtError::getInstance() {
    static CtError instance;
    return &instance;
}

int CtError::buildStatus(std::int32_t code, const std::string& description,
                         const json::Object& objectInformation, json::Object& target) {
    target["Status Code"] = json::TrivialType_T<long>(code);
    target["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failure" : "Success");
    std::string text = description;
    // A description from the caller wins over the table: code 2 with "abc" keeps "abc", while code
    // 2 with "" takes the Virtual Drives text. A code without a row, 0 included, gives "None".
    if (text.empty()) {
        text = "None";
        for (const StatusDescription& row : kStatusDescriptions)
            if (row.code == code)
                text = row.text;
    }
    target["Description"] = json::TrivialType_T<std::string>(text);
    if (!objectInformation.isEmpty())
        target["Object Information"] = objectInformation;
    return 0;
}

void setLastError(std::int32_t status) { KemError::setLastError(status); }
