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
using carga_diferida::Toma;

struct Xlsx {
    decltype(&workbook_new) workbook_new_ = nullptr;
    decltype(&workbook_add_format) workbook_add_format_ = nullptr;
    decltype(&workbook_add_worksheet) workbook_add_worksheet_ = nullptr;
    decltype(&workbook_close) workbook_close_ = nullptr;
    decltype(&worksheet_set_column) worksheet_set_column_ = nullptr;
    decltype(&worksheet_set_landscape) worksheet_set_landscape_ = nullptr;
    decltype(&worksheet_write_number) worksheet_write_number_ = nullptr;
    decltype(&worksheet_write_string) worksheet_write_string_ = nullptr;
    decltype(&format_set_bold) format_set_bold_ = nullptr;
    decltype(&format_set_num_format) format_set_num_format_ = nullptr;
    decltype(&format_set_font_size) format_set_font_size_ = nullptr;
    decltype(&format_set_top) format_set_top_ = nullptr;
    decltype(&format_set_bottom) format_set_bottom_ = nullptr;
    decltype(&format_set_border) format_set_border_ = nullptr;
    decltype(&format_set_bg_color) format_set_bg_color_ = nullptr;
    decltype(&format_set_font_color) format_set_font_color_ = nullptr;

    static const Xlsx &Carga()
    {
        static const Xlsx x = [] {
            Xlsx t;
            void *lib = carga_diferida::Abre("libxlsxwriter.so.4");
            Toma(lib, "workbook_new", t.workbook_new_);
            Toma(lib, "workbook_add_format", t.workbook_add_format_);
            Toma(lib, "workbook_add_worksheet", t.workbook_add_worksheet_);
            Toma(lib, "workbook_close", t.workbook_close_);
            Toma(lib, "worksheet_set_column", t.worksheet_set_column_);
            Toma(lib, "worksheet_set_landscape", t.worksheet_set_landscape_);
            Toma(lib, "worksheet_write_number", t.worksheet_write_number_);
            Toma(lib, "worksheet_write_string", t.worksheet_write_string_);
            Toma(lib, "format_set_bold", t.format_set_bold_);
            Toma(lib, "format_set_num_format", t.format_set_num_format_);
            Toma(lib, "format_set_font_size", t.format_set_font_size_);
            Toma(lib, "format_set_top", t.format_set_top_);
            Toma(lib, "format_set_bottom", t.format_set_bottom_);
            Toma(lib, "format_set_border", t.format_set_border_);
            Toma(lib, "format_set_bg_color", t.format_set_bg_color_);
            Toma(lib, "format_set_font_color", t.format_set_font_color_);
            return t;
        }();
        return x;
    }
};

} // namespace

extern "C" {

lxw_workbook *workbook_new(const char *filename)
{
    return Llama<&Xlsx::workbook_new_>(nullptr, filename);
}

lxw_format *workbook_add_format(lxw_workbook *workbook)
{
    return Llama<&Xlsx::workbook_add_format_>(nullptr, workbook);
}

lxw_worksheet *workbook_add_worksheet(lxw_workbook *workbook, const char *sheetname)
{
    return Llama<&Xlsx::workbook_add_worksheet_>(nullptr, workbook, sheetname);
}

lxw_error workbook_close(lxw_workbook *workbook)
{
    return Llama<&Xlsx::workbook_close_>(LXW_ERROR_CREATING_XLSX_FILE, workbook);
}

lxw_error worksheet_set_column(lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                               lxw_format *format)
{
    return Llama<&Xlsx::worksheet_set_column_>(LXW_ERROR_NULL_PARAMETER_IGNORED, worksheet, first_col, last_col, width,
                                               format);
}

void worksheet_set_landscape(lxw_worksheet *worksheet)
{
    Pasa<&Xlsx::worksheet_set_landscape_>(worksheet);
}

lxw_error worksheet_write_number(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format *format)
{
    return Llama<&Xlsx::worksheet_write_number_>(LXW_ERROR_NULL_PARAMETER_IGNORED, worksheet, row, col, number, format);
}

lxw_error worksheet_write_string(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, const char *string,
                                 lxw_format *format)
{
    return Llama<&Xlsx::worksheet_write_string_>(LXW_ERROR_NULL_PARAMETER_IGNORED, worksheet, row, col, string, format);
}

void format_set_bold(lxw_format *format)
{
    Pasa<&Xlsx::format_set_bold_>(format);
}

void format_set_num_format(lxw_format *format, const char *num_format)
{
    Pasa<&Xlsx::format_set_num_format_>(format, num_format);
}

void format_set_font_size(lxw_format *format, double size)
{
    Pasa<&Xlsx::format_set_font_size_>(format, size);
}

void format_set_top(lxw_format *format, uint8_t style)
{
    Pasa<&Xlsx::format_set_top_>(format, style);
}

void format_set_bottom(lxw_format *format, uint8_t style)
{
    Pasa<&Xlsx::format_set_bottom_>(format, style);
}

void format_set_border(lxw_format *format, uint8_t style)
{
    Pasa<&Xlsx::format_set_border_>(format, style);
}

void format_set_bg_color(lxw_format *format, lxw_color_t color)
{
    Pasa<&Xlsx::format_set_bg_color_>(format, color);
}

void format_set_font_color(lxw_format *format, lxw_color_t color)
{
    Pasa<&Xlsx::format_set_font_color_>(format, color);
}

} // extern "C"
