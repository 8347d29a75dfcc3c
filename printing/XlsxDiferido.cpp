// libxlsxwriter (with the zip and crypto libraries it needs) is loaded by
// the first spreadsheet the program writes, not at every start: these are
// its entry points the program calls, each handing its call to the library
// loaded then. Without the library no workbook is made, as when it cannot
// be created.
#include "shell/CargaDiferida.h"

#include <xlsxwriter.h>

namespace {

using carga_diferida::Llama;
using carga_diferida::Pasa;

#define XLSX_ENTRADAS(X) \
    X(workbook_new) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(worksheet_set_column) \
    X(worksheet_set_landscape) \
    X(worksheet_write_number) \
    X(worksheet_write_string) \
    X(format_set_bold) \
    X(format_set_num_format) \
    X(format_set_font_size) \
    X(format_set_top) \
    X(format_set_bottom) \
    X(format_set_border) \
    X(format_set_bg_color) \
    X(format_set_font_color)

CARGA_DIFERIDA_TABLA(Xlsx, "libxlsxwriter.so.4", XLSX_ENTRADAS)

} // namespace

extern "C" {

lxw_workbook *workbook_new(const char *filename)
{
    return Llama<&Xlsx::workbook_new>(nullptr, filename);
}

lxw_format *workbook_add_format(lxw_workbook *workbook)
{
    return Llama<&Xlsx::workbook_add_format>(nullptr, workbook);
}

lxw_worksheet *workbook_add_worksheet(lxw_workbook *workbook, const char *sheetname)
{
    return Llama<&Xlsx::workbook_add_worksheet>(nullptr, workbook, sheetname);
}

lxw_error workbook_close(lxw_workbook *workbook)
{
    return Llama<&Xlsx::workbook_close>(LXW_ERROR_CREATING_XLSX_FILE, workbook);
}

lxw_error worksheet_set_column(lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                               lxw_format *format)
{
    return Llama<&Xlsx::worksheet_set_column>(LXW_ERROR_NULL_PARAMETER_IGNORED, worksheet, first_col, last_col, width,
                                               format);
}

void worksheet_set_landscape(lxw_worksheet *worksheet)
{
    Pasa<&Xlsx::worksheet_set_landscape>(worksheet);
}

lxw_error worksheet_write_number(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format *format)
{
    return Llama<&Xlsx::worksheet_write_number>(LXW_ERROR_NULL_PARAMETER_IGNORED, worksheet, row, col, number, format);
}

lxw_error worksheet_write_string(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, const char *string,
                                 lxw_format *format)
{
    return Llama<&Xlsx::worksheet_write_string>(LXW_ERROR_NULL_PARAMETER_IGNORED, worksheet, row, col, string, format);
}

void format_set_bold(lxw_format *format)
{
    Pasa<&Xlsx::format_set_bold>(format);
}

void format_set_num_format(lxw_format *format, const char *num_format)
{
    Pasa<&Xlsx::format_set_num_format>(format, num_format);
}

void format_set_font_size(lxw_format *format, double size)
{
    Pasa<&Xlsx::format_set_font_size>(format, size);
}

void format_set_top(lxw_format *format, uint8_t style)
{
    Pasa<&Xlsx::format_set_top>(format, style);
}

void format_set_bottom(lxw_format *format, uint8_t style)
{
    Pasa<&Xlsx::format_set_bottom>(format, style);
}

void format_set_border(lxw_format *format, uint8_t style)
{
    Pasa<&Xlsx::format_set_border>(format, style);
}

void format_set_bg_color(lxw_format *format, lxw_color_t color)
{
    Pasa<&Xlsx::format_set_bg_color>(format, color);
}

void format_set_font_color(lxw_format *format, lxw_color_t color)
{
    Pasa<&Xlsx::format_set_font_color>(format, color);
}

} // extern "C"
