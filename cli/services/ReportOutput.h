// The one path by which report text of the object syntax leaves the tool.
//
// Text mode: text is batched in a 2048-byte buffer and written to standard
// output, or appended to the output file when the log-file option is on;
// with a page length, a page at a time with a key wait between pages.
// JSON mode: each document's text is collected and printed, at its end, as
// one element of the run's {"Controllers":[ ... ]} wrapper.
//
// A run is bracketed by beginOutputRun and endOutputRun (the command driver
// calls them around all documents of one command line). In JSON mode the
// wrapper is opened before the first document of the run and closed exactly
// once by endOutputRun, however many documents were printed (none included):
//   one document   "{\n\"Controllers\":[\n" D1 "\n]\n}\n"
//   two documents  "{\n\"Controllers\":[\n" D1 ",\n" D2 "\n]\n}\n"
//   none           "{\n\"Controllers\":[\n]\n}\n"
#ifndef QOV_CLI_SERVICES_REPORTOUTPUT_H
#define QOV_CLI_SERVICES_REPORTOUTPUT_H

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int kOutputModeJson = 1;
inline constexpr int kOutputModeText = 2;

// Output mode: 1 JSON, 2 text (the initial mode), any other value no report
// output (text written with writeOutputText still reaches the console).
[[nodiscard]] int getOutputMode();
void setOutputMode(int mode);

// Where text printed outside the report writers goes (catalogue messages,
// the loader's line, pager prompts): standard error in JSON mode, so that
// standard output carries the one JSON document and nothing else; standard
// output in every other mode.
std::FILE* consoleTextStream();

// Opens a run; a run still open is ended first.
void beginOutputRun();
// Ends the run: in JSON mode closes the wrapper (printing an empty one when
// no document was printed), flushes the buffer and closes the output file.
void endOutputRun();
bool isOutputRunOpen();

// Appends a zero-terminated text to the output path; null is ignored.
void writeOutputText(const char* text);
// The same for the first length bytes of text, which hold no zero byte.
void writeOutputText(const char* text, std::size_t length);
// Writes what the buffer holds to the output file or standard output.
void flushOutputBuffer();
// Ends one document: text mode flushes the buffer; JSON mode prints the
// collected document inside the run's wrapper (a document outside a run is
// printed as a run of its own). Leaves collectedJsonText as it is.
void flushControllerOutput();

// The text of the JSON document being written.
std::string& collectedJsonText();

// Start-up step: zeroes the buffer and its fill length.
void resetOutputBuffer();
std::uint32_t getOutputBufferFill();

// Page length (0 = no paging) and line ends written since the last page
// break; set by the command driver before each command.
void setOutputPageLines(std::uint32_t lines);
std::uint32_t getOutputPageLines();
void setOutputLineCount(std::uint32_t count);
std::uint32_t getOutputLineCount();

// Output file of the log-file option; text-mode reports are appended to it
// while the to-file flag is set. The file is opened on the first flush that
// needs it and stays open until closeOutputFile. A file that cannot be
// opened sets the write failure flag (the text is lost, so the command's
// report must say so); the next flush tries again.
void setOutputFileName(const std::string& name);
const std::string& getOutputFileName();
void setOutputToFile(bool on);
bool isOutputToFile();
// Closes the output file; a failed close (data not written) sets the write
// failure flag. Answers the close result, 0 when no file was open.
[[nodiscard]] int closeOutputFile();
// Opens the output file now unless it is open: a report file that cannot be
// opened is then known before the command sends anything. False when it
// cannot be opened (nothing else is changed).
[[nodiscard]] bool openOutputFile();

// Set when a write to the output file or to the console copy file failed;
// read and cleared by the command report.
bool getOutputWriteFailed();
void setOutputWriteFailed(bool failed);

#endif
