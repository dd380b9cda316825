// Report writers: print a document tree as JSON (JWriter), as text lines and
// tables (LWriter), or not at all (UnknowWriter). All text goes to
// writeOutputText; writeDocument prints one finished document.
#ifndef QOV_CLI_SERVICES_REPORTWRITERS_H
#define QOV_CLI_SERVICES_REPORTWRITERS_H

#include <cstdint>
#include <string>
#include <vector>

#include "cli/services/DocumentTree.h"

namespace json {

class Writer {
public:
    virtual void writeObject(const Object& object) = 0;
    virtual void writeArray(const Array& array) = 0;
    virtual void writeString(const TrivialType_T<std::string>& text) = 0;
    virtual void writeLong(const TrivialType_T<long>& number) = 0;
    virtual void writeDouble(const TrivialType_T<double>& number) = 0;
    virtual void writeBool(const TrivialType_T<bool>& truth) = 0;
    virtual void writeNull(const Null& null) = 0;
    virtual void writeElement(const UnknownElement& element) = 0;

    // printf-style text to the output path; answers its length (0 for a null
    // format).
    __attribute__((format(printf, 2, 3))) int format(const char* fmt, ...);
    // The text unchanged; answers its length (0 for null).
    int writeText(const char* text);
    int writeText(const std::string& text);
    void writeChar(char c);
    // c, count times; nothing for a count of 0 or less.
    void writeChars(char c, int count);

protected:
    ~Writer() = default;
};

// A writer that visits a document tree: each visited node goes to the
// writer's operation for its kind.
class VisitingWriter : public ConstVisitor, public Writer {
public:
    void visit(const Array& v) override { writeArray(v); }
    void visit(const Object& v) override { writeObject(v); }
    void visit(const TrivialType_T<long>& v) override { writeLong(v); }
    void visit(const TrivialType_T<double>& v) override { writeDouble(v); }
    void visit(const TrivialType_T<std::string>& v) override { writeString(v); }
    void visit(const TrivialType_T<bool>& v) override { writeBool(v); }
    void visit(const Null& v) override { writeNull(v); }
};

class JWriter : public VisitingWriter {
public:
    void writeObject(const Object& object) override;
    void writeArray(const Array& array) override;
    void writeString(const TrivialType_T<std::string>& text) override;
    void writeLong(const TrivialType_T<long>& number) override;
    void writeDouble(const TrivialType_T<double>& number) override;
    void writeBool(const TrivialType_T<bool>& truth) override;
    void writeNull(const Null& null) override;
    void writeElement(const UnknownElement& element) override;

    std::int32_t depth() const { return depth_; }

private:
    // Sets the writer's direct output for the document written in its scope.
    class SinkScope {
    public:
        explicit SinkScope(JWriter& writer);
        ~SinkScope();
        SinkScope(const SinkScope&) = delete;
        SinkScope& operator=(const SinkScope&) = delete;

    private:
        JWriter& writer_;
        bool owner_;
    };

    void put(const char* text, std::size_t length);
    template <std::size_t N>
    void put(const char (&literal)[N]) {
        put(literal, N - 1);
    }
    void writeTabs();
    // The last leadLength characters of ",\n" (0 to 2) and then the
    // indentation, as one write.
    void putLineStart(std::size_t leadLength);
    // The quoted text followed by after (a member name and its " : ").
    void writeQuoted(const std::string& text, const char* after = "", std::size_t afterLength = 0);

    std::int32_t depth_ = 0;
    std::string quoted_;
    // The collected document text while a document is written in JSON mode.
    std::string* sink_ = nullptr;
};

class LWriter : public VisitingWriter {
public:
    void writeObject(const Object& object) override;
    void writeArray(const Array& array) override;
    void writeString(const TrivialType_T<std::string>& text) override;
    void writeLong(const TrivialType_T<long>& number) override;
    void writeDouble(const TrivialType_T<double>& number) override;
    void writeBool(const TrivialType_T<bool>& truth) override;
    void writeNull(const Null& null) override;
    void writeElement(const UnknownElement& element) override;

private:
    struct Column {
        std::string header;
        std::string cell;
        std::int32_t width = 0;
        std::int32_t rowCounter = 0;
        std::int32_t alignment = 1;
    };
    // A nested array or object of a table cell, printed after the table.
    struct Deferred {
        std::string heading;
        const UnknownElement* element;
    };

    void collectColumns(const Array& array);
    Column* findColumn(const std::string& name, std::size_t position);
    void widenColumns(const Array& array);
    void fillRow(const Object& row, std::vector<Deferred>& deferred);
    void writeSeparatorLine();
    void writeHeaderRow();
    void writeCellRow();
    void writeCell(const std::string& text, const Column& column, bool headerRule);

    bool inArray_ = false;
    std::vector<Column> columns_;
    std::int32_t columnGap_ = 1;
};

class UnknowWriter : public VisitingWriter {
public:
    void writeObject(const Object&) override {}
    void writeArray(const Array&) override {}
    void writeString(const TrivialType_T<std::string>&) override {}
    void writeLong(const TrivialType_T<long>&) override {}
    void writeDouble(const TrivialType_T<double>&) override {}
    void writeBool(const TrivialType_T<bool>&) override {}
    void writeNull(const Null&) override {}
    void writeElement(const UnknownElement&) override {}
};

}  // namespace json

// The report objects every object-syntax command processor shares; created
// once by initOutput and emptied by the root processor before each command.
struct SharedReportObjects {
    std::string* statusText;
    std::string* operationName;
    json::Array* detailedStatus;
    json::Object* responseObject;
    json::Array* responseArray;
};

// Start-up step: zeroes the output buffer and creates the writers and the
// shared report objects. Safe to call more than once.
void initOutput();
const SharedReportObjects& getSharedReportObjects();

// The writer of the current output mode: 1 JSON, 2 text, else no output.
json::Writer* getActiveWriter();

// Prints one finished document with the active writer and ends it
// (flushControllerOutput), then clears collectedJsonText. The object form
// keeps text written before it as part of the document; the other forms
// clear collectedJsonText first.
void writeDocument(const json::Object& document);
void writeDocument(const json::Array& document);
void writeDocument(const json::TrivialType_T<std::string>& document);
void writeDocument(const json::TrivialType_T<long>& document);
void writeDocument(const json::TrivialType_T<double>& document);
void writeDocument(const json::TrivialType_T<bool>& document);
void writeDocument(const json::Null& document);
void writeDocument(const json::UnknownElement& document);

#endif
