// Texts of the application log and of the debug log, by text id
// (group in bits 8-15, index in bits 0-7).

#include "cli/services/Logging.h"

const LogTextRow kAppLogTextRows[] = {
    {0x0300U, "AdpAllInfo option execution started"},
    {0x0301U, "AdpAllInfo option execution completed successfully"},
    {0x0302U, "AdpAlarm option execution started"},
    {0x0303U, "AdpAlarm option execution completed successfully"},
    {0x0304U, "CfgDisplay option execution started"},
    {0x0305U, "CfgDisplay option execution completed successfully"},
    {0x0306U, "LdAdd option execution started"},
    {0x0307U, "LdAdd option execution completed successfully"},
};
const unsigned kAppLogTextRowCount = sizeof(kAppLogTextRows) / sizeof(kAppLogTextRows[0]);

const LogTextRow kDebugLogTextRows[] = {
    {0x0000U, "Fatal error - cannot get CTM instance"},
    {0x0001U, "CTM instance created successfully"},
    {0x0002U, "Fatal error - cannot create a new tokenizer"},
    {0x0003U, "Created a new tokenizer successfully"},
    {0x0004U, "Parser has parsed token list successfully"},
    {0x0005U, "Get Instance of CpCtMgmt successfull"},
    {0x0100U, "tokenize() method called on Tokenizer "},
    {0x0200U, "Fatal error - cannot get Parser Factory Instance"},
    {0x0201U, "Parser Factory Instance get successfull"},
    {0x0300U, "Fatal error - failed to open file %s"},
    {0x0301U, "QDX opcode 0x%.8x returned with error code 0x%.8x"},
    {0x0302U, "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d"},
};
const unsigned kDebugLogTextRowCount = sizeof(kDebugLogTextRows) / sizeof(kDebugLogTextRows[0]);
