#include "cli/services/ReportWriters.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cli/services/ReportOutput.h"
#include "cli/services/Utf8Text.h"

namespace json {

namespace {

const char kBeginTable[] = "Begin Table";
const char kEndTable[] = "End Table";
const char kCommandStatus[] = "Command Status";
const char kResponseData[] = "Response Data";
const char kObjectInformation[] = "Object Information";

constexpr std::size_t kBlockTextWidth = 48;

// Integers are 32-bit report values; a negative one prints as 255.
long reportedInteger(long value, bool* negative) {
    std::int32_t narrowed = static_cast<std::int32_t>(value);
    *negative = narrowed < 0;
    return narrowed;
}

// Removing a trailing "&" renames the member in the tree itself. The member
// lives in a heap node of its object's list, so changing it through the
// writer's read-only view is sound.
const std::string& nameWithoutAmpersand(const Object::Member& member) {
    std::string& name = const_cast<std::string&>(member.name);
    if (!name.empty() && name.back() == '&')
        name.pop_back();
    return name;
}

std::string textForm(const UnknownElement& element, std::int32_t* alignment = nullptr) {
    UnknownElement::const_toStringVisitor form;
    element.accept(form);
    if (alignment != nullptr)
        *alignment = form.alignment;
    return form.text;
}

bool sameText(const std::string& name, const char* text, std::size_t length) {
    return name.size() == length && std::memcmp(name.data(), text, length) == 0;
}

// Members that hold text for the text writer only.
bool isUnprintedMember(const std::string& name) {
    return sameText(name, kLegacyMessage, std::strlen(kLegacyMessage)) ||
           sameText(name, kBeginTable, sizeof(kBeginTable) - 1) || sameText(name, kEndTable, sizeof(kEndTable) - 1);
}

bool isContainer(const std::string& form) { return form == "<Array>" || form == "<Object>"; }

bool isSizeHeader(const std::string& name) { return name == "SIZE" || name == "Size" || name == "size"; }

std::string placeholder(const std::string& name, std::int32_t number) {
    char work[256];
    std::snprintf(work, sizeof(work), "<%s %d>", name.c_str(), number);
    return work;
}

}  // namespace

// ---- shared writer operations

int Writer::format(const char* fmt, ...) {
    if (fmt == nullptr)
        return 0;
    char work[4096];
    va_list args;
    va_start(args, fmt);
    int length = std::vsnprintf(work, sizeof(work), fmt, args);
    va_end(args);
    if (length < 0)
        return 0;
    if (static_cast<std::size_t>(length) < sizeof(work)) {
        writeOutputText(work);
        return length;
    }
    // Longer than the work buffer: format again into a buffer that fits.
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, fmt);
    std::vsnprintf(longer.data(), longer.size(), fmt, args);
    va_end(args);
    writeOutputText(longer.c_str());
    return length;
}

int Writer::writeText(const char* text) {
    if (text == nullptr)
        return 0;
    writeOutputText(text);
    return static_cast<int>(std::strlen(text));
}

int Writer::writeText(const std::string& text) { return writeText(text.c_str()); }

void Writer::writeChar(char c) {
    char text[2] = {c, '\0'};
    writeOutputText(text);
}

void Writer::writeChars(char c, int count) {
    if (count <= 0)
        return;
    writeText(std::string(static_cast<std::size_t>(count), c));
}

// ---- JSON writer

// In JSON mode the document text is collected whole (see writeOutputText):
// while a document is written, its pieces go straight to that text, in the
// same order as the writer's other output, which still takes writeOutputText.
JWriter::SinkScope::SinkScope(JWriter& writer) : writer_(writer), owner_(false) {
    if (writer_.sink_ == nullptr && getOutputMode() == kOutputModeJson) {
        writer_.sink_ = &collectedJsonText();
        owner_ = true;
    }
}

JWriter::SinkScope::~SinkScope() {
    if (owner_)
        writer_.sink_ = nullptr;
}

void JWriter::put(const char* text, std::size_t length) {
    if (sink_ != nullptr)
        sink_->append(text, length);
    else
        writeOutputText(text, length);
}

void JWriter::writeTabs() {
    static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr std::int32_t kTabRun = sizeof(kTabs) - 1;
    for (std::int32_t left = depth_; left > 0; left -= kTabRun)
        put(kTabs, static_cast<std::size_t>(left < kTabRun ? left : kTabRun));
}

// The line starts the writer needs are the end of ",\n" (nothing, "\n" or
// ",\n") and then the indentation: one run holds them all.
void JWriter::putLineStart(std::size_t leadLength) {
    static const char kRun[] = ",\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr std::int32_t kMostTabs = static_cast<std::int32_t>(sizeof(kRun) - 3);
    const char* lead = kRun + 2 - leadLength;
    if (depth_ > kMostTabs) {
        put(lead, leadLength);
        writeTabs();
        return;
    }
    const std::size_t length = leadLength + static_cast<std::size_t>(depth_ > 0 ? depth_ : 0);
    if (length != 0)
        put(lead, length);
}

namespace {

// The bytes a quoted text carries unchanged: printable ASCII other than the
// quote and the backslash.
constexpr struct PlainBytes {
    bool byte[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x80; ++c)
            byte[c] = c != '"' && c != '\\';
    }
    constexpr bool operator[](unsigned char c) const { return byte[c]; }
} kPrintsAsItIs;

// The length of the run at `at` of bytes that print as they are. Whole
// words of eight bytes are tested at once: a word passes when none of its
// bytes is below 0x20, at or above 0x80, the quote or the backslash (each
// test is exact for "some byte is"); the word that fails, and the tail, go
// byte by byte.
std::size_t plainRunEnd(const char* data, std::size_t at, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    while (size - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        const std::uint64_t needsEscape = ((word - kOnes * 0x20) & ~word & kHighs) | (word & kHighs) |
                                      hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\'));
        if (needsEscape != 0)
            break;
        at += 8;
    }
    while (at < size && kPrintsAsItIs[static_cast<unsigned char>(data[at])])
        ++at;
    return at;
}

}  // namespace

// Quote, backslash and control bytes are escaped; well-formed UTF-8 is
// printed as it is. A byte of 0x80 and above that starts no well-formed
// sequence is written as \u00XX, so that texts from firmware can neither
// break the document nor make it invalid UTF-8.
//
// The quoted text is built straight into the document text, or else in the
// writer's own buffer, which keeps its memory from one text to the next, and
// goes out in one piece; runs of bytes that print as they are go in whole.
void JWriter::writeQuoted(const std::string& text, const char* after, std::size_t afterLength) {
    std::string& out = sink_ != nullptr ? *sink_ : quoted_;
    if (sink_ == nullptr)
        out.clear();
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t at = plainRunEnd(data, 0, size);
    if (at == size) {
        // Nothing to escape: the quotes, the text and what follows go in
        // with one growth of the text.
        const std::size_t start = out.size();
        out.resize(start + size + 2 + afterLength);
        char* put = out.data() + start;
        *put++ = '"';
        std::memcpy(put, data, size);
        put += size;
        *put++ = '"';
        std::memcpy(put, after, afterLength);
        if (sink_ == nullptr)
            writeOutputText(out.data(), out.size());
        return;
    }
    out += '"';
    out.append(data, at);
    while (at < size) {
        const std::size_t plain = plainRunEnd(data, at, size);
        if (plain != at) {
            out.append(data + at, plain - at);
            at = plain;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c >= 0x80) {
                if (const std::size_t length = utf8SequenceLength(text, at)) {
                    out.append(text, at, length);
                    at += length;
                    continue;
                }
            }
            if (c < 0x20 || c >= 0x80) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++at;
    }
    out += '"';
    out.append(after, afterLength);
    if (sink_ == nullptr)
        writeOutputText(out.data(), out.size());
}

void JWriter::writeObject(const Object& object) {
    const SinkScope scope(*this);
    if (object.isEmpty()) {
        put("{}");
        return;
    }
    put("{\n");
    ++depth_;
    bool printed = false;
    for (Object::const_iterator it = object.begin(); it != object.end(); ++it) {
        if (isUnprintedMember(it->name))
            continue;
        if (printed)
            putLineStart(2);
        else
            putLineStart(0);
        printed = true;
        writeQuoted(nameWithoutAmpersand(*it), " : ", 3);
        writeElement(it->element);
    }
    --depth_;
    if (printed)
        putLineStart(1);
    else
        putLineStart(0);
    put("}");
}

void JWriter::writeArray(const Array& array) {
    const SinkScope scope(*this);
    if (array.isEmpty()) {
        put("[]");
        return;
    }
    put("[\n");
    ++depth_;
    for (Array::const_iterator it = array.begin(); it != array.end();) {
        if (it == array.begin())
            putLineStart(0);
        else
            putLineStart(2);
        writeElement(*it);
        ++it;
    }
    --depth_;
    putLineStart(1);
    put("]");
}

void JWriter::writeString(const TrivialType_T<std::string>& text) { writeQuoted(text.value()); }

void JWriter::writeLong(const TrivialType_T<long>& number) {
    bool negative;
    long value = reportedInteger(number.value(), &negative);
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), negative ? 255L : value);
    put(digits, static_cast<std::size_t>(end.ptr - digits));
}

// A number that is not finite has no JSON form; it prints as null.
void JWriter::writeDouble(const TrivialType_T<double>& number) {
    if (!std::isfinite(number.value()))
        writeText("null");
    else
        format("%.0lf", number.value());
}

void JWriter::writeBool(const TrivialType_T<bool>& truth) {
    if (truth.value())
        put("true");
    else
        put("false");
}
void JWriter::writeNull(const Null&) { put("null"); }
void JWriter::writeElement(const UnknownElement& element) { element.accept(*this); }

// ---- text writer

void LWriter::writeObject(const Object& object) {
    if (object.isEmpty())
        return;
    bool tableOpen = false;
    for (Object::const_iterator it = object.begin(); it != object.end(); ++it) {
        const std::string& name = it->name;
        if (name == kBeginTable) {
            tableOpen = true;
            columns_.clear();
            continue;
        }
        if (name == kEndTable) {
            if (!tableOpen)
                continue;
            tableOpen = false;
            writeHeaderRow();
            writeChar('\n');
            writeSeparatorLine();
            writeCellRow();
            writeChar('\n');
            continue;
        }
        if (name == kObjectInformation)
            continue;
        if (tableOpen) {
            Column column;
            column.header = name;
            column.cell = textForm(it->element, &column.alignment);
            column.width = static_cast<std::int32_t>(name.size());
            if (static_cast<std::int32_t>(column.cell.size()) > column.width)
                column.width = static_cast<std::int32_t>(column.cell.size());
            columns_.push_back(column);
            continue;
        }
        if (name != kLegacyMessage && name != kCommandStatus && name != kResponseData) {
            if (isContainer(textForm(it->element))) {
                format("\n%s%s", name.c_str(), " :\n");
                writeChars('=', static_cast<int>(name.size()));
                writeChar('\n');
            } else {
                format("%s%s", nameWithoutAmpersand(*it).c_str(), " = ");
            }
        }
        writeElement(it->element);
        writeChar('\n');
    }
}

// The columns of an array table are the member names of its rows (all but
// "Legacy Message"), in the order they first appear: the first row's members,
// then those only later rows have. A column takes its alignment from the
// first value it holds.
void LWriter::collectColumns(const Array& array) {
    columns_.clear();
    for (Array::const_iterator row = array.begin(); row != array.end(); ++row) {
        if (textForm(*row) != "<Object>")
            continue;
        const Object& object = *row;
        std::size_t position = 0;
        for (Object::const_iterator it = object.begin(); it != object.end(); ++it) {
            if (it->name == kLegacyMessage)
                continue;
            if (findColumn(it->name, position++) != nullptr)
                continue;
            Column column;
            column.header = it->name;
            column.width = static_cast<std::int32_t>(it->name.size());
            textForm(it->element, &column.alignment);
            if (isSizeHeader(it->name))
                column.alignment = 2;
            columns_.push_back(column);
        }
    }
}

// The column headed `name`; rows mostly hold their members in the columns'
// order, so the column at the member's position is tried first.
LWriter::Column* LWriter::findColumn(const std::string& name, std::size_t position) {
    if (position < columns_.size() && columns_[position].header == name)
        return &columns_[position];
    for (Column& column : columns_) {
        if (column.header == name)
            return &column;
    }
    return nullptr;
}

void LWriter::widenColumns(const Array& array) {
    for (Array::const_iterator row = array.begin(); row != array.end(); ++row) {
        if (textForm(*row) != "<Object>")
            continue;
        const Object& object = *row;
        std::size_t position = 0;
        for (Object::const_iterator it = object.begin(); it != object.end(); ++it) {
            if (it->name == kLegacyMessage)
                continue;
            Column* column = findColumn(it->name, position++);
            if (column == nullptr)
                continue;
            std::string cell = textForm(it->element);
            if (isContainer(cell))
                cell = placeholder(it->name, 999);
            if (static_cast<std::int32_t>(cell.size()) > column->width)
                column->width = static_cast<std::int32_t>(cell.size());
        }
    }
}

// Each member fills the cell of its own column; the columns of members the
// row does not have print blank.
void LWriter::fillRow(const Object& row, std::vector<Deferred>& deferred) {
    for (Column& column : columns_)
        column.cell.clear();
    std::size_t position = 0;
    for (Object::const_iterator it = row.begin(); it != row.end(); ++it) {
        if (it->name == kLegacyMessage)
            continue;
        Column* column = findColumn(it->name, position++);
        if (column == nullptr)
            continue;
        std::string cell = textForm(it->element);
        if (isContainer(cell)) {
            cell = placeholder(it->name, column->rowCounter);
            deferred.push_back(Deferred{cell, &it->element});
        }
        column->cell = cell;
        ++column->rowCounter;
    }
}

void LWriter::writeArray(const Array& array) {
    if (inArray_ || array.isEmpty())
        return;
    inArray_ = true;
    writeChar('\n');
    if (textForm(*array.begin()) != "<Object>") {
        inArray_ = false;
        return;
    }
    collectColumns(array);
    widenColumns(array);
    writeSeparatorLine();
    writeHeaderRow();
    writeChar('\n');
    writeSeparatorLine();
    std::vector<Deferred> deferred;
    for (Array::const_iterator row = array.begin(); row != array.end(); ++row) {
        if (textForm(*row) != "<Object>")
            continue;
        fillRow(*row, deferred);
        writeCellRow();
        writeChar('\n');
    }
    writeSeparatorLine();
    inArray_ = false;
    for (const Deferred& item : deferred) {
        format("\n%s:\n", item.heading.c_str());
        writeChars('=', static_cast<int>(item.heading.size()));
        writeChar('\n');
        writeElement(*item.element);
    }
}

void LWriter::writeSeparatorLine() {
    for (const Column& column : columns_)
        writeChars('-', column.width + columnGap_);
    writeChar('\n');
}

void LWriter::writeCell(const std::string& text, const Column& column, bool headerRule) {
    std::int32_t fill = column.width - static_cast<std::int32_t>(text.size());
    if (column.alignment == 2)
        writeChars(' ', fill);
    if (headerRule && !text.empty() && text.back() == '&')
        writeChars(' ', static_cast<int>(text.size()));
    else
        writeText(text);
    if (column.alignment == 1)
        writeChars(' ', fill);
    writeChars(' ', columnGap_);
}

void LWriter::writeHeaderRow() {
    for (const Column& column : columns_)
        writeCell(column.header, column, true);
}

void LWriter::writeCellRow() {
    for (const Column& column : columns_)
        writeCell(column.cell, column, false);
}

void LWriter::writeString(const TrivialType_T<std::string>& text) {
    if (text.displayFlag() != 1) {
        writeText(text.value());
        return;
    }
    writeChar('\n');
    const std::string& value = text.value();
    for (std::size_t at = 0; at < value.size(); at += kBlockTextWidth) {
        std::size_t length = value.size() - at < kBlockTextWidth ? value.size() - at : kBlockTextWidth;
        writeText(value.substr(at, length));
        if (length == kBlockTextWidth)
            writeChar('\n');
    }
}

void LWriter::writeLong(const TrivialType_T<long>& number) {
    bool negative;
    long value = reportedInteger(number.value(), &negative);
    if (negative)
        format("%ld", 255L);
    else if (number.displayFlag() != 0)
        format("0x%X", static_cast<unsigned>(value));
    else
        format("%ld", value);
}

void LWriter::writeDouble(const TrivialType_T<double>& number) {
    format(number.displayFlag() == 2 ? "%.0lf" : "%.2lf", number.value());
}

void LWriter::writeBool(const TrivialType_T<bool>& truth) { writeText(truth.value() ? "true" : "false"); }
void LWriter::writeNull(const Null&) { writeText("null"); }
void LWriter::writeElement(const UnknownElement& element) { element.accept(*this); }

}  // namespace json

// ---- the output module

namespace {

// Created in this order and destroyed in reverse at process exit.
struct OutputModule {
    OutputModule() : shared{&statusText, &operationName, &detailedStatus, &responseObject, &responseArray} {
        resetOutputBuffer();
    }

    std::string statusText;
    std::string operationName;
    json::JWriter jsonWriter;
    json::UnknowWriter noWriter;
    json::LWriter textWriter;
    json::Array detailedStatus;
    json::Object responseObject;
    json::Array responseArray;
    SharedReportObjects shared;
};

OutputModule& outputModule() {
    static OutputModule module;
    return module;
}

template <class Root, class Write>
void writeRoot(const Root& root, Write write, bool clearFirst) {
    if (clearFirst)
        collectedJsonText().clear();
    json::Writer* writer = getActiveWriter();
    (writer->*write)(root);
    flushControllerOutput();
    collectedJsonText().clear();
}

}  // namespace

void initOutput() { outputModule(); }

const SharedReportObjects& getSharedReportObjects() { return outputModule().shared; }

json::Writer* getActiveWriter() {
    OutputModule& module = outputModule();
    switch (getOutputMode()) {
    case kOutputModeJson:
        return &module.jsonWriter;
    case kOutputModeText:
        return &module.textWriter;
    default:
        return &module.noWriter;
    }
}

void writeDocument(const json::Object& document) {
    writeRoot(document, &json::Writer::writeObject, false);
}
void writeDocument(const json::Array& document) { writeRoot(document, &json::Writer::writeArray, true); }
void writeDocument(const json::TrivialType_T<std::string>& document) {
    writeRoot(document, &json::Writer::writeString, true);
}
void writeDocument(const json::TrivialType_T<long>& document) {
    writeRoot(document, &json::Writer::writeLong, true);
}
void writeDocument(const json::TrivialType_T<double>& document) {
    writeRoot(document, &json::Writer::writeDouble, true);
}
void writeDocument(const json::TrivialType_T<bool>& document) {
    writeRoot(document, &json::Writer::writeBool, true);
}
void writeDocument(const json::Null& document) { writeRoot(document, &json::Writer::writeNull, true); }
void writeDocument(const json::UnknownElement& document) {
    writeRoot(document, &json::Writer::writeElement, true);
}
