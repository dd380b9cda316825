// The message catalogue: every text of the text output, chosen by a 32-bit
// id (group in the high 16 bits) and printf-formatted; the builder of the
// "Command Status" object; and the forwarder of the model's last error.
#ifndef QOV_CLI_SERVICES_MESSAGECATALOGUE_H
#define QOV_CLI_SERVICES_MESSAGECATALOGUE_H

#include <cstdint>
#include <string>

class ReplacementFile;
namespace json {
class Object;
}

struct CtMessageRow {
    std::uint32_t id;
    const char* text;
};

extern const CtMessageRow kCtMessageRows[];
extern const unsigned kCtMessageRowCount;

// The text that ends a run; printed as the console printer's final text.
inline constexpr std::uint32_t kMsgExitCode = 0x80002;

// The catalogue text of id (first row with that id), or null.
const char* findMessageText(std::uint32_t id);

class CtMessage {
public:
    explicit CtMessage(std::uint32_t id) : id_(id) {}
    virtual ~CtMessage() = default;
    // The text of the id, empty when the catalogue has none.
    const std::string& getText();

private:
    std::uint32_t id_;
    std::string text_;
};

// Formats the catalogue text of id with the arguments and prints it through
// the console printer; an id without text prints nothing.
void printMessage(std::uint32_t id, ...);

// " (status 0x3)": a controller's status in hexadecimal, as the exit line
// shows it; the tool's own -1 (no controller to ask) as a number.
std::string messageStatus(int status);

// Prints the catalogue text of id formatted with the arguments, with the
// status of the read that failed named before its line end (and before a
// closing full stop): "... (status 0x3).". A run over several adapters
// exits with its first failure only; each failure's line keeps its own. A
// failure of the tool's own (a negative status) prints the text alone.
void printMessageWithStatus(int status, std::uint32_t id, ...);

// Formats the catalogue text of id and writes it to an output file. Answers
// -1 when this or an earlier write failed, else 0 (also when an id without
// text wrote nothing).
[[nodiscard]] int filePrintMessage(ReplacementFile& file, std::uint32_t id, ...);

class CtError {
public:
    static CtError* getInstance();
    virtual ~CtError() = default;

    // Sets "Status Code", "Status", "Description" and, when objectInformation
    // has members, "Object Information" in target. Answers 0.
    int buildStatus(std::int32_t code, const std::string& description,
                    const json::Object& objectInformation, json::Object& target);
};

// Keeps status as the model's last error (KemError).
void setLastError(std::int32_t status);

#endif
