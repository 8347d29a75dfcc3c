#pragma once
// Copies the rows and columns of a list view into a new spreadsheet workbook
// (.xlsx, written with libxlsxwriter) and hands it to the desktop's
// spreadsheet application, unsaved by the program: the file lives in the
// temporary folder.
#include <QString>
#include <functional>

namespace vb { class ListView; }

namespace ModExportarExcel {

// Columns whose header is 50 twips wide or narrower count as hidden and leave
// an empty sheet column at their position. SoloMarcados exports only the
// checked rows. ColumnaFecha1..3: sheet columns formatted as dates (negative:
// none). Returns the path of the workbook written. A workbook that cannot be
// written (the temporary folder full or closed to the user) raises error 75
// naming the file and why, and leaves no file behind; the caller's trap tells
// the operator. Cells the library refuses (a text too long for a cell) are
// told to the operator in one box before the workbook is shown.
QString ExportarListView(vb::ListView &Lista, bool VistaPrevia, bool SoloMarcados,
                         int ColumnaFecha1 = -1, int ColumnaFecha2 = -1, int ColumnaFecha3 = -1);

// What shows the finished workbook; by default the desktop opens the file.
// Tests replace it. The flag is the print-preview request.
using Visor = std::function<void(const QString &archivo, bool VistaPrevia)>;
void SetVisor(Visor v);

}  // namespace ModExportarExcel
