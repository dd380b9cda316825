#include "wendrop/manager/AdapterSelect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "wendrop/init/Identity.h"
#include "wendrop/intrfc/CommandLine.h"
#include "wendrop/intrfc/OptionTable.h"
#include "wendrop/intrfc/Output.h"
#include "wendrop/manager/CommandManager.h"
#include "wendrop/pal/linux/Pal.h"
#include "wendrop/util/StringHelpers.h"

ADAPTER_ENTRY* adapterList = nullptr;
ADAPTER_ENTRY* adapterSelected = nullptr;

namespace {

U32 detachedHandle = 0;  // the adapter detached from its driver, 0 for none
CHAR inputBuffer[256];   // the firmware file named at the prompt

// Chip names: the base name and the names of the low revisions.
struct ChipNames {
    U16 deviceId;
    const CHAR* base;
    const CHAR* revisions[4];
    U8 revisionCount;
};

#if WENDROP_GEN2
constexpr ChipNames kChips[] = {
    {0x0064, "QV2064", {"QV2064 A0", "QV2064 A1", "QV2064 B0"}, 3},
    {0x0065, "QV2065", {"QV2065 A0", "QV2065 A1", "QV2065 B0"}, 3},
    {0x006E, "QV206E", {"QV206E A0", "QV206E A1", "QV206E B0"}, 3},
    {0x0070, "QV2070", {"QV2070 A0", "QV2070 A1", "QV2070 B0"}, 3},
    {0x0072, "QV2072", {"QV2072 A0", "QV2072 A1", "QV2072 B0"}, 3},
    {0x0074, "QV2074", {"QV2074 A0", "QV2074 A1", "QV2074 B0"}, 3},
    {0x0076, "QV2076", {"QV2076 A0", "QV2076 A1", "QV2076 B0"}, 3},
    {0x0077, "QV2077", {"QV2077 A0", "QV2077 A1", "QV2077 B0"}, 3},
    {0x0080, "QV2080", {"QV2080 A0", "QV2080 A1", "QV2080 B0"}, 3},
    {0x0081, "QV2081", {"QV2081 A0", "QV2081 A1", "QV2081 B0"}, 3},
    {0x0082, "QV2082", {"QV2082 A0", "QV2082 A1", "QV2082 B0"}, 3},
    {0x0083, "QV2083", {"QV2083 A0", "QV2083 A1", "QV2083 B0"}, 3},
    {0x0084, "QV2084", {"QV2084 A0", "QV2084 A1", "QV2084 B0"}, 3},
    {0x0085, "QV2085", {"QV2085 A0", "QV2085 A1", "QV2085 B0"}, 3},
    {0x0086, "QV2086", {"QV2086 A0", "QV2086 A1", "QV2086 B0"}, 3},
    {0x0087, "QV2087", {"QV2087 A0", "QV2087 A1", "QV2087 B0"}, 3},
};
#else
constexpr ChipNames kChips[] = {
    {0x0090, "BRM3090", {"BRM3090 A0", "BRM3090 A1", "BRM3090 B0"}, 3},
    {0x0091, "BRM3091", {"BRM3091 A0", "BRM3091 A1", "BRM3091 B0"}, 3},
    {0x0092, "BRM3092", {"BRM3092 A0", "BRM3092 A1", "BRM3092 B0"}, 3},
    {0x0093, "BRM3093", {"BRM3093 A0", "BRM3093 A1", "BRM3093 B0"}, 3},
    {0x0094, "BRM3094", {"BRM3094 A0", "BRM3094 A1", "BRM3094 B0"}, 3},
    {0x0095, "BRM3095", {"BRM3095 A0", "BRM3095 A1", "BRM3095 B0"}, 3},
    {0x0096, "BRM3096", {"BRM3096 A0", "BRM3096 A1", "BRM3096 B0"}, 3},
    {0x0097, "BRM3097", {"BRM3097 A0", "BRM3097 A1", "BRM3097 B0"}, 3},
    {0x00C0, "BRM35C0", {"BRM35C0 A0", "BRM35C0 A1", "BRM35C0 B0", "BRM35C0 C0"}, 4},
    {0x00C1, "BRM35C1", {"BRM35C1 A0", "BRM35C1 A1", "BRM35C1 B0", "BRM35C1 C0"}, 4},
    {0x00C2, "BRM35C2", {"BRM35C2 A0", "BRM35C2 A1", "BRM35C2 B0", "BRM35C2 C0"}, 4},
    {0x00C3, "BRM35C3", {"BRM35C3 A0", "BRM35C3 A1", "BRM35C3 B0", "BRM35C3 C0"}, 4},
    {0x00C4, "BRM35C4", {"BRM35C4 A0", "BRM35C4 A1", "BRM35C4 B0", "BRM35C4 C0"}, 4},
    {0x00C5, "BRM35C5", {"BRM35C5 A0", "BRM35C5 A1", "BRM35C5 B0", "BRM35C5 C0"}, 4},
    {0x00C6, "BRM35C6", {"BRM35C6 A0", "BRM35C6 A1", "BRM35C6 B0", "BRM35C6 C0"}, 4},
    {0x00C7, "BRM35C7", {"BRM35C7 A0", "BRM35C7 A1", "BRM35C7 B0", "BRM35C7 C0"}, 4},
    {0x00C8, "BRM35C8", {"BRM35C8 A0", "BRM35C8 A1", "BRM35C8 B0", "BRM35C8 C0"}, 4},
    {0x00C9, "BRM35C9", {"BRM35C9 A0", "BRM35C9 A1", "BRM35C9 B0", "BRM35C9 C0"}, 4},
};
#endif

void clearStatus(U16* status, U32* logInfo) {
    *status = 0;
    *logInfo = 0;
}

// Selects the entry, detaches it and makes it operational. An adapter its
// driver still holds is not worked on.
[[nodiscard]] BOOLEAN selectAdapter(ADAPTER_ENTRY* entry, bool showChipStatus) {
    adapterSelected = entry;
    if (!ConnectDisconnectController(entry->adapterHandle)) return FALSE;
    PrintClass(OUTPUT_SILENT, "\tAdapter Selected is a " WD_MAKER " SAS: %s\n\n", GetChipName());
    if (showChipStatus)
        PrintClass(OUTPUT_DEBUG, "\tChip status %08lX:\n\n",
                   static_cast<unsigned long>(GetIOCState(entry->adapterHandle)));
    return EnsureIOCOperational(TRUE);
}

bool isHex(CHAR c) { return CharToInt(c, 16) <= 15; }

// A PCI address as typed: bus:dev:func or segment:bus:dev:func, each field
// hexadecimal.
struct PciAddress {
    bool hasSegment = false;
    U32 segment = 0, bus = 0, device = 0, function = 0;
};

// One field: 1 to maxDigits hexadecimal digits; says what is wrong with it
// otherwise.
bool pciField(const CHAR* text, const std::string& field, U32 maxDigits, U32* value) {
    U64 v = 0;
    if (field.size() > maxDigits || !ConvertDigits(field.data(), field.size(), 16, UINT32_MAX, &v)) {
        PrintClass(OUTPUT_ERROR,
                   "\tERROR: PCI address %s: field \"%s\" is not 1 to %u hexadecimal digits.\n", text,
                   field.c_str(), maxDigits);
        return false;
    }
    *value = static_cast<U32>(v);
    return true;
}

// The address's fields; FALSE, having said why, for any other text. The
// fields are read from places that exist whatever their count.
bool parsePciAddress(const CHAR* text, PciAddress* address) {
    constexpr size_t kMaxFields = 4;
    const std::string whole(text);
    std::string fields[kMaxFields];
    size_t count = 0;
    bool tooMany = false;
    for (size_t start = 0;;) {
        size_t colon = whole.find(':', start);
        if (count == kMaxFields) {
            tooMany = true;
            break;
        }
        fields[count++] = whole.substr(start, colon == std::string::npos ? colon : colon - start);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (tooMany || (count != 3 && count != 4)) {
        PrintClass(OUTPUT_ERROR,
                   "\tERROR: PCI address %s is not bus:dev:func or segment:bus:dev:func.\n", text);
        return false;
    }
    address->hasSegment = count == kMaxFields;
    const size_t first = address->hasSegment ? 1 : 0;
    return (!address->hasSegment || pciField(text, fields[0], 2, &address->segment)) &&
           pciField(text, fields[first], 2, &address->bus) &&
           pciField(text, fields[first + 1], 2, &address->device) &&
           pciField(text, fields[first + 2], 4, &address->function);
}

}  // namespace

[[nodiscard]] BOOLEAN CreateAdapter(U32 handle, U32 index, U16 vendorID, U16 deviceID, U16 ssvID, U16 ssID,
                      U8 revID, U8 dev, U8 func, U8 bus, U16 segment, U32 readStatus) {
    auto* entry = static_cast<ADAPTER_ENTRY*>(TrackMem(sizeof(ADAPTER_ENTRY)));
    if (entry == nullptr) return FALSE;
    *entry = {handle, index, deviceID, vendorID, ssvID, ssID, revID, bus, dev, func, segment,
              readStatus, nullptr};
    ADAPTER_ENTRY** tail = &adapterList;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = entry;
    return TRUE;
}

[[nodiscard]] BOOLEAN AdapterReadable(const ADAPTER_ENTRY* entry) {
    if (entry->readStatus == 0) return TRUE;
    PrintClass(OUTPUT_ERROR, "\tERROR: Adapter number %lX could not be read (library status %lu).\n",
               static_cast<unsigned long>(entry->adapterNum),
               static_cast<unsigned long>(entry->readStatus));
    return FALSE;
}

VOID ResetAdapters() {
    adapterList = nullptr;
    adapterSelected = nullptr;
    detachedHandle = 0;
}

[[nodiscard]] BOOLEAN ChooseAdapterByNum(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    U32 number = 0;
    U32 high = 0;
    // Without its number the command names no adapter.
    if (!GetIntOneLow(&number) || !GetIntOneHigh(&high)) return FALSE;
    // A number past 32 bits names no adapter.
    for (ADAPTER_ENTRY* entry = adapterList; high == 0 && entry != nullptr; entry = entry->next) {
        if (entry->adapterNum != number) continue;
        if (!AdapterReadable(entry)) return FALSE;
        BOOLEAN result = selectAdapter(entry, true);
        clearStatus(status, logInfo);
        return result;
    }
    if (high != 0)
        PrintClass(OUTPUT_ERROR, "\tERROR: No adapter has a number of more than 8 digits.\n");
    else
        PrintClass(OUTPUT_ERROR, "\tERROR: No adapter number %lX found.\n",
                   static_cast<unsigned long>(number));
    return FALSE;
}

[[nodiscard]] BOOLEAN ChooseAdapterByPci(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    CHAR* text = nullptr;
    if (!GetString(&text)) return FALSE;
    PciAddress address;
    if (!parsePciAddress(text, &address)) return FALSE;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        // An adapter that could not be read has no known address.
        if (entry->readStatus != 0) continue;
        if (entry->busNum != address.bus || entry->devNum != address.device ||
            entry->funcNum != address.function)
            continue;
        if (address.hasSegment && address.segment != 0 && address.segment != entry->segNum) continue;
        BOOLEAN result = selectAdapter(entry, false);
        clearStatus(status, logInfo);
        return result;
    }
    // Without a match an adapter that could not be read may be the one
    // asked for: each is named, and the address is not said to be free.
    bool unread = false;
    for (ADAPTER_ENTRY* entry = adapterList; entry != nullptr; entry = entry->next) {
        if (entry->readStatus == 0) continue;
        (void)AdapterReadable(entry);  // FALSE: it names the adapter and its status
        unread = true;
    }
    if (unread)
        PrintClass(OUTPUT_ERROR, "\tERROR: Whether an adapter is at PCI address %s is not known.\n", text);
    else
        PrintClass(OUTPUT_ERROR, "\tERROR: No adapter at PCI address %s found.\n", text);
    return FALSE;
}

[[nodiscard]] BOOLEAN CheckAdapterBySsid(U32, U16* status, U32* logInfo) {
    clearStatus(status, logInfo);
    CHAR* text = nullptr;
    if (!GetString(&text) || adapterSelected == nullptr) return FALSE;
    U32 ssvid = 0;
    U32 ssdid = 0;
    U32 digits = 0;
    const CHAR* p = text;
    for (; *p != '\0' && *p != ':'; ++p) {
        if (!isHex(*p)) {
            PrintClass(OUTPUT_SILENT, "\tIllegal Character \"%c\" found in command line\n", *p);
            return FALSE;
        }
        ssvid = ssvid << 4 | CharToInt(*p, 16);
        ++digits;
    }
    if (*p == ':') {
        if (digits != 4) {
            PrintClass(OUTPUT_SILENT, "\tIllegal SSVID value found (%04x)\n", ssvid & 0xFFFF);
            return FALSE;
        }
        const CHAR* rest = p + 1;
        if (std::strlen(rest) != 4) {
#if WENDROP_GEN2
            U32 value = 0;
            for (const CHAR* q = rest; *q != '\0' && isHex(*q); ++q) value = value << 4 | CharToInt(*q, 16);
            PrintClass(OUTPUT_SILENT, "\tIllegal SSDID value found (%04x)\n", value);
#else
            PrintClass(OUTPUT_SILENT, "\tIllegal SSDID value found (%s)\n", rest);
#endif
            return FALSE;
        }
        for (const CHAR* q = rest; *q != '\0'; ++q) {
            if (!isHex(*q)) {
                PrintClass(OUTPUT_SILENT, "\tIllegal Character \"%c\" found in command line\n", *q);
                return FALSE;
            }
            ssdid = ssdid << 4 | CharToInt(*q, 16);
        }
    } else {
        // Digits alone are the SSDID, checked against any SSVID but one.
        if (digits > 4) {
            PrintClass(OUTPUT_SILENT, "\tIllegal SSDID value found (%s)\n", text);
            return FALSE;
        }
        ssdid = ssvid;
        ssvid = 0xFFFF;
    }
    if (ssvid == adapterSelected->ssvID && ssdid == adapterSelected->ssID) {
        PrintClass(OUTPUT_SILENT, "\tCurrent adapter verified for SSVID:SSDID (%04x:%04x)\n\n", ssvid,
                   ssdid);
        return TRUE;
    }
    PrintClass(OUTPUT_SILENT, "\tFailed SSVID:SSDID check\n");
    PrintClass(OUTPUT_SILENT, "\t\tSSVID to check: %04x - SSVID found: %04x\n", ssvid,
               adapterSelected->ssvID);
    PrintClass(OUTPUT_SILENT, "\t\tSSDID to check: %04x - SSDID found: %04x\n", ssdid,
               adapterSelected->ssID);
    return FALSE;
}

[[nodiscard]] BOOLEAN EnsureIOCOperational(BOOLEAN requestFirmwareImage) {
    if (adapterSelected == nullptr) return FALSE;
    U32 handle = adapterSelected->adapterHandle;
    U32 state = GetIOCState(handle);
    U16 status = 0;
    U32 logInfo = 0;
    BOOLEAN result = FALSE;
    switch (state & MPI2_IOC_STATE_MASK) {
    case MPI2_IOC_STATE_READY:
        result = SendIOCInit(handle, &status, &logInfo);
        break;
    case MPI2_IOC_STATE_OPERATIONAL:
        result = ((state >> 24) & 0x7) == 5 ? TRUE : SendIOCInit(handle, &status, &logInfo);
        break;
    default:
        break;
    }
    if (result || !requestFirmwareImage) return result;
    // A queued flash, BIOS, erase or test command deals with the adapter.
    if (IsClassQueued(OP_TERTIARY) || IsClassQueued(OP_QUATERNARY)) return TRUE;
    if (outputFlags == OUTPUT_SILENT) {
        PrintClass(OUTPUT_ERROR,
                   "\tERROR: Selected Adapter does not have valid firmware!\n"
                   "\tPlease run utility again and flash firmware.\n");
        return FALSE;
    }
    PrintClass(OUTPUT_NORMAL,
               "\tController is not operational. A firmware download is required.\n"
               "Enter firmware file name or quit to exit: ");
    if (!GetInputString(inputBuffer, sizeof inputBuffer) || std::strcmp(inputBuffer, "quit") == 0)
        return FALSE;
    auto* flash = static_cast<COMMAND_NODE*>(TrackMem(sizeof(COMMAND_NODE)));
    if (flash == nullptr) return FALSE;
    flash->opcode = OP_CODE_FW_FLASH;
    currentCommand = flash;
    if (!SetFileOne(inputBuffer, "rb")) return FALSE;
    return QueueCurrentAsFirmwareFlash();
}

[[nodiscard]] BOOLEAN ConnectDisconnectController(U32 handle) {
    if (handle == detachedHandle) return TRUE;
    bool ok = true;
    if (detachedHandle != 0 && !ReconnectController(detachedHandle)) {
        PrintClass(OUTPUT_ERROR, "\tERROR: Failed to Reattach Adapter to its Driver!\n");
        ok = false;
    }
    if (handle != 0 && !DisconnectController(handle)) {
        PrintClass(OUTPUT_ERROR, "\tERROR: Failed to Detach Adapter from its Driver!\n");
        ok = false;
    }
    detachedHandle = handle;
    return ok ? TRUE : FALSE;
}

const CHAR* GetChipName() {
    if (adapterSelected == nullptr) return "";
    U16 device = adapterSelected->deviceID;
    U8 revision = adapterSelected->revID;
    for (const ChipNames& chip : kChips) {
        if (chip.deviceId != device) continue;
        if (revision < chip.revisionCount) return chip.revisions[revision];
        CHAR text[64];
        PalPrintToBuffer(text, sizeof text, "%s(Rev %d)", chip.base, revision);
        auto* name = static_cast<CHAR*>(RequestBuffer(stringLength(text)));
        if (name == nullptr) return chip.base;
        std::memcpy(name, text, stringLength(text));
        return name;
    }
    CHAR text[64];
    PalPrintToBuffer(text, sizeof text, "Unknown Chip(Device 0x%x Rev %d)", device, revision);
    auto* name = static_cast<CHAR*>(RequestBuffer(stringLength(text)));
    if (name == nullptr) return "Unknown Chip";
    std::memcpy(name, text, stringLength(text));
    return name;
}

[[nodiscard]] BOOLEAN GetDeviceRevID(U16* devID, U8* revID) {
    if (adapterSelected == nullptr || adapterSelected->deviceID == 0) return FALSE;
    if (devID != nullptr) *devID = adapterSelected->deviceID;
    if (revID != nullptr) *revID = adapterSelected->revID;
    return TRUE;
}

[[nodiscard]] BOOLEAN GetSubSysID(U16* ssvID, U16* ssID) {
    if (adapterSelected == nullptr || adapterSelected->ssvID == 0 || adapterSelected->ssID == 0)
        return FALSE;
    if (ssvID != nullptr) *ssvID = adapterSelected->ssvID;
    if (ssID != nullptr) *ssID = adapterSelected->ssID;
    return TRUE;
}
