// Reads the first worksheet of one .xls file and writes its cells to standard
// output. FreeXL is not safe on damaged files, so the program reads them in
// this process of its own, under limits, and checks what comes back; nothing
// here is trusted by the caller.
//
//   TorvikXlsReader <file> <last row> <last column>     (from 0)
//
// Output, every record ending in a line feed:
//   TorvikXls 1
//   N <length>            the sheet's name, <length> bytes of UTF-8 and a line feed
//   C <row> <column> <type> <length>   one cell, its value as <length> bytes and a line feed;
//                         types: I integer, F double, T text, D date, M date and time, H time
//   E <kind> <code>       the file is refused (kinds: P protected, S no sheets, O cannot be
//                         opened, M out of memory, B not a workbook, D damaged)
//   END <cells>           the number of C records written
#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

unsigned long g_cells = 0;

void Record(const char* head, const char* bytes, size_t length)
{
    std::printf("%s %zu\n", head, length);
    std::fwrite(bytes, 1, length, stdout);
    std::fputc('\n', stdout);
}

int Finish(char kind, int code)
{
    if (kind)
        std::printf("E %c %d\n", kind, code);
    std::printf("END %lu\n", g_cells);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

char KindOf(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return 'O';
    case FREEXL_INSUFFICIENT_MEMORY: return 'M';
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_INVALID_CFBF_HEADER: return 'B';
    default: return 'D';
    }
}

bool ToUnsigned(const char* text, unsigned long max, unsigned long& out)
{
    char* end = nullptr;
    out = std::strtoul(text, &end, 10);
    return *text && !*end && out <= max;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long lastRow = 0, lastColumn = 0;
    if (argc != 4 || !ToUnsigned(argv[2], 1048575, lastRow) || !ToUnsigned(argv[3], 16383, lastColumn))
        return 64;
    std::printf("TorvikXls 1\n");
    const void* handle = nullptr;
    const int rc = freexl_open(argv[1], &handle);
    unsigned int info = 0;
    if (handle && freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return Finish('P', 0);
    if (rc != FREEXL_OK)
        return Finish(KindOf(rc), rc);
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return Finish('S', 0);
    if (const int got = freexl_select_active_worksheet(handle, 0); got != FREEXL_OK)
        return Finish(KindOf(got), got);
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        Record("N", name, std::strlen(name));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (const int got = freexl_worksheet_dimensions(handle, &rows, &columns); got != FREEXL_OK)
        return Finish(KindOf(got), got);
    const unsigned long rowEnd = rows < lastRow + 1 ? rows : lastRow + 1;
    const unsigned long colEnd = columns < lastColumn + 1 ? columns : lastColumn + 1;
    char head[64];
    for (unsigned long r = 0; r < rowEnd; ++r) {
        for (unsigned long c = 0; c < colEnd; ++c) {
            FreeXL_CellValue v{};
            const int got = freexl_get_cell_value(handle, unsigned(r), static_cast<unsigned short>(c), &v);
            if (got == FREEXL_ILLEGAL_CELL_ROW_COL)
                break;
            if (got != FREEXL_OK)
                return Finish(KindOf(got), got);
            std::string value;
            char type = 0;
            switch (v.type) {
            case FREEXL_CELL_INT: type = 'I'; value = std::to_string(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: {
                char number[40];
                std::snprintf(number, sizeof number, "%.17g", v.value.double_value);
                type = 'F';
                value = number;
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: type = 'T'; break;
            case FREEXL_CELL_DATE: type = 'D'; break;
            case FREEXL_CELL_DATETIME: type = 'M'; break;
            case FREEXL_CELL_TIME: type = 'H'; break;
            default: continue;
            }
            if (type != 'I' && type != 'F')
                value = v.value.text_value ? v.value.text_value : "";
            std::snprintf(head, sizeof head, "C %lu %lu %c", r, c, type);
            Record(head, value.data(), value.size());
            ++g_cells;
        }
    }
    freexl_close(handle);
    return Finish(0, 0);
}
