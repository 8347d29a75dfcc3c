#pragma once
// The maker's file chooser (ClsDialogoArchivo), shown through ui::OpenFile
// and ui::SaveFile so tests can answer it.
#include <QString>

namespace BriscaNet2 {

class ClsDialogoArchivo {
public:
    QString Titulo;
    QString Filtro;          // "Descripción|*.txt|Todos|*.*"
    int IndiceFiltro = 1;    // 1-based entry of Filtro shown first
    // With True the original raised an error on cancel that the library
    // caught itself; either way a cancel is reported in DialogoCancelado.
    bool CancelaConError = true;
    QString CarpetaInicial;
    // After a show: non-zero when the operator cancelled; the full path of
    // the chosen file ("" on cancel).
    int DialogoCancelado = 0;
    QString NombreArchivo;

    void MuestraAbrir();
    void MuestraGuardar();
};

} // namespace BriscaNet2
